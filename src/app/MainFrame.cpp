/*
 * Runs the main MDI window: it builds the ribbon, status bar, tab bar, tool tip and palettes, and
 * opens files dropped on it or forwarded to it. OnCreate restores the palettes from what OnClose
 * stored, so both must read m_bToolSaveLocation, m_bToolDisplay and the display bits alike. The
 * main menu is taken out of the creation data and kept as a source of drop-downs for
 * ShowRibbonMenu. The pickers and choice lists are rebuilt from the active drawing when a menu
 * opens. The command host is a member of this frame, so it is registered last in OnCreate and
 * withdrawn before the frame goes.
 */
#include "app/MainFrame.h"

#include <algorithm>
#include <cstring>

#include "app/ForwardedCommandLine.h"
#include "app/VellaraApp.h"
#include "document/VellaraDoc.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/CodePage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/Stream.h"
#include "platform/text/Conversion.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "resources/AppIds.h"
#include "resources/AppSettingsIds.h"
#include "tools/MoreWindowsDlg.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_DROPFILES()
  ON_WM_COPYDATA()
  ON_WM_INITMENU()
  ON_WM_ACTIVATEAPP()
  ON_WM_SIZE()
  ON_WM_ACTIVATE()
  ON_WM_QUERYNEWPALETTE()
  ON_NOTIFY(NM_CUSTOMDRAW, 0, OnToolTipCustomDraw)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
  ON_COMMAND(ID_VIEW_ALL_PALETTES, OnViewAllPalettes)
  ON_COMMAND_EX(ID_VIEW_TOOL_PALETTE, OnViewPalette)
  ON_COMMAND_EX(ID_VIEW_DIMENSION_PALETTE, OnViewPalette)
  ON_COMMAND_EX(ID_VIEW_SHOW_SIZE_PALETTE, OnViewPalette)
  ON_COMMAND_EX(ID_VIEW_RESIZE_PALETTE, OnViewPalette)
  ON_COMMAND_EX(ID_VIEW_ALIGNMENT_PALETTE, OnViewPalette)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOL_PALETTE, OnUpdateViewPalette)
  ON_UPDATE_COMMAND_UI(ID_VIEW_DIMENSION_PALETTE, OnUpdateViewPalette)
  ON_UPDATE_COMMAND_UI(ID_VIEW_SHOW_SIZE_PALETTE, OnUpdateViewPalette)
  ON_UPDATE_COMMAND_UI(ID_VIEW_RESIZE_PALETTE, OnUpdateViewPalette)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ALIGNMENT_PALETTE, OnUpdateViewPalette)
  ON_COMMAND(ID_VIEW_ATTRIBUTE_PALETTE, OnViewAttributePalette)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ATTRIBUTE_PALETTE, OnUpdateViewAttributePalette)
  ON_COMMAND(ID_VIEW_HIDE_TOOLBAR, OnHideToolbar)
  ON_COMMAND(ID_VIEW_SHOW_TOOLBAR, OnShowToolbar)
  ON_COMMAND(ID_EDIT_FIND_REPLACE, OnFindReplace)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND_REPLACE, OnUpdateDrawingDialog)
  ON_COMMAND(ID_LAYER_SETUP, OnLayerSetup)
  ON_UPDATE_COMMAND_UI(ID_LAYER_SETUP, OnUpdateDrawingDialog)
  ON_COMMAND(ID_WINDOW_MORE, OnWindowMore)
  ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_NCCALCSIZE()
  ON_WM_NCHITTEST()
  ON_WM_GETMINMAXINFO()
  ON_WM_NCRENDERINGCHANGED()
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kBarStateName = "PalleteState";
constexpr LPCTSTR kSummarySection = "PalleteState-Summary";
constexpr LPCTSTR kDisplayEntry = "Display";
// The bits of "Display": which palettes besides the tool palette show.
constexpr int kDisplayDimension = 2;
constexpr int kDisplayResize = 4;
constexpr int kDisplayShowSize = 8;
// The values are separate bits, so sums stay unambiguous: a stored 10 is 2 + 8, the dimension and
// show-size palettes.
constexpr int kDisplayAlignment = 16;

