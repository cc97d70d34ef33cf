#include "fileformats/ShapeRecordReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/Layer.h"
#include "fileformats/BitmapConversion.h"
#include "fileformats/MacDocFileConverter.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/ParallelAttr.h"
#include "render/TextParams.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "shapes/KvdRecord.h"
#include "shapes/LinkVertex.h"

namespace {

[[noreturn]] void Refuse() { AfxThrowFileException(CFileException::invalidFile); }

// Header fields; from the datum on they lie 2 bytes later in ".v55".
using namespace kvdheader;

constexpr int kInfoStrings = 5;
constexpr WORD kFirstCharsetTag = 600;
constexpr WORD kLastCharsetTag = 699;
constexpr int kMaxCharsets = 400;
// The head of a label block after its length word; then 6-byte items.
constexpr std::size_t kLabelHead = 30;
constexpr int kTextRunBytes = 20;
constexpr Fixed kAngleTolerance = Fixed::FromRaw(400);
constexpr WORD kGroupType = 0x8033;
constexpr WORD kMetaPolygonType = 53;

std::int32_t Load32(const BYTE* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

WORD Load16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The bytes of one section with a reading position; every read checks the end.
class SectionReader {
 public:
  SectionReader(const BYTE* data, std::size_t length) : m_p(data), m_end(data + length) {}

  std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_p); }
  const BYTE* Take(std::size_t n) {
    if (n > Remaining()) Refuse();
    const BYTE* at = m_p;
    m_p += n;
    return at;
  }
  WORD Big16() {
    const BYTE* p = Take(2);
    return static_cast<WORD>((p[0] << 8) | p[1]);
  }
  DWORD Big32() {
    const DWORD high = Big16();
    return (high << 16) | Big16();
  }

 private:
  const BYTE* m_p;
  const BYTE* m_end;
};

// Big-endian fields of a record's class data at their ".kvd" offsets plus the format's shift.
class RecordData {
 public:
  RecordData(const BYTE* bytes, std::size_t length, int shift) : m_p(bytes), m_n(length), m_shift(shift) {}

  const BYTE* At(int offset, std::size_t size) const {
    const std::size_t at = static_cast<std::size_t>(offset + m_shift);
    if (at > m_n || size > m_n - at) Refuse();
    return m_p + at;
  }
  BYTE Byte(int offset) const { return *At(offset, 1); }
  SHORT Short(int offset) const {
    const BYTE* p = At(offset, 2);
    return static_cast<SHORT>((p[0] << 8) | p[1]);
  }
  Fixed Long(int offset) const {
    const BYTE* p = At(offset, 4);
    return Fixed::FromRaw(static_cast<std::int32_t>((DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | p[3]));
  }
  // A point stored vertical first.
  LongPoint Point(int offset) const { return LongPoint(Long(offset + 4), Long(offset)); }
  // The point of a flagged point (its 2 flag bytes are not looked at).
  LongPoint FlaggedPoint(int offset) const { return Point(offset + 2); }
  // Room for `count` flagged points from the offset.
  void RequirePoints(int offset, long long count) const {
    if (count < 0 || count > 0x10000) Refuse();
    At(offset, static_cast<std::size_t>(count) * 10);
  }

 private:
  const BYTE* m_p;
  std::size_t m_n;
  int m_shift;
};

// What the common steps and the decoders share about the record being read.
struct Record {
  CMacDocFileConverter* converter = nullptr;
  SectionReader* section = nullptr;
  BYTE* bytes = nullptr;  // the record, its header converted
  std::size_t length = 0;
  int headerBytes = 0;
  WORD type = 0;
  Fixed rotation;
  WORD flags = 0;
  bool hasInfo = false;
  bool hasLabel = false;
  // The decoder already read the blocks and gave the strings to the shape.
  bool blocksRead = false;
  // The record's pen, imported before the decoder runs.
  PenModel pen;
  // The bytes after the header are not a fill (the area record's).
  bool noFill = false;
  // The header's rotation is the direction of a linear dimension, not the shape's.
  bool rotationIsAngle = false;
  // Labels and the records they link to, joined at the layer's end.
  int link = 0;
  std::int32_t owner = 0;
  bool flag = false;
  int styleValue = 0;

