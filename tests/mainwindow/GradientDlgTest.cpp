// The gradient editor: the stop editor's markers, drags, additions and removals, the quick
// click that recolours a stop, the preview's radial centre, the rotation field and its checks
// on closing, the live preview in the drawing, Cancel and "Apply to selected".

#include <gtest/gtest.h>

#include <memory>

#include "document/HintView.h"
#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "mainwindow/ChooseColorDlg.h"
#include "mainwindow/GradientDlg.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// Tests the gradient dialog and its two custom controls. The stop editor and the preview are
// created as children of a plain owner window and driven by mouse gestures, without the dialog
// itself being opened. The other tests run the dialog modally: handlers registered beforehand act
// on its controls and return the button to press. Two gradients matter throughout: the caller's,
// and the dialog's working copy, reached through Current(). Most checks are about which of the two
// an action changes, and when.
constexpr int kRotation = 1197, kTypeCombo = 1193, kLivePreview = 1198, kApply = 1196, kHint = 1201;

// Positions and colours are parallel arrays, so both grow together in each pass. Nothing is sorted
// here: callers list the stops in ascending order.
CGradientPack Stops(std::initializer_list<std::pair<double, COLORREF>> stops, bool radial = false) {
  CGradientPack g;
  for (const auto& [position, colour] : stops) {
    g.m_positions.Add(position);
    g.m_colors.Add(colour);
  }
  g.m_bRadial = radial;
  return g;
}

std::vector<double> Positions(const CGradientPack& g) {
  std::vector<double> out;
  for (int i = 0; i < g.GetStopCount(); ++i) out.push_back(g.m_positions[i]);
  return out;
}

class GradientDlgTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    // The application points at the owner for the length of a test; TearDown clears the pointer
    // before that window is destroyed.
    app.m_pMainWnd = &owner;
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    // The view is a member of the fixture and outlives the document, so it is detached first.
    // Tests that never call NewDocument have no document here.
    if (doc) doc->RemoveView(&view);
    doc.reset();
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  void NewDocument() {
    doc = std::make_unique<CVellaraDoc>();
    // The fixture's unique_ptr owns the document. Without this, removing the last view would make
    // the document delete itself and the later reset would free it twice.
    doc->m_bAutoDelete = FALSE;
    doc->m_bUsesPrinter = false;
    ASSERT_TRUE(doc->OnNewDocument());
    doc->AddView(&view);
  }
  // The count runs over everything the view has recorded so far, so a test takes it before and
  // after an action and compares the two.
  int DocumentHints() const {
    int n = 0;
    for (const auto& h : view.m_hints) n += h.hint == HINT_DOCUMENT;
    return n;
  }
  CWinApp app{"Test"};
  CFrameWnd& owner = *new CFrameWnd;  // frames delete themselves
  std::unique_ptr<CVellaraDoc> doc;
  CHintView view;
};

// The stop editor on its own in a window 360 x 60: the bar from 30 to 330, markers of 30.
class StopEditorTest : public GradientDlgTest {
 protected:
  void Open(const CGradientPack& g) {
    // The dialog is given the fixture's gradient, which must therefore live as long as the dialog
    // does. A second Open in the same test replaces both, and the edits start afresh from the new
    // stops.
    gradient = g;
    dialog = std::make_unique<CGradientDlg>(nullptr, gradient, kGradientEdit, &owner);
    dialog->m_editor.Bind(dialog.get());
    ASSERT_TRUE(dialog->m_editor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 370, 70),
                                          &owner, 1195));
    // With these numbers a stop's centre lies at 30 + position * 300, and its marker reaches 15 to
    // either side. Position 0.5 gives centre 180 and a marker from 165 to 195.
    dialog->m_editor.SetGeometry(30, 330, 30);
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    // The editor window and the dialog go before the base class destroys the owner, which is the
    // parent of the one and was passed to the other.
    if (dialog && dialog->m_editor.m_hWnd) dialog->m_editor.DestroyWindow();
    dialog.reset();
    GradientDlgTest::TearDown();
  }
  HWND Editor() const { return dialog->m_editor.m_hWnd; }
  // This is the working copy; the gradient member is what the caller would see.
  CGradientPack& Edited() { return dialog->Current(); }
  CGradientPack gradient;
  std::unique_ptr<CGradientDlg> dialog;
};

