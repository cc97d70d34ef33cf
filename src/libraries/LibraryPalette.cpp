/*
 * Builds the library palette from the outside in: a mini frame, a main view with a resize grip,
 * and a split view with the folder tree above the item grid and a footer below. Selecting a tree
 * node looks up its folder in document arrays that run parallel to the nodes and hands the path to
 * the grid. The footer sends search and slider changes straight to the grid and menu commands to
 * the frame, which runs the folder picker and adds libraries to the document. A changed list
 * returns as an update hint that rebuilds the tree.
 */
#include "libraries/LibraryPalette.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "libraries/LibraryListView.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Exception.h"
#include "platform/sys/KnownFolder.h"
#include "platform/win/Clock.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Controls.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ShellIcons.h"
#include "resources/LibrariesIds.h"
#include "resources/ViewOutputIds.h"

namespace {

constexpr char kLibrarySuffix[] = ".wicklibrary";
// Length of kLibrarySuffix without its terminating zero; the two must change together, as names
// are cut and compared by this count.
constexpr int kSuffixLength = 12;
constexpr int kGripSide = 12;
// Milliseconds between two resize messages of a grip drag, so at most about 20 a second reach the
// frame.
constexpr DWORD kResizeInterval = 50;
constexpr DWORD kMenuReopenDelay = 300;
constexpr UINT kFooterId = 3;
constexpr UINT kPaneId = 1;

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Paths and folder names are kept as UTF-8 here, while texts from the resources are in the ANSI
// code page. Mixing the two garbles names outside ASCII, so each conversion names its code page.
CString Utf8OfWide(const WCHAR* wide) { return WideToCString(wide, CP_UTF8); }

// A file failure of the library list, told as the class library tells it.
void ReportException(CException* e) {
  char text[512] = {0};
  // The message is copied out before the exception is deleted. The exception is gone when this
  // returns, so a handler must not touch it afterwards.
  if (!e->GetErrorMessage(text, sizeof text)) std::strcpy(text, "?");
  e->Delete();
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

bool EndsWithSuffix(const CString& path) {
  // The length is checked first, so a name shorter than the suffix is never compared. Case is
  // ignored: "Parts.WICKLIBRARY" counts as having the suffix and WithSuffix leaves it as it is.
  return path.GetLength() >= kSuffixLength && path.Right(kSuffixLength).CompareNoCase(kLibrarySuffix) == 0;
}

CString WithSuffix(const CString& path) { return EndsWithSuffix(path) ? path : path + kLibrarySuffix; }

}  // namespace

// Places the footer's controls from the client size and the two marks' own sizes. With a client
// 320 wide, a small mark of 16x12 and a large one of 24x20, the large mark starts at x 288 and y
// 8, centred on the small one, and the slider runs from 32 to 280, leaving 8 pixels to each mark.
// The search box then covers 69 to 229 and the count starts at 252.
LibraryFooterLayout LayoutLibraryFooter(const CRect& client, CSize smallMark, CSize largeMark) {
  LibraryFooterLayout layout;
  layout.smallMark = CRect(CPoint(8, 12), smallMark);
  const CRect& a = layout.smallMark;
  const int bx = client.Width() - largeMark.cx - 8;
  const int by = 12 - (largeMark.cy - a.Height()) / 2;
  layout.largeMark = CRect(CPoint(bx, by), largeMark);
  const CRect& b = layout.largeMark;
  layout.slider = CRect(CPoint(a.right + 8, 8), CSize(b.left - a.right - 16, 20));
  layout.search = CRect(CPoint(a.right + 45, 36), CSize(client.right * 4 / 8, 20));
  layout.count = CRect(CPoint(client.Width() - 68, 38), CSize(60, 20));
  return layout;
}

// The footer is 60 pixels high at 96 dots per inch and grows in proportion: 75 at 120 and 90 at
// 144.
int LibraryFooterHeight(int dotsPerInch) { return dotsPerInch * 60 / 96; }

// Fills withSuffix even when the name is refused, so only the return value tells whether it may be
// used. The length limit applies to the name with its suffix, which leaves 243 characters for a
// name typed without one.
bool LibraryFolderNameAllowed(const CString& typed, CString& withSuffix) {
  withSuffix = WithSuffix(typed);
  if (typed.IsEmpty() || typed == "." || typed == "..") return false;
  // A slash would put the library into another folder than the one picked. The length comparison
  // refuses a name with a zero character inside, which file calls would cut short at that point.
  if (typed.Find('/') >= 0 || static_cast<int>(std::strlen(typed.GetString())) != typed.GetLength()) return false;
  return withSuffix.GetLength() <= 255;
}

// ---- footer ----

IMPLEMENT_DYNCREATE(CLibraryFooter, CFormView)

BEGIN_MESSAGE_MAP(CLibraryFooter, CFormView)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_STN_CLICKED(IDC_LIBRARY_MENU_BUTTON, OnMenuButtonClicked)
  ON_EN_CHANGE(IDC_LIBRARY_SEARCH, OnSearchChanged)
  ON_WM_HSCROLL()
  ON_COMMAND_RANGE(ID_LIBRARY_OPEN, ID_LIBRARY_RENAME_ITEM, OnLibraryCommand)
END_MESSAGE_MAP()

CLibraryFooter::CLibraryFooter() : CFormView(IDD_LIBRARY_FOOTER) {}

void CLibraryFooter::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The form view takes its scroll range from the dialog template. A range of one pixel keeps
  // scroll bars away when the footer is smaller than the template, since OnSize fits the controls
  // itself.
  SetScrollSizes(MM_TEXT, CSize(1, 1));
  ShowScrollBar(SB_BOTH, FALSE);
  m_normalImage.LoadBitmap(IDB_LIBRARY_MENU);
  m_openImage.LoadBitmap(IDB_LIBRARY_MENU_OPEN);
  m_smallMark.LoadBitmap(IDB_LIBRARY_SMALL_MARK);
  m_largeMark.LoadBitmap(IDB_LIBRARY_LARGE_MARK);
  // The controls only borrow the bitmap handles, so the bitmaps are members that must live as long
  // as the footer's window.
  auto bitmapOf = [this](UINT id, CBitmap& bitmap) {
    if (CWnd* control = GetDlgItem(id))
      control->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.GetSafeHandle()));
  };
  bitmapOf(IDC_LIBRARY_SMALL_MARK, m_smallMark);
  bitmapOf(IDC_LIBRARY_LARGE_MARK, m_largeMark);
  bitmapOf(IDC_LIBRARY_MENU_BUTTON, m_normalImage);
  // Subclassing a control that is already attached is an error, so a second initial update leaves
  // the search box alone.
  if (!m_search.GetSafeHwnd() && GetDlgItem(IDC_LIBRARY_SEARCH)) m_search.SubclassDlgItem(IDC_LIBRARY_SEARCH, this);
  if (m_search.GetSafeHwnd())
    m_search.SetButtonIcon(static_cast<HICON>(::LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_LIBRARY_SEARCH), IMAGE_ICON, 16, 16, 0)),
                           TRUE);
  if (CWnd* slider = GetDlgItem(IDC_LIBRARY_SIZE_SLIDER)) slider->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  CRect client;
  GetClientRect(&client);
  // Lays the footer out again now that the marks have their images, because OnSize takes the
  // marks' sizes from their windows.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CLibraryFooter::OnEraseBkgnd(CDC*) { return TRUE; }

