// The report model: a new report and row, their archive form byte by byte, the schemas, the
// refusals of streams the program never writes, and the reports of a document's archive form.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "reports/KVReport.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

using Bytes = std::vector<BYTE>;

// Puts expected archive streams together by hand from byte vectors, compares them with what the
// report classes store, and feeds them back whole, cut short or altered. This operator joins the
// pieces: Text, Int32 and ClassRecord make the small ones, DoorsHead and DoorsRows the two halves
// of a stored report. The sample rows exist both as objects and as byte constants, so a change to
// one needs the same change to the other. Cases that need no stream check the defaults of a new
// report and what breaking a link clears; the last one sends a whole document through an archive.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One length byte, then the characters: "Doors" becomes 05 44 6F 6F 72 73. Good for fewer than 255
// characters, as the archive marks longer strings with FF.
Bytes Text(const std::string& s) {
  Bytes b{static_cast<BYTE>(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

Bytes Int32(LONG v) {
  Bytes b(4);
  // Copied in the machine's own byte order; on a little-endian one 80 becomes 50 00 00 00.
  std::memcpy(b.data(), &v, 4);
  return b;
}

// A new-class record of the given schema.
Bytes ClassRecord(const std::string& name, WORD schema) {
  // FF FF announces a new class, followed by schema and name length as words, low byte first.
  // "CKVReport" with schema 2 starts FF FF 02 00 09 00. The high byte of the length is fixed at
  // zero, so names must stay under 256 characters.
  return Bytes{0xFF, 0xFF, static_cast<BYTE>(schema), static_cast<BYTE>(schema >> 8), static_cast<BYTE>(name.size()), 0} +
         Bytes(name.begin(), name.end());
}

// Kind 3 and function 9 as words, then for each of the six cells its text and its justification
// byte: 04 "Door" 01 for the first, 00 00 for the empty ones, 00 02 for the last.
const Bytes kResultRowBytes = {0x03, 0x00, 0x09, 0x00, 0x04, 0x44, 0x6F, 0x6F, 0x72, 0x01,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};
// Kind 2, function 0, then six flag words: 1, 2, 0, 6, 0, 128. A criteria row stores neither texts
// nor justification bytes.
const Bytes kCriteriaRowBytes = {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,
                                 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x80, 0x00};

// The caller owns the row; MakeDoors passes it on to the report.
CKVReportRow* ResultRow() {
  auto* row = new CKVReportRow;
  row->m_nKind = CKVReportRow::kindResult;
  row->m_nFunction = 9;
  row->m_cells[0] = "Door";
  row->m_cellBytes[0] = CKVReportRow::justifyCentre;
  row->m_cellBytes[5] = CKVReportRow::justifyRight;
  return row;
}

CKVReportRow* CriteriaRow() {
  auto* row = new CKVReportRow;
  row->m_nKind = CKVReportRow::kindCriteria;
  const SHORT roles[6] = {1, 2, 0, 6, 0, 128};
  for (int c = 0; c < 6; ++c) {
    row->m_cellFlags[c] = roles[c];
    // Texts and justification are set so that the byte comparison would fail if a criteria row
    // ever stored them.
    row->m_cells[c] = "kept only in memory";
    row->m_cellBytes[c] = CKVReportRow::justifyRight;
  }
  return row;
}

// "Doors": link mode 2, widths 80, 0, 120, 80, 80, 40, link id 77, a result row and a
// criteria row.
void MakeDoors(CKVReport& report) {
  // Expects a report made with CKVReport(false). Rows are appended, so the six of a default report
  // would stay in front of these two.
  report.m_strName = "Doors";
  report.m_nLinkMode = CKVReport::linkAll;
  const LONG widths[6] = {80, 0, 120, 80, 80, 40};
  std::memcpy(report.m_columnWidths, widths, sizeof widths);
  report.m_nLinkId = 77;
  report.m_rows.Add(ResultRow());
  report.m_rows.Add(CriteriaRow());
}

Bytes FontBytes(const LOGFONTA& font) {
  // The font is stored as the raw structure, including whatever follows the end of the face name.
  const BYTE* p = reinterpret_cast<const BYTE*>(&font);
  return Bytes(p, p + sizeof font);
}

// The fields of "Doors" up to its rows, as stored.
Bytes DoorsHead(const LOGFONTA& font, bool withLinkId) {
  // An empty link name (a lone length byte), link mode 2, link value 0, then the report's name.
  // The refusal cases compute an offset from this order.
  Bytes head = Bytes{0x00} + Int32(2) + Int32(0) + Text("Doors");
  for (LONG w : {80, 0, 120, 80, 80, 40}) head = head + Int32(w);
  head = head + FontBytes(font);
  // The link id comes last before the rows, and a schema 1 report does not have it.
  return withLinkId ? head + Int32(77) : head;
}

// The rows: the row class takes index 1 in a report stored by itself, and 3 after the
// report's own class record and object.
Bytes DoorsRows(BYTE rowClassIndex = 1) {
  // A row count of 2, then the first row with its full class record. The second refers back to the
  // class by a word with the high bit set: 01 80 is class index 1. Classes and objects share one
  // numbering, so after the report's class (1) and object (2), the row class is 3 and the first
  // row 4.
  return Bytes{0x02, 0x00} + ClassRecord("CKVReportRow", 1) + kResultRowBytes + Bytes{rowClassIndex, 0x80} +
         kCriteriaRowBytes;
}

// The caller owns the result. Whether bytes were left over is not checked here, and an archive
// exception passes through to the caller.
CKVReport* ReadReportObject(const Bytes& bytes) {
  CKVReport* read = nullptr;
  LoadBytes(bytes, [&](CArchive& ar) { read = static_cast<CKVReport*>(ar.ReadObject(RUNTIME_CLASS(CKVReport))); });
  return read;
}

void ExpectSameReport(const CKVReport& a, const CKVReport& b) {
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(std::memcmp(a.m_columnWidths, b.m_columnWidths, sizeof a.m_columnWidths), 0);
  // Compares the whole structure, so bytes behind the end of the face name count too.
  EXPECT_EQ(std::memcmp(&a.m_font, &b.m_font, sizeof a.m_font), 0);
  EXPECT_EQ(a.m_strLinkName, b.m_strLinkName);
  EXPECT_EQ(a.m_nLinkMode, b.m_nLinkMode);
  EXPECT_EQ(a.m_nLinkValue, b.m_nLinkValue);
  EXPECT_EQ(a.m_nLinkId, b.m_nLinkId);
  // An ASSERT, so that unequal row counts end the helper before the loop indexes past the shorter
  // list.
  ASSERT_EQ(a.m_rows.GetSize(), b.m_rows.GetSize());
  for (INT_PTR r = 0; r < a.m_rows.GetSize(); ++r) {
    const CKVReportRow &x = *a.m_rows[r], &y = *b.m_rows[r];
    EXPECT_EQ(x.m_nKind, y.m_nKind) << r;
    EXPECT_EQ(x.m_nFunction, y.m_nFunction) << r;
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(x.m_cellFlags[c], y.m_cellFlags[c]) << r << "," << c;
      EXPECT_EQ(x.m_cellBytes[c], y.m_cellBytes[c]) << r << "," << c;
      EXPECT_EQ(x.m_cells[c], y.m_cells[c]) << r << "," << c;
    }
  }
}

TEST(ReportModel, NewReportAndRow) {
  const CKVReport report;
  // ASSERT because the first row is used further down.
  ASSERT_EQ(report.m_rows.GetSize(), 6);
  for (LONG width : report.m_columnWidths) EXPECT_EQ(width, 80);
  EXPECT_STREQ(report.m_font.lfFaceName, "MS Shell Dlg");
  EXPECT_EQ(report.m_font.lfHeight, -13);
  EXPECT_EQ(report.m_nLinkMode, 0);
  EXPECT_TRUE(report.m_strLinkName.IsEmpty());
  EXPECT_EQ(report.m_nLinkValue, 0);
  // The clock stands still while the program works: both are made in one tick.
  const CKVReport next(false);
  // Follows directly on the first report's id although both were made in the same tick, so two new
  // reports do not share one.
  EXPECT_EQ(next.m_nLinkId, report.m_nLinkId + 1);
  EXPECT_EQ(next.m_rows.GetSize(), 0);

  const CKVReportRow& row = *report.m_rows[0];
  EXPECT_EQ(row.m_nKind, CKVReportRow::kindText);
  EXPECT_EQ(row.m_nFunction, 0);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(row.m_cellFlags[c], 0);
    EXPECT_EQ(row.m_cellBytes[c], CKVReportRow::justifyLeft);
    EXPECT_TRUE(row.m_cells[c].IsEmpty());
  }
}

TEST(ReportModel, BreakLinkForgetsTheLink) {
  CKVReport report;
  report.m_nLinkMode = CKVReport::linkResults;
  report.m_strLinkName = "Book1";
  report.m_nLinkValue = 5;
  // The id outlives the link: it names the report, not the spreadsheet it was linked to.
  const LONG id = report.m_nLinkId;
  report.BreakLink();
  EXPECT_EQ(report.m_nLinkMode, 0);
  EXPECT_TRUE(report.m_strLinkName.IsEmpty());
  EXPECT_EQ(report.m_nLinkValue, 0);
  EXPECT_EQ(report.m_nLinkId, id);
}

TEST(ReportArchive, RowBytes) {
  std::unique_ptr<CKVReportRow> result(ResultRow()), criteria(CriteriaRow());
  // Serialize is called directly, so the bytes hold no class record.
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { result->Serialize(ar); }), kResultRowBytes);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { criteria->Serialize(ar); }), kCriteriaRowBytes);

  CKVReportRow read;
  ASSERT_TRUE(LoadBytes(kCriteriaRowBytes, [&](CArchive& ar) { read.Serialize(ar); }));
  const SHORT roles[6] = {1, 2, 0, 6, 0, 128};
  // The flags come back, while texts and justification keep the values of a new row because the
  // stream has none.
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(read.m_cellFlags[c], roles[c]);
    EXPECT_TRUE(read.m_cells[c].IsEmpty());
    EXPECT_EQ(read.m_cellBytes[c], CKVReportRow::justifyLeft);
  }
}

