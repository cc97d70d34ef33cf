// The report editor as a user works it: clicks on the grid's parts, drags in the header, the
// row and criteria pop-ups, typing, Tab and Enter in the cell editor, the commands and the
// document's hints.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "document/Hints.h"
#include "document/Layer.h"
#include "platform/afx/Controls.h"
#include "platform/gdi/DcRecord.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "resources/ReportsIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "support/DialogTestSupport.h"
#include "support/FileCallCounter.h"
#include "support/PlacedShape.h"
#include "reports/windows/ReportWindowsFixture.h"

namespace {

using Kind = CKVReportRow;
constexpr SHORT kText = CKVReportRow::kindText;
constexpr SHORT kCriteria = CKVReportRow::kindCriteria;
constexpr SHORT kResult = CKVReportRow::kindResult;

// Each test builds a report with MakeReport, changes its fields, then calls OpenEditor and drives
// the window with gestures. The helpers pump messages after their input, so the checks that follow
// see the state once the editor has settled.
class ReportEditorTest : public ReportWindowsTest {
 protected:
  // Set this before calling Row or Rows, since neither checks for null. A test that replaces the
  // report object must point it at the new one.
  CKVReport* report = nullptr;
  CKVReportRow& Row(int r) const { return *report->m_rows[r]; }
  int Rows() const { return static_cast<int>(report->m_rows.GetSize()); }
  // dx counts from the cell's left edge: column 0 starts at x = 100, so dx 79 clicks at 179, the
  // last pixel of an 80 wide column.
  void ClickCell(int row, int column, int dx = 5) {
    EditorGesture().Click(InCell(row, column, dx));
    PlatformPumpUntilIdle();
  }
  // A click on row r's caption (beside its handle): selects the row; with Shift, extends.
  void ClickRowCaption(int r, bool shift = false) {
    const CRect cell = editor->CellRect(r, 0);
    // The strip left of column 0 is 100 wide and the handle takes its first 18 pixels, so x = 60
    // hits the caption and misses the handle.
    const CPoint at(60, cell.top + cell.Height() / 2);
    if (shift) {
      // Shift goes out both as a key and in the mouse flags, so the click counts as shifted
      // whichever of the two is read. The release carries no MK_LBUTTON because the button is
      // already up by then.
      GestureScript(editor->m_hWnd).KeyDown(VK_SHIFT).Down(at, MK_LBUTTON | MK_SHIFT).Up(at, MK_SHIFT).KeyUp(VK_SHIFT);
    } else {
      EditorGesture().Click(at);
    }
    PlatformPumpUntilIdle();
  }
  void ClickHandle(int r) {
    const CRect cell = editor->CellRect(r, 0);
    // x = 6 lies inside the handle, which spans 0 to 18; a click there opens the row's style menu
    // instead of selecting the row.
    EditorGesture().Click(CPoint(6, cell.top + cell.Height() / 2));
    PlatformPumpUntilIdle();
  }
  // The cell editor's rectangle in the grid's client coordinates, so that it can be compared with
  // CellRect. A cell editor must be open, as the pointer is used unchecked.
  CRect EditorRect() const {
    CRect r;
    editor->GetCellEditor()->GetWindowRect(&r);
    editor->ScreenToClient(&r);
    return r;
  }
  // A key may close the cell editor or move it to another cell, so callers fetch GetCellEditor()
  // again before each key and don't keep its handle.
  void Key(HWND to, UINT vk) {
    GestureScript(to).Key(vk);
    PlatformPumpUntilIdle();
  }
};

TEST_F(ReportEditorTest, GridGeometryFollowsTheFontAndTheColumnWidths) {
  report = MakeReport("Doors", {{kText}, {kText}, {kText}});
  // Six widths adding up to 400, with column 1 hidden by a width of 0. They are set before
  // OpenEditor so that the first layout already uses them.
  const LONG widths[6] = {80, 0, 120, 80, 80, 40};
  std::copy(std::begin(widths), std::end(widths), report->m_columnWidths);
  OpenEditor();
  EXPECT_EQ(report->m_font.lfHeight, -13);
  // -13 * 72 / 96 is -9.75, which MulDiv rounds to -10: the grid draws one unit per point where
  // the report's font counts 96 to the inch.
  EXPECT_EQ(editor->GetCellFont().lfHeight, -10) << "MulDiv(-13, 72, 96)";
  const int h = editor->GetRowHeight();
  ASSERT_GT(h, 1);
  // The column header is 16 high, so row r starts at 16 + r * h with no gap between the rows.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(editor->CellRect(r, 0).top, 16 + r * h);
  // 100 for the row captions plus 80 + 0 + 120 + 80 + 80 + 40 = 500 across.
  EXPECT_EQ(editor->GetTotalSize(), CSize(500, 16 + 3 * h));
  EXPECT_EQ(TitleOf(editorFrame), "Doors");

  // The cell under a click: the hidden column 1 takes none.
  ClickCell(0, 0, 79);  // x = 179
  EXPECT_EQ(editor->EditColumn(), 0);
  // x = 180 is where column 0 ends, where column 1 both starts and ends, and where column 2
  // starts. The click must go to column 2, the one with a width.
  EditorGesture().Click(CPoint(180, InCell(1, 0).y));
  PlatformPumpUntilIdle();
  EXPECT_EQ(editor->EditRow(), 1);
  EXPECT_EQ(editor->EditColumn(), 2);
  // Opening the cell editor and moving it to another cell are not changes; only an edit may mark
  // the document.
  EXPECT_FALSE(doc->IsModified());

  // The border at 180 is that of the hidden column: the drag opens it.
  EditorGesture().Down(CPoint(180, 8)).Move(CPoint(200, 8)).Move(CPoint(230, 8)).Up(CPoint(230, 8));
  PlatformPumpUntilIdle();
  // Column 0 ends at the same x but keeps its width: where borders coincide, the drag belongs to
  // the hidden column, which could not be opened again otherwise.
  EXPECT_EQ(report->m_columnWidths[0], 80);
  // The new width is the release point less the column's left edge: 230 - 180 = 50. The total
  // grows by the same 50, from 500 to 550.
  EXPECT_EQ(report->m_columnWidths[1], 50);
  EXPECT_EQ(editor->GetTotalSize().cx, 550);
  EXPECT_TRUE(doc->IsModified());
  // Dragged left of its own edge, a column closes.
  EditorGesture().Down(CPoint(230, 8)).Move(CPoint(150, 8)).Up(CPoint(150, 8));
  PlatformPumpUntilIdle();
  // Column 1 still starts at 180, so a release at 150 would give -30; the width stops at 0 and the
  // column is hidden again.
  EXPECT_EQ(report->m_columnWidths[1], 0);
}

TEST_F(ReportEditorTest, TheCloneCornerStartsTheCloneOnARelease) {
  report = MakeReport("R", {{kText}});
  OpenEditor();
  DialogAnswers dialogs;
  // Cancelling the options keeps the report as it is, so the test can count how often the dialog
  // opens without a clone being made.
  dialogs.Press(IDD_CLONE_OPTIONS, IDCANCEL);
  // Released outside the corner: nothing.
  EditorGesture().Down(CPoint(50, 8)).Move(CPoint(50, 60)).Up(CPoint(50, 60));
  PlatformPumpUntilIdle();
  EXPECT_EQ(dialogs.Asked(), 0);
  EditorGesture().Click(CPoint(50, 8));
  PlatformPumpUntilIdle();
  EXPECT_EQ(dialogs.Asked(), 1) << "how to clone is asked";
  // Cancel must leave no trace: the report has no link and the document stays unmodified.
  EXPECT_EQ(report->m_nLinkMode, CKVReport::linkNone);
  EXPECT_FALSE(doc->IsModified());
}

// The corner, a row handle and a criteria cell look pushed while their press is held with the
// mouse on them, and come up when it leaves or lets go; released off them, nothing opens.
TEST_F(ReportEditorTest, HeldButtonsOfTheGridLookPushedWhileTheMouseIsOnThem) {
  report = MakeReport("R", {{kText}, {kCriteria, 0, {1, 0, 0, 0, 0, 128}}});
  OpenEditor();
  struct Case {
    const char* name;
    CRect button;
  };
  const CRect cell = editor->CellRect(1, 0);
  const Case cases[] = {{"corner", CRect(0, 0, 100, 16)},
                        {"handle", CRect(0, editor->CellRect(0, 0).top, 18, editor->CellRect(0, 0).bottom)},
                        {"criteria cell", cell}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DcRecord record;
    PlatformRecordPaints(editor->m_hWnd, &record);
    // The outside point is 300 to the right and 200 below the centre, which is off each of the
    // three buttons; for the corner it is (350, 208).
    const CPoint in = c.button.CenterPoint(), out(in.x + 300, in.y + 200);
    // The press leaves the button, comes back and is then released outside. The return shows that
    // leaving only lifts the button and does not end the press.
    EditorGesture().Down(in).Move(out).Move(in).Up(out);
    PlatformPumpUntilIdle();
    PlatformRecordPaints(editor->m_hWnd, nullptr);
    std::vector<bool> pushed;  // the button's look, paint after paint
    for (const DcRecordEntry& e : record) {
      // The sizes are checked first because the lines below index two points (the rectangle's
      // corners) and two values (the second being the state flags).
      if (e.op != "DrawFrameControl" || e.points.size() < 2 || e.values.size() < 2) continue;
      // Only the button whose rectangle matches exactly counts; header buttons and other handles
      // painted in the same pass are skipped.
      if (CRect(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y) != c.button) continue;
      const bool down = (e.values[1] & DFCS_PUSHED) != 0;
      // Repeated paints in the same state are folded into one, so the test depends on the changes
      // of look and not on how often the grid repaints: down, down, up is kept as down, up.
      if (pushed.empty() || pushed.back() != down) pushed.push_back(down);
    }
    EXPECT_EQ(pushed, (std::vector<bool>{true, false, true, false})) << "down, off it, on it again, let go off it";
  }
  // The criteria cell was the last case; its role is still 1 because the release fell outside it,
  // and no menu answer is set up here either.
  EXPECT_EQ(Row(1).m_cellFlags[0], 1) << "no menu was chosen from";
}

TEST_F(ReportEditorTest, HeaderClicksSelectColumnsAndShiftExtendsThem) {
  report = MakeReport("R", {{kText}, {kText}});
  OpenEditor();
  EditorGesture().Click(CPoint(140, 8));  // column 0 (100-180)
  PlatformPumpUntilIdle();
  EXPECT_EQ(editor->SelectedColumnFirst(), 0);
  EXPECT_EQ(editor->SelectedColumnLast(), 0);
  // The columns are 80 wide from x = 100, so 300 lies in column 2 (260 to 340). Shift keeps column
  // 0 as the start and stretches the selection to 2.
  GestureScript(editor->m_hWnd).KeyDown(VK_SHIFT).Down(CPoint(300, 8), MK_LBUTTON | MK_SHIFT).Up(CPoint(300, 8), MK_SHIFT).KeyUp(VK_SHIFT);
  PlatformPumpUntilIdle();
  EXPECT_EQ(editor->SelectedColumnFirst(), 0);
  EXPECT_EQ(editor->SelectedColumnLast(), 2);
  // -1 stands for no selection: choosing columns in the header selects no rows.
  EXPECT_EQ(editor->SelectedRowFirst(), -1);
  // A drag spans from the clicked column to the one under the mouse.
  EditorGesture().Down(CPoint(380, 8)).Move(CPoint(250, 8)).Up(CPoint(250, 8));
  PlatformPumpUntilIdle();
  // The drag ran leftwards, from 380 in column 3 to 250 in column 1, yet first and last come out
  // in ascending order.
  EXPECT_EQ(editor->SelectedColumnFirst(), 1);
  EXPECT_EQ(editor->SelectedColumnLast(), 3);
}

TEST_F(ReportEditorTest, PaintingSpreadsTextsFillsResultsAndSkipsHiddenColumns) {
  report = MakeReport("R", {{kText, 0, {}, {"", "", "Right"}},
                            {kCriteria, 0, {1, 0, 0, 0, 0, 128}},
                            {kResult, 2, {}, {"", "", "", "", "", "42"}},
                            {kText, 0, {}, {"", "", "", "", "Hidden"}}});
  report->m_rows[0]->m_cellBytes[2] = CKVReportRow::justifyRight;
  report->m_columnWidths[4] = 0;
  OpenEditor();
  DcRecord record;
  // Recording starts before the Invalidate and ends after the pump, so the record holds a full
  // repaint of the grid. Passing null stops it before the record is read.
  PlatformRecordPaints(editor->m_hWnd, &record);
  editor->Invalidate();
  PlatformPumpUntilIdle();
  PlatformRecordPaints(editor->m_hWnd, nullptr);
  const CRect resultCell = editor->CellRect(2, 5);
  bool right = false, filled = false;
  for (const DcRecordEntry& e : record) {
    if (e.op == "DrawText") {
      EXPECT_NE(e.text, "42") << "a result cell shows no text";
      EXPECT_NE(e.text, "Hidden") << "a hidden column is not drawn";
      if (e.text == "Right") {
        right = true;
        ASSERT_GE(e.points.size(), 2u);
        // Column 0 starts at 100 and the text one pixel inside it. Right-aligned text spreads to
        // the left over the empty cells beside it, here the cells with index 0 and 1.
        EXPECT_EQ(e.points[0].x, 101) << "over the empty columns 1 and 2";
        EXPECT_EQ(e.points[1].x, editor->CellRect(0, 2).right - 2);
      }
    }
    // The fill is recognised by its left, top and right edges; its bottom edge is not compared.
    if (e.op == "FillRect" && e.points.size() >= 2 && e.points[0].x == resultCell.left && e.points[0].y == resultCell.top &&
        e.points[1].x == resultCell.right)
      filled = true;
  }
  EXPECT_TRUE(right);
  EXPECT_TRUE(filled) << "the result cell is filled with the pattern";
  // No header button where column 4 would be.
  const int hiddenLeft = editor->CellRect(0, 4).left;
  for (const DcRecordEntry& e : record)
    if (e.op == "DrawFrameControl" && e.points.size() >= 2 && e.points[0].y == 0)
      EXPECT_FALSE(e.points[0].x == hiddenLeft && e.points[1].x == hiddenLeft);

  // The editor of the right-aligned text spans the same columns.
  ClickCell(0, 2);
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  // The editor runs from 100 to one short of column 2's right edge, one pixel wider on each side
  // than the text drawn at 101 to right - 2, so the text stays within the same span while edited.
  EXPECT_EQ(EditorRect().left, 100);
  EXPECT_EQ(EditorRect().right, editor->CellRect(0, 2).right - 1);
  EXPECT_TRUE(editor->GetCellEditor()->GetStyle() & ES_RIGHT);
}

TEST_F(ReportEditorTest, AColumnSelectionWithoutRowsIsHighlightedOnEveryRow) {
  report = MakeReport("R", {{kText}, {kText}, {kText}});
  OpenEditor();
  EditorGesture().Click(CPoint(300, 8));  // column 2
  PlatformPumpUntilIdle();
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), window = ::GetSysColor(COLOR_WINDOW);
  for (int r = 0; r < 3; ++r) {
    // The cells are empty, so a pixel 20 in from the cell's left shows the background and not a
    // letter or a grid line.
    const CPoint in = InCell(r, 2, 20), out = InCell(r, 0, 20);
    EXPECT_EQ(WindowPixel(editor->m_hWnd, in.x, in.y), highlight) << r;
    EXPECT_EQ(WindowPixel(editor->m_hWnd, out.x, out.y), window) << r;
  }
  // With rows selected too, only the block is.
  ClickRowCaption(1);
  // Column 0 of this row had the window colour a moment ago, so the highlight comes from the row
  // click.
  EXPECT_EQ(WindowPixel(editor->m_hWnd, InCell(1, 0, 20).x, InCell(1, 0, 20).y), highlight);
}

