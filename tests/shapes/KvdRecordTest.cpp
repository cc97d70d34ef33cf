// The shapes' common part of the Kestova binary drawing file: the record header, the fill
// part, the information and label blocks, and the writer's framing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/ByteSwapCursor.h"
#include "dimensions/KVDimStr.h"
#include "shapes/LinkVertex.h"
#include "shapes/TestShapes.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"

namespace {

using Bytes = std::vector<BYTE>;

// The left operand is taken by value, so a chain of sums appends to one growing copy and the
// expected bytes can be written piece by piece in file order.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct KvdRecordTest : ::testing::Test {
  // The shape writes its header straight into this buffer, so a test can read the bytes without
  // going through the writer's output.
  KvdRecordTest() { writer.m_pRecord = record; }

  // The header as the file holds it: written by the shape, then converted.
  Bytes Header(CKVShape& shape) {
    // A plain shape returns 0 and leaves its header in the buffer. The conversion works in place,
    // so it must follow the write: before it, the numbers still stand in memory order, low byte
    // first.
    EXPECT_EQ(shape.WriteKvd(&writer), 0);
    ByteSwapCursor(record).SwapKvdShapeHeader();
    return Bytes(record, record + CMacDocConverter::kHeaderBytes);
  }
  static Bytes At(const Bytes& header, int offset, int count) {
    return Bytes(header.begin() + offset, header.begin() + offset + count);
  }
  // Joins bytes 34 and 35, high byte first: {0x00, 0x28} reads as 0x0028.
  static unsigned Flags(const Bytes& header) { return header[34] << 8 | header[35]; }

  CFakeMacDocConverter writer;
  // Longer than the header, because a fill shape puts its own part at bytes 40 to 43.
  BYTE record[48] = {};
};

TEST_F(KvdRecordTest, TheHeaderCarriesIdentityContainerAndRotation) {
  CKVShape shape;
  shape.SetRotation(Fixed(90));
  const Bytes header = Header(shape);
  // Asked again after the write, the writer must give the same number that went into the header,
  // so a shape keeps one identity.
  const DWORD identity = writer.GetIdentity(&shape);
  EXPECT_NE(identity, 0u);
  EXPECT_EQ(At(header, 0, 4), Big32(identity));
  EXPECT_EQ(At(header, 4, 2), (Bytes{0, 0}));  // the concrete writer's type
  EXPECT_EQ(At(header, 6, 4), (Bytes{0, 0, 0, 0}));
  // The angle is 16.16 fixed point, high byte first: 90 is 0x5A in the whole part and zero in the
  // fraction.
  EXPECT_EQ(At(header, 10, 4), (Bytes{0x00, 0x5A, 0x00, 0x00}));

  CKVShape group, member;
  // With a parent set, bytes 6 to 9 hold the parent's identity. Without one they were zero above,
  // which fits the identity 0 that a null shape gets below.
  writer.m_pParent = &group;
  const Bytes inGroup = Header(member);
  EXPECT_EQ(At(inGroup, 6, 4), Big32(writer.GetIdentity(&group)));
  EXPECT_NE(writer.GetIdentity(&group), identity);
  EXPECT_NE(writer.GetIdentity(&member), writer.GetIdentity(&group));
  EXPECT_EQ(writer.GetIdentity(nullptr), 0u);
}

