// The shapes into Kestova 6 records: the parts every record shares, the tail and the size,
// and one conversion per shape class.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dimensions/DimFormat.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "kvexchange/kv60/KV60Records.h"
#include "render/FillModel.h"
#include "render/TextParams.h"
#include "shapes/Edge.h"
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
#include "shapes/StyledText.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace formatKV60 {

using kvformat::FileLength;

namespace {

// A drawing point as a file point (y first), of the role.
DDBPoint FilePoint(const LongPoint& p, BYTE role = 129) {
  // FileLength scales both coordinates. The role goes into the point's kind unchanged, and the
  // callers pass different ones for anchors, controls, side points and corners.
  DDBPoint q;
  q.y = FileLength(p.y);
  q.x = FileLength(p.x);
  q.kind = role;
  return q;
}

// The Bezier chain through the shape's v vertices, n segments (v closed, v - 1 open): each
// vertex between its neighbours smoothed, an open chain's ends their own controls.
void BezierChain(const CKVShape& shape, int v, bool closed, BYTE anchor, BYTE control, CArray<DDBPoint>& points) {
  // The chain comes to 3n + 1 points: four vertices give 10 points when open and 13 when closed.
  const int n = closed ? v : v - 1;
  // The double modulo makes indices run round in both directions: -1 is the last vertex and v is
  // vertex 0 again, as a closed chain needs at its seam.
  const auto vertex = [&](int i) { return shape.GetShapePoint(((i % v) + v) % v); };
  // Runs to n inclusive, so a closed chain ends on a repeat of vertex 0 and an open one on its
  // last vertex.
  for (int i = 0; i <= n; ++i) {
    // Both controls start on the vertex itself. The ends of an open chain keep that, because they
    // lack a neighbour on one side to smooth with.
    LongPoint before = vertex(i), after = vertex(i);
    if (closed || (i > 0 && i < v - 1)) SmoothVertex(vertex(i - 1), vertex(i), vertex(i + 1), before, after);
    // The order is control before, anchor, control after. The first anchor has nothing before it
    // and the last nothing after it, which keeps the count at 3n + 1.
    if (i > 0) points.Add(FilePoint(before, control));
    points.Add(FilePoint(vertex(i), anchor));
    if (i < n) points.Add(FilePoint(after, control));
  }
}

// Degrees brought into [0, 360).
double FoldDegrees(double a) {
  // fmod keeps the sign of its argument, so -90 stays -90 and becomes 270 below. A tiny negative
  // value plus 360 can round to 360 itself, which the last line turns into 0.
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

// The record angle of file point q about file point c: 90 minus the screen angle.
double RecordAngle(const DDBPoint& q, const DDBPoint& c) {
  double a = 0;
  // A point towards larger x has screen angle 0 and so record angle 90; one towards smaller y has
  // 90 and so 0. A point on the centre is taken as screen angle 0.
  if (q.y != c.y || q.x != c.x) a = FoldDegrees(360.0 - std::atan2(q.y - c.y, q.x - c.x) * 180.0 / kPi);
  return FoldDegrees(90.0 - a);
}

}  // namespace

write_context::~write_context() {
  // The edge shapes of ExportMetaPoly live until here because m_ids knows shapes by address: a
  // shape made where a deleted one lay would be given the old one's id.
  for (CKVShape* shape : temporary_shapes) delete shape;
}

// A null shape is 0, which is how a record says it has no parent, label or owner. Ids are handed
// out at the first request, not when the record is written, so a record may name a shape that is
// written later.
std::int64_t write_context::IdOf(const CKVShape* shape) {
  if (!shape) return 0;
  // emplace leaves an entry that is already there alone. The new id is computed from the size
  // before the insertion, so the first shape gets 1.
  const auto [at, added] = m_ids.emplace(shape, static_cast<std::int64_t>(m_ids.size()) + 1);
  return at->second;
}

// Assigns the flags, rotation and pen outright. Conversions that add to or replace one of these
// must do so after this call and before WriteRecord.
void write_context::ShapeToRecord(CKVShape& shape, RnKVShape& r) {
  r.id = IdOf(&shape);
  // The parent is the group or meta polygon whose members are being written, or 0 at the top
  // level.
  r.parent_id = IdOf(parent);
  const PenModel& pen = shape.GetPenModel();
  std::int32_t flags = 0;
  // The two pen bits that PenLineFromStruct leaves untouched are moved into the record flags here.
  if (pen.flags & 0x40) flags |= 0x400;
  if (pen.flags & 0x80) flags |= 0x800;
  if (shape.GetDatumIndex() == CKVShape::datumCentre) flags |= 0x20;
  if (shape.GetDatumIndex() == CKVShape::datumFree) flags |= 0x40;
  if (shape.IsLocked()) flags |= 0x8;
  // Set for the edges of a meta polygon only; the members of a group are known by their parent id
  // alone.
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape))) flags |= 0x100;
  r.flags = flags;
  r.rotation = shape.GetRotation().ToDouble();
  CKVDimStr* label = shape.GetAttachedLabel();
  // Only an area label counts here, although WriteRecord puts any attached label into the tail.
  // ExportText sets the field to 1 for itself.
  r.has_properties = label && label->IsKindOf(RUNTIME_CLASS(CKVArea)) ? 1 : 0;
  r.tail_mode = 0;
  PenToStruct(pen, r.pen);
  const LongPoint datum = shape.GetDatum();
  // y comes before x, as in the file's other points.
  r.datum = kvformat::double_point{FileLength(datum.y), FileLength(datum.x), 0};
  r.has_info = 0;
  // One field with text is enough to set has_info.
  for (int i = 0; i < CKVShape::kInfoFields; ++i) {
    r.info[i] = shape.GetInfoField(i);
    if (!r.info[i].IsEmpty()) r.has_info = 1;
  }
}