  int FillShift() const { return converter->FillShift(); }
  int HeaderShift() const { return converter->HeaderShift(); }
  RecordData Data(int shift) const { return RecordData(bytes, length, shift); }
  // The 2-word fill behind the header, converted in place.
  void ImportFill(int offset, FillModel& fill) const {
    const std::size_t at = static_cast<std::size_t>(offset);
    const std::size_t size = static_cast<std::size_t>(converter->FillBytes());
    if (at > length || size > length - at) Refuse();
    ByteSwapCursor cursor(bytes + at, size);
    cursor.SwapShorts(static_cast<int>(size / 2));
    converter->ImportFill(std::span<const BYTE>(bytes + at, size), fill);
  }
  ParallelAttr ImportParallel(int offset) const {
    const std::size_t at = static_cast<std::size_t>(offset);
    const std::size_t size = static_cast<std::size_t>(MacParallelRecord::Size(converter->GetFormat()));
    if (at > length || size > length - at) Refuse();
    ByteSwapCursor cursor(bytes + at, size);
    MacParallelRecord::Swap(cursor, converter->GetFormat());
    ParallelAttr attr(FillModel::kindColor);
    converter->ImportParallelAttr(std::span<const BYTE>(bytes + at, size), attr);
    // Flags 0 name no alignment: such a band is centred.
    if (attr.alignment < ParallelAttr::alignLeft || attr.alignment > ParallelAttr::alignRight)
      attr.alignment = ParallelAttr::alignCentre;
    return attr;
  }
};

// The information block: five strings, each up to its NUL, through the table they were
// written through the other way.
void ReadInfoBlock(SectionReader& section, CString (&strings)[kInfoStrings], const BYTE* table) {
  const WORD length = section.Big16();
  SectionReader block(section.Take(length), length);
  block.Take(4);  // two words of 1
  for (CString& s : strings) {
    if (block.Remaining() == 0) break;
    const BYTE n = *block.Take(1);
    const BYTE* text = block.Take(std::size_t{n} + 1);
    const std::size_t chars = std::find(text, text + n, 0) - text;
    std::string converted(chars, '\0');
    for (std::size_t i = 0; i < chars; ++i) converted[i] = static_cast<char>(table[text[i]]);
    s = CString(converted.c_str(), static_cast<int>(chars));
  }
}

void SkipBlock(SectionReader& section) { section.Take(section.Big16()); }

// The label block's items; the character sets of text runs from tags 600 on.
void ReadLabelBlock(SectionReader& section, std::vector<BYTE>* charsets) {
  const WORD length = section.Big16();
  SectionReader block(section.Take(length), length);
  if (!charsets || block.Remaining() < kLabelHead) return;
  block.Take(kLabelHead);
  while (block.Remaining() >= 6) {
    const WORD tag = block.Big16();
    const DWORD value = block.Big32();
    if (tag < kFirstCharsetTag || tag > kLastCharsetTag) continue;
    const std::size_t first = 4u * (tag - kFirstCharsetTag);
    if (charsets->size() < first + 4) charsets->resize(first + 4, 0);
    for (int b = 0; b < 4; ++b) (*charsets)[first + static_cast<std::size_t>(b)] = static_cast<BYTE>(value >> (8 * b));
  }
  if (charsets->size() > kMaxCharsets) charsets->resize(kMaxCharsets);
}

// The angle of the files: clockwise from the top.
Fixed MacAngle(const LongPoint& centre, const LongPoint& p) { return NormalizeAngle(kAngle90 - AngleOfVector(p - centre)); }

// ---- the decoders: each builds its shape from the class data, or null to pass the record over

using Decoder = CKVShape* (*)(Record& r);

CKVShape* ReadLine(Record& r) {
  const RecordData d = r.Data(r.HeaderShift());
  return new CKVLineShape(d.FlaggedPoint(42), d.FlaggedPoint(52), d.Short(40));
}

CKVShape* ReadRectangle(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  auto shape = std::make_unique<CKVRectangle>(r.type == 9 ? CKVRectangle::methodCentre : CKVRectangle::methodCorner);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, d.FlaggedPoint(44 + 10 * i));
  return shape.release();
}

CKVShape* ReadRoundRectangle(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  LONG kind;
  switch (d.Byte(84)) {
    case 1: kind = CKVRndRectangle::cornersScaling; break;
    case 2: kind = CKVRndRectangle::cornersCircular; break;
    case 3: kind = CKVRndRectangle::cornersElliptical; break;
    default: return nullptr;
  }
  LongPoint corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = d.FlaggedPoint(44 + 10 * i);
  const LongPoint diameters = d.Point(88);
  auto shape = std::make_unique<CKVRndRectangle>(kind);
  const LongPoint centre = corners[1] + ((corners[3] - corners[1]) >> 1);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, RotatePoint(corners[i], r.rotation, centre));
  shape->SetCornerRadii(LongPoint(diameters.x >> 1, diameters.y >> 1));
  return shape.release();
}

CKVShape* ReadEllipse(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  auto shape = std::make_unique<CKVEllipse>(d.Byte(44) ? 1 : 0);
  const LongPoint centre = d.Point(48);
  const Fixed rx = d.Long(56), ry = d.Long(60);
  const LongPoint corners[4] = {LongPoint(-rx, -ry), LongPoint(rx, -ry), LongPoint(rx, ry), LongPoint(-rx, ry)};
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, RotatePoint(centre + corners[i], r.rotation, centre));
  return shape.release();
}

CKVShape* ReadCircle(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  std::unique_ptr<CKVCircle> shape;
  switch (d.Byte(44)) {
    case 0:
      shape = std::make_unique<CKVCircle>(CKVCircle::methodCentreRadius);
      shape->SetShapePoint(0, d.Point(48));
      shape->SetShapePoint(1, d.FlaggedPoint(60));
      break;
    case 1:
      shape = std::make_unique<CKVCircle>(CKVCircle::methodDiameter);
      for (int i = 0; i < 2; ++i) shape->SetShapePoint(i, d.FlaggedPoint(60 + 10 * i));
      break;
    case 2:
      shape = std::make_unique<CKVCircle>(CKVCircle::methodThreePoints);
      for (int i = 0; i < 3; ++i) shape->SetShapePoint(i, d.FlaggedPoint(60 + 10 * i));
      break;
    default: return nullptr;
  }
  return shape.release();
}

