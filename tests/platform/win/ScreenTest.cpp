// With a screen: Qt widgets present the top-level windows and turn Qt's input into queued
// messages, and closing a presented main frame ends the program's message loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "platform/afx/FrameWnd.h"
#include "platform/afx/StatusBar.h"
#include "platform/afx/WinApp.h"
#include "platform/win/DropFiles.h"
#include "support/UiTestSupport.h"

namespace {

class ScreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    PlatformUseScreen(true);
  }
  void TearDown() override {
    PlatformResetUi();
    PlatformUseScreen(false);
    UiTest::TearDown();
  }
  // The widget presenting the window of that title: only a shown one, or any.
  static QWidget* Presenting(const char* title, bool shownOnly = true) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if ((!shownOnly || w->isVisible()) && w->windowTitle() == title) return w;
    return nullptr;
  }
};

class ClosingApp : public CWinApp {
 public:
  ClosingApp() : CWinApp("Closing") {}
  BOOL InitInstance() override {
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Closing", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310))) return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    return TRUE;
  }
};

TEST_F(ScreenTest, ClosingThePresentedMainFrameEndsTheLoop) {
  ClosingApp app;
  ASSERT_TRUE(app.InitInstance());
  QWidget* widget = Presenting("Closing");
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->geometry(), QRect(10, 10, 400, 300));
  QTimer::singleShot(0, widget, [widget] { widget->close(); });  // the desktop's close button
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { PostQuitMessage(99); });
  guard.start(10000);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(Presenting("Closing"), nullptr);
}

TEST_F(ScreenTest, QtMousePressBecomesAMessageForTheWindowUnderIt) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "Input", WS_POPUP | WS_VISIBLE, CRect(50, 60, 250, 210), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 50, 180, 130), &frame, 7));
  QWidget* widget = Presenting("Input");
  ASSERT_NE(widget, nullptr);
  QPointF local(110, 60), global(160, 120);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(widget, &press);
  MSG msg;
  bool found = false;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message != WM_LBUTTONDOWN) {
      DispatchMessage(&msg);
      continue;
    }
    found = true;
    EXPECT_EQ(msg.hwnd, child.m_hWnd);
    EXPECT_EQ(CPoint(msg.lParam), CPoint(10, 10));
    EXPECT_EQ(msg.wParam, MK_LBUTTON | MK_SHIFT);
  }
  EXPECT_TRUE(found);
  child.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(ScreenTest, LocalFilesDroppedOnTheWidgetReachTheWindowThatAcceptsThem) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(WS_EX_ACCEPTFILES, AfxRegisterWndClass(0), "Drop", WS_POPUP | WS_VISIBLE,
                             CRect(50, 60, 250, 210), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 50, 180, 130), &frame, 7));
  QWidget* widget = Presenting("Drop");
  ASSERT_NE(widget, nullptr);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/plans/a.v55"), QUrl("https://example.com/b.v55"), QUrl::fromLocalFile("/plans/c d.v55")});
  QDragEnterEvent enter(QPoint(110, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(110, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  EXPECT_TRUE(drop.isAccepted());
  MSG msg;
  bool found = false;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message != WM_DROPFILES) {
      DispatchMessage(&msg);
      continue;
    }
    found = true;
    EXPECT_EQ(msg.hwnd, frame.m_hWnd) << "the child takes no files: its parent does";
    auto files = reinterpret_cast<HDROP>(msg.wParam);
    ASSERT_EQ(DragQueryFile(files, 0xFFFFFFFFu, nullptr, 0), 2u) << "only local files";
    char name[64];
    DragQueryFile(files, 0, name, sizeof name);
    EXPECT_STREQ(name, "/plans/a.v55");
    DragQueryFile(files, 1, name, sizeof name);
    EXPECT_STREQ(name, "/plans/c d.v55");
    POINT at{};
    EXPECT_TRUE(DragQueryPoint(files, &at));
    EXPECT_EQ(CPoint(at), CPoint(110, 60));
    DragFinish(files);
  }
  EXPECT_TRUE(found);

  // Nothing there takes files: the widget refuses the drag.
  frame.DragAcceptFiles(FALSE);
  QDragEnterEvent refused(QPoint(110, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &refused);
  EXPECT_FALSE(refused.isAccepted());
  child.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(ScreenTest, AWindowWithoutCaptionIsFramelessAndMinimisesIntoTheTaskBar) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "Frameless", WS_POPUP | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE,
                             CRect(40, 50, 440, 350), nullptr, 0));
  QWidget* widget = Presenting("Frameless");
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
  frame.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(frame.IsIconic());
  EXPECT_TRUE(widget->isMinimized());
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(40, 50, 440, 350)) << "it keeps its place";
  // Brought back from the task bar.
  widget->showNormal();
  PlatformPumpUntilIdle();
  EXPECT_FALSE(frame.IsIconic());
  frame.ShowWindow(SW_MINIMIZE);
  frame.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(widget->isMinimized());
  frame.DestroyWindow();
}

// A frame floats its palettes while it is being made, before it is shown: the palette must still
// stand above the frame once both are up, not behind it (the desktop keeps an owned window above
// the window it is transient for, so it needs the owner's widget from the start).
TEST_F(ScreenTest, AnOwnedWindowShownBeforeItsOwnerIsTransientForTheOwner) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0));
  CWnd palette;
  ASSERT_TRUE(palette.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "Palette", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               CRect(10, 50, 70, 300), &owner, 0));
  QWidget* floating = Presenting("Palette", false);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(Presenting("Owner"), nullptr) << "the owner is not shown yet";
  // Mapped before its owner, the palette would float free of it on a desktop that learns the
  // owner as the window is mapped: it comes up with the owner.
  EXPECT_TRUE(palette.IsWindowVisible());
  EXPECT_FALSE(floating->isVisible());
  owner.ShowWindow(SW_SHOW);
  QWidget* frame = Presenting("Owner");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(floating->parentWidget(), frame);
  EXPECT_TRUE(floating->isVisible());
  EXPECT_TRUE(floating->windowFlags() & Qt::Tool);
  ASSERT_NE(floating->windowHandle(), nullptr);
  EXPECT_EQ(floating->windowHandle()->transientParent(), frame->windowHandle());
  // Hidden and shown again while the owner is up, it shows at once.
  palette.ShowWindow(SW_HIDE);
  EXPECT_FALSE(floating->isVisible());
  palette.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(floating->isVisible());
  palette.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
