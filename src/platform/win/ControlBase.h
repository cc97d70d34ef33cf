#pragma once
// Internal: what the control classes share. A control is a window of the window table whose
// look lives in a Qt widget shown off-screen; painting copies the widget into the window's
// backing image, with the colours the parent answers to WM_CTLCOLOR*. The non-client area
// (borders, edges, the window's own scroll bars) stays the window layer's.

#include <string>

#include "platform/base/String.h"
#include "platform/win/Controls.h"
#include "platform/win/UiState.h"

class QWidget;
class QString;

namespace ui {

class Control : public WindowExtra {
 public:
  explicit Control(HWND hwnd) : hwnd(hwnd) {}
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Takes the widget, shows it off-screen at the client size in the control's font.
  void SetWidget(QWidget* widget);
  QWidget* Widget() const { return m_widget; }
  // The colours the parent gives (WM_CTLCOLORSTATIC, ...) become the widget's palette, then
  // the widget is drawn into the backing image. Message 0 asks nobody: the system colours
  // `background` and `text` are used.
  void Render(UINT ctlColorMessage, int background = -1, int text = -1);
  // The colours of the last Render: the brush's, the text's and the text background's.
  COLORREF Background() const { return m_background; }
  COLORREF TextColor() const { return m_textColor; }
  // The background brush the parent chose in the last Render (system colour brush without).
  HBRUSH BackgroundBrush() const { return m_brush; }
  void Redraw() const { InvalidateRect(hwnd, nullptr, FALSE); }

  // WM_SETFONT, WM_GETFONT, WM_SIZE, WM_ENABLE and WM_SETREDRAW for every control; true
  // when handled.
  bool Common(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void FontChanged() {}
  virtual void Resized() {}
  // Shows an input method's composition in place (empty: none); false when the control
  // takes no text.
  virtual bool Compose(const std::u16string& /*text*/, int /*cursor*/) { return false; }
  // The pixel height of a line of text in the control's font.
  int LineHeight() const;

  HWND hwnd;
  HFONT font = nullptr;

 protected:
  QWidget* m_widget = nullptr;
  COLORREF m_background = 0xFFFFFF;
  COLORREF m_textColor = 0;
  HBRUSH m_brush = nullptr;
};

// The control object of a window of one of the control classes, or null.
template <class T>
T* ControlOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<T*>(w->extra.get()) : nullptr;
}
// Makes the object of a control window at WM_NCCREATE.
template <class T>
T* AttachControl(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  auto* control = new T(hwnd);
  w->extra.reset(control);
  return control;
}

// The composition of an input method in the control that has the focus, if it takes text.
void ShowComposition(HWND focus, const std::u16string& text, int cursor);

// Notifications to the parent (or, for the parts of a combo box, to the combo box).
void NotifyParent(HWND control, UINT code);
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);
// The dialog control id and the style of a window.
UINT ControlId(HWND hwnd);
DWORD StyleOf(HWND hwnd);
// True when the window is of the named class.
bool IsClass(HWND hwnd, const char* name);

// Texts between the program code page and Qt, and positions in bytes of the program code
// page (which ANSI messages use) and in characters of Qt's text.
void AssignText(QString* out, const char* bytes, int length = -1);
CString ProgramText(const QString& text);
int ByteOffset(const QString& text, int charIndex);
int CharIndex(const QString& text, int byteOffset);
// The menu text of a control without its mnemonic marks ("&&" stays one "&").
QString WithoutMnemonic(const QString& text);
// The mnemonic character of a text ('&x'), lower case; 0 when there is none.
char16_t MnemonicOf(const CString& text);

// Applies a GDI font to a widget (the dialog font when null).
void ApplyFont(QWidget* widget, HFONT font);
// Writes a copy of a WM_GETTEXT answer into the caller's buffer.
LRESULT CopyText(const CString& text, WPARAM maxCount, LPARAM buffer);

// Each control class registers itself on first use.
void RegisterControlClasses();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterTrackbarClass();
void RegisterTreeViewClass();
void RegisterToolTipClass();
void RegisterToolbarClass();
void RegisterDialogClass();

// The default dialog font ("MS Shell Dlg", 8 points), made once.
HFONT DefaultDialogFont();

// A dialog's parts the controls need: whether a push button is its default one, and the
// default id (0 when none).
UINT DialogDefaultId(HWND dialog);

}  // namespace ui
