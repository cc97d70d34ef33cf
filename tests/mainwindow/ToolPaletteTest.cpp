// The tool palette: its twenty group buttons, the variant a tool command puts on its group's
// button, and a press held on a button that opens the group's variants or the Text menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/CustomMiniFrameWnd.h"
#include "mainwindow/ToolPalette.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowStyles.h"
#include "resources/ToolPaletteIds.h"
#include "support/UiTestSupport.h"

namespace {

// The main frame's part: floats the palette and notes the commands its buttons send.
class ToolPaletteHost : public CFrameWnd {
 public:
  BOOL Make() {
    m_pFloatingFrameClass = RUNTIME_CLASS(CCustomMiniDockFrameWnd);
    return Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600));
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

class ToolPaletteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(tips.Create(&host, TTS_ALWAYSTIP));
    ASSERT_TRUE(palette.Create(&host, &tips));
    host.FloatControlBar(&palette, CPoint(10, 50), CBRS_ALIGN_TOP);
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    // The bar goes before the frame it floats from.
    owned.reset();
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
  }

  struct Shown {
    UINT command;
    int image;
    bool operator==(const Shown&) const = default;
  };
  Shown Button(int index) const {
    UINT id, style;
    int image;
    palette.GetButtonInfo(index, id, style, image);
    return {id, image};
  }
  std::vector<Shown> AllButtons() const {
    std::vector<Shown> all;
    for (int i = 0; i < palette.GetCount(); ++i) all.push_back(Button(i));
    return all;
  }
  // A press held for `ms` on the virtual clock, then released where it was pressed.
  void Hold(CPoint at, DWORD ms) {
    GestureScript(palette.m_hWnd).Down(at);
    PlatformPumpUntilIdle();
    PlatformRunFor(ms);
    GestureScript(palette.m_hWnd).Up(at);
    PlatformRunFor(400);
  }
  CPoint Centre(int index) const {
    CRect r;
    palette.GetItemRect(index, &r);
    return r.CenterPoint();
  }

  ToolPaletteHost& host = *new ToolPaletteHost;  // frames delete themselves
  CToolTipCtrl tips;
  std::unique_ptr<CToolPalette> owned = std::make_unique<CToolPalette>();
  CToolPalette& palette = *owned;
};

constexpr int kFirstImages[20] = {0, 1, 2, 4, 5, 11, 18, 20, 21, 25, 28, 34, 38, 40, 44, 49, 51, 53, 54, 55};

TEST_F(ToolPaletteTest, TwentyGroupButtonsInTenRowsOfTwoShowEachGroupsFirstVariant) {
  EXPECT_EQ(palette.GetDlgCtrlID(), 20000);
  EXPECT_TRUE(palette.IsFloating());
  EXPECT_EQ(palette.m_dwDockStyle, 0u) << "never docks";
  EXPECT_EQ(palette.m_sizeButton, CSize(27, 24));
  EXPECT_EQ(palette.m_sizeImage, CSize(20, 18));
  EXPECT_EQ(palette.GetToolBarCtrl().GetToolTips(), &tips);
  ASSERT_EQ(palette.GetCount(), 20);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(palette.GetFirstImage(i), kFirstImages[i]);
    EXPECT_EQ(Button(i), (Shown{CToolPalette::kGroups[i].firstCommand, kFirstImages[i]}));
    TBBUTTON b{};
    ASSERT_TRUE(palette.GetToolBarCtrl().GetButton(i, &b));
    EXPECT_EQ((b.fsState & TBSTATE_WRAP) != 0, i % 2 == 1) << "every second button ends a row";
    CRect r;
    palette.GetItemRect(i, &r);
    EXPECT_EQ(r.TopLeft(), CPoint((i % 2) * 27, (i / 2) * 24));
  }
  EXPECT_EQ(Button(7).command, 41052u) << "the text tool is the eighth button";
}

