// The report preview on screen and on paper: rows a page, pages, the mapping of each page,
// what a criteria row and a hidden column leave, and "Update".

#include <gtest/gtest.h>

#include "document/Hints.h"
#include "document/Layer.h"
#include "platform/gdi/DcRecord.h"
#include "reports/windows/ReportWindowsFixture.h"
#include "shapes/KVLineShape.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/PrintTestSupport.h"

namespace {

constexpr SHORT kText = CKVReportRow::kindText;
constexpr SHORT kCriteria = CKVReportRow::kindCriteria;
constexpr SHORT kResult = CKVReportRow::kindResult;

// Tests build a report, open its preview and compare the recorded drawing calls of the screen or
// of the printed pages. Positions are checked through the recorded DrawText entries.
class ReportPreviewTest : public ReportWindowsTest {
 protected:
  // A report of `rows` text rows "r0", "r1"...
  CKVReport* TextRows(int rows) {
    CKVReport* report = MakeReport("Plan", {});
    names.resize(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      auto* row = new CKVReportRow;
      names[static_cast<size_t>(i)] = "r" + std::to_string(i);
      row->m_cells[0] = names[static_cast<size_t>(i)].c_str();
      report->m_rows.Add(row);
    }
    return report;
  }
  // Letter at 300 dots an inch, a quarter inch round it unprintable: 3150 pixels high.
  static PlatformPrinter Printer300() {
    PlatformPrinter p = FakeLetterPrinter();
    // Letter is 11 inches high; less a quarter inch at top and bottom that leaves 10.5, and 10.5 *
    // 300 = 3150.
    p.resolution = 300;
    return p;
  }
  // The result refers into the platform's job list, so it must be read before
  // PlatformClearPrintJobs is called. Exactly one job is expected, which is why tests clear the
  // list before printing again.
  const std::vector<DcRecord>& Print() {
    DialogAnswers dialogs;
    dialogs.OnPrint([](PlatformPrintDialog&) { return IDOK; });
    Command(previewFrame, ID_FILE_PRINT);
    EXPECT_EQ(PlatformPrintJobs().size(), 1u);
    // Static so that the returned reference stays valid; with no job the caller's size check fails
    // instead of reading past an empty list.
    static const std::vector<DcRecord> none;
    return PlatformPrintJobs().empty() ? none : PlatformPrintJobs()[0].pages;
  }
  // The pointers lead into the record passed in, so it must outlive them. Callers therefore keep
  // PaintPreview's result in a variable first.
  static std::vector<const DcRecordEntry*> Texts(const DcRecord& record) {
    std::vector<const DcRecordEntry*> texts;
    for (const DcRecordEntry& e : record)
      if (e.op == "DrawText") texts.push_back(&e);
    return texts;
  }
  DcRecord PaintPreview() {
    DcRecord record;
    PlatformRecordPaints(preview->m_hWnd, &record);
    preview->Invalidate();
    PlatformPumpUntilIdle();
    PlatformRecordPaints(preview->m_hWnd, nullptr);
    return record;
  }
  // The texts of the latest TextRows call, kept so that a test can tell which row a page starts
  // with.
  std::vector<std::string> names;
};

TEST_F(ReportPreviewTest, RowsAPageAndPagesFollowThePrintersHeight) {
  EXPECT_EQ(MulDiv(17, 300, 72), 71);
  // A row of 17 points is 70.83 dots, rounded to 71, and 3150 / 71 = 44.4, so 44 whole rows fit.
  EXPECT_EQ(CReportPreView::RowsPerPage(17, 3150, 300), 44);
  // 50 dots hold no row of 71, and a result of 0 would leave nothing to divide the rows by when
  // counting pages.
  EXPECT_EQ(CReportPreView::RowsPerPage(17, 50, 300), 1) << "at least one";
  // Exactly two full pages must not bring a third, blank one; one row more does.
  EXPECT_EQ(CReportPreView::PageCount(88, 44), 2);
  EXPECT_EQ(CReportPreView::PageCount(89, 44), 3);
  EXPECT_EQ(CReportPreView::PageCount(0, 44), 1) << "an empty report prints one page";
}

TEST_F(ReportPreviewTest, PrintingPaginatesAndMovesEachPageUp) {
  PrintTestScope printers({Printer300()});
  TextRows(1);
  OpenPreview();
  // The row height comes from the font, so a one-row report is opened first just to measure it,
  // and the page sizes below are built on the result.
  const int rowHeight = preview->GetRowHeight();
  const int perPage = CReportPreView::RowsPerPage(rowHeight, 3150, 300);
  ::DestroyWindow(previewFrame);
  // 0 fills two pages exactly; 1 puts a single row on a third.
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    PlatformClearPrintJobs();
    CKVReport* old = doc->m_reports[0];
    doc->RemoveReport(0);
    // RemoveReport takes the report out of the document without deleting it, so the test does that
    // itself.
    delete old;
    TextRows(2 * perPage + extra);
    OpenPreview();
    const std::vector<DcRecord>& pages = Print();
    ASSERT_EQ(pages.size(), 2u + static_cast<size_t>(extra));
    EXPECT_EQ(preview->GetRowsPerPage(), perPage);
    // Page 2 starts with row perPage at the top of the printable area, one point a unit.
    const std::vector<const DcRecordEntry*> texts = Texts(pages[1]);
    ASSERT_EQ(texts.size(), static_cast<size_t>(perPage));
    EXPECT_EQ(texts.front()->text, names[static_cast<size_t>(perPage)]);
    ASSERT_FALSE(texts.front()->points.empty());
    EXPECT_EQ(texts.front()->points[0].y, 0);
    // Rows are laid out in points and scaled to the printer: a height of 17 puts the second row at
    // 71.
    EXPECT_EQ(texts[1]->points[0].y, MulDiv(rowHeight, 300, 72));
    bool black = false;
    for (const DcRecordEntry& e : pages[1])
      if (e.op == "SetTextColor" && !e.colors.empty()) black = e.colors[0] == RGB(0, 0, 0);
    EXPECT_TRUE(black) << "printing draws black";
    ::DestroyWindow(previewFrame);
  }
}

