// The stored forms of the polygon family: their records in the Kestova binary drawing file and
// their archive form, read from hostile bytes too.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shapes/KVBezierShape.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"

namespace {

using Polygon = CKVPolygonShape;
using Bytes = std::vector<BYTE>;

// Sides of 40 keep the edge midpoints whole, so points such as (0, 20) can be compared exactly.
const std::vector<LongPoint> kRecordSquare = {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40)};

// The record as written: its length, then the bytes.
Bytes Record(CKVShape& shape, int expectedRecords = 1) {
  CFakeMacDocConverter writer;
  BYTE outer[4] = {};
  // The pointer is set to a known buffer to check that WriteKvd puts it back when it is done.
  writer.m_pRecord = outer;
  EXPECT_EQ(shape.WriteKvd(&writer), expectedRecords);
  EXPECT_EQ(writer.m_pRecord, outer);
  const Bytes written = writer.Written();
  if (written.size() < 2) return {};
  // The length is big-endian and doesn't count its own two bytes. They are cut off below, so
  // offsets in the tests start right after them.
  const std::size_t length = std::size_t(written[0]) << 8 | written[1];
  EXPECT_EQ(written.size(), length + 2);
  return Bytes(written.begin() + 2, written.end());
}

// A flagged point as the file holds it: the flags, then y and x big-endian.
Bytes Flagged(BYTE flag, int x, int y) {
  // Each coordinate takes four bytes, the whole part first and then a zero fraction: 300 becomes
  // 01 2C 00 00.
  return {0x00, flag, BYTE(y >> 8), BYTE(y), 0, 0, BYTE(x >> 8), BYTE(x), 0, 0};
}

TEST(PolygonRecord, APlainPolygonListsItsVerticesYFirst) {
  auto triangle = MakePolygon(Polygon::kindPolygon, {Pt(1, 2), Pt(300, 4), Pt(5, 6)}, false);
  const Bytes record = Record(*triangle);
  // 48 bytes come before the points and each point takes 10, so three vertices give 78.
  ASSERT_EQ(record.size(), 78u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x04}));
  // The first byte is 1 for a closed shape, and the last two hold the count.
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x00, 0x00, 0x00, 0x03}));
  EXPECT_EQ(KvdBytes(record, 48, 10), Flagged(0x81, 1, 2));
  EXPECT_EQ(KvdBytes(record, 58, 10), Flagged(0x81, 300, 4));
  EXPECT_EQ(KvdBytes(record, 68, 10), Flagged(0x81, 5, 6));

  auto freehand = MakePolygon(Polygon::kindFreehand, kRecordSquare, true);
  const Bytes closed = Record(*freehand);
  ASSERT_EQ(closed.size(), 88u);
  EXPECT_EQ(KvdBytes(closed, 4, 2), (Bytes{0x00, 0x03}));
  EXPECT_EQ(KvdBytes(closed, 44, 4), (Bytes{0x01, 0x00, 0x00, 0x04}));
}

TEST(PolygonRecord, ASmoothedPolygonWritesItsCurveBeforeItsVertices) {
  auto smoothed = MakePolygon(Polygon::kindSmoothed, kRecordSquare, false);
  const Bytes record = Record(*smoothed);
  // Four vertices of an open shape give three curve segments, that is 3 * 3 + 1 = 10 curve points.
  // With the four vertices after them this makes 48 + 100 + 40 = 188 bytes.
  ASSERT_EQ(record.size(), 188u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x0D}));
  EXPECT_EQ(KvdBytes(record, 46, 2), (Bytes{0x00, 0x03}));
  for (int k = 0; k < 10; ++k) {
    const Bytes flags = KvdBytes(record, 48 + 10 * std::size_t(k), 2);
    // The first two and last two curve points are flagged 0x81. Between them every third point,
    // which lies on the curve, has 0x01 and the control points have 0.
    const bool end = k < 2 || k >= 8;
    EXPECT_EQ(flags, (Bytes{0x00, BYTE(end ? 0x81 : (k % 3 == 0 ? 0x01 : 0x00))})) << k;
  }
  EXPECT_EQ(KvdBytes(record, 48, 10), Flagged(0x81, 0, 0));
  EXPECT_EQ(KvdBytes(record, 138, 10), Flagged(0x81, 0, 40));  // the curve's end
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(KvdBytes(record, 148 + 10 * std::size_t(i), 10), Flagged(0x81, kRecordSquare[i].x.WholePart(), kRecordSquare[i].y.WholePart()));
}

