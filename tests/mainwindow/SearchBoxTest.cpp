// The search box's button in the strip the edit field keeps beside its text, pressed by the
// mouse and by Alt+arrows; its notifications; and the split view's hosted window.

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "mainwindow/SearchBox.h"
#include "platform/afx/Wnd.h"
#include "platform/base/Object.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/UiTestSupport.h"

namespace {

// The parent, recording what reaches it.
class Host : public CWnd {
 public:
  BOOL Make() {
    // A system colour index plus one is the form a window class takes in place of a real brush, so
    // there is no brush to free.
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "host",
                    WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0);
  }
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> received;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Notes these three messages and still passes them on, so an empty list means that none of the
    // three came, not that the window was idle.
    if (message == 0x300 || message == 0x400 || message == WM_CONTEXTMENU) received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Counts the clicks and the button's paintings.
class CountingSearchBox : public CSearchBox {
 public:
  int clicks = 0;
  std::vector<CRect> drawn;
  void OnButtonClick() override {
    ++clicks;
    CSearchBox::OnButtonClick();
  }
  void DrawButton(CDC* dc, const CRect& button, BOOL pressed, BOOL hover) override {
    // Rectangles pile up from the first painting on, so a test that wants the latest layout reads
    // back().
    drawn.push_back(button);
    CSearchBox::DrawButton(dc, button, pressed, hover);
  }
};

// A plain square icon of the size asked.
HICON SquareIcon(int size) {
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = ::CreateBitmap(size, size, 1, 32, nullptr);
  info.hbmMask = ::CreateBitmap(size, size, 1, 1, nullptr);
  // CreateIconIndirect copies both bitmaps, so they can be deleted right after it while the icon
  // lives on for the caller.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return icon;
}

class SearchBoxTest : public UiTest {
 protected:
  // A failed ASSERT here skips the test body but still runs TearDown, which is why that checks
  // both handles. The box is 200 by 22.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 210, 32), &host, 1234));
    box.RecalcLayout();
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    if (box.m_hWnd) box.DestroyWindow();
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
  }
  int ClientWidth() {
    CRect r;
    box.GetClientRect(&r);
    return r.Width();
  }
  Host host;
  CountingSearchBox box;
};

TEST_F(SearchBoxTest, TheButtonIsAsWideAsItsImageAndEightMoreAtLeastTwenty) {
  EXPECT_EQ(box.m_nButtonWidth, 20);
  EXPECT_EQ(ClientWidth(), 180) << "the text stops before the strip";
  EXPECT_TRUE(box.m_bDefaultImage);
  box.SetButtonIcon(SquareIcon(24), TRUE);
  box.RecalcLayout();
  PlatformPumpUntilIdle();
  EXPECT_EQ(box.m_nImageWidth, 24);
  EXPECT_FALSE(box.m_bDefaultImage);
  // 24 + 8 = 32, over the minimum of 20, and 200 - 32 = 168 remains for the text.
  EXPECT_EQ(box.m_nButtonWidth, 32);
  EXPECT_EQ(ClientWidth(), 168);
  ASSERT_FALSE(box.drawn.empty()) << "the frame is painted again";
  // The rectangle counts from the window's corner: the strip spans 168 to 200 and 0 to 22, and the
  // button lies one pixel inside it on each side.
  EXPECT_EQ(box.drawn.back(), CRect(169, 1, 199, 21));
  // The button shows in the window colour over its strip.
  const QImage* frame = PlatformWindowFrameImage(box.m_hWnd);
  ASSERT_NE(frame, nullptr);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  // COLORREF keeps red in its low byte and QRgb keeps blue there, so the colour is rebuilt channel
  // by channel; the mask drops alpha.
  EXPECT_EQ(frame->pixel(170, 2) & 0xFFFFFF, static_cast<QRgb>(qRgb(GetRValue(window), GetGValue(window), GetBValue(window)) & 0xFFFFFF));

  box.SetButtonIcon(nullptr, FALSE);
  box.RecalcLayout();
  EXPECT_EQ(box.m_nImageWidth, 0);
  // No image gives 0 + 8, which the minimum lifts to 20.
  EXPECT_EQ(box.m_nButtonWidth, 20);
  EXPECT_EQ(ClientWidth(), 180);
}

TEST_F(SearchBoxTest, OnlyAPressReleasedOnTheButtonClicksItEvenWithoutAnImage) {
  // x = 190 lies in the strip from 180 to 200, x = 50 in the text.
  const POINT on{190, 10}, off{50, 10};
  GestureScript(box.m_hWnd).Move(on).Down(on).Move(off).Up(off);
  PlatformPumpUntilIdle();
  EXPECT_EQ(box.clicks, 0) << "released off the button";
  EXPECT_FALSE(box.m_bCaptured);
  // The wait keeps this press from pairing with the first as a double click.
  GestureScript(box.m_hWnd).Wait(600).Move(on).Down(on).Move(off).Move(on).Up(on);
  PlatformPumpUntilIdle();
  EXPECT_EQ(box.clicks, 1) << "dragged back on before the release";
  EXPECT_EQ(::GetFocus(), box.m_hWnd);
  EXPECT_FALSE(box.m_bPressed || box.m_bHover || box.m_bCaptured);
  // Leaving the button lets the mouse go.
  GestureScript(box.m_hWnd).Move(on).Move({50, 50});
  PlatformPumpUntilIdle();
  EXPECT_FALSE(box.m_bHover);
  EXPECT_NE(::GetCapture(), box.m_hWnd);
}

