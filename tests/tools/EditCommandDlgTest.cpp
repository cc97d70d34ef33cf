// The editing commands' dialogs as the user works them: the command opens the dialog from the
// view, the user types and clicks in it, and the command applies what it left.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/Layer.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "resources/EditDialogIds.h"
#include "resources/ViewToolIds.h"
#include "support/CodePageGuard.h"
#include "support/DialogTestSupport.h"
#include "tools/EditCommandDlgs.h"
#include "tools/MoreWindowsDlg.h"
#include "tools/Sketcher.h"
#include "tools/ToolOptionDialogs.h"
#include "tools/SketcherFixture.h"

namespace {

// Runs editing commands through their dialogs and checks what the dialogs show and what the
// document becomes. A test queues callbacks by dialog template and then sends the command. The
// opened dialog is handed to the next callback, which types and clicks in it and returns the
// button to press. Locals captured by reference carry the field texts out for checking once the
// command is done. SetUp registers the dialogs object and TearDown takes it back. The last tests
// work on bare frame windows, with no document, to check the list of open drawings.
class EditCommandDlgTest : public SketcherTest {
 protected:
  void SetUp() override {
    // The base has to run first, as the lines below use the document and layer it provides.
    SketcherTest::SetUp();
    SetEditCommandDialogs(&dialogs);
    // Lengths in decimal inches on a layer drawn at 1 : 72: a typed 10 is 10 drawing units.
    doc->m_nUnitsCode = CDimUnit::kUnitDecimalInches;
    doc->m_customScale = LongRatio{1, 72};
    doc->GetActiveLayer()->m_nScaleIndex = -1;
    // The factors live as long as the program; each test starts from the first opening's.
    CContractExpandDlg::s_linked = 1;
    CContractExpandDlg::s_factorX = CContractExpandDlg::s_factorY = 1.5;
  }
  void TearDown() override {
    // The registered pointer leads to a member of this fixture, so it is cleared before the
    // fixture goes away.
    SetEditCommandDialogs(nullptr);
    SketcherTest::TearDown();
  }
  // A sent message returns when the command has finished, including any modal dialog it opened.
  // The answers therefore have to be queued before this call.
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
  // Replaces a field's text by typing, as a user does after selecting it all.
  static void Retype(HWND dialog, int id, const char* text) {
    const HWND field = ::GetDlgItem(dialog, id);
    ::SetFocus(field);
    ::SendMessage(field, EM_SETSEL, 0, -1);
    TypeChars(field, text);
  }
  // The focus leaves the fields, as it goes to the button a user clicks.
  static void Leave(HWND dialog) { ::SetFocus(::GetDlgItem(dialog, IDOK)); }
  // A control that does not exist reads as disabled, so a false result alone does not prove that
  // the id is right.
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  // The commands act on the selection, so the rectangle is both added and selected.
  CKVRectangle* Selected(double l, double t, double r, double b) {
    CKVRectangle* rect = AddRectangle(l, t, r, b);
    view->SelectShape(rect, true, false);
    return rect;
  }

