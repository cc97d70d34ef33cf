// The ribbon: its table, the tab strip and item layout under a scripted text measurer, what a
// user's clicks and hovering do, the update of its items through the frame, and its painting.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/RibbonBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/UiTestSupport.h"

namespace {

using Item = CRibbonBar::CItem;

// Widths and heights per text and layout width, as a test gives them.
class ScriptedMeasurer : public IRibbonTextMeasurer {
 public:
  // Must be set before the ribbon measures for the first time, since calling an empty
  // std::function throws.
  std::function<Gdiplus::RectF(const std::u16string&, float width, bool label)> answer;
  Gdiplus::RectF Measure(const std::u16string& text, const Gdiplus::RectF& layout, bool label) override {
    return answer(text, layout.Width, label);
  }
};

// Seven pixels a character, one line of 15.
Gdiplus::RectF SevenPerCharacter(const std::u16string& text, float, bool) {
  return Gdiplus::RectF(0, 0, 7.0f * static_cast<float>(text.size()), 15);
}

// A frame that records what the ribbon asks of it, and the commands that reach it.
class Host : public CFrameWnd, public IRibbonHost {
 public:
  void ShowRibbonMenu(UINT id) override { menus.push_back(id); }
  // Decides where the ribbon's commands go: to the drawing a test has put into active, otherwise
  // to this frame itself.
  CFrameWnd* GetActiveFrame() override { return active ? active : this; }
  std::vector<UINT> menus, commands, prompts, updates;
  CFrameWnd* active = nullptr;
  std::set<UINT> disabled, checked;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The low word of WM_COMMAND's wParam is the command id. Returning TRUE marks it as handled,
    // so it is recorded here and goes no further.
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    // An update request brings its CCmdUI in extra. It is answered from the two sets for whatever
    // id is asked, so an item counts as enabled unless a test disables it; other notifications go
    // on to the base class.
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra) {
      updates.push_back(id);
      auto* state = static_cast<CCmdUI*>(extra);
      state->Enable(!disabled.count(id));
      state->SetCheck(checked.count(id) ? 1 : 0);
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A prompt of 0 is recorded too: it is how the ribbon clears the text. The message still
    // reaches the base class.
    if (message == WM_SETMESSAGESTRING) prompts.push_back(static_cast<UINT>(wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// Stands for an open drawing. Its command list is separate from the host's, so a test can tell
// which of the two frames a command reached.
class Drawing : public CFrameWnd {
 public:
  std::vector<UINT> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

// Builds a real ribbon in a real frame and drives it by messages. Layout happens while painting,
// so the helpers pump messages after each change; a test that changes an item directly must mark
// the layout dirty, invalidate and pump before it reads rectangles.
class RibbonBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The answer is in place before the measurer is handed over and the windows are created, so no
    // measuring can find it empty.
    measurer.answer = SevenPerCharacter;
    ribbon.SetTextMeasurer(&measurer);
    ASSERT_TRUE(host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 400)));
    ASSERT_TRUE(ribbon.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM, CRect(), 101));
    Resize(1000);
  }
  void TearDown() override {
    // Destroying the frame also deletes it, so host must not be used after this.
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
  }
  // The main window's client width; the ribbon lays itself out at its next paint.
  void Resize(int width) {
    CRect window, client;
    host.GetWindowRect(&window);
    host.GetClientRect(&client);
    // The difference between window and client width is added so that the client area, which the
    // ribbon fills, gets exactly the width asked for.
    host.SetWindowPos(nullptr, 0, 0, width + window.Width() - client.Width(), 400, SWP_NOMOVE | SWP_NOZORDER);
    host.RecalcLayout();
    PlatformPumpUntilIdle();
  }
  void Select(int tab) {
    ribbon.SelectTab(tab);
    PlatformPumpUntilIdle();
  }
  // Zero-based and unchecked. The result is the ribbon's own item, so changes made through it
  // affect the next layout.
  Item& At(int tab, int group, int item) {
    return ribbon.m_tabs[static_cast<size_t>(tab)].m_groups[static_cast<size_t>(group)].m_items[static_cast<size_t>(item)];
  }
  // Item n of the table (1 to 102), counted through the tabs and groups.
  Item& Numbered(int n) {
    // Counts n down over all items in table order and stops at zero. The File tab has 11 items, so
    // 12 is the first item of the Edit tab. A number below 1 or above the item count ends in the
    // exception.
    for (auto& tab : ribbon.m_tabs)
      for (auto& group : tab.m_groups)
        for (auto& item : group.m_items)
          if (--n == 0) return item;
    throw std::out_of_range("no such item");
  }
  // Gives a child's window rectangle in the ribbon's client coordinates, the ones the layout
  // rectangles use.
  CRect Placed(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    ribbon.ScreenToClient(&r);
    return r;
  }
  void Click(POINT p) {
    GestureScript(ribbon.m_hWnd).Click(p);
    PlatformPumpUntilIdle();
  }
  ScriptedMeasurer measurer;
  Host& host = *new Host;  // frames delete themselves
  CRibbonBar ribbon;
};

