// Select Special as a user runs it: the criteria chosen in its dialog, the pickers answered
// as pop-up menus, and the shapes of the active layer it selects.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win/Controls.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVLineShape.h"
#include "support/DialogTestSupport.h"
#include "support/EveryShapeKind.h"
#include "InfoDialogsFixture.h"
#include "tools/SelectSpecialDlg.h"

using namespace select_special_ids;

namespace {

// Drives the Select Special command and its dialog by script and checks what comes out. Scripts
// registered with DialogAnswers click the controls while the modal dialog runs, and
// PopupMenuAnswers supplies the command id for a picker's menu. Both kinds of answers have to be
// in place before the command or DoModal starts, because neither returns until the dialog has
// closed. Tests that go through RunCommand look at the resulting selection in the view, while the
// picker tests construct the dialog themselves so that its criteria can still be read afterwards.
bool Enabled(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != FALSE; }
// IsWindowVisible also answers FALSE when a parent is hidden, so a TRUE here means the dialog
// itself is on screen too.
bool Visible(HWND d, int id) { return ::IsWindowVisible(::GetDlgItem(d, id)) != FALSE; }

class SelectSpecialTest : public InfoDialogsTest {
 protected:
  // The dialog of the command, run by the script; what the command selected, by class name.
  // `more` answers the dialogs it opens.
  std::vector<std::string> RunCommand(DialogAnswers::Script script, DialogAnswers::Script objectInfo = nullptr) {
    DialogAnswers dialogs;
    // With an object info script the command has to open two dialogs, the second from inside the
    // first.
    const int expected = objectInfo ? 2 : 1;
    dialogs.On(CSelectSpecialDlg::IDD, std::move(script));
    if (objectInfo) dialogs.On(CSelectObjectInfoDlg::IDD, std::move(objectInfo));
    view->SendMessage(WM_COMMAND, view_ids::ID_EDIT_SELECT_SPECIAL);
    // An EXPECT and not an ASSERT, since ASSERT macros return without a value and this function
    // returns a vector.
    EXPECT_EQ(dialogs.Asked(), expected);
    std::vector<std::string> names;
    // GetNext returns the current entry and moves pos on, so the names keep the order of the
    // selection list, which the front-to-back test compares.
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;)
      names.push_back(view->GetSelection().GetNext(pos)->GetRuntimeClass()->m_lpszClassName);
    return names;
  }
};

TEST_F(SelectSpecialTest, TheSubKindListFollowsTheObjectKind) {
  AddSquare(0, 0);  // the command wants a shape to select from
  RunCommand([](HWND d) {
    EXPECT_FALSE(Visible(d, IDC_SUB_KIND));
    EXPECT_EQ(ComboItems(d, IDC_OBJECT_KIND), (std::vector<CString>{"All", "Text", "General Shape", "Dimension"}));
    ChooseComboItem(d, IDC_OBJECT_KIND, 2);
    const std::vector<CString> shapes = ComboItems(d, IDC_SUB_KIND);
    EXPECT_EQ(shapes.size(), 15u);
    EXPECT_EQ(shapes[1], "Lines");
    EXPECT_EQ(shapes[14], "Parallel Polylines");
    EXPECT_TRUE(Visible(d, IDC_SUB_KIND));
    // The list filled for the new kind starts on its first entry, so a script that leaves it alone
    // gets entry 0.
    EXPECT_EQ(ComboSelection(d, IDC_SUB_KIND), 0);
    ChooseComboItem(d, IDC_OBJECT_KIND, 3);
    const std::vector<CString> dimensions = ComboItems(d, IDC_SUB_KIND);
    EXPECT_EQ(dimensions.size(), 9u);
    EXPECT_EQ(dimensions[8], "Angular");
    // Going back to Text, a kind without sub kinds, has to hide a list that was already showing.
    ChooseComboItem(d, IDC_OBJECT_KIND, 1);
    EXPECT_FALSE(Visible(d, IDC_SUB_KIND));
    return static_cast<INT_PTR>(IDCANCEL);
  });
}

