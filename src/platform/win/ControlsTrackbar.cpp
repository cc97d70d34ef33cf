// Trackbars (sliders) and the size box. A trackbar tells its parent of every move through
// WM_HSCROLL (WM_VSCROLL when vertical), with TB_THUMBTRACK while the thumb is dragged.

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"

namespace ui {

namespace {

class SliderLook : public QSlider {
 public:
  bool focusLook = false;
  QStyleOptionSlider Option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
    if (focusLook) option.state |= QStyle::State_HasFocus;
    return option;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionSlider option = Option();
    p.drawComplexControl(QStyle::CC_Slider, option);
  }
};

class Trackbar : public Control {
 public:
  using Control::Control;

  bool Vertical() const { return (StyleOf(hwnd) & TBS_VERT) != 0; }

  void Build() {
    slider = new SliderLook;
    SetWidget(slider);
    Sync();
  }

  void Sync() {
    DWORD style = StyleOf(hwnd);
    slider->setOrientation(Vertical() ? Qt::Vertical : Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(position);
    slider->setPageStep(page);
    slider->setSingleStep(line);
    if ((style & TBS_NOTICKS) || !(style & TBS_AUTOTICKS))
      slider->setTickPosition((style & TBS_NOTICKS) ? QSlider::NoTicks : (style & TBS_BOTH) ? QSlider::TicksBothSides
                                                                        : (style & TBS_TOP)  ? QSlider::TicksAbove
                                                                                             : QSlider::TicksBelow);
    else
      slider->setTickPosition((style & TBS_BOTH) ? QSlider::TicksBothSides
                              : (style & TBS_TOP) ? QSlider::TicksAbove
                                                  : QSlider::TicksBelow);
    slider->setTickInterval(frequency);
    slider->focusLook = focused;
  }

  QRect Part(QStyle::SubControl part) {
    Sync();
    QStyleOptionSlider option = slider->Option();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
  }

  int ValueAt(QPoint p) {
    QRect groove = Part(QStyle::SC_SliderGroove);
    QRect handle = Part(QStyle::SC_SliderHandle);
    int span, at;
    if (Vertical()) {
      span = groove.height() - handle.height();
      at = p.y() - groove.top() - handle.height() / 2;
    } else {
      span = groove.width() - handle.width();
      at = p.x() - groove.left() - handle.width() / 2;
    }
    return QStyle::sliderValueFromPosition(minimum, maximum, std::clamp(at, 0, std::max(span, 0)), std::max(span, 1));
  }

  void Notify(UINT code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(position) : 0;
    SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), pos),
                reinterpret_cast<LPARAM>(hwnd));
  }

  bool SetPos(int value) {
    value = std::clamp(value, minimum, std::max(minimum, maximum));
    if (value == position) return false;
    position = value;
    Redraw();
    return true;
  }

  void Key(UINT vk) {
    UINT code;
    int value;
    switch (vk) {
      case VK_LEFT:
      case VK_UP: code = TB_LINEUP, value = position - line; break;
      case VK_RIGHT:
      case VK_DOWN: code = TB_LINEDOWN, value = position + line; break;
      case VK_PRIOR: code = TB_PAGEUP, value = position - page; break;
      case VK_NEXT: code = TB_PAGEDOWN, value = position + page; break;
      case VK_HOME: code = TB_TOP, value = minimum; break;
      case VK_END: code = TB_BOTTOM, value = maximum; break;
      default: return;
    }
    SetPos(value);
    Notify(code);
    if (IsWindow(hwnd)) Notify(TB_ENDTRACK);
  }

  void Paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    Sync();
    Render(WM_CTLCOLORSTATIC);
    EndPaint(hwnd, &ps);
  }

  SliderLook* slider = nullptr;
  int minimum = 0, maximum = 100, position = 0, page = 20, line = 1, frequency = 1;
  bool focused = false;
  bool dragging = false;
  int dragOffset = 0;
};

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<Trackbar>(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* t = ControlOf<Trackbar>(hwnd);
  if (!t) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (t->Common(message, wParam, lParam, &result)) return result;
  auto value = static_cast<int>(static_cast<LONG>(lParam));
  auto range = [&](int lo, int hi) {
    t->minimum = lo;
    t->maximum = std::max(lo, hi);
    t->page = std::max(1, (t->maximum - t->minimum) / 5);
    t->SetPos(t->position);
    if (wParam) t->Redraw();
  };
  switch (message) {
    case WM_CREATE: t->Build(); return 0;
    case WM_PAINT: t->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return t->position;
    case TBM_SETPOS: t->SetPos(value); return 0;
    case TBM_GETRANGEMIN: return t->minimum;
    case TBM_GETRANGEMAX: return t->maximum;
    case TBM_SETRANGE: range(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;
    case TBM_SETRANGEMIN: range(value, t->maximum); return 0;
    case TBM_SETRANGEMAX: range(t->minimum, value); return 0;
    case TBM_SETTICFREQ:
      t->frequency = std::max(1, static_cast<int>(wParam));
      t->Redraw();
      return 0;
    case TBM_SETPAGESIZE: {
      int old = t->page;
      t->page = std::max(1, value);
      return old;
    }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: {
      int old = t->line;
      t->line = std::max(1, value);
      return old;
    }
    case TBM_GETLINESIZE: return t->line;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      QRect q = t->Part(message == TBM_GETTHUMBRECT ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove);
      *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
      return 0;
    }
    case WM_SETFOCUS:
      t->focused = true;
      t->Redraw();
      return 0;
    case WM_KILLFOCUS:
      t->focused = false;
      t->Redraw();
      return 0;
    case WM_KEYDOWN: t->Key(static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(t = ControlOf<Trackbar>(hwnd))) return 0;
      QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      SetCapture(hwnd);
      if (t->Part(QStyle::SC_SliderHandle).contains(p)) {
        t->dragging = true;
        return 0;
      }
      // A click on the channel moves by a page towards the click.
      int target = t->ValueAt(p);
      bool up = target < t->position;
      t->SetPos(t->position + (up ? -t->page : t->page));
      t->Notify(up ? TB_PAGEUP : TB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->dragging && GetCapture() == hwnd) {
        int target = t->ValueAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (t->SetPos(target)) t->Notify(TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      if (!(t = ControlOf<Trackbar>(hwnd))) return 0;
      if (t->dragging) {
        t->dragging = false;
        t->Notify(TB_THUMBPOSITION);
      }
      if (IsWindow(hwnd)) t->Notify(TB_ENDTRACK);
      return 0;
    case WM_CAPTURECHANGED: t->dragging = false; return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterTrackbarClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TrackbarProc;
  wc.lpszClassName = TRACKBAR_CLASS;
  RegisterClass(&wc);
}

// The size box: a scroll bar with SBS_SIZEBOX or SBS_SIZEGRIP, whose drag sizes the window
// it belongs to from its bottom-right corner.
LRESULT SizeBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r{};
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
      HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
      HGDIOBJ old = SelectObject(dc, shadow);
      // Three diagonal grip lines in the corner.
      for (int k = 3; k <= 11; k += 4) {
        MoveToEx(dc, r.right - k, r.bottom - 1, nullptr);
        LineTo(dc, r.right, r.bottom - k - 1);
      }
      SelectObject(dc, old);
      DeleteObject(shadow);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
      return TRUE;
    case WM_LBUTTONDOWN: {
      HWND top = GetAncestor(hwnd, GA_ROOT);
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &pt);
      if (top && (GetWindowLong(top, GWL_STYLE) & WS_THICKFRAME))
        SendMessage(top, WM_SYSCOMMAND, SC_SIZE | 8, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace ui
