// The Show Size palette: created hidden from its template, it shows whatever the active
// drawing's update handlers give its four statics at each idle pass; and the labels of the
// read-outs in both languages.

#include <gtest/gtest.h>

#include <string>

#include "mainwindow/ShowSizePalette.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/Resource.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// Stands in for the main frame routing the read-outs' updates to the active drawing view,
// whose four read-outs the test sets.
class Host : public CFrameWnd {
 public:
  CString readouts[2][4];
  int active = 0;

 protected:
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra && id >= 41165 && id <= 41168) {
      static_cast<CCmdUI*>(extra)->SetText(readouts[active][id - 41165]);
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
  }
};

class ShowSizePaletteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
    ASSERT_TRUE(palette.Create(&host));
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
  }
  void Idle() {
    host.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    PlatformPumpUntilIdle();
  }
  Host& host = *new Host;  // frames delete themselves
  CShowSizePalette palette;
};

TEST_F(ShowSizePaletteTest, StartsHiddenWithFourEmptyReadoutsOfItsTemplate) {
  EXPECT_FALSE(palette.IsVisible());
  EXPECT_EQ(palette.GetDlgCtrlID(), 20005);
  EXPECT_EQ(palette.m_cxLeftBorder, 1);
  EXPECT_EQ(palette.m_cyBottomBorder, 1);
  EXPECT_EQ(palette.m_dwDockStyle, 0u) << "it floats";
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(palette.GetReadout(k).GetDlgCtrlID(), 41165 + k);
    EXPECT_EQ(WindowTextOf(palette.GetReadout(k).m_hWnd), "");
  }
  // Two columns of two lines.
  CRect r[4];
  for (int k = 0; k < 4; ++k) {
    palette.GetReadout(k).GetWindowRect(&r[k]);
    palette.ScreenToClient(&r[k]);
  }
  EXPECT_EQ(r[0].left, r[1].left);
  EXPECT_LT(r[0].top, r[1].top);
  EXPECT_EQ(r[0].top, r[2].top);
  EXPECT_LT(r[0].right, r[2].left);
  EXPECT_EQ(r[2].left, r[3].left);
}

TEST_F(ShowSizePaletteTest, ShowsTheActiveDrawingsReadoutsAtTheNextIdleUpdate) {
  host.readouts[0][0] = "X = 1\"";
  host.readouts[0][1] = "D = 2\"";
  host.readouts[1][1] = "R = 5 cm";
  Idle();
  EXPECT_EQ(WindowTextOf(palette.GetReadout(1).m_hWnd), "") << "a hidden palette is not updated";
  palette.ShowWindow(SW_SHOWNOACTIVATE);
  Idle();
  EXPECT_EQ(WindowTextOf(palette.GetReadout(0).m_hWnd), "X = 1\"");
  EXPECT_EQ(WindowTextOf(palette.GetReadout(1).m_hWnd), "D = 2\"");
  // Texts of no command: the idle pass leaves them enabled, not greyed.
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(palette.GetReadout(k).IsWindowEnabled()) << k;
  host.active = 1;
  EXPECT_EQ(WindowTextOf(palette.GetReadout(1).m_hWnd), "D = 2\"");
  Idle();
  EXPECT_EQ(WindowTextOf(palette.GetReadout(1).m_hWnd), "R = 5 cm");
  EXPECT_EQ(WindowTextOf(palette.GetReadout(0).m_hWnd), "");
}

TEST_F(ShowSizePaletteTest, ReadoutLabelsByKindInBothLanguages) {
  struct Case {
    int kind;
    const char* english;
    const char* japanese;
  };
  const Case cases[] = {
      {-3, "dA\xB0 = ", "dA\x81\x8B = "}, {-2, "B\xB0 = ", "B\x81\x8B = "}, {-1, "A\xB0 = ", "A\x81\x8B = "},
      {0, " ", " "},           {1, "X = ", "X = "},        {2, "Y = ", "Y = "},
      {3, "D = ", "D = "},     {4, "R = ", "R = "},        {5, "XA = ", "XA = "},
      {6, "XB = ", "XB = "},   {7, "Along = ", "Along = "}, {8, "Perpn = ", "Perpn = "},
  };
  for (LANGID language : {LANG_ENGLISH_US, LANG_JAPANESE_JP}) {
    AfxSetUILanguage(language);
    for (const Case& c : cases) {
      CString label;
      ASSERT_TRUE(label.LoadString(static_cast<UINT>(820 + c.kind))) << c.kind;
      EXPECT_EQ(label, language == LANG_ENGLISH_US ? c.english : c.japanese) << c.kind << " " << language;
    }
  }
  AfxSetUILanguage(LANG_ENGLISH_US);
}

}  // namespace
