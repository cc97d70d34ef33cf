// The shape base class's stored form, cloning, area labels, information strings and the
// layer walk.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files/Collections.h"
#include "dimensions/KVDimStr.h"
#include "shapes/ShapeArray.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

// Stores shapes in an archive, reads them back and checks the bytes and the objects. Expected
// streams are put together by hand with ByteList and Concat up to the label's tag, so a test can
// append a null label or a wrong object, or change one byte, and pass the result to ReadShape. A
// shape does not free its label when it is destroyed, so the tests detach or destroy labels
// themselves. The later tests leave the archive and check labels, information strings and the
// backward walk in memory.
std::vector<BYTE> ByteList(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) bytes.push_back(static_cast<BYTE>(v));
  return bytes;
}

std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The object record of a default CKVShape up to its label, which is left off.
std::vector<BYTE> DefaultShapeBeforeLabel() {
  // An MFC archive introduces a new class with the tag 0xFFFF, a schema word (1), the length of
  // the name (8) and the name itself: 14 bytes, words low byte first.
  std::vector<BYTE> bytes = ByteList({0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'C', 'K', 'V', 'S', 'h', 'a', 'p', 'e'});
  bytes = Concat(bytes, ByteList({0x01, 0x10, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00}));  // pen
  bytes = Concat(bytes, ByteList({0, 0, 0, 0, 0xFE, 0xFF}));  // rotation, datum index -2
  bytes.insert(bytes.end(), 8 + 16 + 1 + 5, 0);           // datum point, extent, locked, five empty strings
  return bytes;
}
// 14 + 12 + 4 + 2 + 8 + 16 = 56. The offset has to change together with DefaultShapeBeforeLabel,
// or the test of the locked byte patches a different field.
constexpr std::size_t kLockedOffset = 14 + 12 + 4 + 2 + 8 + 16;

// Reads one object and gives the caller ownership. Archive exceptions have to pass through here,
// because the tests of refused streams catch them outside, with ArchiveCause.
std::unique_ptr<CKVShape> ReadShape(const std::vector<BYTE>& bytes) {
  CKVShape* read = nullptr;
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { ar >> read; }));
  return std::unique_ptr<CKVShape>(read);
}

// Deletes a shape and the label that hangs on it, as a layer would.
struct ShapeWithLabel {
  // The destructor body runs before the member is destroyed, so the shape still exists when its
  // label is taken off. That also holds when a failed ASSERT leaves the test early.
  ~ShapeWithLabel() {
    if (shape) delete shape->DetachAreaLabel();
  }
  std::unique_ptr<CKVShape> shape;
};

TEST(ShapeArchive, ADefaultShapeIsItsClassRecordAndFiftyBytes) {
  CKVShape shape;
  // The 50 bytes after the class record are pen 12, rotation 4, datum index 2, datum 8, extent 16,
  // locked 1, five empty strings 5 and the null label's tag 2.
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << &shape; });
  EXPECT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes, Concat(DefaultShapeBeforeLabel(), ByteList({0x00, 0x00})));
}

TEST(ShapeArchive, AReloadedShapeKeepsEveryField) {
  CKVShape shape;
  PenModel pen;
  pen.width = 5;
  pen.flags = 0x21;
  pen.endMarks = 0x32;
  pen.color = 0x00123456;
  pen.opacity = 90;
  shape.SetPenModelRaw(pen);
  shape.SetRotation(Fixed(30));
  shape.SetDatum(Pt(7, 8));
  shape.SetExtent(LongRect(Fixed(-1), Fixed(-2), Fixed(3), Fixed(4)));
  shape.SetLocked(true);
  shape.SetInfoFields("Name", "b", "", "d\x82\xa0", "e");

  std::unique_ptr<CKVShape> read = ReadShape(StoreBytes([&](CArchive& ar) { ar << &shape; }));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CKVShape));
  const PenModel& p = read->GetPenModel();
  EXPECT_EQ(p.kind, pen.kind);
  EXPECT_EQ(p.width, 5);
  EXPECT_EQ(p.flags, 0x21);
  EXPECT_EQ(p.endMarks, 0x32);
  EXPECT_EQ(p.color, 0x00123456u);
  EXPECT_EQ(p.opacity, 90);
  EXPECT_EQ(read->GetRotation(), Fixed(30));
  EXPECT_EQ(read->GetDatumIndex(), CKVShape::datumFree);
  EXPECT_EQ(read->GetDatum(), Pt(7, 8));
  EXPECT_EQ(read->GetExtent(), shape.GetExtent());
  EXPECT_TRUE(read->IsLocked());
  for (int i = 0; i < CKVShape::kInfoFields; ++i) EXPECT_EQ(read->GetInfoField(i).str(), shape.GetInfoField(i).str());
  EXPECT_EQ(read->GetAttachedLabel(), nullptr);
}