TEST_F(ReportEditorTest, RowStyleMenuSetsKindsAndCaptions) {
  doc->m_fieldNames[1] = "Size";
  report = MakeReport("R", {{kCriteria, 0, {6, 1, 0, 0, 0, 128}}, {kResult, 2, {}, {"COUNT", "D1", "x", "y"}}});
  OpenEditor();
  std::vector<CString> texts;
  // The handler answers both menus. It adds a text on each call, so a size of 1 means the first
  // menu, opened on a Count row, and 2 the second, opened on the row once it is a criteria row.
  // Each time the current kind must be the checked item.
  PopupMenuAnswers menus([&](const PlatformPopupMenuRequest& request) -> UINT {
    CMenu* menu = CMenu::FromHandle(request.menu);
    CString t;
    menu->GetMenuString(ID_ROWSTYLE_TOTAL_NAME + 1, t, MF_BYCOMMAND);
    texts.push_back(t);
    EXPECT_TRUE(menu->GetMenuState(texts.size() == 1 ? ID_ROWSTYLE_AREA + 1 : ID_ROWSTYLE_CRITERIA, MF_BYCOMMAND) & MF_CHECKED);
    return texts.size() == 1 ? ID_ROWSTYLE_CRITERIA : ID_ROWSTYLE_AREA + 1;
  });
  ClickHandle(1);
  EXPECT_EQ(Row(1).m_nKind, kCriteria);
  // A row turned into a criteria row starts with fresh roles: nothing in columns 0 to 4 and 128 in
  // the last. Its old texts, "COUNT" and "D1" among them, are cleared.
  const SHORT roles[6] = {0, 0, 0, 0, 0, 128};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(Row(1).m_cellFlags[c], roles[c]) << c;
    EXPECT_TRUE(Row(1).m_cells[c].IsEmpty()) << c;
  }
  EXPECT_TRUE(doc->IsModified());
  ClickHandle(1);  // back to Count: only the Fx Name columns of the criteria above get a caption
  EXPECT_EQ(Row(1).m_nKind, kResult);
  EXPECT_EQ(Row(1).m_nFunction, CKVReportRow::fnCount);
  EXPECT_EQ(Row(1).m_cells[0], "COUNT");
  // "D1", "x" and "y" do not come back: changing the kind to and fro loses the texts. Column 1
  // also stays empty, as its role in the criteria row above is not the Fx Name one.
  for (int c = 1; c < 6; ++c) EXPECT_TRUE(Row(1).m_cells[c].IsEmpty()) << c;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Total (Size)") << "the total items name the drawing's fields";
}