// Tool-tip texts: the string of the tool's id, cut to the buffers' 512 characters.
constexpr int kTipBufferLength = 512;

// Where a ribbon item's drop-down menu opens, beside the cursor.
constexpr int kMenuOffsetX = 18;
constexpr int kMenuOffsetY = 9;

// The File submenu's second item, which finds it among the main menu's submenus.
constexpr int kPreferenceAfterFile = 3;
// Offsets from File's position, not absolute positions, so they still hold when something stands
// before File: with File at 1, this submenu is at 7.
constexpr int kLayoutAfterFile = 6;
constexpr int kEditAfterFile = 1;
constexpr int kViewAfterFile = 2;
// Counted from the start of the main menu, unlike the offsets above.
constexpr int kHelpSubmenu = 8;
constexpr int kReshapeItem = 21;
constexpr int kZoomItem = 0;

CVellaraApp* App() { return GetVellaraApp(); }

// The position of the File submenu: the first whose item at position 1 is Open; -1 when none.
int FindFileSubmenu(HMENU menu) {
  const int count = ::GetMenuItemCount(menu);
  // Recognising File by a command id rather than by its caption makes the search work in both
  // interface languages.
  for (int i = 0; i < count; ++i)
    if (HMENU sub = ::GetSubMenu(menu, i); sub && ::GetMenuItemID(sub, 1) == ID_FILE_OPEN) return i;
  return -1;
}

// Whether the view shows a drawing.
bool IsDrawingView(CView* view) { return view && DYNAMIC_DOWNCAST(CVellaraDoc, view->GetDocument()) != nullptr; }

// The string of an id, cut to fit a buffer of `length` characters with its terminator, at a
// character boundary of the program code page.
CString TipText(UINT id, int length) {
  CString text;
  if (!text.LoadString(id)) return text;
  if (text.GetLength() < length) return text;
  const char* s = text.GetString();
  int cut = 0;
  // Steps over whole characters and keeps one byte for the terminator. With length 512, a two-byte
  // character starting at byte 510 would end at 512, beyond 511, so the text is cut to 510 bytes.
  while (cut < text.GetLength()) {
    const int step = ::IsDBCSLeadByte(static_cast<BYTE>(s[cut])) && s[cut + 1] ? 2 : 1;
    if (cut + step > length - 1) break;
    cut += step;
  }
  return text.Left(cut);
}

}  // namespace

CMainFrame::CMainFrame() : m_pMainMenu(new CMenu) {}

CMainFrame::~CMainFrame() {
  // The comparison leaves a host that someone else has set in place; without the reset, documents
  // would keep a reference to a destroyed member.
  if (&GetDocumentCommandHost() == &m_commandHost) SetDocumentCommandHost(nullptr);
  // A handle that no longer names a menu is only detached, so that deleting the CMenu does not
  // destroy it a second time.
  if (m_pMainMenu->GetSafeHmenu() && ::IsMenu(m_pMainMenu->GetSafeHmenu())) m_pMainMenu->DestroyMenu();
  else m_pMainMenu->Detach();
  delete m_pMainMenu;
  if (m_hProgramIcon) ::DestroyIcon(m_hProgramIcon);
  for (HICON& icon : m_hQuickIcons)
    if (icon) ::DestroyIcon(icon);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= FWS_ADDTOTITLE | WS_HSCROLL | WS_VSCROLL;
  cs.dwExStyle |= WS_EX_ACCEPTFILES;
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The menu is the source of drop-down menus, not a menu bar; the frame paints its own caption.
  if (cs.hMenu) m_pMainMenu->Attach(cs.hMenu);
  // Both changes come after the base class call and after the menu is attached: the base can no
  // longer bring the caption back, and m_pMainMenu keeps the handle that the window will not get.
  cs.style &= ~WS_CAPTION;
  cs.hMenu = nullptr;
  return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) { return CreateClient(cs, nullptr); }

