// Windows: creation and destruction order, geometry and sizing limits, hit testing,
// focus, mouse leave, cursors, caret, beeps, registered messages, control notifications,
// input-method characters, owner-drawn menu items, owned pop-ups and monitors.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/Menu.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/Wnd.h"
#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/PlatformUi.h"
#include "support/UiTestSupport.h"

namespace {

std::vector<std::string> g_events;

// A window that records the messages it handles by name.
class RecordingWnd : public CWnd {
 public:
  std::string name;
  int minWidth = 0;
  UINT leaveCount = 0;
  UINT cursorId = 0;
  std::vector<UINT> chars;
  std::vector<UINT> imeChars;

  BOOL Make(const char* n, DWORD style, const CRect& r, CWnd* parent = nullptr, UINT id = 0) {
    name = n;
    return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), n, style, r, parent, id);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT) {
    g_events.push_back(name + ":create");
    return 0;
  }
  afx_msg void OnDestroy() { g_events.push_back(name + ":destroy"); }
  afx_msg void OnNcDestroy() {
    g_events.push_back(name + ":ncdestroy");
    CWnd::OnNcDestroy();
  }
  afx_msg void OnSetFocus(CWnd*) { g_events.push_back(name + ":setfocus"); }
  afx_msg void OnKillFocus(CWnd*) { g_events.push_back(name + ":killfocus"); }
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi) {
    if (minWidth) mmi->ptMinTrackSize.x = minWidth;
  }
  afx_msg void OnMouseLeave() { ++leaveCount; }
  afx_msg void OnMouseMove(UINT, CPoint) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    TrackMouseEvent(&track);
  }
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
    if (cursorId && hit == HTCLIENT) {
      SetCursor(LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(cursorId)));
      return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hit, message);
  }
  afx_msg void OnChar(UINT ch, UINT, UINT) { chars.push_back(ch); }
  afx_msg LRESULT OnImeChar(WPARAM w, LPARAM) {
    imeChars.push_back(static_cast<UINT>(w));
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_GETMINMAXINFO()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_CHAR()
  ON_MESSAGE(WM_IME_CHAR, OnImeChar)
END_MESSAGE_MAP()

class WindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_events.clear();
  }
};

TEST_F(WindowTest, DestroyingAParentTellsItFirstAndLetsGoOfItLast) {
  RecordingWnd parent, child, grandchild;
  ASSERT_TRUE(parent.Make("p", WS_POPUP, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(child.Make("c", WS_CHILD, CRect(0, 0, 50, 50), &parent, 1));
  ASSERT_TRUE(grandchild.Make("g", WS_CHILD, CRect(0, 0, 10, 10), &child, 2));
  g_events.clear();
  HWND childHandle = child;
  parent.DestroyWindow();
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:destroy", "c:destroy", "g:destroy", "g:ncdestroy", "c:ncdestroy",
                                                 "p:ncdestroy"}));
  EXPECT_FALSE(IsWindow(childHandle));
  EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST_F(WindowTest, SizeLimitsOfGetMinMaxInfoHoldForSizing) {
  RecordingWnd frame;
  frame.minWidth = 300;
  ASSERT_TRUE(frame.Make("f", WS_POPUP | WS_THICKFRAME, CRect(0, 0, 400, 200)));
  frame.MoveWindow(10, 10, 120, 80);
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(10, 10, 310, 90));
  // The frame takes its room from the client area.
  CRect client;
  frame.GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(300 - 8, 80 - 8));
  CRect adjusted(0, 0, 292, 72);
  AdjustWindowRectEx(&adjusted, WS_POPUP | WS_THICKFRAME, FALSE, 0);
  EXPECT_EQ(adjusted.Size(), CSize(300, 80));
}

