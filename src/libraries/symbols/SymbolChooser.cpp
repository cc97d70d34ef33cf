/*
 * Swaps a symbol library's window for a small chooser frame on the same document, and back again.
 * In both directions the new frame is created and attached to the document before the old one is
 * destroyed, since an MFC document normally closes itself once its last view is gone. The
 * chooser's list drives the scale label and the document's current symbol, and placing hands the
 * selected symbol to the active drawing view.
 */
#include "libraries/symbols/SymbolChooser.h"

#include "libraries/symbols/SymbolLibraryDoc.h"
#include "libraries/symbols/SymbolLibraryView.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "resources/AppIds.h"
#include "resources/SymbolLibraryIds.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"

IMPLEMENT_DYNCREATE(CSymbolToolFrame, CMiniFrameWnd)
IMPLEMENT_DYNCREATE(CSymbolToolView, CFormView)

BEGIN_MESSAGE_MAP(CSymbolToolFrame, CMiniFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSymbolToolView, CFormView)
  ON_CBN_SELCHANGE(IDC_SYMBOL_LIST, OnSelectSymbol)
  ON_STN_CLICKED(IDC_SYMBOL_SHOW_LIBRARY, OnShowLibrary)
  ON_BN_CLICKED(IDC_SYMBOL_PLACE, OnPlace)
END_MESSAGE_MAP()

// ---- the library window's way to the chooser ----

void CSymbolLibraryView::OnShowChooser() {
  CSymbolLibraryDoc* doc = GetDocument();
  CFrameWnd* old = GetParentFrame();
  if (!doc || !old) return;
  CRect at;
  old->GetWindowRect(&at);
  CCreateContext context;
  // The frame creates its view from this context: the view class makes it a chooser, and the
  // current document ties it to the open library instead of a new one.
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = RUNTIME_CLASS(CSymbolToolView);
  context.m_pNewDocTemplate = doc->GetDocTemplate();
  auto* chooser = new CSymbolToolFrame;
  if (!chooser->LoadFrame(IDR_SYMBOL_LIBRARY_TYPE, WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE, AfxGetMainWnd(),
                          &context))
    return;  // a frame that was not made lets itself go
  // LoadFrame attaches the menu of the shared resource id. Detaching a menu does not free it, so
  // it is destroyed by hand.
  if (HMENU menu = ::GetMenu(chooser->m_hWnd)) {
    ::SetMenu(chooser->m_hWnd, nullptr);
    ::DestroyMenu(menu);
  }
  chooser->SetWindowPos(nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  chooser->InitialUpdateFrame(doc, TRUE);
  chooser->SetWindowText(doc->GetTitle());
  // This must stay last: destroying the frame destroys this view with it, so no member may be used
  // afterwards.
  old->DestroyWindow();
}

// ---- the chooser ----

CSymbolToolFrame::CSymbolToolFrame() = default;

// GetSystemMenu with FALSE yields this window's own copy of the menu, so the deletions leave other
// windows alone.
int CSymbolToolFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMiniFrameWnd::OnCreate(cs) == -1) return -1;
  // It keeps its place and size: only Move and Close stay.
  if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE))
    for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) ::DeleteMenu(system, command, MF_BYCOMMAND);
  return 0;
}

CSymbolToolView::CSymbolToolView() : CFormView(IDD_SYMBOL_CHOOSER) {}

CSymbolLibraryDoc* CSymbolToolView::GetDocument() const { return static_cast<CSymbolLibraryDoc*>(m_pDocument); }

void CSymbolToolView::DoDataExchange(CDataExchange* dx) {
  CFormView::DoDataExchange(dx);
  DDX_Control(dx, IDC_SYMBOL_UNSCALED, m_unscaled);
  DDX_Control(dx, IDC_SYMBOL_SCALE, m_scaleLabel);
  DDX_Control(dx, IDC_SYMBOL_PLACE, m_placeButton);
  DDX_Control(dx, IDC_SYMBOL_LIST, m_symbolList);
}

