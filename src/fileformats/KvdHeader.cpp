/*
 * Translates the header and trailer of the drawing files between structs in machine order and the
 * bytes on disk. Store places each header field through HeaderBytes, which shifts ".kvd" offsets
 * for ".v55", and reverses the byte groups as its last step; Load reverses a private copy first
 * and then picks the fields out at the same offsets. Both depend on one offset list and one group
 * table, so a change to either affects reading and writing together. The trailer needs no such
 * table, as its seven words are simply big-endian. The small encoders at the end turn document
 * settings into their stored codes and back.
 */
#include "fileformats/KvdHeader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "fileformats/ResourceBlock.h"

namespace {

// Runs of groups whose bytes are reversed: first byte, group size, number of groups. The
// bytes between the runs stay as they are.
struct GroupRun {
  // Group g of a run begins at start + g * size. The run {16, 4, 4} thus reverses bytes 16-19,
  // 20-23, 24-27 and 28-31 separately.
  short start;
  short size;
  short count;
};

// No two groups overlap, and that makes a second pass undo the first. Single-byte fields of the
// ".kvd" header lie in the gaps, such as byte 39 between the runs that end at 37 and start at 40.
// The six formats repeat one pattern at steps of 28 bytes.
constexpr GroupRun kHeaderGroups[] = {
    {0, 4, 1},    {4, 2, 6},    {16, 4, 4},   {32, 2, 3},   {40, 2, 3},   {46, 4, 2},   {54, 2, 5},
    {70, 2, 3},   {78, 4, 2},   {86, 2, 1},   {90, 2, 19},  {128, 4, 2},  {136, 2, 1},  {138, 4, 2},
    {146, 2, 4},  {154, 4, 1},  {158, 2, 3},  {164, 4, 10}, {204, 2, 1},  {206, 4, 10},
    // the six dimension formats
    {246, 2, 1},  {254, 2, 4},  {262, 4, 3},  {274, 2, 1},  {282, 2, 4},  {290, 4, 3},
    {302, 2, 1},  {310, 2, 4},  {318, 4, 3},  {330, 2, 1},  {338, 2, 4},  {346, 4, 3},
    {358, 2, 1},  {366, 2, 4},  {374, 4, 3},  {386, 2, 1},  {394, 2, 4},  {402, 4, 3},
    {414, 8, 1},  {422, 2, 4},  {432, 2, 4},  {442, 2, 1},  {446, 2, 5},  {456, 4, 1},  {460, 2, 1},
    {466, 2, 2},  {470, 8, 1},  {482, 2, 1},  {486, 2, 1},  {490, 4, 1},  {496, 4, 2},
};

// ".kvd" offsets of the fields.
enum : int {
  // These are positions before the groups are reversed, so a field inside a larger group can sit
  // elsewhere in the file. They are the ".kvd" positions unless noted, and HeaderBytes::At moves
  // them for ".v55".
  atTag = 0,
  atMagic = 4,
  atVersion = 6,
  atVerticalResolution = 12,
  atHorizontalResolution = 14,
  atPageRect = 16,
  atPaperRect = 24,
  atDevice = 32,
  atPageHeight120 = 34,
  atPageWidth120 = 36,
  atFeed = 39,
  atZoom = 136,
  atScrollOrigin = 138,
  atPageGrid = 142,
  atUnitCode = 146,
  atPlaces = 148,
  atAngularUnits = 150,
  atAnglePlaces = 152,
  atResolution = 154,
  atDefaultScale = 158,
  atFour = 160,
  atCustomScale = 162,  // ".v55" only, at that offset
  atDimStandards = 162,
  atDimFormats = 246,
  atOrigin = 414,
  atFill = 424,
  atPen = 428,
  atText = 436,
  atParallel = 452,
  atGridShown = 463,
  atHideText = 464,
  atRulersShown = 465,
  atPrevScroll = 466,
  atSnapToObject = 478,
  atStandardRulers = 479,
  atHidePageBreaks = 480,
  atPrintFlags = 482,
  atAngleSnapHigh = 485,
  atPrevZoom = 488,
  atAngleSnapLow = 489,
  atFilletRadius = 490,
  atFilletMode = 494,
  atFilletTrim = 495,
  atChamferFirst = 496,
  atChamferSecond = 500,
  atChamferMode = 504,
};

// Little-endian fields at ".kvd" offsets moved to the format's.
class HeaderBytes {
 public:
  // Keeps the caller's pointer without owning it, so the buffer must outlive this object. The
  // methods are const because they change the bytes pointed to and not the object.
  HeaderBytes(BYTE* bytes, MacFormat format) : m_p(bytes), m_format(format) {}

