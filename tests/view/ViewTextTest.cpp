// The Text menu and the start and end of editing a text in place: parameters for the
// selection or the defaults, the commands that go to the editor instead, Hide Text, Select All
// Text, the Font dialog, and what an ended edit writes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/files/MemFile.h"

#include "document/Layer.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/TextShapes.h"
#include "support/ViewTestSupport.h"

namespace {

// Builds text shapes in a fresh drawing, sends the view menu commands or typed characters, and
// compares three places where a text's state can live: the shape, the in-place editor and the
// document's defaults. While an edit is open the editor holds its own copy of the text, and the
// shape receives it when EndTextEditing runs. Changes to shapes or defaults are also checked by
// the action number of the newest undo step.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewTextTest : public ViewTest {
 protected:
  // The drawing has to exist before the window opens on it.
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
  }
  // A failed expectation may leave an edit open, so it is ended while the view and document still
  // exist. The call is also made when no edit is running.
  void TearDown() override {
    view->EndTextEditing();
    ViewTest::TearDown();
  }
  // The box is 120 wide and 40 high from the given corner. Parameters come from the document's
  // defaults at the time of the call, so a test that changed the defaults first gets a text with
  // the changed ones. The text is added to the document without an undo step.
  CKVText* Text(const char* bytes, double x, double y, bool fixed = false) {
    CKVText* text = MakeTextShape(bytes, LongRect(Fixed(x), Fixed(y), Fixed(x + 120), Fixed(y + 40)), fixed,
                                  doc->m_defaultTextParams);
    doc->AddShape(text, nullptr);
    return text;
  }
  CKVShape* Box() {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(400, 100), Pt(450, 100), Pt(450, 150), Pt(400, 150)});
    doc->AddShape(shape, nullptr);
    return shape;
  }
  // Makes the text the sole selected shape before the editor opens on it, as the tests rely on the
  // selection holding nothing else.
  void Edit(CKVText* text) {
    view->SelectShape(text, false, false);
    view->StartTextEditing(text);
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
  // Gives 0 when no step has been recorded, so a command that records nothing shows up as a
  // mismatch instead of an index out of range.
  int LastStep() { return view->undoItems.IsEmpty() ? 0 : view->undoItems[view->undoItems.GetSize() - 1]->action; }
  std::vector<CKVShape*> Selected() {
    std::vector<CKVShape*> out;
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;) out.push_back(view->GetSelection().GetNext(pos));
    return out;
  }
  // Compares pointers and never reads through the argument, so it can be asked about a shape that
  // has already been deleted.
  bool InDrawing(CKVShape* shape) {
    const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i)
      if (shapes.GetAt(i) == shape) return true;
    return false;
  }
};

TEST_F(ViewTextTest, ParametersGoToTheSelectionOrTheDefaultsWithTheirSteps) {
  // With nothing selected these commands change the defaults, yet each still records a step.
  // Horizontal and vertical justification share step 533.
  const struct {
    UINT id;
    int step;
  } cases[] = {{40306, 532}, {40303, 533}, {40313, 533}, {40307, 534}};
  for (const auto& c : cases) {
    // The menus offer Case only for a text to change; the command itself takes the defaults.
    if (c.id == 40307) view->OnTextCase(c.id);
    else Command(c.id);
    EXPECT_EQ(LastStep(), c.step) << c.id;
  }
  const TextParams& defaults = doc->m_defaultTextParams;
  EXPECT_EQ(defaults.spacing, TextParams::spacingDouble);
  EXPECT_EQ(defaults.horzJust, TextParams::justRight);
  EXPECT_EQ(defaults.vertJust, TextParams::justMiddle);
  EXPECT_EQ(defaults.textCase, TextParams::caseUpper);

  CKVText* text = Text("Plan", 100, 100);
  view->SelectShape(text, false, false);
  Command(40308);  // lowercase
  EXPECT_EQ(text->GetTextParams().textCase, TextParams::caseLower);
  EXPECT_EQ(text->GetStyledText().GetByteAt(0), 'p');
  // The selected text turned lowercase while the defaults keep the uppercase set in the loop
  // above.
  EXPECT_EQ(doc->m_defaultTextParams.textCase, TextParams::caseUpper);
}