TEST_F(ReportEditorTest, FxNameRoleWritesTheCaptionsOfTheResultRowsBelowIt) {
  report = MakeReport("R", {{kCriteria, 0, {1, 0, 0, 0, 0, 128}},
                            {kResult, 1},
                            {kResult, 4},
                            {kCriteria, 0, {1, 0, 0, 0, 0, 128}},
                            {kResult, 2}});
  OpenEditor();
  // One answer for one menu: the click on criteria cell (0, 2) below opens the role menu, and the
  // role chosen there goes into that column.
  PopupMenuAnswers menus({ID_CRITERIA_FX_NAME});
  ClickCell(0, 2);
  EXPECT_EQ(Row(0).m_cellFlags[2], CKVReportRow::roleFunctionName);
  // The captions follow each row's own function, so the two result rows under the same criteria
  // get different texts. The fill runs down from the criteria row and stops at row 3, the next
  // one.
  EXPECT_EQ(Row(1).m_cells[2], "AREA");
  EXPECT_EQ(Row(2).m_cells[2], "LENGTH");
  EXPECT_TRUE(Row(4).m_cells[2].IsEmpty()) << "beyond the next criteria row";
  EXPECT_EQ(editor->GetCellEditor(), nullptr) << "a criteria cell is not edited";
}