void CLibraryFooter::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CLibraryFooter::OnSize(UINT, int, int) {
  CWnd* small = GetDlgItem(IDC_LIBRARY_SMALL_MARK);
  CWnd* large = GetDlgItem(IDC_LIBRARY_LARGE_MARK);
  CWnd* slider = GetDlgItem(IDC_LIBRARY_SIZE_SLIDER);
  // Size messages can arrive before the dialog's controls exist; the layout needs both marks and
  // the slider, so it waits for a later call.
  if (!small || !large || !slider) return;
  CRect client, a, b;
  GetClientRect(&client);
  small->GetWindowRect(&a);
  large->GetWindowRect(&b);
  const LibraryFooterLayout layout = LayoutLibraryFooter(client, a.Size(), b.Size());
  auto place = [](CWnd* wnd, const CRect& r) {
    if (wnd) wnd->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(small, layout.smallMark);
  place(large, layout.largeMark);
  place(slider, layout.slider);
  place(GetDlgItem(IDC_LIBRARY_SEARCH), layout.search);
  place(GetDlgItem(IDC_LIBRARY_ITEM_COUNT), layout.count);
}

void CLibraryFooter::OnMenuButtonClicked() { OnMenuButton(); }

// Shows the popup under the button and swaps the button's picture for as long as it is open.
// TrackPopupMenu returns only when the popup has closed, so the lines after it are the closing
// step.
void CLibraryFooter::OnMenuButton() {
  CWnd* button = GetDlgItem(IDC_LIBRARY_MENU_BUTTON);
  if (!button) return;
  auto show = [button](CBitmap& image) {
    button->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image.GetSafeHandle()));
  };
  // The click that closes the popup also reaches the button. If the popup closed at tick 10000 and
  // the click is handled at 10120, the difference of 120 is below 300 and only the picture is
  // reset. The unsigned subtraction stays right when the tick count wraps around.
  if (m_bMenuOpen || ::GetTickCount() - m_dwMenuClosedAt < kMenuReopenDelay) {
    m_bMenuOpen = false;
    show(m_normalImage);
    return;
  }
  m_bMenuOpen = true;
  show(m_openImage);
  // Loaded on the first use and kept. m_pPopup points into m_menu, so it is valid only while that
  // menu is.
  if (!m_menu.GetSafeHmenu()) m_menu.LoadMenu(IDR_LIBRARY_PALETTE);
  m_pPopup = m_menu.GetSubMenu(0);
  CRect at;
  button->GetWindowRect(&at);
  // With the footer as the owner window, the chosen command arrives in its OnLibraryCommand, which
  // passes it on to the frame.
  if (m_pPopup) m_pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.left, at.bottom + 9, this);
  // The popup closed: the button shows it, and a click that closed it opens nothing.
  m_bMenuOpen = false;
  show(m_normalImage);
  m_dwMenuClosedAt = ::GetTickCount();
}

void CLibraryFooter::OnSearchChanged() {
  // The first parameter tells the grid what changed: 1 for the search text, 0 for the slider,
  // whose position then travels in the second.
  if (m_pPartner && m_pPartner->GetSafeHwnd()) m_pPartner->SendMessage(UM_LIBRARY_FOOTER_CHANGED, 1, 0);
}

void CLibraryFooter::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Only these two codes carry the slider position in pos; with other codes the value would be
  // read as a position it is not.
  if ((code == TB_THUMBPOSITION || code == TB_THUMBTRACK) && m_pPartner && m_pPartner->GetSafeHwnd())
    m_pPartner->SendMessage(UM_LIBRARY_FOOTER_CHANGED, 0, static_cast<LPARAM>(pos));
  CFormView::OnHScroll(code, pos, bar);
}

void CLibraryFooter::OnLibraryCommand(UINT id) {
  // The frame maps the same range of commands, so a choice from the footer's popup and one from a
  // menu of the frame end in the same handler.
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, id, 0);
}

// ---- frame ----