// Works through both groups with the same steps: everything disabled, then the box ticked, the
// radio switched and the box cleared.
TEST_F(SelectSpecialTest, CheckBoxesAndRadiosEnableTheirChoices) {
  struct Group {
    int use, colourRadio, patternRadio, colour, pattern;
  } groups[] = {{IDC_USE_FILL, IDC_FILL_COLOUR_RADIO, IDC_FILL_PATTERN_RADIO, IDC_FILL_COLOUR, IDC_FILL_PATTERN},
                {IDC_USE_PEN, IDC_PEN_COLOUR_RADIO, IDC_PEN_PATTERN_RADIO, IDC_PEN_COLOUR, IDC_PEN_PATTERN}};
  AddSquare(0, 0);
  RunCommand([&](HWND d) {
    for (const Group& g : groups) {
      SCOPED_TRACE(g.use);
      EXPECT_FALSE(Enabled(d, g.colourRadio));
      EXPECT_FALSE(Enabled(d, g.colour));
      ClickControl(d, g.use);
      EXPECT_TRUE(Enabled(d, g.colourRadio));
      EXPECT_TRUE(Enabled(d, g.patternRadio));
      EXPECT_TRUE(Enabled(d, g.colour));
      // Ticking the box leaves the colour radio in force, so the pattern picker stays disabled
      // until its own radio is clicked.
      EXPECT_FALSE(Enabled(d, g.pattern));
      ClickControl(d, g.patternRadio);
      EXPECT_FALSE(Enabled(d, g.colour));
      EXPECT_TRUE(Enabled(d, g.pattern));
      // Clearing the box disables the group whichever radio is chosen; here the pattern radio was.
      ClickControl(d, g.use);
      EXPECT_FALSE(Enabled(d, g.patternRadio));
      EXPECT_FALSE(Enabled(d, g.pattern));
    }
    // These two criteria have no radios, so the check box alone governs the picker.
    for (auto [check, picker] : {std::pair{IDC_USE_LINE_STYLE, IDC_LINE_STYLE}, std::pair{IDC_USE_PEN_WIDTH, IDC_PEN_WIDTH}}) {
      EXPECT_FALSE(Enabled(d, picker));
      ClickControl(d, check);
      EXPECT_TRUE(Enabled(d, picker));
    }
    return static_cast<INT_PTR>(IDCANCEL);
  });
}