TEST_F(RibbonBarTest, TheTableHoldsNineTabsOf102ItemsInOrder) {
  ASSERT_EQ(ribbon.m_tabs.size(), 9u);
  // The last tab, Properties, has no groups because it shows a panel in their place.
  const size_t groups[9] = {5, 5, 6, 4, 7, 5, 4, 3, 0};
  int items = 0;
  for (size_t t = 0; t < 9; ++t) {
    EXPECT_EQ(ribbon.m_tabs[t].m_groups.size(), groups[t]) << t;
    for (const auto& g : ribbon.m_tabs[t].m_groups) items += static_cast<int>(g.m_items.size());
  }
  EXPECT_EQ(items, 102);
  EXPECT_EQ(ribbon.m_tabs[0].m_strName, u"File");
  EXPECT_EQ(ribbon.m_tabs[8].m_strName, u"Properties");
  EXPECT_EQ(ribbon.m_nCurTab, 0);

  EXPECT_EQ(Numbered(27).m_strText, u"Left");
  EXPECT_EQ(Numbered(27).m_nCommand, 40301);
  EXPECT_EQ(ribbon.m_tabs[2].m_groups[1].m_strCaption, u"Justification");
  EXPECT_EQ(Numbered(77).m_strText, u"Set Grid");
  EXPECT_EQ(Numbered(77).m_nCommand, 33750);
  // Two entries may share a command; they remain separate items, each with its own state, as the
  // address comparison below confirms.
  EXPECT_EQ(Numbered(91).m_nCommand, 40521);
  EXPECT_EQ(Numbered(96).m_nCommand, 40521);
  EXPECT_NE(&Numbered(91), &Numbered(96));
  EXPECT_TRUE(Numbered(12).m_strText.empty());

  const std::set<int> dropDowns{3, 25, 47, 48, 49, 77, 78, 86};
  std::set<int> compact;
  for (int n : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 26, 52, 53, 54, 55,
                58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 87, 88, 89, 90, 95, 101, 102})
    compact.insert(n);
  for (int n = 1; n <= 102; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Numbered(n).m_bDropDown != 0, dropDowns.count(n) == 1);
    EXPECT_EQ(Numbered(n).m_bCompact != 0, compact.count(n) == 1);
    ASSERT_NE(Numbered(n).m_pImage, nullptr);
    // Image sizes follow the position in the table: 15 for items 12 to 14, 18 for 63 to 68, 19 for
    // 69 to 72 and 32 for the others.
    const UINT side = n >= 12 && n <= 14 ? 15 : n >= 63 && n <= 68 ? 18 : n >= 69 && n <= 72 ? 19 : 32;
    EXPECT_EQ(Numbered(n).m_pImage->GetWidth(), side);
    EXPECT_EQ(Numbered(n).m_pImage->GetHeight(), side);
  }
}

TEST_F(RibbonBarTest, UnderJapaneseTheTextsComeFromTheJapaneseTable) {
  const LANGID before = AfxGetUILanguage();
  AfxSetUILanguage(LANG_JAPANESE_JP);
  CRibbonBar japanese;
  // The language is restored before anything is checked. The bar must therefore have taken its
  // texts while it was constructed, and a failing check can't leave Japanese set for later tests.
  AfxSetUILanguage(before);
  EXPECT_EQ(japanese.m_tabs[0].m_strName, u"\u30D5\u30A1\u30A4\u30EB");
  EXPECT_EQ(japanese.m_tabs[2].m_groups[1].m_strCaption, u"\u884C\u63C3\u3048");
  // The same count as in Numbered, on the other bar: item 27 is the one called Left in English.
  int n = 27;
  for (auto& tab : japanese.m_tabs)
    for (auto& group : tab.m_groups)
      for (auto& item : group.m_items)
        if (--n == 0) {
          EXPECT_EQ(item.m_strText, u"\u5DE6");
        }
}

