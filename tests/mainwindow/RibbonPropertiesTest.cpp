// The ribbon's Properties panel: its panes' answers to the view's messages, the opacity
// texts, the scaling by the resizer, clicks passed on to the main frame and pane painting.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/RegisteredMessages.h"
#include "mainwindow/RibbonProperties.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "resources/PropertiesPanelIds.h"
#include "support/UiTestSupport.h"

namespace {

// The main frame's part: the ribbon's parent, noting the commands that reach it.
class PanelFrame : public CFrameWnd {
 public:
  BOOL Make() { return Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1100, 300)); }
  // Records the command id from the low word and reports the command as handled.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

// Sets up a frame with a plain window in the ribbon's place. The panel needs this parent chain,
// because it makes the frame above the ribbon its owner.
class PropertiesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(frame.Make());
    ASSERT_TRUE(ribbon.CreateEx(0, AfxRegisterWndClass(0), "ribbon", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1100, 140),
                                &frame, 101));
  }
  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    UiTest::TearDown();
  }
  void Show(CRibbonProperties& panel) {
    // Position and height as the ribbon gives them: below the 25 pixel tab strip, 114 high.
    panel.SetWindowPos(nullptr, 0, 25, 1100, 114, SWP_NOZORDER | SWP_SHOWWINDOW);
    PlatformPumpUntilIdle();
  }
  CAttribSettingsWnd& Pane(CRibbonProperties& panel, UINT id) {
    // Finds the pane by its place in the id table. An unknown id is recorded as a failure, and the
    // first pane is returned so that the caller still has a valid reference.
    for (int i = 0; i < 9; ++i)
      if (CRibbonProperties::kPaneIds[i] == id) return panel.GetPane(i);
    ADD_FAILURE() << id;
    return panel.GetPane(0);
  }
  PanelFrame& frame = *new PanelFrame;  // frames delete themselves
  CWnd ribbon;
};

TEST(PropertiesScaling, ControlsScaleSoThatTheResizerBecomes116By89) {
  // Each coordinate is multiplied by the target size, divided by the resizer's and cut off: 76 *
  // 116 / 154 gives 57, 146 * 116 / 154 gives 109, and 44 * 89 / 110 gives 35.
  EXPECT_EQ(CRibbonProperties::ScaleToResizer(CRect(76, 16, 146, 44), CSize(154, 110)), CRect(57, 12, 109, 35));
  EXPECT_EQ(CRibbonProperties::ScaleToResizer(CRect(0, 0, 116, 89), CSize(116, 89)), CRect(0, 0, 116, 89));
}

