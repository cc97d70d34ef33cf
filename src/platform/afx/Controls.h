#pragma once
// The control classes of the class library over the control windows of platform/win:
// buttons, edits, statics, combo and list boxes, sliders, tree controls, tool tips, image
// lists and toolbar controls, and the message-map entries of their notifications.
//
// Owner-drawn controls draw through their own DrawItem and MeasureItem when the parent
// passes them WM_DRAWITEM and WM_MEASUREITEM (the class library's reflection).

#include "platform/afx/Wnd.h"
#include "platform/win/Controls.h"
#include "platform/win/ImageList.h"

class CDC;
class CBitmap;

// Indexes of the colour kinds in OnCtlColor and CtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton() = default;
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
  // Owner-drawn buttons (BS_OWNERDRAW) draw here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void LimitText(int maxChars = 0);
  void SetLimitText(UINT maxChars) { LimitText(static_cast<int>(maxChars)); }
  UINT GetLimitText() const;
  DWORD GetSel() const;
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL Undo();
  BOOL CanUndo() const;
  void EmptyUndoBuffer();
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineLength(int line = -1) const;
  int LineFromChar(int index = -1) const;
  int GetLine(int index, LPTSTR buffer, int maxLength) const;
  void SetMargins(UINT left, UINT right);
  void GetRect(LPRECT rect) const;
  int GetFirstVisibleLine() const;
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  CStatic() = default;
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  CListBox() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCount() const;
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  int GetSelItems(int maxItems, LPINT indexes) const;
  int SelItemRange(BOOL select, int first, int last);
  int GetText(int index, LPTSTR buffer) const;
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  int GetTopIndex() const;
  int SetTopIndex(int index);
  int GetItemRect(int index, LPRECT rect) const;
  int GetItemHeight(int index) const;
  int SetItemHeight(int index, UINT height);
  int GetCaretIndex() const;
  int SetCaretIndex(int index, BOOL scroll = TRUE);
  int GetAnchorIndex() const;
  void SetAnchorIndex(int index);
  UINT ItemFromPoint(CPoint point, BOOL& outside) const;
  // Owner-drawn list boxes draw and measure their items here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT cis);
  virtual void DeleteItem(LPDELETEITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  CComboBox() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCount() const;
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, LPTSTR buffer) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
  void GetDroppedControlRect(LPRECT rect) const;
  int SetItemHeight(int index, UINT height);
  int GetItemHeight(int index) const;
  BOOL LimitText(int maxChars);
  DWORD GetEditSel() const;
  BOOL SetEditSel(int start, int end);
  int GetTopIndex() const;
  int SetTopIndex(int index);
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT cis);
  virtual void DeleteItem(LPDELETEITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  CSliderCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetPos() const;
  void SetPos(int position);
  void GetRange(int& minPos, int& maxPos) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
  void SetRangeMin(int minPos, BOOL redraw = FALSE);
  void SetRangeMax(int maxPos, BOOL redraw = FALSE);
  void SetTicFreq(int frequency);
  int GetPageSize() const;
  int SetPageSize(int size);
  int GetLineSize() const;
  int SetLineSize(int size);
  void GetThumbRect(LPRECT rect) const;
  void GetChannelRect(LPRECT rect) const;
};

class CImageList {
 public:
  HIMAGELIST m_hImageList = nullptr;
  CImageList() = default;
  virtual ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST list);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A list of the images of a bitmap resource, cx wide each, `mask` transparent.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL DeleteImageList();
  int GetImageCount() const;
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF mask);
  int Add(HICON icon);
  BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
  int Replace(int index, HICON icon);
  BOOL Remove(int index);
  HICON ExtractIcon(int index);
  COLORREF SetBkColor(COLORREF color);
  BOOL Draw(CDC* dc, int index, POINT point, UINT style);
  BOOL GetIconSize(int* cx, int* cy) const;

  // The image being dragged, above the window it is over.
  BOOL BeginDrag(int index, CPoint hotSpot);
  static BOOL DragEnter(CWnd* lock, CPoint point);
  static BOOL DragMove(CPoint point);
  static BOOL DragLeave(CWnd* lock);
  static BOOL DragShowNolock(BOOL show);
  static void EndDrag();
};

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl() = default;
  BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool: a rectangle of `wnd` (id) or the window itself (id 0); its text, a string id,
  // or LPSTR_TEXTCALLBACK to ask the owner (TTN_NEEDTEXT) each time it shows.
  BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
  BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
  void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
  void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId = 0);
  void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
  int GetToolCount() const;
  // Passes a mouse message of a tool window on, so that the tip shows and hides.
  void RelayEvent(LPMSG msg);
  void Activate(BOOL activate);
  int SetMaxTipWidth(int width);
  void SetDelayTime(UINT duration, int time);
  void Pop();
  void GetText(CString& text, CWnd* wnd, UINT_PTR toolId = 0) const;
};

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  CTreeCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert);
  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM lParam, HTREEITEM parent, HTREEITEM after);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL SelectItem(HTREEITEM item);
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetFirstVisibleItem() const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCTSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT stateMask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
  BOOL GetItem(TVITEM* item) const;
  BOOL SetItem(TVITEM* item);
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  UINT GetCount() const;
  BOOL EnsureVisible(HTREEITEM item);
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const;
  CImageList* SetImageList(CImageList* list, int kind);
  CImageList* GetImageList(UINT kind) const;
  BOOL SortChildren(HTREEITEM item);
};

class CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)
 public:
  CToolBarCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddBitmap(int count, UINT bitmapId);
  int AddBitmap(int count, CBitmap* bitmap);
  BOOL AddButtons(int count, LPTBBUTTON buttons);
  BOOL InsertButton(int index, LPTBBUTTON button);
  BOOL DeleteButton(int index);
  BOOL GetButton(int index, LPTBBUTTON button) const;
  int GetButtonCount() const;
  UINT CommandToIndex(UINT id) const;
  BOOL GetItemRect(int index, LPRECT rect) const;
  BOOL SetBitmapSize(CSize size);
  BOOL SetButtonSize(CSize size);
  CSize GetButtonSize() const;
  BOOL EnableButton(int id, BOOL enable = TRUE);
  BOOL CheckButton(int id, BOOL check = TRUE);
  BOOL PressButton(int id, BOOL press = TRUE);
  BOOL HideButton(int id, BOOL hide = TRUE);
  BOOL Indeterminate(int id, BOOL indeterminate = TRUE);
  BOOL IsButtonEnabled(int id) const;
  BOOL IsButtonChecked(int id) const;
  BOOL IsButtonPressed(int id) const;
  BOOL SetState(int id, UINT state);
  int GetState(int id) const;
  BOOL SetCmdID(int index, UINT id);
  BOOL ChangeBitmap(int id, int bitmap);
  int GetBitmap(int id) const;
  BOOL GetButtonInfo(int id, TBBUTTONINFO* info) const;
  BOOL SetButtonInfo(int id, TBBUTTONINFO* info);
  // The index of the button under a client point; negative over a separator or nothing.
  int HitTest(LPPOINT point) const;
  void SetToolTips(CToolTipCtrl* tips);
  CToolTipCtrl* GetToolTips() const;
  void AutoSize();
};

// ---- notifications in message maps --------------------------------------------------------

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// A control's own colours: HBRUSH CtlColor(CDC* dc, UINT ctlColor); a null brush leaves
// them to the parent.
#define VELLARA_CTLCOLOR_REFLECT_ENTRY(message)                                                            \
  VELLARA_MSG_ENTRY(WM_REFLECT_BASE + (message), 0, 0, 0, nullptr,                                         \
                    c.result = reinterpret_cast<LRESULT>(                                                  \
                        self->CtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)), c.nCode));        \
                    return c.result != 0;)
#define ON_WM_CTLCOLOR_REFLECT()                       \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORMSGBOX)    \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLOREDIT)      \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORLISTBOX)   \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORBTN)       \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORDLG)       \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSCROLLBAR) \
  VELLARA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSTATIC)
// Reflected WM_HSCROLL / WM_VSCROLL: void HScroll(UINT code, UINT pos).
#define ON_WM_HSCROLL_REFLECT() \
  VELLARA_ON_VOID(WM_REFLECT_BASE + WM_HSCROLL, HScroll(LOWORD(c.wParam), HIWORD(c.wParam)))
#define ON_WM_VSCROLL_REFLECT() \
  VELLARA_ON_VOID(WM_REFLECT_BASE + WM_VSCROLL, VScroll(LOWORD(c.wParam), HIWORD(c.wParam)))
#define ON_WM_IMECHAR() VELLARA_ON_VOID(WM_IME_CHAR, OnImeChar(VELLARA_KEYARGS))
