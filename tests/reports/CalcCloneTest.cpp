// The clone into a real LibreOffice Calc, headless with a private profile: the first clone
// starts the office, every case of this program shares it, and the last case ends it (as the
// clean-up run of ctest does after a failure). A missing office fails here: scripts/setup
// installs one.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QProcess>
#include <QStringList>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/ole/CalcBridge.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "reports/KVReport.h"
#include "reports/SpreadsheetClone.h"
#include "resources/DocumentCommandIds.h"
#include "resources/ReportsIds.h"
#include "shapes/KVLineShape.h"
#include "support/CalcTestOffice.h"
#include "support/CodePageGuard.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Clones reports into a running Calc and checks the result from two sides: through the office
// itself, and through openpyxl on a workbook the office has stored. The fixture makes a fresh
// document with one layer and a report stripped of its rows; a case adds doors and rows, then
// sends the report by CloneReport, SendToExcel or the Update Link command. Open spreadsheets live
// in the office, not in the fixture, so they can carry over from case to case. The bridge settings
// are shared as well, and a case that changes them relies on the destructor to put them back.
constexpr LONG kScaleFullSize = 4;

fs::path WorkFolder() { return fs::path(VELLARA_TEST_CALC_FOLDER); }

// Returned by value, so a case can take a copy and change one field. The pipe name must stay the
// one the fixture's CalcTestOffice gets, or the checks would look at another office than the clone
// writes to.
CalcBridgeSettings TestSettings() {
  CalcBridgeSettings settings;
  settings.executable = VELLARA_SOFFICE;
  settings.profileUrl = "file://" + (WorkFolder() / "profile").string();
  settings.headless = true;
  settings.pipeName = VELLARA_TEST_CALC_PIPE;
  settings.startTimeoutMs = 120000;  // a first start on a busy two-core machine
  return settings;
}

// Runs a Python script on a file with openpyxl; its standard output.
std::string RunPython(const std::string& script, const std::string& file) {
  QProcess python;
  // With -c, the file is sys.argv[1] of the script.
  python.start(VELLARA_SYSTEM_PYTHON3, QStringList{"-c", QString::fromStdString(script), QString::fromStdString(file)});
  // Also false when Python could not be started. The second wait lets a killed process end before
  // the QProcess is destroyed.
  if (!python.waitForFinished(60000)) {
    python.kill();
    python.waitForFinished(5000);
    return "<python did not finish>";
  }
  // Standard error is appended, so a traceback shows up in the failed comparison of the caller.
  return python.readAllStandardOutput().toStdString() + python.readAllStandardError().toStdString();
}

struct CalcCloneTest : ::testing::Test {
  static void SetUpTestSuite() {
    std::error_code ignored;
    // Runs once before the first case, which also drops the profile of an earlier run, as it lies
    // in this folder. A failed removal is tolerated; a failed creation throws.
    fs::remove_all(WorkFolder(), ignored);
    fs::create_directories(WorkFolder());
    SetCalcBridgeSettings(TestSettings());
    RegisterCalcAutomationServer();
  }

  CalcCloneTest() {
    ScaleUnitsSettings settings;
    settings.unitsCode = 0x4000;  // decimal inches: no units question
    settings.places = 2;
    settings.defaultScaleIndex = kScaleFullSize;
    EXPECT_TRUE(doc.SetScaleAndUnits(settings));
    layer = new CLayer;
    layer->m_nScaleIndex = kScaleFullSize;
    doc.m_layers.Add(layer);
    report = doc.AddReport("Doors");
    // The array holds plain pointers and RemoveAll drops them without deleting, so the rows are
    // deleted first. The cases then count sheet rows from their own first AddRow.
    for (INT_PTR i = 0; i < report->m_rows.GetSize(); ++i) delete report->m_rows[i];
    report->m_rows.RemoveAll();
  }
  // Some cases point the bridge at another pipe or program; without this the next case would
  // inherit that.
  ~CalcCloneTest() override { SetCalcBridgeSettings(TestSettings()); }