TEST_F(StopEditorTest, MarkersAndTheMiddleStopsDragLimits) {
  Open(Stops({{0.0, RGB(255, 255, 255)}, {0.5, RGB(255, 0, 0)}, {1.0, RGB(0, 0, 0)}}));
  const CRect expected[] = {{15, 30, 45, 60}, {165, 30, 195, 60}, {315, 30, 345, 60}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->m_editor.MarkerRect(i, 60), expected[i]) << i;
  // Dragged far left and right (slowly: no quick click) it stops at its neighbours' markers.
  GestureScript(Editor(), 200).Move({180, 50}).Down({180, 50}).Move({170, 50}).Move({10, 50}).Up({10, 50});
  PlatformPumpUntilIdle();
  EXPECT_DOUBLE_EQ(Edited().m_positions[1], 30.0 / 300);  // centre 60
  // The middle marker now covers 45 to 75 and touches the first one at 45, so the press goes one
  // pixel further in. On the right the centre stops at 315 - 15 = 300.
  GestureScript(Editor(), 200).Move({45 + 1, 50}).Down({46, 50}).Move({60, 50}).Move({400, 50}).Up({400, 50});
  PlatformPumpUntilIdle();
  EXPECT_DOUBLE_EQ(Edited().m_positions[1], 270.0 / 300);  // centre 300
  EXPECT_EQ(Edited().GetStopCount(), 3);
  EXPECT_EQ(gradient.m_positions[1], 0.5);  // the drawing's gradient is untouched without "Preview"
}

TEST_F(StopEditorTest, AClickInAGapAddsAStopColouredFromTheBar) {
  Open(Stops({{0.0, RGB(255, 255, 255)}, {0.5, RGB(0, 0, 0)}, {1.0, RGB(0, 0, 0)}}));
  GestureScript(Editor()).Click({100, 50});
  PlatformPumpUntilIdle();
  ASSERT_EQ(Edited().GetStopCount(), 4);
  // The click at x = 100 becomes the centre of the new marker: (100 - 30) / 300. That is about 47%
  // of the way from the white stop at 0 to the black one at 0.5, hence a grey.
  EXPECT_DOUBLE_EQ(Edited().m_positions[1], 70.0 / 300);
  const COLORREF added = Edited().m_colors[1];
  EXPECT_GT(GetRValue(added), 0);
  EXPECT_LT(GetRValue(added), 255);  // between white and black
  // Near the right end the marker is moved into its gap.
  GestureScript(Editor()).Click({310, 50});
  PlatformPumpUntilIdle();
  ASSERT_EQ(Edited().GetStopCount(), 5);
  EXPECT_DOUBLE_EQ(Edited().m_positions[3], 0.9);
  // Markers that overlap leave no gap; a gap narrower than a marker takes none; clicks above
  // the row add nothing either.
  Open(Stops({{0.0, 0}, {0.5, 0}, {0.55, 0}, {1.0, 0}}));
  // The gap for index 2 lies between stops 1 and 2. Their centres are 180 and 195, so it would run
  // from 195 to 180, a width of -15.
  EXPECT_LT(dialog->m_editor.GapRect(2, 60).Width(), 0);
  Open(Stops({{0.0, 0}, {0.5, 0}, {0.65, 0}, {1.0, 0}}));
  // Now stop 2 has its centre at 225 and its marker begins at 210, leaving 15 pixels where a
  // marker needs 30. The click at 202 hits this gap and still adds nothing.
  EXPECT_EQ(dialog->m_editor.GapRect(2, 60), CRect(195, 30, 210, 60));
  GestureScript(Editor()).Click({202, 50}).Click({100, 10});
  PlatformPumpUntilIdle();
  EXPECT_EQ(Edited().GetStopCount(), 4);
}