// Returning -1 from here makes the window's creation fail, so a bar that cannot be created stops
// the start. The order matters: the tool tip before the palettes that take its pointer, the
// floating positions before the saved state, and the visibility after both.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  // Changing the style bit alone does not update the frame; SWP_FRAMECHANGED makes the system work
  // it out again.
  ModifyStyle(WS_MAXIMIZEBOX, 0, SWP_FRAMECHANGED);

  HINSTANCE instance = AfxGetInstanceHandle();
  m_hProgramIcon = static_cast<HICON>(::LoadImage(instance, MAKEINTRESOURCE(IDR_MAINFRAME), IMAGE_ICON, 24, 24, 0));
  const UINT quick[3] = {IDI_QUICK_SAVE, IDI_QUICK_UNDO, IDI_QUICK_REDO};
  for (int i = 0; i < 3; ++i)
    m_hQuickIcons[i] = static_cast<HICON>(::LoadImage(instance, MAKEINTRESOURCE(quick[i]), IMAGE_ICON, 20, 20, 0));

  EnableDocking(CBRS_ALIGN_TOP);
  // Must be set before the first FloatControlBar, which creates its floating frames from this
  // class; the casts at the end of this method count on it.
  m_pFloatingFrameClass = RUNTIME_CLASS(CCustomMiniDockFrameWnd);

  if (!m_wndRibbon.CreateEx(this, 0x800, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM, CRect(0, 0, 0, 0),
                            kRibbonId))
    return -1;
  m_wndRibbon.EnableDocking(CBRS_ALIGN_TOP);
  ShowControlBar(&m_wndRibbon, TRUE, FALSE);

  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(indicators, 4))
    return -1;

  if (!m_wndTabBar.CreateEx(this, 0x800, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, CRect(0, 0, 0, 0),
                            kTabBarId))
    return -1;
  m_wndTabBar.EnableDocking(CBRS_ALIGN_BOTTOM);
  ShowControlBar(&m_wndTabBar, TRUE, FALSE);

  if (!m_wndToolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return -1;
  m_wndToolTip.Activate(TRUE);

  if (!m_wndToolPalette.Create(this, &m_wndToolTip) || !m_wndDimPalette.Create(this, &m_wndToolTip) || !m_wndResizePalette.Create(this, &m_wndToolTip) ||
      !m_wndShowSizePalette.Create(this) || !m_wndAlignPalette.Create(this, &m_wndToolTip))
    return -1;

  // The whole screen stands in for the work area should the system call fail.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // These are default places, given before LoadBarState so that a saved layout can replace them.
  // With a work area 1920 wide starting at 0, the dimension palette starts at x = 1820.
  FloatControlBar(&m_wndToolPalette, CPoint(work.left + 10, work.top + 50), CBRS_ALIGN_TOP);
  FloatControlBar(&m_wndDimPalette, CPoint(work.right - 100, work.top + 50), CBRS_ALIGN_TOP);
  FloatControlBar(&m_wndResizePalette, CPoint(work.right - 230, work.top + 50), CBRS_ALIGN_TOP);
  FloatControlBar(&m_wndShowSizePalette, CPoint(work.left + 45, work.bottom - 95), CBRS_ALIGN_TOP);
  FloatControlBar(&m_wndAlignPalette, CPoint(work.left + 100, work.bottom - 170), CBRS_ALIGN_TOP);

  CVellaraApp* app = App();
  const bool display = app && app->m_bToolDisplay;
  const bool saveLocation = app && app->m_bToolSaveLocation;
  if (saveLocation) LoadBarState(kBarStateName);
  // Whatever the saved layout says, the tool palette ends up visible.
  if (!m_wndToolPalette.IsVisible()) ShowControlBar(&m_wndToolPalette, TRUE, FALSE);
  CControlBar* const others[4] = {&m_wndDimPalette, &m_wndResizePalette, &m_wndShowSizePalette, &m_wndAlignPalette};
  const int bits[4] = {kDisplayDimension, kDisplayResize, kDisplayShowSize, kDisplayAlignment};
  // Three cases: with display off the other palettes are hidden, even those the saved layout
  // showed; with display on and no saved locations the profile's bits decide; with both on, the
  // state just loaded stands.
  if (!display) {
    for (CControlBar* bar : others)
      if (bar->IsVisible()) ShowControlBar(bar, FALSE, FALSE);
  } else if (!saveLocation) {
    const int shown = app ? static_cast<int>(app->GetProfileInt(kSummarySection, kDisplayEntry, 0)) : 0;
    // Entries of others and bits pair up by index, so they must be kept in the same order. A
    // stored 20 is 4 + 16 and shows the resize and alignment palettes.
    for (int i = 0; i < 4; ++i) ShowControlBar(others[i], (shown & bits[i]) != 0, FALSE);
  }

  // The parent is a floating frame only while the palette floats; for a docked one the cast gives
  // null and the step is skipped.
  if (auto* floating = DYNAMIC_DOWNCAST(CCustomMiniDockFrameWnd, m_wndDimPalette.GetParent())) {
    floating->ShowMaximizeButton(true);
    floating->ToggleMaximized();
  }
  if (auto* floating = DYNAMIC_DOWNCAST(CCustomMiniDockFrameWnd, m_wndResizePalette.GetParent()))
    floating->ShowMaximizeButton(true);
  // Done last, so documents reach the host only when the bars exist, and a failed creation has
  // registered nothing.
  SetDocumentCommandHost(&m_commandHost);
  return 0;
}

