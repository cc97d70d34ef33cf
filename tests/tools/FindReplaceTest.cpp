// Find/Replace as a user works it: texts typed into the live dialog, its buttons clicked,
// shapes picked in the drawing, with what it finds, selects and replaces.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "support/DialogTestSupport.h"
#include "InfoDialogsFixture.h"
#include "tools/FindReplaceDlg.h"

using namespace find_replace_ids;

namespace {

// Copies all info fields of a shape, so that a test compares the whole set at once and also
// notices a change in a field it did not mean to touch.
std::vector<CString> Strings(const CKVShape* shape) {
  std::vector<CString> strings;
  for (int i = 0; i < CKVShape::kInfoFields; ++i) strings.push_back(shape->GetInfoField(i));
  return strings;
}

// Works the live dialog beside the drawing: a test adds shapes, calls Show(), types and clicks,
// then reads the status, the buttons, the selection and the layer. The dialog object lives as long
// as the test, but its window may be closed and made again, so the helpers ask for the handle
// through D() each time.
class FindReplaceTest : public InfoDialogsTest {
 protected:
  void TearDown() override {
    // The dialog's window goes before the base class takes down the frame it was created on.
    if (dialog.m_hWnd) dialog.DestroyWindow();
    InfoDialogsTest::TearDown();
  }
  // Creates the window only if there is none, so it can be called again after WM_CLOSE has
  // destroyed it, or while the dialog is still open.
  HWND Show() {
    if (!dialog.m_hWnd) EXPECT_TRUE(dialog.Create(frame));
    dialog.ShowWindow(SW_SHOW);
    PlatformPumpUntilIdle();
    return dialog.m_hWnd;
  }
  HWND D() const { return dialog.m_hWnd; }
  void Type(int id, const char* text) {
    HWND field = ::GetDlgItem(D(), id);
    ::SendMessage(field, EM_SETSEL, 0, -1);
    // Typing an empty text would send no key and leave the old one standing, so a backspace
    // deletes the selected text instead.
    TypeChars(field, *text ? text : "\b");
    PlatformPumpUntilIdle();
  }
  void Check(int id, bool on) {
    // A click toggles the box, so it is given only when the state differs from the wanted one.
    if ((ControlCheck(D(), id) != 0) != on) ClickControl(D(), id);
  }
  void Click(int id) { ClickControl(D(), id); }
  CString Status() const { return ControlText(D(), IDC_FIND_STATUS); }
  bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(D(), id)) != FALSE; }
  std::vector<CKVShape*> Selected() {
    std::vector<CKVShape*> out;
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;) out.push_back(view->GetSelection().GetNext(pos));
    return out;
  }
  // A click on the middle of the shape's left edge in the view, as the user picks it.
  void ClickShape(CKVShape* shape) {
    POINT origin;
    // The mapped edge is in device units of the whole drawing. Taking off the scroll origin gives
    // the place in the window, so the click also hits when the view is scrolled.
    view->GetScrollOrigin(origin, true);
    const CPoint edge = view->GetDocMapper().ToDevicePoint(LongPoint(shape->GetExtent().left, shape->GetExtent().CenterPoint().y));
    Gesture().Click(POINT{edge.x - origin.x, edge.y - origin.y});
    PlatformPumpUntilIdle();
  }
  int UndoSteps() const { return static_cast<int>(view->undoItems.GetSize()); }
  CFindReplaceDlg dialog;
};