// Records are written whole where the buffer has room and field by field where it has not:
// both give the same bytes. Windows of 128 bytes split most records; names of 254 bytes and
// more never fit one.
TEST(ShapeArchive, RecordsAreTheSameBytesWrittenWholeOrInPieces) {
  std::vector<std::unique_ptr<CKVShape>> shapes;
  for (int i = 0; i < 12; ++i) {
    auto shape = std::make_unique<CKVShape>();
    PenModel pen;
    pen.width = static_cast<BYTE>(i + 1);
    pen.color = 0x00102030u * static_cast<DWORD>(i);
    pen.opacity = 255 - i;
    shape->SetPenModelRaw(pen);
    shape->SetRotation(Fixed(i * 15));
    shape->SetDatum(Pt(i, -i));
    shape->SetExtent(LongRect(Fixed(-i), Fixed(i), Fixed(2 * i), Fixed(3 * i)));
    shape->SetLocked(i % 2 == 1);
    // Lengths are 3 * i, except 253, 257 and 261 for i = 3, 7 and 11. These lie on both sides of
    // 255, where an MFC archive stops storing the length in one byte and writes 0xFF and a word
    // instead.
    const std::string name(static_cast<std::size_t>(i % 4 == 3 ? 250 + i : i * 3), static_cast<char>('a' + i));
    shape->SetInfoFields(name.c_str(), "", i % 3 ? "Room" : "", "", "m2");
    shapes.push_back(std::move(shape));
  }
  auto* label = new CKVArea(true, nullptr);
  shapes[5]->SetAreaLabel(label);
  CObArray layer;
  for (const auto& shape : shapes) layer.Add(shape.get());
  layer.Add(label);

  const std::vector<BYTE> whole = StoreBytes([&](CArchive& ar) { layer.Serialize(ar); });
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 128);
    layer.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> pieces(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(pieces.data(), static_cast<UINT>(pieces.size()));
  EXPECT_EQ(pieces, whole);
  delete shapes[5]->DetachAreaLabel();
}

TEST(ShapeArchive, OnlyALockedByteOfOneReadsLocked) {
  // Loading compares with 1 and does not test for non-zero: 2 and 0xFF read as unlocked.
  for (int stored : {0, 1, 2, 0xFF}) {
    std::vector<BYTE> bytes = Concat(DefaultShapeBeforeLabel(), ByteList({0, 0}));
    bytes[kLockedOffset] = static_cast<BYTE>(stored);
    EXPECT_EQ(ReadShape(bytes)->IsLocked(), stored == 1) << stored;
  }
}

TEST(ShapeArchive, ALabelStoredOnTheLayerAndThroughThePointerReloadsAsOneObject) {
  // With the label first, the layer stores it in full and the shape's pointer becomes a back
  // reference. With the shape first, the full record sits inside the shape's and the layer's entry
  // is the reference.
  for (bool labelFirst : {true, false}) {
    SCOPED_TRACE(labelFirst ? "label first" : "shape first");
    CKVShape shape;
    auto* label = new CKVArea(true, nullptr);
    shape.SetAreaLabel(label);
    CObArray layer;
    layer.Add(labelFirst ? static_cast<CObject*>(label) : &shape);
    layer.Add(labelFirst ? static_cast<CObject*>(&shape) : label);
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { layer.Serialize(ar); });
    delete shape.DetachAreaLabel();

    CObArray read;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    ASSERT_EQ(read.GetSize(), 2);
    auto* readShape = static_cast<CKVShape*>(read[labelFirst ? 1 : 0]);
    auto* readLabel = static_cast<CKVArea*>(read[labelFirst ? 0 : 1]);
    EXPECT_TRUE(readLabel->IsKindOf(RUNTIME_CLASS(CKVArea)));
    EXPECT_EQ(readShape->GetAttachedLabel(), readLabel);
    EXPECT_EQ(readLabel->GetOwner(), readShape);
    EXPECT_TRUE(readLabel->m_bAttached);
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete read[i];
  }
}

TEST(ShapeArchive, CloneCopiesTheLabelWhoseOwnerIsTheCopy) {
  CKVShape shape;
  shape.SetInfoFields("Name", "", "", "", "");
  shape.SetAreaLabel(new CKVArea(true, nullptr));
  ShapeWithLabel copy{std::unique_ptr<CKVShape>(shape.Clone())};
  ASSERT_NE(copy.shape, nullptr);
  EXPECT_EQ(copy.shape->GetInfoField(0).str(), "Name");
  CKVDimStr* label = copy.shape->GetAttachedLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label, shape.GetAttachedLabel());
  EXPECT_EQ(label->GetRuntimeClass(), RUNTIME_CLASS(CKVArea));
  EXPECT_EQ(label->GetOwner(), copy.shape.get());
  shape.DestroyAreaLabel();
}