void CMainFrame::OnDestroy() {
  // Withdrawn while the window still exists. The destructor repeats the test, which does nothing
  // once the host has been replaced.
  if (&GetDocumentCommandHost() == &m_commandHost) SetDocumentCommandHost(nullptr);
  CMDIFrameWnd::OnDestroy();
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  // The tool tip has to see the mouse messages before the base class, which may consume them.
  if (m_wndToolTip.m_hWnd) m_wndToolTip.RelayEvent(msg);
  return CMDIFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  CMDIFrameWnd::OnUpdateFrameTitle(addToTitle);
  // The title is painted by the frame itself in its client area, so a changed title needs a
  // repaint there; the child windows are spared.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
}

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) {
  // Other senders' data goes to default handling, so the file list is read only from blocks marked
  // as a command line.
  if (!data || data->dwData != kForwardedCommandLineData) return static_cast<BOOL>(Default());
  // Each file reports its own failure; the others still open.
  for (const CString& file : ForwardedFileNames(*data)) AfxGetApp()->OpenDocumentFile(file);
  (void)wnd;
  return TRUE;
}

// Stores the placement and palettes before the base class closes the window, since afterwards
// there would be no visibility left to ask for. The values are also written when the user then
// cancels the closing.
void CMainFrame::OnClose() {
  if (CVellaraApp* app = App()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(&placement))
      app->WriteProfileBinary("MainWindow", "Placement", reinterpret_cast<LPBYTE>(&placement), sizeof placement);
    // Either the whole bar layout is stored or just the visibility bits, matching the choice
    // OnCreate makes when it reads them back.
    if (app->m_bToolSaveLocation) {
      SaveBarState(kBarStateName);
    } else {
      // Stays 0 when palettes are not displayed at the start; otherwise visible dimension and
      // resize palettes give 2 + 4 = 6.
      int shown = 0;
      if (app->m_bToolDisplay) {
        if (m_wndDimPalette.IsVisible()) shown += kDisplayDimension;
        if (m_wndResizePalette.IsVisible()) shown += kDisplayResize;
        if (m_wndShowSizePalette.IsVisible()) shown += kDisplayShowSize;
        if (m_wndAlignPalette.IsVisible()) shown += kDisplayAlignment;
      }
      app->WriteProfileInt(kSummarySection, kDisplayEntry, shown);
    }
  }
  CMDIFrameWnd::OnClose();
}

CVellaraDoc* CMainFrame::GetActiveDrawing() {
  CMDIChildWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  // The test has already checked the document's class, which makes the static cast valid; a child
  // with another kind of document gives null.
  return IsDrawingView(view) ? static_cast<CVellaraDoc*>(view->GetDocument()) : nullptr;
}

bool CMainFrame::IsOpenDrawing(CVellaraDoc* doc) {
  CVellaraApp* app = App();
  return app && app->IsOpenDrawing(doc);
}