TEST_F(WindowTest, WindowPlacementRoundTrips) {
  RecordingWnd frame;
  ASSERT_TRUE(frame.Make("f", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 40, 330, 240)));
  frame.ShowWindow(SW_SHOWMAXIMIZED);
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(frame.GetWindowPlacement(&wp));
  EXPECT_EQ(wp.length, 44u);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(30, 40, 330, 240));
  frame.ShowWindow(SW_RESTORE);
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(30, 40, 330, 240));
  wp.rcNormalPosition = CRect(5, 6, 105, 106);
  wp.showCmd = SW_SHOWNORMAL;
  frame.SetWindowPlacement(&wp);
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(5, 6, 105, 106));
}

// Positions come from settings files too: one at the far end of the int range keeps the
// window's size and its far edge within that range.
TEST_F(WindowTest, WindowsMovedToTheFarEndKeepTheirSize) {
  RecordingWnd frame;
  ASSERT_TRUE(frame.Make("f", WS_OVERLAPPEDWINDOW, CRect(0, 0, 120, 30)));
  frame.SetWindowPos(nullptr, INT_MAX, INT_MAX - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(INT_MAX - 120, INT_MAX - 30, INT_MAX, INT_MAX));
  frame.SetWindowPos(nullptr, INT_MIN, -5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(INT_MIN, -5, INT_MIN + 120, 25));
}

// A static-like window that lets clicks through to what lies below it.
class TransparentWnd : public CWnd {
 protected:
  afx_msg LRESULT OnNcHitTest(CPoint) { return HTTRANSPARENT; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TransparentWnd, CWnd)
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

TEST_F(WindowTest, WindowFromPointFindsTheDeepestWindowThatTakesThePoint) {
  RecordingWnd top, left, hidden, disabled;
  TransparentWnd glass;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300)));
  ASSERT_TRUE(left.Make("left", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
  ASSERT_TRUE(hidden.Make("hidden", WS_CHILD, CRect(100, 0, 200, 100), &top, 2));
  ASSERT_TRUE(disabled.Make("disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(200, 0, 300, 100), &top, 3));
  ASSERT_TRUE(glass.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &left, 4));
  struct Case {
    POINT screen;
    HWND expected;
  };
  const Case cases[] = {
      {{120, 120}, left.m_hWnd},  // through the glass
      {{170, 170}, left.m_hWnd},
      {{250, 150}, top.m_hWnd},  // hidden windows are not there
      {{350, 150}, top.m_hWnd},  // nor disabled ones
      {{350, 250}, top.m_hWnd},
      {{50, 50}, GetDesktopWindow()},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  glass.DestroyWindow();
}

// The window posted WM_DROPFILES for files dropped at the screen point, null for none; the
// drop is read and finished.
HWND DropTargetOf(POINT screen, std::vector<std::string>* files = nullptr, POINT* client = nullptr) {
  PlatformPostDrop(screen, {"/plans/a.v55", "/plans/b c.v55"});
  MSG msg;
  HWND target = nullptr;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message != WM_DROPFILES) {
      DispatchMessage(&msg);
      continue;
    }
    target = msg.hwnd;
    auto drop = reinterpret_cast<HDROP>(msg.wParam);
    for (UINT i = 0; files && i < DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0); ++i) {
      char name[64] = {};
      EXPECT_EQ(DragQueryFile(drop, i, name, sizeof name), DragQueryFile(drop, i, nullptr, 0));
      files->push_back(name);
    }
    if (client) {
      EXPECT_TRUE(DragQueryPoint(drop, client));
    }
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "a finished drop is gone";
  }
  return target;
}