TEST_F(ReportEditorTest, TabAndEnterWalkTheEditableCells) {
  report = MakeReport("R", {{kText}, {kCriteria, 0, {1, 0, 0, 0, 0, 128}}, {kResult, 2}, {kResult, 2}});
  OpenEditor();
  ClickCell(2, 4);
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  // Column 5 of a result row holds the computed value and takes no typing, so Tab from (2, 4)
  // skips (2, 5) and lands on (3, 0).
  Key(editor->GetCellEditor()->m_hWnd, VK_TAB);
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  EXPECT_EQ(editor->EditRow(), 3);
  EXPECT_EQ(editor->EditColumn(), 0) << "past the result cell";
  // Tab, Enter, Tab, Enter: both keys move one cell to the right, from (3, 0) to (3, 4). The
  // editor is fetched anew on each turn because the key before may have replaced it.
  for (int i = 0; i < 4; ++i) Key(editor->GetCellEditor()->m_hWnd, i % 2 ? VK_RETURN : VK_TAB);
  EXPECT_EQ(editor->EditRow(), 3);
  EXPECT_EQ(editor->EditColumn(), 4);
  Key(editor->GetCellEditor()->m_hWnd, VK_TAB);
  // From (3, 4) only the result cell is left in the last row, so the walk goes round to the first
  // row.
  EXPECT_EQ(editor->EditRow(), 0) << "wrapped past the criteria row";
  EXPECT_EQ(editor->EditColumn(), 0);
  EXPECT_EQ(Row(0).m_cells[0], "") << "Tab types nothing";

  // A click on a result cell neither selects nor edits.
  ClickCell(2, 5);
  // The editor was open on (0, 0); the click closes it without opening another.
  EXPECT_EQ(editor->GetCellEditor(), nullptr);
  EXPECT_EQ(editor->SelectedRowFirst(), -1);
  EXPECT_EQ(editor->SelectedColumnFirst(), -1);
}

