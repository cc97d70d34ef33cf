#include "platform/win/ShellOpen.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "platform/text/FileNames.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/TextInput.h"

namespace {

struct ShellOpens {
  std::vector<PlatformShellOpenRecord> records;
  std::function<bool(const PlatformShellOpenRecord&)> responder;
};

ShellOpens& State() {
  static ShellOpens state;
  return state;
}

bool Open(const CString& target, bool url) {
  if (target.IsEmpty()) return false;
  if (PlatformHasScreen()) {
    const QUrl address = url ? QUrl(ui::ToQString(target), QUrl::StrictMode)
                             : QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(FileSystemName(target))));
    return address.isValid() && QDesktopServices::openUrl(address);
  }
  ShellOpens& state = State();
  PlatformShellOpenRecord record{target, url, true};
  if (state.responder) record.opened = state.responder(record);
  state.records.push_back(record);
  return record.opened;
}

}  // namespace

bool ShellOpenFile(const CString& path) { return Open(path, false); }

bool ShellOpenUrl(const CString& url) { return Open(url, true); }

const std::vector<PlatformShellOpenRecord>& PlatformShellOpens() { return State().records; }

void PlatformSetShellOpenResponder(std::function<bool(const PlatformShellOpenRecord&)> responder) {
  State().responder = std::move(responder);
}

void PlatformClearShellOpens() {
  State().records.clear();
  State().responder = nullptr;
}
