// List boxes (plain, sorted, multiple and extended selection, owner-drawn) and combo boxes
// (drop-down lists, drop-downs with an edit, simple ones). A combo box is made of parts as
// on Windows: its list is a list box ("ComboLBox") that drops down as a pop-up window or,
// for a simple combo box, stays below its edit. Notifications of selection changes go out
// only for the user's changes.

#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"

namespace ui {

namespace {

inline constexpr const char* kComboListClass = "ComboLBox";

struct Item {
  CString text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;
};

class ListBox;

// The look of a list box that is not owner-drawn: its items as an item view draws them.
class ListLook : public QWidget {
 public:
  explicit ListLook(ListBox* owner) : m_owner(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ListBox* m_owner;
};

int CompareItems(const CString& a, const CString& b) { return a.CompareNoCase(b); }

class ListBox : public Control {
 public:
  using Control::Control;

  DWORD Style() const { return StyleOf(hwnd); }
  bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  bool Multiple() const { return Style() & LBS_MULTIPLESEL; }
  bool Extended() const { return Style() & LBS_EXTENDEDSEL; }
  bool MultiSelect() const { return Multiple() || Extended(); }
  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // Where notifications and owner-draw requests go: the combo box of a combo list.
  HWND Owner() const { return combo ? combo : GetParent(hwnd); }

  void Build() {
    // The scroll bar comes and goes with the items; the style says whether there is one.
    scrolls = (Style() & WS_VSCROLL) != 0;
    if (!OwnerDraw()) SetWidget(new ListLook(this));
    itemHeight = LineHeight();
    if (Style() & LBS_OWNERDRAWFIXED) {
      MEASUREITEMSTRUCT mis{};
      mis.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
      mis.CtlID = combo ? ControlId(combo) : ControlId(hwnd);
      mis.itemID = 0;
      mis.itemHeight = static_cast<UINT>(itemHeight);
      HWND owner = combo ? GetParent(combo) : GetParent(hwnd);
      if (owner) SendMessage(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
      if (mis.itemHeight > 0) itemHeight = static_cast<int>(mis.itemHeight);
    }
    UpdateScroll();
  }

  void FontChanged() override {
    if (!OwnerDraw()) itemHeight = LineHeight();
    UpdateScroll();
  }
  void Resized() override { UpdateScroll(); }

  int HeightOf(int i) const { return (Style() & LBS_OWNERDRAWVARIABLE) && items[i].height > 0 ? items[i].height : itemHeight; }
  int ClientHeight() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.bottom;
  }
  int VisibleCount() const {
    int h = 0, n = 0;
    for (int i = top; i < Count() && h < ClientHeight(); ++i, ++n) h += HeightOf(i);
    return std::max(n, 1);
  }
  int FullyVisible() const { return std::max(1, ClientHeight() / std::max(1, itemHeight)); }
  CRect ItemRect(int i) const {
    RECT r{};
    GetClientRect(hwnd, &r);
    int y = 0;
    if (i >= top)
      for (int k = top; k < i; ++k) y += HeightOf(k);
    else
      for (int k = i; k < top; ++k) y -= HeightOf(k);
    return CRect(0, y, r.right, y + (Valid(i) ? HeightOf(i) : itemHeight));
  }
  int ItemAt(POINT p, bool* outside) const {
    *outside = false;
    RECT r{};
    GetClientRect(hwnd, &r);
    if (p.x < 0 || p.x >= r.right || p.y < 0 || p.y >= r.bottom) *outside = true;
    if (Count() == 0) return -1;
    if (p.y < 0) return std::max(0, top - 1);
    int y = 0;
    for (int i = top; i < Count(); ++i) {
      y += HeightOf(i);
      if (p.y < y) return i;
    }
    *outside = true;
    return Count() - 1;
  }

  void UpdateScroll() {
    if (!scrolls) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((Style() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    info.nMin = 0;
    info.nMax = std::max(0, Count() - 1);
    info.nPage = static_cast<UINT>(FullyVisible());
    info.nPos = top;
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  }

  void SetTop(int index) {
    int maxTop = std::max(0, Count() - FullyVisible());
    index = std::clamp(index, 0, maxTop);
    if (index == top) return;
    top = index;
    UpdateScroll();
    Redraw();
  }
  void EnsureVisible(int i) {
    if (!Valid(i)) return;
    if (i < top) SetTop(i);
    else if (i >= top + FullyVisible()) SetTop(i - FullyVisible() + 1);
  }

  void Notify(UINT code) {
    if (!(Style() & LBS_NOTIFY) && !combo) return;
    HWND owner = Owner();
    if (!owner) return;
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo ? IDC_COMBO_LIST : ControlId(hwnd)), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(hwnd));
  }

