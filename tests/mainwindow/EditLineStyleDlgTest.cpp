// The dashed line style editor: a drag on its band redraws the working copy, Revert follows
// whether it differs from the entry, OK copies it over the entry and Cancel leaves it; the
// positions under the pointer, the tick strip and the sample.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "mainwindow/EditLineStyleDlg.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

constexpr int kSurfaceId = 1117;
constexpr int kRevertId = 1107;
constexpr int kTickStripId = 1104;

class EditLineStyleDlgTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
  }
  void TearDown() override {
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  CFrameWnd& owner = *new CFrameWnd;  // frames delete themselves
};

std::vector<BYTE> StyleEntry(std::vector<int> bytes) {
  std::vector<BYTE> e(kDashEntryBytes, kDashEnd);
  for (size_t k = 0; k < bytes.size(); ++k) e[k] = static_cast<BYTE>(bytes[k]);
  return e;
}

// A drag on the band as a user makes it: the pointer comes to the first unit in the chosen
// half, presses, moves to the second and lets go.
void DragOnBand(HWND dialog, int fromUnit, int toUnit, bool upper) {
  HWND surface = ::GetDlgItem(dialog, kSurfaceId);
  ASSERT_NE(surface, nullptr);
  RECT r{};
  ::GetClientRect(surface, &r);
  const int y = upper ? r.bottom / 4 : r.bottom * 3 / 4;
  const int k = CEditLineStyleWnd::kPixelsPerUnit;
  GestureScript(surface)
      .Move({k * fromUnit + 1, y})
      .Down({k * fromUnit + 1, y})
      .Move({k * (fromUnit + toUnit) / 2 + 1, y})
      .Move({k * toUnit + 1, y})
      .Up({k * toUnit + 1, y});
  PlatformPumpUntilIdle();
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }

TEST_F(EditLineStyleDlgTest, ADragRedrawsTheStyleAndRevertFollowsTheDifference) {
  std::vector<BYTE> entry = StyleEntry({2, 6, 4});
  const std::vector<BYTE> original = entry;
  DialogAnswers answers;
  answers.On(CEditLineStyleDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Edit Dashed Line Style");
    EXPECT_FALSE(Enabled(dialog, kRevertId));
    // Lengthening the first dash by four units: its end moves from 18 to 30 pixels on the
    // tick strip.
    DragOnBand(dialog, 3, 7, false);
    EXPECT_TRUE(Enabled(dialog, kRevertId));
    HWND strip = ::GetDlgItem(dialog, kTickStripId);
    ::InvalidateRect(strip, nullptr, TRUE);
    ::UpdateWindow(strip);
    EXPECT_EQ(WindowPixel(strip, 30, 2), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_NE(WindowPixel(strip, 18, 2), ::GetSysColor(COLOR_BTNTEXT));
    // Dragging back deletes the four units again: the entry as it was, Revert off.
    DragOnBand(dialog, 7, 3, false);
    EXPECT_FALSE(Enabled(dialog, kRevertId));
    DragOnBand(dialog, 3, 7, false);
    EXPECT_TRUE(Enabled(dialog, kRevertId));
    // Revert brings the entry back and disables itself; the entry is untouched so far.
    ClickControl(dialog, kRevertId);
    EXPECT_FALSE(Enabled(dialog, kRevertId));
    EXPECT_EQ(entry, original);
    // A gap split into the first dash is what OK keeps.
    DragOnBand(dialog, 2, 5, true);
    EXPECT_TRUE(Enabled(dialog, kRevertId));
    return IDOK;
  });
  CEditLineStyleDlg dialog(entry.data(), &owner);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(entry, StyleEntry({4, 2, 3, 4, 4}));
}

TEST_F(EditLineStyleDlgTest, CancelLeavesTheEntryAndEveryOpeningStartsInInches) {
  std::vector<BYTE> entry = StyleEntry({1, 5});
  entry[15] = 7;  // a stray byte past the segments is the entry's own
  const std::vector<BYTE> original = entry;
  DialogAnswers answers;
  answers.On(CEditLineStyleDlg::kTemplateId, [&](HWND dialog) {
    DragOnBand(dialog, 2, 9, false);
    ClickControl(dialog, 1102);
    EXPECT_EQ(ControlCheck(dialog, 1102), BST_CHECKED);
    return IDCANCEL;
  });
  // The unit is inches again on the next opening.
  answers.On(CEditLineStyleDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(ControlCheck(dialog, 1101), BST_CHECKED);
    EXPECT_EQ(ControlCheck(dialog, 1102), BST_UNCHECKED);
    return IDOK;
  });
  {
    CEditLineStyleDlg dialog(entry.data(), &owner);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(entry, original);
  }
  CEditLineStyleDlg dialog(entry.data(), &owner);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(entry, original);
}

TEST(EditLineStyleGeometryTest, PositionsTicksAndSampleRuns) {
  struct Position {
    int x, total;
    bool dragging;
    int expected;
  };
  const Position positions[] = {
      {100, 10, false, 10},  // held at the end of the style
      {2, 10, false, 1},     // never before the first unit
      {100, 10, true, 33},   // a drag goes past the end
      {100, 0, false, 1},    // a solid style stays at 1
  };
  for (const Position& p : positions)
    EXPECT_EQ(CEditLineStyleWnd::PositionAt(p.x, p.total, p.dragging), p.expected) << p.x << " " << p.total;

  std::vector<BYTE> work(kDashWorkBytes, kDashEnd);
  const BYTE dashed[] = {3, 6, 4, 2};
  std::memcpy(work.data(), dashed, sizeof dashed);
  EXPECT_EQ(CEditLineStyleDlg::TickPositions(work.data()), (std::vector<int>{18, 30, 36}));
  using Runs = std::vector<std::pair<int, int>>;
  const BYTE even[] = {2, 6, 4};
  std::memcpy(work.data(), even, sizeof even);
  work[3] = kDashEnd;
  // Dash 6, gap 4, repeated and cut at the edge.
  EXPECT_EQ(CEditLineStyleDlg::SampleRuns(work.data(), 25), (Runs{{0, 6}, {10, 16}, {20, 25}}));
  work[0] = 0;
  EXPECT_EQ(CEditLineStyleDlg::SampleRuns(work.data(), 25), (Runs{{0, 25}}));
  const BYTE empty[] = {2, 0, 0};
  std::memcpy(work.data(), empty, sizeof empty);
  EXPECT_TRUE(CEditLineStyleDlg::SampleRuns(work.data(), 25).empty());
}

}  // namespace