TEST_F(FindReplaceTest, OnlyCheckedFieldsCountAndMustAllMatchExactly) {
  CKVShape* oak = AddSquare(0, 0, "Door", "Oak");
  CKVShape* plain = AddSquare(40, 0, "Door", "");
  CKVShape* lower = AddSquare(80, 0, "door", "Oak");
  // Matches like the first square but is locked. It is in none of the expected lists, so locked
  // shapes are passed over.
  AddSquare(120, 0, "Door", "Oak")->SetLocked(true);
  Show();
  struct Case {
    const char* name;
    bool useName, useF2;
    const char* nameText;
    const char* f2Text;
    std::vector<CKVShape*> found;  // in the order Find Next takes them, back to front
  } cases[] = {
      {"F2 unchecked is ignored", true, false, "Door", "Oak", {oak, plain}},
      {"both must match", true, true, "Door", "Oak", {oak}},
      {"an empty checked text matches an empty field", true, true, "Door", "", {plain}},
      {"all checked texts empty find nothing", true, true, "", "", {}},
      {"letter case counts", true, false, "door", "", {lower}},
      {"only the second field", false, true, "", "Oak", {oak, lower}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Check(IDC_FIND_USE_FIRST, c.useName);
    Check(IDC_FIND_USE_FIRST + 1, c.useF2);
    Type(IDC_FIND_TEXT_FIRST, c.nameText);
    Type(IDC_FIND_TEXT_FIRST + 1, c.f2Text);
    // The last Find Next after the last shape finds nothing more.
    std::vector<CKVShape*> found;
    // When nothing matches, as with all texts empty, the button is disabled from the start and the
    // loop does not run. Otherwise it ends with the click that finds no further shape.
    while (Enabled(IDC_FIND_NEXT)) {
      Click(IDC_FIND_NEXT);
      if (Status() == "None Found") break;
      ASSERT_EQ(Selected().size(), 1u);
      found.push_back(Selected().front());
      // There are only four shapes, so this stops the loop if the search should start over at the
      // first one.
      ASSERT_LE(found.size(), 4u);
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Status(), "None Found");
    EXPECT_FALSE(Enabled(IDC_FIND_NEXT));
  }
}

TEST_F(FindReplaceTest, FindNextWalksAllLayersCountingDown) {
  CKVShape* back = AddCircle(20, 20, "Bolt");
  CKVShape* front = AddCircle(60, 20, "Bolt");
  doc->AddLayer("Upper");
  CKVShape* upper = AddCircle(100, 20, "Bolt");
  // The upper circle went into the new layer, so layer 0 is made active again. The first count
  // then covers its two circles only.
  ASSERT_TRUE(doc->SetActiveLayer(0));
  Show();
  Type(IDC_FIND_TEXT_FIRST, "Bolt");
  EXPECT_EQ(Status(), "2 Found");
  Click(IDC_ALL_LAYERS);
  EXPECT_EQ(Status(), "3 Found");
  struct Step {
    CKVShape* shape;
    int layer;
    // The count includes the shape just found: the first find still shows 3 and the third shows 1.
    // Find Next also switches the active layer when the shape lies on another one, as the last
    // step checks.
    const char* status;
  } steps[] = {{back, 0, "3 Found"}, {front, 0, "2 Found"}, {upper, 1, "1 Found"}};
  for (const Step& s : steps) {
    Click(IDC_FIND_NEXT);
    EXPECT_EQ(Selected(), (std::vector<CKVShape*>{s.shape}));
    EXPECT_EQ(doc->m_nActiveLayer, s.layer);
    EXPECT_EQ(Status(), s.status);
  }
  Click(IDC_FIND_NEXT);
  EXPECT_EQ(Status(), "None Found");
  EXPECT_FALSE(Enabled(IDC_FIND_NEXT));
}

TEST_F(FindReplaceTest, ReplaceAllPutsCopiesAtTheDatumsAsOneStepTheDialogUndoes) {
  const LongPoint centres[] = {Pt(20, 20), Pt(80, 40), Pt(140, 60)};
  // Raw() counts in 65536ths, so the division gives back the plain coordinates that AddCircle
  // takes.
  for (const LongPoint& c : centres) AddCircle(c.x.Raw() / 65536.0, c.y.Raw() / 65536.0, "Bolt", "M6");
  CKVShape* nut = AddSquare(200, 100, "Nut", "");
  Show();
  Type(IDC_FIND_TEXT_FIRST, "Bolt");
  // Replace All needs a shape to copy, so it stays disabled until the replacement text matches the
  // square.
  EXPECT_FALSE(Enabled(IDC_REPLACE_ALL));
  Type(IDC_REPLACE_TEXT_FIRST, "Nut");
  EXPECT_TRUE(Enabled(IDC_REPLACE_ALL));
  EXPECT_FALSE(Enabled(IDC_REPLACE));  // nothing is current yet
  const int steps = UndoSteps();
  Click(IDC_REPLACE_ALL);
  // Three shapes are replaced, but they make a single undo step.
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(view->undoItems[view->undoItems.GetSize() - 1]->action, 561);
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 4);
  std::vector<LongPoint> datums;
  for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
    CKVShape* s = shapes[i];
    EXPECT_TRUE(s->IsKindOf(RUNTIME_CLASS(CKVRectangle)));
    // The copies take every field of the square, empty ones too, so the circles' "M6" is gone.
    EXPECT_EQ(Strings(s), (std::vector<CString>{"Nut", "", "", "", ""}));
    // A shape added later has a lower index, so the walk meets the third circle's copy first. The
    // square itself was not replaced and is left out.
    if (s != nut) datums.push_back(s->GetDatum());
  }
  // The circles' datums are their centres; the layer keeps their places, back to front.
  EXPECT_EQ(datums, (std::vector<LongPoint>{centres[2], centres[1], centres[0]}));
  EXPECT_TRUE(Enabled(IDC_FIND_UNDO));
  EXPECT_TRUE(doc->IsModified());
  Click(IDC_FIND_UNDO);
  // Undo also searches again, since the three circles are back to be found.
  EXPECT_EQ(Status(), "3 Found");
  const CKVShapeArray& restored = doc->GetActiveLayer()->m_shapes;
  int circles = 0;
  for (INT_PTR i = 0; i < restored.GetSize(); ++i) circles += restored[i]->IsKindOf(RUNTIME_CLASS(CKVCircle)) ? 1 : 0;
  EXPECT_EQ(circles, 3);
}

