// Toolbars: rows of image buttons (a new row after a button with TBSTATE_WRAP) that send
// their command to the owner when clicked, check buttons and check groups, and tool tips
// for the buttons through a tool-tip control the toolbar feeds.

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Icon.h"
#include "platform/win/ImageList.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/ResourceImage.h"

namespace ui {

namespace {

constexpr UINT TB_SETIMAGELIST_ = WM_USER + 48;
constexpr UINT TB_GETIMAGELIST_ = WM_USER + 49;
constexpr int kSeparator = 8;

class Toolbar;

class ToolbarLook : public QWidget {
 public:
  explicit ToolbarLook(Toolbar* owner) : m_owner(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Toolbar* m_owner;
};

class Toolbar : public Control {
 public:
  using Control::Control;

  void Build() { SetWidget(new ToolbarLook(this)); }

  int Count() const { return static_cast<int>(buttons.size()); }
  bool ValidIndex(int i) const { return i >= 0 && i < Count(); }
  int IndexOf(int command) const {
    for (int i = 0; i < Count(); ++i)
      if (buttons[static_cast<size_t>(i)].idCommand == command && !(buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_SEP)) return i;
    return -1;
  }
  HWND Owner() const { return owner ? owner : GetParent(hwnd); }

  // The buttons' places: rows from the top left, a new row after a wrapping button.
  std::vector<CRect> Layout() const {
    std::vector<CRect> rects;
    int x = 0, y = 0;
    for (const TBBUTTON& b : buttons) {
      if (b.fsState & TBSTATE_HIDDEN) {
        rects.emplace_back(x, y, x, y);
        continue;
      }
      int width = (b.fsStyle & TBSTYLE_SEP) ? (b.iBitmap > 0 ? b.iBitmap : kSeparator) : buttonSize.cx;
      rects.emplace_back(x, y, x + width, y + buttonSize.cy);
      x += width;
      if (b.fsState & TBSTATE_WRAP) {
        x = 0;
        y += buttonSize.cy + ((b.fsStyle & TBSTYLE_SEP) ? kSeparator : 0);
      }
    }
    return rects;
  }
  CSize Extent() const {
    CSize size(0, 0);
    for (const CRect& r : Layout()) {
      size.cx = std::max(size.cx, r.right);
      size.cy = std::max(size.cy, r.bottom);
    }
    return size;
  }

  int HitTest(POINT p) const {
    std::vector<CRect> rects = Layout();
    for (int i = 0; i < Count(); ++i) {
      const CRect& r = rects[static_cast<size_t>(i)];
      if (r.IsRectEmpty() || !r.PtInRect(p)) continue;
      return (buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_SEP) ? -i - 1 : i;
    }
    return -Count() - 1;
  }