TEST_F(SearchBoxTest, ARightClickOnTheButtonOpensNoContextMenu) {
  GestureScript(box.m_hWnd).Move({190, 10}).Click({190, 10}, MK_RBUTTON);
  PlatformPumpUntilIdle();
  // A context menu request that the box lets through shows up at the host, so the empty list tells
  // that the button kept it back.
  EXPECT_TRUE(host.received.empty());
  EXPECT_EQ(box.clicks, 0);
  GestureScript(box.m_hWnd).Move({50, 10}).Click({50, 10}, MK_RBUTTON);
  PlatformPumpUntilIdle();
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0].message, static_cast<UINT>(WM_CONTEXTMENU)) << "the text's own menu, as usual";
}

TEST_F(SearchBoxTest, AltDownAndAltRightClickTheButton) {
  box.SetFocus();
  // Right and Down each click once while Alt is held; Left adds nothing, hence two clicks.
  GestureScript(box.m_hWnd).KeyDown(VK_MENU).Key(VK_RIGHT).Key(VK_DOWN).Key(VK_LEFT).KeyUp(VK_MENU);
  PlatformPumpUntilIdle();
  EXPECT_EQ(box.clicks, 2);
}

TEST_F(SearchBoxTest, NotifyOwnerPostsBothMessagesToTheParent) {
  box.NotifyOwner();
  EXPECT_TRUE(host.received.empty()) << "posted, not sent";
  PlatformPumpUntilIdle();
  ASSERT_EQ(host.received.size(), 2u);
  EXPECT_EQ(host.received[0].message, 0x300u);
  EXPECT_EQ(host.received[1].message, 0x400u);
  for (const auto& m : host.received) {
    EXPECT_EQ(m.wParam, 1234u);
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(box.m_hWnd));
  }
}

TEST_F(SearchBoxTest, BothClassesAreMadeByName) {
  for (const char* name : {"CSearchBox", "CSplitView"}) {
    CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    // The objects never get a window; CObject's virtual destructor lets the test delete them
    // through the base pointer.
    CObject* made = cls->CreateObject();
    EXPECT_NE(made, nullptr) << name;
    delete made;
  }
}

// A split view that hosts a window inside margins, as the palettes' views do.
class HostingView : public CSplitView {
 public:
  void Host(CWnd* wnd, int left, int top, int right, int bottom) {
    m_pHosted = wnd;
    m_nLeftMargin = left;
    m_nTopMargin = top;
    m_nRightMargin = right;
    m_nBottomMargin = bottom;
  }
  // CView's version deletes the object, which must not happen to a view on the stack.
  void PostNcDestroy() override {}
};

TEST_F(SearchBoxTest, ASplitViewKeepsItsHostedWindowInsideTheMargins) {
  HostingView view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 40, 250, 240), &host, 77, nullptr));
  CWnd hosted;
  // Created hidden and 5 by 5, so both its visibility and its final place must come from the view.
  ASSERT_TRUE(hosted.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD, CRect(0, 0, 5, 5), &view, 1));
  CWnd sibling;
  ASSERT_TRUE(sibling.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 250, 200), &view, 2));
  PlatformPumpUntilIdle();
  // Without a hosted window the view only paints the button face.
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(WindowPixel(view.m_hWnd, 5, 5), face);
  EXPECT_EQ(WindowPixel(view.m_hWnd, 240, 190), face);

  view.Host(&hosted, 10, 6, 4, 30);
  // The view is already 250 by 200, and setting that size again would bring no WM_SIZE. Going to
  // 201 and back does, and the new margins take effect.
  view.SetWindowPos(nullptr, 0, 0, 250, 201, SWP_NOMOVE | SWP_NOZORDER);
  view.SetWindowPos(nullptr, 0, 0, 250, 200, SWP_NOMOVE | SWP_NOZORDER);
  CRect r;
  hosted.GetWindowRect(&r);
  view.ScreenToClient(&r);
  // Left and top are the margins themselves; right is 250 - 4 = 246 and bottom 200 - 30 = 170.
  EXPECT_EQ(r, CRect(10, 6, 246, 170));
  EXPECT_TRUE(hosted.IsWindowVisible());
  // GW_CHILD gives the topmost child. The sibling covers the whole view, so a hosted window below
  // it would be hidden.
  EXPECT_EQ(::GetWindow(view.m_hWnd, GW_CHILD), hosted.m_hWnd) << "on top of its siblings";
  view.DestroyWindow();
}

}  // namespace