// Replace All scrolls once, at its end, to where Find Next on the last found shape goes.
TEST_F(FindReplaceTest, ReplaceAllEndsScrolledAsFindNextLeavesTheLastFoundShape) {
  AddCircle(20, 20, "Bolt");
  AddCircle(500, 700, "Bolt");
  AddSquare(100, 300, "Nut", "");
  Show();
  Type(IDC_FIND_TEXT_FIRST, "Bolt");
  Type(IDC_REPLACE_TEXT_FIRST, "Nut");
  POINT first, last;
  Click(IDC_FIND_NEXT);
  view->GetScrollOrigin(first, true);
  Click(IDC_FIND_NEXT);
  view->GetScrollOrigin(last, true);
  // If both circles left the view at the same place, the comparison at the end would prove
  // nothing.
  ASSERT_NE(CPoint(first), CPoint(last));
  // Typing the text again starts the search over. The next Find Next goes to the first circle, so
  // the view is away from the expected place when Replace All starts.
  Type(IDC_FIND_TEXT_FIRST, "Bolt");
  Click(IDC_FIND_NEXT);
  Click(IDC_REPLACE_ALL);
  POINT after;
  view->GetScrollOrigin(after, true);
  EXPECT_EQ(CPoint(after), CPoint(last));
  EXPECT_EQ(Status(), "None Found");
}