IMPLEMENT_DYNCREATE(CLibraryFrame, CCustomMiniFrameWnd)

BEGIN_MESSAGE_MAP(CLibraryFrame, CCustomMiniFrameWnd)
  ON_WM_CREATE()
  ON_WM_GETMINMAXINFO()
  ON_WM_CLOSE()
  ON_MESSAGE(UM_PALETTE_RESIZE, OnPaletteResize)
  ON_MESSAGE(UM_LIBRARY_GRID_CREATED, OnGridCreated)
  ON_COMMAND_RANGE(ID_LIBRARY_OPEN, ID_LIBRARY_RENAME_ITEM, OnLibraryCommand)
END_MESSAGE_MAP()

CLibraryFrame::CLibraryFrame() {
  m_bSizable = true;
  m_bSizeGrip = true;
}

// Creates the palette as a popup owned by the given parent, or by the main window when there is
// none. The style argument is not used: the palette has a fixed style of its own.
BOOL CLibraryFrame::LoadFrame(UINT idResource, DWORD, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = idResource;
  CWnd* main = parent ? parent : AfxGetMainWnd();
  m_pOwnerFrame = main;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | MFS_SYNCACTIVE;
  if (!CFrameWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), Text(IDS_LIBRARY_CAPTION), style,
              CRect(100, 100, 420, 550), main, nullptr, 0, context))
    return FALSE;
  // Without a creation context the frame has to start the views' initial update itself; with one,
  // that is left to whoever supplied the context.
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CLibraryFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CCustomMiniFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Done after the base class has filled in the structure, so that its tool window style does not
  // survive. For a popup the parent handle names the owner, which keeps the palette above the main
  // window.
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_TOOLWINDOW);
  cs.style |= MFS_SYNCACTIVE;
  CWnd* main = AfxGetMainWnd();
  cs.hwndParent = main ? main->GetSafeHwnd() : nullptr;
  return TRUE;
}

int CLibraryFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CCustomMiniFrameWnd::OnCreate(cs) == -1) return -1;
  ModifyStyle(0, WS_THICKFRAME | MFS_SYNCACTIVE);
  return 0;
}

void CLibraryFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  CCustomMiniFrameWnd::OnGetMinMaxInfo(info);
  // The smallest size equals the one LoadFrame starts with: 420 - 100 by 550 - 100. The values are
  // set after the base class so that they override its own.
  info->ptMinTrackSize.x = 320;
  info->ptMinTrackSize.y = 450;
}

// Closing only hides the palette, so its views, their selection and the shown library are kept for
// the next time it is shown.
void CLibraryFrame::OnClose() { ShowWindow(SW_HIDE); }