TEST_F(ReportEditorTest, AReportOfCriteriaRowsOnlyOpensNoEditor) {
  report = MakeReport("R", {{kCriteria, 0, {1, 0, 0, 0, 0, 128}}, {kCriteria}});
  OpenEditor();
  // No cell here can be edited, so the search for the next one has to stop after going round the
  // grid; a search without an end would hang the test.
  Key(editor->m_hWnd, VK_TAB);
  EXPECT_EQ(editor->GetCellEditor(), nullptr);
}

TEST_F(ReportEditorTest, TypingGoesIntoTheCellAndJustificationRemakesTheEditor) {
  report = MakeReport("R", {{kText, 0, {}, {"ab"}}, {kText}});
  OpenEditor();
  ClickCell(0, 0);
  CEdit* edit = editor->GetCellEditor();
  ASSERT_NE(edit, nullptr);
  // With "ab" wholly selected, the first character typed replaces it, which is why the cell reads
  // "X" below and not "abX".
  EXPECT_EQ(EditSelection(edit->m_hWnd), std::make_pair(0, 2)) << "the whole text selected";
  EXPECT_FALSE(doc->IsModified());
  GestureScript(edit->m_hWnd).Type(u"X");
  PlatformPumpUntilIdle();
  // The cell follows each keystroke; the text is not held back until the editor closes.
  EXPECT_EQ(Row(0).m_cells[0], "X");
  EXPECT_TRUE(doc->IsModified());
  GestureScript(edit->m_hWnd).Type(u"y");
  PlatformPumpUntilIdle();
  EXPECT_EQ(Row(0).m_cells[0], "Xy");

  // The command may replace the edit control, so the old pointer is not used after this line. The
  // new control must take over the text and the focus, with the whole text selected again.
  Command(editorFrame, ID_REPORT_JUSTIFY_RIGHT);
  EXPECT_EQ(Row(0).m_cellBytes[0], CKVReportRow::justifyRight);
  edit = editor->GetCellEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->GetStyle() & ES_RIGHT);
  EXPECT_EQ(::GetFocus(), edit->m_hWnd);
  EXPECT_EQ(WindowTextOf(edit->m_hWnd), "Xy");
  EXPECT_EQ(EditSelection(edit->m_hWnd), std::make_pair(0, 2));
  // CommandState gives a pair: first tells whether the command is enabled, second whether it is
  // checked.
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_JUSTIFY_RIGHT).second, 1);
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_JUSTIFY_LEFT).second, 0);
}