TEST_F(RibbonBarTest, ACopiedItemKeepsItsOwnImagesAndAMissingImageLaysOutAsNothing) {
  Item copy;
  {
    Item source = Numbered(2);
    PlatformPumpUntilIdle();
    // The small image is replaced by one 20 pixels wide so that it can be told from the 32 pixel
    // one after the copy.
    delete source.m_pSmallImage;
    source.m_pSmallImage = new Gdiplus::Bitmap(20, 20);
    source.m_pCurImage = source.m_pSmallImage;
    // source dies at the closing brace and takes its images along. The copy needs images of its
    // own, and its current image must point to its own small one, or the checks below would read
    // freed memory.
    copy = source;
  }
  ASSERT_NE(copy.m_pImage, nullptr);
  ASSERT_NE(copy.m_pSmallImage, nullptr);
  EXPECT_EQ(copy.m_pCurImage, copy.m_pSmallImage);
  EXPECT_EQ(copy.m_pImage->GetWidth(), 32u);
  EXPECT_EQ(copy.m_pSmallImage->GetWidth(), 20u);
  EXPECT_EQ(copy.m_nLayoutX, -1);

  Item& open = At(0, 0, 1);
  // The current image is an alias of one of the two owned images, so just those two are deleted,
  // but all three pointers must be cleared.
  delete open.m_pImage;
  delete open.m_pSmallImage;
  open.m_pImage = open.m_pSmallImage = open.m_pCurImage = nullptr;
  ribbon.m_bLayoutDirty = true;
  ribbon.Invalidate();
  PlatformPumpUntilIdle();
  EXPECT_EQ(open.m_pCurImage, nullptr);
  EXPECT_EQ(open.m_rcImage.Width(), 0);
  EXPECT_EQ(open.m_rcImage.Height(), 0);
  EXPECT_EQ(open.m_rcItem.Height(), 23) << "a small item's cell";
}

// Indices 0 to 8 are the tabs. GetTabRect also answers 9 for the collapse button and 10 for the
// help button, which are left out here.
std::vector<std::pair<int, int>> TabSpans(CRibbonBar& ribbon) {
  std::vector<std::pair<int, int>> spans;
  for (int i = 0; i < 9; ++i) {
    const CRect r = ribbon.GetTabRect(i);
    spans.emplace_back(r.left, r.right);
  }
  return spans;
}