CKVShape* ReadArc(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  const BYTE method = d.Byte(44);
  const LongPoint centre = d.Point(48);
  if (r.type == 22) {
    if (method != 3) return nullptr;
    auto shape = std::make_unique<CKVArcShape>(CKVArcShape::methodElliptical);
    const Fixed rx = d.Long(56), ry = d.Long(60);
    shape->SetShapePoint(0, centre);
    shape->SetShapePoint(1, d.FlaggedPoint(72));
    shape->SetShapePoint(2, d.FlaggedPoint(82));
    shape->SetShapePoint(3, RotatePoint(centre + LongPoint(rx, ry), r.rotation, centre));
    shape->SetDirection(CKVArcShape::directionCounterClockwise);
    return shape.release();
  }
  if (method != 0 && method != 2) return nullptr;
  const Fixed start = d.Long(60);
  const LongPoint a = d.FlaggedPoint(68), b = d.FlaggedPoint(78), c = d.FlaggedPoint(88);
  std::unique_ptr<CKVArcShape> shape;
  if (method == 0) {
    shape = std::make_unique<CKVArcShape>(CKVArcShape::methodRadius);
    shape->SetShapePoint(0, centre);
    shape->SetShapePoint(1, a);
    shape->SetShapePoint(2, b);
  } else {
    shape = std::make_unique<CKVArcShape>(CKVArcShape::methodThreePoints);
    shape->SetShapePoint(0, a);
    shape->SetShapePoint(1, c);
    shape->SetShapePoint(2, b);
  }
  // A clockwise arc starts at its other end. Angles are compared round the circle.
  const Fixed difference = NormalizeAngle(start - MacAngle(centre, a));
  const Fixed apart = std::min(difference, kAngle360 - difference);
  shape->SetDirection(apart > kAngleTolerance ? CKVArcShape::directionClockwise
                                              : CKVArcShape::directionCounterClockwise);
  return shape.release();
}

// The vertices of a polygon of the kind from the offset.
CKVShape* MakePolygon(const RecordData& d, LONG kind, int count, bool closed, int offset) {
  if (count < 2) return nullptr;
  d.RequirePoints(offset, count);
  auto shape = std::make_unique<CKVPolygonShape>(kind, count, closed);
  for (int i = 0; i < count; ++i) shape->SetShapePoint(i, d.FlaggedPoint(offset + 10 * i));
  return shape.release();
}

CKVShape* ReadPolygon(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  return MakePolygon(d, r.type == 3 ? CKVPolygonShape::kindFreehand : CKVPolygonShape::kindPolygon, d.Short(46),
                     d.Byte(44) != 0, 48);
}

CKVShape* ReadSmoothedPolygon(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  const bool closed = d.Byte(44) != 0;
  const int segments = d.Short(46);
  if (segments < 0) return nullptr;
  const int count = closed ? segments : segments + (r.type == 13 ? 1 : 2);
  const int vertices = 48 + 10 * (3 * segments + 1);
  // The curves need three vertices; fewer are the corners they are.
  if (count < 3) return MakePolygon(d, CKVPolygonShape::kindFreehand, count, closed, vertices);
  return MakePolygon(d, r.type == 13 ? CKVPolygonShape::kindSmoothed : CKVPolygonShape::kindSpline, count, closed,
                     vertices);
}

CKVShape* ReadBezier(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  const int segments = d.Short(46);
  if (segments < 1) return nullptr;
  const int count = 3 * segments + 1;
  d.RequirePoints(48, count);
  auto shape = std::make_unique<CKVBezierShape>(count);
  for (int i = 0; i < count; ++i) shape->SetShapePoint(i, d.FlaggedPoint(48 + 10 * i));
  return shape.release();
}

CKVShape* ReadCubic(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  const bool closed = d.Byte(44) != 0;
  const int segments = d.Short(46);
  const int count = closed ? segments : segments + 1;
  if (count < 2) return nullptr;
  d.RequirePoints(48, 3LL * segments + 1);
  // The chain runs vertex, two controls, vertex...: vertex i is its point 3 i.
  auto shape = std::make_unique<CKVCubicShape>(count, closed);
  for (int i = 0; i < count; ++i) shape->SetShapePoint(i, d.FlaggedPoint(48 + 30 * i));
  return shape.release();
}

CKVShape* ReadParallelLine(Record& r) {
  const ParallelAttr attr = r.ImportParallel(40 + r.HeaderShift());
  const RecordData d = r.Data(r.FillShift());
  return new CKVParallelLine(d.FlaggedPoint(52), d.FlaggedPoint(82), attr);
}

CKVShape* ReadParallelPolygon(Record& r) {
  const ParallelAttr attr = r.ImportParallel(44 + r.FillShift());
  const RecordData d = r.Data(r.FillShift() + r.HeaderShift());
  const int count = d.Short(56);
  if (count < 2) return nullptr;
  d.RequirePoints(58, 3LL * count);
  auto shape = std::make_unique<CKVParallelPolygon>(count, d.Byte(54) != 0, attr);
  for (int i = 0; i < count; ++i) shape->SetShapePoint(i, d.FlaggedPoint(58 + 10 * i));
  return shape.release();
}

