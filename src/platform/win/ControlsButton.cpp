// Button controls: push buttons, check boxes (two and three states), radio buttons, group
// boxes, push-like, picture and owner-drawn buttons. The check state, the pressed state and
// the clicks are the control's; the widget only shows them.

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/ResourceImage.h"

namespace ui {

namespace {

// Widgets that draw the focus the window table gives them (they never hold Qt's focus).
template <class Base, QStyle::ControlElement Element>
class FocusLook : public Base {
 public:
  using Base::Base;
  // Sync copies the control's focused flag here on each paint.
  bool focusLook = false;

 protected:
  // Replaces the base class's painting: the option is filled from the widget as usual, then the
  // focus bit is added before the style draws it.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    this->initStyleOption(&option);
    if (focusLook) option.state |= QStyle::State_HasFocus;
    p.drawControl(Element, option);
  }
};
// A group box as the dialogs show it: a thin etched frame whose top line runs through the
// title. Only the frame and the title are drawn: the controls in it show through.
class GroupLook : public QWidget {
 public:
  // Kept as the window text gives it; the mnemonic marks are taken out only when painting.
  QString title;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFontMetrics fm(font());
    // The frame starts half a text line down so that its top line meets the middle of the title.
    // With a 200 by 100 widget and a font height of 16, top is 8; the dark outline covers x 0 to
    // 198 and y 8 to 98, and the light one sits a pixel right and down, ending at 199 and 99.
    int top = fm.height() / 2;
    QRect frame(0, top, width() - 1, height() - top - 1);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title.isEmpty()) return;
    QString shown = WithoutMnemonic(title);
    QRect text(8, 0, fm.horizontalAdvance(shown) + 4, fm.height());
    // Wipes the piece of frame behind the title, so this must come after both outlines and before
    // the text.
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, shown);
  }
};

using PushLook = FocusLook<QPushButton, QStyle::CE_PushButton>;
using CheckLook = FocusLook<QCheckBox, QStyle::CE_CheckBox>;
using RadioLook = FocusLook<QRadioButton, QStyle::CE_RadioButton>;

// Holds the window side of a button. ButtonProc changes the state fields and asks for a redraw;
// the widget catches up in Sync, just before it is rendered.
class Button : public Control {
 public:
  using Control::Control;

  // Read from the window style on each call, so a BM_SETSTYLE takes effect without a cached kind
  // to update.
  DWORD Type() const { return StyleOf(hwnd) & BS_TYPEMASK; }
  bool PushLike() const { return (StyleOf(hwnd) & BS_PUSHLIKE) != 0; }
  bool IsCheck() const {
    DWORD t = Type();
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
  }
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  bool IsPush() const { return Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON; }

  // Picks the widget for the current style; runs at WM_CREATE and again when BM_SETSTYLE changes
  // the kind. Push-like check boxes and radio buttons get a push button, and owner-drawn ones get
  // no widget, which Sync accepts.
  void Build() {
    QWidget* widget = nullptr;
    DWORD t = Type();
    if (t == BS_OWNERDRAW) {
      widget = nullptr;
    } else if (t == BS_GROUPBOX) {
      widget = new GroupLook;
    } else if ((IsCheck() || IsRadio()) && !PushLike()) {
      if (IsRadio()) {
        auto* radio = new RadioLook;
        // The group is the template's, kept by Click; Qt's own exclusivity would refuse to
        // show the checked one unchecked.
        radio->setAutoExclusive(false);
        widget = radio;
      } else
        widget = new CheckLook;
    } else {
      widget = new PushLook;
    }
    SetWidget(widget);
  }