TEST_F(StopEditorTest, PulledOffTheRowAStopGoesOnlyWhenThreeRemain) {
  Open(Stops({{0.0, RGB(255, 255, 255)}, {1.0, RGB(0, 0, 0)}}));
  // With only two stops, leaving the row removes nothing, but the horizontal part of the drag
  // still counts: centre 300 gives 0.9. It also shows that an end stop can be moved.
  GestureScript(Editor(), 300).Move({330, 50}).Down({330, 50}).Move({300, 5}).Up({300, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(Positions(Edited()), (std::vector<double>{0.0, 0.9}));
  Open(Stops({{0.0, RGB(255, 255, 255)}, {0.5, RGB(9, 9, 9)}, {1.0, RGB(0, 0, 0)}}));
  // Once the stop has been pulled off, the rest of the gesture, on to x = 100, must not shift the
  // stops that remain.
  GestureScript(Editor(), 300).Move({180, 50}).Down({180, 50}).Move({180, 5}).Move({100, 5}).Up({100, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(Positions(Edited()), (std::vector<double>{0.0, 1.0}));
  // The colour has to go together with its position; if only the position were removed, RGB(9, 9,
  // 9) would now be here.
  EXPECT_EQ(Edited().m_colors[1], RGB(0, 0, 0));
}

TEST_F(StopEditorTest, AQuickClickRecoloursTheStopASlowOneOnlyMovesIt) {
  Open(Stops({{0.0, RGB(255, 255, 255)}, {1.0, RGB(0, 0, 0)}}));
  DialogAnswers answers;
  answers.On(CChooseColorDlg::kTemplateId, [](HWND chooser) {
    // The chooser opens with the stop's present colour, and the red part of black is 0.
    EXPECT_EQ(ControlText(chooser, 706), "0");
    HWND red = ::GetDlgItem(chooser, 706);
    ::SendMessage(red, EM_SETSEL, 0, -1);
    TypeChars(red, "200");
    return IDOK;
  });
  // A small drag, released 400 ms after the press.
  GestureScript(Editor(), 200).Move({330, 50}).Down({330, 50}).Move({320, 50}).Up({320, 50});
  PlatformPumpUntilIdle();
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(Edited().m_colors[1], RGB(200, 0, 0));
  // At 500 ms the release moves it and asks nothing.
  GestureScript(Editor(), 250).Move({330, 50}).Down({330, 50}).Move({330, 50}).Up({300, 50});
  PlatformPumpUntilIdle();
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_DOUBLE_EQ(Edited().m_positions[1], 0.9);
}

TEST_F(GradientDlgTest, ARadialPreviewTakesItsCentreFromAClick) {
  CGradientPack gradient = Stops({{0.0, RGB(255, 255, 255)}, {1.0, 0}}, true);
  CGradientDlg dialog(nullptr, gradient, kGradientEdit, &owner);
  dialog.m_preview.Bind(&dialog);
  ASSERT_TRUE(dialog.m_preview.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 150),
                                        &owner, 1194));
  GestureScript(dialog.m_preview.m_hWnd).Click({60, 120});
  PlatformPumpUntilIdle();
  // The centre is stored as an offset from the middle in fractions of the preview's size: 60 / 300
  // - 0.5 = -0.3 across and 120 / 150 - 0.5 = 0.3 down.
  EXPECT_DOUBLE_EQ(dialog.Current().m_centerX, -0.3);
  EXPECT_DOUBLE_EQ(dialog.Current().m_centerY, 0.3);
  dialog.Current().m_bRadial = false;
  GestureScript(dialog.m_preview.m_hWnd).Click({250, 10});
  PlatformPumpUntilIdle();
  EXPECT_DOUBLE_EQ(dialog.Current().m_centerX, -0.3);  // a linear gradient has no centre
  dialog.m_preview.DestroyWindow();
}

TEST_F(GradientDlgTest, TheRotationConvertsAtOnceAndIsCheckedOnClosing) {
  CGradientPack gradient = Stops({{0.0, RGB(255, 255, 255)}, {1.0, 0}});
  gradient.m_angle = 45;
  CGradientDlg* editor = nullptr;
  // One answer for each of the two refusals below. That none remain at the end proves that both
  // messages appeared.
  MessageBoxAnswers boxes({IDOK, IDOK});
  DialogAnswers answers;
  // The three handlers serve a single DoModal: a refused OK leaves the dialog open, and the next
  // handler then takes its turn.
  answers.On(CGradientDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Edit Gradient");
    EXPECT_EQ(ComboItems(dialog, kTypeCombo), (std::vector<CString>{"Linear", "Radial"}));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, kLivePreview)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, kApply)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, kHint)));
    EXPECT_EQ(ControlText(dialog, kRotation), "45");
    HWND field = ::GetDlgItem(dialog, kRotation);
    ::SendMessage(field, EM_SETSEL, 0, -1);
    TypeChars(field, "abc");
    // Text that is not a number sets the working angle to 0 at once, although closing with it is
    // still refused.
    EXPECT_EQ(editor->Current().m_angle, 0.0);
    return IDOK;  // the number is refused: the dialog stays
  });
  answers.On(CGradientDlg::kTemplateId, [&](HWND dialog) {
    HWND field = ::GetDlgItem(dialog, kRotation);
    ::SendMessage(field, EM_SETSEL, 0, -1);
    TypeChars(field, "12000");
    EXPECT_EQ(editor->Current().m_angle, 12000.0);
    return IDOK;  // out of range
  });
  answers.On(CGradientDlg::kTemplateId, [&](HWND dialog) {
    HWND field = ::GetDlgItem(dialog, kRotation);
    ::SendMessage(field, EM_SETSEL, 0, -1);
    // The limit itself is accepted. Switching to radial hides the field, yet the angle typed
    // before is still written back on OK.
    TypeChars(field, "-10000");
    ChooseComboItem(dialog, kTypeCombo, 1);
    EXPECT_FALSE(::IsWindowVisible(field));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, kHint)));
    return IDOK;
  });
  CGradientDlg dialog(nullptr, gradient, kGradientEdit, &owner);
  // The handlers capture this pointer by reference, so it only has to be set before DoModal runs
  // them.
  editor = &dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(boxes.Remaining(), 0);
  EXPECT_EQ(gradient.m_angle, -10000.0);
  EXPECT_TRUE(gradient.m_bRadial);
}