TEST_F(WindowTest, DroppedFilesGoToTheNearestWindowThatAcceptsThem) {
  RecordingWnd top, taker, plain, other;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300)));
  ASSERT_TRUE(taker.Make("taker", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
  ASSERT_TRUE(plain.Make("plain", WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &top, 2));
  ASSERT_TRUE(other.Make("other", WS_POPUP | WS_VISIBLE, CRect(500, 100, 600, 200), &top));
  top.DragAcceptFiles(TRUE);
  DragAcceptFiles(taker.m_hWnd, TRUE);
  std::vector<std::string> files;
  POINT client{};
  EXPECT_EQ(DropTargetOf({130, 140}, &files, &client), taker.m_hWnd);
  EXPECT_EQ(files, (std::vector<std::string>{"/plans/a.v55", "/plans/b c.v55"}));
  EXPECT_EQ(CPoint(client), CPoint(30, 40));
  EXPECT_EQ(DropTargetOf({250, 150}), top.m_hWnd) << "a child that takes no files hands them to its parent";
  EXPECT_EQ(DropTargetOf({550, 150}), nullptr) << "nor does a window hand them to its owner";
  DragAcceptFiles(taker.m_hWnd, FALSE);
  EXPECT_EQ(DropTargetOf({130, 140}), top.m_hWnd);
  top.EnableWindow(FALSE);
  EXPECT_EQ(DropTargetOf({250, 150}), nullptr) << "a disabled window takes none (a modal dialog is up)";

  // Short buffers get as much of the name as fits.
  top.EnableWindow(TRUE);
  PlatformPostDrop({250, 150}, {"/plans/a.v55"});
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_DROPFILES) DispatchMessage(&msg);
  ASSERT_EQ(msg.message, WM_DROPFILES);
  auto drop = reinterpret_cast<HDROP>(msg.wParam);
  char small[5];
  EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 4u);
  EXPECT_STREQ(small, "/pla");
  EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 0u);
  DragFinish(drop);
}

TEST_F(WindowTest, FocusMovesWithKillFocusFirst) {
  RecordingWnd top, a, b;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200)));
  ASSERT_TRUE(a.Make("a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
  ASSERT_TRUE(b.Make("b", WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 50), &top, 2));
  a.SetFocus();
  g_events.clear();
  b.SetFocus();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:killfocus", "b:setfocus"}));
  EXPECT_EQ(GetFocus(), b.m_hWnd);
  // A hidden or disabled window gives its focus up.
  b.EnableWindow(FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, LeavingATrackedWindowPostsMouseLeave) {
  RecordingWnd top, inner;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300)));
  ASSERT_TRUE(inner.Make("inner", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &top, 1));
  PlatformPumpUntilIdle();
  GestureScript(inner).Move({5, 5}).Move({50, 50}).Move({150, 150});
  PlatformPumpUntilIdle();
  EXPECT_EQ(inner.leaveCount, 1u);
  EXPECT_EQ(top.leaveCount, 0u);
}

TEST_F(WindowTest, SetCursorOnMouseMovesShowsTheProgramCursor) {
  static const BYTE png[] = {0x89, 'P', 'N', 'G'};  // a cursor resource need only exist here
  AfxRegisterCursor(213, [] { return std::vector<BYTE>(png, png + sizeof png); }, POINT{7, 7});
  RecordingWnd top;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  PlatformPumpUntilIdle();
  top.cursorId = 213;
  GestureScript(top).Move({20, 20});
  PlatformPumpUntilIdle();
  EXPECT_EQ(CurrentCursorId(), 213u);
  EXPECT_EQ(LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(214)), nullptr);  // not a resource
  EXPECT_EQ(GetCursorResourceId(LoadCursor(nullptr, IDC_NO)), 32648u);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(WindowTest, CaretShowsAsManyTimesAsItWasHidden) {
  RecordingWnd top;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  top.CreateSolidCaret(1, 14);
  EXPECT_FALSE(PlatformCaretState().visible);  // made hidden
  top.ShowCaret();
  CWnd::SetCaretPos(CPoint(12, 30));
  EXPECT_TRUE(PlatformCaretState().visible);
  EXPECT_EQ(CRect(PlatformCaretState().rect), CRect(12, 30, 13, 44));
  top.HideCaret();
  top.HideCaret();
  top.ShowCaret();
  EXPECT_FALSE(PlatformCaretState().visible);
  top.ShowCaret();
  EXPECT_TRUE(PlatformCaretState().visible);
  top.DestroyWindow();  // the caret goes with its window
  EXPECT_EQ(PlatformCaretState().owner, nullptr);
}