CKVShape* ReadBitmap(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  const LongPoint topLeft = d.FlaggedPoint(44), bottomRight = d.FlaggedPoint(64);
  RECT source{d.Short(86), d.Short(84), d.Short(90), d.Short(88)};
  const int index = d.Short(92);
  const std::vector<HBITMAP>& images = r.converter->m_images;
  if (index < 0 || static_cast<std::size_t>(index) >= images.size()) return nullptr;
  SectionBitmap image(ConvertBitmapTo32Bpp(images[static_cast<std::size_t>(index)]));
  if (!image) image.reset(DuplicateDIBSection(images[static_cast<std::size_t>(index)]));
  DIBSECTION ds;
  if (!image || !GetDIBSection(image.get(), ds)) return nullptr;
  // The source is a part of the image; one that is none shows the whole image.
  const RECT bounds{0, 0, ds.dsBm.bmWidth, std::abs(ds.dsBm.bmHeight)};
  source = RECT{std::max(source.left, bounds.left), std::max(source.top, bounds.top),
                std::min(source.right, bounds.right), std::min(source.bottom, bounds.bottom)};
  if (source.left >= source.right || source.top >= source.bottom) source = bounds;
  LongRect placement;
  placement.SetFromPoints(topLeft, bottomRight);
  return new CKVBitmap(source, placement, image.release());
}

CKVShape* ReadGroup(Record&) { return new CKVGroupShape(); }

// Its edges are the records that name it; the list of their ids is not needed.
CKVShape* ReadMetaPolygon(Record&) { return new CKVMetaPolyShape(); }

CKVShape* ReadText(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  auto shape = std::make_unique<CKVText>(d.Byte(44) ? CKVText::boxFixed : CKVText::boxAutoSize);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, d.FlaggedPoint(60 + 10 * i));
  TextParams params = r.converter->m_defaultTextParams;
  const SHORT justification = d.Short(58);
  params.horzJust = justification == -1 ? TextParams::justRight
                    : justification == 1 ? TextParams::justCentre
                                         : TextParams::justLeft;
  params.vertJust = (r.flags & flagPenRoundEnd) ? TextParams::justMiddle
                    : (r.flags & flagPenButtEnd) ? TextParams::justBottom
                                              : TextParams::justTop;
  const BYTE spacing = d.Byte(56);
  params.spacing = spacing == 254 ? TextParams::spacingOneAndHalf
                   : spacing == 255 ? TextParams::spacingDouble
                                    : TextParams::spacingSingle;
  shape->SetTextParamsRaw(params);

  // The blocks behind the record, then the text block.
  SectionReader& section = *r.section;
  section.Take(r.length);
  if (r.hasInfo) {
    CString strings[kInfoStrings];
    ReadInfoBlock(section, strings, r.converter->ReadTable());
    shape->SetInfoFields(strings[0], strings[1], strings[2], strings[3], strings[4]);
  }
  std::vector<BYTE> charsets;
  if (r.hasLabel) ReadLabelBlock(section, &charsets);
  r.blocksRead = true;

  section.Take(16);  // the box at the zoom of the writer, twice
  const int length = static_cast<SHORT>(section.Big16());
  section.Big32();  // the size of the run list
  if (length < 0) Refuse();
  const BYTE* chars = section.Take(static_cast<std::size_t>(length));
  const int runs = static_cast<SHORT>(section.Big16());
  if (runs < 0) Refuse();
  const BYTE* list = section.Take(static_cast<std::size_t>(runs) * kTextRunBytes);

  CStyledText& text = shape->GetStyledText();
  CStyledTextStyle style;
  style.font = params.font;
  int next = 0;
  for (int i = 0; i < length; ++i) {
    // Runs start in order; one that starts out of order takes effect at once.
    for (; next < runs; ++next) {
      SectionReader run(list + static_cast<std::size_t>(next) * kTextRunBytes, kTextRunBytes);
      if (static_cast<std::int32_t>(run.Big32()) > i) break;
      run.Take(2);  // the line height
      MacFont font;
      font.size = static_cast<SHORT>(run.Big16());
      font.number = static_cast<SHORT>(run.Big16());
      font.style = *run.Take(1);
      run.Take(3);
      const BYTE red = *run.Take(2), green = *run.Take(2), blue = *run.Take(2);
      style.font = params.font;
      r.converter->ImportFont(font, style.font);
      if (!charsets.empty())
        style.font.lfCharSet = charsets[std::min<std::size_t>(static_cast<std::size_t>(next), charsets.size() - 1)];
      style.color = RGB(red, green, blue);
    }
    text.AppendChar(chars[i] == 13 ? 10 : chars[i], style);
  }
  return shape.release();
}

// ---- dimensions, dimension texts and area labels

enum : int { linkNone = 0, linkArea = 1, linkText = 2 };

// A string field of `width` bytes: its length byte, cut to the field, then the characters
// through the table (none: as they are).
CString FieldString(const RecordData& d, int offset, int width, const BYTE* table) {
  const BYTE* p = d.At(offset, static_cast<std::size_t>(width));
  const int n = std::min<int>(p[0], width - 1);
  std::string chars(static_cast<std::size_t>(n), '\0');
  for (int i = 0; i < n; ++i) chars[static_cast<std::size_t>(i)] = static_cast<char>(table ? table[p[i + 1]] : p[i + 1]);
  return CString(chars.c_str(), n);
}

// The trailing blocks of a decoder that took its record (and its own block) from the section.
void ReadTrailingBlocks(Record& r, CKVShape& shape) {
  if (r.hasInfo) {
    CString strings[kInfoStrings];
    ReadInfoBlock(*r.section, strings, r.converter->ReadTable());
    shape.SetInfoFields(strings[0], strings[1], strings[2], strings[3], strings[4]);
  }
  if (r.hasLabel) SkipBlock(*r.section);
  r.blocksRead = true;
}

struct DimCommon {
  DimStandard standard;
  DimFormat format;
  FillModel fill;
  MacFont font;
  CString texts[3];
  BYTE startMark = 6;
  BYTE endMark = 6;
};

