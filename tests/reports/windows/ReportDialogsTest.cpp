// Report Formats, the reports of another drawing and Print Report To, as the user works them.

#include <gtest/gtest.h>

#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include "document/Hints.h"
#include "fileformats/DrawingFile.h"
#include "platform/win/Controls.h"
#include "reports/windows/ReportDialogs.h"
#include "reports/windows/ReportWindows.h"
#include "reports/windows/ReportWindowsFixture.h"
#include "support/DialogTestSupport.h"
#include "view/ViewDialogs.h"

namespace {

// Counts every top-level window on the desktop, also hidden ones and those of other programs. Only
// a comparison of two counts means anything.
int TopLevelWindows() {
  int count = 0;
  ::EnumWindows([](HWND, LPARAM counter) -> BOOL { return ++*reinterpret_cast<int*>(counter), TRUE; },
                reinterpret_cast<LPARAM>(&count));
  return count;
}

class ReportDialogsTest : public ReportWindowsTest {
 protected:
  // The scripted answers are created last, after the windows of the base fixture, and TearDown
  // releases them first.
  void SetUp() override {
    ReportWindowsTest::SetUp();
    InstallBinaryDrawingFiles();
    answersHolder = std::make_unique<DialogAnswers>();
  }
  void TearDown() override {
    answersHolder.reset();
    ReportWindowsTest::TearDown();
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  static HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
  static void Type(HWND dialog, int id, const char* text) {
    ::SendMessage(Item(dialog, id), EM_SETSEL, 0, -1);
    // The text in the field is selected beforehand, so the typing replaces it. Pumping afterwards
    // lets the dialog react to the change before a test looks at its buttons.
    TypeChars(Item(dialog, id), text);
    PlatformPumpUntilIdle();
  }
  // A click may open another dialog or a message box. It then returns only when that one has
  // closed, so its answer must be prepared before the click.
  static void Click(HWND dialog, int id) {
    ClickControl(dialog, id);
    PlatformPumpUntilIdle();
  }
  // Report Formats with the script; false on Cancel, else the chosen index.
  bool RunFormats(DialogAnswers::Script script, int& index) {
    // The script has to be in place first, because RunReportFormats returns only when the dialog
    // is closed, and the button returned by the script is what closes it.
    answers().On(IDD_REPORT_FORMATS, std::move(script));
    return RunReportFormats(*doc, index, main);
  }
  // The files lie in a temporary directory that is removed together with the fixture.
  QString Path(const char* name) const { return files.filePath(QString::fromLatin1(name)); }
  std::unique_ptr<DialogAnswers> answersHolder;
  DialogAnswers& answers() { return *answersHolder; }
  QTemporaryDir files;
};

TEST_F(ReportDialogsTest, WithoutReportsOnlyNewLoadAndCancelWork) {
  int index = -1;
  const bool ok = RunFormats(
      [&](HWND d) {
        EXPECT_FALSE(Enabled(d, IDC_REPORT_LIST));
        EXPECT_FALSE(Enabled(d, IDC_REPORT_NAME));
        for (int id : {IDC_REPORT_DELETE, IDC_REPORT_RENAME, IDOK}) EXPECT_FALSE(Enabled(d, id)) << id;
        for (int id : {IDC_REPORT_NEW, IDC_REPORT_LOAD, IDCANCEL}) EXPECT_TRUE(Enabled(d, id)) << id;
        Click(d, IDC_REPORT_NEW);
        EXPECT_TRUE(Enabled(d, IDC_REPORT_LIST));
        // In a document without reports the numbering begins at 1.
        EXPECT_EQ(ListItems(Item(d, IDC_REPORT_LIST)), std::vector<CString>{"Untitled Report-1"});
        EXPECT_TRUE(Enabled(d, IDOK));
        return IDOK;
      },
      index);
  EXPECT_TRUE(ok);
  // OK hands back the position of the selected report, and New had selected the one it made.
  EXPECT_EQ(index, 0);
  ASSERT_EQ(doc->m_reports.GetSize(), 1);
}

TEST_F(ReportDialogsTest, NewTakesTheFirstFreeNumberAndSelectsItsName) {
  MakeReport("Untitled Report-3", {});
  MakeReport("A", {});
  int index = -1;
  RunFormats(
      [&](HWND d) {
        EXPECT_EQ(::SendMessage(Item(d, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(ControlText(d, IDC_REPORT_NAME), "Untitled Report-3");
        Click(d, IDC_REPORT_NEW);
        const std::vector<CString> items = ListItems(Item(d, IDC_REPORT_LIST));
        // 1 and 2 are unused here, yet the new report gets 4. The search therefore does not begin
        // at 1, and it passes over the 3 that is taken.
        EXPECT_EQ(items.back(), "Untitled Report-4");
        EXPECT_EQ(::SendMessage(Item(d, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(::GetFocus(), Item(d, IDC_REPORT_NAME));
        // The whole name is selected, 17 characters in "Untitled Report-4", so the user can type
        // another one straight away.
        EXPECT_EQ(EditSelection(Item(d, IDC_REPORT_NAME)), std::make_pair(0, 17));
        // The field still holds the name the report already has, so there is nothing to rename.
        EXPECT_FALSE(Enabled(d, IDC_REPORT_RENAME));
        return IDCANCEL;
      },
      index);
  EXPECT_EQ(doc->m_reports.GetSize(), 3) << "what the dialog did stays done on Cancel";
}

// Covers a change of case alone, which must not count as a clash with the report's own name, and
// then a name that belongs to another report.
TEST_F(ReportDialogsTest, RenameRetitlesTheWindowsAndRefusesATakenName) {
  CKVReport* plan = MakeReport("Plan", {{CKVReportRow::kindText}});
  MakeReport("Other", {});
  doc->m_pCurrentReport = plan;
  OpenEditor();
  OpenPreview();
  int index = -1;
  RunFormats(
      [&](HWND d) {
        Type(d, IDC_REPORT_NAME, "PLAN");
        EXPECT_TRUE(Enabled(d, IDC_REPORT_RENAME));
        Click(d, IDC_REPORT_RENAME);
        EXPECT_EQ(ListItems(Item(d, IDC_REPORT_LIST))[0], "PLAN");
        EXPECT_FALSE(Enabled(d, IDC_REPORT_RENAME));
        // The open windows follow at once, while the dialog is still up.
        EXPECT_EQ(TitleOf(editorFrame), "PLAN");
        EXPECT_EQ(TitleOf(previewFrame), "PLAN - Print");
        Type(d, IDC_REPORT_NAME, "Other");
        // Must exist before the click, because the message box opens and is answered inside it.
        MessageBoxAnswers boxes({IDOK});
        Click(d, IDC_REPORT_RENAME);
        EXPECT_EQ(PlatformMessageBoxes().back().text, "That name is already taken. Please choose another one.");
        // After the refusal the report keeps the name it had before, which is the one from the
        // first rename.
        EXPECT_EQ(plan->m_strName, "PLAN");
        return IDCANCEL;
      },
      index);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ReportDialogsTest, DeleteAsksWithNoAsDefaultAndClosesTheReportsWindows) {
  CKVReport* plan = MakeReport("Plan", {{CKVReportRow::kindText}});
  doc->m_pCurrentReport = plan;
  OpenEditor();
  OpenPreview();
  int index = -1;
  RunFormats(
      [&](HWND d) {
        {
          MessageBoxAnswers boxes({IDNO});
          Click(d, IDC_REPORT_DELETE);
        }
        EXPECT_EQ(doc->m_reports.GetSize(), 1);
        // This is a reference into the record of boxes, so it is used before the next box adds an
        // entry.
        const PlatformMessageBoxRecord& asked = PlatformMessageBoxes().back();
        EXPECT_EQ(asked.text, "Are you sure you want to delete the report \"Plan\"?");
        // In a box with Yes and No the second button is No, so pressing Enter by habit deletes
        // nothing.
        EXPECT_EQ(asked.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        EXPECT_EQ(asked.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        {
          MessageBoxAnswers boxes({IDYES});
          Click(d, IDC_REPORT_DELETE);
        }
        EXPECT_EQ(doc->m_reports.GetSize(), 0);
        EXPECT_TRUE(ListItems(Item(d, IDC_REPORT_LIST)).empty());
        EXPECT_EQ(ControlText(d, IDC_REPORT_NAME), "");
        // With the last report gone the dialog is back in the state it has for a document without
        // reports.
        for (int id : {IDC_REPORT_DELETE, IDC_REPORT_RENAME, IDOK}) EXPECT_FALSE(Enabled(d, id)) << id;
        // Both windows show the deleted report, so they have to go with it.
        EXPECT_FALSE(::IsWindow(editorFrame));
        EXPECT_FALSE(::IsWindow(previewFrame));
        return IDCANCEL;
      },
      index);
}

TEST_F(ReportDialogsTest, LoadCopiesAReportOfAnotherDrawingUnderAFreeName) {
  // The other drawing: two reports, the second named like one of ours.
  const QString path = Path("other.v55");
  {
    CVellaraDoc other;
    // The document lives on the stack, so it must not delete itself when it is closed.
    other.m_bAutoDelete = FALSE;
    ASSERT_TRUE(other.OnNewDocument());
    other.AddReport("First");
    CKVReport* second = other.AddReport("Doors");
    // The values differ from each other and are spread over the columns, the font and the rows, so
    // a part left out of the copy shows up below.
    second->m_columnWidths[2] = 33;
    second->m_font.lfHeight = -20;
    second->m_rows[1]->m_nKind = CKVReportRow::kindCriteria;
    second->m_rows[1]->m_cellFlags[0] = 1;
    second->m_rows[2]->m_cells[3] = "Oak";
    ASSERT_TRUE(other.WriteV55Document(path.toLocal8Bit().constData()));
  }
  // The same name as the second report of the other drawing, which is what brings up the Rename
  // dialog.
  MakeReport("Doors", {});
  const int windowsBefore = TopLevelWindows();
  // One pass through the Load button: choose the file, choose "Doors" from its reports, then
  // answer the Rename dialog as told. It runs twice, so the same steps are seen both cancelled and
  // confirmed.
  auto load = [&](INT_PTR renameAnswer) {
    answers().OnFile([&](PlatformFileDialog& f) {
      f.SetFileName(CString(path.toLocal8Bit().constData()));
      return IDOK;
    });
    answers().On(IDD_LOAD_REPORT, [&](HWND d) {
      EXPECT_EQ(WindowTextOf(d), "other.v55 Reports");
      EXPECT_FALSE(Enabled(d, IDOK));
      EXPECT_EQ(ListItems(Item(d, IDC_LOAD_REPORT_LIST)), (std::vector<CString>{"First", "Doors"}));
      ::SendMessage(Item(d, IDC_LOAD_REPORT_LIST), LB_SETCURSEL, 1, 0);
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_LOAD_REPORT_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(d, IDC_LOAD_REPORT_LIST)));
      // Setting the selection from code does not send LBN_SELCHANGE, so the script sends it as a
      // user's click would. The dialog enables OK on hearing of a selection.
      EXPECT_TRUE(Enabled(d, IDOK));
      return IDOK;
    });
    answers().On(CRenameDlg::IDD, [&](HWND d) {
      if (renameAnswer == IDOK) Type(d, view_dialog_ids::IDC_RENAME_NAME, "Copy");
      return renameAnswer;
    });
    int index = -1;
    RunFormats(
        [&](HWND d) {
          Click(d, IDC_REPORT_LOAD);
          return IDCANCEL;
        },
        index);
  };
  load(IDCANCEL);
  EXPECT_EQ(doc->m_reports.GetSize(), 1) << "Cancel in the Rename dialog adds nothing";
  load(IDOK);
  ASSERT_EQ(doc->m_reports.GetSize(), 2);
  const CKVReport& copy = *doc->m_reports[1];
  EXPECT_EQ(copy.m_strName, "Copy");
  EXPECT_EQ(copy.m_columnWidths[2], 33);
  EXPECT_EQ(copy.m_font.lfHeight, -20);
  // The six rows are those AddReport gave the other report.
  ASSERT_EQ(copy.m_rows.GetSize(), 6);
  EXPECT_EQ(copy.m_rows[1]->m_nKind, CKVReportRow::kindCriteria);
  EXPECT_EQ(copy.m_rows[1]->m_cellFlags[0], 1);
  EXPECT_EQ(copy.m_rows[2]->m_cells[3], "Oak");
  // The link belongs to one report, so the loaded one must not share its id with the report
  // already here.
  EXPECT_NE(copy.m_nLinkId, doc->m_reports[0]->m_nLinkId);
  EXPECT_EQ(TopLevelWindows(), windowsBefore) << "the other drawing shows no window";

  // A file that is no drawing: the reader's message alone, nothing added.
  const QString bad = Path("bad.v55");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a drawing at all");
  }
  answers().OnFile([&](PlatformFileDialog& f) {
    f.SetFileName(CString(bad.toLocal8Bit().constData()));
    return IDOK;
  });
  const size_t boxesBefore = PlatformMessageBoxes().size();
  int index = -1;
  RunFormats(
      [&](HWND d) {
        Click(d, IDC_REPORT_LOAD);
        return IDCANCEL;
      },
      index);
  EXPECT_EQ(doc->m_reports.GetSize(), 2);
  // One message at most: the dialog adds none of its own to what the reader may have said.
  EXPECT_LE(PlatformMessageBoxes().size(), boxesBefore + 1);
}

// Both reports begin with six rows. The source gets a seventh, and the target must end with 7 and
// not 13, so its own rows are replaced and not added to.
TEST_F(ReportDialogsTest, TheCopyThroughAnArchiveKeepsEveryFieldButTheName) {
  CKVReport from(true), to(true);
  from.m_strName = "From";
  from.m_strLinkName = "Sheet";
  from.m_nLinkMode = CKVReport::linkAll;
  from.m_nLinkValue = 7;
  // Zero is a width like any other here and must not come back as a default.
  from.m_columnWidths[5] = 0;
  std::strcpy(from.m_font.lfFaceName, "Arial");
  from.m_rows[0]->m_nKind = CKVReportRow::kindResult;
  from.m_rows[0]->m_nFunction = CKVReportRow::fnTotalLast;
  from.m_rows[0]->m_cellBytes[2] = CKVReportRow::justifyRight;
  from.m_rows.Add(new CKVReportRow);
  to.m_strName = "To";
  CopyReport(from, to);
  EXPECT_EQ(to.m_strName, "To");
  EXPECT_EQ(to.m_strLinkName, "Sheet");
  EXPECT_EQ(to.m_nLinkMode, CKVReport::linkAll);
  EXPECT_EQ(to.m_nLinkValue, 7);
  // CopyReport takes the id of the link along with the rest. A caller who wants an independent
  // report has to give it another one.
  EXPECT_EQ(to.m_nLinkId, from.m_nLinkId);
  EXPECT_EQ(to.m_columnWidths[5], 0);
  EXPECT_STREQ(to.m_font.lfFaceName, "Arial");
  ASSERT_EQ(to.m_rows.GetSize(), 7);
  EXPECT_EQ(to.m_rows[0]->m_nFunction, CKVReportRow::fnTotalLast);
  EXPECT_EQ(to.m_rows[0]->m_cellBytes[2], CKVReportRow::justifyRight);
}

TEST_F(ReportDialogsTest, PrintReportToPreselectsThePrinter) {
  answers().On(IDD_REPORT_OUTPUT, [](HWND d) {
    EXPECT_EQ(ControlCheck(d, IDC_REPORT_TO_PRINTER), BST_CHECKED);
    EXPECT_EQ(ControlCheck(d, IDC_REPORT_TO_SCREEN), BST_UNCHECKED);
    Click(d, IDC_REPORT_TO_SCREEN);
    return IDOK;
  });
  // The choice starts at -1, a value that stands for neither button, so the 1 for the screen must
  // come from the dialog.
  int choice = -1;
  EXPECT_TRUE(RunReportOutput(choice, main));
  EXPECT_EQ(choice, 1);
}

}  // namespace
