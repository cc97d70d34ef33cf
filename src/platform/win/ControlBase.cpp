// What the control classes share: the off-screen widget, its colours and font, notifications
// and the texts between the program code page and Qt.

#include "platform/win/ControlBase.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/text/Conversion.h"
#include "platform/win/Dialog.h"
#include "platform/win/WindowDC.h"

namespace ui {

Control::~Control() { delete m_widget; }

void Control::SetWidget(QWidget* widget) {
  delete m_widget;
  m_widget = widget;
  if (!widget) return;
  // Shown, so that its layout and children are live, but never on the screen: the window
  // layer presents its pixels.
  widget->setAttribute(Qt::WA_DontShowOnScreen);
  widget->setAttribute(Qt::WA_InputMethodEnabled, false);
  widget->setFocusPolicy(Qt::NoFocus);
  ApplyFont(widget, font);
  if (Window* w = Find(hwnd)) {
    widget->resize(std::max(1, w->client.Width()), std::max(1, w->client.Height()));
    widget->setEnabled(!(w->style & WS_DISABLED));
  }
  widget->show();
}

namespace {

int DefaultBackgroundIndex(UINT message) {
  return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_3DFACE;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

void Control::Render(UINT message, int background, int text) {
  Window* w = Find(hwnd);
  if (!w || !m_widget || w->image->isNull()) return;
  // A control made disabled (a dialog template's style) or disabled through its style bits
  // gets no WM_ENABLE: its look follows the style.
  if (const bool enabled = !(w->style & WS_DISABLED); m_widget->isEnabled() != enabled) m_widget->setEnabled(enabled);
  HWND parent = message ? ::GetParent(hwnd) : nullptr;
  HDC dc = CreateWindowDC(w, nullptr, POINT{0, 0});
  int bgIndex = background >= 0 ? background : DefaultBackgroundIndex(message);
  COLORREF defaultText = GetSysColor(text >= 0 ? text : message == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
  ::SetTextColor(dc, defaultText);
  ::SetBkColor(dc, GetSysColor(bgIndex));
  auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(hwnd)))
                      : nullptr;
  if (!Find(hwnd)) return;  // the handler destroyed it
  if (!brush) {
    brush = GetSysColorBrush(bgIndex);
    ::SetTextColor(dc, defaultText);
    ::SetBkColor(dc, GetSysColor(bgIndex));
  }
  m_brush = brush;
  LOGBRUSH lb{};
  m_background = GetObject(brush, sizeof lb, &lb) && lb.lbStyle == BS_SOLID ? lb.lbColor : GetSysColor(bgIndex);
  m_textColor = ::GetTextColor(dc);
  ReleaseWindowDC(dc);
  w = Find(hwnd);

  QPalette palette = m_widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
      palette.setColor(group, role, ToQColor(m_background));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(group, role, ToQColor(m_textColor));
  }
  palette.setColor(QPalette::Disabled, QPalette::Window, ToQColor(m_background));
  palette.setColor(QPalette::Disabled, QPalette::Base, ToQColor(m_background));
  palette.setColor(QPalette::Disabled, QPalette::Button, ToQColor(m_background));
  m_widget->setPalette(palette);
  if (m_widget->size() != QSize(w->client.Width(), w->client.Height()) && w->client.Width() > 0)
    m_widget->resize(w->client.Width(), w->client.Height());
  {
    QPainter p(&*w->image);
    p.fillRect(QRect(0, 0, w->client.Width(), w->client.Height()), ToQColor(m_background));
  }
  m_widget->render(&*w->image, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  MarkPresenterDirty(w);
}

bool Control::Common(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (m_widget) ApplyFont(m_widget, font);
      FontChanged();
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) Redraw();
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(font);
      return true;
    case WM_SIZE:
      if (m_widget) m_widget->resize(std::max(1, static_cast<int>(LOWORD(lParam))), std::max(1, static_cast<int>(HIWORD(lParam))));
      Resized();
      Redraw();
      *result = 0;
      return true;
    case WM_ENABLE:
      if (m_widget) m_widget->setEnabled(wParam != 0);
      Redraw();
      *result = 0;
      return true;
    default:
      return false;
  }
}