TEST_F(WindowTest, BeepsAndMessageBoxesAreRecorded) {
  MessageBeep(MB_ICONERROR);
  MessageBeep(0xFFFFFFFF);
  EXPECT_EQ(PlatformBeeps(), (std::vector<UINT>{MB_ICONERROR, 0xFFFFFFFF}));
  RecordingWnd top;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  MessageBoxAnswers answers({IDNO});
  EXPECT_EQ(top.MessageBox("Delete it?", "Vellara", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].owner, top.m_hWnd);
  EXPECT_EQ(PlatformMessageBoxes()[0].type, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  EXPECT_TRUE(top.IsWindowEnabled());  // its owner waits only while it shows
  // No answer for a box is a failure, not a hang.
  PlatformSetMessageBoxResponder(nullptr);
  EXPECT_THROW(AfxMessageBox("Nobody answers"), PlatformStallError);
}

// A window answering a registered message and its child's notifications.
UINT g_registered = RegisterWindowMessage("UM_SETCAPS");

class NotifiedWnd : public CWnd {
 public:
  std::vector<std::string> got;

 protected:
  afx_msg LRESULT OnSetCaps(WPARAM w, LPARAM) {
    got.push_back("caps " + std::to_string(w));
    return 42;
  }
  afx_msg void OnClicked() { got.push_back("clicked"); }
  afx_msg void OnRange(UINT id) { got.push_back("range " + std::to_string(id)); }
  afx_msg void OnNotified(NMHDR* n, LRESULT* result) {
    got.push_back("notify " + std::to_string(n->idFrom));
    *result = 7;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NotifiedWnd, CWnd)
  ON_REGISTERED_MESSAGE(g_registered, OnSetCaps)
  ON_CONTROL(0, 8004, OnClicked)
  ON_CONTROL_RANGE(1, 41183, 41190, OnRange)
  ON_NOTIFY(0xFFF0, 12, OnNotified)
END_MESSAGE_MAP()

// A control that handles its own change notification before its parent.
class SelfNotifyingWnd : public CWnd {
 public:
  int own = 0;

 protected:
  afx_msg void OnOwnChange() { ++own; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfNotifyingWnd, CWnd)
  ON_CONTROL_REFLECT(0x0300, OnOwnChange)
END_MESSAGE_MAP()

TEST_F(WindowTest, RegisteredMessagesAndNotificationsReachTheirHandlers) {
  EXPECT_EQ(RegisterWindowMessage("um_setcaps"), g_registered);  // names compare without case
  EXPECT_NE(RegisterWindowMessage("UM_LINEWIDTH_UPDATE"), g_registered);
  EXPECT_GE(g_registered, 0xC000u);
  NotifiedWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  SelfNotifyingWnd edit;
  ASSERT_TRUE(edit.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD, CRect(0, 0, 5, 5), &parent, 41185));
  EXPECT_EQ(parent.SendMessage(g_registered, 3), 42);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(8004, 0), reinterpret_cast<LPARAM>(edit.m_hWnd));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(41185, 1), reinterpret_cast<LPARAM>(edit.m_hWnd));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(41185, 0x0300), reinterpret_cast<LPARAM>(edit.m_hWnd));
  NMHDR nmhdr{edit.m_hWnd, 12, 0xFFF0};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&nmhdr)), 7);
  EXPECT_EQ(parent.got, (std::vector<std::string>{"caps 3", "clicked", "range 41185", "notify 12"}));
  EXPECT_EQ(edit.own, 1);  // reflected to the control, and not to the parent
  edit.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(WindowTest, TypedTextBecomesCharactersOfTheProgramCodePage) {
  RecordingWnd top;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  top.SetFocus();
  PlatformPumpUntilIdle();
  UINT saved = GetACP();
  SetProgramCodePage(CP_SJIS);
  GestureScript(top).Type(u"a\u65E5").KeyDown(VK_SHIFT).Key('B').KeyUp(VK_SHIFT);
  PlatformPumpUntilIdle();
  SetProgramCodePage(saved);
  // ASCII as WM_CHAR; the double-byte character as WM_IME_CHAR, then its two bytes.
  EXPECT_EQ(top.imeChars, std::vector<UINT>{0x93FA});
  EXPECT_EQ(top.chars, (std::vector<UINT>{'a', 0x93, 0xFA, 'B'}));
}