void write_context::FillToRecord(const CKVShape& shape, RnKVFillShape& r) { FillToStruct(shape.GetFillModel(), r.fill); }

// The last step of each conversion, called when all fields are set: it builds the tail, writes the
// record, then goes back to fill in the size, which is known only afterwards.
void write_context::WriteRecord(CKVShape& shape, RnKVShape& r) {
  // The tail: the area label, then an element for each run of the text just converted.
  CKVDimStr* label = shape.GetAttachedLabel();
  // text_run_count is zero except when ExportText has just set it, so other shapes get a tail of
  // at most the label.
  r.property_count = (label ? 1 : 0) + text_run_count;
  r.properties.SetSize(static_cast<INT_PTR>(r.property_count));
  for (INT_PTR i = 0; i < r.properties.GetSize(); ++i) {
    const bool isLabel = label && i == 0;
    // The label takes element 0 with tag 102 and its record id as the value. Run tags follow the
    // element index: two runs after a label have 601 and 602, without one 600 and 601.
    r.properties[i].tag = isLabel ? 102 : static_cast<std::int32_t>(600 + i);
    r.properties[i].value = isLabel ? IdOf(label) : 0;
  }
  r.serialize(*this);
  r.serialize_tail(*this);
  // The size counts the bytes after the 12-byte head.
  const ULONGLONG end = file->GetPosition();
  // A record that starts at 1000 and ends at 1300 has the size 288. record_start must still be the
  // start of this record.
  std::int32_t size = static_cast<std::int32_t>(end - static_cast<ULONGLONG>(record_start) - 12), zero = 0;
  // The size and a zero after it fill bytes 4 to 11 of the head.
  file->Seek(record_start + 4, CFile::begin);
  io_int32(&size);
  io_int32(&zero);
  // Back to the end, or the next record would be written over this one.
  file->Seek(static_cast<LONGLONG>(end), CFile::begin);
  // The run count belongs to the text alone.
  text_run_count = 0;
  // Cleared with the count, so that the next text does not find character sets left over from a
  // longer one.
  std::memset(text_run_charsets, 0, sizeof text_run_charsets);
}