TEST(ReportArchive, ReportBytesAndReadingThemBack) {
  CKVReport doors(false);
  MakeDoors(doors);
  // Stored by itself, without a class record for the report; that is why DoorsRows is used with
  // its default class index 1.
  const Bytes bytes = StoreBytes([&](CArchive& ar) { doors.Serialize(ar); });
  EXPECT_EQ(bytes, DoorsHead(doors.m_font, true) + DoorsRows());

  // Read into a report made with its six rows: they give way to the stored ones.
  CKVReport read;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  // A criteria row loses its texts and justification in the archive, so the original is brought to
  // the same state before comparing.
  for (int c = 0; c < 6; ++c) {
    doors.m_rows[1]->m_cells[c].Empty();
    doors.m_rows[1]->m_cellBytes[c] = CKVReportRow::justifyLeft;
  }
  ExpectSameReport(read, doors);
}

TEST(ReportArchive, TheLinkIdIsReadFromSchemaTwoAndWithoutAClassRecord) {
  CKVReport doors(false);
  MakeDoors(doors);

  // Taken after "Doors" was made, so the next report created, the one ReadObject makes, is the one
  // to get this id.
  const LONG next = CKVReport::MakeLinkId() + 1;
  std::unique_ptr<CKVReport> one(ReadReportObject(ClassRecord("CKVReport", 1) + DoorsHead(doors.m_font, false) + DoorsRows(3)));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->m_nLinkId, next) << "schema 1 keeps the id of its creation";
  EXPECT_EQ(one->m_strName, "Doors");
  EXPECT_EQ(one->m_rows.GetSize(), 2);

  // The same rows, but the head now carries the id 77, which replaces the one given at creation.
  std::unique_ptr<CKVReport> two(ReadReportObject(ClassRecord("CKVReport", 2) + DoorsHead(doors.m_font, true) + DoorsRows(3)));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->m_nLinkId, 77);
}