TEST_F(RibbonBarTest, TheTabStripPadsThenCapsThenScrollsAsTheWindowNarrows) {
  using Spans = std::vector<std::pair<int, int>>;
  // A tab is as wide as its text plus 2 plus the padding on both sides: File has 4 characters, so
  // 28 + 2 + 2 * 20 = 70, and Properties has 10, so 70 + 2 + 40 = 112.
  EXPECT_EQ(TabSpans(ribbon), (Spans{{0, 70}, {70, 140}, {140, 210}, {210, 301}, {301, 392}, {392, 476}, {476, 546},
                                     {546, 630}, {630, 742}}));
  EXPECT_EQ(ribbon.m_nTabPad, 20);
  EXPECT_EQ(ribbon.m_nTabHeight, 25);
  EXPECT_EQ(ribbon.GetTabRect(9), CRect(936, 4, 960, 28));
  EXPECT_EQ(ribbon.GetTabRect(10), CRect(968, 4, 992, 28));

  Resize(700);
  EXPECT_EQ(ribbon.m_nTabPad, 13);
  // With a padding of 13 the same sum gives 28 + 2 + 26 = 56 for File and 70 + 2 + 26 = 98 for
  // Properties.
  const int widths700[9] = {56, 56, 56, 77, 77, 70, 56, 70, 98};
  Spans spans = TabSpans(ribbon);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(spans[static_cast<size_t>(i)].second - spans[static_cast<size_t>(i)].first, widths700[i]);
  EXPECT_EQ(spans.back().second, 616);

  Resize(450);
  EXPECT_EQ(ribbon.m_nTabPad, 1);
  EXPECT_EQ(ribbon.m_nTabScrollMax, 6);
  // Padding alone no longer suffices. Four-character names keep 28 + 2 + 2 = 32, while the longer
  // ones are all held at 44, less than the 46 that even six characters would take.
  const int widths450[9] = {32, 32, 32, 44, 44, 44, 32, 44, 44};
  spans = TabSpans(ribbon);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(spans[static_cast<size_t>(i)].second - spans[static_cast<size_t>(i)].first, widths450[i]);
  EXPECT_EQ(spans[8], std::make_pair(304, 348));
  CArrowButton& left = ribbon.GetScrollButton(CRibbonBar::kTabScrollLeft);
  CArrowButton& right = ribbon.GetScrollButton(CRibbonBar::kTabScrollRight);
  EXPECT_FALSE(left.IsWindowVisible());
  ASSERT_TRUE(right.IsWindowVisible());
  EXPECT_EQ(Placed(right), CRect(440, 0, 450, 25));
  // The user presses the right arrow twice.
  GestureScript(right.m_hWnd).Click({5, 5}).Wait(200).Click({5, 5});
  PlatformPumpUntilIdle();
  ribbon.GetTabRect(0);
  // Each click scrolls by 3 pixels, so two clicks reach the maximum of 6; then the right arrow has
  // nothing left to show and gives way to the left one.
  EXPECT_EQ(ribbon.m_nTabScroll, 6);
  EXPECT_TRUE(left.IsWindowVisible());
  EXPECT_EQ(Placed(left).TopLeft(), CPoint(0, 0));
  EXPECT_FALSE(right.IsWindowVisible());
  // The strip now begins behind the 10 pixels of the left arrow and is scrolled by 6, hence 10 - 6
  // = 4; the tab keeps its width of 32.
  EXPECT_EQ(ribbon.GetTabRect(0).left, 4);
  EXPECT_EQ(ribbon.GetTabRect(0).right, 36);

  Resize(280);
  // In a window this narrow the bar shrinks to a height of 1, and it must find its way back to the
  // full height when there is room again.
  EXPECT_EQ(ribbon.m_nHeight, 1);
  Resize(1000);
  EXPECT_EQ(ribbon.m_nHeight, 140);
  Click(ribbon.GetTabRect(9).CenterPoint());  // collapse
  Resize(280);
  Resize(1000);
  // This way back gives 32, unlike the 28 that follows directly from a click on the collapse
  // button.
  EXPECT_EQ(ribbon.m_nHeight, 32) << "back from too narrow while collapsed";
}

TEST_F(RibbonBarTest, LongTabNamesAreCappedAtTheThirdSmallestWidth) {
  // Widths as the bar counts them, including its own 2 pixels, which is why the measurer answers 2
  // less. The distinct values are 30, 32 and 34, so the third smallest is 34 and both 200s are cut
  // to it.
  const std::vector<int> widths{30, 30, 30, 32, 32, 34, 34, 200, 200};
  measurer.answer = [&](const std::u16string& text, float, bool) {
    for (size_t i = 0; i < ribbon.m_tabs.size(); ++i)
      if (ribbon.m_tabs[i].m_strName == text) return Gdiplus::RectF(0, 0, static_cast<float>(widths[i] - 2), 15);
    return Gdiplus::RectF(0, 0, 7.0f * static_cast<float>(text.size()), 15);
  };
  Resize(500);
  EXPECT_EQ(ribbon.m_nTabPad, 6);
  // With 6 pixels of padding on each side the tabs are 42, 44 or 46 wide, and the capped ones get
  // 34 + 12 = 46.
  const int starts[9] = {0, 42, 84, 126, 170, 214, 260, 306, 352};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ribbon.GetTabRect(i).left, starts[i]) << i;
  EXPECT_EQ(ribbon.GetTabRect(8).right, 398);
}

