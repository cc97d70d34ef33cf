// Report tables in the resource block: the report record, rows in chunks of 20 per kind, the
// row index, and readers that stop where the data stops.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reports/KVReport.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ReportResources.h"
#include "fileformats/ResourceBlock.h"
#include "platform/files/MemFile.h"
#include "support/BigEndianBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

CKVReportRow* Row(SHORT kind, const char* first = "", SHORT function = 0) {
  auto* row = new CKVReportRow;
  row->m_nKind = kind;
  row->m_nFunction = function;
  row->m_cells[0] = first;
  return row;
}

struct ReportResourcesTest : ::testing::Test {
  ~ReportResourcesTest() override {
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete read[i];
  }
  void Write(const CKVReport& report, int n) {
    const CString labels[4] = {"Area", "Cost", "", ""};
    WriteReportResources(converter, file, size, report, n, labels);
  }
  // The block as the reader sees it, headers converted.
  Bytes Block() {
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToEnd();
    SwapResourceEntryHeaders(bytes.data(), static_cast<DWORD>(bytes.size()));
    return bytes;
  }
  // The row count of chunk `id` of that type, or -1 when there is none.
  int ChunkRows(const Bytes& block, const char (&type)[5], SHORT id) {
    DWORD length = 0;
    const auto data = FindResourceEntry(ResourceType(type), id, block.data(), static_cast<DWORD>(block.size()), length);
    return data ? static_cast<SHORT>((data[0] << 8) | data[1]) : -1;
  }
  void ReadBack(const Bytes& block) {
    ReadReportResources(converter, block.data(), static_cast<DWORD>(block.size()), read);
  }

  CMacDocFileConverter converter{MacFormat::kvd, nullptr, nullptr};
  CMemFile file;
  DWORD size = 0;
  CTypedPtrArray<CObArray, CKVReport*> read;
};

TEST_F(ReportResourcesTest, TextRowsGoInChunksOfTwentyAndComeBackInOrder) {
  CKVReport first(false), second(false);
  second.m_strName = "Rooms";
  second.m_columnWidths[0] = 80;
  second.m_columnWidths[5] = 12;
  for (int i = 0; i < 41; ++i) second.m_rows.Add(Row(CKVReportRow::kindText, std::to_string(i).c_str()));
  Write(first, 1);
  Write(second, 2);
  const Bytes block = Block();
  EXPECT_EQ(ChunkRows(block, "mrt#", 2), 20);
  EXPECT_EQ(ChunkRows(block, "mrt#", 102), 20);
  EXPECT_EQ(ChunkRows(block, "mrt#", 202), 1);
  EXPECT_EQ(ChunkRows(block, "mrt#", 302), -1);
  EXPECT_EQ(ChunkRows(block, "mrc#", 2), -1);
  DWORD length = 0;
  ASSERT_NE(FindResourceEntry(ResourceType("kvrp"), 2, block.data(), static_cast<DWORD>(block.size()), length), nullptr);
  EXPECT_EQ(length, 416u);

  ReadBack(block);
  ASSERT_EQ(read.GetSize(), 2);
  const CKVReport& back = *read[1];
  EXPECT_STREQ(back.m_strName.GetString(), "Rooms");
  EXPECT_EQ(back.m_columnWidths[0], 80);
  EXPECT_EQ(back.m_columnWidths[5], 12);
  ASSERT_EQ(back.m_rows.GetSize(), 41);
  for (int i = 0; i < 41; ++i) EXPECT_STREQ(back.m_rows[i]->m_cells[0].GetString(), std::to_string(i).c_str());
}

TEST_F(ReportResourcesTest, CriteriaAndResultRowsKeepFlagsCellsAndFunctions) {
  CKVReport report(false);
  CKVReportRow* criteria = Row(CKVReportRow::kindCriteria);
  for (int i = 0; i < 6; ++i) criteria->m_cellFlags[i] = static_cast<SHORT>(i * 3 - 1);
  report.m_rows.Add(criteria);
  for (int f = 1; f <= 8; ++f) {
    CKVReportRow* result = Row(CKVReportRow::kindResult, "sum", static_cast<SHORT>(f + (f > 4 ? 5 : 0)));
    result->m_cellBytes[2] = static_cast<BYTE>(f);
    result->m_cells[5] = std::string(300, 'x').c_str();
    report.m_rows.Add(result);
  }
  Write(report, 1);
  const Bytes block = Block();
  EXPECT_EQ(ChunkRows(block, "mrc#", 1), 1);
  EXPECT_EQ(ChunkRows(block, "mrf#", 1), 8);
  ReadBack(block);
  ASSERT_EQ(read.GetSize(), 1);
  const CKVReport& back = *read[0];
  ASSERT_EQ(back.m_rows.GetSize(), 9);
  EXPECT_EQ(back.m_rows[0]->m_nKind, CKVReportRow::kindCriteria);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.m_rows[0]->m_cellFlags[i], i * 3 - 1);
  for (int f = 1; f <= 8; ++f) {
    const CKVReportRow& row = *back.m_rows[f];
    EXPECT_EQ(row.m_nKind, CKVReportRow::kindResult);
    EXPECT_EQ(row.m_nFunction, f + (f > 4 ? 5 : 0));  // 1-4 and 10-13
    EXPECT_EQ(row.m_cellBytes[2], f);
    EXPECT_STREQ(row.m_cells[0].GetString(), "sum");
    EXPECT_EQ(row.m_cells[5].GetLength(), 255);
  }
}