  int AddBitmap(int count, const TBADDBITMAP* add) {
    if (!add) return -1;
    QImage strip;
    if (add->hInst) {
      HBITMAP bitmap = LoadBitmapResource(static_cast<UINT>(add->nID));
      if (!bitmap) return -1;
      strip = PlatformBitmapImage(bitmap);
      DeleteObject(bitmap);
    } else {
      strip = PlatformBitmapImage(reinterpret_cast<HBITMAP>(add->nID));
    }
    if (strip.isNull()) return -1;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // The button face of the classic images (light grey) lets the toolbar show through.
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x)
        if ((strip.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
    int first = static_cast<int>(images.size());
    int n = count > 0 ? count : std::max(1, strip.width() / std::max(1, static_cast<int>(bitmapSize.cx)));
    for (int i = 0; i < n; ++i) images.push_back(strip.copy(i * bitmapSize.cx, 0, bitmapSize.cx, bitmapSize.cy));
    Redraw();
    return first;
  }

  void RegisterTools() {
    if (!tips) return;
    std::vector<CRect> rects = Layout();
    for (int i = 0; i < Count(); ++i) {
      const TBBUTTON& b = buttons[static_cast<size_t>(i)];
      TOOLINFOA info{};
      info.cbSize = sizeof info;
      info.hwnd = hwnd;
      info.uId = static_cast<UINT_PTR>(b.idCommand);
      info.rect = rects[static_cast<size_t>(i)];
      info.lpszText = LPSTR_TEXTCALLBACKA;
      if (b.fsStyle & TBSTYLE_SEP) {
        SendMessage(tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
        continue;
      }
      SendMessage(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
  }

  void Changed() {
    RegisterTools();
    Redraw();
  }

  void Click(int index) {
    TBBUTTON& b = buttons[static_cast<size_t>(index)];
    if (b.fsStyle & TBSTYLE_CHECK) {
      if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
        // Only one of a check group is down: the group runs over the neighbouring group buttons.
        int first = index, last = index;
        while (first > 0 && (buttons[static_cast<size_t>(first - 1)].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --first;
        while (last + 1 < Count() && (buttons[static_cast<size_t>(last + 1)].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) ++last;
        for (int k = first; k <= last; ++k) buttons[static_cast<size_t>(k)].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
        b.fsState |= TBSTATE_CHECKED;
      } else {
        b.fsState ^= TBSTATE_CHECKED;
      }
    }
    Redraw();
    HWND target = Owner();
    if (target) SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), BN_CLICKED), 0);
  }

  void Paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    Render(0, COLOR_3DFACE, COLOR_BTNTEXT);
    EndPaint(hwnd, &ps);
  }

  void RelayToTips(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!tips) return;
    MSG msg{hwnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), POINT{}};
    SendMessage(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }

  std::vector<TBBUTTON> buttons;
  std::vector<QImage> images;
  HIMAGELIST imageList = nullptr;
  CSize bitmapSize{16, 15};
  CSize buttonSize{23, 22};
  HWND tips = nullptr;
  HWND owner = nullptr;
  int pressed = -1;
  bool pressedInside = false;
  int hot = -1;
};

void ToolbarLook::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  std::vector<CRect> rects = m_owner->Layout();
  bool flat = (StyleOf(m_owner->hwnd) & TBSTYLE_FLAT) != 0;
  for (int i = 0; i < m_owner->Count(); ++i) {
    const TBBUTTON& b = m_owner->buttons[static_cast<size_t>(i)];
    const CRect& r = rects[static_cast<size_t>(i)];
    if (r.IsRectEmpty()) continue;
    QRect q(r.left, r.top, r.Width(), r.Height());
    if (b.fsStyle & TBSTYLE_SEP) {
      if (!(b.fsState & TBSTATE_WRAP)) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(q.center().x(), q.top() + 2, q.center().x(), q.bottom() - 2);
      }
      continue;
    }
    bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
    bool down = (b.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) || (i == m_owner->pressed && m_owner->pressedInside);
    bool hot = i == m_owner->hot && enabled;
    if (down || hot || !flat) {
      QStyleOption option;
      option.initFrom(this);
      option.rect = q;
      option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                     (down ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised) |
                     (hot ? QStyle::State_MouseOver : QStyle::State_None);
      style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, this);
    }
    QImage image;
    if (m_owner->imageList) {
      HICON icon = ImageList_GetIcon(m_owner->imageList, b.iBitmap, ILD_TRANSPARENT);
      if (const QImage* i2 = IconImage(icon)) image = *i2;
      DestroyIcon(icon);
    } else if (b.iBitmap >= 0 && b.iBitmap < static_cast<int>(m_owner->images.size())) {
      image = m_owner->images[static_cast<size_t>(b.iBitmap)];
    }
    if (image.isNull()) continue;
    QPoint at(q.left() + (q.width() - image.width()) / 2 + (down ? 1 : 0), q.top() + (q.height() - image.height()) / 2 + (down ? 1 : 0));
    if (!enabled) {
      QImage gray = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) {
          QRgb c = gray.pixel(x, y);
          int g = 128 + qGray(c) / 2;
          gray.setPixel(x, y, qRgba(g, g, g, qAlpha(c) / 2));
        }
      image = gray;
    }
    p.drawImage(at, image);
  }
}

