// Stored classes read by name from archive bytes written out by hand, as a file brings them;
// nothing here refers to the classes themselves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// A new-class object record: the tag, schema 1, the name and the object's own bytes.
Bytes ObjectRecord(const std::string& name, const Bytes& body) {
  Bytes record = {0xFF, 0xFF, 0x01, 0x00, static_cast<BYTE>(name.size()), 0x00};
  record.insert(record.end(), name.begin(), name.end());
  return record + body;
}

// Pen (colour kind, centred, width 1, palette colour 1, opaque), rotation, datum index -2,
// datum point, extent, unlocked, five empty strings, no label.
const Bytes kShapeBody = Bytes{0x01, 0x10, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00} + Zeros(4) +
                         Bytes{0xFE, 0xFF} + Zeros(8 + 16 + 1 + 5 + 2);

struct StoredClass {
  const char* name;
  Bytes body;
};

// The shape, then the fill: kind 0, value 0, opaque.
const Bytes kFillShapeBody = kShapeBody + Bytes{0x00, 0, 0, 0, 0, 0xFF, 0, 0, 0};

// Centred, both caps, no joints, palette colour 0 opaque, 9 units wide.
const Bytes kBand = Bytes{1, 0, 3, 0, 0, 0} + Bytes{0x01, 0, 0, 0, 1, 0xFF, 0, 0, 0} + Bytes{0, 0, 9, 0};