// Local files dropped on the main window open like any file the user opens.
void CMainFrame::OnDropFiles(HDROP drop) {
  SetActiveWindow();
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = ::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    CString file;
    // The length leaves out the terminator, hence the extra character in the buffer and in the
    // size passed with it.
    const UINT length = ::DragQueryFile(drop, i, nullptr, 0);
    ::DragQueryFile(drop, i, file.GetBuffer(static_cast<int>(length) + 1), length + 1);
    file.ReleaseBuffer(static_cast<int>(length));
    AfxGetApp()->OpenDocumentFile(file);
  }
  ::DragFinish(drop);
}

// Keeps the modeless dialogs in step with the open documents. Without documents both are
// destroyed; the layer dialog also goes when no MDI child shows a drawing, even if other documents
// are open.
void CMainFrame::IdleUpdate() {
  CVellaraApp* app = App();
  if (app && !app->HasOpenDocuments()) {
    if (m_dlgFindReplace.m_hWnd) m_dlgFindReplace.DestroyWindow();
    if (m_dlgLayerSetup.m_hWnd) m_dlgLayerSetup.DestroyWindow();
  }
  if (!m_dlgLayerSetup.m_hWnd || !m_dlgLayerSetup.IsWindowVisible()) return;
  if (m_hWndMDIClient) {
    // FromHandlePermanent gives null for a window without a permanent object, and the cast then
    // skips it. One child with a drawing is enough to keep the dialog.
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      auto* frame = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(child));
      if (frame && IsDrawingView(frame->GetActiveView())) {
        // The window refreshes itself when it becomes active; refreshing it while the user
        // works in it would take the focus to the name field on every pass.
        if (::GetActiveWindow() != m_dlgLayerSetup.m_hWnd) m_dlgLayerSetup.Refresh();
        return;
      }
    }
  }
  m_dlgLayerSetup.DestroyWindow();
}

void CMainFrame::FocusEditCoordinates() {
  if (m_wndResizePalette.m_hWnd && m_wndResizePalette.IsVisible()) m_wndResizePalette.SetFocus();
}

void CMainFrame::SelectTool(UINT commandId) { m_wndToolPalette.SelectVariant(commandId); }

void CMainFrame::OnActivateApp(BOOL active, DWORD threadId) {
  CMDIFrameWnd::OnActivateApp(active, threadId);
  if (!active) {
    // The list holds just the bars hidden by this deactivation, so a palette the user had closed
    // earlier is not brought back on return. Docked bars are left alone because they do not float
    // above other programs.
    m_hiddenBars.RemoveAll();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
      auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
      if (!bar->IsFloating()) continue;
      CWnd* floating = bar->GetParent();
      if (!floating || !floating->IsWindowVisible()) continue;
      m_hiddenBars.AddTail(bar);
      ShowControlBar(bar, FALSE, FALSE);
    }
  } else {
    // Walks backwards from the tail, so the bars reappear in the reverse of the order in which
    // they were hidden.
    for (POSITION pos = m_hiddenBars.GetTailPosition(); pos;)
      ShowControlBar(static_cast<CControlBar*>(m_hiddenBars.GetPrev(pos)), TRUE, FALSE);
  }
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CMDIFrameWnd::OnSize(type, cx, cy);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Calls the default window procedure directly, passing over the activation handling of the base
// class.
void CMainFrame::OnActivate(UINT, CWnd*, BOOL) { Default(); }

BOOL CMainFrame::OnQueryNewPalette() {
  SendMessageToDescendants(WM_QUERYNEWPALETTE);
  return CMDIFrameWnd::OnQueryNewPalette();
}

void CMainFrame::OnToolTipCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMTTCUSTOMDRAW*>(header);
  // Without DT_SINGLELINE, line breaks in a tip's text start new lines.
  draw->uDrawFlags = (draw->uDrawFlags & ~DT_SINGLELINE) | DT_EXPANDTABS;
  *result = 0;
}