TEST_F(KvdRecordTest, DatumPointYFirstAndItsFlags) {
  CKVShape shape;
  shape.SetDatum(Pt(1, 2));
  Bytes header = Header(shape);
  // The point (1, 2) is stored as 2, then 1.
  EXPECT_EQ(At(header, 26, 8), (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(Flags(header), 0x0040u);

  CKVShape locked;  // the centre datum
  locked.SetLocked(true);
  // 0x0028 is 0x0020, which an unlocked shape with the centre datum has too, plus 0x0008 for the
  // lock.
  EXPECT_EQ(At(Header(locked), 34, 2), (Bytes{0x00, 0x28}));

  CPointShape indexed({Pt(3, 4), Pt(5, 6)});
  // A datum given by index sets neither datum flag, yet the header still holds coordinates: those
  // of point 1, (5, 6), again y first.
  indexed.SetDatumIndex(1);
  header = Header(indexed);
  EXPECT_EQ(Flags(header), 0u);
  EXPECT_EQ(At(header, 26, 8), (Bytes{0x00, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}));
}

TEST_F(KvdRecordTest, ThePenPartIsTheExportersAndItsEndStyleBitsAreFlags) {
  // Laid out as in memory. The conversion turns 0x01 0x00 into 0x00 0x01 and 0x34 0x12 into 0x12
  // 0x34, but leaves the second pair alone, because those are two single bytes.
  const BYTE part[] = {0x01, 0x00, 0x02, 0x01, 0x34, 0x12, 0x05, 0x00};
  std::copy(std::begin(part), std::end(part), writer.penPart);
  struct Case {
    BYTE penFlags;
    unsigned flags;
  };
  // The two top bits of the pen flags move up by four places: 0x40 becomes 0x0400, 0x80 becomes
  // 0x0800, and 0xC0 gives both. The 0x10 set in each case must not show up.
  for (const Case c : {Case{0x10, 0}, Case{0x50, 0x0400}, Case{0x90, 0x0800}, Case{0xD0, 0x0C00}}) {
    CKVShape shape;
    PenModel pen;
    pen.flags = c.penFlags;
    shape.SetPenModelRaw(pen);
    const Bytes header = Header(shape);
    EXPECT_EQ(At(header, 18, 8), (Bytes{0x00, 0x01, 0x02, 0x01, 0x12, 0x34, 0x00, 0x05}));
    EXPECT_EQ(Flags(header), c.flags | 0x0020) << int(c.penFlags);
  }
  EXPECT_EQ(writer.calls.front(), "ExportPen(1)");
}

TEST_F(KvdRecordTest, LabelAndInformationFlags) {
  CKVShape shape;
  EXPECT_EQ(At(Header(shape), 14, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(At(Header(shape), 36, 4), (Bytes{0, 0, 0, 0}));

  shape.SetAreaLabel(new CKVArea(false, nullptr));  // the flag counts any area label attached
  // One filled string out of five is enough to set the information field at byte 36.
  shape.SetInfoFields("", "", "", "", "e");
  Bytes header = Header(shape);
  EXPECT_EQ(At(header, 14, 4), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(At(header, 36, 4), (Bytes{0, 0, 0, 1}));

  // A label of this class is attached like the other, but does not count for the field at byte 14.
  shape.SetAreaLabel(new CKVDimStr(true, nullptr));
  EXPECT_EQ(At(Header(shape), 14, 4), (Bytes{0, 0, 0, 0}));
  // A shape that goes away only unties its label, so the label has to be destroyed explicitly.
  shape.DestroyAreaLabel();
}

TEST_F(KvdRecordTest, TheShapesValidLinksAreBoundToTheRecordCounter) {
  CKVShape shape, other;
  CLinkVertexList links;
  // The shape is linked twice, with the other one in between, so binding has to go through the
  // whole list and not stop at the first match.
  for (CKVShape* s : {&shape, &other, &shape}) {
    auto* link = new CLinkVertex(5, s, 0);
    link->m_bValid = true;
    links.AddTail(link);
  }
  writer.m_pLinks = &links;
  writer.m_nRecordNumber = 12;
  Header(shape);
  // The counter moves by one for the record, not by one for each of the shape's two links.
  EXPECT_EQ(writer.m_nRecordNumber, 13);
  Header(other);
  EXPECT_EQ(writer.m_nRecordNumber, 14);
  std::vector<LONG> records;
  for (POSITION p = links.GetHeadPosition(); p;) {
    const CLinkVertex* link = links.GetNext(p);
    // Binding clears the valid mark, and the link then names its shape by record number.
    EXPECT_FALSE(link->m_bValid);
    records.push_back(link->m_nRecord);
  }
  EXPECT_EQ(records, (std::vector<LONG>{12, 13, 12}));
  links.DeleteAll();
}

TEST_F(KvdRecordTest, AFillShapeAddsTheFillersKindAndValueAndWritesNothing) {
  const BYTE fill[] = {0x02, 0x00, 0x48, 0x00};
  std::copy(std::begin(fill), std::end(fill), writer.fillPart);
  CKVFillShape shape;
  shape.SetFillModelRaw(FillModel(FillModel::kindPattern, 71));
  EXPECT_EQ(shape.WriteKvd(&writer), 0);
  ByteSwapCursor cursor(record);
  // Uses its own cursor instead of the helper, because the cursor must go on from the end of the
  // header to convert the two shorts of the fill part.
  cursor.SwapKvdShapeHeader();
  cursor.SwapShorts(2);
  EXPECT_EQ(Bytes(record + 40, record + 44), (Bytes{0x00, 0x02, 0x00, 0x48}));
  EXPECT_EQ(writer.calls, (std::vector<std::string>{"ExportPen(1)", "ExportFill(2)"}));
  // Both parts stay in the record buffer. The base shapes send nothing to the output themselves.
  EXPECT_TRUE(writer.Written().empty());
}

// ---- the blocks after a record ----

const Bytes kEmptyString = {0x00, 0x00};

TEST_F(KvdRecordTest, TheInformationBlockHoldsTheFiveStrings) {
  CKVShape shape;
  shape.SetInfoFields("Door", "", "", "", "");
  shape.WriteKvdInfoAndLabel(&writer);
  // The first word counts the bytes after it: 4 for the two words, 6 for "Door" with its length
  // byte and closing zero, and 2 for each of the four empty strings, 18 or 0x12 in all.
  const Bytes name = {0x00, 0x12, 0x00, 0x01, 0x00, 0x01, 0x04, 'D', 'o', 'o', 'r', 0x00};
  EXPECT_EQ(writer.Written(), name + kEmptyString + kEmptyString + kEmptyString + kEmptyString);
  EXPECT_EQ(writer.calls.front(), "WritePString(Door,31)");
}

TEST_F(KvdRecordTest, LongStringsAreCutToThirtyCharacters) {
  CKVShape shape;
  const std::string text(35, 'x');
  shape.SetInfoFields("", "", "", "", text.c_str());
  shape.WriteKvdInfoAndLabel(&writer);
  // The size is 4 + 4 * 2 + 1 + 30 + 1 = 44, or 0x2C, so it is worked out from the cut string and
  // not from the 35 characters given.
  Bytes expected = Bytes{0x00, 0x2C, 0x00, 0x01, 0x00, 0x01} + kEmptyString + kEmptyString + kEmptyString +
                   kEmptyString + Bytes{0x1E};
  expected.insert(expected.end(), 30, 'x');
  expected.push_back(0x00);
  EXPECT_EQ(writer.Written(), expected);
}

TEST_F(KvdRecordTest, NoStringsNoLabelNoPendingBytesWriteNothing) {
  CKVShape shape;
  // This label is of the class that is not listed, so it must not bring about a label block.
  shape.SetAreaLabel(new CKVDimStr(true, nullptr));
  shape.WriteKvdInfoAndLabel(&writer);
  EXPECT_TRUE(writer.Written().empty());
  EXPECT_TRUE(writer.calls.empty());
  shape.DestroyAreaLabel();
}

TEST_F(KvdRecordTest, TheLabelBlockListsTheLabelAndThePendingWords) {
  CKVShape shape;
  auto* label = new CKVArea(true, nullptr);
  shape.SetAreaLabel(label);
  for (int i = 0; i < 9; ++i) writer.m_pending[i] = static_cast<BYTE>(i + 1);
  writer.m_nPending = 9;
  shape.WriteKvdInfoAndLabel(&writer);
  // The second long is the number of entries, one label and three words. The third is the 6 bytes
  // of an entry, and the fourth their product, 24 or 0x18.
  const Bytes header = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                        0x18, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Nine pending bytes make three entries of four bytes, each read low byte first, so 1, 2, 3, 4
  // comes out as 04 03 02 01. The last is filled up with zeros, and the tags count up from 0x0258.
  const Bytes words = {0x02, 0x58, 0x04, 0x03, 0x02, 0x01, 0x02, 0x59, 0x08, 0x07, 0x06, 0x05,
                       0x02, 0x5A, 0x00, 0x00, 0x00, 0x09};
  // 30 header bytes and 4 entries of 6 make 54, or 0x36. The size word does not count itself.
  const Bytes size = {0x00, 0x36};
  const Bytes labelId = {0x00, 0x66};
  EXPECT_EQ(writer.Written(), size + header + labelId + Big32(writer.GetIdentity(label)) + words);
  // The pending bytes are used up, so the next shape's block cannot repeat them.
  EXPECT_EQ(writer.m_nPending, 0);
  shape.DestroyAreaLabel();
}

TEST_F(KvdRecordTest, ALabelAloneIsOneEntryAndPendingBytesAloneNeedNoLabel) {
  CKVShape shape;
  shape.SetAreaLabel(new CKVArea(true, nullptr));
  shape.WriteKvdInfoAndLabel(&writer);
  Bytes written = writer.Written();
  ASSERT_EQ(written.size(), 2u + 30u + 6u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), (Bytes{0x00, 0x24}));
  shape.DestroyAreaLabel();

  // A second writer, because the first one's output keeps growing and still holds the label's
  // block.
  CFakeMacDocConverter other;
  CKVShape text;
  other.m_pending[0] = 0xAA;
  other.m_nPending = 1;
  text.WriteKvdInfoAndLabel(&other);
  written = other.Written();
  ASSERT_EQ(written.size(), 2u + 30u + 6u);
  EXPECT_EQ(Bytes(written.end() - 6, written.end()), (Bytes{0x02, 0x58, 0x00, 0x00, 0x00, 0xAA}));
}

TEST_F(KvdRecordTest, ARecordIsItsBigEndianLengthAndItsBytes) {
  const BYTE bytes[] = {1, 2, 3};
  writer.WriteRecord(bytes, 3);
  EXPECT_EQ(writer.Written(), (Bytes{0x00, 0x03, 1, 2, 3}));
  // The length must fit in 16 bits, so 0x10000 is one too many. The refusal has to come before
  // anything is read or written: the array holds three bytes, and the output stays at five.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { writer.WriteRecord(bytes, 0x10000); }));
  EXPECT_EQ(writer.Written().size(), 5u);
}

}  // namespace
