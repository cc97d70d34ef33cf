#pragma once
// Opening a document or a web page with the program the desktop chooses for it, as the shell's
// "open" verb does: a file by its type, an address in the user's browser. Without a screen
// nothing is started: each request is recorded and answered by the responder (opened when
// there is none).

#include <functional>
#include <vector>

#include "platform/base/String.h"

// A file given by its path (bytes of the file system's encoding); true when it was handed on.
bool ShellOpenFile(const CString& path);
// A web address (text of the program's code page); true when it was handed on.
bool ShellOpenUrl(const CString& url);

struct PlatformShellOpenRecord {
  CString target;
  bool url;
  bool opened;
};
const std::vector<PlatformShellOpenRecord>& PlatformShellOpens();
// Null: every request counts as opened. Cleared, with the records, by PlatformResetUi.
void PlatformSetShellOpenResponder(std::function<bool(const PlatformShellOpenRecord&)> responder);
void PlatformClearShellOpens();