LRESULT CLibraryFrame::OnPaletteResize(WPARAM, LPARAM lParam) {
  // Counterpart of PostResize, which packs both sizes into 16 bits each. The signed casts bring a
  // negative size back as negative instead of as a number near 65536.
  const int width = static_cast<SHORT>(LOWORD(lParam)), height = static_cast<SHORT>(HIWORD(lParam));
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

LRESULT CLibraryFrame::OnGridCreated(WPARAM, LPARAM lParam) {
  // A borrowed pointer: the grid belongs to the splitter. Until this message has come, the
  // commands and lookups that use the grid must cope with null.
  m_pItemGrid = reinterpret_cast<CLibraryListView*>(lParam);
  return 0;
}

void CLibraryFrame::OnLibraryCommand(UINT id) {
  // The mapped range covers more identifiers than are handled here; the others fall through
  // without effect.
  if (id == ID_LIBRARY_NEW) OnNewLibrary();
  if (id == ID_LIBRARY_OPEN) OnOpenLibrary();
  if (id == ID_LIBRARY_RENAME_ITEM) OnRenameItem();
}

// The active document is asked for first, but a frame without an active view has none, so the
// grid's document is the fallback. Callers have to handle null.
CLibraryDoc* CLibraryFrame::LibraryDocument() const {
  if (auto* doc = dynamic_cast<CLibraryDoc*>(const_cast<CLibraryFrame*>(this)->GetActiveDocument())) return doc;
  return m_pItemGrid ? dynamic_cast<CLibraryDoc*>(m_pItemGrid->GetDocument()) : nullptr;
}

void CLibraryFrame::ShowStorageError(const char* reason) {
  CString text = Text(IDS_LIBRARY_STORAGE_ERROR);
  text.Replace("%1", Utf8ToCString(reason));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Runs the folder picker and returns the chosen path without trailing slashes, or an empty string
// when the picker gives no folder or one with no file system path. While the dialog is open,
// BrowseCallback works on this frame through info.lParam: it sets the caption from
// m_strPickerTitle, follows the selection and checks typed names.
CString CLibraryFrame::RunPicker(UINT titleId, UINT flags) {
  m_strPickerTitle = Text(titleId);
  const CStringW title = CStringToWide(m_strPickerTitle, CP_ACP);
  WCHAR name[MAX_PATH] = {0};
  BROWSEINFOW info{};
  info.hwndOwner = GetSafeHwnd();
  info.pszDisplayName = name;
  info.lpszTitle = title.GetString();
  info.ulFlags = flags;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
  if (!chosen) return CString();
  WCHAR path[MAX_PATH] = {0};
  CString result;
  if (::SHGetPathFromIDListW(chosen, path)) result = WithoutTrailingSlashes(Utf8OfWide(path));
  ::CoTaskMemFree(chosen);
  return result;
}

void CLibraryFrame::OnNewLibrary() {
  m_bOpenMode = false;
  // Emptied before the picker runs, or a name accepted in an earlier run would be taken for this
  // one.
  m_strNewLibraryPath.Empty();
  CString path = RunPicker(IDS_LIBRARY_NEW_TITLE, BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON);
  if (path.IsEmpty() && m_strNewLibraryPath.IsEmpty()) return;
  // A typed name that the callback accepted wins over the folder the picker returns. The picker
  // may also end without a folder although a name was accepted, so only both being empty counts as
  // cancelled.
  if (!m_strNewLibraryPath.IsEmpty()) path = m_strNewLibraryPath;
  // An existing folder picked instead of a typed name gets the suffix here: "/home/a/Parts"
  // becomes "/home/a/Parts.wicklibrary". A path built by ValidateNewLibraryName already has it and
  // is unchanged.
  path = WithSuffix(path);
  CLibraryDoc* doc = LibraryDocument();
  if (!doc) return;
  AddLibraryAt(doc, path);
}

// Adds the library at the path to the list, or tells why it cannot be added.
void CLibraryFrame::AddLibraryAt(CLibraryDoc* doc, const CString& path) {
  // Two kinds of errors can arrive: library errors caught by reference, and class library
  // exceptions caught by pointer, which ReportException deletes. After either one the views are
  // not updated.
  try {
    doc->AddLibrary(path);
  } catch (const CLibraryError& error) {
    ShowStorageError(error.what());
    return;
  } catch (CException* e) {
    ReportException(e);
    return;
  }
  // The null sender means that no view is left out, so the tree gets the hint too and rebuilds
  // itself in OnUpdate.
  doc->UpdateAllViews(nullptr, HINT_LIBRARY_LIST_CHANGED);
}

void CLibraryFrame::OnOpenLibrary() {
  m_bOpenMode = true;
  const CString path = RunPicker(IDS_LIBRARY_OPEN_TITLE, BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON);
  if (path.IsEmpty()) return;
  CLibraryDoc* doc = LibraryDocument();
  // The default library folder is already the tree's root node, so adding it would show it twice.
  // Both sides are compared without trailing slashes and without regard to case.
  if (!doc || path.CompareNoCase(WithoutTrailingSlashes(CLibraryDoc::GetDefaultLibraryPath())) == 0) return;
  AddLibraryAt(doc, path);
}

void CLibraryFrame::OnRenameItem() {
  if (m_pItemGrid) m_pItemGrid->StartRename();
}

// Checks a typed name against the folder selected in the picker and keeps the full path for
// OnNewLibrary. With "/home/a/" selected, "Parts" gives "/home/a/Parts.wicklibrary". Nothing is
// created here, and a refusal leaves m_strNewLibraryPath as it was.
bool CLibraryFrame::ValidateNewLibraryName(const CString& typed) {
  CString name;
  if (!LibraryFolderNameAllowed(typed, name)) {
    CString text = Text(IDS_LIBRARY_BAD_NAME);
    text.Replace("%1", Utf8ToCString(typed));
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const CString candidate = WithoutTrailingSlashes(m_strPickerSelection) + "/" + name;
  if (PathExists(candidate)) {
    CString text = Text(IDS_LIBRARY_EXISTS);
    text.Replace("%1", Utf8ToCString(typed));
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  m_strNewLibraryPath = candidate;
  return true;
}

// Called by the shell while RunPicker waits in the dialog; being static, it gets the frame through
// the data argument.
int CLibraryFrame::BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  auto* frame = reinterpret_cast<CLibraryFrame*>(data);
  if (!frame) return 0;
  switch (message) {
    case BFFM_INITIALIZED: {
      // The third static child is the name field's label.
      int statics = 0;
      for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {0};
        ::GetClassName(child, cls, sizeof cls);
        if (std::string(cls) == "Static" && ++statics == 3) ::SetWindowText(child, Text(IDS_LIBRARY_NAME_LABEL));
      }
      ::SetWindowText(hwnd, frame->m_strPickerTitle);
      return 0;
    }
    case BFFM_SELCHANGED: {
      WCHAR path[MAX_PATH] = {0};
      // A selected node that is no file system folder leaves the selection empty instead of
      // keeping the previous folder.
      frame->m_strPickerSelection =
          ::SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path) ? Utf8OfWide(path) : CString();
      return 0;
    }
    // The shell sends this when the text in the edit field names no existing item, which is the
    // normal case for a new library. Returning 0 lets the dialog close; returning 1 keeps it open
    // for another try.
    case BFFM_VALIDATEFAILEDW: {
      const CString typed = Utf8OfWide(reinterpret_cast<const WCHAR*>(lParam));
      return frame->ValidateNewLibraryName(typed) ? 0 : 1;
    }
    default: return 0;
  }
}

// ---- main view ----

IMPLEMENT_DYNCREATE(CLibraryMainView, CView)

BEGIN_MESSAGE_MAP(CLibraryMainView, CView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int CLibraryMainView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  if (auto* frame = dynamic_cast<CLibraryFrame*>(GetParentFrame())) frame->m_pMainView = this;
  // The context carries the document to the split view, which hands it on in the same way to the
  // tree, the grid and the footer.
  CCreateContext context;
  context.m_pCurrentDoc = m_pDocument;
  auto* pane = new CLibrarySplitView;
  if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), this, kPaneId, &context)) return -1;
  m_pPane = pane;
  return 0;
}

void CLibraryMainView::OnDestroy() {
  if (m_pPane && m_pPane->GetSafeHwnd()) m_pPane->DestroyWindow();  // the view deletes itself
  m_pPane = nullptr;
  CView::OnDestroy();
}

void CLibraryMainView::OnSize(UINT, int cx, int cy) {
  // Leaves a strip of 12 pixels under the pane for the grip: a height of 300 gives a pane of 288.
  // Below 12 the pane's height stays at 0 instead of going negative.
  if (m_pPane && m_pPane->GetSafeHwnd()) m_pPane->MoveWindow(0, 0, cx, std::max(0, cy - kGripSide), TRUE);
  Invalidate(FALSE);
}

