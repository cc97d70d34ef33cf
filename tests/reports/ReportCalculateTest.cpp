// Calculating a report: which rows are calculated, which shapes match, the figures and their
// units, and the units questions of spreadsheet mode.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "dimensions/DimUnit.h"
#include "platform/base/Resource.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "reports/KVReport.h"
#include "resources/ReportsIds.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "support/CodePageGuard.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"

namespace {

// These are positions in the scale table, not ratios, and the tests store them in a layer's
// m_nScaleIndex as they are.
constexpr LONG kScaleFullSize = 4;  // 1 : 1 in the English table
constexpr LONG kScaleHalf = 5;      // 1 : 2

// Gives each test a document in known units and a report that starts without rows. A test can
// therefore find a row by the order in which it was added, such as m_rows[4] for the fifth.
struct ReportCalculateTest : ::testing::Test {
  ReportCalculateTest() { SetUnits(0x4000); }

  // ASSERT_TRUE needs a function that returns void, so this is a helper and not part of the
  // constructor. On failure it leaves only this helper, and the test goes on. Clearing the
  // modified flag lets a later IsModified check speak for Calculate alone, not for the change of
  // units.
  void SetUnits(LONG code, LONG places = 2) {
    ScaleUnitsSettings settings;
    settings.unitsCode = code;
    settings.places = places;
    settings.defaultScaleIndex = kScaleFullSize;
    ASSERT_TRUE(doc.SetScaleAndUnits(settings));
    doc.SetModifiedFlag(FALSE);
  }
  CLayer* AddLayer(LONG scaleIndex = kScaleFullSize, bool hidden = false) {
    auto* layer = new CLayer;
    layer->m_nScaleIndex = scaleIndex;
    layer->m_bHidden = hidden;
    doc.m_layers.Add(layer);
    return layer;
  }
  // A line `inches` long, its name field `name` and field 2 `f2`, added last to the layer.
  static CKVShape* AddLine(CLayer* layer, const char* name = "", const char* f2 = "", int inches = 1) {
    // There are 72 points to the inch, so 3 inches end at x = 216. The line starts at the origin
    // and runs level, which makes its length equal to that x.
    CKVShape* line = PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(72 * inches), Fixed(0)), 0));
    line->SetInfoFields(name, f2, "", "", "");
    layer->m_shapes.Add(line);
    return line;
  }
  // Rows of the report: a criteria row with these roles, then result rows.
  CKVReportRow* Criteria(std::initializer_list<SHORT> roles) {
    CKVReportRow* row = AddRow(CKVReportRow::kindCriteria);
    int c = 0;
    // Roles go to cells by position from the left, and cells beyond the list keep the flags of a
    // new row. Callers pass at most six, one for each column.
    for (SHORT role : roles) row->m_cellFlags[c++] = role;
    return row;
  }
  // The function is a plain number, so a test can also pass one that has no constant: 10 totals
  // information field 2, and 14 stands for no function at all.
  CKVReportRow* Result(SHORT function, std::initializer_list<const char*> texts = {}) {
    CKVReportRow* row = AddRow(CKVReportRow::kindResult);
    row->m_nFunction = function;
    int c = 0;
    for (const char* text : texts) row->m_cells[c++] = text;
    return row;
  }
  // Rows stand in the report in the order of these calls. That order matters, because a result row
  // takes its columns and conditions from a criteria row above it.
  CKVReportRow* AddRow(SHORT kind) {
    auto* row = new CKVReportRow;
    row->m_nKind = kind;
    report.m_rows.Add(row);
    return row;
  }
  // The document's units as a report shows them: always with their marks.
  CString Length(double points, bool noUnits = false) {
    CDimUnit units = doc.GetDimUnit();
    // Only this local copy is changed, so the document keeps its own setting. Without the change,
    // an expected metric length could lack the mark that the report prints.
    units.m_hideMetricUnits = false;
    return units.FormatLength(points, noUnits);
  }

  CVellaraDoc doc;
  CKVReport report{false};
};

constexpr SHORT kResults = CKVReportRow::roleResults;

// The three result rows stand above any criteria row, below one that marks no results column, and
// below one that marks two. Only the last may be filled.
TEST_F(ReportCalculateTest, OnlyResultRowsBelowACriteriaRowWithResultColumnsChange) {
  CLayer* layer = AddLayer();
  AddLine(layer);
  CKVReportRow* before = Result(CKVReportRow::fnCount, {"a", "b", "c", "d", "e", "f"});
  Criteria({0, 0, 0, 0, 0, 0});
  CKVReportRow* unmarked = Result(CKVReportRow::fnCount, {"", "", "", "", "", "kept"});
  Criteria({0, kResults, 0, 0, kResults, 0});
  // A text row in between does not end the reach of the criteria row: the result row after it is
  // still calculated.
  AddRow(CKVReportRow::kindText)->m_cells[1] = "text";
  CKVReportRow* counted = Result(CKVReportRow::fnCount);
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(before->m_cells[0], "a");
  EXPECT_EQ(before->m_cells[5], "f");
  EXPECT_EQ(unmarked->m_cells[5], "kept");
  EXPECT_EQ(counted->m_cells[1], "1");
  EXPECT_EQ(counted->m_cells[4], "1");
  EXPECT_EQ(counted->m_cells[0], "");
  EXPECT_EQ(report.m_rows[4]->m_cells[1], "text");
  EXPECT_FALSE(doc.IsModified());
}

