// The control classes: thin members over the control windows' messages, and the owner-drawn
// controls' own drawing through reflection.

#include "platform/afx/Controls.h"

#include <functional>
#include <string>

#include "platform/afx/HandleMap.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace {

BOOL CreateControl(CWnd* wnd, LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return wnd->CreateEx(0, className, text, style | WS_CHILD, rect, parent, id);
}

// Owner-draw messages the parent passes on to the control they are about.
bool OwnerDrawNotify(UINT message, LPARAM lParam, const std::function<void(LPDRAWITEMSTRUCT)>& draw,
                     const std::function<void(LPMEASUREITEMSTRUCT)>& measure,
                     const std::function<int(LPCOMPAREITEMSTRUCT)>& compare,
                     const std::function<void(LPDELETEITEMSTRUCT)>& remove, LRESULT* result) {
  LRESULT dummy = 0;
  if (!result) result = &dummy;
  switch (message) {
    case WM_DRAWITEM:
      if (!draw) return false;
      draw(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      *result = TRUE;
      return true;
    case WM_MEASUREITEM:
      if (!measure) return false;
      measure(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      *result = TRUE;
      return true;
    case WM_COMPAREITEM:
      if (!compare) return false;
      *result = compare(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return true;
    case WM_DELETEITEM:
      if (!remove) return false;
      remove(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      *result = TRUE;
      return true;
    default: return false;
  }
}

}  // namespace

// ---- CButton ------------------------------------------------------------------------------

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, WC_BUTTON, caption, style, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
HICON CButton::SetIcon(HICON icon) {
  return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (OwnerDrawNotify(message, lParam, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, nullptr, nullptr, nullptr, result))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CEdit --------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, WC_EDIT, "", style, rect, parent, id);
}
void CEdit::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  SetSel(static_cast<SHORT>(LOWORD(selection)), static_cast<SHORT>(HIWORD(selection)), noScroll);
}
void CEdit::ReplaceSel(LPCTSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, modified); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CEdit::LineIndex(int line) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
int CEdit::LineLength(int line) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(line))); }
int CEdit::LineFromChar(int index) const {
  return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
}
int CEdit::GetLine(int index, LPTSTR buffer, int maxLength) const {
  if (!buffer || maxLength < 2) return 0;
  *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(maxLength);
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CEdit::SetMargins(UINT left, UINT right) {
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(static_cast<WORD>(left), static_cast<WORD>(right)));
}
void CEdit::GetRect(LPRECT rect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }

// ---- CStatic ------------------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, WC_STATIC, text, style, rect, parent, id);
}
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
HICON CStatic::SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (OwnerDrawNotify(message, lParam, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, nullptr, nullptr, nullptr, result))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CListBox -----------------------------------------------------------------------------

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, WC_LISTBOX, "", style, rect, parent, id);
}
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CListBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
int CListBox::SetSel(int index, BOOL select) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int maxItems, LPINT indexes) const {
  return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(indexes)));
}
int CListBox::SelItemRange(BOOL select, int first, int last) {
  return static_cast<int>(SendMessage(LB_SELITEMRANGE, select, MAKELPARAM(static_cast<WORD>(first), static_cast<WORD>(last))));
}
int CListBox::GetText(int index, LPTSTR buffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, CString& text) const {
  int length = GetTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  std::string buffer(static_cast<size_t>(length) + sizeof(ULONG_PTR) + 1, '\0');
  GetText(index, buffer.data());
  text = buffer.c_str();
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int CListBox::FindString(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::SelectString(int startAfter, LPCTSTR text) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
int CListBox::GetItemRect(int index, LPRECT rect) const {
  return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
int CListBox::GetItemHeight(int index) const {
  return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
int CListBox::SetItemHeight(int index, UINT height) {
  return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(static_cast<WORD>(height), 0)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int index, BOOL scroll) {
  return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
}
int CListBox::GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
void CListBox::SetAnchorIndex(int index) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(index)); }
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
  auto r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
  outside = HIWORD(r) != 0;
  return LOWORD(r);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (OwnerDrawNotify(
          message, lParam, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, [this](LPMEASUREITEMSTRUCT m) { MeasureItem(m); },
          [this](LPCOMPAREITEMSTRUCT c) { return CompareItem(c); }, [this](LPDELETEITEMSTRUCT d) { DeleteItem(d); }, result))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CComboBox ----------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, WC_COMBOBOX, "", style, rect, parent, id);
}
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CComboBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CComboBox::GetLBText(int index, LPTSTR buffer) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  int length = GetLBTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  std::string buffer(static_cast<size_t>(length) + sizeof(ULONG_PTR) + 1, '\0');
  GetLBText(index, buffer.data());
  text = buffer.c_str();
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int CComboBox::FindString(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int startAfter, LPCTSTR text) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
void CComboBox::GetDroppedControlRect(LPRECT rect) const {
  SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
}
int CComboBox::SetItemHeight(int index, UINT height) {
  return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
}
int CComboBox::GetItemHeight(int index) const {
  return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
BOOL CComboBox::LimitText(int maxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int start, int end) {
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
}
int CComboBox::GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(index))); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (OwnerDrawNotify(
          message, lParam, [this](LPDRAWITEMSTRUCT d) { DrawItem(d); }, [this](LPMEASUREITEMSTRUCT m) { MeasureItem(m); },
          [this](LPCOMPAREITEMSTRUCT c) { return CompareItem(c); }, [this](LPDELETEITEMSTRUCT d) { DeleteItem(d); }, result))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CSliderCtrl --------------------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, TRACKBAR_CLASS, "", style, rect, parent, id);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