  // The one place where the format matters for a field's position; callers pass ".kvd" offsets.
  // Adding to an offset before the call is right only while the sum stays in the same shifted
  // range.
  BYTE* At(int kvdOffset) const { return m_p + KvdHeaderOffset(kvdOffset, m_format); }
  // Copied bytewise because a shifted field need not be aligned for its type.
  void Put16(int offset, WORD v) const { std::memcpy(At(offset), &v, 2); }
  void Put32(int offset, DWORD v) const { std::memcpy(At(offset), &v, 4); }
  WORD Get16(int offset) const {
    WORD v;
    std::memcpy(&v, At(offset), 2);
    return v;
  }
  DWORD Get32(int offset) const {
    DWORD v;
    std::memcpy(&v, At(offset), 4);
    return v;
  }
  // Two int16 under one 4-byte group: the second in memory is the first in the file.
  void PutPair(int offset, SHORT fileFirst, SHORT fileSecond) const {
    // For 0x0102 first and 0x0304 second, memory holds 04 03 02 01, and reversing the four bytes
    // gives 01 02 03 04, both values big-endian and in file order. Writing them in plain order
    // would exchange the two in the file.
    Put16(offset, static_cast<WORD>(fileSecond));
    Put16(offset + 2, static_cast<WORD>(fileFirst));
  }
  void GetPair(int offset, SHORT& fileFirst, SHORT& fileSecond) const {
    // Mirrors PutPair, so it is meant for bytes whose groups have already been reversed back.
    fileSecond = static_cast<SHORT>(Get16(offset));
    fileFirst = static_cast<SHORT>(Get16(offset + 2));
  }

 private:
  BYTE* m_p;
  MacFormat m_format;
};

// Top and left share one group, bottom and right the next, so the order in the array is also the
// order in the file.
void PutRect(const HeaderBytes& h, int offset, const SHORT (&rect)[4]) {
  h.PutPair(offset, rect[0], rect[1]);
  h.PutPair(offset + 4, rect[2], rect[3]);
}
void GetRect(const HeaderBytes& h, int offset, SHORT (&rect)[4]) {
  h.GetPair(offset, rect[0], rect[1]);
  h.GetPair(offset + 4, rect[2], rect[3]);
}

}  // namespace

// Works in place and needs no format, since both kinds of header use the same table. The last
// group ends at byte 503, so the buffer must reach at least that far.
void SwapKvdDocHeader(BYTE* header) {
  for (const GroupRun& run : kHeaderGroups)
    for (int g = 0; g < run.count; ++g) {
      BYTE* p = header + run.start + g * run.size;
      std::reverse(p, p + run.size);
    }
}

int KvdHeaderOffset(int kvdOffset, MacFormat format) {
  // From 162 on ".v55" has the two 4-byte parts of the custom scale, which pushes everything
  // behind them by 8. Earlier offsets agree in both formats.
  if (format != MacFormat::v55 || kvdOffset < 162) return kvdOffset;
  // The shift grows by 2 after the fill, after the pen and after the parallel record, which have
  // more room in ".v55". The fill moves from 424 to 432, the pen from 428 to 438, the text from
  // 436 to 448 and the grid flag from 463 to 477.
  if (kvdOffset < atPen) return kvdOffset + 8;
  if (kvdOffset < atText) return kvdOffset + 10;
  if (kvdOffset < 462) return kvdOffset + 12;
  return kvdOffset + 14;
}