  // The name "Door" is what the result row of DoorsReport asks for, so each call raises its count
  // by one.
  void AddDoor() {
    CKVShape* line = PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(72), Fixed(0)), 0));
    line->SetInfoFields("Door", "", "", "", "");
    layer->m_shapes.Add(line);
  }
  // Takes at most six texts, one per column from A on; the loop has no check of its own. The
  // report holds the row, and the returned pointer is for setting further fields.
  CKVReportRow* AddRow(SHORT kind, std::vector<const char*> texts = {}) {
    auto* row = new CKVReportRow;
    row->m_nKind = kind;
    for (std::size_t c = 0; c < texts.size(); ++c) row->m_cells[c] = texts[c];
    report->m_rows.Add(row);
    return row;
  }
  // [text, criteria (name; results in column 6), result COUNT of the doors]
  void DoorsReport() {
    // The second byte of the last character is written \x41 because a plain A would be taken as
    // one more hex digit of \x83; the h before it is no hex digit and ends its escape.
    AddRow(CKVReportRow::kindText, {"Doors", "\x83h\x83\x41", "", "", "", "count"});  // "ドア" in code page 932
    CKVReportRow* criteria = AddRow(CKVReportRow::kindCriteria);
    // Flags 0 and 5 are columns A and F: the name is compared in A, the count comes out in F. This
    // is sheet row 2, which stays blank and unnamed.
    criteria->m_cellFlags[0] = CKVReportRow::roleName;
    criteria->m_cellFlags[5] = CKVReportRow::roleResults;
    AddRow(CKVReportRow::kindResult, {"Door"})->m_nFunction = CKVReportRow::fnCount;
  }
  void UpdateLink() {
    // Goes through the document's command routing instead of calling the report. A failed ASSERT
    // leaves this helper only, not the case that called it.
    ASSERT_TRUE(doc.OnCmdMsg(ID_REPORT_UPDATE_LINK_FIRST, CN_COMMAND, nullptr, nullptr));
  }

  // Declared before the document, so code page 932 is set before the document is made and lasts
  // until it is destroyed.
  CodePageGuard japanese{932};
  CVellaraDoc doc;
  CLayer* layer = nullptr;
  CKVReport* report = nullptr;
  CalcTestOffice office{VELLARA_TEST_CALC_PIPE};
};

// The output is compared as one string, so each print matters. repr tells text from number: '3' in
// quotes, with type s and format @, is a text cell.
constexpr const char* kReadWorkbook = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print("sheets", book.sheetnames)
for name in sorted(book.defined_names.definedName, key=lambda n: n.name):
    print("name", name.name, name.attr_text)
sheet = book["Doors"]
f3 = sheet["F3"]
print("F3", repr(f3.value), f3.data_type, f3.number_format)
print("B1", sheet["B1"].value)
print("row2", [sheet.cell(row=2, column=c).value for c in range(1, 7)])
)";