TEST_F(PropertiesTest, SwatchPanesAnswerTheirWellAndTheOpacityPanesKeepPercentTexts) {
  CRibbonProperties panel;
  ASSERT_TRUE(panel.Create(&ribbon));
  // The owner is the frame although the parent is the ribbon.
  EXPECT_EQ(panel.GetOwner(), &frame);
  EXPECT_EQ(panel.GetDlgCtrlID(), 0);
  for (UINT id : {IDC_FILL_SWATCH, IDC_PARALLEL_FILL_SWATCH, IDC_PEN_SWATCH}) {
    RECT r{};
    // With wParam 0 the pane writes its well into the rectangle and answers 1; the value 2 further
    // down is not supported and gets 0.
    EXPECT_EQ(Pane(panel, id).SendMessage(UM_ATTRIBSETTINGS_INFO, 0, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(CRect(r), CRect(5, 5, 27, 17)) << id;
  }
  EXPECT_EQ(Pane(panel, IDC_FILL_SWATCH).SendMessage(UM_ATTRIBSETTINGS_INFO, 2, 0), 0);

  CAttribSettingsWnd& opacity = Pane(panel, IDC_FILL_OPACITY);
  // The opacity text changes only while a window of the program has the focus, so the cases below
  // depend on this call.
  frame.SetFocus();
  const struct {
    // The text is the value's share of 255 in percent, rounded to the nearest: 191 gives 74.9 and
    // thus 75, 254 gives 99.6 and thus 100. Both 127 and 128 round to 50, and -1 empties the text.
    int value;
    const char* text;
  } cases[] = {{64, "25"}, {191, "75"}, {3, "1"}, {254, "100"}, {127, "50"}, {128, "50"}, {0, "0"}, {255, "100"}, {-1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(opacity.SendMessage(UM_ATTRIBSETTINGS_UPDATE, static_cast<WPARAM>(c.value), 0), 1);
    EXPECT_EQ(std::string(opacity.GetPercentText()), c.text) << c.value;
  }
  opacity.SendMessage(UM_ATTRIBSETTINGS_UPDATE, 64, 0);
  // While no window of the program has the focus the text stays.
  ::SetFocus(nullptr);
  // The update is refused with 0, so the text remains 25 and does not become 75.
  EXPECT_EQ(opacity.SendMessage(UM_ATTRIBSETTINGS_UPDATE, 191, 0), 0);
  EXPECT_EQ(std::string(opacity.GetPercentText()), "25");
}

TEST_F(PropertiesTest, AnUnsetPaneAnswersItsClientAreaUntilSetOnce) {
  CAttribSettingsWnd pane(IDB_PANE_FILL, IDB_PANE_FILL, IDB_PANE_FILL_MASK, IDB_PANE_FILL_MASK, 0, false);
  ASSERT_TRUE(pane.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 20), &ribbon, 7));
  RECT r{};
  // Nothing has been set yet, so the answer is the client area at the moment of asking.
  EXPECT_EQ(pane.SendMessage(UM_ATTRIBSETTINGS_INFO, 0, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(CRect(r), CRect(0, 0, 30, 20));
  // wParam 1 fixes the rectangle. From here on the pane's size and the answer are independent,
  // which the resize below brings out.
  EXPECT_EQ(pane.SendMessage(UM_ATTRIBSETTINGS_INFO, 1, 0), 1);
  pane.MoveWindow(0, 0, 50, 40);
  EXPECT_EQ(pane.SendMessage(UM_ATTRIBSETTINGS_INFO, 0, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(CRect(r), CRect(0, 0, 30, 20)) << "kept from when it was set";
  pane.DestroyWindow();
}

// A panel whose attachment of one control fails.
class FailingPanel : public CRibbonProperties {
 public:
  UINT failing = IDC_PARALLEL_FILL_SWATCH;

 protected:
  // The chosen id fails before the base class is called, so that pane gets no window handle while
  // the others are attached as usual.
  bool Attach(CWnd& wnd, UINT id) override { return id != failing && CRibbonProperties::Attach(wnd, id); }
};

TEST_F(PropertiesTest, AFailedAttachmentFailsCreationButTheRestAreAttachedAndScaled) {
  CRibbonProperties good;
  ASSERT_TRUE(good.Create(&ribbon));
  FailingPanel panel;
  // Creation reports the failure but leaves the window in existence, which makes the state after
  // it observable.
  EXPECT_FALSE(panel.Create(&ribbon));
  ASSERT_TRUE(panel.m_hWnd);
  for (UINT id : CRibbonProperties::kPaneIds) EXPECT_EQ(Pane(panel, id).m_hWnd != nullptr, id != panel.failing) << id;
  EXPECT_TRUE(panel.GetEndmarks().m_hWnd) << "attachment goes on after the failure";
  // Every control sits where the complete panel puts it.
  for (UINT id : {IDC_PARALLEL_FILL_SWATCH, IDC_PEN_OPACITY, IDC_END_MARKS_SAMPLE, 41192u}) {
    CRect a, b;
    // GetDlgItem goes by control id, so it finds the control even where no pane was attached to
    // it. Both panels are children of the same window, so screen rectangles can be compared
    // directly.
    panel.GetDlgItem(id)->GetWindowRect(&a);
    good.GetDlgItem(id)->GetWindowRect(&b);
    EXPECT_EQ(a, b) << id;
  }
}

TEST_F(PropertiesTest, ClicksOnNotifyingPanesReachTheMainFrameAndEnterLeavesThePanelOpen) {
  CRibbonProperties panel;
  ASSERT_TRUE(panel.Create(&ribbon));
  Show(panel);
  CRect icon, swatch;
  Pane(panel, IDC_FILL_ICON).GetClientRect(&icon);
  Pane(panel, IDC_FILL_SWATCH).GetClientRect(&swatch);
  GestureScript(Pane(panel, IDC_FILL_ICON).m_hWnd).Click(icon.CenterPoint());
  GestureScript(Pane(panel, IDC_FILL_SWATCH).m_hWnd).Click(swatch.CenterPoint());
  PlatformPumpUntilIdle();
  // Both panes were clicked, so a single command shows that the icon stayed silent.
  EXPECT_EQ(frame.commands, std::vector<UINT>{IDC_FILL_SWATCH}) << "the icons send nothing";

  frame.commands.clear();
  CWnd* width = panel.GetDlgItem(41183);
  ASSERT_NE(width, nullptr);
  width->SetFocus();
  // Enter commonly triggers a dialog's default OK handling, which would close it; hence both the
  // handle and the visibility are checked.
  GestureScript(width->m_hWnd).Key(VK_RETURN);
  PlatformPumpUntilIdle();
  EXPECT_TRUE(panel.m_hWnd && panel.IsWindowVisible());
}

TEST_F(PropertiesTest, PanesPaintTheirSwatchThroughTheMaskOnThePanelsBackground) {
  CRibbonProperties panel;
  ASSERT_TRUE(panel.Create(&ribbon));
  Show(panel);
  CAttribSettingsWnd& bucket = Pane(panel, IDC_FILL_ICON);
  CBitmap red;
  ASSERT_TRUE(red.CreateBitmap(16, 16, 1, 32, nullptr));
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&red);
    dc.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 0));
    dc.SelectObject(old);
  }
  // Detach gives up the handle so that red's destructor doesn't delete a bitmap the pane still
  // paints from. The device context has released it before.
  EXPECT_EQ(bucket.SendMessage(UM_ATTRIBSETTINGS_UPDATE, 1, reinterpret_cast<LPARAM>(red.Detach())), 1);
  // The pane shows as much of its picture as its scaled size holds.
  CRect placed;
  bucket.GetClientRect(&placed);
  // Scaling can make the pane smaller than its 16 x 16 picture, so only the visible part is
  // compared; the two assertions keep that part from shrinking to almost nothing.
  const int w = std::min<int>(16, placed.Width()), h = std::min<int>(16, placed.Height());
  ASSERT_GT(w, 8);
  ASSERT_GT(h, 8);
  PlatformPumpUntilIdle();
  CBitmap mask, image;
  ASSERT_TRUE(mask.LoadBitmap(IDB_PANE_FILL_MASK));
  // Loaded with mapped 3D colours, so the picture's face colour arrives as RGB(240, 240, 240),
  // which the loop then replaces by the panel's background.
  ASSERT_TRUE(image.Attach(::LoadImage(nullptr, MAKEINTRESOURCE(IDB_PANE_FILL), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  CDC m, i;
  ASSERT_TRUE(m.CreateCompatibleDC(nullptr) && i.CreateCompatibleDC(nullptr));
  CBitmap* oldMask = m.SelectObject(&mask);
  CBitmap* oldImage = i.SelectObject(&image);
  int swatchPixels = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Black in the mask lets the swatch through; elsewhere the picture's own pixel is expected.
      const bool black = m.GetPixel(x, y) == RGB(0, 0, 0);
      COLORREF expected = i.GetPixel(x, y);
      if (black) expected = RGB(255, 0, 0);
      else if (expected == RGB(240, 240, 240)) expected = RGB(250, 250, 250);  // the face colour is the panel's
      swatchPixels += black;
      ASSERT_EQ(WindowPixel(bucket.m_hWnd, x, y), expected) << x << ", " << y;
    }
  m.SelectObject(oldMask);
  i.SelectObject(oldImage);
  // Makes sure that the mask had black pixels, without which the swatch would never have been
  // tested.
  EXPECT_GT(swatchPixels, 0);

  // A null swatch shows the plain image, in any mode.
  bucket.SendMessage(UM_ATTRIBSETTINGS_UPDATE, 2, 0);
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(bucket.m_hWnd, 13, 8), RGB(0, 0, 160)) << "the paint's own colour";

  // A swatch pane copies the swatch into its well.
  CAttribSettingsWnd& fill = Pane(panel, IDC_FILL_SWATCH);
  CBitmap blue;
  // Exactly the size of the well: 27 - 5 = 22 by 17 - 5 = 12.
  ASSERT_TRUE(blue.CreateBitmap(22, 12, 1, 32, nullptr));
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&blue);
    dc.FillSolidRect(0, 0, 22, 12, RGB(0, 0, 255));
    dc.SelectObject(old);
  }
  fill.SendMessage(UM_ATTRIBSETTINGS_UPDATE, 1, reinterpret_cast<LPARAM>(blue.Detach()));
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 5, 5), RGB(0, 0, 255));
  // Right and bottom edges are exclusive, so (26, 16) is the last pixel of the well and column 27
  // already belongs to its frame.
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 26, 16), RGB(0, 0, 255));
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 27, 10), RGB(0, 0, 0)) << "the well's frame";
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 29, 10), RGB(255, 255, 255)) << "the button outside the well";
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 0, 0), RGB(250, 250, 250)) << "the corner on the panel's background";
}

}  // namespace
