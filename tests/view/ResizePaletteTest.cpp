// The Edit Coordinates bar as the frame makes it and as a user presses Enter in it.

#include <gtest/gtest.h>

#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Controls.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"
#include "view/ResizePalette.h"

namespace {

// A frame that counts the Apply commands its bar sends.
class CountingFrame : public CFrameWnd {
 public:
  int applied = 0;
  HWND focusAtApply = nullptr;

 protected:
  afx_msg void OnApply() {
    ++applied;
    focusAtApply = ::GetFocus();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingFrame, CFrameWnd)
  ON_COMMAND(CResizePalette::IDC_APPLY, OnApply)
END_MESSAGE_MAP()

using ResizePaletteTest = UiTest;

TEST_F(ResizePaletteTest, StartsHiddenWithoutThePositionBlockAndEnterApplies) {
  CWinApp app("Vellara");
  auto* frame = new CountingFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  CResizePalette bar;
  // The template's places, before the bar moves them.
  CDialogBar plain;
  ASSERT_TRUE(plain.Create(frame, CResizePalette::IDD, WS_CHILD, 1));
  const auto top = [](CWnd& w, int id) {
    CRect r;
    w.GetDlgItem(id)->GetWindowRect(&r);
    w.ScreenToClient(&r);
    return r.top;
  };
  ASSERT_TRUE(bar.Create(frame));
  EXPECT_FALSE(bar.IsWindowVisible());
  for (int id : {1163, 1164, 1165, 41189, 41190}) EXPECT_FALSE(bar.GetDlgItem(id)->IsWindowVisible()) << id;
  for (int id : {CResizePalette::IDC_SELECT_POINT, CResizePalette::IDC_APPLY}) EXPECT_EQ(top(bar, id), top(plain, id) - 50) << id;
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE).cy, plain.CalcFixedLayout(FALSE, TRUE).cy - 50);

  bar.ShowWindow(SW_SHOW);
  CWnd* field = bar.GetDlgItem(CResizePalette::IDC_ROW_FIELD_FIRST);
  field->ShowWindow(SW_SHOW);
  field->SetFocus();
  GestureScript(field->m_hWnd).Key(VK_RETURN);
  PlatformPumpUntilIdle();
  EXPECT_EQ(frame->applied, 1);
  EXPECT_EQ(frame->focusAtApply, bar.GetDlgItem(CResizePalette::IDC_APPLY)->m_hWnd);
  EXPECT_EQ(::GetFocus(), field->m_hWnd);
  // With Apply disabled Enter is the field's own.
  bar.GetDlgItem(CResizePalette::IDC_APPLY)->EnableWindow(FALSE);
  GestureScript(field->m_hWnd).Key(VK_RETURN);
  PlatformPumpUntilIdle();
  EXPECT_EQ(frame->applied, 1);
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
}

}  // namespace