TEST(PolygonRecord, AClosedSplineMarksOnlyItsOnCurvePoints) {
  auto spline = MakePolygon(Polygon::kindSpline, kRecordSquare, true);
  const Bytes record = Record(*spline);
  // Closed, there are four segments and so 13 curve points: 48 + 130 + 40 = 218. The vertices
  // therefore start at offset 178.
  ASSERT_EQ(record.size(), 218u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x0E}));
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x01, 0x00, 0x00, 0x04}));
  for (int k = 0; k < 13; ++k)
    EXPECT_EQ(KvdBytes(record, 48 + 10 * std::size_t(k), 2), (Bytes{0x00, BYTE(k % 3 == 0 ? 0x01 : 0x00)})) << k;
  // The curve starts at the midpoint before vertex 0.
  EXPECT_EQ(KvdBytes(record, 48, 10), Flagged(0x01, 0, 20));
  EXPECT_EQ(KvdBytes(record, 178, 10), Flagged(0x81, 0, 0));
}

TEST(PolygonRecord, ABezierChainCountsItsSegments) {
  auto chain = MakeBezier({Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0)});
  const Bytes record = Record(*chain);
  ASSERT_EQ(record.size(), 88u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x1E}));
  // The count is of segments, so the four points of this chain count as 1.
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(KvdBytes(record, 58, 10), Flagged(0x81, 0, 10));
  // Kinds with records of their own elsewhere write nothing here.
  Polygon parallel(Polygon::kindParallel, 3, false);
  EXPECT_TRUE(Record(parallel, 0).empty());
}

TEST(PolygonRecord, TheInformationBlockFollowsTheRecord) {
  auto chain = MakeBezier({Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0)});
  chain->SetInfoFields("Gate", "", "", "", "");
  CFakeMacDocConverter writer;
  chain->WriteKvd(&writer);
  const Bytes written = writer.Written();
  // The first 2 + 88 bytes are the record with its length. In the block after it "Gate" takes 6
  // bytes and each empty field 2. Its length at offset 90 is 18, the block's 20 bytes without the
  // length field itself.
  ASSERT_EQ(written.size(), 2u + 88u + 4u + 2u + 6u + 4u * 2u);
  EXPECT_EQ(KvdBytes(written, 90, 2), (Bytes{0x00, 0x12}));
}

// ---- the archive form ----

Bytes Stored(const CObject& object) {
  // Writing through the pointer stores the class along with the object, which lets the reader
  // create the right one.
  return StoreBytes([&](CArchive& ar) { ar << &object; });
}

std::unique_ptr<CObject> Loaded(const Bytes& bytes) {
  CObject* read = nullptr;
  // No class is asked for, so the stream's own class name decides what is created; the caller owns
  // the result.
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  return std::unique_ptr<CObject>(read);
}