const StoredClass kStoredClasses[] = {
    // Kind 0, from (1, 2) to (3, 4).
    {"CEdge", Bytes{0x00, 0x00, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0}},
    // The edge's fields, then centre, radii, direction and rotation.
    {"CArcEdge", Bytes{0x01, 0x00, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0} + Zeros(24)},
    // The edge's fields, then the two controls.
    {"CBezierEdge", Bytes{0x02, 0x00, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0} + Zeros(16)},
    {"CKVShape", kShapeBody},
    {"CKVFillShape", kFillShapeBody},
    // The fillable shape, attached, no owner.
    // Three empty texts, anchor, size, alignment, corners, font, attached, no owner.
    {"CKVDimStr", kFillShapeBody + Zeros(3 + 8 + 8 + 4 + 32 + 60) + Bytes{0x01, 0x00, 0x00}},
    {"CKVArea", kFillShapeBody + Zeros(3 + 8 + 8 + 4 + 32 + 60) + Bytes{0x01, 0x00, 0x00}},
    // The fillable shape, kind, closed byte, count and the vertices.
    {"CKVPolygonShape", kFillShapeBody + Bytes{1, 0, 0, 0, 0, 2, 0, 0, 0} + Zeros(2 * 8)},
    {"CKVBezierShape", kFillShapeBody + Bytes{4, 0, 0, 0, 0, 4, 0, 0, 0} + Zeros(4 * 8)},
    // The shape, start, end and the constrained flag.
    {"CKVLineShape", kShapeBody + Zeros(8 + 8) + Bytes{1, 0, 0, 0}},
    // The fillable shape, the method and the four corners; rounded corners add kind and radii.
    {"CKVRectangle", kFillShapeBody + Bytes{1, 0, 0, 0} + Zeros(4 * 8)},
    {"CKVRndRectangle", kFillShapeBody + Bytes{1, 0, 0, 0} + Zeros(4 * 8) + Bytes{2, 0, 0, 0} + Zeros(8)},
    {"CKVEllipse", kFillShapeBody + Bytes{0, 0, 0, 0} + Zeros(4 * 8)},
    // The fillable shape, centre and radius, the two points.
    {"CKVCircle", kFillShapeBody + Bytes{1, 0, 0, 0} + Zeros(2 * 8)},
    // The fillable shape, the method, four points and the direction.
    {"CKVArcShape", kFillShapeBody + Bytes{1, 0, 0, 0} + Zeros(4 * 8) + Bytes{2, 0, 0, 0}},
    {"CKVCubicShape", kFillShapeBody + Bytes{5, 0, 0, 0, 1, 3, 0, 0, 0} + Zeros(3 * 8)},
    // The shape, then no members.
    {"CKVGroupShape", kShapeBody + Bytes{0x00, 0x00}},
    // The fillable shape, then one straight edge as a new object.
    {"CKVMetaPolyShape", kFillShapeBody + Bytes{0x01, 0x00} + ObjectRecord("CEdge", Bytes{0x00, 0x00} + Zeros(16))},
    // The line or the polygon, then the band: alignment, caps, joints, fill, width.
    {"CKVParallelLine", kShapeBody + Zeros(8 + 8) + Bytes{0, 0, 0, 0} + kBand},
    {"CKVParallelPolygon", kFillShapeBody + Bytes{6, 0, 0, 0, 0, 2, 0, 0, 0} + Zeros(2 * 8) + kBand},
    // The fillable shape, the source (0, 0, 1, 1), the placement, a one-pixel 32-bit image.
    {"CKVBitmap", kFillShapeBody + Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0} + Zeros(16) +
                      Bytes{40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0} + Zeros(4) + Bytes{4, 0, 0, 0} +
                      Zeros(16) + Bytes{1, 2, 3, 4}},
    // Key 3, no shape (a shape would be nobody's here), vertex 1.
    {"CLinkVertex", Bytes{3, 0, 0, 0, 0x00, 0x00, 1, 0, 0, 0}},
    // No styles, no indexes, no bytes.
    {"CStyledText", Zeros(6)},
    // The fillable shape, auto-size, four zero corners, text parameters (a blank font, left,
    // top, single spacing, as typed), an empty styled text.
    {"CKVText", kFillShapeBody + Zeros(4 + 32 + 60 + 4) + Bytes{0xFF, 0xFF} + Zeros(6)},
    // The shape, a zero standard (unit, five lengths, two percentages, three lengths) and
    // format (type, five flags, four choices, two tolerances, empty label, round-off), marks 6
    // and 6, no text.
    {"CKVAssocDim", kShapeBody + Zeros(2 + 40 + 8 + 24) + Zeros(2 + 5 + 8 + 16 + 1 + 2) + Bytes{6, 6, 0x00, 0x00}},
    // The dimension base as above, kind 1, angle 0, the 12 points, alignment and text angle.
    {"CKVLineDim", kShapeBody + Zeros(2 + 40 + 8 + 24) + Zeros(2 + 5 + 8 + 16 + 1 + 2) + Bytes{6, 6, 0x00, 0x00} +
                       Bytes{1, 0, 0, 0} + Zeros(4 + 12 * 8 + 2 + 4)},
    // The dimension base, the inner flag, 13 points, alignment, text angle, direction.
    {"CKVAngularDim", kShapeBody + Zeros(2 + 40 + 8 + 24) + Zeros(2 + 5 + 8 + 16 + 1 + 2) + Bytes{6, 6, 0x00, 0x00} +
                          Bytes{1} + Zeros(13 * 8 + 2 + 4) + Bytes{2, 0, 0, 0}},
    // The dimension base, seven points, alignment, text angle, radius, the diameter flag.
    {"CKVRadialDim", kShapeBody + Zeros(2 + 40 + 8 + 24) + Zeros(2 + 5 + 8 + 16 + 1 + 2) + Bytes{6, 6, 0x00, 0x00} +
                         Zeros(7 * 8 + 2 + 4 + 4) + Bytes{1}},
    // The dimension base, centre and radii (schema 1: no sizes).
    {"CKVCenterDim", kShapeBody + Zeros(2 + 40 + 8 + 24) + Zeros(2 + 5 + 8 + 16 + 1 + 2) + Bytes{6, 6, 0x00, 0x00} +
                         Zeros(8 + 8)},
    // A line's form alone: start, end, unconstrained.
    {"CKVDimLine", kShapeBody + Zeros(8 + 8 + 4)},
    // Shown, ungrayed, no name, scale and grid 0, no shapes (schema 1: no links).
    {"CLayer", Zeros(2 + 1 + 4 + 4 + 2)},
    // No DEVMODE, no DEVNAMES.
    {"CPrinterSettings", Zeros(8)},
    // No name, origin, zoom code, slot.
    {"CSavedView", Zeros(1 + 8 + 4 + 4)},
    // Schema 1: no link name, mode or value, no name, zero widths and font, no link id, no rows.
    {"CKVReport", Zeros(1 + 4 + 4 + 1 + 6 * 4 + 60 + 2)},
    // Kind 0 (read as a text row), function 0, six empty cells aligned left.
    {"CKVReportRow", Zeros(2 + 2 + 6 * 2)},
    // No shape, then the resolution and the scale index.
    {"CSymLibEntry", Zeros(2 + 4 + 4)},
};

TEST(StoredClasses, EachLoadsFromItsBytesByName) {
  for (const StoredClass& c : kStoredClasses) {
    SCOPED_TRACE(c.name);
    Bytes bytes = ObjectRecord(c.name, c.body);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> read;
    try {
      read.reset(ar.ReadObject(nullptr));
    } catch (CException* e) {
      ADD_FAILURE() << e->Describe().str();
      e->Delete();
    }
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, c.name);
    EXPECT_TRUE(ar.IsBufferEmpty() && file.GetPosition() == file.GetLength()) << "bytes left over";
    ar.Close();
  }
}

}  // namespace