LRESULT ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<Toolbar>(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* t = ControlOf<Toolbar>(hwnd);
  if (!t) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (t->Common(message, wParam, lParam, &result)) return result;
  auto id = static_cast<int>(wParam);
  int index = t->IndexOf(id);
  auto setState = [&](BYTE bit, bool on) {
    if (index < 0) return FALSE;
    BYTE& state = t->buttons[static_cast<size_t>(index)].fsState;
    BYTE before = state;
    state = on ? static_cast<BYTE>(state | bit) : static_cast<BYTE>(state & ~bit);
    if (state != before) ((bit & (TBSTATE_HIDDEN | TBSTATE_WRAP)) ? t->Changed() : t->Redraw());
    return TRUE;
  };
  switch (message) {
    case WM_CREATE: t->Build(); return 0;
    case WM_PAINT: t->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_NOTIFY: {
      // The tips' requests for a button's text go on to the owner.
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->hwndFrom == t->tips && t->Owner() && t->Owner() != hwnd)
        return SendMessage(t->Owner(), WM_NOTIFY, wParam, lParam);
      return 0;
    }
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBITMAP: return t->AddBitmap(static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
      auto* added = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!added) return FALSE;
      if (message == TB_ADDBUTTONSA) {
        for (WPARAM i = 0; i < wParam; ++i) t->buttons.push_back(added[i]);
      } else {
        int at = std::clamp(static_cast<int>(wParam), 0, t->Count());
        t->buttons.insert(t->buttons.begin() + at, *added);
      }
      t->Changed();
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if (!t->ValidIndex(id)) return FALSE;
      t->buttons.erase(t->buttons.begin() + id);
      t->pressed = t->hot = -1;
      t->Changed();
      return TRUE;
    case TB_GETBUTTON:
      if (!t->ValidIndex(id) || !lParam) return FALSE;
      *reinterpret_cast<TBBUTTON*>(lParam) = t->buttons[static_cast<size_t>(id)];
      return TRUE;
    case TB_BUTTONCOUNT: return t->Count();
    case TB_COMMANDTOINDEX: return index;
    case TB_GETITEMRECT: {
      if (!t->ValidIndex(id) || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = t->Layout()[static_cast<size_t>(id)];
      return TRUE;
    }
    case TB_SETBUTTONSIZE:
      t->buttonSize = CSize(std::max<int>(1, LOWORD(lParam)), std::max<int>(1, HIWORD(lParam)));
      t->Changed();
      return TRUE;
    case TB_SETBITMAPSIZE:
      t->bitmapSize = CSize(std::max<int>(1, LOWORD(lParam)), std::max<int>(1, HIWORD(lParam)));
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELRESULT(static_cast<WORD>(t->buttonSize.cx), static_cast<WORD>(t->buttonSize.cy));
    case TB_AUTOSIZE: return 0;
    case TB_ENABLEBUTTON: return setState(TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON: return setState(TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON: return setState(TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON: return setState(TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE: return setState(TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED: return index >= 0 && (t->buttons[static_cast<size_t>(index)].fsState & TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return index >= 0 && (t->buttons[static_cast<size_t>(index)].fsState & TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return index >= 0 && (t->buttons[static_cast<size_t>(index)].fsState & TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return index >= 0 && (t->buttons[static_cast<size_t>(index)].fsState & TBSTATE_HIDDEN);
    case TB_SETSTATE: {
      if (index < 0) return FALSE;
      BYTE& state = t->buttons[static_cast<size_t>(index)].fsState;
      bool layout = ((state ^ static_cast<BYTE>(lParam)) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
      state = static_cast<BYTE>(LOWORD(lParam));
      layout ? t->Changed() : t->Redraw();
      return TRUE;
    }
    case TB_GETSTATE: return index >= 0 ? t->buttons[static_cast<size_t>(index)].fsState : -1;
    case TB_SETCMDID:
      if (!t->ValidIndex(id)) return FALSE;
      t->buttons[static_cast<size_t>(id)].idCommand = static_cast<int>(lParam);
      t->Changed();
      return TRUE;
    case TB_CHANGEBITMAP:
      if (index < 0) return FALSE;
      t->buttons[static_cast<size_t>(index)].iBitmap = LOWORD(lParam);
      t->Redraw();
      return TRUE;
    case TB_GETBITMAP: return index >= 0 ? t->buttons[static_cast<size_t>(index)].iBitmap : -1;
    case TB_GETBUTTONINFOA:
    case TB_SETBUTTONINFOA: {
      auto* info = reinterpret_cast<TBBUTTONINFOA*>(lParam);
      if (!info) return -1;
      int at = (info->dwMask & TBIF_BYINDEX) ? id : index;
      if (!t->ValidIndex(at)) return message == TB_GETBUTTONINFOA ? -1 : FALSE;
      TBBUTTON& b = t->buttons[static_cast<size_t>(at)];
      if (message == TB_GETBUTTONINFOA) {
        if (info->dwMask & TBIF_COMMAND) info->idCommand = b.idCommand;
        if (info->dwMask & TBIF_IMAGE) info->iImage = b.iBitmap;
        if (info->dwMask & TBIF_STATE) info->fsState = b.fsState;
        if (info->dwMask & TBIF_STYLE) info->fsStyle = b.fsStyle;
        if (info->dwMask & TBIF_LPARAM) info->lParam = b.dwData;
        if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(t->buttonSize.cx);
        return at;
      }
      if (info->dwMask & TBIF_COMMAND) b.idCommand = info->idCommand;
      if (info->dwMask & TBIF_IMAGE) b.iBitmap = info->iImage;
      if (info->dwMask & TBIF_STATE) b.fsState = info->fsState;
      if (info->dwMask & TBIF_STYLE) b.fsStyle = info->fsStyle;
      if (info->dwMask & TBIF_LPARAM) b.dwData = info->lParam;
      t->Changed();
      return TRUE;
    }
    case TB_HITTEST: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      return p ? t->HitTest(*p) : -1;
    }
    case TB_SETTOOLTIPS:
      t->tips = reinterpret_cast<HWND>(wParam);
      t->RegisterTools();
      return 0;
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(t->tips);
    case TB_SETPARENT: {
      HWND old = t->Owner();
      t->owner = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETIMAGELIST_: {
      HIMAGELIST old = t->imageList;
      t->imageList = reinterpret_cast<HIMAGELIST>(lParam);
      t->Redraw();
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST_: return reinterpret_cast<LRESULT>(t->imageList);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      t->RelayToTips(message, wParam, lParam);
      int hit = t->HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (hit < 0 || !(t->buttons[static_cast<size_t>(hit)].fsState & TBSTATE_ENABLED)) return 0;
      t->pressed = hit;
      t->pressedInside = true;
      SetCapture(hwnd);
      t->Redraw();
      return 0;
    }
    case WM_MOUSEMOVE: {
      t->RelayToTips(message, wParam, lParam);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int hit = t->HitTest(p);
      if (t->pressed >= 0) {
        bool inside = hit == t->pressed;
        if (inside != t->pressedInside) {
          t->pressedInside = inside;
          t->Redraw();
        }
      }
      int hot = hit >= 0 ? hit : -1;
      if (hot != t->hot) {
        t->hot = hot;
        t->Redraw();
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      t->RelayToTips(message, wParam, lParam);
      int was = t->pressed;
      bool inside = t->pressedInside;
      t->pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (!(t = ControlOf<Toolbar>(hwnd))) return 0;
      t->Redraw();
      if (was >= 0 && inside && t->ValidIndex(was)) t->Click(was);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (t->pressed >= 0) {
        t->pressed = -1;
        t->Redraw();
      }
      return 0;
    case WM_MOUSELEAVE:
      t->RelayToTips(message, wParam, lParam);
      t->hot = -1;
      t->Redraw();
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: t->RelayToTips(message, wParam, lParam); return DefWindowProc(hwnd, message, wParam, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterToolbarClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ToolbarProc;
  wc.lpszClassName = TOOLBARCLASSNAME;
  RegisterClass(&wc);
}

}  // namespace ui