BOOL CLibraryMainView::OnEraseBkgnd(CDC*) { return TRUE; }

void CLibraryMainView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  // Draws 21 dots as a triangle in the lower right corner, from one dot in the top row to six in
  // the bottom row. Each grey dot has a white one a pixel to the right and below, which makes it
  // look raised.
  for (int i = 0; i <= 10; i += 2)
    for (int j = i; j <= 10; j += 2) {
      dc->SetPixel(client.right - i - 2, client.bottom + j - 12, RGB(0x78, 0x78, 0x78));
      dc->SetPixel(client.right - i - 1, client.bottom + j - 11, RGB(255, 255, 255));
    }
}

// The grip in client coordinates, for a client of 320x450 the square from (308, 438) to (320,
// 450). The cursor and the press both ask here, so they agree on where a drag can start.
CRect CLibraryMainView::GripRect() const {
  CRect client;
  GetClientRect(&client);
  return CRect(client.right - kGripSide, client.bottom - kGripSide, client.right, client.bottom);
}

BOOL CLibraryMainView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT at{};
  ::GetCursorPos(&at);
  // The message carries no position, so the cursor's is fetched and converted to the client
  // coordinates that GripRect uses.
  ScreenToClient(&at);
  if (m_bDragging || GripRect().PtInRect(at)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENWSE));
    return TRUE;
  }
  return CView::OnSetCursor(wnd, hitTest, message);
}

void CLibraryMainView::OnLButtonDown(UINT, CPoint point) {
  if (!GripRect().PtInRect(point)) return;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  CRect outer;
  frame->GetWindowRect(&outer);
  ClientToScreen(&point);
  // The press point is kept in screen coordinates together with the frame's size at that moment;
  // PostResize works out each new size from these two.
  m_pressPoint = point;
  m_frameSizeAtPress = outer.Size();
  m_bDragging = true;
  // Zero means that nothing has been posted in this drag yet, so the first move is not held back
  // by the interval.
  m_lastResize = 0;
  SetCapture();
}