// A menu whose items it draws itself.
class SwatchMenu : public CMenu {
 public:
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    mis->itemWidth = 20 + static_cast<UINT>(mis->itemData);
    mis->itemHeight = 18;
  }
};

TEST_F(WindowTest, OwnerDrawnItemsAreMeasuredBeforeTheMenuShows) {
  RecordingWnd owner;
  ASSERT_TRUE(owner.Make("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  SwatchMenu menu;
  menu.CreatePopupMenu();
  for (int i = 0; i < 25; ++i)
    menu.AppendMenu(MF_OWNERDRAW | (i > 0 && i % 20 == 0 ? MF_MENUBREAK : 0), 47000 + i,
                    reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(i)));
  PopupMenuAnswers answers([&](const PlatformPopupMenuRequest& request) -> UINT {
    EXPECT_EQ(GetMenuItemMeasuredSize(request.menu, 3, MF_BYPOSITION).cx, 23);
    EXPECT_EQ(GetMenuItemMeasuredSize(request.menu, 47024, MF_BYCOMMAND).cy, 18);
    EXPECT_TRUE(GetMenuState(request.menu, 20, MF_BYPOSITION) & MF_MENUBREAK);
    return 47004;
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), 47004);
  EXPECT_EQ(GetMenuItemData(menu, 47004, MF_BYCOMMAND), 4u);
}

TEST_F(WindowTest, ResourceMenusAndAcceleratorsLoadInTheInterfaceLanguage) {
  static const MENU_RESOURCE_ITEM english[] = {{0, MF_POPUP, 0, "&File"},
                                               {1, MF_STRING, 57600, "&New\tCtrl+N"},
                                               {1, MF_SEPARATOR, 0, nullptr},
                                               {1, MF_POPUP, 0, "&Recent"},
                                               {2, MF_STRING, 57616, "Recent File"},
                                               {0, MF_POPUP, 0, "&Edit"},
                                               {1, MF_STRING | MF_GRAYED, 57643, "&Undo"}};
  static const MENU_RESOURCE_ITEM japanese[] = {{0, MF_POPUP, 0, "\x83\x74\x83\x40\x83\x43\x83\x8B"},
                                                {1, MF_STRING, 57600, "\x90\x56\x8B\x4B"}};
  AfxRegisterMenu(LANG_ENGLISH_US, 990, english, 7);
  AfxRegisterMenu(LANG_JAPANESE_JP, 990, japanese, 2);
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(990));
  ASSERT_EQ(menu.GetMenuItemCount(), 2u);
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 3u);
  EXPECT_EQ(file->GetMenuItemID(0), 57600u);
  EXPECT_EQ(file->GetMenuItemID(1), 0u);
  EXPECT_EQ(file->GetSubMenu(2)->GetMenuItemID(0), 57616u);
  EXPECT_EQ(menu.GetMenuState(57643, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);  // found in a pop-up
  CString text;
  file->GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&New\tCtrl+N");
  AfxSetUILanguage(LANG_JAPANESE_JP);
  CMenu japaneseMenu;
  EXPECT_TRUE(japaneseMenu.LoadMenu(990));
  AfxSetUILanguage(LANG_ENGLISH_US);
  EXPECT_EQ(japaneseMenu.GetSubMenu(0)->GetMenuItemCount(), 1u);
  EXPECT_FALSE(CMenu().LoadMenu(991));
}

}  // namespace