TEST_F(ReportEditorTest, CopyCutPasteAndUndoGoToTheCellEditorOnly) {
  report = MakeReport("R", {{kText, 0, {}, {"ab"}}, {kText}});
  OpenEditor();
  for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
    EXPECT_EQ(CommandState(EditorFrame(), id).first, 0) << id << " without a cell being edited";

  ClickCell(0, 0);
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  EXPECT_EQ(CommandState(EditorFrame(), ID_EDIT_COPY).first, 1) << "the whole text is selected";
  // Copy leaves the text and its selection in place, so Cut still has "ab" to take. The clipboard
  // then holds "ab" for the paste into row 1.
  Command(editorFrame, ID_EDIT_COPY);
  Command(editorFrame, ID_EDIT_CUT);
  EXPECT_EQ(Row(0).m_cells[0], "") << "the cut goes into the cell";
  EXPECT_EQ(CommandState(EditorFrame(), ID_EDIT_COPY).first, 0) << "nothing selected";
  ASSERT_EQ(CommandState(EditorFrame(), ID_EDIT_UNDO).first, 1);
  Command(editorFrame, ID_EDIT_UNDO);
  // Undo runs in the edit control, and the cell must follow it just as it follows typing.
  EXPECT_EQ(Row(0).m_cells[0], "ab");

  ClickCell(1, 0);
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  ASSERT_EQ(CommandState(EditorFrame(), ID_EDIT_PASTE).first, 1);
  Command(editorFrame, ID_EDIT_PASTE);
  EXPECT_EQ(Row(1).m_cells[0], "ab");
  EXPECT_EQ(Row(0).m_cells[0], "ab");
}

TEST_F(ReportEditorTest, InsertAndDeleteKeepTheSelectionOnItsRows) {
  report = MakeReport("R", {{kText, 0, {}, {"1"}}, {kText, 0, {}, {"2"}}, {kText, 0, {}, {"3"}}, {kText, 0, {}, {"4"}}, {kText, 0, {}, {"5"}}});
  OpenEditor();
  ClickRowCaption(1);
  ClickRowCaption(3, true);
  EXPECT_EQ(editor->SelectedRowFirst(), 1);
  EXPECT_EQ(editor->SelectedRowLast(), 3);
  Command(editorFrame, ID_REPORT_INSERT_ROW);
  // As many rows go in as are selected, above the selection: rows 1 to 3 give 5 + 3 = 8. Old row
  // 1, with text "2", moves to 4 and the selection goes with it to 4 to 6.
  ASSERT_EQ(Rows(), 8);
  EXPECT_EQ(Row(4).m_cells[0], "2");
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(Row(r).m_cells[0].IsEmpty());
  EXPECT_EQ(editor->SelectedRowFirst(), 4);
  EXPECT_EQ(editor->SelectedRowLast(), 6);
  EXPECT_EQ(editor->GetTotalSize().cy, 16 + 8 * editor->GetRowHeight());

  // The last two rows deleted: the selection moves up to the new last row.
  ClickRowCaption(6);
  ClickRowCaption(7, true);
  Command(editorFrame, ID_REPORT_DELETE_ROW);
  ASSERT_EQ(Rows(), 6);
  // Rows 6 and 7 are gone and 5 is now the last index, so both ends of the selection are drawn
  // back to 5 and never point past the rows.
  EXPECT_EQ(editor->SelectedRowFirst(), 5);
  EXPECT_EQ(editor->SelectedRowLast(), 5);
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_DELETE_ROW).first, 1);
  // Never the last row.
  ClickRowCaption(0);
  ClickRowCaption(5, true);
  Command(editorFrame, ID_REPORT_DELETE_ROW);
  // All six rows were selected, yet one stays: a report keeps at least one row. With only that one
  // left the command is disabled.
  EXPECT_EQ(Rows(), 1);
  ClickRowCaption(0);
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_DELETE_ROW).first, 0);
  // Without a row selection Insert appends.
  ClickCell(0, 1);
  // The click on a cell dropped the row selection, so one row is added at the end.
  Command(editorFrame, ID_REPORT_INSERT_ROW);
  EXPECT_EQ(Rows(), 2);
}

TEST_F(ReportEditorTest, JustificationUpdateAndCommandSkipCriteriaRows) {
  report = MakeReport("R", {{kText}, {kCriteria, 0, {1, 0, 0, 0, 0, 128}}, {kText}});
  OpenEditor();
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_JUSTIFY_LEFT).first, 0) << "nothing selected";
  EditorGesture().Click(CPoint(140, 8));  // column 0 on every row
  PlatformPumpUntilIdle();
  // Enabled and checked: both text rows start left-aligned, and the criteria row between them has
  // no say in the state.
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_JUSTIFY_LEFT), std::make_pair(1, 1));
  // The ids run left, centre, right without a gap, so + 1 is centre; the loop below relies on that
  // order too.
  Command(editorFrame, ID_REPORT_JUSTIFY_LEFT + 1);
  EXPECT_EQ(Row(0).m_cellBytes[0], CKVReportRow::justifyCentre);
  EXPECT_EQ(Row(1).m_cellBytes[0], CKVReportRow::justifyLeft) << "criteria rows never change";
  EXPECT_EQ(Row(2).m_cellBytes[0], CKVReportRow::justifyCentre);
  EXPECT_EQ(CommandState(EditorFrame(), ID_REPORT_JUSTIFY_LEFT + 1).second, 1);
  // Written straight into the row to get a mixed selection: row 0 is centred and row 2
  // right-aligned.
  Row(2).m_cellBytes[0] = CKVReportRow::justifyRight;
  for (UINT id = ID_REPORT_JUSTIFY_LEFT; id <= ID_REPORT_JUSTIFY_RIGHT; ++id)
    EXPECT_EQ(CommandState(EditorFrame(), id).second, 0) << "mixed values check nothing";
}