// The common part of the associative dimensions at 40 to 243, and the label block behind the
// record, which is taken from the section with it. Centre marks write no label block, whatever
// their format says (`labelBlock` false).
DimCommon ReadDimCommon(Record& r, bool roundOff, bool labelBlock = true) {
  const int d = r.FillShift();
  const RecordData data = r.Data(d);
  DimCommon c;
  BYTE standard[MacDimStandard::kBytes], format[MacDimFormat::kBytes];
  std::memcpy(standard, data.At(90, sizeof standard), sizeof standard);
  std::memcpy(format, data.At(62, sizeof format), sizeof format);
  ByteSwapCursor standardCursor(standard, sizeof standard);
  MacDimStandard::Swap(standardCursor);
  ByteSwapCursor formatCursor(format, sizeof format);
  MacDimFormat::Swap(formatCursor);
  r.converter->ImportDimStandard(std::span<const BYTE>(standard, sizeof standard), c.standard);
  r.converter->ImportDimFormat(std::span<const BYTE>(format, sizeof format), c.format);
  const WORD kind = static_cast<WORD>(data.Short(44));
  if (roundOff) c.format.roundOff = (kind >> 8) & 0x0F;
  r.ImportFill(r.headerBytes, c.fill);
  c.font.number = data.Short(46);
  c.font.size = data.Short(48);
  const BYTE* table = r.converter->ReadTable();
  c.texts[0] = FieldString(data, 196, 24, table);
  c.texts[1] = FieldString(data, 220, 12, table);
  c.texts[2] = FieldString(data, 232, 12, table);
  c.startMark = static_cast<BYTE>(r.pen.endMarks & 0x0F);
  c.endMark = static_cast<BYTE>(r.pen.endMarks >> 4);

  r.section->Take(r.length);
  if (labelBlock && c.format.labelShown && data.Long(86).Raw() != 0) {
    const WORD size = r.section->Big16();
    SectionReader block(r.section->Take(size), size);
    if (block.Remaining() > 0) {
      const BYTE n = *block.Take(1);
      const std::size_t chars = std::min<std::size_t>(n, block.Remaining());
      const BYTE* p = block.Take(chars);
      // ".kvd" stores the label as it is; ".v55" in Mac Roman.
      const BYTE* labelTable = r.converter->IsV55() ? table : nullptr;
      std::string label(chars, '\0');
      for (std::size_t i = 0; i < chars; ++i) label[i] = static_cast<char>(labelTable ? labelTable[p[i]] : p[i]);
      c.format.label = CString(label.c_str(), static_cast<int>(chars));
    }
  }
  return c;
}

// The dimension's text from the common part, attached, its texts recomputed through the
// document's mapper; then the blocks behind the record.
CKVShape* FinishDim(Record& r, std::unique_ptr<CKVAssocDim> dim, const DimCommon& c, const LongPoint& textPoint) {
  auto text = std::make_unique<CKVDimStr>(true, nullptr);
  text->SetPenModelRaw(r.pen);
  text->SetFillModelRaw(c.fill);
  MacFont font = c.font;
  font.style = 0;
  r.converter->ImportFont(font, text->m_font);
  text->m_ptAnchor = textPoint;
  if (c.format.labelShown) {
    text->m_strValue = c.format.label;
  } else {
    text->m_strValue = c.texts[0];
    text->m_strTolerance1 = c.texts[1];
    text->m_strTolerance2 = c.texts[2];
  }
  text->ComputeBox();
  dim->SetDimStr(text.release());
  // Without the document's zoom the texts are placed at one unit a pixel.
  static const CMapper plain;
  dim->UpdateDimStr(r.converter->m_pMapper ? r.converter->m_pMapper : &plain);
  ReadTrailingBlocks(r, *dim);
  return dim.release();
}

CKVShape* ReadLinearDim(Record& r) {
  const DimCommon c = ReadDimCommon(r, true);
  const RecordData d = r.Data(r.FillShift());
  const LONG kind = r.type - 0x8051;
  const Fixed angle = kind >= CKVLineDim::kindAligned ? r.rotation : Fixed();
  r.rotationIsAngle = true;
  auto dim = std::make_unique<CKVLineDim>(c.standard, c.format, c.startMark, c.endMark, kind, angle);
  LongPoint points[CKVLineDim::kNumShapePoints];
  points[0] = d.FlaggedPoint(244);
  points[1] = d.FlaggedPoint(254);
  points[2] = d.FlaggedPoint(264);
  points[3] = d.FlaggedPoint(314);
  points[4] = d.FlaggedPoint(324);
  points[5] = d.FlaggedPoint(334) == d.FlaggedPoint(344) ? d.FlaggedPoint(344) : points[4];
  points[6] = d.FlaggedPoint(354) == d.FlaggedPoint(364) ? d.FlaggedPoint(364) : points[5];
  points[7] = points[6];
  for (int i = 0; i < 4; ++i) points[8 + i] = d.FlaggedPoint(274 + 10 * i);
  for (int i = 0; i < CKVLineDim::kNumShapePoints; ++i) dim->SetShapePoint(i, points[i]);
  return FinishDim(r, std::move(dim), c, points[2]);
}