// The five are two lines and one group on the visible layer and two lines on the hidden one.
// Counting the group's two members in its place would give 6.
TEST_F(ReportCalculateTest, NoConditionCountsEveryTopLevelShapeOfEveryLayer) {
  CLayer* shown = AddLayer();
  CLayer* hidden = AddLayer(kScaleFullSize, true);
  AddLine(shown);
  AddLine(shown);
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(5), Fixed(5)), 0)));
  members.AddTail(PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(9), Fixed(1)), 0)));
  shown->m_shapes.Add(new CKVGroupShape(members));
  AddLine(hidden);
  AddLine(hidden);
  // The name column is marked as a condition, but the result row leaves its name cell empty, and
  // an empty cell restricts nothing.
  Criteria({CKVReportRow::roleName, 0, 0, 0, 0, kResults});
  CKVReportRow* count = Result(CKVReportRow::fnCount);
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(count->m_cells[5], "5");
}

TEST_F(ReportCalculateTest, ConditionsMatchWithoutRegardToCaseByCharacter) {
  CLayer* layer = AddLayer();
  AddLine(layer, "WINDOW", "North");
  AddLine(layer, "Window", "South");
  AddLine(layer, "door", "North");
  Criteria({CKVReportRow::roleName, 2, 0, 0, 0, kResults});
  CKVReportRow* windows = Result(CKVReportRow::fnCount, {"window"});
  // Both conditions must hold, so of the two windows only the one with "North" counts.
  CKVReportRow* north = Result(CKVReportRow::fnCount, {"window", "NORTH"});
  // The blank at the end is part of the text to match and is not trimmed, hence no hits.
  CKVReportRow* blank = Result(CKVReportRow::fnCount, {"window "});
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(windows->m_cells[5], "2");
  EXPECT_EQ(north->m_cells[5], "1");
  EXPECT_EQ(blank->m_cells[5], "0");

  // A trail byte that differs only as a letter would is another character.
  const CodePageGuard japanese(932);
  AddLine(layer, "\x83\x41");
  // 0x41 and 0x61 are "A" and "a" when read as single bytes, so a comparison that folded case byte
  // by byte would count 1 here.
  windows->m_cells[0] = "\x83\x61";
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(windows->m_cells[5], "0");
  // The counter-check: the same two bytes do match, so the 0 before was not a line that is never
  // found.
  windows->m_cells[0] = "\x83\x41";
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(windows->m_cells[5], "1");
}

// One inch at full size gives 72 points and one inch drawn at 1 : 2 stands for 144, together 216
// or 3 * 72. One scale for both layers would give 144 or 288.
TEST_F(ReportCalculateTest, EachShapeIsMeasuredAtItsLayersScale) {
  AddLine(AddLayer(kScaleFullSize));
  AddLine(AddLayer(kScaleHalf));
  Criteria({0, 0, 0, 0, 0, kResults});
  CKVReportRow* length = Result(CKVReportRow::fnLength);
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(length->m_cells[5], Length(3 * 72));
  EXPECT_EQ(length->m_cells[5].Right(1), "\"");
}

TEST_F(ReportCalculateTest, TotalsAddPlainNumbersInSixtyFourBits) {
  CLayer* layer = AddLayer();
  AddLine(layer, "a", " 30 ");
  AddLine(layer, "a", "4 4");
  AddLine(layer, "a", "12a");
  AddLine(layer, "b", "2147483647");
  AddLine(layer, "b", "1");
  Criteria({CKVReportRow::roleName, 0, 0, 0, 0, kResults});
  CKVReportRow* small = Result(10, {"a"});
  CKVReportRow* large = Result(10, {"b"});
  CKVReportRow* unknown = Result(14, {"a", "", "", "", "", "old"});
  ASSERT_TRUE(report.Calculate(&doc, false));
  // 34 is 30 + 4 + 0: blanks around a number are ignored, "4 4" adds only its first number and
  // "12a" adds nothing.
  EXPECT_EQ(small->m_cells[5], "34");
  // 2147483647 + 1 is one more than a signed 32-bit sum can hold.
  EXPECT_EQ(large->m_cells[5], "2147483648");
  // A function number without a meaning clears the results cell, so the old text does not stay
  // behind as if it were a figure.
  EXPECT_EQ(unknown->m_cells[5], "");
}