TEST(ShapeArchive, ABadLabelOrAShortStreamIsRefused) {
  CEdge edge;
  const std::vector<BYTE> edgeRecord = StoreBytes([&](CArchive& ar) { ar << &edge; });
  const std::vector<BYTE> wrongClass = Concat(DefaultShapeBeforeLabel(), edgeRecord);
  EXPECT_EQ(ArchiveCause([&] { ReadShape(wrongClass); }), CArchiveException::badClass);

  const std::vector<BYTE> complete = Concat(DefaultShapeBeforeLabel(), ByteList({0, 0}));
  // Of the 64 bytes, a cut of 1 halves the label's tag, 2 removes it, 20 ends the stream at byte
  // 44, inside the extent (40 to 55), and 64 - 15 = 49 leaves the class record and one byte of the
  // pen.
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{20}, complete.size() - 15}) {
    const std::vector<BYTE> shortBytes(complete.begin(), complete.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(ArchiveCause([&] { ReadShape(shortBytes); }), CArchiveException::endOfFile) << cut;
  }
}

TEST(ShapeArchive, ALabelNamingItselfAsItsLabelIsRefused) {
  CKVArea label(true, nullptr);
  label.SetAreaLabel(&label);
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << &label; });
  // The label lives on the stack and is its own owner, so it is detached without being deleted,
  // and the owner is cleared before it goes out of scope.
  label.DetachAreaLabel();
  label.SetOwner(nullptr);
  // The stored pointer refers back to the object whose record is still being read. Loading reports
  // this as badIndex instead of building a shape that is its own label.
  EXPECT_EQ(ArchiveCause([&] { ReadShape(bytes); }), CArchiveException::badIndex);
}

TEST(ShapeArchive, AreaLabelsAreAttachedReplacedAndHandedOut) {
  CPointShape shape({Pt(0, 0), Pt(10, 10)});
  auto* first = new CKVArea(true, nullptr);
  shape.SetAreaLabel(first);
  EXPECT_EQ(first->GetOwner(), &shape);
  EXPECT_EQ(shape.GetAreaLabel(), first);
  EXPECT_FALSE(shape.HasAreaLabel());  // the base has no area
  shape.SetAreaLabel(first);           // the same label again stays
  EXPECT_EQ(shape.GetAttachedLabel(), first);

  // GetAreaLabel hides a label whose m_bAttached is false, while GetAttachedLabel returns the
  // pointer regardless. The shape still holds the label.
  first->m_bAttached = false;
  EXPECT_EQ(shape.GetAreaLabel(), nullptr);
  EXPECT_EQ(shape.GetAttachedLabel(), first);

  auto* second = new CKVArea(true, nullptr);
  shape.SetAreaLabel(second);  // deletes the first (the sanitizers see a leak otherwise)
  std::unique_ptr<CKVDimStr> detached(shape.DetachAreaLabel());
  EXPECT_EQ(detached.get(), second);
  EXPECT_EQ(shape.GetAttachedLabel(), nullptr);
  shape.SetAreaLabel(new CKVDimStr(true, nullptr));
  shape.DestroyAreaLabel();
  EXPECT_EQ(shape.GetAttachedLabel(), nullptr);
}

TEST(ShapeArchive, InformationStringsGoInAndOutInOrder) {
  CKVShape shape;
  CStringArray in;
  for (const char* s : {"one", "two", "three", "four", "five", "six"}) in.Add(CString(s));
  shape.SetInfoFieldArray(in);
  CString f[5];
  shape.GetInfoFields(f[0], f[1], f[2], f[3], f[4]);
  EXPECT_EQ(f[4].str(), "five");
  CStringArray out;
  shape.GetInfoFieldArray(out);
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_EQ(out[0].str(), "one");
  // A shorter array also clears the fields it does not reach: with two strings, field 2 changes
  // from "three" to empty.
  in.SetSize(2);
  shape.SetInfoFieldArray(in);
  EXPECT_EQ(shape.GetInfoField(1).str(), "two");
  EXPECT_TRUE(shape.GetInfoField(2).IsEmpty());
}

TEST(ShapeArchive, GetPrevWalksTheLayerBackToFront) {
  CKVShape shapes[3];
  CKVShapeArray layer;
  for (CKVShape& s : shapes) layer.Add(&s);
  // GetPrev takes a position one past the entry it returns and lowers it by one: 3 returns the
  // entry at index 2 and leaves 2, and 0 ends the walk.
  INT_PTR position = layer.GetSize();
  std::vector<CKVShape*> visited;
  while (position > 0) visited.push_back(layer.GetPrev(position));
  EXPECT_EQ(visited, (std::vector<CKVShape*>{&shapes[2], &shapes[1], &shapes[0]}));
  EXPECT_EQ(position, 0);

  // With three entries the valid positions are 1 to 3. A refused position must stay unchanged, so
  // it may not be lowered before the check.
  for (INT_PTR bad : {INT_PTR{0}, INT_PTR{4}, INT_PTR{-1}}) {
    INT_PTR p = bad;
    EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { layer.GetPrev(p); })) << bad;
    EXPECT_EQ(p, bad);
  }
}

}  // namespace
