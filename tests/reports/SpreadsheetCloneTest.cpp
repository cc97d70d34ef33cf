// The clone of a report into a spreadsheet, against a recording automation server: which
// members are called with what, which cells are written and named, the link mode, the
// failures and the questions of the Clone button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "reports/KVReport.h"
#include "reports/SpreadsheetClone.h"
#include "resources/ReportsIds.h"
#include "shapes/KVLineShape.h"
#include "support/DialogTestSupport.h"
#include "support/FakeSpreadsheetServer.h"
#include "support/PlacedShape.h"
#include "support/UiTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// A new report brings rows of its own. They are deleted here, because the list holds plain
// pointers, and then the list is emptied. From then on the row at index i in the report belongs to
// row i + 1 of the sheet.
struct SpreadsheetCloneTest : ::testing::Test {
  SpreadsheetCloneTest() {
    report.m_strName = "Doors";
    for (INT_PTR i = 0; i < report.m_rows.GetSize(); ++i) delete report.m_rows[i];
    report.m_rows.RemoveAll();
  }
  // The body of a destructor runs before the members are destroyed, so the server can still be
  // asked. The check therefore follows every test of this fixture, also those that cancel or fail
  // on purpose.
  ~SpreadsheetCloneTest() override { EXPECT_EQ(server.Alive(), 0) << "every automation object released"; }

  // Cells without a text stay empty but are still sent. Callers pass at most six texts.
  CKVReportRow* AddRow(SHORT kind, std::vector<const char*> texts = {}) {
    auto* row = new CKVReportRow;
    row->m_nKind = kind;
    for (std::size_t c = 0; c < texts.size(); ++c) row->m_cells[c] = texts[c];
    report.m_rows.Add(row);
    return row;
  }
  // [text, criteria (name, results in column 6), result]
  void TextCriteriaResult() {
    AddRow(CKVReportRow::kindText, {"Doors", "a", "b", "c", "d", "e"});
    AddRow(CKVReportRow::kindCriteria)->m_cellFlags[5] = CKVReportRow::roleResults;
    // The criteria row keeps its place in the count, so this row is m_rows[2] in the report and
    // row 3 in the sheet, and its figure in column 6 lands in F3.
    AddRow(CKVReportRow::kindResult, {"Door", "1", "2", "3", "4", "7"})->m_nFunction = CKVReportRow::fnCount;
  }
  // What writing a cell for the first time calls.
  static void FirstWrite(Calls& calls, int r, int c, const std::string& text) {
    std::string name = "Vellara_R" + std::to_string(r) + "_C" + std::to_string(c);
    std::string address = std::string(1, static_cast<char>('A' + c - 1)) + std::to_string(r);
    calls.push_back("Worksheet.Range(" + name + ",omitted)");
    calls.push_back("Worksheet.Range(" + address + ",omitted)");
    calls.push_back("Range[" + address + "].Name=" + name);
    calls.push_back("Range[" + address + "].NumberFormat=@");
    calls.push_back("Range[" + address + "].Value=" + text);
  }
  // Keeps the calls that set a value, in their order. There is one for each cell written, so the
  // size of the list tells how many cells were sent.
  Calls ValueCalls() const {
    Calls values;
    for (const std::string& call : server.Calls())
      if (call.find("].Value=") != std::string::npos) values.push_back(call);
    return values;
  }
  std::string Cell(const char* address) {
    const FakeSpreadsheetServer::Sheet* sheet = server.FindSheet(0, "Doors");
    if (!sheet) return "<no sheet>";
    auto cell = sheet->cells.find(address);
    return cell == sheet->cells.end() ? "<none>" : cell->second.value;
  }

  FakeSpreadsheetServer server;
  CKVReport report;
};