// Asks the frame for the size at the press plus the distance moved since. A frame of 320x450
// pressed at (400, 500) with the pointer now at (430, 520) becomes 350x470. Counting from the
// press rather than from the last move means that skipped moves lose nothing.
void CLibraryMainView::PostResize(CPoint point, bool always) {
  const DWORD now = ::GetTickCount();
  if (!always && m_lastResize && now - m_lastResize < kResizeInterval) return;
  m_lastResize = now;
  ClientToScreen(&point);
  const int width = m_frameSizeAtPress.cx + point.x - m_pressPoint.x;
  const int height = m_frameSizeAtPress.cy + point.y - m_pressPoint.y;
  if (CFrameWnd* frame = GetParentFrame())
    frame->PostMessage(UM_PALETTE_RESIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void CLibraryMainView::OnMouseMove(UINT, CPoint point) {
  if (m_bDragging) PostResize(point, false);
}

void CLibraryMainView::OnLButtonUp(UINT, CPoint point) {
  if (!m_bDragging) return;
  // Posted whatever the interval says, or the frame could stop at a size from up to 50
  // milliseconds before the release.
  PostResize(point, true);
  m_bDragging = false;
  if (GetCapture() == this) ReleaseCapture();
}

// ---- splitter ----

IMPLEMENT_DYNAMIC(CSplitterWndEx2, CSplitterWndEx)

BEGIN_MESSAGE_MAP(CSplitterWndEx2, CSplitterWndEx)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CSplitterWndEx2::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps the splitter's own painting off the panes; together with the suppressed erasing this
  // avoids flicker while resizing.
  cs.style |= WS_CLIPCHILDREN;
  return CSplitterWndEx::PreCreateWindow(cs);
}

BOOL CSplitterWndEx2::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- split view ----

IMPLEMENT_DYNCREATE(CLibrarySplitView, CSplitView)

BEGIN_MESSAGE_MAP(CLibrarySplitView, CSplitView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int CLibrarySplitView::OnCreate(LPCREATESTRUCT cs) {
  if (CSplitView::OnCreate(cs) == -1) return -1;
  ModifyStyle(0, WS_CLIPCHILDREN);
  CCreateContext context;
  context.m_pCurrentDoc = m_pDocument;
  // Held by the smart pointer until both panes exist, so a failed creation frees it. A splitter
  // does not delete itself as the views do, which is why OnDestroy deletes it after the release
  // below.
  auto splitter = std::make_unique<CSplitterWndEx2>();
  if (!splitter->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return -1;
  if (!splitter->CreateView(0, 0, RUNTIME_CLASS(CLibraryTreeView), CSize(150, 120), &context) ||
      !splitter->CreateView(1, 0, RUNTIME_CLASS(CLibraryListView), CSize(100, 100), &context))
    return -1;
  m_pSplitter = splitter.release();
  m_pHosted = m_pSplitter;
  auto* footer = new CLibraryFooter;
  if (!footer->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 60), this, kFooterId, &context)) return -1;
  m_pFooter = footer;
  // Called directly so that the footer has its images and its search box before it is connected to
  // the grid.
  m_pFooter->OnInitialUpdate();
  auto* grid = dynamic_cast<CLibraryListView*>(m_pSplitter->GetPane(1, 0));
  // Footer and grid get to know each other here: the footer sends its changes to the grid, and the
  // grid reaches the search box and the item count through the footer. Neither owns the other.
  m_pFooter->m_pPartner = grid;
  if (grid) grid->m_pFooter = m_pFooter;
  return 0;
}

void CLibrarySplitView::OnSize(UINT type, int cx, int cy) {
  CClientDC screen(nullptr);
  // Measured at every resize from the screen's resolution. At 96 dots per inch the footer takes 60
  // pixels and the bottom margin is 68, which leaves a gap of 8 above it. The margins are set
  // before the base class handles the new size.
  m_nFooterHeight = LibraryFooterHeight(screen.GetDeviceCaps(LOGPIXELSY));
  m_nLeftMargin = m_nTopMargin = m_nRightMargin = 8;
  m_nBottomMargin = m_nFooterHeight + 8;
  CSplitView::OnSize(type, cx, cy);
  if (m_pFooter && m_pFooter->GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    m_pFooter->SetWindowPos(nullptr, client.left + 8, client.bottom - m_nFooterHeight, client.right - 16 - client.left, m_nFooterHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

// The window goes first and then the splitter object. The pointers are cleared because later
// messages to this view still test them.
void CLibrarySplitView::OnDestroy() {
  if (m_pSplitter) {
    if (m_pSplitter->GetSafeHwnd()) m_pSplitter->DestroyWindow();
    delete m_pSplitter;
    m_pSplitter = nullptr;
    m_pHosted = nullptr;
  }
  if (m_pFooter && m_pFooter->GetSafeHwnd()) m_pFooter->DestroyWindow();  // a view: deletes itself
  m_pFooter = nullptr;
  CSplitView::OnDestroy();
}

BOOL CLibrarySplitView::OnEraseBkgnd(CDC*) { return TRUE; }

void CLibrarySplitView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

// ---- tree ----

IMPLEMENT_DYNCREATE(CLibraryTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CLibraryTreeView, CTreeView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelChanged)
  ON_MESSAGE(UM_DROP_LIBRARY_ITEM, OnDropLibraryItem)
  ON_MESSAGE(UM_DROP_FILES, OnDropFiles)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CLibraryDoc* CLibraryTreeView::LibraryDocument() const { return dynamic_cast<CLibraryDoc*>(m_pDocument); }

// Finds the grid that shows the selected folder, or null while it does not exist yet. The frame
// knows it only after the grid has announced itself.
CLibraryListView* CLibraryTreeView::ItemGrid() const {
  if (auto* frame = dynamic_cast<CLibraryFrame*>(const_cast<CLibraryTreeView*>(this)->GetParentFrame()))
    if (frame->m_pItemGrid) return frame->m_pItemGrid;
  // Without the palette's frame: the grid in the other row of the splitter.
  if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent())) return dynamic_cast<CLibraryListView*>(splitter->GetPane(1, 0));
  return nullptr;
}

int CLibraryTreeView::OnCreate(LPCREATESTRUCT cs) {
  if (CTreeView::OnCreate(cs) == -1) return -1;
  ModifyStyle(0, TVS_HASBUTTONS | TVS_LINESATROOT);
  ::SetWindowTheme(GetSafeHwnd(), u"explorer", nullptr);
  m_images.Create(16, 16, ILC_COLOR32, 4, 0);
  struct Kind {
    DWORD attributes;
    UINT flags;
  };
  // The order fixes the image numbers used when nodes are inserted: 0 and 1 for a closed and an
  // open folder, 2 and 3 for a library. The shell goes by the attributes alone and never looks for
  // the name on disk, so any text will do.
  for (const Kind& kind : {Kind{FILE_ATTRIBUTE_DIRECTORY_SHELL, 0u}, Kind{FILE_ATTRIBUTE_DIRECTORY_SHELL, SHGFI_OPENICON},
                           Kind{FILE_ATTRIBUTE_NORMAL_SHELL, SHGFI_OPENICON}, Kind{FILE_ATTRIBUTE_NORMAL_SHELL, SHGFI_OPENICON}}) {
    SHFILEINFOW info{};
    auto list = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(u"Doesn't matter", kind.attributes, &info, sizeof info,
                                                             SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | kind.flags));
    HICON icon = list ? ::ImageList_GetIcon(list, info.iIcon, 0) : nullptr;
    m_images.Add(icon);
    // The image list keeps its own copy of the icon, so this one has to be freed here.
    if (icon) ::DestroyIcon(icon);
  }
  GetTreeCtrl().SetImageList(&m_images, TVSIL_NORMAL);
  CLibraryDoc* doc = LibraryDocument();
  if (doc) doc->m_pTreeWnd = this;
  m_dropTarget.m_pDelegate = this;
  m_dropTarget.Register(this);
  if (doc) {
    // The list must be read before the tree is built, because RebuildTree takes the libraries from
    // the document.
    doc->ReadLibraryList();
    RebuildTree();
  }
  return 0;
}

void CLibraryTreeView::OnDestroy() {
  m_dropTarget.Revoke();
  // Cleared only if the document still points to this tree, so that another tree registered since
  // then keeps its place.
  if (CLibraryDoc* doc = LibraryDocument(); doc && doc->m_pTreeWnd == this) doc->m_pTreeWnd = nullptr;
  CTreeView::OnDestroy();
}

// Inserts through the wide message so that names outside the ANSI code page survive. The control
// copies the text during the call, so the local string may end with it. New nodes go last among
// their siblings, which keeps the order of the calls.
HTREEITEM CLibraryTreeView::InsertNode(const CString& utf8Text, HTREEITEM parent, int image, int selectedImage) {
  CStringW wide = CStringToWide(utf8Text, CP_UTF8);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<LPWSTR>(wide.GetString());
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Rebuilds the nodes and the arrays that map them. m_folderTreeItems and m_shownFolders run in
// parallel over the nodes, while m_libraryTreeItems follows the document's list. With two plain
// libraries below the default folder and one in the list, the root has index 0, the two have 1 and
// 2, and the listed one has 3 but is entry 0 of m_libraryTreeItems.
void CLibraryTreeView::RebuildTree() {
  CLibraryDoc* doc = LibraryDocument();
  if (!doc) return;
  CTreeCtrl& tree = GetTreeCtrl();
  SetRedraw(FALSE);
  // Emptied before the nodes are deleted, so that a selection change raised by the deletion finds
  // no entry for a node that is going away.
  doc->m_folderTreeItems.RemoveAll();
  doc->m_shownFolders.RemoveAll();
  doc->m_libraryTreeItems.RemoveAll();
  m_hDropNode = nullptr;
  tree.DeleteAllItems();
  // InsertNode expects UTF-8, but the resource text is in the ANSI code page, so it is converted
  // by way of wide text.
  m_hRootNode = InsertNode(WideToCString(CStringToWide(Text(IDS_LIBRARY_ROOT), CP_ACP), CP_UTF8), TVI_ROOT, 0, 0);
  const CString defaultPath = CLibraryDoc::GetDefaultLibraryPath();
  doc->m_folderTreeItems.Add(m_hRootNode);
  doc->m_shownFolders.Add(defaultPath);
  AddSubfolders(m_hRootNode, defaultPath);
  tree.Expand(m_hRootNode, TVE_EXPAND);
  tree.SelectItem(m_hRootNode);
  for (int i = 0; i < doc->GetLibraryCount(); ++i) {
    const CString path = doc->GetLibraryPath(i);
    // A library is a leaf with the library images; any other folder is a container, and its
    // subfolders are added below it.
    const bool library = IsLibraryPath(path);
    HTREEITEM node = InsertNode(doc->GetLibraryDisplayName(i), TVI_ROOT, library ? 2 : 0, library ? 3 : 1);
    doc->m_libraryTreeItems.Add(node);
    doc->m_folderTreeItems.Add(node);
    doc->m_shownFolders.Add(path);
    if (!library) AddSubfolders(node, path);
  }
  SetRedraw(TRUE);
  Invalidate();
}

void CLibraryTreeView::AddSubfolders(HTREEITEM parent, const CString& path) {
  CLibraryDoc* doc = LibraryDocument();
  if (path.IsEmpty() || !doc) return;
  // Folder links could make a loop: a branch ends where the folders get this deep.
  int depth = 0;
  // Counts the parent and its ancestors, so a top-level node gives 1.
  for (HTREEITEM up = parent; up; up = GetTreeCtrl().GetParentItem(up)) ++depth;
  if (depth > kMaxLibraryDepth) return;
  CStringArray paths, names;
  ListSubfolders(path, paths, names);
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    const bool library = IsLibraryPath(paths[i]);
    CString text = names[i];
    // Only the shown text loses the suffix: "Screws.wicklibrary" reads "Screws", while
    // m_shownFolders keeps the full path for loading.
    if (EndsWithSuffix(text)) text = text.Left(text.GetLength() - kSuffixLength);
    HTREEITEM node = InsertNode(text, parent, library ? 2 : 0, library ? 3 : 1);
    // Both arrays grow in the same step, before the recursion adds the children; an entry in only
    // one of them would shift every later lookup.
    doc->m_folderTreeItems.Add(node);
    doc->m_shownFolders.Add(paths[i]);
    if (!library) AddSubfolders(node, paths[i]);
  }
}

// Gives the index of the node in m_folderTreeItems, which is also that of its path in
// m_shownFolders, or -1 for a null or unknown node.
int CLibraryTreeView::FolderIndexOf(HTREEITEM node) const {
  CLibraryDoc* doc = LibraryDocument();
  if (!doc || !node) return -1;
  for (INT_PTR i = 0; i < doc->m_folderTreeItems.GetSize(); ++i)
    if (doc->m_folderTreeItems[i] == node) return static_cast<int>(i);
  return -1;
}

void CLibraryTreeView::SelectTreeItem(HTREEITEM node) {
  CLibraryDoc* doc = LibraryDocument();
  if (!doc) return;
  const int i = FolderIndexOf(node);
  int k = -1;
  for (INT_PTR j = 0; j < doc->m_libraryTreeItems.GetSize(); ++j)
    if (doc->m_libraryTreeItems[j] == node) k = static_cast<int>(j);
  // Stays -1 for the root and for subfolders, which are not entries of the document's list.
  doc->SetSelectedLibrary(k);
  CLibraryListView* grid = ItemGrid();
  // The splitter creates the tree before the grid, so the selection made while the tree is first
  // built can find no grid.
  if (!grid) return;
  const CString path = i >= 0 && i < doc->m_shownFolders.GetSize() ? doc->m_shownFolders[i] : CLibraryDoc::GetDefaultLibraryPath();
  grid->SetLibraryPath(path);
}

void CLibraryTreeView::OnSelChanged(NMHDR* header, LRESULT* result) {
  auto* change = reinterpret_cast<NMTREEVIEW*>(header);
  // During a drag the selection only marks the node under the pointer. Passing it on would make
  // the grid load each folder the pointer crosses.
  if (m_bDragSelecting)
    m_hDropNode = change->itemNew.hItem;
  else
    SelectTreeItem(change->itemNew.hItem);
  *result = 0;
}

void CLibraryTreeView::OnUpdate(CView*, LPARAM hint, CObject*) {
  // The rebuild selects the root node again, so the previous selection is not kept.
  if (hint == HINT_LIBRARY_LIST_CHANGED) RebuildTree();
}

DROPEFFECT CLibraryTreeView::DragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  if (GetFocus() != this) SetFocus();
  return DragOver(data, keyState, point);
}