namespace {

// A parent that records the scroll requests of its scroll-bar control.
class ScrollParentWnd : public CWnd {
 public:
  std::vector<UINT> codes;
  CScrollBar bar;

 protected:
  afx_msg void OnVScroll(UINT code, UINT, CScrollBar* from) {
    if (from == &bar) codes.push_back(code);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ScrollParentWnd, CWnd)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

TEST_F(WindowTest, ScrollBarControlKeepsItsStateAndReportsClicks) {
  ScrollParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 300), nullptr, 0));
  ASSERT_TRUE(parent.bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(183, 0, 200, 283), &parent, 8001));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 500 + 99, 100, 550, 0};
  parent.bar.SetScrollInfo(&info);
  EXPECT_EQ(parent.bar.GetScrollLimit(), 599 - 100 + 1);
  EXPECT_EQ(parent.bar.GetScrollPos(), 500);  // clamped to the limit
  PlatformPumpUntilIdle();
  // A click on the lower arrow: one line down, then the end of scrolling.
  GestureScript(parent.bar).Down({8, 275}).Up({8, 275});
  PlatformPumpUntilIdle();
  EXPECT_EQ(parent.codes, (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
  parent.bar.EnableScrollBar(ESB_DISABLE_BOTH);
  EXPECT_FALSE(parent.bar.IsWindowEnabled());
}

TEST_F(WindowTest, ZOrderAndStyleChangesTakeEffect) {
  RecordingWnd top, a, b;
  ASSERT_TRUE(top.Make("top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200)));
  ASSERT_TRUE(a.Make("a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
  ASSERT_TRUE(b.Make("b", WS_CHILD | WS_VISIBLE, CRect(50, 50, 150, 150), &top, 2));
  // Earlier children lie above later ones until moved.
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), a.m_hWnd);
  b.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), b.m_hWnd);
  EXPECT_EQ(top.GetTopWindow(), &b);
  // A border taken away gives its room to the client area.
  b.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  CRect client;
  b.GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(98, 98));
  b.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
  b.GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(100, 100));
}

TEST_F(WindowTest, AnOwnedPopUpIsATopLevelWindowAndGoesWithItsOwner) {
  RecordingWnd owner, popup, child;
  ASSERT_TRUE(owner.Make("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200)));
  ASSERT_TRUE(popup.Make("popup", WS_POPUP, CRect(10, 10, 50, 50), &owner));
  ASSERT_TRUE(child.Make("child", WS_CHILD, CRect(0, 0, 20, 20), &owner, 3));
  // The owner's children are its child windows only, however they were made.
  std::vector<HWND> children;
  for (HWND h = ::GetTopWindow(owner.m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  EXPECT_EQ(children, std::vector<HWND>{child.m_hWnd});
  EXPECT_EQ(::GetWindow(popup.m_hWnd, GW_OWNER), owner.m_hWnd);
  HWND never = popup.m_hWnd;  // never shown
  owner.DestroyWindow();
  EXPECT_FALSE(::IsWindow(never));
}

TEST_F(WindowTest, MonitorsAreTheScreensWithTheirWorkAreas) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(primary, nullptr);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfo(primary, &info));
  EXPECT_EQ(CRect(info.rcMonitor), CRect(screen));
  EXPECT_EQ(CRect(info.rcWork), CRect(work));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);

  // Off every screen: nothing, the primary one or the nearest, as asked.
  const RECT far{-5000, -5000, -4000, -4000};
  EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTOPRIMARY), primary);
  EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), primary);
  RecordingWnd window;
  ASSERT_TRUE(window.Make("w", WS_POPUP, CRect(20, 20, 120, 120)));
  EXPECT_EQ(MonitorFromWindow(window.m_hWnd, MONITOR_DEFAULTTONULL), primary);
  EXPECT_EQ(GetSystemMetrics(SM_CXPADDEDBORDER), 4);

  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(99)), &info));
  info.cbSize = 4;
  EXPECT_FALSE(GetMonitorInfo(primary, &info));
}

}  // namespace