TEST_F(ViewTextTest, WhileEditingTheEditorTakesAllButVerticalJustification) {
  CKVText* text = Text("ab", 100, 100, true);
  Edit(text);
  CInplaceEdit& e = view->inplaceEdit;
  // Counted before the commands, to show that spacing and justification taken by the editor record
  // no step of their own.
  const INT_PTR steps = view->undoItems.GetSize();
  Command(40305);
  Command(40302);
  EXPECT_EQ(e.lineSpacing, 1);
  EXPECT_EQ(e.justification, 1);
  // The shape keeps its old spacing as long as the edit is open; the editor alone has the new one.
  EXPECT_EQ(text->GetTextParams().spacing, TextParams::spacingSingle);
  EXPECT_EQ(view->undoItems.GetSize(), steps);
  // The menus offer no vertical justification while editing; the command goes to the shape.
  view->OnTextVerticalJustification(40314);
  EXPECT_EQ(text->GetTextParams().vertJust, TextParams::justBottom);
  // The shape is now bottom-justified, but the running editor goes on drawing from the top.
  EXPECT_EQ(e.verticalAlign, TextParams::justTop);
  EXPECT_EQ(LastStep(), 533);
  EXPECT_TRUE(view->editingText);
}

TEST_F(ViewTextTest, APenColourWhileEditingColoursCharacters) {
  CKVText* text = Text("abc", 100, 100);
  Edit(text);
  CInplaceEdit& e = view->inplaceEdit;
  // Selects from 1 up to 2, which is the single character b. Character 0 lies outside and must
  // keep colour 0.
  e.SetSelection(1, 2, 2);
  Command(48003);
  CStyledTextStyle style;
  e.text.GetStyleAt(1, style);
  EXPECT_EQ(style.color, 0x1000002u);
  e.text.GetStyleAt(0, style);
  EXPECT_EQ(style.color, 0u);
  // With a caret only, the next typed character.
  e.SetSelection(3, 3, 3);
  Command(48004);
  e.TypeChar('d');
  e.text.GetStyleAt(3, style);
  EXPECT_EQ(style.color, 0x1000003u);
  // A pattern is ignored, and the shape's pen stays.
  Command(46002);
  EXPECT_EQ(text->GetPenModel().kind, PenModel::kindColor);
}

TEST_F(ViewTextTest, HideTextTwiceRestoresTheDrawingWithoutTextsSelected) {
  CKVText* a = Text("one", 100, 100);
  CKVText* b = Text("two", 100, 200);
  CKVShape* box = Box();
  Command(40310);  // Select All Text
  // Shapes added later lie in front and are listed first, so b comes before a. The box is in front
  // of both but is no text.
  EXPECT_EQ(Selected(), (std::vector<CKVShape*>{b, a}));
  view->SelectShape(box, true, false);
  Edit(a);
  // Editing a had reduced the selection to that text; adding the box gives Hide Text one shape to
  // drop and one to keep.
  view->SelectShape(box, true, false);
  Command(40311);
  EXPECT_TRUE(doc->m_bHideText);
  EXPECT_FALSE(view->editingText);
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{box});
  Command(40311);
  EXPECT_FALSE(doc->m_bHideText);
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{box});
  EXPECT_TRUE(InDrawing(a));
  EXPECT_TRUE(InDrawing(b));
}