TEST(PolygonArchive, EachClassReloadsByNameAndStoresAgainByteForByte) {
  auto spline = MakePolygon(Polygon::kindSpline, kRecordSquare, true);
  spline->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(9, 8, 7), 100));
  spline->SetInfoFields("Pond", "", "", "", "");
  auto chain = MakeBezier({Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0), Pt(10, -10), Pt(0, -10), Pt(0, 0)}, true);
  // The casts give both pointers one type, which the braced list needs.
  for (CKVShape* shape : {static_cast<CKVShape*>(spline.get()), static_cast<CKVShape*>(chain.get())}) {
    SCOPED_TRACE(shape->GetRuntimeClass()->m_lpszClassName);
    const Bytes bytes = Stored(*shape);
    const std::unique_ptr<CObject> read = Loaded(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRuntimeClass(), shape->GetRuntimeClass());
    const auto* polygon = static_cast<const Polygon*>(read.get());
    EXPECT_EQ(polygon->GetPolygonKind(), static_cast<const Polygon*>(shape)->GetPolygonKind());
    EXPECT_TRUE(polygon->IsClosed());
    EXPECT_EQ(polygon->GetNumShapePoints(), shape->GetNumShapePoints());
    // Comparing all the bytes also covers what isn't checked one by one, such as the fill and the
    // name.
    EXPECT_EQ(Stored(*read), bytes);
  }
}

TEST(PolygonArchive, TheVerticesFollowKindClosedByteAndCount) {
  auto line = MakePolygon(Polygon::kindPolygon, {Pt(1, 2), Pt(3, -1)}, true);
  const Bytes bytes = Stored(*line);
  // Numbers are little-endian here, with the fraction in a coordinate's low two bytes: 1 is 00 00
  // 01 00 and -1 is 00 00 FF FF.
  const Bytes tail = {0x01, 0, 0, 0, 0x01, 0x02, 0, 0, 0,           // kind, closed, count
                      0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF};  // (1, 2), (3, -1)
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
}

class HostilePolygonBytes : public ::testing::Test {
 protected:
  // A stored kind-1 triangle; the polygon's fields lie at the end.
  void SetUp() override {
    auto triangle = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(10, 0), Pt(0, 10)}, true);
    bytes = Stored(*triangle);
    // Three vertices of 8 bytes and 9 bytes of kind, closed byte and count end the stream, so the
    // closed byte is at fields + 4 and the count at fields + 5.
    fields = bytes.size() - 3 * 8 - 9;
  }
  void Put32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = BYTE(v >> (8 * i));
  }
  int Cause() {
    // The result is -1 when nothing is thrown; in that case the object was read and has to be
    // deleted.
    return ArchiveCause([&] {
      CObject* read = nullptr;
      LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); });
      delete read;
    });
  }
  Bytes bytes;
  std::size_t fields = 0;  // where the kind is
};

TEST_F(HostilePolygonBytes, AClosedByteOtherThanOneReadsOpen) {
  bytes[fields + 4] = 2;
  const std::unique_ptr<CObject> read = Loaded(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(static_cast<Polygon*>(read.get())->IsClosed());
}

TEST_F(HostilePolygonBytes, BadCountsAreRefusedBeforeAnythingIsKept) {
  // As a signed number this is -1, below the smallest count. A count of 1 is refused for the same
  // reason, as a polygon needs two vertices.
  Put32(fields + 5, 0xFFFFFFFF);
  EXPECT_EQ(Cause(), CArchiveException::badIndex);
  Put32(fields + 5, 1);
  EXPECT_EQ(Cause(), CArchiveException::badIndex);
  // A count the stream cannot back runs into its end.
  Put32(fields + 5, 0x7FFFFFFF);
  EXPECT_EQ(Cause(), CArchiveException::endOfFile);
}

TEST_F(HostilePolygonBytes, CurvesNeedThreeVertices) {
  Put32(fields, Polygon::kindSmoothed);
  // Three vertices are just enough for a curve.
  EXPECT_EQ(Cause(), -1);
  Put32(fields + 5, 2);
  // One vertex is cut off to match the new count, so that the count itself is the only thing that
  // can be refused.
  bytes.resize(bytes.size() - 8);
  EXPECT_EQ(Cause(), CArchiveException::badIndex);
  Put32(fields, Polygon::kindSpline);
  EXPECT_EQ(Cause(), CArchiveException::badIndex);
  Put32(fields, Polygon::kindPolygon);
  // The same two vertices load as a plain polygon, so the smallest count depends on the kind.
  EXPECT_EQ(Cause(), -1);
}

}  // namespace