  int Insert(int at, LPARAM value) {
    Item item;
    if (HasStrings())
      item.text = reinterpret_cast<const char*>(value) ? reinterpret_cast<const char*>(value) : "";
    else
      item.data = static_cast<ULONG_PTR>(value);
    if (at < 0 || at > Count()) at = Count();
    if (at == -2) {
      at = Count();
    }
    items.insert(items.begin() + at, item);
    if (curSel >= at) ++curSel;
    if (caret >= at && caret >= 0 && Count() > 1) ++caret;
    if (anchor >= at && anchor >= 0 && Count() > 1) ++anchor;
    if (Style() & LBS_OWNERDRAWVARIABLE) {
      MEASUREITEMSTRUCT mis{};
      mis.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
      mis.CtlID = combo ? ControlId(combo) : ControlId(hwnd);
      mis.itemID = static_cast<UINT>(at);
      mis.itemHeight = static_cast<UINT>(itemHeight);
      mis.itemData = HasStrings() ? 0 : items[at].data;
      HWND owner = combo ? GetParent(combo) : GetParent(hwnd);
      if (owner) SendMessage(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
      if (Valid(at)) items[at].height = static_cast<int>(mis.itemHeight);
    }
    UpdateScroll();
    Redraw();
    return at;
  }

  // After every item that does not sort after it: a sorted list is searched by halves.
  int SortedPosition(const CString& text) const {
    const auto at = std::upper_bound(items.begin(), items.end(), text,
                                     [](const CString& t, const Item& item) { return CompareItems(item.text, t) > 0; });
    return static_cast<int>(at - items.begin());
  }

  void Delete(int i) {
    if (OwnerDraw()) {
      DELETEITEMSTRUCT dis{};
      dis.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
      dis.CtlID = combo ? ControlId(combo) : ControlId(hwnd);
      dis.itemID = static_cast<UINT>(i);
      dis.hwndItem = combo ? combo : hwnd;
      dis.itemData = items[i].data;
      HWND owner = combo ? GetParent(combo) : GetParent(hwnd);
      if (owner) SendMessage(owner, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
    if (!Valid(i)) return;
    items.erase(items.begin() + i);
    if (curSel == i) curSel = -1;
    else if (curSel > i) --curSel;
    if (caret >= Count()) caret = Count() - 1;
    if (anchor >= Count()) anchor = Count() - 1;
    top = std::clamp(top, 0, std::max(0, Count() - 1));
    UpdateScroll();
    Redraw();
  }

  void Reset() {
    while (!items.empty()) Delete(Count() - 1);
    curSel = caret = anchor = -1;
    top = 0;
    UpdateScroll();
    Redraw();
  }

  int Find(int start, const char* text, bool exact) const {
    if (Count() == 0 || !text) return LB_ERR;
    CString wanted(text);
    for (int step = 1; step <= Count(); ++step) {
      int i = ((start < 0 ? -1 : start) + step) % Count();
      if (!HasStrings()) {
        if (items[i].data == reinterpret_cast<ULONG_PTR>(text)) return i;
        continue;
      }
      const CString& t = items[i].text;
      if (exact ? t.CompareNoCase(wanted) == 0 : t.Left(wanted.GetLength()).CompareNoCase(wanted) == 0) return i;
    }
    return LB_ERR;
  }

  // A selection change; the user's changes are told when they change something.
  void SelectSingle(int i, bool user) {
    if (i != -1 && !Valid(i)) return;
    bool changed = curSel != i;
    curSel = i;
    caret = i;
    EnsureVisible(i);
    Redraw();
    if (user && changed) Notify(LBN_SELCHANGE);
  }

  bool SetSelectedRange(int first, int last, bool on) {
    bool changed = false;
    for (int k = std::max(0, first); k <= last && k < Count(); ++k)
      if (items[k].selected != on) {
        items[k].selected = on;
        changed = true;
      }
    return changed;
  }

  // A click or a key choosing item i, with the keys held.
  void Choose(int i, bool shift, bool ctrl, bool toggle) {
    if (!Valid(i) || (Style() & LBS_NOSEL)) return;
    if (!MultiSelect()) {
      SelectSingle(i, true);
      return;
    }
    bool changed = false;
    if (Multiple()) {
      if (toggle) {
        items[i].selected = !items[i].selected;
        changed = true;
      }
    } else if (shift && anchor >= 0) {
      if (!ctrl) {
        for (int k = 0; k < Count(); ++k) changed |= SetSelectedRange(k, k, false);
      }
      changed |= SetSelectedRange(std::min(anchor, i), std::max(anchor, i), true);
    } else if (ctrl) {
      if (toggle) {
        items[i].selected = !items[i].selected;
        changed = true;
      }
      anchor = i;
    } else {
      for (int k = 0; k < Count(); ++k) changed |= SetSelectedRange(k, k, k == i);
      anchor = i;
    }
    caret = i;
    EnsureVisible(i);
    Redraw();
    if (changed) Notify(LBN_SELCHANGE);
  }

  int Current() const { return MultiSelect() ? caret : curSel; }

  void Key(UINT vk) {
    if (Count() == 0) return;
    int at = Current();
    int next = at;
    switch (vk) {
      case VK_UP:
      case VK_LEFT: next = at <= 0 ? 0 : at - 1; break;
      case VK_DOWN:
      case VK_RIGHT: next = at < 0 ? 0 : std::min(Count() - 1, at + 1); break;
      case VK_HOME: next = 0; break;
      case VK_END: next = Count() - 1; break;
      case VK_PRIOR: next = std::max(0, (at < 0 ? 0 : at) - FullyVisible() + 1); break;
      case VK_NEXT: next = std::min(Count() - 1, (at < 0 ? 0 : at) + FullyVisible() - 1); break;
      case VK_SPACE:
        if (MultiSelect() && Valid(at)) Choose(at, false, true, true);
        return;
      default: return;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (MultiSelect() && (Multiple() || ctrl) && !shift) {
      caret = next;
      EnsureVisible(next);
      Redraw();
      return;
    }
    Choose(next, shift, ctrl, false);
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!OwnerDraw()) {
      Render(WM_CTLCOLORLISTBOX);
    } else {
      RECT r{};
      GetClientRect(hwnd, &r);
      HWND owner = combo ? GetParent(combo) : GetParent(hwnd);
      auto brush = owner ? reinterpret_cast<HBRUSH>(SendMessage(owner, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(hwnd)))
                         : nullptr;
      FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
      for (int i = top; i < Count() && ItemRect(i).top < r.bottom; ++i) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = combo ? ControlId(combo) : ControlId(hwnd);
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        bool selected = MultiSelect() ? items[i].selected : i == curSel;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focused && i == Current() ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = combo ? combo : hwnd;
        dis.hDC = dc;
        dis.rcItem = ItemRect(i);
        dis.itemData = items[i].data;
        if (owner) SendMessage(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        if (!IsWindow(hwnd)) return;
      }
    }
    EndPaint(hwnd, &ps);
  }

  bool IsSelected(int i) const { return MultiSelect() ? items[i].selected : i == curSel; }

  std::vector<Item> items;
  int curSel = -1;
  int caret = -1;
  int anchor = -1;
  int top = 0;
  int itemHeight = 13;
  bool focused = false;
  bool tracking = false;
  HWND combo = nullptr;  // the combo box a combo list belongs to
  bool scrolls = false;
};

void ListLook::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  QStyleOptionViewItem option;
  option.initFrom(this);
  option.font = font();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  for (int i = m_owner->top; i < m_owner->Count(); ++i) {
    CRect r = m_owner->ItemRect(i);
    if (r.top >= height()) break;
    option.rect = QRect(r.left, r.top, r.Width(), r.Height());
    AssignText(&option.text, m_owner->items[i].text.GetString(), m_owner->items[i].text.GetLength());
    option.state = QStyle::State_Enabled;
    if (!isEnabled()) option.state = QStyle::State_None;
    bool selected = m_owner->IsSelected(i);
    if (selected) {
      option.state |= QStyle::State_Selected;
      p.fillRect(option.rect, palette().color(QPalette::Active, QPalette::Highlight));
    }
    p.setPen(palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    p.setFont(font());
    p.drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, option.text);
    if (m_owner->focused && i == m_owner->Current()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = option.rect;
      focus.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  }
}

void ComboListMouse(HWND combo, HWND list, UINT message, LPARAM lParam);

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* list = AttachControl<ListBox>(hwnd);
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (list && cs && cs->lpCreateParams && IsClass(hwnd, kComboListClass)) list->combo = static_cast<HWND>(cs->lpCreateParams);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* l = ControlOf<ListBox>(hwnd);
  if (!l) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (l->Common(message, wParam, lParam, &result)) return result;
  auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (message) {
    case WM_CREATE: l->Build(); return 0;
    case WM_PAINT: l->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
      int at = l->Count();
      if ((l->Style() & LBS_SORT) && l->HasStrings()) at = l->SortedPosition(CString(reinterpret_cast<const char*>(lParam)));
      return l->Insert(at, lParam);
    }
    case LB_INSERTSTRING: return l->Insert(index < 0 ? l->Count() : std::min(index, l->Count()), lParam);
    case LB_DELETESTRING:
      if (!l->Valid(index)) return LB_ERR;
      l->Delete(index);
      return l->Count();
    case LB_RESETCONTENT: l->Reset(); return 0;
    case LB_GETCOUNT: return l->Count();
    case LB_GETTEXT: {
      if (!l->Valid(index)) return LB_ERR;
      if (!l->HasStrings()) {
        if (lParam) std::memcpy(reinterpret_cast<void*>(lParam), &l->items[index].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
      }
      const CString& t = l->items[index].text;
      if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
      return t.GetLength();
    }
    case LB_GETTEXTLEN:
      if (!l->Valid(index)) return LB_ERR;
      return l->HasStrings() ? l->items[index].text.GetLength() : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETITEMDATA: return l->Valid(index) ? static_cast<LRESULT>(l->items[index].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!l->Valid(index)) return LB_ERR;
      l->items[index].data = static_cast<ULONG_PTR>(lParam);
      return 0;
    case LB_SETCURSEL:
      if (l->MultiSelect()) return LB_ERR;
      l->SelectSingle(l->Valid(index) ? index : -1, false);
      return l->Valid(index) ? index : LB_ERR;
    case LB_GETCURSEL: return l->MultiSelect() ? l->caret : l->curSel;
    case LB_SETSEL: {
      if (!l->MultiSelect()) return LB_ERR;
      auto i = static_cast<int>(lParam);
      if (i == -1) l->SetSelectedRange(0, l->Count() - 1, wParam != 0);
      else if (l->Valid(i)) l->SetSelectedRange(i, i, wParam != 0);
      else return LB_ERR;
      if (l->Valid(i)) l->caret = l->anchor = i;
      l->Redraw();
      return 0;
    }
    case LB_SELITEMRANGE:
      if (!l->MultiSelect()) return LB_ERR;
      l->SetSelectedRange(LOWORD(lParam), HIWORD(lParam), wParam != 0);
      l->Redraw();
      return 0;
    case LB_GETSEL: return l->Valid(index) ? (l->IsSelected(index) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!l->MultiSelect()) return LB_ERR;
      return std::count_if(l->items.begin(), l->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!l->MultiSelect()) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < l->Count() && n < index; ++i)
        if (l->items[i].selected) out[n++] = i;
      return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return l->Find(index, reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int found = l->Find(index, reinterpret_cast<const char*>(lParam), false);
      if (found >= 0 && !l->MultiSelect()) l->SelectSingle(found, false);
      return found;
    }
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX:
      if (index != 0 && !l->Valid(index)) return LB_ERR;
      l->SetTop(index);
      return 0;
    case LB_GETITEMRECT: {
      if (!l->Valid(index) && !(index == 0 && l->Count() == 0)) return LB_ERR;
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = l->ItemRect(index);
      return 1;
    }
    case LB_SETCARETINDEX:
      if (!l->Valid(index)) return LB_ERR;
      l->caret = index;
      l->EnsureVisible(index);
      l->Redraw();
      return 0;
    case LB_GETCARETINDEX: return l->caret;
    case LB_SETANCHORINDEX:
      if (!l->Valid(index)) return LB_ERR;
      l->anchor = index;
      return 0;
    case LB_GETANCHORINDEX: return l->anchor;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      if ((l->Style() & LBS_OWNERDRAWVARIABLE) && l->Valid(index)) l->items[index].height = LOWORD(lParam);
      else l->itemHeight = LOWORD(lParam);
      l->UpdateScroll();
      l->Redraw();
      return 0;
    case LB_GETITEMHEIGHT:
      return (l->Style() & LBS_OWNERDRAWVARIABLE) && l->Valid(index) ? l->HeightOf(index) : l->itemHeight;
    case LB_ITEMFROMPOINT: {
      bool outside;
      int i = l->ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      return MAKELRESULT(static_cast<WORD>(std::max(i, 0)), outside ? 1 : 0);
    }
    case WM_SETFOCUS:
      l->focused = true;
      l->Redraw();
      l->Notify(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l->focused = false;
      l->Redraw();
      l->Notify(LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      if (l->combo) {
        ComboListMouse(l->combo, hwnd, message, lParam);
        return 0;
      }
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool outside;
      int i = l->ItemAt(p, &outside);
      if (message == WM_LBUTTONDOWN) {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!(l = ControlOf<ListBox>(hwnd))) return 0;
        l->tracking = true;
        SetCapture(hwnd);
        if (!outside || l->Valid(i)) l->Choose(i, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, true);
      } else if (message == WM_MOUSEMOVE) {
        if (l->tracking && GetCapture() == hwnd && !l->Multiple() && l->Valid(i) && i != l->Current())
          l->Choose(i, l->Extended(), false, false);
      } else if (l->tracking) {
        l->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (l->combo) return 0;
      l->Notify(LBN_DBLCLK);
      return 0;
    case WM_CAPTURECHANGED: l->tracking = false; return 0;
    case WM_KEYDOWN: {
      UINT vk = static_cast<UINT>(wParam);
      if ((l->Style() & LBS_WANTKEYBOARDINPUT) && !l->combo) {
        HWND parent = GetParent(hwnd);
        LRESULT r = parent ? SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(l->Current())),
                                         reinterpret_cast<LPARAM>(hwnd))
                           : -1;
        if (!(l = ControlOf<ListBox>(hwnd)) || r == -2) return 0;
        if (r >= 0 && l->Valid(static_cast<int>(r))) {
          l->Choose(static_cast<int>(r), false, false, false);
          return 0;
        }
      }
      l->Key(vk);
      return 0;
    }
    case WM_CHAR: {
      if ((l->Style() & LBS_WANTKEYBOARDINPUT) && !l->HasStrings() && !l->combo) {
        HWND parent = GetParent(hwnd);
        LRESULT r = parent ? SendMessage(parent, WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(l->Current())),
                                         reinterpret_cast<LPARAM>(hwnd))
                           : -1;
        if (!(l = ControlOf<ListBox>(hwnd))) return 0;
        if (r >= 0 && l->Valid(static_cast<int>(r))) l->Choose(static_cast<int>(r), false, false, false);
        return 0;
      }
      if (!l->HasStrings() || wParam < ' ') return 0;
      char prefix[2] = {static_cast<char>(wParam), 0};
      int found = l->Find(l->Current(), prefix, false);
      if (found >= 0) l->Choose(found, false, false, false);
      return 0;
    }
    case WM_VSCROLL: {
      int page = l->FullyVisible();
      switch (LOWORD(wParam)) {
        case SB_LINEUP: l->SetTop(l->top - 1); break;
        case SB_LINEDOWN: l->SetTop(l->top + 1); break;
        case SB_PAGEUP: l->SetTop(l->top - page); break;
        case SB_PAGEDOWN: l->SetTop(l->top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: l->SetTop(HIWORD(wParam)); break;
        case SB_TOP: l->SetTop(0); break;
        case SB_BOTTOM: l->SetTop(l->Count()); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      l->SetTop(l->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// ---- combo boxes --------------------------------------------------------------------------

class ComboBox : public Control {
 public:
  using Control::Control;

  DWORD Kind() const { return StyleOf(hwnd) & 3; }
  ListBox* List() const { return ControlOf<ListBox>(list); }
  int Current() const {
    ListBox* l = List();
    return l ? l->curSel : -1;
  }
  int FieldHeight() const { return LineHeight() + 8; }

  void Build(const CREATESTRUCT* cs) {
    DWORD style = StyleOf(hwnd);
    DWORD kind = Kind();
    if (kind == 0) kind = CBS_DROPDOWN;
    DWORD listStyle = WS_BORDER | listScroll | LBS_NOTIFY | LBS_HASSTRINGS;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (!(style & CBS_HASSTRINGS) && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) listStyle &= ~LBS_HASSTRINGS;
    int width = cs ? cs->cx : 100;
    int height = cs ? cs->cy : 100;
    int field = FieldHeight();
    if (kind == CBS_SIMPLE) {
      list = CreateWindowEx(0, kComboListClass, "", WS_CHILD | WS_VISIBLE | listStyle, 0, field, width,
                            std::max(field, height - field), hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COMBO_LIST)),
                            nullptr, hwnd);
    } else {
      droppedHeight = std::max(height - field, field * 2);
      list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kComboListClass, "",
                            WS_POPUP | listStyle, 0, 0, width, droppedHeight, GetAncestor(hwnd, GA_ROOT), nullptr,
                            nullptr, hwnd);
      SetWindowPos(hwnd, nullptr, 0, 0, width, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (kind != CBS_DROPDOWNLIST) {
      edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0),
                            2, 2, width - (kind == CBS_SIMPLE ? 4 : 21), field - 4, hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COMBO_EDIT)), nullptr, nullptr);
    }
    if (kind != CBS_SIMPLE) {
      auto* box = new QComboBox;
      box->addItem(QString());
      SetWidget(box);
    }
  }

  CString ItemText(int i) const {
    ListBox* l = List();
    return l && l->Valid(i) ? l->items[i].text : CString();
  }

  void ShowSelectionInEdit() {
    if (!edit) return;
    int i = Current();
    if (i < 0) return;
    settingEdit = true;
    SetWindowText(edit, ItemText(i));
    SendMessage(edit, EM_SETSEL, 0, -1);
    settingEdit = false;
  }

  void Sync() {
    auto* box = dynamic_cast<QComboBox*>(m_widget);
    if (!box) return;
    QString text;
    if (Kind() == CBS_DROPDOWNLIST) {
      CString t = ItemText(Current());
      AssignText(&text, t.GetString(), t.GetLength());
    }
    box->setItemText(0, text);
  }

  void Paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    Sync();
    Render(Kind() == CBS_DROPDOWNLIST ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    EndPaint(hwnd, &ps);
  }

  void Select(int i, bool user) {
    ListBox* l = List();
    if (!l) return;
    int before = l->curSel;
    l->SelectSingle(l->Valid(i) ? i : -1, false);
    ShowSelectionInEdit();
    Redraw();
    if (user && before != l->curSel) NotifyParent(hwnd, CBN_SELCHANGE);
  }

  void Drop() {
    ListBox* l = List();
    if (dropped || !l || Kind() == CBS_SIMPLE) return;
    NotifyParent(hwnd, CBN_DROPDOWN);
    if (!(l = List())) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    int wanted = std::max(1, l->Count()) * l->itemHeight + 2;
    int height = std::min(droppedHeight, wanted);
    SetWindowPos(list, HWND_TOPMOST, r.left, r.bottom, std::max(droppedWidth, static_cast<int>(r.right - r.left)), height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    dropped = true;
    selectionWhenDropped = l->curSel;
    l->EnsureVisible(l->curSel);
    SetCapture(list);
    Redraw();
  }

  void CloseUp(bool accept) {
    if (!dropped) return;
    dropped = false;
    if (GetCapture() == list) ReleaseCapture();
    ShowWindow(list, SW_HIDE);
    Redraw();
    ListBox* l = List();
    if (accept && l && l->curSel != selectionWhenDropped) {
      ShowSelectionInEdit();
      NotifyParent(hwnd, CBN_SELCHANGE);
    }
    if (!IsWindow(hwnd)) return;
    NotifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_CLOSEUP);
  }

  // A key for the combo box (its own, or one its edit passes on).
  bool Key(UINT message, UINT vk) {
    ListBox* l = List();
    if (!l) return false;
    bool alt = message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
      if (dropped) CloseUp(true);
      else Drop();
      return true;
    }
    if (dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
      if (vk == VK_ESCAPE && l->curSel != selectionWhenDropped) l->SelectSingle(selectionWhenDropped, false);
      CloseUp(vk == VK_RETURN);
      return true;
    }
    if (message != WM_KEYDOWN) return false;
    int at = l->curSel, next = at, n = l->Count();
    if (n == 0) return vk == VK_UP || vk == VK_DOWN;
    switch (vk) {
      case VK_UP: next = at <= 0 ? 0 : at - 1; break;
      case VK_DOWN: next = at < 0 ? 0 : std::min(n - 1, at + 1); break;
      case VK_LEFT:
        if (edit) return false;
        next = at <= 0 ? 0 : at - 1;
        break;
      case VK_RIGHT:
        if (edit) return false;
        next = at < 0 ? 0 : std::min(n - 1, at + 1);
        break;
      case VK_HOME:
        if (edit) return false;
        next = 0;
        break;
      case VK_END:
        if (edit) return false;
        next = n - 1;
        break;
      case VK_PRIOR: next = std::max(0, at - l->FullyVisible() + 1); break;
      case VK_NEXT: next = std::min(n - 1, std::max(at, 0) + l->FullyVisible() - 1); break;
      default: return false;
    }
    Select(next, true);
    return true;
  }

