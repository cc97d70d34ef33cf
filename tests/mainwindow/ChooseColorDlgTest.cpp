// The colour chooser: the standard colour dialog on the program's template, the colour typed
// in its fields as the result, the original colour kept in its own sample, and the grids
// kept out of sight.

#include <gtest/gtest.h>

#include "mainwindow/ChooseColorDlg.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// Opens the colour chooser modally over the fixture's frame, with handlers queued beforehand that
// act on the live window and return the id that closes it. The handlers type into fields, read
// painted pixels or measure where controls lie. Pixels read inside a handler are carried out in
// locals and compared after DoModal, together with the colours the dialog object reports.
class ChooseColorDlgTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
  }
  void TearDown() override {
    // The window is missing if Create failed in SetUp, since TearDown still runs then.
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  CFrameWnd& owner = *new CFrameWnd;  // frames delete themselves
};

// Replaces a field's number as a user does: select it all and type.
void TypeNumber(HWND dialog, int id, const char* digits) {
  HWND field = ::GetDlgItem(dialog, id);
  ::SendMessage(field, EM_SETSEL, 0, -1);
  // With the whole text selected, the first digit replaces it; otherwise "10" would be added to
  // the existing "200".
  TypeChars(field, digits);
}

// The colour in the middle of a control as shown, once it has painted.
COLORREF Shown(HWND dialog, int id) {
  // Invalidating and then updating paints the control at once, so the pixel reflects the latest
  // typing without waiting for the message loop.
  HWND control = ::GetDlgItem(dialog, id);
  ::InvalidateRect(control, nullptr, TRUE);
  ::UpdateWindow(control);
  RECT r{};
  ::GetClientRect(control, &r);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height: a 40 by 20
  // control is read at (20, 10).
  return WindowPixel(control, r.right / 2, r.bottom / 2);
}

TEST_F(ChooseColorDlgTest, TheTypedColourIsChosenWhileTheOriginalKeepsItsSample) {
  DialogAnswers answers;
  // Both start as black, which matches neither expected colour, so a handler that never ran would
  // fail the comparisons below.
  COLORREF original = 0, fresh = 0;
  answers.On(CChooseColorDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Pick a Color...");
    EXPECT_EQ(::GetParent(dialog), owner.m_hWnd);
    EXPECT_EQ(ControlText(dialog, COLOR_RED), "200");
    // Each field changes one component: (200, 100, 50) becomes (10, 100, 50), then (10, 20, 50),
    // then (10, 20, 30). The samples are therefore read only after the third.
    TypeNumber(dialog, COLOR_RED, "10");
    TypeNumber(dialog, COLOR_GREEN, "20");
    TypeNumber(dialog, COLOR_BLUE, "30");
    original = Shown(dialog, CChooseColorDlg::kOriginalSample);
    fresh = Shown(dialog, COLOR_CURRENT);
    return IDOK;
  });
  CChooseColorDlg dialog(RGB(200, 100, 50), &owner);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
  EXPECT_EQ(dialog.GetInitialColor(), RGB(200, 100, 50));
  EXPECT_EQ(original, RGB(200, 100, 50));
  EXPECT_EQ(fresh, RGB(10, 20, 30));
}

TEST_F(ChooseColorDlgTest, CancelReportsNoChoiceAndOkUnchangedGivesTheSameColour) {
  DialogAnswers answers;
  // The answers are used in order, Cancel for the first dialog and OK for the second.
  answers.Press(CChooseColorDlg::kTemplateId, IDCANCEL).Press(CChooseColorDlg::kTemplateId, IDOK);
  CChooseColorDlg cancelled(0x808080, &owner);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  CChooseColorDlg unchanged(RGB(1, 2, 3), &owner);
  ASSERT_EQ(unchanged.DoModal(), IDOK);
  EXPECT_EQ(unchanged.GetColor(), RGB(1, 2, 3));
}

TEST_F(ChooseColorDlgTest, TheGridsAndTheCustomColourButtonLieOutsideTheDialog) {
  DialogAnswers answers;
  answers.On(CChooseColorDlg::kTemplateId, [&](HWND dialog) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    for (int id : {COLOR_BOX1, COLOR_CUSTOM1, COLOR_SOLID}) {
      HWND control = ::GetDlgItem(dialog, id);
      // The control must still exist in the template; it is only placed out of view.
      EXPECT_NE(control, nullptr) << id;
      RECT r{};
      ::GetWindowRect(control, &r);
      ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      // The right edge is exclusive: in a client area 300 wide the last visible column is 299, so
      // a control starting at 300 is wholly hidden.
      EXPECT_GE(r.left, client.right) << id;
    }
    for (int id : {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT, CChooseColorDlg::kOriginalSample, COLOR_HUE,
                   COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE, IDOK, IDCANCEL}) {
      RECT r{};
      ::GetWindowRect(::GetDlgItem(dialog, id), &r);
      ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      // For the same reason a control may end exactly at the client edge and still be fully
      // visible.
      EXPECT_LE(r.right, client.right) << id;
      EXPECT_LE(r.bottom, client.bottom) << id;
    }
    return IDCANCEL;
  });
  CChooseColorDlg dialog(0x808080, &owner);
  dialog.DoModal();
  // Proves that the handler ran; without it the position checks could be skipped and the test
  // would still pass.
  EXPECT_EQ(answers.Asked(), 1);
}

}  // namespace
