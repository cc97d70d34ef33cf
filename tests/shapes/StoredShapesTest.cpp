// Each everyday shape kind stored and read back: loaded by its class name, the same bytes when
// stored again, its own fields kept.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

// One row of the table below. The shape comes from a function instead of being held ready-made, so
// each pass of the test's loop builds a fresh shape and owns it.
struct StoredShape {
  const char* name;
  std::function<std::unique_ptr<CKVShape>()> make;
};

const StoredShape kShapes[] = {
    {"line", [] { return std::unique_ptr<CKVShape>(new CKVLineShape(Pt(1, 2), Pt(3, 4), 1)); }},
    {"rectangle",
     [] {
       auto shape = std::make_unique<CKVRectangle>(CKVRectangle::methodCentre);
       SetUpPoints(*shape, {Pt(0, 0), Pt(10, 0), Pt(10, 5), Pt(0, 5)});
       return std::unique_ptr<CKVShape>(std::move(shape));
     }},
    {"rounded rectangle",
     [] {
       auto shape = std::make_unique<CKVRndRectangle>(CKVRndRectangle::cornersScaling);
       SetUpPoints(*shape, {Pt(0, 0), Pt(10, 0), Pt(10, 5), Pt(0, 5)});
       // The two radii differ, so exchanging them while loading would change the bytes of the
       // second store.
       shape->SetCornerRadii(Pt(2, 1));
       return std::unique_ptr<CKVShape>(std::move(shape));
     }},
    {"ellipse",
     [] {
       auto shape = std::make_unique<CKVEllipse>();
       SetUpPoints(*shape, {Pt(0, 0), Pt(10, 0), Pt(10, 5), Pt(0, 5)});
       shape->SetRotation(Fixed(15));
       return std::unique_ptr<CKVShape>(std::move(shape));
     }},
    {"three-point circle",
     [] {
       auto shape = std::make_unique<CKVCircle>(CKVCircle::methodThreePoints);
       SetUpPoints(*shape, {Pt(0, 0), Pt(10, 10), Pt(20, 0)});
       return std::unique_ptr<CKVShape>(std::move(shape));
     }},
    {"diameter circle",
     [] {
       auto shape = std::make_unique<CKVCircle>(CKVCircle::methodDiameter);
       SetUpPoints(*shape, {Pt(0, 0), Pt(10, 0)});
       return std::unique_ptr<CKVShape>(std::move(shape));
     }},
};

TEST(StoredShapes, EachKindReloadsByNameAndStoresAgainByteForByte) {
  for (const StoredShape& s : kShapes) {
    SCOPED_TRACE(s.name);
    const std::unique_ptr<CKVShape> shape = s.make();
    // Puts a value into info field 0 before storing, so that the check through GetInfoField(0) has
    // something to find after loading.
    shape->SetInfoFields("Name", "", "", "", "");
    // Storing through the pointer writes the class ahead of the object's own data.
    // ReadObject(nullptr) needs that to know what to create; a direct call of Serialize would
    // leave it out.
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << shape.get(); });
    CObject* read = nullptr;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
    // ReadObject hands over a new object. It is owned from here on, so a failing ASSERT below,
    // which leaves the test at once, still frees it.
    const std::unique_ptr<CObject> owned(read);
    // The cast that follows is unchecked, so a different class must end the test here; an EXPECT
    // would let it go on.
    ASSERT_EQ(read->GetRuntimeClass(), shape->GetRuntimeClass());
    const auto* loaded = static_cast<CKVShape*>(read);
    ASSERT_EQ(loaded->GetNumShapePoints(), shape->GetNumShapePoints());
    for (int i = 0; i < shape->GetNumShapePoints(); ++i) EXPECT_EQ(loaded->GetShapePoint(i), shape->GetShapePoint(i));
    EXPECT_EQ(loaded->GetRadii(), shape->GetRadii());
    EXPECT_EQ(loaded->GetInfoField(0).str(), "Name");
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);
    // A stream cut short is refused.
    const std::vector<BYTE> cut(bytes.begin(), bytes.end() - 4);
    // With the last four bytes gone, the load must fail with endOfFile. When ReadObject throws,
    // the assignment never happens, partial stays null and the delete does nothing.
    EXPECT_EQ(ArchiveCause([&] {
                CObject* partial = nullptr;
                LoadBytes(cut, [&](CArchive& ar) { partial = ar.ReadObject(nullptr); });
                delete partial;
              }),
              CArchiveException::endOfFile);
  }
}

}  // namespace