TEST(ReportArchive, RefusesWhatIsNeverWritten) {
  CKVReport doors(false);
  MakeDoors(doors);
  const Bytes record = ClassRecord("CKVReport", 2);
  const Bytes head = DoorsHead(doors.m_font, true);
  const Bytes whole = record + head + DoorsRows(3);

  // Cut at every length: an early end, a class name cut short, or rows the bytes left
  // cannot hold.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    // n = 0 is an empty stream. If a cut stream were accepted, delete would free the report and
    // the returned cause would match none of the three below.
    const int cause = ArchiveCause([&] { delete ReadReportObject(Bytes(whole.begin(), whole.begin() + n)); });
    EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::badIndex ||
                cause == CArchiveException::badClass)
        << n << ": " << cause;
  }

  struct Case {
    const char* name;
    Bytes bytes;
    int cause;
  };
  Bytes negative = head, wide = head;
  // Skips the empty link name (1), mode (4), value (4), "Doors" with its length byte (6) and the
  // first width (4): the second width starts at byte 19.
  const std::size_t widthAt = 1 + 4 + 4 + 6 + 4;  // the second width
  std::memcpy(negative.data() + widthAt, Int32(-1).data(), 4);
  std::memcpy(wide.data() + widthAt, Int32(40000).data(), 4);
  // A known class of the wrong kind with a zero-filled body, so the refusal concerns the class and
  // not an unknown name.
  const Bytes layer = ClassRecord("CLayer", 2) + Bytes(2 + 1 + 4 + 4 + 2 + 2, 0);
  // Each case spoils one thing. 04 00 names the first row's object again, which would put one row
  // into the list twice. The width cases declare zero rows, so nothing but the width can be
  // refused. In the last, FF FF says that a 32-bit count follows, here 2147483647, with ten bytes
  // left to read.
  const Case cases[] = {
      {"a layer where a row belongs", record + head + Bytes{0x01, 0x00} + layer, CArchiveException::badClass},
      {"one row named twice",
       record + head + Bytes{0x02, 0x00} + ClassRecord("CKVReportRow", 1) + kResultRowBytes + Bytes{0x04, 0x00},
       CArchiveException::badIndex},
      {"width -1", record + negative + Bytes{0x00, 0x00}, CArchiveException::badIndex},
      {"width 40000", record + wide + Bytes{0x00, 0x00}, CArchiveException::badIndex},
      {"more rows than bytes", record + head + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F} + Bytes(10, 0),
       CArchiveException::badIndex},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArchiveCause([&] { delete ReadReportObject(c.bytes); }), c.cause) << c.name;

  // Read in place, a refused report keeps everything it had.
  CKVReport kept;
  kept.m_strName = "Kept";
  // The stored form serves as a snapshot: it covers every field the archive holds, rows and link
  // id included.
  const Bytes before = StoreBytes([&](CArchive& ar) { kept.Serialize(ar); });
  // The bad width comes after the link fields and the name in the stream, so "Kept" survives only
  // if values are held back until the checks have passed.
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(wide + Bytes{0x00, 0x00}, [&](CArchive& ar) { kept.Serialize(ar); }); }),
            CArchiveException::badIndex);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { kept.Serialize(ar); }), before);
}