int Control::LineHeight() const {
  if (m_widget) return QFontMetrics(m_widget->font()).height();
  QWidget probe;
  ApplyFont(&probe, font);
  return QFontMetrics(probe.font()).height();
}

// ---------------------------------------------------------------------------------------

UINT ControlId(HWND hwnd) { return static_cast<UINT>(GetDlgCtrlID(hwnd)); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool IsClass(HWND hwnd, const char* name) {
  char buffer[64];
  if (!GetClassName(hwnd, buffer, sizeof buffer)) return false;
  for (size_t i = 0;; ++i) {
    char a = buffer[i], b = name[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
    if (!a) return true;
  }
}

void NotifyParent(HWND control, UINT code) {
  HWND parent = ::GetParent(control);
  if (!parent || (GetWindowLong(control, GWL_STYLE) & WS_CHILD) == 0) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(control)), static_cast<WORD>(code)),
              reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
  HWND parent = ::GetParent(control);
  header->hwndFrom = control;
  header->idFrom = ControlId(control);
  header->code = code;
  if (!parent) return 0;
  return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void AssignText(QString* out, const char* bytes, int length) {
  out->clear();
  if (!bytes) return;
  if (length < 0) length = static_cast<int>(std::strlen(bytes));
  if (length == 0) return;
  int n = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
  if (n <= 0) return;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes, length, wide.data(), n);
  *out = QString::fromStdU16String(wide);
}

CString ProgramText(const QString& text) {
  if (text.isEmpty()) return CString();
  std::u16string wide = text.toStdU16String();
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return CString();
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr, nullptr);
  return CString(bytes.c_str());
}

int ByteOffset(const QString& text, int charIndex) {
  charIndex = std::clamp(charIndex, 0, static_cast<int>(text.size()));
  return ProgramText(text.left(charIndex)).GetLength();
}

int CharIndex(const QString& text, int byteOffset) {
  if (byteOffset < 0) return static_cast<int>(text.size());
  int bytes = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (bytes >= byteOffset) return i;
    bytes += ProgramText(text.mid(i, 1)).GetLength();
  }
  return static_cast<int>(text.size());
}

QString WithoutMnemonic(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

char16_t MnemonicOf(const CString& text) {
  QString q;
  AssignText(&q, text.GetString(), text.GetLength());
  for (int i = 0; i + 1 < q.size(); ++i) {
    if (q[i] != u'&') continue;
    if (q[i + 1] == u'&') {
      ++i;
      continue;
    }
    return q[i + 1].toLower().unicode();
  }
  return 0;
}

void ApplyFont(QWidget* widget, HFONT font) {
  if (!widget) return;
  if (!font) font = DefaultDialogFont();
  LOGFONTA lf{};
  if (!GetObject(font, sizeof lf, &lf)) return;
  QFont f(PlatformFontFamily(lf));
  f.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  int em;
  if (lf.lfHeight < 0) {
    em = -lf.lfHeight;
  } else {
    // A positive height is the cell: ascent plus descent.
    QFont probe = f;
    probe.setPixelSize(100);
    QFontMetricsF fm(probe);
    double ratio = (fm.ascent() + fm.descent()) / 100.0;
    em = static_cast<int>(std::lround((lf.lfHeight ? lf.lfHeight : 16) / (ratio > 0 ? ratio : 1.0)));
  }
  f.setPixelSize(std::clamp(em, 1, 1000));
  widget->setFont(f);
}

LRESULT CopyText(const CString& text, WPARAM maxCount, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  int max = static_cast<int>(maxCount);
  if (!out || max <= 0) return 0;
  int n = std::min(text.GetLength(), max - 1);
  std::memcpy(out, text.GetString(), static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

HFONT DefaultDialogFont() {
  static HFONT font = CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                  "MS Shell Dlg");
  return font;
}

void ShowComposition(HWND focus, const std::u16string& text, int cursor) {
  if (auto* control = ControlOf<Control>(focus)) control->Compose(text, cursor);
}

void RegisterControlClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterStaticClass();
  RegisterListBoxClasses();
  RegisterComboBoxClass();
  RegisterTrackbarClass();
  RegisterTreeViewClass();
  RegisterToolTipClass();
  RegisterToolbarClass();
}

}  // namespace ui

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
  ui::RegisterControlClasses();
  return TRUE;
}

void InitCommonControls() { ui::RegisterControlClasses(); }