TEST_F(ReportEditorTest, FontClosesTheEditorAndLaysTheGridOutAgain) {
  report = MakeReport("R", {{kText, 0, {}, {"a"}}, {kText}});
  OpenEditor();
  ClickCell(0, 0);
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  DialogAnswers dialogs;
  // The size is put in by code and not by a user, so the change notice is sent by hand to make the
  // dialog take up the new text before it is closed with OK.
  dialogs.On(IDD_REPORT_FONT, [](HWND d) {
    HWND size = ::GetDlgItem(d, 0x0472);  // the size box
    ::SetWindowText(size, "24");
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(0x0472, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(size));
    return IDOK;
  });
  const int before = editor->GetRowHeight();
  Command(editorFrame, ID_REPORT_FONT);
  EXPECT_EQ(dialogs.Asked(), 1);
  EXPECT_EQ(editor->GetCellEditor(), nullptr);
  // 24 * 96 / 72 = 32 for the report's font; the grid's font turns it back into points, 32 * 72 /
  // 96 = 24.
  EXPECT_EQ(report->m_font.lfHeight, -32) << "24 points at 96 dots an inch";
  EXPECT_EQ(editor->GetCellFont().lfHeight, -24);
  EXPECT_GT(editor->GetRowHeight(), before);
  EXPECT_EQ(editor->GetTotalSize().cy, 16 + 2 * editor->GetRowHeight());
  EXPECT_TRUE(doc->IsModified()) << "a new font is a change the drawing must keep";
}

TEST_F(ReportEditorTest, HintsRetitleCloseOrKeepTheEditorOnItsReport) {
  report = MakeReport("Doors", {{kText}});
  OpenEditor();
  report->m_strName = "Plan";
  doc->UpdateAllViews(nullptr, HINT_REPORT_CHANGED);
  EXPECT_EQ(TitleOf(editorFrame), "Plan");

  // Across a snapshot the report is found again by its link id, though it is a new object.
  doc->UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
  auto* restored = new CKVReport(true);
  CopyReport(*report, *restored);
  restored->m_strName = report->m_strName;
  // The document gets the new object before the old one is deleted, and both happen between the
  // two hints. In that span the editor must not use its report pointer; it takes the new one on
  // the restore hint.
  doc->m_reports.SetAt(0, restored);
  delete report;
  report = restored;
  doc->UpdateAllViews(nullptr, HINT_AFTER_RESTORE);
  ASSERT_TRUE(::IsWindow(editorFrame));
  EXPECT_EQ(editor->GetReport(), restored);

  // Gone after a restore: the editor closes.
  doc->UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
  // With another link id nothing in the document matches what the editor noted before the
  // snapshot, so to the editor the report no longer exists.
  restored->m_nLinkId += 1;
  doc->UpdateAllViews(nullptr, HINT_AFTER_RESTORE);
  PlatformPumpUntilIdle();
  EXPECT_FALSE(::IsWindow(editorFrame));
}

LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// A file that can't be opened gives "<missing>", so a failed export can't be mistaken for an empty
// file.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(ReportEditorTest, ExportWritesTabsAndLinesBesideTheTarget) {
  for (int i = 0; i < 2; ++i) {
    CKVShape* shape = PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(72), Fixed(0)), 0));
    // The shapes carry "d1" and the report asks for "D1"; the count of 2 expected below shows that
    // the match ignores case.
    shape->SetInfoFields("d1", "", "", "", "");
    doc->AddShape(shape, nullptr);
  }
  report = MakeReport("Doors", {{kText, 0, {}, {"Doors"}},
                                {kCriteria, 0, {1, 0, 0, 0, 6, 128}},
                                {kResult, CKVReportRow::fnCount, {}, {"D1", "", "", "", "COUNT", ""}}});
  OpenEditor();
  QTemporaryDir folder;
  const QString path = folder.filePath("doors.txt");
  const CString name(path.toLocal8Bit().constData());
  {
    DialogAnswers dialogs;
    dialogs.OnFile([&](PlatformFileDialog& f) {
      EXPECT_EQ(f.FileName(), "Doors");
      f.SetFileName(name);
      return IDOK;
    });
    Command(editorFrame, ID_REPORT_EXPORT);
  }
  // The criteria row writes no line. Each other row writes six cells parted by five tabs and ends
  // in CR LF: 12 bytes for the first and 15 for the second, 27 in all.
  const QByteArray expected("Doors\t\t\t\t\t\r\nD1\t\t\t\tCOUNT\t2\r\n");
  EXPECT_EQ(expected.size(), 27);
  EXPECT_EQ(FileBytes(path), expected);

  // A tab inside a cell goes out as a blank. A write that fails keeps the earlier file.
  Row(0).m_cells[1] = "a\tb";
  {
    CFileCallCounter counter;
    counter.failWritesBelow = 1u << 30;
    DialogAnswers dialogs;
    dialogs.OnFile([&](PlatformFileDialog& f) {
      f.SetFileName(name);
      return IDOK;
    });
    // The target exists by now, so the first box asks about replacing it. Both answers must be
    // used up, which shows that the user was told of the failed write.
    MessageBoxAnswers boxes({IDYES, IDOK});  // replace it?, then the failure
    Command(editorFrame, ID_REPORT_EXPORT);
    EXPECT_EQ(boxes.Remaining(), 0) << "the failure is told";
  }
  EXPECT_EQ(FileBytes(path), expected);
  // The new text must not be written over the target directly: after a failure the folder holds
  // only the old file, with its old contents.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"doors.txt"}) << "no partial file is left";
  {
    DialogAnswers dialogs;
    dialogs.OnFile([&](PlatformFileDialog& f) {
      f.SetFileName(name);
      return IDOK;
    });
    MessageBoxAnswers boxes({IDYES});
    Command(editorFrame, ID_REPORT_EXPORT);
  }
  EXPECT_TRUE(FileBytes(path).startsWith("Doors\ta b\t\t\t\t\r\n"));
}