  CEditCommandDialogBoxes dialogs;
};

// ---- Linear Duplication ----

TEST_F(EditCommandDlgTest, LinearDuplicationConvertsBetweenDistanceAndOffset) {
  CKVRectangle* rect = Selected(100, 100, 140, 120);
  CString distance, angle, labelsAsOffset, distanceBack, angleBack, labelsBack;
  DialogAnswers answers;
  // Ten units at 90 degrees is straight up. Moving the focus to the copies field at the end makes
  // the angle field lose it before anything is read or converted.
  const auto typeTenUp = [](HWND d) {
    Retype(d, IDC_LINDUP_FIRST_A, "10");
    Retype(d, IDC_LINDUP_FIRST_B, "90");
    ::SetFocus(::GetDlgItem(d, IDC_LINDUP_COPIES));
  };
  // Switches to offsets and back to see that distance and angle survive the round trip. Cancelling
  // then has to leave the single original shape.
  answers.On(CLinearDupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    typeTenUp(d);
    distance = ControlText(d, IDC_LINDUP_FIRST_A);
    angle = ControlText(d, IDC_LINDUP_FIRST_B);
    ClickControl(d, IDC_LINDUP_FIRST_OFFSET);
    labelsAsOffset = ControlText(d, IDC_LINDUP_FIRST_LABEL_A) + "|" + ControlText(d, IDC_LINDUP_FIRST_LABEL_B);
    ClickControl(d, IDC_LINDUP_FIRST_POLAR);
    distanceBack = ControlText(d, IDC_LINDUP_FIRST_A);
    angleBack = ControlText(d, IDC_LINDUP_FIRST_B);
    labelsBack = ControlText(d, IDC_LINDUP_FIRST_LABEL_A) + "|" + ControlText(d, IDC_LINDUP_FIRST_LABEL_B);
    return IDCANCEL;
  });
  // Then as an offset, with one copy besides the original.
  answers.On(CLinearDupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    typeTenUp(d);
    Retype(d, IDC_LINDUP_COPIES, "2");
    ClickControl(d, IDC_LINDUP_FIRST_OFFSET);
    return IDOK;
  });
  Command(40207);
  EXPECT_EQ(labelsAsOffset, CString("d X:|d Y:"));
  EXPECT_EQ(distanceBack, distance);
  EXPECT_EQ(angleBack, angle);
  EXPECT_EQ(labelsBack, CString("Distance:|Angle:"));
  EXPECT_TRUE(Shapes().GetSize() == 1);

  Command(40207);
  EXPECT_EQ(answers.Asked(), 2);
  ASSERT_EQ(Shapes().GetSize(), 2);
  // Up the screen by ten less half a raw unit, truncated: one raw unit short.
  const LongPoint moved = Shapes()[0]->GetShapePoint(0) - rect->GetShapePoint(0);
  EXPECT_EQ(moved.x.Raw(), 0);
  // Ten units are 10 * 65536 = 655360 raw, and the result is one less. It is negative because up
  // the screen is toward smaller y; the equally exact zero in x shows that 90 degrees adds no
  // sideways drift.
  EXPECT_EQ(moved.y.Raw(), -655359);
}

TEST_F(EditCommandDlgTest, LinearDuplicationRowsAndTheCountsRange) {
  Selected(100, 100, 140, 120);
  // The controls of the second direction, seven in all, which matches the length of the vectors
  // compared below. They have to switch together when the box is clicked.
  constexpr int kSecond[] = {IDC_LINDUP_SECOND_COPIES,  IDC_LINDUP_SECOND_POLAR, IDC_LINDUP_SECOND_OFFSET,
                             IDC_LINDUP_SECOND_LABEL_A, IDC_LINDUP_SECOND_A,     IDC_LINDUP_SECOND_LABEL_B,
                             IDC_LINDUP_SECOND_B};
  std::vector<bool> before, after;
  // One answer for each refused count. None left over at the end means that both messages were
  // shown.
  MessageBoxAnswers boxes({IDOK, IDOK});
  DialogAnswers answers;
  answers.On(CLinearDupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    for (int id : kSecond) before.push_back(Enabled(d, id));
    ClickControl(d, IDC_LINDUP_TWO_DIRECTIONS);
    for (int id : kSecond) after.push_back(Enabled(d, id));
    // The two counts tried, 0 and 10000, lie on either side of the accepted range, whose upper end
    // the message names as 9999.
    Retype(d, IDC_LINDUP_COPIES, "0");
    return IDOK;
  });
  answers.On(CLinearDupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    Retype(d, IDC_LINDUP_COPIES, "10000");
    return IDOK;
  });
  answers.On(CLinearDupDlg::kTemplateId, [&](HWND) -> INT_PTR { return IDCANCEL; });
  // One command meets three callbacks: a refused OK does not close the dialog, so it comes back
  // for the next answer. The last one cancels, and the shape count stays at one.
  Command(40207);
  EXPECT_EQ(before, std::vector<bool>(7, false));
  EXPECT_EQ(after, std::vector<bool>(7, true));
  // Both counts were refused with the range message, and the dialog stayed open.
  EXPECT_EQ(answers.Asked(), 3);
  EXPECT_EQ(boxes.Remaining(), 0);
  EXPECT_NE(PlatformMessageBoxes().back().text.Find("9999"), -1);
  EXPECT_EQ(Shapes().GetSize(), 1);
}

// ---- Circular Duplication ----

