// The text shape's record of the binary drawing files: the 100-byte record (".v55": 104), the
// information and label blocks (the label block carrying the runs' character sets), then the
// text block with the bytes and their style runs, the same in both formats.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/gdi/GdiObject.h"
#include "render/ByteSwapCursor.h"
#include "shapes/KvdBytes.h"
#include "shapes/KvdRecord.h"
#include "shapes/KVText.h"
#include "shapes/MacDocConverter.h"

namespace {

constexpr int kRecordBytes = 100;
constexpr SHORT kTextType = 40;
constexpr WORD kFlagMiddle = 0x0400;
constexpr WORD kFlagBottom = 0x0800;
constexpr int kRunBytes = 20;
// The text length is a 16-bit field.
constexpr int kMaxTextBytes = 0x7FFF;


unsigned Clamp16(long long v) { return static_cast<WORD>(std::clamp<long long>(v, -0x8000, 0x7FFF)); }

BYTE SpacingByte(SHORT spacing) {
  switch (spacing) {
    case TextParams::spacingOneAndHalf: return 0xFE;
    case TextParams::spacingDouble: return 0xFF;
    default: return 0xFD;
  }
}

SHORT Justification(BYTE horzJust) {
  switch (horzJust) {
    case TextParams::justCentre: return 1;
    case TextParams::justRight: return -1;
    default: return 0;
  }
}

COLORREF ResolveColour(COLORREF color, CPalette* palette) {
  if (!(color & 0x1000000)) return color;
  PALETTEENTRY entry{};
  if (!palette || palette->GetPaletteEntries(color & 0xFF, 1, &entry) != 1) return RGB(0, 0, 0);
  return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

}  // namespace

int CKVText::WriteKvd(CMacDocConverter* converter) {
  if (m_text.IsEmpty()) return 0;
  // The character count is a 16-bit field: a text it cannot hold fails the save rather than
  // writing a file that does not read back.
  const int length = m_text.GetLength();
  if (length > kMaxTextBytes) AfxThrowInvalidArgException();

  struct Run {
    int start;
    CStyledTextStyle style;
  };
  boost::container::small_vector<Run, 4> runs;
  CString bytes;
  // Every run but the empty one at the end.
  for (int position = m_text.GetStartPosition(); position >= 0 && position < length;) {
    Run run{position, {}};
    bool lineEnded = false;
    m_text.GetNextRun(position, bytes, run.style, lineEnded);
    runs.push_back(run);
  }
  if (runs.size() > 0x7FFF) AfxThrowInvalidArgException();

  const int d = converter->FillShift();
  const int recordBytes = kRecordBytes + d;
  BYTE record[kRecordBytes + 4] = {};
  BYTE* const previousRecord = converter->m_pRecord;
  converter->m_pRecord = record;
  CKVFillShape::WriteKvd(converter);
  converter->m_pRecord = previousRecord;

  const int flagsOffset = kvdheader::kFlags + converter->HeaderShift();
  PutMachine<SHORT>(record + kvdheader::kType, kTextType);
  // Text records always say a label block follows; it carries the runs' character sets.
  PutMachine<std::int32_t>(record + kvdheader::kLabelFlag, 1);
  WORD flags = 0;
  std::memcpy(&flags, record + flagsOffset, sizeof flags);
  if (m_textParams.vertJust == TextParams::justMiddle) flags |= kFlagMiddle;
  if (m_textParams.vertJust == TextParams::justBottom) flags |= kFlagBottom;
  PutMachine<WORD>(record + flagsOffset, flags);
  record[44 + d] = IsFixedBox() ? 1 : 0;
  record[56 + d] = SpacingByte(m_textParams.spacing);
  PutMachine<SHORT>(record + 58 + d, Justification(m_textParams.horzJust));
  for (int i = 0; i < 4; ++i) {
    BYTE* item = record + 60 + d + 10 * i;
    PutMachine<std::int32_t>(item + 2, m_corners[i].x.Raw());
    PutMachine<std::int32_t>(item + 6, m_corners[i].y.Raw());
  }
  ByteSwapCursor cursor(record);
  if (converter->IsNative())
    cursor.SwapV55ShapeHeader();
  else
    cursor.SwapKvdShapeHeader();
  cursor.SwapShorts(converter->FillBytes() / 2);
  cursor.Skip(2);
  cursor.SwapLongs(2);
  cursor.SwapShorts(1);
  cursor.Skip(2);
  cursor.SwapShorts(1);  // the justification
  cursor.SwapFlaggedPoints(4);
  converter->WriteRecord(record, recordBytes);

  // The character set of each run (as many as the block holds) goes into the label block.
  const int charsets = std::min(static_cast<int>(runs.size()), CMacDocConverter::kMaxPendingBytes);
  for (int i = 0; i < charsets; ++i)
    converter->m_pending[i] = runs[static_cast<std::size_t>(i)].style.font.lfCharSet;
  converter->m_nPending = charsets;
  WriteKvdInfoAndLabel(converter);

  // Sized beforehand and written in place; most texts' blocks fit on the stack.
  KvdBlock<256> block(22 + static_cast<std::size_t>(length) + 2 + runs.size() * kRunBytes);
  unsigned box[4] = {};
  if (m_rotation.Raw() == 0) {
    box[0] = Clamp16(converter->DocToDeviceLength(m_corners[0].y));
    box[1] = Clamp16(converter->DocToDeviceLength(m_corners[0].x));
    box[2] = Clamp16(converter->DocToDeviceLength(m_corners[2].y));
    box[3] = Clamp16(converter->DocToDeviceLength(m_corners[2].x));
  }
  BYTE* at = block.data();
  for (int copy = 0; copy < 2; ++copy)
    for (unsigned v : box) at = StoreBig16(at, v);
  at = StoreBig16(at, static_cast<unsigned>(length));
  at = StoreBig32(at, static_cast<DWORD>(runs.size() * kRunBytes + 2));
  const BYTE* text = m_text.GetBytes();
  for (int i = 0; i < length; ++i) *at++ = text[i] == 10 ? 13 : text[i];
  at = StoreBig16(at, static_cast<unsigned>(runs.size()));
  CPalette* palette = converter->GetPalette();
  for (const Run& run : runs) {
    SHORT number = 0, size = 0;
    BYTE style = 0;
    converter->ExportFont(run.style.font, number, size, style);
    at = StoreBig32(at, static_cast<DWORD>(run.start));
    at = StoreBig16(at, Clamp16(std::llabs(static_cast<long long>(run.style.font.lfHeight))));
    at = StoreBig16(at, static_cast<WORD>(size));
    at = StoreBig16(at, static_cast<WORD>(number));
    *at++ = style;
    *at++ = 0;
    at = StoreBig16(at, static_cast<WORD>(size));
    const COLORREF colour = ResolveColour(run.style.color, palette);
    at = StoreBig16(at, static_cast<unsigned>(GetRValue(colour)) << 8);
    at = StoreBig16(at, static_cast<unsigned>(GetGValue(colour)) << 8);
    at = StoreBig16(at, static_cast<unsigned>(GetBValue(colour)) << 8);
  }
  converter->Write(block.data(), static_cast<UINT>(at - block.data()));
  return 1;
}

int CKVText::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
