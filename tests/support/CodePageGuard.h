#pragma once
#include "platform/base/CodePage.h"

// Sets the program code page for one test and restores the previous one.
class CodePageGuard {
 public:
  explicit CodePageGuard(UINT codePage) : m_previous(GetACP()) { SetProgramCodePage(codePage); }
  ~CodePageGuard() { SetProgramCodePage(m_previous); }
  CodePageGuard(const CodePageGuard&) = delete;
  CodePageGuard& operator=(const CodePageGuard&) = delete;

 private:
  UINT m_previous;
};