DROPEFFECT CLibraryTreeView::DragOver(COleDataObject* data, DWORD, CPoint point) {
  if (!data) return DROPEFFECT_NONE;
  // Without a library item in the data, a list of files is accepted anywhere over the tree;
  // OnDropFiles later picks the folders out of it.
  if (!data->IsDataAvailable(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM)))
    return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM under = tree.HitTest(point);
  // Over empty space the root is marked, but the answer below goes by the node really hit, so an
  // item cannot be dropped there.
  HTREEITEM node = under ? under : m_hRootNode;
  if (node != m_hDropNode) {
    m_hDropNode = node;
    // The control reports the change from inside SelectItem, so the flag has to be set just around
    // the call for OnSelChanged to see it.
    m_bDragSelecting = true;
    tree.SelectItem(node);
    m_bDragSelecting = false;
    UpdateWindow();
  }
  CLibraryDoc* doc = LibraryDocument();
  const int i = FolderIndexOf(under);
  return ItemGrid() && doc && i >= 0 && IsLibraryPath(doc->m_shownFolders[i]) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CLibraryTreeView::ReportError(const CString& item, const char* reason) {
  CString text = Text(IDS_LIBRARY_ITEM_ERROR);
  text.Replace("%1", Utf8ToCString(item));
  text.Replace("%2", Utf8ToCString(reason));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Takes ownership of the dropped item: the smart pointer frees it on each path that does not hand
// it to a library. The target is the node that DragOver marked last, not the current pointer
// position.
LRESULT CLibraryTreeView::OnDropLibraryItem(WPARAM, LPARAM lParam) {
  std::unique_ptr<CLibraryItem> item(reinterpret_cast<CLibraryItem*>(lParam));
  CLibraryDoc* doc = LibraryDocument();
  if (!item || !doc) return 0;
  const HTREEITEM target = m_hDropNode;
  m_hDropNode = nullptr;
  const int i = FolderIndexOf(target);
  const CString folder = i >= 0 ? doc->m_shownFolders[i] : CString();
  // Copied now, because an error may have to name the item after it has been handed over.
  const CString name = item->m_strName;
  try {
    // A failed load throws before the item has joined a library, so nothing is written and the
    // item is still freed here.
    if (!item->m_pDocument) LoadLibraryItemDocument(item.get());
    if (IsLibraryPath(folder)) {
      CLibraryListView* grid = ItemGrid();
      CLibrary* shown = grid ? grid->LoadedLibrary() : nullptr;
      if (shown && shown->m_strPath.CompareNoCase(folder) == 0) {
        // The grid shows that library: the item joins it there.
        shown->AddItem(item.get());
        // Released only after AddItem has returned; from here on the library owns the item, even
        // if saving fails.
        item.release();
        shown->SaveLocked();
        grid->Layout();
        grid->Invalidate(FALSE);
      } else {
        // Written into the folder through a library holding it alone; the grid's load of
        // that folder (now or after the selection below) reads it from there.
        CLibrary alone;
        alone.m_strPath = folder;
        alone.AddItem(item.get());
        item.release();
        alone.SaveLocked();
        if (grid) grid->RestartLoadOf(folder);
      }
    }
  } catch (const CLibraryError& error) {
    ReportError(name, error.what());
  }
  if (target) {
    // Hovering has usually selected the target already, and selecting it again would report no
    // change. So the node is selected quietly and SelectTreeItem is then called once itself, which
    // makes the grid show the folder in either case.
    m_bDragSelecting = true;
    GetTreeCtrl().SelectItem(target);
    m_bDragSelecting = false;
    SelectTreeItem(target);
  }
  Invalidate();
  return 0;
}

LRESULT CLibraryTreeView::OnDropFiles(WPARAM, LPARAM lParam) {
  auto* files = reinterpret_cast<CStringArray*>(lParam);
  CLibraryDoc* doc = LibraryDocument();
  if (!files || !doc) return 0;
  bool folders = false;
  for (INT_PTR i = 0; i < files->GetSize(); ++i) {
    // Plain files in the list are skipped. A folder that cannot be added is reported and the loop
    // goes on with the next one.
    if (!FolderExists((*files)[i])) continue;
    folders = true;
    try {
      doc->AddLibrary((*files)[i]);
    } catch (const CLibraryError& error) {
      ReportError((*files)[i], error.what());
    } catch (CException* e) {
      ReportException(e);
    }
  }
  // One update after the loop instead of one for each folder, as every update rebuilds the whole
  // tree. The file list itself is not freed here.
  if (folders) doc->UpdateAllViews(nullptr, HINT_LIBRARY_LIST_CHANGED);
  return 0;
}

void CLibraryTreeView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  CLibraryDoc* doc = LibraryDocument();
  if (ch == VK_DELETE && doc) {
    const HTREEITEM selected = GetTreeCtrl().GetSelectedItem();
    // Only nodes of the document's own list can be removed. The root and subfolders are not in
    // this array, so the Delete key does nothing to them here.
    for (INT_PTR k = 0; k < doc->m_libraryTreeItems.GetSize(); ++k) {
      if (doc->m_libraryTreeItems[k] != selected) continue;
      doc->SetSelectedLibrary(static_cast<int>(k));
      try {
        doc->RemoveSelectedLibrary();
      } catch (CException* e) {
        ReportException(e);
      }
      // The grid may still show the removed library, so it is sent back to the default folder.
      if (CLibraryListView* grid = ItemGrid()) grid->SetLibraryPath(CLibraryDoc::GetDefaultLibraryPath());
      break;
    }
  }
  CTreeView::OnKeyDown(ch, repeat, flags);
}

// ---- layers ----

IMPLEMENT_DYNCREATE(CLayerFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CLayerMainView, CView)
