// Class-library objects attached to window handles.

#include <gtest/gtest.h>

#include "platform/afx/Wnd.h"
#include "support/UiTestSupport.h"

namespace {

class WndTest : public UiTest {};

TEST_F(WndTest, AttachingReplacesATemporaryObjectAndKeepsTheWindow) {
  HWND hwnd = ::CreateWindowEx(0, AfxRegisterWndClass(0), "plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(hwnd);
  ASSERT_NE(CWnd::FromHandle(hwnd), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

  CWnd wnd;
  ASSERT_TRUE(wnd.Attach(hwnd));
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
  EXPECT_EQ(CWnd::FromHandle(hwnd), &wnd);
  CWnd other;
  EXPECT_FALSE(other.Attach(hwnd));

  EXPECT_EQ(wnd.Detach(), hwnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  ::DestroyWindow(hwnd);
  EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
}

}  // namespace
