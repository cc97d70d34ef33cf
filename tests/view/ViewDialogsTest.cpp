// The view's small dialogs as a user fills them in: typed into their fields, answered by
// their buttons, with what they show and what they give back.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "document/RenamePrompt.h"
#include "document/VellaraDoc.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/DocumentIds.h"
#include "shapes/KVRectangle.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/UiTestSupport.h"
#include "view/ViewDialogs.h"

using namespace view_dialog_ids;

namespace {

// Dialogs are driven without a user: a test first registers a handler in DialogAnswers under the
// dialog's IDD, then starts the dialog. The handler gets the window, checks the texts shown,
// retypes fields and returns the id of the button to press. The results are read afterwards from
// the dialog object or the document, so handlers have to be registered before DoModal or the
// document call that asks.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// Replaces a field's text by typing, as a user who selected it all does.
void Retype(HWND dialog, int id, const char* text) {
  // Selecting from 0 to -1 marks the whole text, so the typed characters replace it; without that
  // they would join the old value.
  HWND field = ::GetDlgItem(dialog, id);
  ::SendMessage(field, EM_SETSEL, 0, -1);
  TypeChars(field, text);
}

class ViewDialogsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    doc = std::make_unique<CVellaraDoc>();
    doc->m_bUsesPrinter = false;
    // A fatal failure in SetUp makes gtest skip the test body, which would otherwise work on a
    // document that was not set up.
    ASSERT_TRUE(doc->OnNewDocument());
  }
  std::unique_ptr<CVellaraDoc> doc;
};

TEST_F(ViewDialogsTest, PositionShowsTheCornerInCentimetresAndGivesTheOffset) {
  // A new drawing is metric: 28 units to the centimetre.
  auto* box = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(56, 28), Pt(100, 28), Pt(100, 60), Pt(56, 60)});
  doc->AddShape(box, nullptr);
  // The corner (56, 28) reads as 2 and 1 cm. Typing 3 for x means 84 units, so the offset is 84 -
  // 56 = 28; retyping the shown values gives a zero offset. The dialog only reports the offset, so
  // the second case starts from 2 and 1 again.
  struct Case {
    const char* x;
    const char* y;
    LongPoint offset;
  } cases[] = {{"2", "1", LongPoint()}, {"3", "1", Pt(28, 0)}};
  for (const Case& c : cases) {
    DialogAnswers dialogs;
    dialogs.On(CPositionDlg::IDD, [&](HWND d) {
      EXPECT_EQ(ControlText(d, IDC_POSITION_LEFT), "2");
      EXPECT_EQ(ControlText(d, IDC_POSITION_TOP), "1");
      EXPECT_EQ(ControlText(d, IDC_POSITION_LEFT_UNITS), "cm");
      Retype(d, IDC_POSITION_LEFT, c.x);
      Retype(d, IDC_POSITION_TOP, c.y);
      return static_cast<INT_PTR>(IDOK);
    });
    CPositionDlg dialog(doc.get());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.offset, c.offset);
  }
}

TEST_F(ViewDialogsTest, RotateOptionsReadsTheDrawingsAngularUnits) {
  // A null minutes text also means that the minutes field must be hidden. The expected angles are
  // in degrees: 30 degrees 15 minutes is 30 + 15/60 = 30.25, and 100 of 400 parts is 100 * 360 /
  // 400 = 90.
  struct Case {
    const char* name;
    LONG units;
    const char* degrees;
    const char* minutes;
    Fixed angle;
  } cases[] = {
      {"degrees and minutes", 1, "30", "15", Fixed(30.25)},
      {"400 to a circle", -400, "100", nullptr, Fixed(90)},
      {"decimal degrees", 0, "12.5", nullptr, Fixed(12.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->m_angleSnap.m_nAngularUnits = c.units;
    DialogAnswers dialogs;
    dialogs.On(CRotateOptionsDlg::IDD, [&](HWND d) {
      EXPECT_EQ(IsWindowVisible(GetDlgItem(d, IDC_ROTATE_MINUTES)) != FALSE, c.minutes != nullptr);
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_ROTATE_SECONDS)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_ROTATE_SECOND_MARK)));
      Retype(d, IDC_ROTATE_DEGREES, c.degrees);
      if (c.minutes) Retype(d, IDC_ROTATE_MINUTES, c.minutes);
      ClickControl(d, IDC_ROTATE_CLOCKWISE);
      ClickControl(d, IDC_ROTATE_POINT);
      return static_cast<INT_PTR>(IDOK);
    });
    CRotateOptionsDlg dialog(Fixed(), doc.get());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.angle, c.angle);
    EXPECT_EQ(dialog.clockwise, 1);
    EXPECT_EQ(dialog.rotateAbout, CRotateOptionsDlg::aboutPoint);
  }
}

TEST_F(ViewDialogsTest, RegularPolygonKeepsTheDialogOpenOutsideItsRange) {
  MessageBoxAnswers boxes({IDOK});
  DialogAnswers dialogs;
  // Two handlers for one DoModal, used in turn: 2 is refused with a message box, which the IDOK
  // above answers, and the still open dialog then takes 7.
  dialogs.On(CRegularPolyDlg::IDD, [](HWND d) {
    Retype(d, IDC_POLYGON_SIDES, "2");
    return static_cast<INT_PTR>(IDOK);
  });
  dialogs.On(CRegularPolyDlg::IDD, [](HWND d) {
    Retype(d, IDC_POLYGON_SIDES, "7");
    return static_cast<INT_PTR>(IDOK);
  });
  CRegularPolyDlg dialog;
  dialog.sides = 6;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.sides, 7);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Please enter an integer between 3 and 16.");
}

TEST_F(ViewDialogsTest, RenameAsksThroughTheDocumentWhenALayerNameIsTaken) {
  doc->GetActiveLayer()->m_strName = "Plan";
  DialogAnswers dialogs;
  dialogs.On(CRenameDlg::IDD, [](HWND d) {
    EXPECT_EQ(ControlText(d, IDC_RENAME_LABEL), "Layer name:");
    EXPECT_EQ(ControlText(d, IDC_RENAME_EXPLANATION),
              "The name \"Plan\" belongs to an existing layer. Please rename the layer to be loaded.");
    EXPECT_EQ(ControlText(d, IDC_RENAME_NAME), "Plan");
    Retype(d, IDC_RENAME_NAME, "Plan 2");
    return static_cast<INT_PTR>(IDOK);
  });
  // No dialog is created here: AddLayer finds the name taken, asks by itself and gives the new
  // layer the name typed.
  CLayer* layer = doc->AddLayer("Plan");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->m_strName, "Plan 2");
  EXPECT_EQ(dialogs.Asked(), 1);
}

}  // namespace