// Like the other conversions, returns the number of records written, which ExportGroup and
// ExportMetaPoly add up over their members.
int write_context::ExportLine(CKVLineShape& shape) {
  RnKVLine r;
  r.type_id = 1;
  ShapeToRecord(shape, r);
  r.constrained = static_cast<std::int16_t>(shape.GetConstrained());
  r.start = FilePoint(shape.GetShapePoint(0));
  r.end = FilePoint(shape.GetShapePoint(1));
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportDimLine(CKVDimLine& shape) {
  RnKVDim r;
  r.type_id = 90;
  ShapeToRecord(shape, r);
  r.constrained = static_cast<std::int16_t>(shape.GetConstrained());
  r.start = FilePoint(shape.GetShapePoint(0));
  r.end = FilePoint(shape.GetShapePoint(1));
  CKVDimStr* label = shape.GetAttachedLabel();
  // Bit 1 is set in every case, bit 0 when there is a label, and the text style bits are added to
  // them.
  r.dim_flags = static_cast<std::int16_t>(2 | (label ? 1 : 0) | shape.GetTextStyleBits());
  // The same id that the label's own record carries, or 0 without a label.
  r.label_id = IdOf(label);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportRectangle(CKVRectangle& shape) {
  RnKVRectangle r;
  // The two rectangle types differ in the construction method only; the four corners are written
  // alike.
  r.type_id = shape.GetMethod() == 0 ? 9 : 10;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i));
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportRndRectangle(CKVRndRectangle& shape) {
  RnKVRndRectangle r;
  r.type_id = 11;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i));
  // A corner kind outside the three cases leaves the record's field as it was constructed.
  switch (shape.GetCornerKind()) {
    case CKVRndRectangle::cornersElliptical: r.corner_kind = 3; break;
    case CKVRndRectangle::cornersCircular: r.corner_kind = 2; break;
    case CKVRndRectangle::cornersScaling: r.corner_kind = 1; break;
  }
  // Twice the radii, as the readers halve them.
  const LongPoint radii = shape.GetCornerRadii();
  r.radii = FilePoint(LongPoint(Fixed::FromRaw(radii.x.Raw() * 2), Fixed::FromRaw(radii.y.Raw() * 2)), 0);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportEllipse(CKVEllipse& shape) {
  RnKVEllipse r;
  r.type_id = 24;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  // The record knows two methods, so every method other than 0 becomes 1.
  r.method = shape.GetMethod() != 0 ? 1 : 0;
  r.centre = FilePoint(shape.GetCentre());
  const LongPoint radii = shape.GetRadii();
  r.radius_y = static_cast<float>(FileLength(radii.y));
  r.radius_x = static_cast<float>(FileLength(radii.x));
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportCircle(CKVCircle& shape) {
  RnKVCircle r;
  r.type_id = 20;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  // The centre comes first for every method, and the defining points follow: two for a diameter,
  // one for centre and radius, three otherwise. The list therefore holds 3, 2 or 4 points.
  r.points.Add(FilePoint(shape.GetCentre()));
  switch (shape.GetMethod()) {
    case CKVCircle::methodDiameter:
      r.method = 1;
      for (int i = 0; i < 2; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
      break;
    case CKVCircle::methodCentreRadius:
      r.method = 0;
      r.points.Add(FilePoint(shape.GetShapePoint(1)));
      break;
    default:
      r.method = 2;
      for (int i = 0; i < 3; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  }
  // The x radius stands for both.
  r.radius = FileLength(shape.GetRadii().x);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportPolygon(CKVPolygonShape& shape) {
  const LONG kind = shape.GetPolygonKind();
  const int v = shape.GetNumShapePoints();
  const bool closed = shape.IsClosed();
  const int segments = closed ? v : v - 1;
  // Generic, because the three polygon records are different types with the same leading fields.
  // Each path must call it before adding points.
  const auto start = [&](auto& r, std::int32_t type) {
    r.type_id = type;
    ShapeToRecord(shape, r);
    FillToRecord(shape, r);
    // The end marks of a polygon go the other way round.
    std::swap(r.pen.start_mark, r.pen.end_mark);
    r.closed = closed ? 1 : 0;
  };
  const auto vertex = [&](int i) { return shape.GetShapePoint(((i % v) + v) % v); };
  // A smoothed or spline polygon of fewer than two vertices has no segment to build a chain from,
  // and falls through to the plain polygon record of type 4.
  if ((kind == CKVPolygonShape::kindSmoothed || kind == CKVPolygonShape::kindSpline) && segments >= 1 && v >= 2) {
    // The Bezier chain through the vertices (anchors role 1, controls 0), then the vertices.
    const auto smoothed = [&](auto& r, std::int32_t type) {
      start(r, type);
      // Four vertices give 10 chain points when open or 13 when closed, and with the vertices
      // added the list holds 14 or 17. point_count covers both parts.
      BezierChain(shape, v, closed, 1, 0, r.points);
      for (int i = 0; i < v; ++i) r.points.Add(FilePoint(vertex(i)));
      r.point_count = r.points.GetSize();
      WriteRecord(shape, r);
    };
    if (kind == CKVPolygonShape::kindSmoothed) {
      RnKVFreeSpline r;
      smoothed(r, 13);
    } else {
      RnKVPolySpline r;
      smoothed(r, 14);
    }
    return 1;
  }
  RnKVPolygon r;
  // Everything that is not freehand is written as type 4.
  start(r, kind == CKVPolygonShape::kindFreehand ? 3 : 4);
  for (int i = 0; i < v; ++i) r.points.Add(FilePoint(vertex(i)));
  r.point_count = r.points.GetSize();
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportBezier(CKVBezierShape& shape) {
  RnKVSpecificBezier r;
  r.type_id = 30;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const int n = shape.GetNumShapePoints();
  r.closed = shape.IsClosed() ? 1 : 0;
  // Each segment adds three points to the first one, so 7 points are 2 segments.
  r.segment_count = (n - 1) / 3;
  // Copies whole segments only: of 9 points the first 7 are written and the last two are left out.
  for (int i = 0; i < 3 * r.segment_count + 1; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportCubic(CKVCubicShape& shape) {
  RnKVCubic r;
  r.type_id = 31;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const int v = shape.GetNumShapePoints();
  const bool closed = shape.IsClosed();
  const int n = closed ? v : v - 1;
  // One vertex makes no segment. Nothing is written, and the 0 keeps the caller's record count
  // right.
  if (v < 2) return 0;
  r.closed = closed ? 1 : 0;
  r.segment_count = n;
  // Anchors and controls have the same role here, unlike in a smoothed polygon, and the vertices
  // are not repeated after the chain.
  BezierChain(shape, v, closed, 129, 129, r.points);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportText(CKVText& shape) {
  const CStyledText& text = shape.GetStyledText();
  const int length = text.GetLength();
  // Tested before ShapeToRecord, so an empty text uses up no record id of its own.
  if (length == 0) return 0;
  RnKVText r;
  r.type_id = 40;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const TextParams& params = shape.GetTextParams();
  r.fixed_box = shape.GetBoxMode() == CKVText::boxFixed ? 1 : 0;
  // The same codes as in TextParamsToStruct.
  switch (params.spacing) {
    case TextParams::spacingSingle: r.spacing = -3; break;
    case TextParams::spacingOneAndHalf: r.spacing = -2; break;
    case TextParams::spacingDouble: r.spacing = -1; break;
  }
  r.justification = params.horzJust == TextParams::justCentre ? 1 : params.horzJust == TextParams::justRight ? -1 : 0;
  // Added with |= to the flags that ShapeToRecord assigned, so these lines must stay below that
  // call.
  if (params.vertJust == 1) r.flags |= 0x400;
  if (params.vertJust == 2) r.flags |= 0x800;
  // A text has its runs in the tail, so this holds also without an area label.
  r.has_properties = 1;
  // Corners 0 and 2 span the text's box only while it stands level. For a turned text, or without
  // a document to convert lengths, both device rectangles keep their initial values.
  if (shape.GetRotation() == Fixed() && document) {
    const LongPoint a = shape.GetShapePoint(0), c = shape.GetShapePoint(2);
    const auto device = [&](Fixed v) { return static_cast<double>(static_cast<std::int16_t>(document->DocToDeviceLength(v))); };
    r.device_rect = kvformat::double_rect{device(a.y), device(a.x), device(c.y), device(c.x)};
    r.device_rect2 = r.device_rect;
  }
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i), 0);
  CString chars;
  for (int i = 0; i < length; ++i) {
    const BYTE c = text.GetByteAt(i);
    // A line feed becomes a carriage return. One character replaces one, so the start positions of
    // the runs below still fit the string.
    chars += static_cast<char>(c == 10 ? 13 : c);
  }
  r.chars = chars;
  r.char_count = length;
  int position = text.GetStartPosition();
  CString run;
  CStyledTextStyle style;
  bool lineEnded = false;
  while (position >= 0 && position < length) {
    RnKVTextScript script;
    // Noted before GetNextRun, which is given position to move on to the next run.
    script.start = static_cast<std::uint32_t>(position);
    text.GetNextRun(position, run, style, lineEnded);
    std::int16_t number = 0, size = 0;
    BYTE face = 0;
    FontToStruct(style.font, number, size, face);
    script.height = static_cast<std::int16_t>(std::abs(style.font.lfHeight));
    // The ascent is written as the font size from FontToStruct, while the height above is the
    // unsigned lfHeight.
    script.ascent = size;
    script.font = number;
    script.face = face;
    script.size = size;
    COLORREF colour = style.color;
    // A value above 0xFFFFFF has something in its top byte and may be a palette index, so
    // ColourBytes turns it into a plain colour first.
    if (colour > 0xFFFFFF) {
      BYTE rgb[3];
      kvformat::ColourBytes(palette, colour, rgb);
      colour = RGB(rgb[0], rgb[1], rgb[2]);
    }
    // Each 8-bit component moves into the high byte of 16 bits: 255 becomes 65280.
    script.color = kvformat::rgb16{static_cast<std::uint16_t>(GetRValue(colour) << 8),
                                   static_cast<std::uint16_t>(GetGValue(colour) << 8),
                                   static_cast<std::uint16_t>(GetBValue(colour) << 8)};
    // The table has room for 400 runs. Later runs are still written, but their character sets are
    // not noted.
    if (r.runs.GetSize() < 400) text_run_charsets[r.runs.GetSize()] = style.font.lfCharSet;
    r.runs.Add(script);
  }
  r.run_count = r.runs.GetSize();
  // Hands the number of runs to WriteRecord, which adds a tail element for each and then sets the
  // count back to 0.
  text_run_count = static_cast<int>(r.runs.GetSize());
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportBitmap(CKVBitmap& shape) {
  RnKVBitmap r;
  r.type_id = 48;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const LongRect& placement = shape.GetPlacement();
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(placement.GetCorner(i), 0);
  const RECT& source = shape.GetSource();
  // Top and left come before bottom and right, in keeping with the y-first order of the points.
  r.source_rect = kvformat::rect16{static_cast<std::int16_t>(source.top), static_cast<std::int16_t>(source.left),
                                   static_cast<std::int16_t>(source.bottom), static_cast<std::int16_t>(source.right)};
  // Add returns the position of the new entry, so the index starts at 0. An image shown by two
  // bitmap shapes is entered twice.
  r.image_index = static_cast<std::int32_t>(bitmaps.Add(shape.GetImage()));
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportGroup(CKVGroupShape& shape) {
  const CKVGroupShape::MemberList& members = shape.GetMembers();
  // An empty group writes no record.
  if (members.IsEmpty()) return 0;
  RnKVGroup r;
  r.type_id = 51;
  ShapeToRecord(shape, r);
  // Members go last to first: the readers put each at the group's head.
  std::vector<CKVShape*> order;
  // The same list gives the order of the ids in the group's record and of the member records after
  // it, so the two agree.
  for (POSITION pos = members.GetTailPosition(); pos;) order.push_back(members.GetPrev(pos));
  // Members get their ids here, before their own records are written; ShapeToRecord then finds the
  // same ids again.
  for (CKVShape* member : order) r.members.Add(IdOf(member));
  r.member_count = r.members.GetSize();
  WriteRecord(shape, r);
  int written = 1;
  CKVShape* const outer = parent;
  // Only after the group's own record is written, as that record must name the outer parent and
  // not itself.
  parent = &shape;
  try {
    // A nested group returns its members as well, so a group of three lines gives 4.
    for (CKVShape* member : order) written += member->ToKV60Record(this);
  } catch (...) {
    parent = outer;
    throw;
  }
  parent = outer;
  return written;
}

void write_context::LabelToRecord(CKVDimStr& shape, kvformat::RnKVDimension<archive>& r, std::int32_t type,
                                  std::uint16_t kind) {
  // Sets what dimension texts and area labels have in common; the caller then adds its own fields
  // and writes the record.
  r.type_id = type;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.dim_kind = kind;
  std::int16_t number = 0, size = 0;
  BYTE face = 0;
  // Also enters the font in the export's font list if it is new. The face bits are not stored in
  // this record.
  FontToStruct(shape.GetFont(), number, size, face);
  r.font = number;
  r.font_size = size;
}

int write_context::ExportDimStr(CKVDimStr& shape) {
  RnKVDimStr r;
  // The lowest bit of the kind says that the text is attached: 3 or 2 here, 7 or 6 for an area
  // label.
  LabelToRecord(shape, r, 99, shape.m_bAttached ? 3 : 2);
  r.text_pos = FilePoint(shape.m_ptAnchor);
  r.zero_point = FilePoint(LongPoint());
  r.owner_id = IdOf(shape.GetOwner());
  CString tolerance1, tolerance2;
  // Only the value text goes into this record; the two tolerance strings are dropped.
  shape.GetStrings(r.value_text, tolerance1, tolerance2);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportArea(CKVArea& shape) {
  RnKVArea r;
  LabelToRecord(shape, r, 94, shape.m_bAttached ? 7 : 6);
  CKVShape* owner = shape.GetOwner();
  // The area needs an owner to measure and a document for the scale of the active layer. Without
  // either the field keeps its initial value.
  if (owner && document) {
    LongRatio scale{1, 1};
    document->GetActiveLayerScale(scale);
    r.area = owner->GetArea(scale);
  }
  r.owner_id = IdOf(owner);
  r.area_point = DDBPoint{};
  CString tolerance1, tolerance2;
  shape.GetStrings(r.area_text, tolerance1, tolerance2);
  WriteRecord(shape, r);
  return 1;
}

// Not converted yet: these shapes write no record.
int write_context::ExportArc(CKVArcShape& shape) {
  RnKVArc r;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const LongPoint centre = shape.GetCentre(), radii = shape.GetRadii();
  r.radii = kvformat::double_point{FileLength(radii.y), FileLength(radii.x), 0};
  r.centre = FilePoint(centre);
  const bool reversed = shape.GetDirection() == CKVArcShape::directionClockwise;
  const LongPoint p1 = shape.GetShapePoint(1), p2 = shape.GetShapePoint(2);
  if (shape.GetMethod() == CKVArcShape::methodElliptical) {
    r.type_id = 22;
    r.arc_method = 3;
    // A clockwise arc has its ends exchanged, so the record needs no direction of its own for this
    // method.
    const LongPoint a = reversed ? p2 : p1, b = reversed ? p1 : p2;
    r.end_point1 = FilePoint(a);
    r.end_point2 = FilePoint(b, 0);
    const Fixed start = NormalizeAngle(kAngle90 - AngleOfScaledVector(radii.x, radii.y, a, centre));
    const Fixed end = NormalizeAngle(kAngle90 - AngleOfScaledVector(radii.x, radii.y, b, centre));
    r.start_angle = start.ToDouble();
    r.end_angle = end.ToDouble();
    Fixed sweep = end - start;
    // An arc that passes the zero angle gets a negative difference: from 300 to 60 is -240, which
    // becomes 120.
    if (sweep < Fixed()) sweep += kAngle360;
    const Fixed middle = NormalizeAngle(start + Fixed::FromRaw(sweep.Raw() / 2));
    const LongPoint onCurve(centre.x + Fixed::FromRawDouble(radii.x.Raw() * CosOfAngle(middle)),
                            centre.y + Fixed::FromRawDouble(radii.y.Raw() * SinOfAngle(middle)));
    r.mid_point = FilePoint(RotatePoint(onCurve, shape.GetRotation(), centre));
  } else {
    const bool threePoints = shape.GetMethod() == CKVArcShape::methodThreePoints;
    r.type_id = threePoints ? 23 : 21;
    r.arc_method = threePoints ? 2 : 0;
    // A three-point arc runs from point 0 through point 1 to point 2, as the reader takes it.
    r.end_point1 = FilePoint(threePoints ? shape.GetShapePoint(0) : p1);
    r.end_point2 = FilePoint(p2);
    // Only a three-point arc has a point on the curve to give, its point 1.
    r.mid_point = threePoints ? FilePoint(p1) : DDBPoint{};
    // The end points keep the shape's order and the direction is stored beside them; the start and
    // end angles below are exchanged instead.
    r.arc_direction = reversed ? 1 : 0;
    // Taken from the file points already in the record, so the centre and both ends must be set
    // first.
    const double fromA = RecordAngle(r.end_point1, r.centre), fromB = RecordAngle(r.end_point2, r.centre);
    r.start_angle = reversed ? fromB : fromA;
    r.end_angle = reversed ? fromA : fromB;
  }
  WriteRecord(shape, r);
  return 1;
}
int write_context::ExportMetaPoly(CKVMetaPolyShape& shape) {
  const CEdgeList& edges = shape.GetEdges();
  if (edges.IsEmpty()) return 0;
  // Each edge as a shape of its own with the outline's pen, kept until the export ends.
  std::vector<CKVShape*> parts;
  for (POSITION pos = edges.GetHeadPosition(); pos;) {
    CKVShape* part = edges.GetNext(pos)->CreateShape();
    if (!part) continue;
    // Handed to the context as soon as it is made, so the destructor frees it even if a later step
    // throws.
    temporary_shapes.push_back(part);
    part->SetPenModel(shape.GetPenModel());
    part->UpdateExtent();
    part->SetDatumIndex(CKVShape::datumDefault);
    parts.push_back(part);
  }
  // Reached when no edge could make a shape of itself; there would be nothing for the outline to
  // refer to.
  if (parts.empty()) return 0;
  RnKVMetaPoly r;
  r.type_id = 53;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const LongPoint first = edges.GetHead()->m_ptStart;
  r.start = kvformat::double_point{FileLength(first.y), FileLength(first.x), 0};
  r.closed = shape.IsClosed() ? 1 : 0;
  // Counts the shapes made, not the edges, since an edge without a shape was skipped.
  r.mp_count = static_cast<std::int32_t>(parts.size());
  for (CKVShape* part : parts) r.edges.Add(IdOf(part));
  r.edge_count = r.edges.GetSize();
  WriteRecord(shape, r);
  int written = 1;
  CKVShape* const outer = parent;
  // Makes ShapeToRecord give the parts this parent id and the flag 0x100. As in ExportGroup, it is
  // set after the outline's own record and put back on both ways out.
  parent = &shape;
  try {
    // The parts go in the order of the outline, first to last, unlike the members of a group.
    for (CKVShape* part : parts) written += part->ToKV60Record(this);
  } catch (...) {
    parent = outer;
    throw;
  }
  parent = outer;
  return written;
}
int write_context::ExportParallelLine(CKVParallelLine& shape) {
  RnKVParallelLine r;
  r.type_id = 100;
  ShapeToRecord(shape, r);
  // The band's fill goes into the parallel struct; this record gets no fill of the shape's own.
  ParallelToStruct(shape.GetParallelAttr(), r.parallel);
  const CKVParallelLine::Band band = shape.GetBand();
  // Three points for each end: the vertex, then side a, then side b. The sides have the role 144,
  // which sets them apart from the vertices.
  r.points[0] = FilePoint(shape.GetShapePoint(0));
  r.points[1] = FilePoint(band.aStart, 144);
  r.points[2] = FilePoint(band.bStart, 144);
  r.points[3] = FilePoint(shape.GetShapePoint(1));
  r.points[4] = FilePoint(band.aEnd, 144);
  r.points[5] = FilePoint(band.bEnd, 144);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportParallelPolygon(CKVParallelPolygon& shape) {
  const int v = shape.GetNumShapePoints();
  const CKVParallelPolygon::Corners corners = shape.GetCorners();
  // Each side must have exactly one joint per vertex, because the record gives only the vertex
  // count and the three lists are told apart by it.
  if (v < 2 || corners.a.size() != static_cast<std::size_t>(v) || corners.b.size() != corners.a.size()) return 0;
  RnKVParallelPolygon r;
  r.type_id = 101;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.closed = shape.IsClosed() ? 1 : 0;
  r.vertex_count = v;
  // The vertices, where the readers take them, then the joints of side A and of side B.
  for (int i = 0; i < v; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  // With four vertices the list holds 12 points: 0 to 3 the vertices, 4 to 7 side A and 8 to 11
  // side B.
  for (const LongPoint& joint : corners.a) r.points.Add(FilePoint(joint, 144));
  for (const LongPoint& joint : corners.b) r.points.Add(FilePoint(joint, 144));
  ParallelToStruct(shape.GetParallelAttr(), r.parallel);
  WriteRecord(shape, r);
  return 1;
}
void write_context::AssocToRecord(CKVAssocDim& shape, RnKVAssocDim& r, std::int32_t type) {
  r.type_id = type;
  ShapeToRecord(shape, r);
  CKVDimStr* text = shape.GetDimStr();
  // The fill is that of the dimension's text, not of the dimension; without a text a default fill
  // is written.
  FillToStruct(text ? text->GetFillModel() : FillModel(), r.fill);
  // Replaces the end marks that ShapeToRecord took from the pen.
  r.pen.start_mark = shape.GetStartMark();
  r.pen.end_mark = shape.GetEndMark();
  const DimFormat& format = shape.GetDimFormat();
  // The low four bits of the round-off go into bits 8 to 11: a round-off of 3 gives 0x302.
  r.dim_kind = static_cast<std::uint16_t>(2 | (format.roundOff & 0x0F) << 8);
  // Without a text the font and the three strings keep their initial values.
  if (text) {
    std::int16_t number = 0, size = 0;
    BYTE face = 0;
    FontToStruct(text->GetFont(), number, size, face);
    r.font = number;
    r.font_size = size;
    text->GetStrings(r.value_text, r.tolerance_text1, r.tolerance_text2);
  }
  DimFormatToStruct(format, r.format);
  DimStandardToStruct(shape.GetDimStandard(), r.standard);
  r.label_text = format.label;
  // Counts a label that has text even when it is not shown, whereas has_label in the format also
  // asks for labelShown.
  r.label_count = format.label.IsEmpty() ? 0 : 1;
}

int write_context::ExportLineDim(CKVLineDim& shape) {
  RnKVLineDim r;
  // The four kinds become the types 81 to 84.
  AssocToRecord(shape, r, static_cast<std::int32_t>(81 + (shape.GetKind() & 3)));
  // The rotation field carries the dimension's direction, or its text's slant when the text
  // does not stand level; the shape's own rotation is not touched.
  Fixed angle = shape.GetAngle();
  // The slant is the direction of the edge from the text's corner 0 to corner 1.
  if (CKVDimStr* text = shape.GetDimStr(); text && shape.GetDimFormat().textDisplay != 0)
    angle = AngleOfVectorSigned(text->GetCorners()[1] - text->GetCorners()[0]);
  r.rotation = angle.ToDouble();
  const LinearDimContext& c = shape.GetContext();
  // The position in the list is the meaning of a point, so no slot may be left out; the line end
  // and the extension end each fill two. ExportRadialDim uses the same slots from 7 on.
  const LongPoint points[13] = {c.firstPoint,  c.secondPoint, c.linePoint, c.witness1Start, c.witness1End,
                                c.witness2Start, c.witness2End, c.lineStart, c.lineEnd,       c.lineEnd,
                                c.extensionEnd, c.extensionEnd, c.leaderEnd};
  for (int i = 0; i < 13; ++i) r.dim_points[i] = FilePoint(points[i]);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportRadialDim(CKVRadialDim& shape) {
  RnKVLineDim r;
  // Written in the same record as a linear dimension, told apart by type.
  AssocToRecord(shape, r, shape.IsDiameter() ? 86 : 85);
  const LinearDimContext& c = shape.GetContext();
  if (CKVDimStr* text = shape.GetDimStr()) {
    const LongPoint* corners = text->GetCorners();
    Fixed angle = AngleOfVectorSigned(corners[1] - corners[0]);
    // Turned half round when the text's far side lies left of the centre.
    int far = 0;
    // Finds the corner farthest from the centre horizontally; on a tie the earlier one stays. With
    // corners at x 10, 30, 30, 10 and the centre at 40 it is corner 0, which lies left, so 180
    // degrees are added.
    for (int i = 1; i < 4; ++i)
      if (std::abs((corners[i].x - c.firstPoint.x).ToDouble()) > std::abs((corners[far].x - c.firstPoint.x).ToDouble()))
        far = i;
    if (corners[far].x < c.firstPoint.x) angle += kAngle180;
    r.rotation = angle.ToDouble();
  }
  // x is zero and y is that of the line point. It fills slots 3 to 6, where a linear dimension has
  // its witness lines.
  const LongPoint level(Fixed(), c.linePoint.y);
  const LongPoint points[13] = {c.firstPoint, c.firstPoint, c.linePoint, level,        level,
                                level,        level,        c.lineStart, c.lineEnd,    c.lineEnd,
                                c.extensionEnd, c.extensionEnd, c.leaderEnd};
  for (int i = 0; i < 13; ++i) r.dim_points[i] = FilePoint(points[i]);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportCenterDim(CKVCenterDim& shape) {
  RnKVCenterDim r;
  AssocToRecord(shape, r, 87);
  r.centre = FilePoint(shape.GetMarkCentre());
  // The y radius comes first, as with points.
  r.sizes = kvformat::double_point{FileLength(shape.GetYRadius()), FileLength(shape.GetXRadius()), 0};
  WriteRecord(shape, r);
  return 1;
}
int write_context::ExportAngularDim(CKVAngularDim& shape) {
  RnKVAngularDim r;
  AssocToRecord(shape, r, 88);
  const AngularDimContext& c = shape.GetContext();
  // The rows hold references into the shape's context, and their order is the order in the record.
  // The code below relies on it too: rows 0 and 1 are the legs, row 4 the line point and row 6 the
  // vertex.
  const struct {
    const LongPoint& point;
    BYTE role;
  } points[11] = {{c.firstPoint, 129},    {c.secondPoint, 129}, {c.lineStart, 0},     {c.lineEnd, 0},
                  {c.linePoint, 129},     {c.extensionEnd, 0},  {c.vertex, 145},      {c.witness1Start, 0},
                  {c.witness1End, 0},     {c.witness2Start, 0}, {c.witness2End, 0}};
  for (int i = 0; i < 11; ++i) r.dim_points[i] = FilePoint(points[i].point, points[i].role);
  const DDBPoint& vertex = r.dim_points[6];
  // Angles of the file points about the vertex, the y axis as the file has it.
  const auto angle = [&](const DDBPoint& q) {
    // A point on the vertex has no direction and counts as 0.
    if (q.y == vertex.y && q.x == vertex.x) return 0.0;
    return -std::atan2(q.y - vertex.y, q.x - vertex.x) * 180.0 / kPi;
  };
  // The radius of the dimension arc, as the distance from the vertex to the line point.
  r.ag_length = std::hypot(r.dim_points[4].y - vertex.y, r.dim_points[4].x - vertex.x);
  r.leg_angle = angle(r.dim_points[0]);
  // Signed, from the first leg to the second: legs at 30 and 75 degrees give 45, and exchanged
  // they give -45. ad_value below drops the sign.
  r.sweep_angle = angle(r.dim_points[1]) - r.leg_angle;
  r.ag_mode = 4;
  r.ad_value = std::abs(r.sweep_angle);
  WriteRecord(shape, r);
  return 1;
}

}  // namespace formatKV60