// The buffer must have room for KvdHeaderBytes(format) bytes. Until the last line it is in machine
// order, so it cannot be written out earlier.
void KvdHeader::Store(BYTE* out, MacFormat format) const {
  const int size = KvdHeaderBytes(format);
  // Clears the gaps between the fields as well, so the bytes no field covers are zero and do not
  // carry leftover memory into the file.
  std::memset(out, 0, static_cast<std::size_t>(size));
  const HeaderBytes h(out, format);
  h.Put32(atTag, tag);
  h.Put16(atMagic, magic);
  h.Put16(atVersion, version);
  h.Put16(atVerticalResolution, static_cast<WORD>(print.verticalResolution));
  h.Put16(atHorizontalResolution, static_cast<WORD>(print.horizontalResolution));
  PutRect(h, atPageRect, print.page);
  PutRect(h, atPaperRect, print.paper);
  h.Put16(atDevice, print.device);
  h.Put16(atPageHeight120, static_cast<WORD>(print.pageHeight120));
  h.Put16(atPageWidth120, static_cast<WORD>(print.pageWidth120));
  *h.At(atFeed) = print.feed;
  h.Put16(atZoom, zoomCode);
  h.PutPair(atScrollOrigin, scrollV, scrollH);
  h.PutPair(atPageGrid, pagesDown, pagesAcross);
  h.Put16(atUnitCode, unitCode);
  h.Put16(atPlaces, static_cast<WORD>(places));
  h.Put16(atAngularUnits, angularUnits);
  h.Put16(atAnglePlaces, static_cast<WORD>(anglePlaces));
  h.Put16(atResolution, static_cast<WORD>(resolution));
  // Both halves of this 4-byte group get the same value, so it does not matter that reversing the
  // group exchanges them. Load needs only the first.
  h.Put16(atResolution + 2, static_cast<WORD>(resolution));
  h.Put16(atDefaultScale, static_cast<WORD>(defaultScale));
  h.Put16(atFour, static_cast<WORD>(four));
  // Addressed from the start of the buffer and not through At, which would move offset 162 to 170,
  // where the dimension standards begin in this format.
  if (format == MacFormat::v55) {
    std::memcpy(out + atCustomScale, &customNumerator, 4);
    std::memcpy(out + atCustomScale + 4, &customDenominator, 4);
  }
  // The two standards lie side by side, followed by three formats for the first unit system and
  // three for the second. The step for s is therefore one standard but three formats.
  for (int s = 0; s < 2; ++s) {
    std::memcpy(h.At(atDimStandards + s * MacDimStandard::kBytes), dimStandards[s], MacDimStandard::kBytes);
    std::memcpy(h.At(atDimFormats + s * 3 * MacDimFormat::kBytes), dimFormats[s], 3 * MacDimFormat::kBytes);
  }
  // In ".kvd" both coordinates fall into the single 8-byte group at 414. Reversing it makes each
  // big-endian and puts y ahead of x in the file.
  h.Put32(atOrigin, static_cast<DWORD>(originX));
  h.Put32(atOrigin + 4, static_cast<DWORD>(originY));
  // Fill, pen and parallel records are longer in ".v55", so the number of bytes depends on the
  // format. Copying the larger size into a ".kvd" header would run into the next field.
  std::memcpy(h.At(atFill), fill, static_cast<std::size_t>(MacFillRecord::Size(format)));
  std::memcpy(h.At(atPen), pen, static_cast<std::size_t>(MacPenRecord::Size(format)));
  std::memcpy(h.At(atText), text, MacTextParams::kBytes);
  std::memcpy(h.At(atParallel), parallel, static_cast<std::size_t>(MacParallelRecord::Size(format)));
  *h.At(atGridShown) = gridShown;
  *h.At(atHideText) = hideText;
  *h.At(atRulersShown) = rulersShown;
  h.Put16(atPrevScroll, static_cast<WORD>(prevScrollX));
  h.Put16(atPrevScroll + 2, static_cast<WORD>(prevScrollY));
  *h.At(atSnapToObject) = snapToObject;
  *h.At(atStandardRulers) = standardRulers;
  *h.At(atHidePageBreaks) = hidePageBreaks;
  h.Put16(atPrintFlags, printFlags);
  *h.At(atAngleSnapHigh) = static_cast<BYTE>(angleSnapSteps >> 8);
  *h.At(atPrevZoom) = prevZoomCode;
  *h.At(atAngleSnapLow) = static_cast<BYTE>(angleSnapSteps);
  h.Put32(atFilletRadius, static_cast<DWORD>(filletRadius));
  *h.At(atFilletMode) = filletMode;
  *h.At(atFilletTrim) = filletTrim;
  h.Put32(atChamferFirst, static_cast<DWORD>(chamferFirst));
  h.Put32(atChamferSecond, static_cast<DWORD>(chamferSecond));
  *h.At(atChamferMode) = chamferMode;
  // Has to stay the last step: a field stored after it would keep machine order in the file and be
  // read back with its bytes reversed.
  SwapKvdDocHeader(out);
}

