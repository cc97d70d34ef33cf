// CDialogBar, CToolBar, CFormView and CTreeView.

#include "platform/afx/DialogBars.h"

#include <algorithm>
#include <vector>

#include "resources/PlatformIds.h"
#include "platform/afx/AfxInternal.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/DialogInternal.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)
IMPLEMENT_DYNCREATE(CTreeView, CView)

namespace {

// A template as a child dialog: the frame and caption a pop-up would have go.
DIALOG_RESOURCE ChildTemplate(const DIALOG_RESOURCE& resource) {
  DIALOG_RESOURCE child = resource;
  child.style = (resource.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
                                    DS_CENTER)) |
                WS_CHILD | DS_CONTROL;
  child.x = child.y = 0;
  return child;
}

INT_PTR ChildDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Makes `wnd`'s window from a template as a child of `parent`.
HWND CreateChildDialog(CWnd* wnd, const DIALOG_RESOURCE& resource, CWnd* parent, LPVOID param) {
  DIALOG_RESOURCE child = ChildTemplate(resource);
  CWnd* outer = afx::CreatingWnd();
  afx::CreatingWnd() = wnd;
  HWND hwnd = ui::CreateDialogWindow(AfxGetInstanceHandle(), &child, parent ? parent->m_hWnd : nullptr, ChildDlgProc, 0,
                                     false, param);
  afx::CreatingWnd() = outer;
  return hwnd;
}

// What a bar's own map does not take goes on to its owner (the frame), as the commands of
// its buttons and the notifications of its controls.
BOOL CommandToOwner(CWnd* bar, WPARAM wParam, LPARAM lParam) {
  CWnd* owner = bar->GetOwner();
  return owner && owner != bar && owner->SendMessage(WM_COMMAND, wParam, lParam);
}

BOOL NotifyToOwner(CWnd* bar, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CWnd* owner = bar->GetOwner();
  if (!owner || owner == bar) return FALSE;
  *result = owner->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

bool IsInput(const MSG* msg) {
  return (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
         (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
}

}  // namespace

// ---- CDialogBar ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDialogBar::CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  return Create(parent, MAKEINTRESOURCE(templateId), style, id);
}

BOOL CDialogBar::Create(CWnd* parent, LPCTSTR templateName, UINT style, UINT id) {
  const DIALOG_RESOURCE* resource = AfxFindDialog(templateName);
  if (!resource || !CreateChildDialog(this, *resource, parent, nullptr)) return FALSE;
  CRect r;
  GetWindowRect(&r);
  m_sizeDefault = r.Size();
  SetDlgCtrlID(static_cast<int>(id));
  m_dwStyle = style & CBRS_ALL;
  JoinFrame(parent, style);
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  if (!stretch) return m_sizeDefault;
  CSize size = m_sizeDefault;
  CRect area;
  if (CWnd* parent = GetParent()) parent->GetClientRect(&area);
  if (horz)
    size.cx = area.Width();
  else
    size.cy = area.Height();
  return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  UpdateDialogControls(target, disableIfNoHandler);
}

BOOL CDialogBar::PreTranslateMessage(MSG* msg) {
  return IsInput(msg) && m_hWnd && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
         ::IsDialogMessage(m_hWnd, msg);
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CControlBar::OnCommand(wParam, lParam) || CommandToOwner(this, wParam, lParam);
}

BOOL CDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return CControlBar::OnNotify(wParam, lParam, result) || NotifyToOwner(this, wParam, lParam, result);
}

void CDialogBar::DoPaint(CDC*) {}
void CDialogBar::OnPaint() { Default(); }
BOOL CDialogBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

// ---- CToolBar -----------------------------------------------------------------------------

namespace {

// Command states of a toolbar's buttons.
class CToolCmdUI : public CCmdUI {
 public:
  CToolBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
    int state = ctrl.GetState(static_cast<int>(m_nID));
    if (state < 0) return;
    int wanted = on ? (state | TBSTATE_ENABLED) : (state & ~(TBSTATE_ENABLED | TBSTATE_PRESSED));
    if (wanted != state) ctrl.SetState(static_cast<int>(m_nID), static_cast<UINT>(wanted));
  }
  void SetCheck(int check) override {
    CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
    int index = static_cast<int>(m_nIndex);
    UINT style = bar->GetButtonStyle(index);
    UINT wanted = (style & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
    if (check == 1) wanted |= TBBS_CHECKED;
    else if (check == 2) wanted |= TBBS_INDETERMINATE;
    if (wanted != style) bar->SetButtonStyle(index, wanted);
    (void)ctrl;
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(LPCTSTR) override {}
};

}  // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CToolBar::CToolBar() = default;

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
  m_dwStyle = style & CBRS_ALL;
  DWORD windowStyle = (style & ~CBRS_ALL) | (ctrlStyle & 0xFFFF) | WS_CHILD | WS_CLIPSIBLINGS | CCS_NOPARENTALIGN |
                      CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  SetBorders(borders.left, borders.top, borders.right, borders.bottom);
  JoinFrame(parent, style);
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // The buttons' commands come here and go on to the owner.
  SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWnd));
  SetSizes(m_sizeButton, m_sizeImage);
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_sizeButton = CSize(std::max(button.cx, image.cx + 7), std::max(button.cy, image.cy + 6));
  m_sizeImage = image;
  GetToolBarCtrl().SetBitmapSize(m_sizeImage);
  GetToolBarCtrl().SetButtonSize(m_sizeButton);
}

void CToolBar::SetHeight(int height) {
  m_cyTopBorder = std::max(0, (height - m_sizeButton.cy) / 2);
  m_cyBottomBorder = std::max(0, height - m_sizeButton.cy - m_cyTopBorder);
}