CKVShape* ReadRadialDim(Record& r) {
  const DimCommon c = ReadDimCommon(r, true);
  const RecordData d = r.Data(r.FillShift());
  const bool diameter = r.type == 0x8056;
  // The distance to the nearest raw unit: the line's ends lie on a diagonal as often as not.
  const LongPoint span = d.FlaggedPoint(324) - d.FlaggedPoint(314);
  const double length = std::hypot(static_cast<double>(span.x.Raw()), static_cast<double>(span.y.Raw()));
  const Fixed radius = Fixed::FromRaw(static_cast<std::int32_t>(
      std::min(std::llround(diameter ? length / 2 : length), static_cast<long long>(INT32_MAX))));
  const LongPoint textPoint = d.FlaggedPoint(264);
  auto dim = std::make_unique<CKVRadialDim>(c.standard, c.format, c.startMark, c.endMark, diameter,
                                            d.FlaggedPoint(244), radius, textPoint);
  return FinishDim(r, std::move(dim), c, textPoint);
}

CKVShape* ReadCenterDim(Record& r) {
  const DimCommon c = ReadDimCommon(r, false, false);
  const RecordData d = r.Data(r.FillShift());
  const LongPoint centre = d.FlaggedPoint(244);
  auto dim = std::make_unique<CKVCenterDim>(c.standard, c.format, centre, d.Long(254), d.Long(258));
  return FinishDim(r, std::move(dim), c, centre);
}

CKVShape* ReadAngularDim(Record& r) {
  const DimCommon c = ReadDimCommon(r, false);
  const RecordData d = r.Data(r.FillShift());
  auto dim = std::make_unique<CKVAngularDim>(c.standard, c.format, c.startMark, c.endMark, true);
  const LongPoint textPoint = d.FlaggedPoint(284);
  dim->SetShapePoint(0, d.FlaggedPoint(244));
  dim->SetShapePoint(1, d.FlaggedPoint(254));
  dim->SetShapePoint(2, textPoint);
  dim->SetShapePoint(12, d.FlaggedPoint(304));
  return FinishDim(r, std::move(dim), c, textPoint);
}

CKVShape* ReadDimLine(Record& r) {
  const RecordData d = r.Data(r.HeaderShift());
  auto line = std::make_unique<CKVDimLine>(d.FlaggedPoint(42), d.FlaggedPoint(52), CKVDimLine::placeHorizontal);
  line->SetConstrained(d.Short(40));
  return line.release();
}

// Its shape waits for its text record, which becomes the label on the layer.
CKVShape* ReadAreaRecord(Record& r) {
  const RecordData d = r.Data(r.HeaderShift());
  r.link = linkArea;
  r.noFill = true;
  r.flag = d.Short(40) != 0;
  r.owner = d.Long(54).Raw();
  return new CKVArea(r.flag, nullptr);
}

CKVShape* ReadDimText(Record& r) {
  const RecordData d = r.Data(r.FillShift());
  const WORD code = static_cast<WORD>(d.Short(44));
  const bool attached = (code & 1) != 0;
  std::unique_ptr<CKVDimStr> text(code & 0x04 ? new CKVArea(attached, nullptr) : new CKVDimStr(attached, nullptr));
  MacFont font;
  font.number = d.Short(46);
  font.size = d.Short(48);
  r.converter->ImportFont(font, text->m_font);
  text->m_ptAnchor = d.FlaggedPoint(50) + d.FlaggedPoint(60);
  text->m_strValue = FieldString(d, 74, 24, r.converter->ReadTable());
  r.link = linkText;
  r.owner = d.Long(70).Raw();
  r.styleValue = (code & 0x18) == 0x18 ? 2 : (code & 0x10) ? 1 : 0;
  return text.release();
}

// Codes 3 to 101.
const std::array<Decoder, 99>& LowTypes() {
  static const std::array<Decoder, 99> table = [] {
    std::array<Decoder, 99> t{};
    auto set = [&t](int code, Decoder decoder) { t[static_cast<std::size_t>(code - 3)] = decoder; };
    set(3, ReadPolygon);
    set(4, ReadPolygon);
    set(9, ReadRectangle);
    set(10, ReadRectangle);
    set(11, ReadRoundRectangle);
    set(13, ReadSmoothedPolygon);
    set(14, ReadSmoothedPolygon);
    set(20, ReadCircle);
    set(21, ReadArc);
    set(22, ReadArc);
    set(23, ReadArc);
    set(24, ReadEllipse);
    set(30, ReadBezier);
    set(31, ReadCubic);
    set(40, ReadText);
    set(48, ReadBitmap);
    set(53, ReadMetaPolygon);
    set(99, ReadDimText);
    set(101, ReadParallelPolygon);
    return t;
  }();
  return table;
}

// Codes 0x8033 to 0x8064.
const std::array<Decoder, 50>& HighTypes() {
  static const std::array<Decoder, 50> table = [] {
    std::array<Decoder, 50> t{};
    t[0] = ReadGroup;
    for (int code = 0x8051; code <= 0x8054; ++code) t[static_cast<std::size_t>(code - 0x8033)] = ReadLinearDim;
    t[0x8055 - 0x8033] = ReadRadialDim;
    t[0x8056 - 0x8033] = ReadRadialDim;
    t[0x8057 - 0x8033] = ReadCenterDim;
    t[0x8058 - 0x8033] = ReadAngularDim;
    t[0x805A - 0x8033] = ReadDimLine;
    t[0x805E - 0x8033] = ReadAreaRecord;
    t[0x8064 - 0x8033] = ReadParallelLine;
    return t;
  }();
  return table;
}