TEST(ReportArchive, AFaceNameWithoutItsEndIsCut) {
  CKVReport report(false);
  // Fills all 32 characters and leaves no room for a closing zero; reading must keep 31 and end
  // the name itself.
  std::memset(report.m_font.lfFaceName, 'A', sizeof report.m_font.lfFaceName);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { report.Serialize(ar); });
  CKVReport read(false);
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_EQ(std::string(read.m_font.lfFaceName), std::string(31, 'A'));
}

TEST(ReportArchive, ADocumentKeepsItsReportsAndTheirIdsApart) {
  CVellaraDoc source;
  for (const char* name : {"Doors", "Windows", "Rooms"}) {
    CKVReport* report = source.AddReport(name);
    ASSERT_NE(report, nullptr);
    report->m_nLinkMode = CKVReport::linkResults;
    report->m_strLinkName = CString(name) + " link";
    report->m_nLinkValue = 3;
    // Zero is a valid width, the lower end of what reading accepts, as -1 is refused.
    report->m_columnWidths[2] = 0;
    report->m_rows[1]->m_nKind = CKVReportRow::kindCriteria;
    report->m_rows[1]->m_cellFlags[5] = CKVReportRow::roleResults;
    report->m_rows[2]->m_nKind = CKVReportRow::kindResult;
    report->m_rows[2]->m_nFunction = CKVReportRow::fnCount;
    report->m_rows[2]->m_cells[0] = name;
  }
  // The first two share an id, as an old drawing may have them.
  source.m_reports[1]->m_nLinkId = source.m_reports[0]->m_nLinkId;
  const Bytes bytes = StoreBytes([&](CArchive& ar) { source.Serialize(ar); });

  CVellaraDoc read;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  ASSERT_EQ(read.m_reports.GetSize(), 3);
  // Reading must give the second report a new id; with a shared one, a search by link id could not
  // reach both.
  EXPECT_NE(read.m_reports[1]->m_nLinkId, read.m_reports[0]->m_nLinkId);
  EXPECT_EQ(read.FindReportByLinkId(read.m_reports[1]->m_nLinkId), read.m_reports[1]);
  // The shared id is put back, since ExpectSameReport compares ids and this one was meant to
  // change.
  read.m_reports[1]->m_nLinkId = source.m_reports[1]->m_nLinkId;
  for (int i = 0; i < 3; ++i) ExpectSameReport(*read.m_reports[i], *source.m_reports[i]);
}

}  // namespace