// The found circle holds "Bolt" and "M6". Modes 0 and 1 turn it into a copy of the square, with
// the square's fields or its own; mode 2 keeps the circle and writes only the texts that are not
// empty, here "M8" over "M6".
TEST_F(FindReplaceTest, TheModeDecidesWhatTheFoundShapeBecomes) {
  struct Case {
    const char* name;
    int mode;
    const char* replaceName;
    const char* replaceF2;
    bool becomesSquare;
    std::vector<CString> strings;
  } cases[] = {
      {"object and data: every field", 0, "Nut", "", true, {"Nut", "", "", "", ""}},
      {"object only: its own strings", 1, "Nut", "", true, {"Bolt", "M6", "", "", ""}},
      {"data only: an empty text keeps the field", 2, "", "M8", false, {"Bolt", "M8", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection is emptied before the layer deletes the shapes it points to.
    view->DeselectAll();
    doc->GetActiveLayer()->DeleteContents();
    AddCircle(20, 20, "Bolt", "M6");
    AddSquare(200, 100, "Nut", "");
    Show();
    ChooseComboItem(D(), IDC_REPLACE_MODE, c.mode);
    Type(IDC_REPLACE_TEXT_FIRST, c.replaceName);
    Type(IDC_REPLACE_TEXT_FIRST + 1, c.replaceF2);
    Type(IDC_FIND_TEXT_FIRST, "Bolt");
    Click(IDC_FIND_NEXT);
    ASSERT_TRUE(Enabled(IDC_REPLACE));
    Click(IDC_REPLACE);
    // The circle was added before the square, so its place is index 1, and the replacement must
    // stand there too.
    CKVShape* where = doc->GetActiveLayer()->m_shapes[1];
    EXPECT_EQ(where->IsKindOf(RUNTIME_CLASS(CKVRectangle)) != FALSE, c.becomesSquare);
    EXPECT_EQ(Strings(where), c.strings);
    // Closing destroys the window, so the next case gets a new dialog with no texts or mode left
    // from this one.
    dialog.SendMessage(WM_CLOSE);
  }
}

// Both shapes are found by the name, and the square is also the replacement. The circle becomes a
// copy of it, while the square is not exchanged for a copy of itself.
TEST_F(FindReplaceTest, AFoundReplacementOnlyTakesTheTexts) {
  CKVShape* nut = AddSquare(0, 0, "Nut", "M6");
  CKVShape* other = AddCircle(80, 20, "Nut", "M8");
  Show();
  Type(IDC_FIND_TEXT_FIRST, "Nut");
  Type(IDC_REPLACE_TEXT_FIRST, "Nut");
  Type(IDC_REPLACE_TEXT_FIRST + 1, "M6");
  Click(IDC_REPLACE_ALL);
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 2);
  EXPECT_EQ(shapes[1], nut);  // still the same shape
  EXPECT_NE(shapes[0], other);
  EXPECT_TRUE(shapes[0]->IsKindOf(RUNTIME_CLASS(CKVRectangle)));
  EXPECT_EQ(Strings(nut), (std::vector<CString>{"Nut", "M6", "", "", ""}));
}

TEST_F(FindReplaceTest, WithoutAMatchingReplacementOnlyDataOnlyReplaces) {
  AddCircle(20, 20, "Bolt");
  Show();
  Type(IDC_FIND_TEXT_FIRST, "Bolt");
  Type(IDC_REPLACE_TEXT_FIRST, "Washer");
  // Replace works on the current shape, so one has to be found first; otherwise the button would
  // be disabled in every mode.
  Click(IDC_FIND_NEXT);
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ChooseComboItem(D(), IDC_REPLACE_MODE, mode);
    // Changing only the data needs no shape to copy. The other two modes do, and no shape is named
    // "Washer".
    EXPECT_EQ(Enabled(IDC_REPLACE), mode == 2);
    EXPECT_EQ(Enabled(IDC_REPLACE_ALL), mode == 2);
  }
}

TEST_F(FindReplaceTest, UseMouseFillsASideFromThePickedShape) {
  CKVShape* bare = AddSquare(20, 20);
  CKVShape* named = AddSquare(100, 20, "Door", "Oak");
  struct Case {
    int button, first;
    UINT message;
  } cases[] = {{IDC_USE_MOUSE_FIND, IDC_FIND_TEXT_FIRST, 645}, {IDC_USE_MOUSE_REPLACE, IDC_REPLACE_TEXT_FIRST, 646}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Show();
    // This text tells the two picks apart: a shape without strings must leave it alone, while the
    // named square, whose third field is empty, must clear it.
    Type(c.first + 2, "kept");
    // The records are cleared so that the box shown for the bare shape is the first and only one.
    PlatformClearRecords();
    MessageBoxAnswers boxes({IDOK});
    Click(c.button);
    // The dialog is hidden while a shape is picked and comes back after the click, whether or not
    // the shape had strings.
    EXPECT_FALSE(::IsWindowVisible(D()));
    ClickShape(bare);
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    CString expected;
    expected.LoadString(c.message);
    EXPECT_EQ(PlatformMessageBoxes()[0].text, expected);
    EXPECT_TRUE(::IsWindowVisible(D()));
    EXPECT_EQ(ControlText(D(), c.first + 2), "kept");

    Click(c.button);
    ClickShape(named);
    EXPECT_TRUE(::IsWindowVisible(D()));
    EXPECT_EQ(::GetActiveWindow(), D());
    EXPECT_EQ(ControlText(D(), c.first), "Door");
    EXPECT_EQ(ControlText(D(), c.first + 1), "Oak");
    EXPECT_EQ(ControlText(D(), c.first + 2), "");
  }
  // Both sides now hold the texts of the named square, and the bare one does not match.
  EXPECT_EQ(Status(), "1 Found");
  EXPECT_TRUE(Enabled(IDC_REPLACE_ALL));  // the named square is its own replacement

  // Escape ends the pick; the dialog comes back.
  Click(IDC_USE_MOUSE_FIND);
  EXPECT_FALSE(::IsWindowVisible(D()));
  Gesture().Key(VK_ESCAPE);
  PlatformPumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(D()));
}