TEST_F(EditCommandDlgTest, CircularDuplicationOpensAtAFullTurnWithTheCentreFromAClick) {
  Selected(100, 100, 140, 120);
  CString copies, angle;
  // Both flags start at the opposite of what is expected, so the checks fail if the callback is
  // not reached.
  bool centreBefore = true, centreAfter = false;
  DialogAnswers answers;
  answers.On(CCircleDupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    copies = ControlText(d, IDC_CIRCDUP_COPIES);
    // Passing through the angle leaves the full turn as it is.
    ::SetFocus(::GetDlgItem(d, IDC_CIRCDUP_ANGLE));
    Leave(d);
    angle = ControlText(d, IDC_CIRCDUP_ANGLE);
    centreBefore = Enabled(d, IDC_CIRCDUP_CENTRE_X) || Enabled(d, IDC_CIRCDUP_CENTRE_Y);
    // This click turns off taking the centre from the next click, which opens the two centre
    // fields for typing.
    ClickControl(d, IDC_CIRCDUP_NEXT_CLICK);
    centreAfter = Enabled(d, IDC_CIRCDUP_CENTRE_X) && Enabled(d, IDC_CIRCDUP_CENTRE_Y);
    // Four copies about a typed centre.
    Retype(d, IDC_CIRCDUP_COPIES, "4");
    Retype(d, IDC_CIRCDUP_CENTRE_X, "200");
    Retype(d, IDC_CIRCDUP_CENTRE_Y, "110");
    Leave(d);
    return IDOK;
  });
  Command(40208);
  EXPECT_EQ(copies, CString("1"));
  EXPECT_EQ(angle.Left(3), CString("360"));
  EXPECT_FALSE(centreBefore);
  EXPECT_TRUE(centreAfter);
  // A quarter turn apart about (200, 110): the copy opposite the original is centred at 280.
  ASSERT_EQ(Shapes().GetSize(), 4);
  bool opposite = false;
  // Looks through all the shapes, so the test does not depend on the order in which copies are
  // added. The original is centred at (120,110), 80 left of the turning centre, so half a turn
  // puts a copy at (280,110).
  for (INT_PTR i = 0; i < Shapes().GetSize(); ++i)
    opposite = opposite || Shapes()[i]->GetExtent().CenterPoint() == At(280, 110);
  EXPECT_TRUE(opposite);
}

// ---- Move Object ----

TEST_F(EditCommandDlgTest, MoveObjectAbsoluteAndRelative) {
  CKVRectangle* rect = Selected(20, 30, 60, 50);
  LongPoint position;
  ASSERT_TRUE(view->GetSelectionPosition(position));
  ASSERT_EQ(position, At(20, 30));
  // Reads the rectangle afresh at each call, so it can be used inside a callback to see the effect
  // of each Apply while the dialog is still open.
  const auto left = [&] { return rect->GetExtent().left.ToDouble(); };
  DialogAnswers answers;
  // The position as it stands: nothing moves.
  answers.Press(CMoveObjectDlg::kTemplateId, IDOK);
  Command(40211);
  EXPECT_EQ(left(), 20);
  // To (50, 30): by (30, 0).
  answers.On(CMoveObjectDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    // Apply Reverse makes sense for a relative move, so it is disabled while the position is
    // absolute.
    EXPECT_FALSE(Enabled(d, IDC_MOVE_APPLY_REVERSE));
    Retype(d, IDC_MOVE_X, "50");
    Leave(d);
    return IDOK;
  });
  Command(40211);
  EXPECT_EQ(left(), 50);
  EXPECT_EQ(rect->GetExtent().top.ToDouble(), 30);

  // Relative: Apply twice, Apply Reverse once, then Done.
  CString labels;
  std::vector<double> lefts;
  answers.On(CMoveObjectDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    ClickControl(d, IDC_MOVE_RELATIVE);
    labels = ControlText(d, IDC_MOVE_LABEL_X) + "|" + ControlText(d, IDC_MOVE_LABEL_Y);
    EXPECT_TRUE(Enabled(d, IDC_MOVE_APPLY_REVERSE));
    Retype(d, IDC_MOVE_X, "10");
    // Each Apply moves at once by the typed 10, so from 50 the left edge goes to 60 and 70, and
    // the reverse brings it back to 60.
    ClickControl(d, IDC_MOVE_APPLY);
    lefts.push_back(left());
    ClickControl(d, IDC_MOVE_APPLY);
    lefts.push_back(left());
    ClickControl(d, IDC_MOVE_APPLY_REVERSE);
    lefts.push_back(left());
    ClickControl(d, IDC_MOVE_ABSOLUTE);
    labels += "|" + ControlText(d, IDC_MOVE_LABEL_X);
    EXPECT_FALSE(Enabled(d, IDC_MOVE_APPLY_REVERSE));
    // Closing this way does not take back the moves already applied, which is why the left edge is
    // still 60 after the command.
    return IDCANCEL;
  });
  Command(40211);
  EXPECT_EQ(labels, CString("d&X:|d&Y:|&X:"));
  EXPECT_EQ(lefts, (std::vector<double>{60, 70, 60}));
  EXPECT_EQ(left(), 60);
}