TEST_F(RibbonBarTest, ItemsStandInColumnsWithTheirLabelsBelow) {
  // Edit: three 15 x 15 items stacked, then Clear in a column of its own.
  Select(1);
  EXPECT_EQ(ribbon.m_fLabelHeight, 30.0f);
  // Small cells are 23 high and start 25 apart.
  const int tops[3] = {40, 65, 90};
  for (int k = 0; k < 3; ++k) {
    // An item with no text is its image plus 16 pixels wide: 15 + 16 = 31 here, and 18 + 16 = 34
    // for the alignment items below.
    EXPECT_EQ(At(1, 0, k).m_rcItem.Width(), 31);
    EXPECT_EQ(At(1, 0, k).m_rcItem.top, tops[k]);
    EXPECT_EQ(At(1, 0, k).m_rcItem.Height(), 23);
  }
  // A large cell is as high as three small ones: 3 * 23 = 69.
  EXPECT_EQ(At(1, 0, 3).m_rcItem.Height(), 69) << "a large item's cell";
  EXPECT_EQ(At(1, 0, 3).m_rcItem.left, 10 + 31);
  // Arrange: the 18 x 18 alignment items, 28 apart.
  Resize(1920);
  Select(4);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(At(4, 4, k).m_rcItem.Width(), 34);
    EXPECT_EQ(At(4, 4, k).m_rcItem.top, 40 + 28 * k);
  }

  // Options: Inside, large and not compact, takes the width that puts its label on one line.
  measurer.answer = [](const std::u16string& text, float width, bool label) {
    if (label && text == u"Inside") return width < 53 ? Gdiplus::RectF(0, 0, 40, 30) : Gdiplus::RectF(0, 0, 51, 15);
    return SevenPerCharacter(text, width, label);
  };
  Select(3);
  const Item& inside = At(3, 0, 0);
  // The label takes two lines below a width of 53 and one line from there on, where it measures
  // 51. The item adopts those 51 pixels: 10 + 51 = 61.
  EXPECT_EQ(inside.m_rcItem, CRect(10, 40, 61, 109));
  // The 32 pixel image is centred in the 51: (51 - 32) / 2 gives 9, so it starts at 19. The text
  // box begins below it and keeps room for two lines.
  EXPECT_EQ(inside.m_rcImage, CRect(19, 45, 51, 77));
  EXPECT_EQ(inside.m_rcText, CRect(10, 78, 61, 108));
  // Compact, it keeps the width of its image.
  At(3, 0, 0).m_bCompact = TRUE;
  ribbon.m_bLayoutDirty = true;
  ribbon.Invalidate();
  PlatformPumpUntilIdle();
  // 32 + 16 = 48, whatever the label would need.
  EXPECT_EQ(inside.m_rcItem.Width(), 48);
}

// In the bar's own font every label of every tab fits its item whole: none runs onto a line
// that the cell cuts off (the Options tab's "Edit Patt/Grad" did).
TEST_F(RibbonBarTest, EveryLabelFitsItsItemInTheBarsFont) {
  // Without a scripted measurer the bar measures in its own font, which the test rebuilds below to
  // check the result independently.
  ribbon.SetTextMeasurer(nullptr);
  Resize(1920);
  Gdiplus::Font font(u"Segoe UI", 13.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::StringFormat format(0);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentNear);
  // Nothing is drawn; the one-pixel bitmap merely provides a Graphics to measure with.
  Gdiplus::Bitmap surface(1, 1);
  Gdiplus::Graphics graphics(&surface);
  int checked = 0;
  for (int t = 0; t < static_cast<int>(ribbon.m_tabs.size()); ++t) {
    Select(t);
    const auto& groups = ribbon.m_tabs[static_cast<size_t>(t)].m_groups;
    // Small groups are not looked at. The count can be -1, in which case the loop doesn't run.
    for (int g = 0; g < std::min(ribbon.m_nLargeGroups, static_cast<int>(groups.size())); ++g)
      for (const Item& item : groups[static_cast<size_t>(g)].m_items) {
        if (item.m_strText.empty() || item.m_rcText.IsRectEmpty()) continue;
        std::u16string text = item.m_strText;
        // A drop-down's arrow is drawn as part of its label, so it can push the text onto another
        // line and has to be measured with it.
        if (item.m_bDropDown) text += u" \u25BE";
        Gdiplus::RectF box;
        // The width is the item's own, but the height is practically unlimited, so that a line the
        // cell would cut off still counts in the measured box.
        graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                               Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(item.m_rcText.Width()), 10000), &format, &box);
        EXPECT_LE(box.Height, item.m_rcText.Height() + 1.0f)
            << "tab " << t << ": " << QString::fromStdU16String(text).toStdString() << " at " << item.m_rcText.Width();
        ++checked;
      }
  }
  // Guards against a pass in which nearly every item was skipped.
  EXPECT_GT(checked, 60);
}