// The whole list of calls is compared, so an extra call or a changed order fails the test as well.
TEST_F(SpreadsheetCloneTest, CloneIntoNewInstanceNamesEveryWrittenCell) {
  TextCriteriaResult();
  report.SendToExcel(CKVReport::linkAll);

  // With no workbook open, one is added and its first sheet takes the name of the report, so no
  // sheet has to be added.
  Calls expected = {"Application.Workbooks", "Workbooks.Count", "Workbooks.Add(omitted)", "Workbook.Worksheets",
                    "Worksheets.Item(I2 1)", "Worksheet.Name=Doors"};
  const char* first[] = {"Doors", "a", "b", "c", "d", "e"};
  const char* third[] = {"Door", "1", "2", "3", "4", "7"};
  for (int c = 1; c <= 6; ++c) FirstWrite(expected, 1, c, first[c - 1]);
  // Row 2 is the criteria row and is skipped, which leaves 2 * 6 = 12 cells.
  for (int c = 1; c <= 6; ++c) FirstWrite(expected, 3, c, third[c - 1]);
  // The window is shown only after the last cell. UserControl then leaves the program to the user,
  // so it stays open when the last reference to it is released.
  expected.push_back("Application.Visible=true");
  expected.push_back("Application.UserControl=true");
  EXPECT_EQ(server.Calls(), expected);
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkAll);
  EXPECT_TRUE(server.Visible());
  EXPECT_TRUE(server.UserControl());
  EXPECT_EQ(server.FindSheet(0, "Doors")->cells.at("F3").format, "@");
}

TEST_F(SpreadsheetCloneTest, CriteriaRowFirstLeavesItsSheetRowUntouched) {
  AddRow(CKVReportRow::kindCriteria);
  AddRow(CKVReportRow::kindText, {"x", "y", "z", "u", "v", "w"});
  report.SendToExcel(CKVReport::linkNone);
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkNone);
  const auto& cells = server.FindSheet(0, "Doors")->cells;
  // The six cells are those of row 2. A criteria row leaves a gap and does not move the following
  // rows up.
  EXPECT_EQ(cells.size(), 6u);
  EXPECT_EQ(Cell("A2"), "x");
  EXPECT_EQ(Cell("F2"), "w");
}

TEST_F(SpreadsheetCloneTest, RunningInstanceGetsTheSheetOnceAndTheNamesOnce) {
  TextCriteriaResult();
  server.RunWith({"Sheet1"});
  report.SendToExcel(CKVReport::linkAll);
  // Eight calls reach as far as the first cell. The open workbook is used, a sheet named after the
  // report is looked for, and only when there is none is one added and named.
  Calls start(server.Calls().begin(), server.Calls().begin() + 8);
  EXPECT_EQ(start, (Calls{"Application.Workbooks", "Workbooks.Count", "Application.ActiveWorkbook",
                          "Workbook.Worksheets", "Worksheets.Item(Doors)",
                          "Worksheets.Add(omitted,omitted,omitted,omitted)", "Worksheet.Name=Doors",
                          "Worksheet.Range(Vellara_R1_C1,omitted)"}));
  ASSERT_EQ(server.Workbooks().size(), 1u);
  ASSERT_EQ(server.Workbooks()[0].sheets.size(), 2u);
  // Worksheets.Add without arguments puts the new sheet in front of the active one, so "Sheet1"
  // moves to second place.
  EXPECT_EQ(server.Workbooks()[0].sheets[0].name, "Doors");

  server.ClearCalls();
  report.m_rows[2]->m_cells[5] = "8";
  report.SendToExcel(CKVReport::linkAll);
  int names = 0, adds = 0;
  for (const std::string& call : server.Calls()) {
    // The bracket limits the count to names of cells, because "Worksheet.Name=" has none. A true
    // comparison adds 1.
    names += call.find("].Name=") != std::string::npos;
    // rfind from position 0 can match only at the start, so this asks whether the call begins with
    // that text.
    adds += call.rfind("Worksheets.Add", 0) == 0;
  }
  EXPECT_EQ(names, 0);
  EXPECT_EQ(adds, 0);
  EXPECT_EQ(server.Workbooks()[0].sheets.size(), 2u);
  // linkAll writes all 12 cells again, though only one text has changed.
  EXPECT_EQ(ValueCalls().size(), 12u);
  EXPECT_EQ(Cell("F3"), "8");
}