TEST_F(ReportEditorTest, ObjInfoFillsTheConditionCellsFromAPickedShape) {
  Open(400, 300);
  CRect outer;
  frame->GetWindowRect(&outer);
  // The pick needs a real click in the drawing, so its frame is moved to where the report window
  // doesn't cover it.
  frame->MoveWindow(900, 0, outer.Width(), outer.Height(), TRUE);  // beside the report window
  PlatformPumpUntilIdle();
  auto* bare = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(20, 20), Pt(60, 20), Pt(60, 60), Pt(20, 60)});
  doc->AddShape(bare, nullptr);
  auto* door = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(120, 20), Pt(160, 20), Pt(160, 60), Pt(120, 60)});
  door->SetInfoFields("D1", "", "Oak", "", "");
  doc->AddShape(door, nullptr);
  // The roles choose the fields: column 0 has role 1 and gets the first field, "D1"; column 2 has
  // role 3 and gets the third, "Oak". Columns without a role are left alone.
  report = MakeReport("R", {{kCriteria, 0, {1, 0, 3, 0, 0, 128}}, {kResult, CKVReportRow::fnCount}, {kResult, CKVReportRow::fnCount}});
  OpenEditor();
  // One whole pick: the button in the report window starts the tool in the drawing view, then a
  // click on the shape's outline, at the middle of its top edge, ends it.
  auto pick = [&](CKVShape* shape) {
    auto* frame = dynamic_cast<CReportEditFrame*>(EditorFrame());
    CRect button;
    frame->ObjInfoButton().GetClientRect(&button);
    GestureScript(frame->ObjInfoButton().m_hWnd).Click(button.CenterPoint());
    PlatformPumpUntilIdle();
    EXPECT_EQ(view->commandTool, 41172) << "the drawing view picks";
    LongRect extent = shape->GetExtent();
    CPoint at = view->GetDocMapper().ToDevicePoint(LongPoint((extent.left + extent.right) / 2, extent.top));
    POINT origin;
    view->GetScrollOrigin(origin, true);
    // The mapper's device point counts from the start of the drawing, so the scroll origin is
    // taken off to get a point in the view's window.
    GestureScript(view->m_hWnd).Wait(1000).Click(CPoint(at.x - origin.x, at.y - origin.y));
    PlatformPumpUntilIdle();
  };
  ClickRowCaption(2);
  // Adding the shapes marked the document, so the flag is cleared here; otherwise the check that a
  // refused pick changes nothing would prove nothing.
  doc->SetModifiedFlag(FALSE);
  {
    MessageBoxAnswers boxes({IDOK});
    pick(bare);
    ASSERT_FALSE(PlatformMessageBoxes().empty());
    EXPECT_EQ(PlatformMessageBoxes().back().text, "This object has no object information.");
    EXPECT_EQ(PlatformMessageBoxes().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }
  EXPECT_TRUE(Row(2).m_cells[0].IsEmpty());
  EXPECT_FALSE(doc->IsModified());
  // The list of message boxes keeps growing, so the good pick is judged by the count staying the
  // same.
  const size_t boxes = PlatformMessageBoxes().size();
  pick(door);
  EXPECT_EQ(PlatformMessageBoxes().size(), boxes);
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(Row(2).m_cells[0], "D1");
  EXPECT_TRUE(Row(2).m_cells[1].IsEmpty());
  EXPECT_EQ(Row(2).m_cells[2], "Oak");
  // Only the selected row 2 is filled, though row 1 hangs under the same criteria row.
  EXPECT_TRUE(Row(1).m_cells[0].IsEmpty());
  EXPECT_TRUE(doc->IsModified()) << "the fill is a change the drawing must keep";
  // Without a selected row, the edited row is filled.
  ClickCell(1, 3);
  // The click on (1, 3) dropped the row selection and opened an editor in row 1, so that row is
  // the target now. The fill closes the editor.
  pick(door);
  EXPECT_EQ(Row(1).m_cells[0], "D1");
  EXPECT_EQ(editor->GetCellEditor(), nullptr);
}

}  // namespace