TEST_F(ViewTextTest, AnEmptiedTextIsDeletedWhenEditingEnds) {
  CKVText* text = Text("ab", 100, 100);
  Edit(text);
  view->inplaceEdit.SelectAll();
  // Character 8 is backspace, which removes the whole selection and leaves the text empty.
  view->inplaceEdit.Char(8);
  view->EndTextEditing();
  EXPECT_FALSE(InDrawing(text));
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ViewTextTest, AnEndedEditWritesTheTextAndTheBoxGrownByTheMargin) {
  CKVText* text = Text("ab", 100, 100, true);
  Edit(text);
  RECT box;
  // Taken while the editor is still open, in device coordinates; it is converted to drawing units
  // below.
  view->inplaceEdit.GetBox(box);
  view->inplaceEdit.SetSelection(2, 2, 2);
  view->inplaceEdit.TypeChar('c');
  view->EndTextEditing();
  EXPECT_EQ(text->GetStyledText().GetLength(), 3);
  const LongRect drawn = view->GetDocMapper().FromDeviceRect(box);
  EXPECT_EQ(text->GetShapePoint(0), LongPoint(drawn.left - Fixed(3), drawn.top - Fixed(3)));
  EXPECT_EQ(text->GetShapePoint(2), LongPoint(drawn.right + Fixed(3), drawn.bottom + Fixed(3)));
  // With the margin of 3 the edited area runs from 103 to 217 across and from 103 to 137 down.
  // Growing it again gives 100 to 220 and 100 to 140, the box the text started with, so repeated
  // edits must not make a fixed box creep.
  EXPECT_EQ(text->GetShapePoint(0), Pt(100, 100));
  EXPECT_EQ(text->GetShapePoint(2), Pt(220, 140));
}

TEST_F(ViewTextTest, ASnapshotRestoredElsewhereEndsTheEditWithoutTheGoneShape) {
  CKVText* text = Text("ab", 100, 100);
  // Saved before the edit, so it holds the text with two characters.
  std::unique_ptr<CMemFile> before = doc->NewSnapshotFile();
  view->SaveSnapshot(*before);
  Edit(text);
  view->inplaceEdit.TypeChar('c');
  // As another window of the drawing undoes a step: the shapes are read anew.
  view->RestoreSnapshot(*before);
  EXPECT_FALSE(view->editingText);
  // The restore has replaced the shapes, so the pointer in text must not be used from here on.
  // Ending again must neither write the typed c into the restored text nor add a second shape,
  // hence one shape of length 2.
  view->EndTextEditing();
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 1);
  EXPECT_EQ(static_cast<CKVText*>(shapes.GetAt(0))->GetStyledText().GetLength(), 2);
}

TEST_F(ViewTextTest, ARotatedTextIsEditedUprightAndTurnedBackAfterwards) {
  CKVText* text = Text("ab", 100, 100);
  text->Rotate(Fixed(30), CKVShape::pivotExtentCentre, LongPoint());
  text->UpdateExtent();
  // The corner as it lies after the turn by 30 degrees, to be compared once the edit is over.
  const LongPoint before = text->GetShapePoint(0);
  Edit(text);
  EXPECT_EQ(text->GetRotation().Raw(), 0);
  view->EndTextEditing();
  EXPECT_EQ(text->GetRotation(), Fixed(30));
  // Raw values carry 16 fraction bits, so the allowance is 3 + 1 = 4 units. It covers the x
  // coordinate.
  EXPECT_LE(std::abs((text->GetShapePoint(0) - before).x.Raw()), 0x30000 + 0x10000);
}

TEST_F(ViewTextTest, TheFontDialogRecordsItsStepAndSetsTheFont) {
  CKVText* text = Text("ab", 100, 100);
  view->SelectShape(text, false, false);
  DialogAnswers answers;
  // The handler plays the user: it types 20 into the size box of the common Font dialog and
  // presses OK.
  answers.On(1543, [](HWND dialog) -> INT_PTR {
    ::SetDlgItemText(dialog, cmb3, "20");
    return IDOK;
  });
  Command(40300);
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(LastStep(), 529);
  const LONG height = text->GetTextParams().font.lfHeight;
  // Points become pixels at 96 to the inch: 20 * 96 / 72 is 26.67, which MulDiv rounds to 27. The
  // minus sign makes lfHeight a character height rather than a cell height.
  EXPECT_EQ(height, -MulDiv(20, 96, 72));
  CStyledTextStyle style;
  // The new font must reach the styles of the characters too, not just the text's parameters.
  text->GetStyledText().GetStyleAt(1, style);
  EXPECT_EQ(style.font.lfHeight, height);
}

}  // namespace