TEST_F(GradientDlgTest, LivePreviewEditsTheDrawingAndCancelRestoresIt) {
  NewDocument();
  CGradientPack gradient = Stops({{0.0, RGB(255, 255, 255)}, {1.0, 0}});
  CGradientDlg* editor = nullptr;
  DialogAnswers answers;
  answers.On(CGradientDlg::kTemplateId, [&](HWND dialog) {
    ChooseComboItem(dialog, kTypeCombo, 1);  // made in the working copy only
    EXPECT_FALSE(gradient.m_bRadial);
    const int hints = DocumentHints();
    // Switching the preview on copies the edits made so far into the drawing's gradient at once
    // and notifies the document's views; later changes then follow directly.
    ClickControl(dialog, kLivePreview);
    EXPECT_TRUE(gradient.m_bRadial);  // the drawing shows the edits
    EXPECT_GT(DocumentHints(), hints);
    ChooseComboItem(dialog, kTypeCombo, 0);
    EXPECT_FALSE(gradient.m_bRadial);
    ChooseComboItem(dialog, kTypeCombo, 1);
    // Off: the drawing as it was, the edits kept in the dialog.
    ClickControl(dialog, kLivePreview);
    EXPECT_FALSE(gradient.m_bRadial);
    EXPECT_TRUE(editor->Current().m_bRadial);
    ClickControl(dialog, kLivePreview);
    EXPECT_TRUE(gradient.m_bRadial);
    // The preview is on and the gradient is radial at this moment, so Cancel has to bring back the
    // linear original and cannot simply discard the working copy.
    return IDCANCEL;
  });
  CGradientDlg dialog(doc.get(), gradient, kGradientEdit, &owner);
  editor = &dialog;
  const int hints = DocumentHints();
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(gradient.m_bRadial);
  EXPECT_GT(DocumentHints(), hints);
}

TEST_F(GradientDlgTest, ANewGradientIsAppliedToTheSelection) {
  CGradientPack gradient = Stops({{0.0, RGB(255, 255, 255)}, {1.0, 0}});
  DialogAnswers answers;
  answers.On(CGradientDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "New Gradient");
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, kApply)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, kLivePreview)));
    ChooseComboItem(dialog, kTypeCombo, 1);
    // The handler returns the button's control id, but DoModal ends with kGradientApply, a result
    // distinct from OK. The edits reach the caller's gradient this way too.
    return kApply;
  });
  CGradientDlg dialog(nullptr, gradient, kGradientNew, &owner);
  EXPECT_EQ(dialog.DoModal(), kGradientApply);
  EXPECT_TRUE(gradient.m_bRadial);
}

}  // namespace
