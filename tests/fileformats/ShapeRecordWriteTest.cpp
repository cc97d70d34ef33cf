// Shapes writing their Kestova records through the conversion context of the file writer:
// the pens, fills and fonts of real shapes reach the file in their packed forms and leave
// the palette and font table as the writer then stores them.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fileformats/MacDocFileConverter.h"
#include "platform/files/MemFile.h"
#include "render/PenModel.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/FakeRenderDocument.h"

namespace {

using Bytes = std::vector<BYTE>;

struct FourColourDocument : CDrawTestDocument {
  FourColourDocument() { SetPalette({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)}); }
};

struct ShapeRecordWriteTest : ::testing::Test {
  ShapeRecordWriteTest() : writer(MacFormat::kvd, &file, &document) {}

  Bytes Written() {
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  static Bytes Slice(const Bytes& b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  static void Place(CKVShape& shape, int x, int y, int w, int h) {
    const LongPoint corners[] = {LongPoint(x, y), LongPoint(x + w, y), LongPoint(x + w, y + h), LongPoint(x, y + h)};
    for (int i = 0; i < 4; ++i) shape.SetShapePoint(i, corners[i]);
    shape.UpdateExtent();
    shape.SetDatumIndex(CKVShape::datumDefault);
  }

  FourColourDocument document;
  CMemFile file;
  CMacDocFileConverter writer;
};

TEST_F(ShapeRecordWriteTest, ARectanglesPenAndFillAreItsPackedForms) {
  CKVRectangle rectangle(CKVRectangle::methodCorner);
  Place(rectangle, 10, 20, 30, 40);
  PenModel pen;
  pen.color = 0x1000000 | 2;
  pen.width = 0xA1;
  pen.flags = 2 | PenModel::borderOutside << 4;
  pen.endMarks = 0x30;
  rectangle.SetPenModelRaw(pen);
  rectangle.SetFillModelRaw(FillModel(FillModel::kindColor, RGB(12, 34, 56)));

  EXPECT_EQ(rectangle.WriteKvd(&writer), 1);
  const Bytes written = Written();
  ASSERT_GE(written.size(), 2u + 44u);
  const std::size_t record = 2;
  EXPECT_EQ(Slice(written, record, 4), (Bytes{0, 0, 0, 2}));  // the first identity
  EXPECT_EQ(Slice(written, record + CMacDocConverter::kPenOffset, 8),
            (Bytes{0x00, 0x01, 0x03, 0x01, 0x92, 0x30, 0x00, 0x03}));
  // The fill's colour was not in the palette: it is now its fifth entry.
  EXPECT_EQ(Slice(written, record + CMacDocConverter::kHeaderBytes, 4), (Bytes{0, 1, 0, 5}));
  ASSERT_EQ(document.palette.GetEntryCount(), 5);
  PALETTEENTRY added{};
  document.palette.GetPaletteEntries(4, 1, &added);
  EXPECT_EQ(RGB(added.peRed, added.peGreen, added.peBlue), RGB(12, 34, 56));
  EXPECT_EQ(writer.m_nRecordNumber, 1);

  // A second rectangle of that colour finds the entry.
  CKVRectangle second(CKVRectangle::methodCorner);
  Place(second, 0, 0, 5, 5);
  second.SetFillModelRaw(FillModel(FillModel::kindColor, RGB(12, 34, 56)));
  second.WriteKvd(&writer);
  const Bytes both = Written();
  const std::size_t secondRecord = written.size() + 2;
  EXPECT_EQ(Slice(both, secondRecord, 4), (Bytes{0, 0, 0, 4}));
  EXPECT_EQ(Slice(both, secondRecord + CMacDocConverter::kHeaderBytes, 4), (Bytes{0, 1, 0, 5}));
  EXPECT_EQ(document.palette.GetEntryCount(), 5);
}

TEST_F(ShapeRecordWriteTest, ATextsRunsNameTheFontTable) {
  CKVText text(CKVText::boxFixed);
  CStyledTextStyle gothic;
  gothic.color = RGB(255, 0, 0);
  gothic.font.lfHeight = -16;
  gothic.font.lfWeight = FW_BOLD;
  gothic.font.lfCharSet = 128;
  std::strcpy(gothic.font.lfFaceName, "MS PGothic");
  CStyledTextStyle western = gothic;
  western.font.lfCharSet = 0;
  western.font.lfWeight = FW_NORMAL;
  western.font.lfItalic = 1;
  for (char c : {'a', 'b'}) text.GetStyledText().AppendChar(static_cast<BYTE>(c), gothic);
  text.GetStyledText().AppendChar('c', western);
  Place(text, 10, 10, 100, 40);

  EXPECT_EQ(text.WriteKvd(&writer), 1);
  const Bytes written = Written();
  // The record, its label block, the text block's 22 bytes, the characters, the run count.
  const std::size_t runs = 2 + 100 + 38 + 22 + 3 + 2;
  ASSERT_EQ(written.size(), runs + 2 * 20);
  EXPECT_EQ(Slice(written, runs - 2, 2), (Bytes{0, 2}));
  // Each run: start, height, size, font number, style, 0, size, then the colour.
  EXPECT_EQ(Slice(written, runs, 12), (Bytes{0, 0, 0, 0, 0, 16, 0, 12, 0, 1, 1, 0}));
  EXPECT_EQ(Slice(written, runs + 20, 12), (Bytes{0, 0, 0, 2, 0, 16, 0, 12, 0, 2, 2, 0}));
  EXPECT_EQ(Slice(written, runs + 14, 6), (Bytes{0xFF, 0, 0, 0, 0, 0}));
  ASSERT_EQ(writer.m_fontTableNames.GetSize(), 2);
  EXPECT_EQ(writer.m_fontTableNames[0], CString("MS PGothic"));
  EXPECT_EQ(writer.m_fontTableCharsets[0], 128);
  EXPECT_EQ(writer.m_fontTableCharsets[1], 0);
}

TEST_F(ShapeRecordWriteTest, MembersCanWriteToAnotherOutput) {
  CMemFile members;
  CFile* const output = writer.m_pFile;
  writer.m_pFile = &members;
  CKVRectangle rectangle(CKVRectangle::methodCorner);
  Place(rectangle, 0, 0, 5, 5);
  rectangle.WriteKvd(&writer);
  writer.m_pFile = output;
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_GT(members.GetLength(), 40u);
}

}  // namespace