TEST_F(FindReplaceTest, EachActivationSearchesTheActiveDrawingAgain) {
  AddCircle(20, 20, "Bolt");
  Show();
  Type(IDC_FIND_TEXT_FIRST, "Bolt");
  EXPECT_EQ(Status(), "1 Found");
  AddCircle(60, 20, "Bolt");
  // The dialog is already active, so the frame is activated in between; only then does the dialog
  // get a new activation, and with it a new search.
  frame->SetActiveWindow();
  dialog.SetActiveWindow();
  EXPECT_EQ(Status(), "2 Found");

  // Without a drawing view nothing is found and the buttons do nothing.
  app->m_pMainWnd = nullptr;
  frame->SetActiveWindow();
  dialog.SetActiveWindow();
  EXPECT_EQ(Status(), "None Found");
  view->DeselectAll();
  // Sent straight to the dialog, because a disabled button would not pass on a click. The
  // selection was emptied before, so a shape in it could only come from this command.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_NEXT, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(D(), IDC_FIND_NEXT)));
  EXPECT_TRUE(Selected().empty());
  app->m_pMainWnd = frame;
}

TEST_F(FindReplaceTest, CollapsingFoldsTheUpperPartAndReopeningShowsItAll) {
  Show();
  // The step is given in dialog units; MapDialogRect turns it into the pixels in which the windows
  // are measured.
  CRect step(0, 0, 0, kCollapseStep);
  dialog.MapDialogRect(&step);
  const auto top = [&](int id) {
    // These are screen coordinates, so comparing them before and after holds only because the
    // dialog's top edge stays put.
    CRect r;
    ::GetWindowRect(::GetDlgItem(D(), id), &r);
    return r.top;
  };
  CRect before;
  dialog.GetWindowRect(&before);
  const int buttonsTop = top(IDC_FIND_NEXT), statusTop = top(IDC_FIND_STATUS);
  Click(IDC_COLLAPSE);
  for (int id : {1166, 1001, 1021, 1031, 1045, 1101, 1102, 1103, 1104})
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(D(), id))) << id;
  // The remaining controls move up by exactly the step, and the window shrinks by the same height,
  // so the space below them does not change.
  for (int id : {IDC_FIND_NEXT, IDC_REPLACE, IDC_REPLACE_ALL, IDC_FIND_UNDO}) EXPECT_EQ(top(id), buttonsTop - step.Height()) << id;
  EXPECT_EQ(top(IDC_FIND_STATUS), statusTop - step.Height());
  CRect folded;
  dialog.GetWindowRect(&folded);
  EXPECT_EQ(folded.Height(), before.Height() - step.Height());

  dialog.SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(D()));
  Show();
  // The dialog object is the same as before, so the flag has to be reset when the window is made
  // again; otherwise it would not match the full dialog now shown.
  EXPECT_FALSE(dialog.m_bCollapsed);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(D(), IDC_FIND_TEXT_FIRST)));
  EXPECT_EQ(top(IDC_FIND_NEXT), buttonsTop);
}

}  // namespace
