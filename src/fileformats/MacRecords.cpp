/*
 * Lays out the attribute records of the drawing files at fixed byte offsets. Store and Load copy
 * fields in the machine's own byte order, while Swap walks a cursor over the same layout and
 * reverses the multi-byte fields. A record must therefore be swapped before it is loaded from a
 * file of the other byte order, and after it is stored for one. A change to a layout has to be
 * made in all functions of its record.
 */
#include "fileformats/MacRecords.h"

#include <cstring>

#include "geometry/Fixed.h"

namespace {

// Copies bytes because fields may lie at unaligned offsets. The type of the value decides how many
// bytes are written, so changing a member's type changes the file layout.
template <class T>
void Put(BYTE* out, int offset, T value) {
  std::memcpy(out + offset, &value, sizeof value);
}

template <class T>
T Get(const BYTE* in, int offset) {
  T value{};
  std::memcpy(&value, in + offset, sizeof value);
  return value;
}

bool HasOpacity(MacFormat format) { return format == MacFormat::v55; }

}  // namespace

// Precision finer than the raw fixed-point unit is lost here.
LONG ToMacFixed(double value) { return Fixed(value).Raw(); }

double FromMacFixed(LONG raw) { return Fixed::FromRaw(raw).ToDouble(); }

// ---- pen: int16 width, byte border, byte kind, int16 flags, int16 index, (int16 opacity)

void MacPenRecord::Store(BYTE* out, MacFormat format) const {
  Put(out, 0, width);
  Put(out, 2, border);
  Put(out, 3, kind);
  Put(out, 4, flags);
  Put(out, 6, index);
  // The shorter record ends at byte 8, so writing an opacity there would run into whatever follows
  // it.
  if (HasOpacity(format)) Put(out, 8, opacity);
}

MacPenRecord MacPenRecord::Load(const BYTE* in, MacFormat format) {
  MacPenRecord pen;
  pen.width = Get<SHORT>(in, 0);
  pen.border = in[2];
  pen.kind = in[3];
  pen.flags = Get<WORD>(in, 4);
  pen.index = Get<WORD>(in, 6);
  if (HasOpacity(format)) pen.opacity = Get<SHORT>(in, 8);
  return pen;
}

// The steps follow the layout: 2 bytes of width, 2 single bytes left alone, then 4 or 6 bytes,
// together 8 or 10.
void MacPenRecord::Swap(ByteSwapCursor& cursor, MacFormat format) {
  cursor.SwapShorts(1);
  cursor.Skip(2);
  cursor.SwapShorts(HasOpacity(format) ? 3 : 2);
}

// ---- fill: int16 kind, int16 index, (int16 opacity)

void MacFillRecord::Store(BYTE* out, MacFormat format) const {
  Put(out, 0, kind);
  Put(out, 2, index);
  if (HasOpacity(format)) Put(out, 4, opacity);
}

MacFillRecord MacFillRecord::Load(const BYTE* in, MacFormat format) {
  MacFillRecord fill;
  fill.kind = Get<WORD>(in, 0);
  fill.index = Get<WORD>(in, 2);
  if (HasOpacity(format)) fill.opacity = Get<SHORT>(in, 4);
  return fill;
}

void MacFillRecord::Swap(ByteSwapCursor& cursor, MacFormat format) { cursor.SwapShorts(HasOpacity(format) ? 3 : 2); }

// ---- text parameters: the font triple, a zero byte, int16 justification, spacing, case

void MacTextParams::Store(BYTE* out) const {
  Put(out, 0, font.number);
  Put(out, 2, font.size);
  Put(out, 4, font.style);
  // Clears the filler that puts the justification at an even offset, so no leftover byte of the
  // buffer reaches the file.
  Put(out, 5, BYTE{0});
  Put(out, 6, justification);
  Put(out, 8, spacing);
  Put(out, 9, textCase);
}

MacTextParams MacTextParams::Load(const BYTE* in) {
  MacTextParams params;
  params.font.number = Get<SHORT>(in, 0);
  params.font.size = Get<SHORT>(in, 2);
  params.font.style = in[4];
  params.justification = Get<SHORT>(in, 6);
  params.spacing = in[8];
  params.textCase = in[9];
  return params;
}

// The skipped pairs are single bytes: style and filler, then spacing and case. Swapping them as
// shorts would exchange the two.
void MacTextParams::Swap(ByteSwapCursor& cursor) {
  cursor.SwapShorts(2);
  cursor.Skip(2);
  cursor.SwapShorts(1);
  cursor.Skip(2);
}

// ---- parallel attributes: the fill, int32 width, int16 flags

void MacParallelRecord::Store(BYTE* out, MacFormat format) const {
  // The fill's size shifts all that follows: after a 6-byte ".v55" fill the width is at 6 and the
  // flags at 10.
  const int at = MacFillRecord::Size(format);
  fill.Store(out, format);
  Put(out, at, width);
  Put(out, at + 4, flags);
}

MacParallelRecord MacParallelRecord::Load(const BYTE* in, MacFormat format) {
  const int at = MacFillRecord::Size(format);
  MacParallelRecord attr;
  attr.fill = MacFillRecord::Load(in, format);
  attr.width = Get<LONG>(in, at);
  attr.flags = Get<WORD>(in, at + 4);
  return attr;
}

void MacParallelRecord::Swap(ByteSwapCursor& cursor, MacFormat format) {
  MacFillRecord::Swap(cursor, format);
  cursor.SwapLongs(1);
  cursor.SwapShorts(1);
}

// ---- dimension format: int16 type, five flag bytes, a spare byte, four int16, three int32

MacDimFormat MacDimFormat::Load(const BYTE* in) {
  MacDimFormat format;
  format.type = Get<SHORT>(in, 0);
  // The flags take bytes 2 to 6; byte 7 is the spare one, and the next field starts at 8.
  std::memcpy(format.flags, in + 2, kFlags);
  format.textDisplay = Get<SHORT>(in, 8);
  format.leader = Get<SHORT>(in, 10);
  format.symbol = Get<SHORT>(in, 12);
  format.tolerance = Get<SHORT>(in, 14);
  format.tolerance1 = Get<LONG>(in, 16);
  format.tolerance2 = Get<LONG>(in, 20);
  format.labelText = Get<LONG>(in, 24);
  return format;
}

// Covers 2 + 6 + 8 + 12 = 28 bytes, the end of the last field Load reads.
void MacDimFormat::Swap(ByteSwapCursor& cursor) {
  cursor.SwapShorts(1);
  cursor.Skip(6);
  cursor.SwapShorts(4);
  cursor.SwapLongs(3);
}

// ---- dimension standard: int16 standard, then ten int32

MacDimStandard MacDimStandard::Load(const BYTE* in) {
  MacDimStandard s;
  s.standard = Get<SHORT>(in, 0);
  // The order of the pointers is the order in the file. The values start at byte 2, directly after
  // the short, and the tenth ends at byte 42.
  LONG* const fields[] = {&s.witnessExtension, &s.witnessGap,          &s.textGap,
                          &s.leaderLength,     &s.outsideLength,       &s.toleranceTextScale,
                          &s.toleranceSpaceScale, &s.centreLength,     &s.centreGap,
                          &s.centreExtension};
  int at = 2;
  for (LONG* field : fields) {
    *field = Get<LONG>(in, at);
    at += 4;
  }
  return s;
}

void MacDimStandard::Swap(ByteSwapCursor& cursor) {
  cursor.SwapShorts(1);
  cursor.SwapLongs(10);
}