TEST_F(SpreadsheetCloneTest, UpdateLinkOfResultsFollowsMovedCellsOrStartsAgain) {
  TextCriteriaResult();
  report.SendToExcel(CKVReport::linkResults);
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkResults);

  // Running: only the results.
  server.ClearCalls();
  report.m_rows[2]->m_cells[5] = "9";
  // -1 asks for an update in the link mode the report already has, instead of setting a new one.
  report.SendToExcel(-1);
  // In this mode only the column marked for results is sent, so the other five cells of the result
  // row stay as they are in the sheet.
  EXPECT_EQ(ValueCalls(), (Calls{"Range[F3].Value=9"}));
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkResults);

  // The user moved the cell.
  server.MoveName(0, "Vellara_R3_C6", "H10");
  server.ClearCalls();
  report.m_rows[2]->m_cells[5] = "10";
  report.SendToExcel(-1);
  // The cell is found by its name, so the value goes to H10 and nothing is written to the old
  // place.
  EXPECT_EQ(ValueCalls(), (Calls{"Range[H10].Value=10"}));
  EXPECT_EQ(Cell("H10"), "10");
  EXPECT_EQ(Cell("F3"), "<none>");

  // Closed: the whole report into a new workbook whose first sheet takes its name.
  server.Quit();
  server.ClearCalls();
  report.SendToExcel(-1);
  // With the program closed there are no named cells left to update. All 12 cells are sent, even
  // though the mode asks only for results.
  EXPECT_EQ(ValueCalls().size(), 12u);
  EXPECT_EQ(server.Workbooks().size(), 1u);
  EXPECT_EQ(server.Workbooks()[0].sheets[0].name, "Doors");
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkResults);
}

TEST_F(SpreadsheetCloneTest, FailuresTellTheUserAndEndTheLink) {
  TextCriteriaResult();
  // The record of message boxes is only ever compared with this starting count, because earlier
  // tests may have left entries in it.
  const std::size_t boxes = PlatformMessageBoxes().size();
  server.SetCreatable(false);
  // Starts from a live link, so that linkNone afterwards shows that the failure ended it.
  report.m_nLinkMode = CKVReport::linkAll;
  {
    MessageBoxAnswers answers({IDOK});
    report.SendToExcel(CKVReport::linkAll);
  }
  ASSERT_EQ(PlatformMessageBoxes().size(), boxes + 1);
  EXPECT_EQ(PlatformMessageBoxes().back().text, "LibreOffice Calc is not installed.");
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkNone);
  EXPECT_TRUE(server.Calls().empty());

  server.SetCreatable(true);
  // The fifth value belongs to E1. Its name and format are set before its value, so the sheet
  // knows five cells while only A1 to D1 hold a text.
  server.FailAtValue(5, "Disk full.");
  report.m_nLinkMode = CKVReport::linkResults;
  {
    MessageBoxAnswers answers({IDOK});
    report.SendToExcel(CKVReport::linkAll);
  }
  ASSERT_EQ(PlatformMessageBoxes().size(), boxes + 2);
  EXPECT_EQ(PlatformMessageBoxes().back().text, "Disk full.");
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkNone);
  EXPECT_EQ(server.FindSheet(0, "Doors")->cells.size(), 5u) << "four cells written, the fifth formatted only";
  EXPECT_EQ(Cell("D1"), "c");
  EXPECT_EQ(Cell("E1"), "");
  // Asked here and not only at the end, because the references must be released on the way out of
  // the error too.
  EXPECT_EQ(server.Alive(), 0);

  // An error without a text of its own; a name the program refuses for a sheet.
  server.FailAtValue(1, "");
  {
    MessageBoxAnswers answers({IDOK});
    report.SendToExcel(CKVReport::linkAll);
  }
  // A message box without text would tell the user nothing, so a general sentence takes the place
  // of an empty error text.
  EXPECT_EQ(PlatformMessageBoxes().back().text, "The spreadsheet program reported an error.");
  // The sheet is named before any cell is written, so here the refused name is the error that gets
  // reported.
  report.m_strName = "a/b";
  {
    MessageBoxAnswers answers({IDOK});
    report.SendToExcel(CKVReport::linkAll);
  }
  EXPECT_EQ(PlatformMessageBoxes().back().text, "The sheet name is not valid.");
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkNone);
}

constexpr LONG kScaleFullSize = 4;