BOOL CMainFrame::OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
  // The tool tip receives only a pointer, so the text must outlive this call; the next request
  // overwrites it.
  static char ansiBuffer[kTipBufferLength];
  static WCHAR wideBuffer[kTipBufferLength];
  UINT_PTR id = header->idFrom;
  const bool ansi = header->code == TTN_NEEDTEXTA;
  const UINT flags = ansi ? reinterpret_cast<NMTTDISPINFOA*>(header)->uFlags : reinterpret_cast<NMTTDISPINFOW*>(header)->uFlags;
  // With this flag idFrom holds a window handle, and the control's id, which is also its string
  // id, has to be fetched from the window.
  if (flags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
  *result = 0;
  // Returning FALSE leaves the request unhandled, so it can go on to another handler.
  if (id == 0) return FALSE;
  const CString text = TipText(static_cast<UINT>(id), kTipBufferLength);
  if (text.IsEmpty()) return FALSE;
  if (ansi) {
    // TipText keeps the text to at most 511 bytes, so the copy with its terminator fits the
    // 512-byte buffer.
    std::memcpy(ansiBuffer, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = ansiBuffer;
  } else {
    int n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.GetString(), -1, wideBuffer, kTipBufferLength);
    if (n <= 0) {
      // Too long once widened: as much as fits, cut at a character.
      n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.GetString(), text.GetLength(), wideBuffer, kTipBufferLength - 1);
      wideBuffer[std::max(n, 0)] = 0;
    }
    reinterpret_cast<NMTTDISPINFOW*>(header)->lpszText = wideBuffer;
  }
  ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  return TRUE;
}

CControlBar* CMainFrame::PaletteOf(UINT id) {
  switch (id) {
    case ID_VIEW_TOOL_PALETTE: return &m_wndToolPalette;
    case ID_VIEW_DIMENSION_PALETTE: return &m_wndDimPalette;
    case ID_VIEW_SHOW_SIZE_PALETTE: return &m_wndShowSizePalette;
    case ID_VIEW_RESIZE_PALETTE: return &m_wndResizePalette;
    case ID_VIEW_ALIGNMENT_PALETTE: return &m_wndAlignPalette;
    default: return nullptr;
  }
}

void CMainFrame::OnViewAllPalettes() {
  CControlBar* const bars[4] = {&m_wndToolPalette, &m_wndDimPalette, &m_wndShowSizePalette, &m_wndAlignPalette};
  // One hidden palette among the four is enough to show them all; they are hidden only when all
  // four are visible.
  const bool allVisible = std::all_of(std::begin(bars), std::end(bars), [](CControlBar* b) { return b->IsVisible(); });
  for (CControlBar* bar : bars) ShowControlBar(bar, allVisible ? FALSE : TRUE, FALSE);
}

BOOL CMainFrame::OnViewPalette(UINT id) {
  CControlBar* bar = PaletteOf(id);
  // FALSE tells the command routing to go on looking for a handler.
  if (!bar) return FALSE;
  ShowControlBar(bar, bar->IsVisible() ? FALSE : TRUE, FALSE);
  return TRUE;
}

void CMainFrame::OnUpdateViewPalette(CCmdUI* cmdUI) {
  if (CControlBar* bar = PaletteOf(cmdUI->m_nID)) cmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}

// Reuses a dialog whose window exists, hidden or not, so choosing the command again brings the
// same dialog to the front instead of creating a second.
template <class Dialog>
void CMainFrame::ShowModeless(Dialog& dialog) {
  if (dialog.m_hWnd) {
    if (!dialog.IsWindowVisible()) dialog.ShowWindow(SW_SHOW);
    dialog.BringWindowToTop();
    return;
  }
  if (dialog.Create(this)) dialog.ShowWindow(SW_SHOW);
}

