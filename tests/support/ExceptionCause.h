#pragma once
// Checks of the class library's exceptions, which are thrown by pointer; every exception
// caught here is freed.

#include <functional>
#include <string>

#include "platform/base/Exception.h"

// The m_cause of the exception E that f throws: -1 when f throws nothing, -2 when it throws
// another class-library exception.
template <class E>
int CauseOf(const std::function<void()>& f) {
  try {
    f();
  } catch (E* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -2;
  }
  return -1;
}
inline int ArchiveCause(const std::function<void()>& f) { return CauseOf<CArchiveException>(f); }
inline int FileCause(const std::function<void()>& f) { return CauseOf<CFileException>(f); }

// True when f throws the exception E; false when it throws nothing or another one.
template <class E, class F>
bool ThrowsClassLibrary(F&& f) {
  try {
    f();
  } catch (E* e) {
    e->Delete();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return false;
}

// Runs f as a reader of hostile bytes: the failures a bad stream may raise (archive, file and
// memory exceptions) are freed; any other exception passes on.
template <class F>
void FreeStreamFailures(F&& f) {
  try {
    f();
  } catch (CArchiveException* e) {
    e->Delete();
  } catch (CFileException* e) {
    e->Delete();
  } catch (CMemoryException* e) {
    e->Delete();
  }
}

// The C string that f throws (the record archives fail with one); empty when it throws none.
inline std::string ThrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const char* text) {
    return text;
  }
  return {};
}