  void Sync() {
    if (!m_widget) return;
    QString text;
    const CString& t = Find(hwnd)->text;
    AssignText(&text, t.GetString(), t.GetLength());
    // A group box is not a QAbstractButton, so it has to leave before the cast below.
    if (auto* group = dynamic_cast<GroupLook*>(m_widget)) {
      group->title = text;
      return;
    }
    auto* button = static_cast<QAbstractButton*>(m_widget);
    DWORD style = StyleOf(hwnd);
    // Both the style bit and a loaded image are needed; a picture button without an image falls
    // back to its text.
    bool picture = (style & (BS_BITMAP | BS_ICON)) && !image.isNull();
    button->setText(picture ? QString() : text);
    if (picture) {
      button->setIcon(QIcon(QPixmap::fromImage(image)));
      button->setIconSize(image.size());
    } else {
      button->setIcon(QIcon());
    }
    // Must precede setChecked, which Qt ignores on a button that is not checkable.
    button->setCheckable(IsCheck() || IsRadio());
    if (auto* check = dynamic_cast<QCheckBox*>(button)) {
      check->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
      check->setCheckState(state == BST_INDETERMINATE ? Qt::PartiallyChecked
                           : state == BST_CHECKED     ? Qt::Checked
                                                      : Qt::Unchecked);
    } else {
      // Reached by radio buttons and push-like kinds. These have no third look, so an
      // indeterminate state shows as checked.
      button->setChecked(state != BST_UNCHECKED);
    }
    button->setDown(pushed);
    if (auto* push = dynamic_cast<QPushButton*>(button)) push->setDefault(Type() == BS_DEFPUSHBUTTON);
    // The three looks share no base that has focusLook, so each type is tried in turn; at most one
    // matches.
    if (auto* look = dynamic_cast<PushLook*>(button)) look->focusLook = focused;
    if (auto* look = dynamic_cast<CheckLook*>(button)) look->focusLook = focused;
    if (auto* look = dynamic_cast<RadioLook*>(button)) look->focusLook = focused;
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (Type() == BS_OWNERDRAW) {
      // The parent draws the whole button.
      RECT r{};
      GetClientRect(hwnd, &r);
      HWND parent = GetParent(hwnd);
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessage(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
      // The background is filled before WM_DRAWITEM, with the parent's brush or, if it returns
      // none, the dialog face colour.
      FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_BUTTON;
      dis.CtlID = ControlId(hwnd);
      dis.itemAction = ODA_DRAWENTIRE;
      // A pressed, focused, enabled button gives ODS_SELECTED | ODS_FOCUS.
      dis.itemState = (pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                      (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED) | (state == BST_CHECKED ? ODS_CHECKED : 0);
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = r;
      if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else {
      // The widget is brought up to date here, so code that changes a field only has to call
      // Redraw.
      Sync();
      Render(IsPush() || PushLike() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    }
    EndPaint(hwnd, &ps);
  }

  // The radio buttons that belong to this one's group (its siblings between WS_GROUP marks).
  std::vector<HWND> Group() const {
    std::vector<HWND> group;
    Window* parent = Find(GetParent(hwnd));
    if (!parent) return group;
    const std::vector<HWND>& list = parent->children;
    auto at = std::find(list.begin(), list.end(), hwnd);
    if (at == list.end()) return group;
    // Walks back to the nearest sibling with WS_GROUP, itself included, then forward to just
    // before the next one. With children A (WS_GROUP), B, C, D (WS_GROUP) and this button as C,
    // the result is A, B, C. Other kinds of control in that range are returned too, so the caller
    // has to filter.
    auto first = at;
    while (first != list.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != list.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it) group.push_back(*it);
    return group;
  }

  // The common end of a mouse click, a space press and BM_CLICK. Only the auto kinds change their
  // own check; the others just notify and leave it to the program. The check changes before
  // BN_CLICKED, so the parent reads the new state.
  void Click() {
    if (!IsWindowEnabled(hwnd)) return;
    switch (Type()) {
      case BS_AUTOCHECKBOX: SetCheck(state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
      // Cycles unchecked, checked, indeterminate, then back to unchecked.
      case BS_AUTO3STATE: SetCheck(state == BST_UNCHECKED ? BST_CHECKED : state == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED); break;
      case BS_AUTORADIOBUTTON:
        // Group returns its own list, so handlers run by these messages can't disturb the loop.
        // Only auto radio buttons are cleared; check boxes and plain radio buttons in the range
        // keep their state.
        for (HWND other : Group())
          if (other != hwnd && IsClass(other, WC_BUTTON) && (StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        SetCheck(BST_CHECKED);
        break;
      default: break;
    }
    NotifyParent(hwnd, BN_CLICKED);
  }

  // Changes the check without notifying the parent. Kinds without a check ignore it, and an
  // indeterminate request on a two-state kind becomes checked.
  void SetCheck(int check) {
    if (!IsCheck() && !IsRadio()) return;
    if (check == BST_INDETERMINATE && Type() != BS_3STATE && Type() != BS_AUTO3STATE) check = BST_CHECKED;
    if (state == check) return;
    state = check;
    Redraw();
  }

  // Acts only on a real change, so repeated mouse moves inside the button cause no extra redraws
  // or notifications.
  void SetPushed(bool on) {
    if (pushed == on) return;
    pushed = on;
    Redraw();
    if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, on ? BN_HILITE : BN_UNHILITE);
  }

  UINT DlgCode() const {
    switch (Type()) {
      case BS_GROUPBOX: return DLGC_STATIC;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON:
      case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      default: return DLGC_BUTTON;
    }
  }

  int state = BST_UNCHECKED;
  // Also tells WM_LBUTTONUP whether the pointer was last seen inside.
  bool pushed = false;
  bool focused = false;
  // Set while a space press begun here waits for its release; losing the focus clears it.
  bool spaceDown = false;
  // Set from the mouse press until its release or the loss of the capture.
  bool tracking = false;
  // The caller's handle, handed back by BM_GETIMAGE and by the next BM_SETIMAGE; the button does
  // not delete it.
  HANDLE imageHandle = nullptr;
  UINT imageType = IMAGE_BITMAP;
  QImage image;
};

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<Button>(hwnd);
    if ((StyleOf(hwnd) & BS_TYPEMASK) == BS_GROUPBOX)
      SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* b = ControlOf<Button>(hwnd);
  // Some messages arrive before WM_NCCREATE has attached the control.
  if (!b) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (b->Common(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE: b->Build(); return 0;
    case WM_PAINT: b->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_SETTEXT: {
      // The default handling stores the text first; Sync reads it from the window at the next
      // paint.
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      b->Redraw();
      return r;
    }
    case WM_GETDLGCODE: return b->DlgCode();
    case WM_NCHITTEST:
      // Lets the mouse reach the controls inside the frame.
      if (b->Type() == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case BM_GETCHECK: return b->state;
    case BM_SETCHECK: b->SetCheck(static_cast<int>(wParam)); return 0;
    // A checked button held down gives BST_CHECKED | BST_PUSHED, which is 1 | 4 = 5.
    case BM_GETSTATE: return b->state | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: b->SetPushed(wParam != 0); return 0;
    case BM_SETSTYLE: {
      DWORD style = StyleOf(hwnd);
      DWORD old = style & BS_TYPEMASK;
      DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
      // Only the low 16 bits, the button styles, are replaced: 0x50010003 with a wParam of 2
      // becomes 0x50010002, keeping the window style bits.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF)));
      // Both push kinds use the same widget, and Sync updates its default mark, so moving the
      // default between buttons needs no rebuild.
      bool pushKinds = (old == BS_PUSHBUTTON || old == BS_DEFPUSHBUTTON) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
      if (old != type && !pushKinds) b->Build();
      if (lParam) b->Redraw();
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) b->Click();
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(wParam == b->imageType ? b->imageHandle : nullptr);
    case BM_SETIMAGE: {
      HANDLE old = b->imageHandle;
      b->imageType = static_cast<UINT>(wParam);
      b->imageHandle = reinterpret_cast<HANDLE>(lParam);
      if (b->imageType == IMAGE_ICON) {
        const QImage* icon = IconImage(static_cast<HICON>(b->imageHandle));
        b->image = icon ? *icon : QImage();
      } else {
        b->image = PlatformBitmapImage(static_cast<HBITMAP>(b->imageHandle));
      }
      b->Redraw();
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The focus change runs other handlers, which may destroy this button, so the control is
      // looked up again.
      if (!(b = ControlOf<Button>(hwnd))) return 0;
      b->tracking = true;
      SetCapture(hwnd);
      b->SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking && GetCapture() == hwnd) {
        RECT r{};
        GetClientRect(hwnd, &r);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Right and bottom are exclusive: in an 80 by 24 button, x = 79 is inside and x = 80 lifts
        // it. Dragging back in presses it again.
        b->SetPushed(pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!b->tracking) return 0;
      // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that follows finds nothing to
      // cancel.
      b->tracking = false;
      // Saved first because SetPushed(false) wipes it; a release outside makes no click.
      bool inside = b->pushed;
      b->SetPushed(false);
      if (GetCapture() == hwnd) ReleaseCapture();
      if ((b = ControlOf<Button>(hwnd)) && inside) b->Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture was taken away in mid-press: the button comes up without a click.
      if (b->tracking) {
        b->tracking = false;
        b->SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      // Auto-repeat while the key is held is skipped; the click comes on release.
      if (wParam == VK_SPACE && !(lParam & KF_REPEAT_BIT)) {
        b->spaceDown = true;
        b->SetPushed(true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        b->SetPushed(false);
        b->Click();
      }
      return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      b->focused = true;
      b->Redraw();
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      // Leaving with space still down cancels the press, so a later key release does not click.
      if (b->spaceDown) {
        b->spaceDown = false;
        b->SetPushed(false);
      }
      b->Redraw();
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// Has to run before the first button window is created, since that looks up the class by name.
void RegisterButtonClass() {
  WNDCLASS wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = WC_BUTTON;
  RegisterClass(&wc);
}

}  // namespace ui