// The caller must already know the format, since it decides how many bytes are read from the input
// and where the fields are. Tag, magic and version are handed back as found, for the caller to
// compare.
KvdHeader KvdHeader::Load(const BYTE* in, MacFormat format) {
  // A local copy is reversed so that the input stays unchanged. It has the larger size for both
  // formats, and the rest is zero for ".kvd".
  BYTE bytes[kV55HeaderBytes] = {};
  std::memcpy(bytes, in, static_cast<std::size_t>(KvdHeaderBytes(format)));
  SwapKvdDocHeader(bytes);
  const HeaderBytes h(bytes, format);
  KvdHeader header;
  header.tag = h.Get32(atTag);
  header.magic = h.Get16(atMagic);
  header.version = h.Get16(atVersion);
  KvdPrintRecord& print = header.print;
  print.verticalResolution = static_cast<SHORT>(h.Get16(atVerticalResolution));
  print.horizontalResolution = static_cast<SHORT>(h.Get16(atHorizontalResolution));
  GetRect(h, atPageRect, print.page);
  GetRect(h, atPaperRect, print.paper);
  print.device = h.Get16(atDevice);
  print.pageHeight120 = static_cast<SHORT>(h.Get16(atPageHeight120));
  print.pageWidth120 = static_cast<SHORT>(h.Get16(atPageWidth120));
  print.feed = *h.At(atFeed);
  header.zoomCode = h.Get16(atZoom);
  h.GetPair(atScrollOrigin, header.scrollV, header.scrollH);
  h.GetPair(atPageGrid, header.pagesDown, header.pagesAcross);
  header.unitCode = h.Get16(atUnitCode);
  header.places = static_cast<SHORT>(h.Get16(atPlaces));
  header.angularUnits = h.Get16(atAngularUnits);
  header.anglePlaces = static_cast<SHORT>(h.Get16(atAnglePlaces));
  header.resolution = static_cast<SHORT>(h.Get16(atResolution));
  header.defaultScale = static_cast<SHORT>(h.Get16(atDefaultScale));
  header.four = static_cast<SHORT>(h.Get16(atFour));
  // For ".kvd" both parts keep their initial 1, so such a header loads with a custom scale of 1 :
  // 1.
  if (format == MacFormat::v55) {
    std::memcpy(&header.customNumerator, bytes + atCustomScale, 4);
    std::memcpy(&header.customDenominator, bytes + atCustomScale + 4, 4);
  }
  for (int s = 0; s < 2; ++s) {
    std::memcpy(header.dimStandards[s], h.At(atDimStandards + s * MacDimStandard::kBytes), MacDimStandard::kBytes);
    std::memcpy(header.dimFormats[s], h.At(atDimFormats + s * 3 * MacDimFormat::kBytes), 3 * MacDimFormat::kBytes);
  }
  header.originX = static_cast<LONG>(h.Get32(atOrigin));
  header.originY = static_cast<LONG>(h.Get32(atOrigin + 4));
  // For ".kvd" fewer bytes are copied than the array holds, and the remainder stays zero from the
  // initialiser.
  std::memcpy(header.fill, h.At(atFill), static_cast<std::size_t>(MacFillRecord::Size(format)));
  std::memcpy(header.pen, h.At(atPen), static_cast<std::size_t>(MacPenRecord::Size(format)));
  std::memcpy(header.text, h.At(atText), MacTextParams::kBytes);
  std::memcpy(header.parallel, h.At(atParallel), static_cast<std::size_t>(MacParallelRecord::Size(format)));
  header.gridShown = *h.At(atGridShown);
  header.hideText = *h.At(atHideText);
  header.rulersShown = *h.At(atRulersShown);
  header.prevScrollX = static_cast<SHORT>(h.Get16(atPrevScroll));
  header.prevScrollY = static_cast<SHORT>(h.Get16(atPrevScroll + 2));
  header.snapToObject = *h.At(atSnapToObject);
  header.standardRulers = *h.At(atStandardRulers);
  header.hidePageBreaks = *h.At(atHidePageBreaks);
  header.printFlags = h.Get16(atPrintFlags);
  // The two bytes lie four apart with other fields between them, so they are joined by hand: 0x01
  // at 485 and 0x02 at 489 give 0x0102, or 258 steps.
  header.angleSnapSteps = static_cast<WORD>((*h.At(atAngleSnapHigh) << 8) | *h.At(atAngleSnapLow));
  header.prevZoomCode = *h.At(atPrevZoom);
  header.filletRadius = static_cast<LONG>(h.Get32(atFilletRadius));
  header.filletMode = *h.At(atFilletMode);
  header.filletTrim = *h.At(atFilletTrim);
  header.chamferFirst = static_cast<LONG>(h.Get32(atChamferFirst));
  header.chamferSecond = static_cast<LONG>(h.Get32(atChamferSecond));
  header.chamferMode = *h.At(atChamferMode);
  return header;
}