  HWND list = nullptr;
  HWND edit = nullptr;
  DWORD listScroll = WS_VSCROLL;
  bool dropped = false;
  bool settingEdit = false;
  int droppedHeight = 100;
  int droppedWidth = 0;
  int selectionWhenDropped = -1;
};

ComboBox* ComboOf(HWND hwnd) { return ControlOf<ComboBox>(hwnd); }

void ComboListMouse(HWND comboWnd, HWND listWnd, UINT message, LPARAM lParam) {
  ComboBox* c = ComboOf(comboWnd);
  ListBox* l = ControlOf<ListBox>(listWnd);
  if (!c || !l) return;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool outside;
  int i = l->ItemAt(p, &outside);
  if (c->Kind() == CBS_SIMPLE) {
    if (message == WM_LBUTTONDOWN && !outside && l->Valid(i)) {
      HWND focus = c->edit ? c->edit : comboWnd;
      if (GetFocus() != focus) SetFocus(focus);
      c->Select(i, true);
    }
    return;
  }
  if (!c->dropped) return;
  if (message == WM_MOUSEMOVE) {
    if (!outside && l->Valid(i) && i != l->curSel) l->SelectSingle(i, false);
    return;
  }
  if (message == WM_LBUTTONDOWN && outside) {
    // Outside the list: a press on the combo box itself closes it as its click would.
    POINT screen = p;
    ClientToScreen(listWnd, &screen);
    RECT r{};
    GetWindowRect(comboWnd, &r);
    bool onCombo = screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
    if (l->curSel != c->selectionWhenDropped) l->SelectSingle(c->selectionWhenDropped, false);
    c->CloseUp(false);
    (void)onCombo;
    return;
  }
  if (message == WM_LBUTTONUP && !outside && l->Valid(i)) {
    l->SelectSingle(i, false);
    c->CloseUp(true);
  }
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The scroll-bar styles are the list's: the combo box itself has none.
    if (auto* c = AttachControl<ComboBox>(hwnd)) c->listScroll = StyleOf(hwnd) & (WS_VSCROLL | WS_HSCROLL);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  ComboBox* c = ComboOf(hwnd);
  if (!c) return DefWindowProc(hwnd, message, wParam, lParam);
  auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
  auto forward = [&](UINT lb) { return c->list ? SendMessage(c->list, lb, wParam, lParam) : CB_ERR; };
  switch (message) {
    case WM_CREATE: c->Build(reinterpret_cast<CREATESTRUCT*>(lParam)); return 0;
    case WM_DESTROY:
      if (IsWindow(c->list) && !(StyleOf(c->list) & WS_CHILD)) DestroyWindow(c->list);
      return 0;
    case WM_PAINT:
      if (c->Kind() == CBS_SIMPLE) return DefWindowProc(hwnd, message, wParam, lParam);
      c->Paint();
      return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_SETFONT: {
      LRESULT r = 0;
      c->Common(message, wParam, lParam, &r);
      if (c->edit) SendMessage(c->edit, WM_SETFONT, wParam, lParam);
      if (c->list) SendMessage(c->list, WM_SETFONT, wParam, lParam);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT:
      if (c->edit) return SendMessage(c->edit, WM_SETTEXT, wParam, lParam);
      {
        int found = static_cast<int>(SendMessage(c->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam));
        if (found < 0) return CB_ERR;
        c->Select(found, false);
        return TRUE;
      }
    case WM_GETTEXT:
      if (c->edit) return SendMessage(c->edit, WM_GETTEXT, wParam, lParam);
      return CopyText(c->ItemText(c->Current()), wParam, lParam);
    case WM_GETTEXTLENGTH:
      if (c->edit) return SendMessage(c->edit, WM_GETTEXTLENGTH, 0, 0);
      return c->ItemText(c->Current()).GetLength();
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
        return 0;
      }
      c->Redraw();
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      if (to && (to == c->edit || to == c->list)) return 0;
      if (c->dropped) c->CloseUp(false);
      c->Redraw();
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    }
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      UINT code = HIWORD(wParam);
      if (from && from == c->edit) {
        if (code == EN_SETFOCUS) NotifyParent(hwnd, CBN_SETFOCUS);
        else if (code == EN_KILLFOCUS && GetFocus() != c->list) {
          if (c->dropped) c->CloseUp(false);
          NotifyParent(hwnd, CBN_KILLFOCUS);
        } else if (code == EN_UPDATE && !c->settingEdit) {
          NotifyParent(hwnd, CBN_EDITUPDATE);
        } else if (code == EN_CHANGE && !c->settingEdit) {
          // A simple combo box follows the typed text in its list.
          if (ListBox* l = c->List()) {
            int length = GetWindowTextLength(c->edit);
            std::string text(static_cast<size_t>(length) + 1, '\0');
            GetWindowText(c->edit, text.data(), length + 1);
            int found = length ? l->Find(-1, text.c_str(), false) : -1;
            if (found >= 0) l->SelectSingle(found, false);
          }
          NotifyParent(hwnd, CBN_EDITCHANGE);
        }
      } else if (from && from == c->list && code == LBN_SELCHANGE && c->Kind() == CBS_SIMPLE) {
        c->ShowSelectionInEdit();
        NotifyParent(hwnd, CBN_SELCHANGE);
      } else if (from && from == c->list && code == LBN_DBLCLK) {
        NotifyParent(hwnd, CBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (c->Key(message, static_cast<UINT>(wParam))) return 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: {
      if (c->edit || wParam < ' ') return 0;
      char prefix[2] = {static_cast<char>(wParam), 0};
      ListBox* l = c->List();
      int found = l ? l->Find(l->curSel, prefix, false) : -1;
      if (found >= 0) c->Select(found, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      HWND focus = c->edit ? c->edit : hwnd;
      if (GetFocus() != focus) SetFocus(focus);
      if (!(c = ComboOf(hwnd))) return 0;
      if (c->Kind() == CBS_SIMPLE) return 0;
      RECT r{};
      GetClientRect(hwnd, &r);
      bool onButton = GET_X_LPARAM(lParam) >= r.right - 20;
      if (c->Kind() == CBS_DROPDOWNLIST || onButton) {
        if (c->dropped) c->CloseUp(false);
        else c->Drop();
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (!c->dropped) c->Key(WM_KEYDOWN, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? VK_UP : VK_DOWN);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, wParam, lParam);
      return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, static_cast<WPARAM>(ControlId(hwnd)), lParam);
      return 0;
    case CB_ADDSTRING: return forward(LB_ADDSTRING);
    case CB_INSERTSTRING: return forward(LB_INSERTSTRING);
    case CB_DELETESTRING: return forward(LB_DELETESTRING);
    case CB_RESETCONTENT:
      forward(LB_RESETCONTENT);
      if (c->edit) {
        c->settingEdit = true;
        SetWindowText(c->edit, "");
        c->settingEdit = false;
      }
      c->Redraw();
      return CB_OKAY;
    case CB_GETCOUNT: return forward(LB_GETCOUNT);
    case CB_GETCURSEL: return c->Current();
    case CB_SETCURSEL: {
      ListBox* l = c->List();
      c->Select(l && l->Valid(index) ? index : -1, false);
      return l && l->Valid(index) ? index : CB_ERR;
    }
    case CB_GETLBTEXT: return forward(LB_GETTEXT);
    case CB_GETLBTEXTLEN: return forward(LB_GETTEXTLEN);
    case CB_GETITEMDATA: return forward(LB_GETITEMDATA);
    case CB_SETITEMDATA: return forward(LB_SETITEMDATA);
    case CB_FINDSTRING: return forward(LB_FINDSTRING);
    case CB_FINDSTRINGEXACT: return forward(LB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int found = static_cast<int>(forward(LB_FINDSTRING));
      if (found >= 0) c->Select(found, false);
      return found;
    }
    case CB_GETTOPINDEX: return forward(LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return forward(LB_SETTOPINDEX);
    case CB_SHOWDROPDOWN:
      if (wParam) c->Drop();
      else c->CloseUp(false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      GetWindowRect(hwnd, r);
      if (c->Kind() != CBS_SIMPLE) r->bottom = r->top + c->FieldHeight() + c->droppedHeight;
      return CB_OKAY;
    }
    case CB_SETITEMHEIGHT:
      if (index == -1) return CB_OKAY;
      return SendMessage(c->list, LB_SETITEMHEIGHT, 0, lParam);
    case CB_GETITEMHEIGHT:
      if (index == -1) return c->FieldHeight();
      return SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0);
    case CB_LIMITTEXT: return c->edit ? SendMessage(c->edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return c->edit ? SendMessage(c->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      return c->edit ? SendMessage(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                                   static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))))
                     : CB_ERR;
    default: {
      LRESULT result = 0;
      if (c->Common(message, wParam, lParam, &result)) return result;
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
  }
}

}  // namespace

void RegisterListBoxClasses() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ListBoxProc;
  wc.lpszClassName = WC_LISTBOX;
  RegisterClass(&wc);
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpszClassName = kComboListClass;
  RegisterClass(&wc);
}

void RegisterComboBoxClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ComboProc;
  wc.lpszClassName = WC_COMBOBOX;
  RegisterClass(&wc);
}

}  // namespace ui