TEST_F(RibbonBarTest, AGroupEndsTenPixelsAfterItsItemsAndTheNextStartsTwentyAfter) {
  // Center and Outside get labels narrower than their images, so these two fall back to 32 + 16 =
  // 48, while Inside still takes 51.
  measurer.answer = [](const std::u16string& text, float width, bool label) {
    if (label && text == u"Inside") return width < 53 ? Gdiplus::RectF(0, 0, 40, 30) : Gdiplus::RectF(0, 0, 51, 15);
    if (label && (text == u"Center" || text == u"Outside")) return Gdiplus::RectF(0, 0, 10, 15);
    return SevenPerCharacter(text, width, label);
  };
  Select(3);
  // Inside 51, Center 48, Outside 48 wide from x = 10.
  EXPECT_EQ(ribbon.m_tabs[3].m_groups[0].m_nRight, 10 + 51 + 48 + 48 + 10);
  // The items end at 10 + 51 + 48 + 48 = 157. The group's right edge is thus 167 and the next
  // group's first item starts at 177.
  EXPECT_EQ(At(3, 1, 0).m_rcItem.left, 10 + 51 + 48 + 48 + 20);
}

TEST_F(RibbonBarTest, ANarrowWindowTurnsGroupsSmallThenScrollsTheGroupArea) {
  Resize(400);
  Select(4);
  // -1 means that not even the first group is large.
  EXPECT_EQ(ribbon.m_nLargeGroups, -1);
  EXPECT_EQ(ribbon.m_nGroupScrollMax, 120);
  CArrowButton& right = ribbon.GetScrollButton(CRibbonBar::kGroupScrollRight);
  ASSERT_TRUE(right.IsWindowVisible());
  EXPECT_EQ(Placed(right), CRect(390, 25, 400, 140));
  // Item rectangles don't include the scroll offset: Lock lies beyond the 400 pixel window and is
  // brought into view by scrolling.
  EXPECT_EQ(At(4, 6, 0).m_rcItem, CRect(484, 40, 520, 63)) << "Lock";
  GestureScript(right.m_hWnd).Click({5, 50}).Wait(200).Click({5, 50}).Wait(200).Click({5, 50});
  PlatformPumpUntilIdle();
  // Three clicks of 3 pixels each.
  EXPECT_EQ(ribbon.m_nGroupScroll, 9);
  EXPECT_TRUE(ribbon.GetScrollButton(CRibbonBar::kGroupScrollLeft).IsWindowVisible());
  // The hit test adds the offset to the point: 480 + 9 = 489 lies within Lock's 484 to 520, which
  // 480 by itself would miss.
  EXPECT_EQ(ribbon.HitTestItem(CPoint(480, 50)), std::make_pair(6, 0));
  // Holding the arrow scrolls to the end; a click where Lock is drawn then sends Lock.
  GestureScript(right.m_hWnd).Down({5, 50});
  PlatformPumpUntilIdle();
  // The button is still down, so the arrow repeats for a second of the test clock and carries the
  // offset from 9 to its end at 120.
  PlatformRunFor(1000);
  GestureScript(right.m_hWnd).Up({5, 50});
  PlatformPumpUntilIdle();
  EXPECT_EQ(ribbon.m_nGroupScroll, 120);
  EXPECT_FALSE(right.IsWindowVisible());
  // The click needs the drawn position, so the offset is subtracted by hand and 5 more pixels lead
  // inside the cell.
  Click({484 - 120 + 5, 50});
  EXPECT_EQ(host.commands, (std::vector<UINT>{40614}));

  Resize(1000);
  Select(8);
  EXPECT_EQ(ribbon.m_nGroupScrollMax, 10);
  ASSERT_TRUE(ribbon.GetPropertiesPanel().IsWindowVisible());
  // The panel lies between the 25 pixels of the tab strip and the bar's bottom line in row 139.
  EXPECT_EQ(Placed(ribbon.GetPropertiesPanel()), CRect(0, 25, 1000, 139));
  EXPECT_TRUE(ribbon.GetScrollButton(CRibbonBar::kGroupScrollRight).IsWindowVisible());
  Select(0);
  EXPECT_FALSE(ribbon.GetPropertiesPanel().IsWindowVisible());
}