// ---- the trailer

namespace {

void PutBig32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
// Each byte is widened to DWORD before the shift. As a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
DWORD GetBig32(const BYTE* p) { return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | p[3]; }

constexpr DWORD kTrailerVersion = 0x00010000;

}  // namespace

// A block of 1000 bytes gives fromBlock 1028: going back that far from the end of the file passes
// the 28-byte trailer and then the block, and lands on its first entry.
ResourceTrailer ResourceTrailer::ForBlock(DWORD blockSize) {
  ResourceTrailer t;
  t.fromBlock = blockSize + kBytes;
  t.blockSize = blockSize;
  t.rsrc = ResourceType("RSRC");
  t.version = kTrailerVersion;
  t.length = kBytes;
  t.rbal = ResourceType("RBAL");
  // The trailing space is part of the type, which must have four characters; HasTags compares with
  // the same spelling.
  t.rrn = ResourceType("RRN ");
  return t;
}

void ResourceTrailer::Store(BYTE* out) const {
  // The array sets the order in the file, and seven words of 4 bytes make up the 28 of kBytes.
  const DWORD fields[7] = {fromBlock, blockSize, rsrc, version, length, rbal, rrn};
  for (int i = 0; i < 7; ++i) PutBig32(out + 4 * i, fields[i]);
}

ResourceTrailer ResourceTrailer::Load(const BYTE* in) {
  ResourceTrailer t;
  // Pointers in the same order as the values in Store; the two lists must be changed together.
  DWORD* const fields[7] = {&t.fromBlock, &t.blockSize, &t.rsrc, &t.version, &t.length, &t.rbal, &t.rrn};
  for (int i = 0; i < 7; ++i) *fields[i] = GetBig32(in + 4 * i);
  return t;
}

bool ResourceTrailer::HasTags() const {
  // Compares only the fixed words. The block size, distance and length are not looked at, so a
  // caller that uses them has to check them against the file itself.
  return rsrc == ResourceType("RSRC") && version == kTrailerVersion && rbal == ResourceType("RBAL") &&
         rrn == ResourceType("RRN ");
}

// ---- encodings

WORD EncodeAngularUnits(LONG units) {
  // 2 becomes 512, and -360 becomes 1024 + 360 = 1384. Negative units start at 1025, which keeps
  // them apart from the codes 0, 256 and 512.
  return static_cast<WORD>(units >= 0 ? units * 256 : 1024 - units);
}

LONG DecodeAngularUnits(WORD code) {
  // The split at 1025 matches the encoder: 512 gives 2 from its high byte, while 1384 gives 1024 -
  // 1384 = -360.
  if (code < 1025) return static_cast<signed char>(code >> 8);
  return 1024 - static_cast<LONG>(code);
}

namespace {
constexpr LONG kMacExtraMetricEntry = 20;
}

SHORT FileScaleIndex(LONG index, bool english) {
  // Metric index 20 stays 20 and 21 becomes 22, which leaves stored 21 to the additional entry.
  // English indices and the negative custom index pass unchanged.
  if (!english && index > kMacExtraMetricEntry) ++index;
  return static_cast<SHORT>(index);
}

LONG DocumentScaleIndex(SHORT stored, bool english) {
  // Stored 22 goes back to 21. A stored 21, which FileScaleIndex does not produce for metric, is
  // returned as 21 too, so the additional entry ends up on the neighbouring scale.
  if (!english && stored >= kMacExtraMetricEntry + 2) return stored - 1;
  return stored;
}

WORD OrientationDeviceWord(SHORT orientation) {
  // Any orientation other than 2 is written as portrait.
  return orientation == 2 ? KvdPrintRecord::kDeviceLandscape : KvdPrintRecord::kDevicePortrait;
}

// 871 has bit 1 set in its low byte 0x67 and gives 1; 869 has 0x65 with that bit clear and gives
// 2. Zero is tested separately because its clear bit would otherwise mean landscape.
SHORT OrientationFromDeviceWord(WORD device) { return device == 0 || (device & 0x02) ? 1 : 2; }

SHORT PointsToTenthsMm(int points) {
  // 72 points give 254, and 595 give 2099. The limit is applied before narrowing, so 10000 points
  // yield 32767 and do not wrap to a negative size.
  return static_cast<SHORT>(std::clamp<long>(std::lround(points * 254.0 / 72.0), SHRT_MIN, SHRT_MAX));
}