TEST_F(ToolPaletteTest, OnlyGroupsWithVariantsCarryTheFlyoutMarkOnEveryImage) {
  const std::vector<int> marked = {2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  for (int g = 0; g < 20; ++g) {
    SCOPED_TRACE(g);
    const bool hasMark = std::find(marked.begin(), marked.end(), g) != marked.end();
    EXPECT_EQ(palette.GetVariantCount(g) > 1, hasMark);
    CBitmap* old = dc.SelectObject(&palette.GetGroupBitmap(g));
    for (int k = 0; k < palette.GetVariantCount(g); ++k) {
      // The mark's corner pixel is black; the drawings keep clear of it.
      EXPECT_EQ(dc.GetPixel(19 + 20 * k, 17) == RGB(0, 0, 0), hasMark) << "image " << k;
      EXPECT_NE(dc.GetPixel(17 + 20 * k, 15), RGB(0, 0, 0)) << "outside the mark's triangle";
    }
    dc.SelectObject(old);
  }
}

TEST_F(ToolPaletteTest, SelectVariantPutsAToolOnItsGroupsButtonOnly) {
  const struct {
    UINT command;
    int button, image;
  } cases[] = {{41013, 5, 14}, {41044, 14, 46}, {41048, 15, 50}, {41003, 2, 3}, {41002, 2, 2}, {41031, 10, 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<Shown> expected = AllButtons();
    expected[static_cast<size_t>(c.button)] = {c.command, c.image};
    palette.SelectVariant(c.command);
    EXPECT_EQ(AllButtons(), expected);
  }
  // Shown already, outside the held range, or a tool of the range that no group holds.
  const std::vector<Shown> before = AllButtons();
  for (UINT command : {41002u, 41013u, 41110u, 41101u, 41000u, 41115u, 41051u}) {
    SCOPED_TRACE(command);
    palette.SelectVariant(command);
    EXPECT_EQ(AllButtons(), before);
  }
}

TEST_F(ToolPaletteTest, GroupSearchFindsTheGroupOfEveryVariantBelowTheTextTool) {
  int searched = 0;
  for (int g = 0; g < 20; ++g)
    for (int k = 0; k < palette.GetVariantCount(g); ++k) {
      const UINT command = CToolPalette::kGroups[g].firstCommand + static_cast<UINT>(k);
      // The search serves the held range; the text tool's own button is found before it.
      if (command < CToolPalette::kFirstVariantCommand || command >= CToolPalette::kLastVariantCommand) continue;
      EXPECT_EQ(CToolPalette::FindGroup(command), g) << "group " << g << " variant " << k;
      ++searched;
    }
  EXPECT_EQ(searched, 49);
}

TEST_F(ToolPaletteTest, HoldingAGroupButtonShowsItsVariantsAndTheChoiceBecomesTheTool) {
  int images = -1;
  HWND owner = nullptr;
  PopupMenuAnswers choose([&](const PlatformPopupMenuRequest& request) -> UINT {
    images = ::GetMenuItemCount(request.menu);
    owner = request.owner;
    return 33800 + 2;
  });
  const CPoint at = Centre(9);  // rounded rectangles: 41023-41025
  Hold(at, 300);
  EXPECT_EQ(choose.Asked(), 1);
  EXPECT_EQ(images, 3);
  EXPECT_EQ(owner, palette.m_hWnd);
  EXPECT_EQ(Button(9), (Shown{41025, 27}));
  EXPECT_EQ(host.commands, std::vector<UINT>{41025}) << "the completed click sends the new variant, once";

  // Dismissed: the click still completes with the button's variant.
  host.commands.clear();
  PopupMenuAnswers dismiss(std::vector<UINT>{0});
  Hold(at, 300);
  EXPECT_EQ(dismiss.Asked(), 1);
  EXPECT_EQ(Button(9), (Shown{41025, 27}));
  EXPECT_EQ(host.commands, std::vector<UINT>{41025});
}

TEST_F(ToolPaletteTest, AShortPressAPressMovedOffAndTheSingleToolButtonsOpenNothing) {
  PopupMenuAnswers none([](const PlatformPopupMenuRequest&) -> UINT {
    ADD_FAILURE() << "no menu opens";
    return 0;
  });
  const CPoint rounded = Centre(9);
  Hold(rounded, 299);
  EXPECT_EQ(host.commands, std::vector<UINT>{41023}) << "a click selects the button's variant";

  // Off the button before the time is up: no menu, and the release off it selects nothing.
  host.commands.clear();
  GestureScript(palette.m_hWnd).Down(rounded).Move(Centre(11));
  PlatformPumpUntilIdle();
  PlatformRunFor(400);
  GestureScript(palette.m_hWnd).Up(Centre(11));
  PlatformRunFor(100);
  EXPECT_TRUE(host.commands.empty());

  // Arrow, rotate, hand, applicator, zoom and 1:1 start no timer at all.
  for (int button : {0, 1, 3, 17, 18, 19}) {
    SCOPED_TRACE(button);
    host.commands.clear();
    Hold(Centre(button), 500);
    EXPECT_EQ(host.commands, std::vector<UINT>{CToolPalette::kGroups[button].firstCommand});
  }
  EXPECT_EQ(none.Asked(), 0);
}

TEST_F(ToolPaletteTest, HoldingTheTextButtonTracksTheTextMenuForTheMainWindow) {
  CWinApp app("Test");
  app.m_pMainWnd = &host;
  host.m_bAutoMenuEnable = FALSE;  // the host handles no text command; the drawing view would
  std::vector<UINT> items;
  HWND owner = nullptr;
  PopupMenuAnswers choose([&](const PlatformPopupMenuRequest& request) -> UINT {
    owner = request.owner;
    for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) items.push_back(::GetMenuItemID(request.menu, i));
    return 40310;  // Select All Text
  });
  Hold(Centre(7), 300);
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(owner, host.m_hWnd);
  // Font, Justification, Line Spacing, Case, a separator, Select All Text, Hide Text.
  const UINT popup = static_cast<UINT>(-1);
  EXPECT_EQ(items, (std::vector<UINT>{40300, popup, popup, popup, 0, 40310, 40311}));
  EXPECT_EQ(host.commands, (std::vector<UINT>{40310, 41052})) << "the text command, then the text tool";
}

}  // namespace