TEST_F(CalcCloneTest, CloneLinksNamedCellsThatUpdateLinkFollows) {
  for (int i = 0; i < 3; ++i) AddDoor();
  DoorsReport();
  {
    // Answers the options dialog when it opens: clicks the link-results choice, then closes it
    // with OK.
    DialogAnswers answers;
    answers.On(IDD_CLONE_OPTIONS, [](HWND d) {
      SendDlgItemMessage(d, IDC_CLONE_LINK_RESULTS, BM_CLICK, 0, 0);
      return INT_PTR{IDOK};
    });
    // An empty list of answers: the clone is to finish without a message box.
    MessageBoxAnswers none({});
    ASSERT_TRUE(CloneReport(&doc, report));
  }
  ASSERT_EQ(report->m_nLinkMode, CKVReport::linkResults) << "no message expected";
  ASSERT_TRUE(office.Answers()) << "the clone started the office";

  const std::string stored = (WorkFolder() / "doors.xlsx").string();
  office.Store("Doors", "file://" + stored, "Calc MS Excel 2007 XML");
  std::string expected = "sheets ['Doors']\n";
  // Row 2 is left out as the criteria row. The first line built is "name Vellara_R1_C1
  // Doors!$A$1", the last ends in "Doors!$F$3".
  for (int r : {1, 3})
    for (int c = 1; c <= 6; ++c)
      expected += "name Vellara_R" + std::to_string(r) + "_C" + std::to_string(c) + " Doors!$" +
                  std::string(1, static_cast<char>('A' + c - 1)) + "$" + std::to_string(r) + "\n";
  // Sorted as strings: C1..C6 of row 1, then of row 3, as built above. Calc quotes a sheet name
  // only where Excel needs it.
  expected += "F3 '3' s @\nB1 \xE3\x83\x89\xE3\x82\xA2\nrow2 [None, None, None, None, None, None]\n";
  EXPECT_EQ(RunPython(kReadWorkbook, stored), expected);

  // The user moves the result; a fourth door; Update Link writes where the cell went.
  office.MoveCell("Doors", "F3", "H10");
  // The count goes from 3 to 4. The name Vellara_R3_C6 moved along with the cell, so the 4 must
  // land in H10 while F3 stays empty.
  AddDoor();
  UpdateLink();
  EXPECT_EQ(office.CellText("Doors", "H10"), "4");
  EXPECT_EQ(office.CellText("Doors", "F3"), "");
  EXPECT_EQ(office.NameContent("Doors", "Vellara_R3_C6"), "$Doors.$H$10");
  EXPECT_EQ(report->m_nLinkMode, CKVReport::linkResults);

  // With the document closed: the whole report into a new document.
  office.CloseDocuments();
  // Must be zero here, or the count of 1 below would not prove that the update opened a document.
  ASSERT_EQ(office.SpreadsheetCount(), 0);
  UpdateLink();
  EXPECT_EQ(office.SpreadsheetCount(), 1);
  EXPECT_EQ(office.CellText("Doors", "A1"), "Doors");
  // Back in F3, not H10: the new document starts from the report's own layout, with fresh names.
  EXPECT_EQ(office.CellText("Doors", "F3"), "4");
  EXPECT_EQ(office.NameContent("Doors", "Vellara_R1_C1"), "$Doors.$A$1");

  // A text that looks like a formula stays a text.
  report->m_rows[0]->m_cells[3] = "=1+1";
  // Cell index 3 of the first row is D1; evaluated as a formula it would show 2.
  report->SendToExcel(CKVReport::linkAll);
  EXPECT_EQ(office.CellText("Doors", "D1"), "=1+1");
}

// A longer report names each column's cells in one go: every written cell gets its name at its
// own place, the criteria row none, and nothing else is named or moved.
TEST_F(CalcCloneTest, ALongReportNamesEveryWrittenCellAndNothingElse) {
  report->m_strName = "Long";
  // Index i becomes sheet row i + 1, so the criteria row at i = 5 is row 6, with text rows 1 to 5
  // above it and result rows 7 to 12 below.
  for (int i = 0; i < 12; ++i) {
    if (i == 5) {
      CKVReportRow* criteria = AddRow(CKVReportRow::kindCriteria);
      criteria->m_cellFlags[0] = CKVReportRow::roleName;
      criteria->m_cellFlags[5] = CKVReportRow::roleResults;
      continue;
    }
    const std::string at = std::to_string(i + 1);
    // The third text is empty on purpose: column C is still expected to be named. Column D starts
    // with an equals sign to show that it arrives as text.
    const std::string texts[6] = {"a" + at, "b" + at, "", "=d" + at, "e" + at, "f" + at};
    AddRow(i < 5 ? CKVReportRow::kindText : CKVReportRow::kindResult,
           {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str(), texts[5].c_str()});
  }
  // Spreadsheets left by earlier cases would otherwise still be open.
  office.CloseDocuments();
  report->SendToExcel(CKVReport::linkAll);
  ASSERT_EQ(report->m_nLinkMode, CKVReport::linkAll);
  std::vector<std::string> expected;
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 6; ++c)
      if (r != 6)
        expected.push_back("Vellara_R" + std::to_string(r) + "_C" + std::to_string(c) + " $Long.$" +
                           std::string(1, static_cast<char>('A' + c - 1)) + "$" + std::to_string(r));
  // Built in numeric order, compared in string order: "Vellara_R10_C1" comes before
  // "Vellara_R1_C1", since the digit 0 sorts before the underscore. Eleven rows of six columns
  // make 66 names.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(office.Names("Long"), expected);
  // Besides filled cells this probes blanks: C1 is named but empty, A6 is in the criteria row, and
  // G1 and H12 lie right of the table.
  const std::pair<const char*, const char*> cells[] = {{"A1", "a1"}, {"B12", "b12"}, {"C1", ""}, {"D5", "=d5"},
                                                       {"F12", "f12"}, {"A6", ""}, {"G1", ""}, {"H12", ""}};
  for (const auto& [cell, text] : cells) EXPECT_EQ(office.CellText("Long", cell), text) << cell;
}

