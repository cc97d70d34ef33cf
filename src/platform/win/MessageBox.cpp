// Message boxes and the alert sound.

#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/win/PlatformUi.h"
#include "platform/win/TextInput.h"
#include "platform/win/UiState.h"

using namespace ui;

namespace ui {
int PlatformAnswerMessageBox(PlatformMessageBoxRecord& record);
void PlatformRecordBeep(UINT type);
}

namespace {

int ShowQtMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
  // Transient for the owner's window: the desktop keeps it above and centres it there.
  QMessageBox box(PresentingWidget(owner));
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Button {
    int id;
    QMessageBox::StandardButton standard;
  };
  std::vector<Button> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
      break;
    case MB_YESNO: buttons = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}}; break;
    default: buttons = {{IDOK, QMessageBox::Ok}}; break;
  }
  QMessageBox::StandardButtons set;
  for (const Button& b : buttons) set |= b.standard;
  box.setStandardButtons(set);
  size_t def = (type & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].standard);
  int chosen = box.exec();
  // A box shown from inside Qt's event handling returns there: a loop above waits for a message.
  PostMessage(nullptr, WM_NULL, 0, 0);
  for (const Button& b : buttons)
    if (chosen == b.standard) return b.id;
  // Closed without a button: Cancel where there is one, else the only button.
  for (const Button& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}

}  // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  PlatformMessageBoxRecord record{owner, CString(text ? text : ""), CString(caption ? caption : "Error"), type, 0};
  // The box takes the mouse and the keyboard: a tracking loop ends, the owner waits.
  if (GetCapture()) ReleaseCapture();
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  bool reenable = top && IsWindowEnabled(top);
  if (reenable) EnableWindow(top, FALSE);
  int result;
  if (S().screen && qobject_cast<QApplication*>(QCoreApplication::instance()))
    result = ShowQtMessageBox(owner, record.text, record.caption, type);
  else
    result = PlatformAnswerMessageBox(record);
  if (reenable && IsWindow(top)) EnableWindow(top, TRUE);
  return result;
}

BOOL MessageBeep(UINT type) {
  if (S().screen) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  } else {
    PlatformRecordBeep(type);
  }
  return TRUE;
}