// Both dialogs work on a drawing: the drawing document enables them before they reach here.
void CMainFrame::OnUpdateDrawingDialog(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

void CMainFrame::OnFindReplace() { ShowModeless(m_dlgFindReplace); }

void CMainFrame::OnLayerSetup() { ShowModeless(m_dlgLayerSetup); }

void CMainFrame::OnWindowMore() {
  CMoreWindowsDlg dialog(this);
  dialog.DoModal();
}

// There is no help index to search here: the program's help is its manual, which Help Topics
// opens as the manual's own item does.
void CMainFrame::OnHelpFinder() { SendMessage(WM_COMMAND, ID_HELP_ONLINE_MANUAL); }

// Gives the "none" item firstId and choice i the id firstId + 1 + i, so the third choice, index 2,
// is firstId + 3. The handle is the caller's, to attach to a menu or to destroy.
HMENU CMainFrame::BuildChoicesPopup(UINT noneTextId, UINT firstId, const CStringArray& choices) {
  HMENU popup = ::CreatePopupMenu();
  CString none;
  none.LoadString(noneTextId);
  ::AppendMenu(popup, MF_STRING, firstId, none);
  for (INT_PTR i = 0; i < choices.GetSize(); ++i)
    ::AppendMenu(popup, MF_STRING, firstId + 1 + static_cast<UINT>(i), choices[i]);
  return popup;
}

// Refreshes the drop-downs that depend on the active drawing just before the menu shows. The items
// are replaced by position, so the menu resource's order and these numbers must change together.
void CMainFrame::OnInitMenu(CMenu* menu) {
  CMDIFrameWnd::OnInitMenu(menu);
  CVellaraDoc* doc = GetActiveDrawingDocument();
  if (!doc || !menu || !menu->GetSafeHmenu()) return;
  const int file = FindFileSubmenu(menu->GetSafeHmenu());
  // Pop-ups without a File submenu also arrive here and are left as they are.
  if (file < 0) return;
  CString text;
  if (HMENU preference = ::GetSubMenu(menu->GetSafeHmenu(), file + kPreferenceAfterFile)) {
    // The menus stay attached, to draw their items; a rebuild leaves the old handle to the
    // menu bar, which destroys it when the item changes.
    CPackedItem* packed = doc->GetPackedItemCount() > 0 ? doc->GetPackedItem(0) : nullptr;
    m_colorMenu.Build(doc->GetPalette(), IDS_COLORS_TITLE, ID_EDIT_COLORS_PICKER);
    text.LoadString(IDS_EDIT_COLORS);
    ::ModifyMenu(preference, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_colorMenu.GetSafeHmenu()), text);
    // The packed pointer is null for a drawing without patterns, because item 0 is asked for only
    // when the count is above zero.
    m_editPatternMenu.Build(packed, doc->GetPackedItemCount(), IDS_PATTERNS_TITLE, ID_EDIT_PATTERNS_PICKER);
    text.LoadString(IDS_EDIT_PATTERNS);
    ::ModifyMenu(preference, 3, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_editPatternMenu.GetSafeHmenu()),
                 text);
    m_duplicatePatternMenu.Build(packed, doc->GetPackedItemCount(), IDS_PATTERNS_TITLE, ID_DUPLICATE_PATTERNS_PICKER);
    text.LoadString(IDS_DUPLICATE_PATTERNS);
    ::ModifyMenu(preference, 4, MF_BYPOSITION | MF_POPUP,
                 reinterpret_cast<UINT_PTR>(m_duplicatePatternMenu.GetSafeHmenu()), text);
  }
  // ModifyMenu destroys the drop-down it replaces and the menu takes over the new one, so building
  // fresh lists on each opening does not pile up handles.
  if (HMENU layout = ::GetSubMenu(menu->GetSafeHmenu(), file + kLayoutAfterFile)) {
    CStringArray grid, angles;
    doc->GetGridChoices(grid);
    doc->GetAngleSnapChoices(angles);
    text.LoadString(IDS_SET_GRID);
    ::ModifyMenu(layout, 1, MF_BYPOSITION | MF_POPUP,
                 reinterpret_cast<UINT_PTR>(BuildChoicesPopup(IDS_GRID_NONE, ID_GRID_NONE, grid)), text);
    text.LoadString(IDS_SET_ANGLE_SNAP);
    ::ModifyMenu(layout, 2, MF_BYPOSITION | MF_POPUP,
                 reinterpret_cast<UINT_PTR>(BuildChoicesPopup(IDS_ANGLE_SNAP_NONE, ID_ANGLE_SNAP_NONE, angles)), text);
  }
}