TEST_F(EditCommandDlgTest, MoveObjectShowsTheLayerNameInTheProgramCodePage) {
  CodePageGuard westernEurope(1252);
  Selected(20, 30, 60, 50);
  // The layer name holds the UTF-8 bytes C3 84 for one accented letter. In code page 1252 that
  // letter is the single byte C4, so the dialog has to convert the name and not copy its bytes.
  doc->GetActiveLayer()->m_strName = "Plan \xC3\x84";
  CString shown;
  DialogAnswers answers;
  answers.On(CMoveObjectDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    shown = ControlText(d, IDC_MOVE_LAYER);
    return IDCANCEL;
  });
  Command(40211);
  EXPECT_EQ(shown, CString("Plan \xC4"));
}

// ---- Contract and Expand ----

TEST_F(EditCommandDlgTest, ContractAndExpandNameThemselvesAndLinkTheirFactors) {
  CKVRectangle* rect = Selected(100, 100, 200, 150);
  CString captions;
  DialogAnswers answers;
  answers.On(CContractExpandDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    captions = WindowTextOf(d) + "|" + ControlText(d, IDC_SCALE_PROMPT);
    return IDCANCEL;
  });
  Command(40219);
  EXPECT_EQ(captions, CString("Contract|Divide dimensions by:"));

  CString linkedY, unlinkedY;
  bool iconLinked = false, iconUnlinked = true;
  answers.On(CContractExpandDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    captions = WindowTextOf(d) + "|" + ControlText(d, IDC_SCALE_PROMPT);
    iconLinked = ::IsWindowVisible(::GetDlgItem(d, IDC_SCALE_LINK_ICON)) != FALSE;
    // While the factors are linked, typing in X also writes Y. After the link is clicked off,
    // typing 3 leaves Y at 2, so the two scales differ when OK is pressed.
    Retype(d, IDC_SCALE_X, "2");
    linkedY = ControlText(d, IDC_SCALE_Y);
    ClickControl(d, IDC_SCALE_LINKED);
    iconUnlinked = ::IsWindowVisible(::GetDlgItem(d, IDC_SCALE_LINK_ICON)) != FALSE;
    Retype(d, IDC_SCALE_X, "3");
    unlinkedY = ControlText(d, IDC_SCALE_Y);
    return IDOK;
  });
  Command(40218);
  EXPECT_EQ(captions, CString("Expand|Multiply dimensions by:"));
  EXPECT_TRUE(iconLinked);
  EXPECT_EQ(linkedY, CString("2"));
  EXPECT_FALSE(iconUnlinked);
  EXPECT_EQ(unlinkedY, CString("2"));
  // Three times as wide and twice as high about the centre.
  EXPECT_EQ(rect->GetExtent(), LongRect(Fixed(0), Fixed(75), Fixed(300), Fixed(175)));
}

TEST_F(EditCommandDlgTest, ContractExpandFactorsAfterZeroCancelAndUnreadableText) {
  CKVRectangle* rect = Selected(100, 100, 200, 150);
  DialogAnswers answers;
  // Unlinked, a zero X counts as 1.
  answers.On(CContractExpandDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    // The link has to go off first, or the factor typed in one field would also change the other.
    ClickControl(d, IDC_SCALE_LINKED);
    Retype(d, IDC_SCALE_X, "0");
    Retype(d, IDC_SCALE_Y, "2");
    return IDOK;
  });
  Command(40218);
  // The width keeps its 100 to 200, as it would with a factor of 1, while the height doubles about
  // y 125.
  EXPECT_EQ(rect->GetExtent(), LongRect(Fixed(100), Fixed(75), Fixed(200), Fixed(175)));

  // Cancelled: the typed factor is offered next time; text that does not read keeps the old
  // factor, without a message.
  CString offeredX, offeredY;
  // The link is not touched here because it is still off from the opening before: that state, like
  // the factors, outlives the dialog. This is what lets X change to 4 while Y keeps its 2.
  answers.On(CContractExpandDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    Retype(d, IDC_SCALE_X, "4");
    Retype(d, IDC_SCALE_Y, "big");
    return IDCANCEL;
  });
  answers.On(CContractExpandDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    offeredX = ControlText(d, IDC_SCALE_X);
    offeredY = ControlText(d, IDC_SCALE_Y);
    return IDCANCEL;
  });
  // The list of message boxes runs on through the program, so the test compares its size before
  // and after instead of expecting it to be empty.
  const size_t boxes = PlatformMessageBoxes().size();
  Command(40219);
  Command(40219);
  EXPECT_EQ(PlatformMessageBoxes().size(), boxes);
  EXPECT_EQ(offeredX, CString("4"));
  EXPECT_EQ(offeredY, CString("2"));
  EXPECT_EQ(rect->GetExtent(), LongRect(Fixed(100), Fixed(75), Fixed(200), Fixed(175)));
}