// SendDlgItemMessage returns only after the button has handled the click, so the choice is set
// before the script answers with OK.
void Choose(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

// One line of 3 inches is shown in several units, so every expected figure comes from the same
// length. The units code decides which question appears, if any.
TEST_F(ReportCalculateTest, SpreadsheetModeAsksHowToShowFractionalUnits) {
  CLayer* layer = AddLayer();
  CKVShape* line = AddLine(layer, "", "", 3);
  Criteria({0, 0, 0, 0, 0, kResults});
  CKVReportRow* length = Result(CKVReportRow::fnLength);

  SetUnits(0x403);  // fractional inches
  {
    DialogAnswers answers;
    answers.On(IDD_CLONE_UNITS, [](HWND d) {
      EXPECT_EQ(ControlCheck(d, IDC_CLONE_CHOICE_FIRST), BST_CHECKED);
      EXPECT_EQ(WindowTextOf(d), "Clone");
      Choose(d, IDC_CLONE_CHOICE_SECOND);
      return INT_PTR{IDOK};
    });
    ASSERT_TRUE(report.Calculate(&doc, true));
    EXPECT_EQ(answers.Asked(), 1);
  }
  // The second choice gives decimal inches, with the two places set in SetUnits and no inch mark.
  EXPECT_EQ(length->m_cells[5], "3.00");

  SetUnits(0x404);  // feet and fractional inches
  {
    DialogAnswers answers;
    answers.On(IDD_CLONE_FTIN_UNITS, [](HWND d) {
      Choose(d, IDC_CLONE_CHOICE_THIRD);
      return INT_PTR{IDOK};
    });
    ASSERT_TRUE(report.Calculate(&doc, true));
  }
  // The third choice gives decimal feet: 3 / 12 = 0.25.
  EXPECT_EQ(length->m_cells[5], "0.25");
  {
    DialogAnswers answers;
    answers.Press(IDD_CLONE_FTIN_UNITS, IDCANCEL);
    EXPECT_FALSE(report.Calculate(&doc, true));
  }
  EXPECT_EQ(length->m_cells[5], "0.25") << "a cancelled question changes no cell";

  // Afterwards the document's own units, with their marks.
  ASSERT_TRUE(report.Calculate(&doc, false));
  EXPECT_EQ(length->m_cells[5], Length(3 * 72));
  // Makes sure that marks change the text at all. Otherwise the line above would also pass for a
  // report that had lost them.
  EXPECT_NE(length->m_cells[5], Length(3 * 72, true));

  // Metric units ask nothing (no answer is given) and go without marks; areas without their
  // unit. The change of units scaled the line.
  SetUnits(1);  // centimetres
  CKVReportRow* area = Result(CKVReportRow::fnArea);
  ASSERT_TRUE(report.Calculate(&doc, true));
  // The expected length is read from the line and not written as 216 points, because the change of
  // units has altered the line.
  EXPECT_EQ(length->m_cells[5], Length(line->GetLength(doc.GetScale(layer->m_nScaleIndex)), true));
  EXPECT_EQ(area->m_cells[5].Find(' '), -1);
  // An empty cell would also pass the search for a blank, so the figure must be shown to exist.
  EXPECT_FALSE(area->m_cells[5].IsEmpty());
  EXPECT_FALSE(doc.IsModified());
}

TEST(ReportCaptions, FunctionsAndRolesInBothLanguages) {
  CVellaraDoc doc;
  doc.m_fieldNames[1] = "Cost";
  EXPECT_EQ(GetReportFunctionCaption(doc, CKVReportRow::fnArea), "AREA");
  EXPECT_EQ(GetReportFunctionCaption(doc, CKVReportRow::fnExtentHeight), "Y Dim.");
  EXPECT_EQ(GetReportFunctionCaption(doc, CKVReportRow::fnTotalName), "Total (Name)");
  // Function 10 and role 2 both name the second information field, whose name is kept at index 1
  // because the array counts from 0.
  EXPECT_EQ(GetReportFunctionCaption(doc, 10), "Total (Cost)");
  EXPECT_EQ(GetReportFunctionCaption(doc, 14), "");
  EXPECT_EQ(GetReportRoleCaption(doc, 0), "Undefined");
  EXPECT_EQ(GetReportRoleCaption(doc, 2), "Cost");
  EXPECT_EQ(GetReportRoleCaption(doc, CKVReportRow::roleFunctionName), "Fx Name");
  EXPECT_EQ(GetReportRoleCaption(doc, CKVReportRow::roleResults), "Results");
  EXPECT_EQ(GetReportRoleCaption(doc, 7), "");

  AfxSetUILanguage(LANG_JAPANESE_JP);
  // Both captions are fetched before English is set again, and the comparisons follow after that,
  // so the tests that come later find the language they expect.
  const CString total = GetReportFunctionCaption(doc, CKVReportRow::fnTotalName);
  const CString area = GetReportFunctionCaption(doc, CKVReportRow::fnArea);
  AfxSetUILanguage(LANG_ENGLISH_US);
  EXPECT_EQ(total, "\x8D\x87\x8Cv (\x96\xBC\x91O)");
  EXPECT_EQ(area, "\x96\xCA\x90\xCF");
}

}  // namespace