// Adds a document to calculate from, so that CloneReport can run as a whole: questions,
// calculation, sending. The units are fractional inches, which brings up the question about units.
// The line of 3 inches gives the one figure, in the second row and sixth column, so F2.
struct CloneButtonTest : SpreadsheetCloneTest {
  CloneButtonTest() {
    ScaleUnitsSettings settings;
    settings.unitsCode = 0x403;  // fractional inches
    settings.places = 2;
    settings.defaultScaleIndex = kScaleFullSize;
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a constructor.
    EXPECT_TRUE(doc.SetScaleAndUnits(settings));
    auto* layer = new CLayer;
    layer->m_nScaleIndex = kScaleFullSize;
    doc.m_layers.Add(layer);
    layer->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(72 * 3), Fixed(0)), 0)));
    AddRow(CKVReportRow::kindCriteria)->m_cellFlags[5] = CKVReportRow::roleResults;
    AddRow(CKVReportRow::kindResult)->m_nFunction = CKVReportRow::fnLength;
  }
  // Returns IDOK so that a script can choose and confirm in one statement.
  static INT_PTR Choose(HWND dialog, int id) {
    SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0);
    return IDOK;
  }
  CVellaraDoc doc;
};

TEST_F(CloneButtonTest, CancelAnywhereSendsNothing) {
  {
    DialogAnswers answers;
    answers.Press(IDD_CLONE_OPTIONS, IDCANCEL);
    EXPECT_FALSE(CloneReport(&doc, &report));
  }
  {
    DialogAnswers answers;
    // The options come first and the units second, so this gives up at the second question.
    answers.Press(IDD_CLONE_OPTIONS, IDOK).Press(IDD_CLONE_UNITS, IDCANCEL);
    EXPECT_FALSE(CloneReport(&doc, &report));
  }
  // A report that is already linked gets the question about its present link in place of the
  // options.
  report.m_nLinkMode = CKVReport::linkResults;
  {
    DialogAnswers answers;
    answers.On(IDD_CLONE_AGAIN, [](HWND d) {
      EXPECT_EQ(ControlText(d, IDC_CLONE_AGAIN_TEXT),
                "This document is already linked.\nSelect how the current link should be handled.");
      EXPECT_EQ(ControlCheck(d, IDC_CLONE_AGAIN_BREAK), BST_CHECKED);
      return INT_PTR{IDCANCEL};
    });
    EXPECT_FALSE(CloneReport(&doc, &report));
  }
  // All questions are settled before the spreadsheet program is contacted, so cancelling does not
  // even start it.
  EXPECT_TRUE(server.Calls().empty());
  EXPECT_FALSE(server.Running());
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkResults);
}

TEST_F(CloneButtonTest, CloneSendsSpreadsheetFiguresAndShowsTheDocumentsUnits) {
  {
    DialogAnswers answers;
    answers.On(IDD_CLONE_OPTIONS, [](HWND d) {
      EXPECT_EQ(ControlCheck(d, IDC_CLONE_COPY_ONLY), BST_CHECKED);
      return Choose(d, IDC_CLONE_LINK_RESULTS);
    });
    answers.On(IDD_CLONE_UNITS, [](HWND d) { return Choose(d, IDC_CLONE_CHOICE_SECOND); });
    EXPECT_TRUE(CloneReport(&doc, &report));
  }
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkResults);
  EXPECT_EQ(Cell("F2"), "3.00");
  const CString shown = report.m_rows[1]->m_cells[5];
  // The figures made for the spreadsheet pass through the same cells as those on screen. After
  // sending, the report has to be calculated once more, or the editor would go on showing 3.00.
  EXPECT_NE(shown, "3.00") << "the editor shows the document's own units";

  // "Retain": every cell again, and the mode stays.
  server.ClearCalls();
  {
    DialogAnswers answers;
    answers.On(IDD_CLONE_AGAIN, [](HWND d) { return Choose(d, IDC_CLONE_AGAIN_RETAIN); });
    answers.On(IDD_CLONE_UNITS, [](HWND d) { return Choose(d, IDC_CLONE_CHOICE_SECOND); });
    EXPECT_TRUE(CloneReport(&doc, &report));
  }
  // One result row of six cells, with the criteria row skipped. A plain update in this mode would
  // have sent F2 alone.
  EXPECT_EQ(ValueCalls().size(), 6u);
  EXPECT_EQ(report.m_nLinkMode, CKVReport::linkResults);
  EXPECT_EQ(report.m_rows[1]->m_cells[5], shown);
}

}  // namespace