TEST_F(RibbonBarTest, CollapseHelpAndTabClicks) {
  const CPoint collapse = ribbon.GetTabRect(9).CenterPoint();
  Click(collapse);
  EXPECT_EQ(ribbon.m_nHeight, 28);
  EXPECT_FALSE(ribbon.m_bExpanded);
  CRect r;
  ribbon.GetWindowRect(&r);
  // The new height is useful only once the frame has laid out its bars again, so the real window
  // is measured besides the ribbon's own field.
  EXPECT_EQ(r.Height(), 28) << "the frame laid the bar out again";
  Click(collapse);
  EXPECT_EQ(ribbon.m_nHeight, 140);
  Click(collapse);
  // The bar is collapsed at this point; choosing a tab has to expand it as well as select the tab.
  Click(ribbon.GetTabRect(2).CenterPoint());
  EXPECT_EQ(ribbon.m_nCurTab, 2);
  EXPECT_TRUE(ribbon.m_bExpanded);
  EXPECT_EQ(ribbon.m_nHeight, 140);
  Click(ribbon.GetTabRect(10).CenterPoint());
  EXPECT_EQ(host.menus, (std::vector<UINT>{41211}));
}

TEST_F(RibbonBarTest, AReleaseOnThePressedItemSendsItsCommandToTheActiveDrawing) {
  Drawing& drawing = *new Drawing;
  ASSERT_TRUE(drawing.Create(nullptr, "drawing", WS_POPUP, CRect(0, 0, 100, 100)));
  host.active = &drawing;
  const CPoint open = At(0, 0, 1).m_rcItem.CenterPoint(), recent = At(0, 0, 2).m_rcItem.CenterPoint();
  // The press and the release hit different items, so neither the command of the first nor the
  // menu of the second may follow.
  GestureScript(ribbon.m_hWnd).Down(open).Up(recent);
  PlatformPumpUntilIdle();
  EXPECT_TRUE(drawing.commands.empty()) << "pressed on one item, released on another";
  EXPECT_TRUE(host.menus.empty());
  Click(open);
  EXPECT_EQ(drawing.commands, (std::vector<UINT>{57601}));
  EXPECT_TRUE(host.commands.empty());
  Click(recent);
  // A drop-down item asks the host for its menu and sends no command; the drawing's count
  // therefore stays at 1.
  EXPECT_EQ(host.menus, (std::vector<UINT>{57616}));
  EXPECT_EQ(drawing.commands.size(), 1u);
  // Must come before DestroyWindow: the drawing deletes itself there, and GetActiveFrame would go
  // on returning the dead pointer.
  host.active = nullptr;
  drawing.DestroyWindow();
  Click(open);
  EXPECT_EQ(host.commands, (std::vector<UINT>{57601})) << "without a drawing the main frame gets it";
}

TEST_F(RibbonBarTest, HoveringPromptsTheCommandAndTheTimerClearsItWhenTheMouseIsGone) {
  GestureScript(ribbon.m_hWnd).Move(At(0, 0, 1).m_rcItem.CenterPoint()).Move(At(0, 0, 2).m_rcItem.CenterPoint());
  PlatformPumpUntilIdle();
  ASSERT_GE(host.prompts.size(), 2u);
  // Just the last two prompts are compared, since others may have come earlier; the size check
  // above keeps end() - 2 valid.
  EXPECT_EQ(std::vector<UINT>(host.prompts.end() - 2, host.prompts.end()), (std::vector<UINT>{57601, 0}))
      << "a drop-down item clears the prompt";
  EXPECT_EQ(ribbon.m_nHoverItem, 2);
  // The ribbon is 140 high, so this point of the frame lies well below it.
  POINT away{500, 300};
  host.ClientToScreen(&away);
  PlatformPostMouse(WM_MOUSEMOVE, away);
  PlatformRunFor(150);
  EXPECT_EQ(ribbon.m_nHoverGroup, -1);
  EXPECT_EQ(ribbon.m_nHoverItem, -1);
  // With the mouse gone, each tick of the hover timer is all that runs: no leave, no repaint.
  for (int tick = 0; tick < 3; ++tick) {
    // One timer message per 100 milliseconds is expected. A higher count would mean that the
    // ribbon keeps leaving or repainting while nothing happens.
    PlatformAdvanceClock(100);
    EXPECT_EQ(PlatformPumpUntilIdle(), 1) << "tick " << tick;
  }
}