void CSliderCtrl::GetRange(int& minPos, int& maxPos) const {
  minPos = GetRangeMin();
  maxPos = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL redraw) {
  SendMessage(TBM_SETRANGEMIN, FALSE, minPos);
  SendMessage(TBM_SETRANGEMAX, redraw, maxPos);
}
void CSliderCtrl::SetRangeMin(int minPos, BOOL redraw) { SendMessage(TBM_SETRANGEMIN, redraw, minPos); }
void CSliderCtrl::SetRangeMax(int maxPos, BOOL redraw) { SendMessage(TBM_SETRANGEMAX, redraw, maxPos); }
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
void CSliderCtrl::GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CSliderCtrl::GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }

// ---- CImageList ---------------------------------------------------------------------------

namespace {
using ImageListMap = HandleMap<HIMAGELIST, CImageList, &CImageList::m_hImageList>;
ImageListMap& ImageLists() {
  static auto* lists = new ImageListMap;
  return *lists;
}
}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (!list) return nullptr;
  return ImageLists().FromHandle(list);
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list || m_hImageList) return FALSE;
  return ImageLists().Attach(list, this);
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  ImageLists().Release(list, this);
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  return Attach(ImageList_LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId), cx, grow, mask, IMAGE_BITMAP, 0));
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  HIMAGELIST list = Detach();
  ImageLists().Gone(list);
  return ImageList_Destroy(list);
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  return ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr,
                       mask ? static_cast<HBITMAP>(mask->GetSafeHandle()) : nullptr);
}
int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr, mask);
}
int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask) {
  return ImageList_Replace(m_hImageList, index, bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr,
                           mask ? static_cast<HBITMAP>(mask->GetSafeHandle()) : nullptr);
}
int CImageList::Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
BOOL CImageList::Remove(int index) { return ImageList_Remove(m_hImageList, index); }
HICON CImageList::ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
  return dc && ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, style);
}
BOOL CImageList::GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
BOOL CImageList::BeginDrag(int index, CPoint hotSpot) { return ImageList_BeginDrag(m_hImageList, index, hotSpot.x, hotSpot.y); }
BOOL CImageList::DragEnter(CWnd* lock, CPoint point) { return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y); }
BOOL CImageList::DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
BOOL CImageList::DragLeave(CWnd* lock) { return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }
BOOL CImageList::DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
void CImageList::EndDrag() { ImageList_EndDrag(); }

// ---- CToolTipCtrl -------------------------------------------------------------------------

namespace {
TOOLINFO ToolOf(const CWnd* tips, CWnd* wnd, UINT_PTR id) {
  TOOLINFO info{};
  info.cbSize = sizeof info;
  info.hwnd = wnd ? wnd->m_hWnd : nullptr;
  info.uId = id ? id : reinterpret_cast<UINT_PTR>(info.hwnd);
  info.uFlags = id ? 0 : TTF_IDISHWND;
  (void)tips;
  return info;
}
}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR toolId) {
  TOOLINFO info = ToolOf(this, wnd, toolId);
  if (rect) info.rect = *rect;
  else if (wnd && toolId) wnd->GetClientRect(&info.rect);
  info.lpszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT_PTR toolId) {
  TOOLINFO info = ToolOf(this, wnd, toolId);
  if (rect) info.rect = *rect;
  else if (wnd && toolId) wnd->GetClientRect(&info.rect);
  info.hinst = AfxGetResourceHandle();
  info.lpszText = reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(textId));
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
  TOOLINFO info = ToolOf(this, wnd, toolId);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId) {
  TOOLINFO info = ToolOf(this, wnd, toolId);
  info.lpszText = const_cast<LPSTR>(text);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect) {
  TOOLINFO info = ToolOf(this, wnd, toolId);
  if (rect) info.rect = *rect;
  SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
int CToolTipCtrl::SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
void CToolTipCtrl::SetDelayTime(UINT duration, int time) { SendMessage(TTM_SETDELAYTIME, duration, MAKELPARAM(static_cast<WORD>(time), 0)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR toolId) const {
  TOOLINFO info = ToolOf(this, wnd, toolId);
  char buffer[1024] = {0};
  info.lpszText = buffer;
  SendMessage(TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&info));
  text = buffer;
}

// ---- CTreeCtrl ----------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(this, WC_TREEVIEW, "", style, rect, parent, id);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT insert) {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM lParam, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = mask;
  insert.item.pszText = const_cast<LPSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = lParam;
  return InsertItem(&insert);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  char buffer[1024] = {0};
  TVITEM tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = sizeof buffer;
  GetItem(&tv);
  return CString(buffer);
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
  TVITEM tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = const_cast<LPSTR>(text);
  return SetItem(&tv);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  GetItem(&tv);
  return static_cast<DWORD_PTR>(tv.lParam);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEM tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  tv.lParam = static_cast<LPARAM>(data);
  return SetItem(&tv);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEM tv{};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  tv.hItem = item;
  BOOL ok = GetItem(&tv);
  image = tv.iImage;
  selectedImage = tv.iSelectedImage;
  return ok;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TVITEM tv{};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  tv.hItem = item;
  tv.iImage = image;
  tv.iSelectedImage = selectedImage;
  return SetItem(&tv);
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT stateMask) const {
  return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), stateMask));
}
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
  TVITEM tv{};
  tv.mask = TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.state = state;
  tv.stateMask = stateMask;
  return SetItem(&tv);
}
BOOL CTreeCtrl::GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CTreeCtrl::SetItem(TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  TVHITTESTINFO info{};
  info.pt = point;
  HTREEITEM item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
  auto old = reinterpret_cast<HIMAGELIST>(
      SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  return CImageList::FromHandle(old);
}
CImageList* CTreeCtrl::GetImageList(UINT kind) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, kind)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
}