Decoder FindDecoder(WORD type) {
  if (type == 0x8001) return ReadLine;
  if (type >= 0x8002) return type >= 0x8033 && type <= 0x8064 ? HighTypes()[type - 0x8033u] : nullptr;
  if (type >= 3 && type <= 101) return LowTypes()[type - 3u];
  return nullptr;
}

struct ReadShape {
  std::unique_ptr<CKVShape> shape;
  std::int32_t id = 0;
  std::int32_t parent = 0;
  bool edge = false;  // its parent is a meta polygon
  bool group = false;
  bool outline = false;  // a meta polygon
  int link = linkNone;
  std::int32_t owner = 0;
  bool flag = false;
  int styleValue = 0;
};

// One record at the section's position: its shape, or none for a record passed over.
ReadShape ReadRecord(CMacDocFileConverter& converter, SectionReader& section, std::vector<BYTE>& buffer) {
  Record r;
  r.converter = &converter;
  r.section = &section;
  r.headerBytes = converter.HeaderBytes();
  r.length = section.Big16();
  if (r.length < static_cast<std::size_t>(r.headerBytes) || r.length > section.Remaining()) Refuse();
  // The record is converted in a copy; the section stays as it was read.
  buffer.assign(section.Take(0), section.Take(0) + r.length);
  r.bytes = buffer.data();
  ByteSwapCursor cursor(r.bytes, r.length);
  if (converter.IsNative())
    cursor.SwapV55ShapeHeader();
  else
    cursor.SwapKvdShapeHeader();
  const int shift = converter.HeaderShift();
  r.type = Load16(r.bytes + kType);
  r.rotation = Fixed::FromRaw(Load32(r.bytes + kRotation));
  r.flags = Load16(r.bytes + kFlags + shift);
  r.hasLabel = Load32(r.bytes + kLabelFlag) != 0;
  r.hasInfo = Load32(r.bytes + kInfoFlag + shift) != 0;

  PenModel& pen = r.pen;
  converter.ImportPen(std::span<const BYTE>(r.bytes + kPen, static_cast<std::size_t>(converter.PenBytes())), pen);
  pen.flags = static_cast<BYTE>(pen.flags & ~PenModel::endStyleMask);
  if (r.flags & flagPenRoundEnd) pen.flags |= PenModel::roundEndBit;
  if (r.flags & flagPenButtEnd) pen.flags |= PenModel::buttEndBit;

  ReadShape result;
  const Decoder decoder = FindDecoder(r.type);
  result.shape.reset(decoder ? decoder(r) : nullptr);
  if (!r.blocksRead) {
    section.Take(r.length);
    CString strings[kInfoStrings];
    if (r.hasInfo) {
      if (result.shape)
        ReadInfoBlock(section, strings, converter.ReadTable());
      else
        SkipBlock(section);
    }
    if (r.hasLabel) SkipBlock(section);
    if (result.shape && r.hasInfo) result.shape->SetInfoFields(strings[0], strings[1], strings[2], strings[3], strings[4]);
  }
  if (!result.shape) return result;

  CKVShape& shape = *result.shape;
  if (!r.noFill && shape.IsKindOf(RUNTIME_CLASS(CKVFillShape))) {
    FillModel fill;
    r.ImportFill(r.headerBytes, fill);
    shape.SetFillModelRaw(fill);
  }
  shape.SetPenModelRaw(pen);
  shape.SetLocked((r.flags & flagLocked) != 0);
  if (!r.rotationIsAngle) shape.SetRotation(r.rotation);
  shape.SetDatum(LongPoint(Fixed::FromRaw(Load32(r.bytes + kDatum + shift)),
                           Fixed::FromRaw(Load32(r.bytes + kDatum + shift + 4))));
  if (r.type != kGroupType) shape.UpdateExtent();
  result.id = Load32(r.bytes + kIdentity);
  result.parent = Load32(r.bytes + kContainer);
  result.edge = (r.flags & flagMetaPolygonMember) != 0;
  result.group = r.type == kGroupType;
  result.outline = r.type == kMetaPolygonType;
  result.link = r.link;
  result.owner = r.owner;
  result.flag = r.flag;
  result.styleValue = r.styleValue;
  return result;
}

// The edge records join their outlines, in passes in the order they were read while a pass
// takes one; joined records go. Outlines that end without edges go too.
void JoinMetaPolygons(std::vector<ReadShape>& shapes, CLayer& layer) {
  std::unordered_map<std::int32_t, std::size_t> outlines;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].outline) outlines[shapes[i].id] = i;
  if (outlines.empty()) return;
  std::unordered_map<std::size_t, std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const ReadShape& read = shapes[i];
    if (read.parent == 0 || !read.edge || read.group || read.outline || read.shape->IsClosed()) continue;
    const auto found = outlines.find(read.parent);
    if (found != outlines.end()) members[found->second].push_back(i);
  }
  for (std::size_t index = 0; index < shapes.size(); ++index) {
    if (!shapes[index].outline) continue;
    auto* outline = static_cast<CKVMetaPolyShape*>(shapes[index].shape.get());
    if (std::vector<std::size_t>* list = members.count(index) ? &members[index] : nullptr) {
      for (bool taken = true; taken && !list->empty();) {
        taken = false;
        for (auto it = list->begin(); it != list->end();) {
          CKVShape* member = shapes[*it].shape.get();
          if (!outline->AppendShapeEdges(member)) {
            ++it;
            continue;
          }
          member->RemoveLinks(&layer.m_links);
          shapes[*it].shape.reset();
          it = list->erase(it);
          taken = true;
        }
      }
    }
    if (outline->GetNumEdges() == 0)
      shapes[index].shape.reset();
    else
      outline->UpdateExtent();
  }
  std::erase_if(shapes, [](const ReadShape& read) { return !read.shape; });
}