TEST_F(RibbonBarTest, TheFrameEnablesAndChecksOnlyTheSelectedTabsItems) {
  host.disabled = {57603};
  host.checked = {57604};
  ribbon.OnUpdateCmdUI(&host, TRUE);
  // The ids of the File tab in table order. The exact comparison also shows that no other tab's
  // item was asked about.
  const std::vector<UINT> file{40100, 57601, 57616, 57603, 57604, 40104, 41212, 40109, 57605, 57607, 57665};
  EXPECT_EQ(host.updates, file);
  EXPECT_TRUE(At(0, 0, 1).m_bEnabled);
  EXPECT_FALSE(At(0, 1, 0).m_bEnabled);
  EXPECT_TRUE(At(0, 1, 1).m_bChecked);
  EXPECT_FALSE(At(1, 4, 0).m_bEnabled) << "another tab's item waits for its tab";
  // Painting empties the update region, so whatever the next check finds there was invalidated by
  // the second update alone.
  PlatformPumpUntilIdle();
  ribbon.OnUpdateCmdUI(&host, TRUE);
  EXPECT_TRUE(PlatformUpdateRegion(ribbon.m_hWnd).isEmpty()) << "nothing changed, nothing to repaint";
  host.checked.clear();
  ribbon.OnUpdateCmdUI(&host, TRUE);
  EXPECT_FALSE(PlatformUpdateRegion(ribbon.m_hWnd).isEmpty());
}

TEST_F(RibbonBarTest, PaintingShowsTabsChecksDisabledImagesInGreyAndCaptions) {
  host.disabled = {57601};
  host.checked = {57604};
  ribbon.OnUpdateCmdUI(&host, TRUE);
  PlatformPumpUntilIdle();
  const HWND h = ribbon.m_hWnd;
  // The selected tab is near white, the others black.
  EXPECT_EQ(WindowPixel(h, 3, 3), RGB(250, 250, 250));
  EXPECT_EQ(WindowPixel(h, 73, 3), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(h, 500, 60), RGB(250, 250, 250)) << "the group area";
  EXPECT_EQ(WindowPixel(h, 500, 139), RGB(0, 0, 0)) << "the bottom line";
  // Save As is checked: its cell is grey.
  const CRect saveAs = At(0, 1, 1).m_rcItem;
  // A point near the cell's lower left corner shows the cell's own colour, away from the image.
  EXPECT_EQ(WindowPixel(h, saveAs.left + 2, saveAs.bottom - 3), RGB(0xBE, 0xBE, 0xBE));
  // Open is disabled: every pixel of its image is grey.
  const CRect image = At(0, 0, 1).m_rcImage;
  int coloured = 0, grey = 0;
  for (int y = image.top; y < image.bottom; ++y)
    for (int x = image.left; x < image.right; ++x) {
      const COLORREF c = WindowPixel(h, x, y);
      // The background is grey as well and must be left out, or it would satisfy the count without
      // any image being drawn.
      if (c == RGB(250, 250, 250)) continue;
      (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) ? grey : coloured)++;
    }
  EXPECT_GT(grey, 20);
  EXPECT_LE(coloured, grey / 10) << "blending at the edges only";
  // A group caption sits in the bottom 32 rows.
  Select(2);
  const CRect left = At(2, 1, 0).m_rcItem;
  bool inked = false;
  // The search stops at the first pixel that is neither background nor black; leaving out black
  // keeps the bottom line in row 139 from counting as caption text.
  for (int y = 108; y < 140 && !inked; ++y)
    for (int x = left.left; x < ribbon.m_tabs[2].m_groups[1].m_nRight && !inked; ++x)
      inked = WindowPixel(h, x, y) != RGB(250, 250, 250) && WindowPixel(h, x, y) != RGB(0, 0, 0);
  EXPECT_TRUE(inked) << "Justification";
}

}  // namespace