TEST_F(SelectSpecialTest, PickersStoreTheChosenEntries) {
  CSelectSpecialDlg dialog(doc.get(), view);
  std::vector<UINT> checkedWidths;
  int asked = 0;
  // Called once for each menu that opens. It records which width cell is checked, as an offset
  // from 33730, before it returns the pick.
  PopupMenuAnswers menus([&](const PlatformPopupMenuRequest& request) -> UINT {
    // Colour and pattern items 3 and 2, the "none" colour, the second width cell, line style 4,
    // the second width cell again.
    static const UINT picks[] = {47003, 42002, 47000, 33731, 33004, 33731};
    // GetMenuState gives -1 for an id the menu lacks. That value has all its bits set, MF_CHECKED
    // among them, so it must be ruled out first or the colour, pattern and line style menus would
    // record widths too.
    for (UINT id = 33730; id < 33741; ++id)
      if (const UINT state = ::GetMenuState(request.menu, id, MF_BYCOMMAND); state != static_cast<UINT>(-1) && (state & MF_CHECKED))
        checkedWidths.push_back(id - 33730);
    // The remainder keeps an unexpected seventh menu from reading past the array; the count of
    // menus asked then reports it.
    return picks[asked++ % 6];
  });
  DialogAnswers dialogs;
  dialogs.On(CSelectSpecialDlg::IDD, [](HWND d) {
    ClickControl(d, IDC_USE_FILL);
    ClickControl(d, IDC_FILL_COLOUR);
    ClickControl(d, IDC_FILL_PATTERN_RADIO);
    ClickControl(d, IDC_FILL_PATTERN);
    ClickControl(d, IDC_USE_PEN);
    ClickControl(d, IDC_PEN_COLOUR);
    ClickControl(d, IDC_USE_PEN_WIDTH);
    ClickControl(d, IDC_PEN_WIDTH);
    ClickControl(d, IDC_USE_LINE_STYLE);
    ClickControl(d, IDC_LINE_STYLE);
    // Opened a second time so that the menu shows its check mark on the width picked the first
    // time.
    ClickControl(d, IDC_PEN_WIDTH);
    return static_cast<INT_PTR>(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(menus.Asked(), 6);
  const SelectSpecialCriteria& c = dialog.criteria;
  EXPECT_EQ(c.fillKind, 1);
  EXPECT_EQ(c.fillIndex, 1);  // the colour's 2, then the pattern's 1
  // Item 47000 lies one below the id of colour 0: 47003 gives index 2, so 47000 gives -1.
  EXPECT_EQ(c.penIndex, -1);
  EXPECT_EQ(c.lineStyle, 4);
  EXPECT_EQ(c.penWidth, 161);
  // The width menu checks the current code: 1 point (the fourth cell), then 0.5 (the second).
  EXPECT_EQ(checkedWidths, (std::vector<UINT>{3, 1}));
  // The flags add up to 4 when the four boxes clicked in the script have all reached the criteria.
  EXPECT_EQ(c.useFill + c.usePen + c.useLineStyle + c.usePenWidth, 4);
}

TEST_F(SelectSpecialTest, PickersDoNothingWithoutAnActiveDrawingOrAChoice) {
  CSelectSpecialDlg dialog(doc.get(), view);
  // A single answer of 0, which is what a menu closed without a choice returns.
  PopupMenuAnswers menus(std::vector<UINT>{0});
  DialogAnswers dialogs;
  dialogs.On(CSelectSpecialDlg::IDD, [&](HWND d) {
    ClickControl(d, IDC_USE_FILL);
    ClickControl(d, IDC_FILL_COLOUR);  // dismissed
    // Without a main window the pickers find no active drawing and open no menu, so the count
    // below stays at 1. The pointer is put back before the dialog ends.
    app->m_pMainWnd = nullptr;
    ClickControl(d, IDC_FILL_COLOUR);
    ClickControl(d, IDC_USE_PEN_WIDTH);
    ClickControl(d, IDC_PEN_WIDTH);
    app->m_pMainWnd = frame;
    return static_cast<INT_PTR>(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(menus.Asked(), 1);
  // Neither the dismissed menu nor the clicks without a drawing may change the values the criteria
  // started with.
  EXPECT_EQ(dialog.criteria.fillIndex, 0);
  EXPECT_EQ(dialog.criteria.penWidth, 1);
}

TEST_F(SelectSpecialTest, KindsSelectTheirShapesFrontToBackWithAreaLabels) {
  std::vector<CKVShape*> shapes = MakeEveryShapeKind();
  // Backmost first, so the layer's front-to-back order is the reverse of the list.
  for (CKVShape* shape : shapes) doc->GetActiveLayer()->m_shapes.InsertAt(0, shape);
  // kind and sub are combo indexes, and sub -1 leaves the second list untouched. Sub kinds are not
  // classes: 5 and 6 both yield a CKVArcShape, and a CKVPolygonShape turns up under 9 and 10. An
  // empty list means that nothing matches.
  struct Case {
    int kind, sub;
    std::vector<std::string> selected;
  } cases[] = {
      {1, -1, {"CKVText"}},
      {2, 1, {"CKVLineShape"}},
      {2, 3, {"CKVRndRectangle", "CKVArea", "CKVRndRectangle"}},
      {2, 4, {"CKVCircle", "CKVCircle"}},
      {2, 5, {"CKVArcShape"}},
      {2, 6, {"CKVArcShape"}},
      {2, 7, {"CKVEllipse"}},
      {2, 8, {"CKVBezierShape"}},
      {2, 9, {"CKVCubicShape", "CKVPolygonShape"}},
      {2, 10, {"CKVPolygonShape"}},
      {2, 12, {"CKVParallelLine"}},
      {2, 13, {}},
      {2, 14, {"CKVParallelPolygon"}},
      {3, 3, {"CKVLineDim"}},
      {3, 1, {}},
      {3, 5, {"CKVRadialDim"}},
      {3, 6, {}},
      {3, 7, {"CKVCenterDim"}},
      {3, 8, {"CKVAngularDim"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.sub));
    // The record of beeps grows over the whole test, so each case compares with the count taken
    // just before it.
    const size_t beeps = PlatformBeeps().size();
    std::vector<std::string> selected = RunCommand([&](HWND d) {
      // The kind goes first, because choosing it fills the list that the next line picks from.
      ChooseComboItem(d, IDC_OBJECT_KIND, c.kind);
      if (c.sub >= 0) ChooseComboItem(d, IDC_SUB_KIND, c.sub);
      return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(PlatformBeeps().size(), beeps + (c.selected.empty() ? 1 : 0));
  }
  // "All" takes every shape, the texts too unless they are hidden.
  const size_t all = RunCommand([](HWND) { return static_cast<INT_PTR>(IDOK); }).size();
  EXPECT_EQ(all, shapes.size());
  doc->m_bHideText = true;
  // One fewer, since the set holds a single text shape.
  EXPECT_EQ(RunCommand([](HWND) { return static_cast<INT_PTR>(IDOK); }).size(), all - 1);
}

// Red and window share a pen colour, red and blue share the string "Door". Red alone meets both
// criteria, so a match on either one would select too much.
TEST_F(SelectSpecialTest, AttributesAndStringsMustAllMatch) {
  CKVShape* red = AddSquare(0, 0, "Door", "Oak");
  CKVShape* blue = AddSquare(40, 0, "Door", "Pine");
  CKVShape* window = AddSquare(80, 0, "Window", "Oak");
  PenModel pen = red->GetPenModel();
  pen.color = 0x1000003;
  red->SetPenModel(pen);
  window->SetPenModel(pen);
  pen.color = 0x1000005;
  blue->SetPenModel(pen);
  // Item 47004 is index 3, counted from 47001, and 0x1000003 is the palette index form of colour
  // 3.
  PopupMenuAnswers menus(std::vector<UINT>{47004});  // palette entry 3
  // Compares pointers, because the three squares are of one class and their names could not tell
  // them apart.
  const auto selectedShapes = [&] {
    std::vector<CKVShape*> out;
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;) out.push_back(view->GetSelection().GetNext(pos));
    return out;
  };
  RunCommand([](HWND d) {
    ClickControl(d, IDC_USE_PEN);
    ClickControl(d, IDC_PEN_COLOUR);
    ClickControl(d, IDC_OBJECT_INFO);
    return static_cast<INT_PTR>(IDOK);
  }, [](HWND d) {
    ClickControl(d, info_dialog_ids::IDC_INFO_USE_FIRST);
    TypeChars(::GetDlgItem(d, info_dialog_ids::IDC_INFO_VALUE_FIRST), "Door");
    return static_cast<INT_PTR>(IDOK);
  });
  EXPECT_EQ(selectedShapes(), (std::vector<CKVShape*>{red}));
  // Cancel leaves the selection as it was.
  RunCommand([](HWND d) {
    ChooseComboItem(d, IDC_OBJECT_KIND, 1);
    return static_cast<INT_PTR>(IDCANCEL);
  });
  EXPECT_EQ(selectedShapes(), (std::vector<CKVShape*>{red}));
}

}  // namespace