// ---- Mirror, Parallel Line and Star options ----

TEST_F(EditCommandDlgTest, MirrorCopiesAfterChoosingSoInMirrorSetup) {
  Selected(100, 100, 140, 120);
  DialogAnswers answers;
  answers.On(IDD_MIRROR_SETUP, [](HWND d) -> INT_PTR {
    ClickControl(d, IDC_MIRROR_COPIES);
    return IDOK;
  });
  // The command is posted in between the key messages so that it is handled while Alt is down,
  // which opens the setup. Sent through Command, it would overtake the queued key press.
  Gesture().KeyDown(VK_MENU).Post(ViewWindow(), WM_COMMAND, 41158).KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(answers.Asked(), 1);
  // Without Alt the same command starts the mirror tool, and the choice to copy made in the setup
  // has to be still in force.
  Command(41158);
  Gesture().Down(Client(200, 50)).Move(Client(200, 150)).Up(Client(200, 150));
  Paint();
  ASSERT_EQ(Shapes().GetSize(), 2);
  // The axis is the vertical line at x 200. The right edge at 140 is 60 away from it, so it
  // becomes the copy's left edge at 260; the original stays at 100.
  EXPECT_EQ(Shapes()[0]->GetExtent().left, Fixed(260));
  EXPECT_EQ(Shapes()[1]->GetExtent().left, Fixed(100));
}

TEST_F(EditCommandDlgTest, ParallelLineSetupWritesItsChoicesAndLeavesTheFill) {
  // The same options command opens a different dialog depending on this tool: parallel lines here,
  // the star in the test after it.
  view->paletteTool = 41042;
  ParallelAttr& defaults = doc->m_defaultParallelAttr;
  // The dialog offers no fill in this test, so a distinct colour shows whether OK writes the other
  // settings without resetting it.
  defaults.fill = FillModel(FillModel::kindColor, RGB(10, 20, 30));
  CString range;
  DialogAnswers answers;
  answers.On(CParallelLineDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    range = ControlText(d, IDC_PARALLEL_RANGE);
    // The choices are consecutive ids, picked by offset from the first: 2 is right alignment, 3 is
    // caps at both start and end, and 1 is stored as the joint value 1.
    ClickControl(d, IDC_PARALLEL_ALIGN_FIRST + 2);
    ClickControl(d, IDC_PARALLEL_CAPS_FIRST + 3);
    ClickControl(d, IDC_PARALLEL_JOINS_FIRST + 1);
    Retype(d, IDC_PARALLEL_WIDTH, "20");
    Leave(d);
    return IDOK;
  });
  Command(40409);
  EXPECT_EQ(range, CString("(0\" - 256\")"));
  EXPECT_EQ(defaults.alignment, ParallelAttr::alignRight);
  EXPECT_EQ(defaults.endCaps, ParallelAttr::capStart | ParallelAttr::capEnd);
  EXPECT_EQ(defaults.joints, 1);
  EXPECT_EQ(defaults.width, Fixed(20));
  EXPECT_EQ(defaults.fill.value, static_cast<DWORD>(RGB(10, 20, 30)));
}