BOOL CToolBar::LoadBitmap(UINT id) { return GetToolBarCtrl().AddBitmap(0, id) >= 0; }

BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
  return SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)) >= 0;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  while (ctrl.GetButtonCount() > 0) ctrl.DeleteButton(0);
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    b.fsState = TBSTATE_ENABLED;
    if (!ids || ids[i] == ID_SEPARATOR) {
      b.fsStyle = TBSTYLE_SEP;
      b.iBitmap = 8;
    } else {
      b.idCommand = static_cast<int>(ids[i]);
      b.iBitmap = image++;
    }
    if (!ctrl.AddButtons(1, &b)) return FALSE;
  }
  return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const { return static_cast<int>(GetToolBarCtrl().CommandToIndex(id)); }

UINT CToolBar::GetItemID(int index) const {
  TBBUTTON b{};
  if (!GetToolBarCtrl().GetButton(index, &b)) return 0;
  return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const { GetToolBarCtrl().GetItemRect(index, rect); }

UINT CToolBar::GetButtonStyle(int index) const {
  TBBUTTON b{};
  if (!GetToolBarCtrl().GetButton(index, &b)) return 0;
  return b.fsStyle | (static_cast<UINT>(b.fsState ^ TBSTATE_ENABLED) << 16);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  UINT id;
  UINT old;
  int image;
  GetButtonInfo(index, id, old, image);
  SetButtonInfo(index, id, style, image);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  TBBUTTON b{};
  if (!GetToolBarCtrl().GetButton(index, &b)) {
    id = 0;
    style = 0;
    image = 0;
    return;
  }
  id = static_cast<UINT>(b.idCommand);
  style = b.fsStyle | (static_cast<UINT>(b.fsState ^ TBSTATE_ENABLED) << 16);
  image = b.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE;
  info.idCommand = static_cast<int>(id);
  info.iImage = image;
  info.fsStyle = static_cast<BYTE>(style & 0xFF);
  info.fsState = static_cast<BYTE>(((style >> 16) & 0xFF) ^ TBSTATE_ENABLED);
  GetToolBarCtrl().SetButtonInfo(index, &info);
}

int CToolBar::GetCount() const { return GetToolBarCtrl().GetButtonCount(); }

CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
  m_ctrl.m_hWnd = m_hWnd;
  return m_ctrl;
}

void CToolBar::SetToolTips(CToolTipCtrl* tips) { GetToolBarCtrl().SetToolTips(tips); }

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CSize content(0, 0);
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
    CRect r;
    if (!ctrl.GetItemRect(i, &r) || r.IsRectEmpty()) continue;
    content.cx = std::max(content.cx, r.right);
    content.cy = std::max(content.cy, r.bottom);
  }
  CSize size(content.cx + m_cxLeftBorder + m_cxRightBorder, content.cy + m_cyTopBorder + m_cyBottomBorder);
  if (m_dwStyle & CBRS_BORDER_TOP) ++size.cy;
  if (m_dwStyle & CBRS_BORDER_BOTTOM) ++size.cy;
  if (m_dwStyle & CBRS_BORDER_LEFT) ++size.cx;
  if (m_dwStyle & CBRS_BORDER_RIGHT) ++size.cx;
  if (stretch && !(m_dwStyle & CBRS_SIZE_FIXED)) {
    CRect area;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&area);
    if (horz) size.cx = std::max<LONG>(size.cx, area.Width());
    else size.cy = std::max<LONG>(size.cy, area.Height());
  }
  return size;
}

CSize CToolBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CCmdUIBatch batch;
  CToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  int count = GetCount();
  state.m_nIndexMax = static_cast<UINT>(count);
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    if (!GetToolBarCtrl().GetButton(i, &b) || (b.fsStyle & TBSTYLE_SEP)) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = static_cast<UINT>(b.idCommand);
    state.DoUpdate(target, disableIfNoHandler);
    if (!::IsWindow(m_hWnd)) return;
  }
}

BOOL CToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CControlBar::OnCommand(wParam, lParam) || CommandToOwner(this, wParam, lParam);
}

BOOL CToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return CControlBar::OnNotify(wParam, lParam, result) || NotifyToOwner(this, wParam, lParam, result);
}

void CToolBar::OnPaint() { Default(); }
BOOL CToolBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

// ---- CFormView ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_lpszTemplateName(MAKEINTRESOURCE(templateId)) {}
CFormView::CFormView(LPCTSTR templateName) : m_lpszTemplateName(templateName) {}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext* context) {
  const DIALOG_RESOURCE* resource = AfxFindDialog(m_lpszTemplateName);
  if (!resource || !CreateChildDialog(this, *resource, parent, context)) {
    if (!m_hWnd) PostNcDestroy();  // a view that could not be made is let go
    return FALSE;
  }
  CRect size;
  GetWindowRect(&size);
  SetScrollSizes(MM_TEXT, size.Size());
  SetDlgCtrlID(static_cast<int>(id));
  ModifyStyle(0, style & (WS_BORDER | WS_HSCROLL | WS_VSCROLL));
  MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
  if (CScrollView::PreTranslateMessage(msg)) return TRUE;
  if (!IsInput(msg) || !m_hWnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
  // The dialog manager would eat the frames' accelerators: they go first.
  for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame())
    if (frame->PreTranslateMessage(msg)) return TRUE;
  return ::IsDialogMessage(m_hWnd, msg);
}

BOOL CFormView::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

// ---- CTreeView ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTreeView, CView)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTreeView::CTreeView() = default;

BOOL CTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = WC_TREEVIEW;
  return CView::PreCreateWindow(cs);
}

CTreeCtrl& CTreeView::GetTreeCtrl() const {
  m_tree.m_hWnd = m_hWnd;
  return m_tree;
}

void CTreeView::OnPaint() { Default(); }
BOOL CTreeView::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