TEST_F(ReportPreviewTest, CriteriaRowsLeaveEmptyLinesAndHiddenColumnsDoNotShow) {
  PrintTestScope printers({Printer300()});
  CKVReport* report = MakeReport("Plan", {{kText, 0, {}, {"a", "hidden"}}, {kCriteria, 0, {1, 0, 0, 0, 0, 128}}, {kText, 0, {}, {"b"}}});
  report->m_columnWidths[1] = 0;
  OpenPreview();
  EXPECT_EQ(TitleOf(previewFrame), "Plan - Print");
  const int h = preview->GetRowHeight();
  std::vector<const DcRecordEntry*> texts;
  const DcRecord screen = PaintPreview();
  texts = Texts(screen);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "a");
  EXPECT_EQ(texts[1]->text, "b");
  // Row 2 is drawn at 2 * h although only one text stands above it; the criteria row takes up its
  // height without drawing any.
  EXPECT_EQ(texts[1]->points[0].y, 2 * h) << "the criteria row keeps its line";
  const std::vector<DcRecord>& pages = Print();
  ASSERT_EQ(pages.size(), 1u);
  texts = Texts(pages[0]);
  ASSERT_EQ(texts.size(), 2u);
  // The whole offset is scaled, not a rounded row height doubled: a height of 16 would give 133,
  // not 2 * 67 = 134.
  EXPECT_EQ(texts[1]->points[0].y, MulDiv(2 * h, 300, 72));

  // A report of one criteria row prints one empty page.
  ::DestroyWindow(previewFrame);
  PlatformClearPrintJobs();
  MakeReport("Only", {{kCriteria, 0, {1, 0, 0, 0, 0, 128}}});
  OpenPreview();
  const std::vector<DcRecord>& one = Print();
  ASSERT_EQ(one.size(), 1u);
  // The page is still printed, with no text on it.
  EXPECT_TRUE(Texts(one[0]).empty());
}

TEST_F(ReportPreviewTest, UpdateShowsTheNewCountAndRenamingKeepsTheSuffix) {
  auto line = [&] {
    CKVShape* shape = PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(72), Fixed(0)), 0));
    shape->SetInfoFields("d1", "", "", "", "");
    doc->AddShape(shape, nullptr);
  };
  Open(300, 200);  // the drawing's own window, which report windows never outlive
  line();
  CKVReport* report = MakeReport("Doors", {{kCriteria, 0, {1, 0, 0, 0, 0, 128}}, {kResult, CKVReportRow::fnCount, {}, {"d1"}}});
  OpenPreview();
  // The result cell was built empty, so opening the preview has already counted the one line.
  EXPECT_EQ(report->m_rows[1]->m_cells[5], "1");
  line();
  EXPECT_EQ(report->m_rows[1]->m_cells[5], "1") << "not before Update";
  // FromHandlePermanent returns the frame's own object or null and never a temporary wrapper, so
  // the cast can find the real class.
  auto* frame = dynamic_cast<CReportPreFrame*>(CWnd::FromHandlePermanent(previewFrame));
  ASSERT_NE(frame, nullptr);
  CRect button;
  frame->Button(IDC_REPORT_UPDATE).GetClientRect(&button);
  GestureScript(frame->Button(IDC_REPORT_UPDATE).m_hWnd).Click(button.CenterPoint());
  PlatformPumpUntilIdle();
  EXPECT_EQ(report->m_rows[1]->m_cells[5], "2");
  bool shown = false;
  const DcRecord painted = PaintPreview();
  for (const DcRecordEntry* e : Texts(painted)) shown |= e->text == "2";
  EXPECT_TRUE(shown);

  report->m_strName = "Plan";
  doc->UpdateAllViews(nullptr, HINT_REPORT_CHANGED);
  EXPECT_EQ(TitleOf(previewFrame), "Plan - Print");
  doc->RemoveReport(0);
  EXPECT_FALSE(::IsWindow(previewFrame)) << "the preview of a removed report closes";
  // Deleted only after RemoveReport has closed the preview, so that no window is left showing a
  // deleted report.
  delete report;
}

}  // namespace