// ---- CToolBarCtrl -------------------------------------------------------------------------

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CreateControl(this, TOOLBARCLASSNAME, "", style, rect, parent, id)) return FALSE;
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}
int CToolBarCtrl::AddBitmap(int count, UINT bitmapId) {
  TBADDBITMAP add{AfxGetResourceHandle(), bitmapId};
  return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add)));
}
int CToolBarCtrl::AddBitmap(int count, CBitmap* bitmap) {
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap ? bitmap->GetSafeHandle() : nullptr)};
  return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add)));
}
BOOL CToolBarCtrl::AddButtons(int count, LPTBBUTTON buttons) {
  return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
}
BOOL CToolBarCtrl::InsertButton(int index, LPTBBUTTON button) {
  return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
}
BOOL CToolBarCtrl::DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
BOOL CToolBarCtrl::GetButton(int index, LPTBBUTTON button) const {
  return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
UINT CToolBarCtrl::CommandToIndex(UINT id) const { return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, id)); }
BOOL CToolBarCtrl::GetItemRect(int index, LPRECT rect) const {
  return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize size) {
  return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
}
BOOL CToolBarCtrl::SetButtonSize(CSize size) {
  return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
}
CSize CToolBarCtrl::GetButtonSize() const {
  auto r = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
  return CSize(LOWORD(r), HIWORD(r));
}
BOOL CToolBarCtrl::EnableButton(int id, BOOL enable) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), enable)); }
BOOL CToolBarCtrl::CheckButton(int id, BOOL check) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), check)); }
BOOL CToolBarCtrl::PressButton(int id, BOOL press) { return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(id), press)); }
BOOL CToolBarCtrl::HideButton(int id, BOOL hide) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(id), hide)); }
BOOL CToolBarCtrl::Indeterminate(int id, BOOL on) { return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(id), on)); }
BOOL CToolBarCtrl::IsButtonEnabled(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id))); }
BOOL CToolBarCtrl::IsButtonChecked(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id))); }
BOOL CToolBarCtrl::IsButtonPressed(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(id))); }
BOOL CToolBarCtrl::SetState(int id, UINT state) {
  return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(id), MAKELPARAM(static_cast<WORD>(state), 0)));
}
int CToolBarCtrl::GetState(int id) const { return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(id))); }
BOOL CToolBarCtrl::SetCmdID(int index, UINT id) { return static_cast<BOOL>(SendMessage(TB_SETCMDID, static_cast<WPARAM>(index), id)); }
BOOL CToolBarCtrl::ChangeBitmap(int id, int bitmap) {
  return static_cast<BOOL>(SendMessage(TB_CHANGEBITMAP, static_cast<WPARAM>(id), MAKELPARAM(static_cast<WORD>(bitmap), 0)));
}
int CToolBarCtrl::GetBitmap(int id) const { return static_cast<int>(SendMessage(TB_GETBITMAP, static_cast<WPARAM>(id))); }
BOOL CToolBarCtrl::GetButtonInfo(int id, TBBUTTONINFO* info) const {
  return SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)) >= 0;
}
BOOL CToolBarCtrl::SetButtonInfo(int id, TBBUTTONINFO* info) {
  return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)));
}
int CToolBarCtrl::HitTest(LPPOINT point) const { return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(point))); }
void CToolBarCtrl::SetToolTips(CToolTipCtrl* tips) {
  SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips ? tips->m_hWnd : nullptr));
}
CToolTipCtrl* CToolBarCtrl::GetToolTips() const {
  HWND tips = reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS));
  return DYNAMIC_DOWNCAST(CToolTipCtrl, CWnd::FromHandlePermanent(tips));
}
void CToolBarCtrl::AutoSize() { SendMessage(TB_AUTOSIZE); }