TEST_F(EditCommandDlgTest, StarToolTakesThreeToSixtyFourPointsAndAThicknessOfOneToAHundred) {
  view->paletteTool = 41047;
  struct Case {
    const char *points, *thickness;
    bool accepted;
  };
  // The refused cases lie one step outside a limit with the other value valid, so each limit is
  // tested alone. The accepted ones sit on 3, 64 and 100 themselves.
  const Case cases[] = {{"2", "50", false}, {"65", "50", false}, {"5", "0", false},
                        {"5", "101", false}, {"3", "50", true},  {"64", "100", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.points) + " " + c.thickness);
    MessageBoxAnswers boxes({IDOK});
    DialogAnswers answers;
    answers.On(CStarDialog::kTemplateId, [&](HWND d) -> INT_PTR {
      Retype(d, IDC_STAR_POINTS, c.points);
      Retype(d, IDC_STAR_THICKNESS, c.thickness);
      return IDOK;
    });
    // A refused OK leaves the dialog open, so a second answer is needed to close it, or the
    // command would not return.
    if (!c.accepted) answers.Press(CStarDialog::kTemplateId, IDCANCEL);
    Command(40409);
    // The prepared answer is used up when the range message appears and is left over when the
    // values are accepted.
    EXPECT_EQ(boxes.Remaining(), c.accepted ? 1 : 0);
    if (c.accepted) EXPECT_EQ(view->starPoints, atoi(c.points));
  }
  // The next star has the points chosen last.
  Gesture().Down(Client(200, 200)).Move(Client(260, 200)).Up(Client(260, 200));
  ASSERT_TRUE(Run(41047, At(200, 200)));
  // The last accepted case chose 64 points. A star has an outer and an inner vertex for each,
  // which makes 128.
  EXPECT_EQ(static_cast<CRegPolySketcher*>(sketcher.get())->Vertices().size(), 128u);
}

// ---- Select Window ----

class Drawing : public CMDIChildWnd {
 protected:
  // The framework's frame windows delete themselves here by default. These are held by unique_ptr,
  // so that would free them twice.
  void PostNcDestroy() override {}  // the test owns its windows
};

// Holds a frame and the drawings opened in it, with two kinds of ownership: the vector deletes the
// drawings, while the frame deletes itself when its window is destroyed.
class SelectWindowTest : public UiTest {
 protected:
  void TearDown() override {
    // The drawings go before the frame that is their parent, and those without a window are passed
    // over.
    for (auto& d : windows)
      if (d->m_hWnd) d->DestroyWindow();
    // This also deletes the frame object, so the reference must not be used after it.
    if (frame.m_hWnd) frame.DestroyWindow();
    UiTest::TearDown();
  }
  // Needs a created frame. Each new drawing is activated, so the one opened last is active until a
  // test changes that. The returned pointer stays good as the vector grows, because the vector
  // holds pointers and not the windows themselves.
  Drawing* Open(const char* title) {
    windows.push_back(std::make_unique<Drawing>());
    Drawing* d = windows.back().get();
    EXPECT_TRUE(d->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), &frame));
    d->MDIActivate();
    return d;
  }
  CMDIFrameWnd& frame = *new CMDIFrameWnd;  // frames delete themselves
  std::vector<std::unique_ptr<Drawing>> windows;
};

TEST_F(SelectWindowTest, ListsTheDrawingsSortedAndBringsTheChosenOneBack) {
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
  Drawing* b = Open("b");
  Drawing* a = Open("a");
  Drawing* c = Open("c");
  // Minimising the drawing that will be chosen lets the end of the test check that it is also
  // restored. Activating c afterwards makes c the entry expected to be selected, at index 2 of a,
  // b, c.
  a->ShowWindow(SW_MINIMIZE);
  c->MDIActivate();
  std::vector<CString> listed;
  int selected = -1;
  DialogAnswers answers;
  answers.On(CMoreWindowsDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    const HWND list = ::GetDlgItem(d, IDC_MORE_WINDOWS_LIST);
    listed = ListItems(list);
    selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    ::SendMessage(list, LB_SETCURSEL, 0, 0);
    return IDOK;
  });
  CMoreWindowsDlg dialog(&frame);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(listed, (std::vector<CString>{"a", "b", "c"}));
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(frame.MDIGetActive(), a);
  EXPECT_FALSE(::IsIconic(a->m_hWnd));
  (void)b;
}

TEST_F(SelectWindowTest, ADoubleClickIsOk) {
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
  Open("one");
  Drawing* two = Open("two");
  Open("three");
  DialogAnswers answers;
  answers.On(CMoreWindowsDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    const HWND list = ::GetDlgItem(d, IDC_MORE_WINDOWS_LIST);
    // "two" is the last of the sorted three.
    RECT item{};
    ::SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    const POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    // Two clicks on one spot with no wait between them count as a double click. The middle of the
    // entry's rectangle keeps both on the same line of the list.
    GestureScript(list).Click(at).Click(at);
    // The clicks are only queued, so they are worked off here, while the dialog and its list still
    // exist.
    PlatformPumpUntilIdle();
    return 0;  // presses nothing: the double click has to end the dialog
  });
  CMoreWindowsDlg dialog(&frame);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The drawing opened last was "three", so finding "two" active shows that the double click chose
  // the entry as well as closing the dialog.
  EXPECT_EQ(frame.MDIGetActive(), two);
}

}  // namespace