// Area records and dimension texts find their shapes once the whole layer is read, so a label
// written before its shape still attaches. An area record is no shape of its own: its text
// record becomes the label. Texts whose owner never comes go, and so do area records.
void LinkLabels(std::vector<ReadShape>& shapes) {
  std::unordered_map<std::int32_t, std::size_t> byId, areas;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i].link == linkArea)
      areas[shapes[i].id] = i;
    else if (shapes[i].link == linkNone)
      byId[shapes[i].id] = i;
  }
  std::vector<bool> drop(shapes.size(), false);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    ReadShape& read = shapes[i];
    if (read.link == linkArea) drop[i] = true;
    if (read.link != linkText) continue;
    drop[i] = true;
    auto* text = static_cast<CKVDimStr*>(read.shape.get());
    const bool areaText = text->IsKindOf(RUNTIME_CLASS(CKVArea));
    if (const auto area = areas.find(read.owner); areaText && area != areas.end()) {
      const ReadShape& record = shapes[area->second];
      areas.erase(area);
      const auto measured = byId.find(record.owner);
      // A shape takes one label; a second one for it goes.
      if (measured == byId.end() || shapes[measured->second].shape->GetAttachedLabel()) continue;
      text->m_bAttached = record.flag;
      text->ComputeBox();
      text->UpdateExtent();
      shapes[measured->second].shape->SetAreaLabel(text);
      drop[i] = false;
    } else if (const auto owner = byId.find(read.owner); !areaText && owner != byId.end()) {
      auto* line = dynamic_cast<CKVDimLine*>(shapes[owner->second].shape.get());
      if (!line || line->GetAttachedLabel()) continue;
      text->ComputeBox();
      text->UpdateExtent();
      line->SetAreaLabel(text);
      line->SetPlacement(read.styleValue);
      drop[i] = false;
    }
  }
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (drop[i]) shapes[i].shape.reset();
  std::erase_if(shapes, [](const ReadShape& read) { return !read.shape; });
}

}  // namespace

void ReadLayerSection(CMacDocFileConverter& converter, const BYTE* data, std::size_t length, CLayer& layer) {
  SectionReader section(data, length);
  const DWORD count = section.Big32();
  std::vector<ReadShape> shapes;
  std::vector<BYTE> buffer;
  for (DWORD i = 0; i < count; ++i) {
    ReadShape read = ReadRecord(converter, section, buffer);
    if (read.shape) shapes.push_back(std::move(read));
  }
  LinkLabels(shapes);
  JoinMetaPolygons(shapes, layer);

  // Containers by record id (a later record of the same id stands for it), and the accepted
  // containers of each shape: a container is never put inside itself or inside its members.
  std::unordered_map<std::int32_t, std::size_t> groups;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].group) groups[shapes[i].id] = i;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> container(shapes.size(), kNone);
  // The groups above a shape, from `up`; a chain deeper than the limit refuses the section.
  const auto depthFrom = [&](std::size_t up, std::size_t stop) {
    int depth = 0;
    for (; up != kNone && up != stop; up = container[up])
      if (++depth > kMaxGroupDepth) Refuse();
    return up;
  };
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const ReadShape& read = shapes[i];
    if (read.parent == 0 || read.edge) continue;
    const auto found = groups.find(read.parent);
    if (found == groups.end()) continue;
    if (depthFrom(found->second, i) == kNone) container[i] = found->second;
  }
  // A chain grows when a group higher up finds its own group later.
  for (std::size_t i = 0; i < shapes.size(); ++i) depthFrom(container[i], kNone);

  // Members go to their groups in record order, each to the head; groups left empty go.
  std::vector<bool> kept(shapes.size(), true);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (container[i] == kNone) continue;
    auto* group = static_cast<CKVGroupShape*>(shapes[container[i]].shape.get());
    group->AddMemberHead(shapes[i].shape.get());
    kept[i] = false;
  }
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i].group) continue;
    auto* group = static_cast<CKVGroupShape*>(shapes[i].shape.get());
    if (group->GetMembers().IsEmpty()) {
      // A group that goes leaves the group that holds it.
      kept[i] = false;
      shapes[i].shape.reset();
    }
  }
  // Inner groups first: an outer group's extent takes its members' extents.
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].group && shapes[i].shape) shapes[i].shape->UpdateExtent();

  // The last record frontmost, in front of what the layer held.
  std::vector<CKVShape*> front;
  for (std::size_t i = shapes.size(); i-- > 0;) {
    if (!kept[i]) {
      if (shapes[i].shape) shapes[i].shape.release();  // owned by its group
      continue;
    }
    front.push_back(shapes[i].shape.release());
  }
  CKVShapeArray& array = layer.m_shapes;
  const INT_PTR old = array.GetSize();
  array.SetSize(old + static_cast<INT_PTR>(front.size()));
  for (INT_PTR k = old; k-- > 0;) array[k + static_cast<INT_PTR>(front.size())] = array[k];
  for (std::size_t k = 0; k < front.size(); ++k) array[static_cast<INT_PTR>(k)] = front[k];
}