// Opens the menu behind a ribbon item and posts the choice to this frame, so the command runs
// after the menu has closed. For pickers and choice lists, the command id is also the first id of
// the range that the choice comes from.
void CMainFrame::ShowRibbonMenu(UINT commandId) {
  CVellaraDoc* doc = GetActiveDrawingDocument();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const int x = cursor.x + kMenuOffsetX, y = cursor.y + kMenuOffsetY;
  // A menu of the resources or the main menu, tracked here; its choice is posted.
  auto track = [&](HMENU popup, UINT flags) {
    // Lets the cases below hand over the result of a failed lookup without testing it.
    if (!popup) return;
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(popup, flags | TPM_RETURNCMD | TPM_LEFTALIGN, x, y, 0, m_hWnd, nullptr));
    if (chosen) PostMessage(WM_COMMAND, chosen);
  };
  // A picker: its first command plus the chosen index.
  auto pick = [&](CAttributeMenu& picker) {
    const int index = picker.PickAtCursor(this);
    // A negative index means nothing was picked. Index 0 is the first entry and posts the first id
    // itself.
    if (index >= 0) PostMessage(WM_COMMAND, picker.GetFirstId() + static_cast<UINT>(index));
  };
  HMENU main = m_pMainMenu->GetSafeHmenu();
  const int file = main ? FindFileSubmenu(main) : -1;
  // Position -1 asks for the submenu itself, another position for the drop-down nested at that
  // item; a missing main menu gives null.
  auto item = [&](int submenu, int position) -> HMENU {
    HMENU sub = submenu >= 0 && main ? ::GetSubMenu(main, submenu) : nullptr;
    return sub && position >= 0 ? ::GetSubMenu(sub, position) : sub;
  };
  switch (commandId) {
    case ID_RIBBON_RECENT_FILES: {
      CMenu recent;
      if (!recent.LoadMenu(IDR_RECENT_FILE_MENU)) return;
      // The resource is a menu bar, and its first drop-down is the one to show. The local CMenu
      // must live until tracking ends, because it owns that drop-down.
      track(::GetSubMenu(recent.GetSafeHmenu(), 0), 0);
      break;
    }
    // The test for File must come before the addition: a failed search gives -1, and -1 + 1 would
    // be 0, which item would accept as the first submenu.
    case ID_EDIT_SMOOTH: track(file < 0 ? nullptr : item(file + kEditAfterFile, kReshapeItem), TPM_NONOTIFY); break;
    case ID_VIEW_ZOOM_MENU: track(file < 0 ? nullptr : item(file + kViewAfterFile, kZoomItem), TPM_NONOTIFY); break;
    case ID_RIBBON_HELP: track(item(kHelpSubmenu, -1), TPM_NONOTIFY); break;
    case ID_EDIT_COLORS_PICKER:
      if (!doc) return;
      // Rebuilt at each opening because the active drawing, and with it the palette, may have
      // changed since the last time.
      m_colorMenu.Build(doc->GetPalette(), IDS_COLORS_TITLE, ID_EDIT_COLORS_PICKER);
      pick(m_colorMenu);
      break;
    case ID_EDIT_PATTERNS_PICKER:
    case ID_DUPLICATE_PATTERNS_PICKER: {
      if (!doc) return;
      // Each picker gets its own command as first id, so the same pattern index leads to editing
      // or to duplicating.
      CPatternMenu& picker = commandId == ID_EDIT_PATTERNS_PICKER ? m_editPatternMenu : m_duplicatePatternMenu;
      picker.Build(doc->GetPackedItemCount() > 0 ? doc->GetPackedItem(0) : nullptr, doc->GetPackedItemCount(),
                   IDS_PATTERNS_TITLE, commandId);
      pick(picker);
      break;
    }
    case ID_GRID_NONE:
    case ID_ANGLE_SNAP_NONE: {
      if (!doc) return;
      CStringArray choices;
      if (commandId == ID_GRID_NONE) doc->GetGridChoices(choices);
      else doc->GetAngleSnapChoices(choices);
      HMENU popup = BuildChoicesPopup(commandId == ID_GRID_NONE ? IDS_GRID_NONE : IDS_ANGLE_SNAP_NONE, commandId, choices);
      // This popup is attached to no menu, so nothing else would free it; it is destroyed once
      // tracking has returned.
      track(popup, 0);
      ::DestroyMenu(popup);
      break;
    }
    default: break;
  }
}