// A report's face that no shape uses is in FNUS when the writer numbers the report fonts
// before it builds the font table, and the report reads it back.
TEST_F(ReportResourcesTest, ReportFontsAreInTheFontTable) {
  CTypedPtrArray<CObArray, CKVReport*> reports;
  auto* report = new CKVReport(false);
  std::strcpy(report->m_font.lfFaceName, "Century");
  report->m_font.lfHeight = -16;
  report->m_font.lfCharSet = 0;
  reports.Add(report);
  converter.FindOrAddFont("MS PGothic", 128);
  AddReportFonts(converter, reports);
  const Bytes fonts = BuildFontTable(converter);
  Write(*report, 1);
  ASSERT_EQ(converter.m_fontTableNames.GetSize(), 2);
  DWORD length = 0;
  const Bytes block = Block();
  const auto record = FindResourceEntry(ResourceType("kvrp"), 1, block.data(), static_cast<DWORD>(block.size()), length);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ((record[78] << 8) | record[79], 2);  // the font number of "Century"

  CMacDocFileConverter reader(MacFormat::kvd, nullptr, nullptr);
  ReadFontTable(reader, fonts.data(), static_cast<DWORD>(fonts.size()));
  ReadReportResources(reader, block.data(), static_cast<DWORD>(block.size()), read);
  ASSERT_EQ(read.GetSize(), 1);
  EXPECT_STREQ(read[0]->m_font.lfFaceName, "Century");
  EXPECT_EQ(read[0]->m_font.lfHeight, -16);
  delete report;
}

TEST_F(ReportResourcesTest, FunctionNineIsStoredAsTen) {
  CKVReport report(false);
  report.m_rows.Add(Row(CKVReportRow::kindResult, "", 9));
  Write(report, 1);
  const Bytes block = Block();
  DWORD length = 0;
  const auto chunk = FindResourceEntry(ResourceType("mrf#"), 1, block.data(), static_cast<DWORD>(block.size()), length);
  ASSERT_NE(chunk, nullptr);
  ASSERT_GE(length, 8u);
  EXPECT_EQ(chunk[2 + 2 + 3], 10);
  ReadBack(block);
  ASSERT_EQ(read.GetSize(), 1);
  EXPECT_EQ(read[0]->m_rows[0]->m_nFunction, 9);
}

TEST_F(ReportResourcesTest, AMissingReportRecordEndsTheReports) {
  CKVReport one(false), three(false);
  Write(one, 1);
  Write(three, 3);
  ReadBack(Block());
  EXPECT_EQ(read.GetSize(), 1);
}

TEST_F(ReportResourcesTest, AnIndexAskingForAMissingChunkStopsItsKind) {
  CKVReport report(false);
  for (int i = 0; i < 21; ++i) report.m_rows.Add(Row(CKVReportRow::kindText, "t"));
  report.m_rows.Add(Row(CKVReportRow::kindCriteria));
  Write(report, 1);
  Bytes block = Block();
  // The second text chunk is renamed away: its row is an empty text row, the criteria row stays.
  for (std::size_t at = 0; at + 16 <= block.size();) {
    DWORD entrySize, type;
    SHORT id;
    std::memcpy(&entrySize, block.data() + at, 4);
    std::memcpy(&type, block.data() + at + 8, 4);
    std::memcpy(&id, block.data() + at + 12, 2);
    if (type == ResourceType("mrt#") && id == 101) {
      const SHORT other = 999;
      std::memcpy(block.data() + at + 12, &other, 2);
    }
    at += entrySize;
  }
  ReadBack(block);
  ASSERT_EQ(read.GetSize(), 1);
  ASSERT_EQ(read[0]->m_rows.GetSize(), 22);
  EXPECT_STREQ(read[0]->m_rows[19]->m_cells[0].GetString(), "t");
  EXPECT_STREQ(read[0]->m_rows[20]->m_cells[0].GetString(), "");
  EXPECT_EQ(read[0]->m_rows[21]->m_nKind, CKVReportRow::kindCriteria);
}

// A row count far beyond the row index makes no rows the index does not describe: a report
// record of a few hundred bytes must not stand for 32767 rows.
TEST_F(ReportResourcesTest, ARowCountBeyondTheIndexGetsOnlyTheIndexedRows) {
  CKVReport report(false);
  report.m_rows.Add(Row(CKVReportRow::kindText, "a"));
  report.m_rows.Add(Row(CKVReportRow::kindText, "b"));
  Write(report, 1);
  Bytes block = Block();
  DWORD type;
  std::memcpy(&type, block.data() + 8, 4);
  ASSERT_EQ(type, ResourceType("kvrp"));  // the report record comes first, its row count at 248
  block[16 + 248] = 0x7F;
  block[16 + 249] = 0xFF;
  ReadBack(block);
  ASSERT_EQ(read.GetSize(), 1);
  ASSERT_EQ(read[0]->m_rows.GetSize(), 2);
  EXPECT_STREQ(read[0]->m_rows[1]->m_cells[0].GetString(), "b");
}

// The sibling's widths are 16 bits: a negative one hides its column rather than refusing the
// drawing, and a width beyond the field is written as the widest.
TEST_F(ReportResourcesTest, NegativeWidthsReadAsHiddenColumns) {
  CKVReport report(false);
  report.m_columnWidths[5] = 70000;
  Write(report, 1);
  Bytes block = Block();
  EXPECT_EQ(block[16 + 108 + 10], 0x7F);  // the report record first, its widths at 108
  EXPECT_EQ(block[16 + 108 + 11], 0xFF);
  block[16 + 108] = 0xFF;
  block[16 + 109] = 0xF0;
  ReadBack(block);
  ASSERT_EQ(read.GetSize(), 1);
  EXPECT_EQ(read[0]->m_columnWidths[0], 0);
  EXPECT_EQ(read[0]->m_columnWidths[1], 80);
  EXPECT_EQ(read[0]->m_columnWidths[5], 32767);
}

}  // namespace