TEST_F(CalcCloneTest, RefusedSheetNameEndsTheLinkWithAMessage) {
  DoorsReport();
  report->m_strName = "a/b";
  // Set beforehand, so that linkNone at the end shows the refusal cleared the link.
  report->m_nLinkMode = CKVReport::linkAll;
  // The list of shown boxes grows through the whole program, so cases compare against its size
  // before the call.
  const std::size_t boxes = PlatformMessageBoxes().size();
  {
    MessageBoxAnswers answers({IDOK});
    report->SendToExcel(CKVReport::linkAll);
  }
  ASSERT_EQ(PlatformMessageBoxes().size(), boxes + 1);
  EXPECT_EQ(PlatformMessageBoxes().back().text, "The sheet cannot be named \"a/b\".");
  EXPECT_EQ(report->m_nLinkMode, CKVReport::linkNone);
}

TEST_F(CalcCloneTest, NoOfficeOnThePathIsNotInstalled) {
  CalcBridgeSettings settings = TestSettings();
  // A bare name is looked up on PATH, which is pointed at an empty folder below. The separate pipe
  // name keeps the bridge from finding the office already running.
  settings.executable = "soffice";
  settings.pipeName = std::string(VELLARA_TEST_CALC_PIPE) + "_none";
  SetCalcBridgeSettings(settings);
  const fs::path empty = WorkFolder() / "empty-bin";
  fs::create_directories(empty);
  // Copied into a string, since setenv may invalidate the pointer getenv returned.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", empty.c_str(), 1);
  DoorsReport();
  report->m_nLinkMode = CKVReport::linkResults;
  const std::size_t boxes = PlatformMessageBoxes().size();
  {
    MessageBoxAnswers answers({IDOK});
    report->SendToExcel(-1);
  }
  // Restored before the first ASSERT, which could leave the case early with PATH still changed.
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(PlatformMessageBoxes().size(), boxes + 1);
  EXPECT_EQ(PlatformMessageBoxes().back().text, "LibreOffice Calc is not installed.");
  EXPECT_EQ(report->m_nLinkMode, CKVReport::linkNone);
}

TEST_F(CalcCloneTest, PipeThatOthersMayWriteIsNotConnectedTo) {
  CalcBridgeSettings settings = TestSettings();
  settings.pipeName = std::string(VELLARA_TEST_CALC_PIPE) + "_open";
  SetCalcBridgeSettings(settings);
  const std::string path = CalcPipeSocketPath(settings.pipeName);
  // bind fails when the path already exists, for example after an interrupted run.
  unlink(path.c_str());
  // Non-blocking, so that the accept below returns at once when nobody is waiting.
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less leaves room for the closing zero, which the zeroed address already holds.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Once listening, a connection succeeds without an accept and waits in the queue, so a
  // connecting bridge would be noticed below.
  ASSERT_EQ(listen(listener, 4), 0);
  // After bind, because the umask limits the mode the socket file is created with.
  ASSERT_EQ(chmod(path.c_str(), 0777), 0);

  DoorsReport();
  const std::size_t boxes = PlatformMessageBoxes().size();
  {
    MessageBoxAnswers answers({IDOK});
    report->SendToExcel(CKVReport::linkAll);
  }
  EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "nobody connected";
  close(listener);
  unlink(path.c_str());
  ASSERT_EQ(PlatformMessageBoxes().size(), boxes + 1);
  EXPECT_GE(PlatformMessageBoxes().back().text.Find("may be written by other users"), 0)
      << PlatformMessageBoxes().back().text.GetString();
  EXPECT_EQ(report->m_nLinkMode, CKVReport::linkNone);
  // /dev/null exists but is a device, which reaches the check for the file's kind.
  EXPECT_EQ(CheckCalcPipeSocket("/dev/null"), "The spreadsheet program's pipe /dev/null is not a socket.");
}

// Last, and alone in ctest's clean-up run: the office ends.
TEST(CalcOfficeEnd, TheOfficeEnds) {
  // A plain TEST without the fixture, so running it alone neither clears the work folder nor makes
  // a document. GoogleTest runs suites in the order they are defined unless shuffled, so this must
  // stay at the end of the file.
  CalcTestOffice office(VELLARA_TEST_CALC_PIPE);
  EXPECT_TRUE(office.Terminate(30000));
}

}  // namespace