// The base call comes first because it runs the data exchange that binds the control members used
// below.
void CSymbolToolView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  ResizeParentToFit(TRUE);
  if (!m_arrow.m_hObject) m_arrow.LoadBitmap(IDB_SYMBOL_SHOW_LIBRARY);
  // The static control does not own the bitmap, so m_arrow has to live as long as the view.
  SendDlgItemMessage(IDC_SYMBOL_SHOW_LIBRARY, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_arrow.m_hObject));
  CSymbolLibraryDoc* doc = GetDocument();
  m_symbolList.ResetContent();
  for (int i = 0; i < doc->GetSymbolCount(); ++i) {
    const CKVShape* shape = doc->GetSymbol(i)->m_pShape;
    const int at = m_symbolList.AddString(shape ? shape->GetInfoField(0) : CString());
    // Each row carries its document index, because a sorting list may place it elsewhere. If
    // symbols B and A are listed as A, B, the rows hold 1 and 0.
    m_symbolList.SetItemData(at, static_cast<DWORD_PTR>(i));
  }
  int selected = doc->GetSymbolCount() > 0 ? 0 : -1;
  const int current = doc->FindSymbol(doc->m_pCurrentSymbol);
  // Finds the row that carries the current symbol's index. Without one, the first row stays
  // selected, or none (-1) in an empty library.
  for (int n = 0; current >= 0 && n < m_symbolList.GetCount(); ++n)
    if (static_cast<int>(m_symbolList.GetItemData(n)) == current) selected = n;
  m_symbolList.SetCurSel(selected);
  // SetCurSel sends no selection-change notice, so the handler is called directly to bring the
  // label and the check box up to date.
  OnSelectSymbol();
  m_placeButton.EnableWindow(doc->GetSymbolCount() > 0);
}

CSymLibEntry* CSymbolToolView::GetSelectedSymbol() const {
  const int selected = m_symbolList.GetCurSel();
  return selected < 0 ? nullptr : GetDocument()->GetSymbol(static_cast<int>(m_symbolList.GetItemData(selected)));
}

// Storing the choice in the document lets a chooser opened later start on the same symbol. With no
// selection, the document's current symbol is left as it was.
void CSymbolToolView::OnSelectSymbol() {
  CSymLibEntry* entry = GetSelectedSymbol();
  if (!entry) {
    m_scaleLabel.SetWindowText("");
    m_unscaled.EnableWindow(FALSE);
    return;
  }
  GetDocument()->m_pCurrentSymbol = entry;
  m_scaleLabel.SetWindowText(SymbolScaleLabel(*entry));
  m_unscaled.EnableWindow(TRUE);
}

void CSymbolToolView::OnShowLibrary() {
  CSymbolLibraryDoc* doc = GetDocument();
  CDocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
  CFrameWnd* chooser = GetParentFrame();
  if (!docTemplate || !chooser) return;
  CRect at;
  chooser->GetWindowRect(&at);
  CFrameWnd* frame = docTemplate->CreateNewFrame(doc, nullptr);
  if (!frame) return;
  CPoint corner = at.TopLeft();
  // A child window is positioned in its parent's client coordinates. With the client area's origin
  // at screen (100, 80), a chooser at (500, 300) puts the library window at (400, 220).
  if (CWnd* client = frame->GetParent()) client->ScreenToClient(&corner);
  frame->SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  docTemplate->InitialUpdateFrame(frame, doc, TRUE);
  // Reached once the library frame exists; if creating it fails, the chooser stays open. This view
  // goes down with its frame, so nothing may follow.
  chooser->DestroyWindow();
}

// Does nothing unless the active MDI child shows a drawing view and a symbol is selected. The
// check box state is read at the moment of placing and handed over with the block.
void CSymbolToolView::OnPlace() {
  auto* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
  auto* drawing = child ? dynamic_cast<CVellaraView*>(child->GetActiveView()) : nullptr;
  CSymLibEntry* entry = GetSelectedSymbol();
  if (!drawing || !entry) return;
  if (HGLOBAL block = MakeSymbolBlock(GetDocument(), *entry, false))
    drawing->StartRepeatedPaste(block, m_unscaled.GetCheck() == BST_CHECKED);
}
