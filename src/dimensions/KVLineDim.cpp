// The linear dimension's model: its geometry, texts, drawing, hit test, measures and stored
// forms. Its editing (drags, transforms, links and breaking) is in LineDimEditing.cpp.

#include "dimensions/KVLineDim.h"

#include <memory>

#include "dimensions/DimTexts.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "render/DrawContext.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"

IMPLEMENT_SERIAL(CKVLineDim, CKVAssocDim, 1)

namespace {

constexpr WORD kKvdTypeHorizontal = 0x8051;

bool IsTurnedKind(int kind) { return kind == CKVLineDim::kindAligned || kind == CKVLineDim::kindPerpendicular; }

// The measuring core along one axis (a) with the other (b) across it: the dimension line at
// the line point's b, witness lines from a gap off each measured point to an extension past
// the line, and the continuation toward a line point outside the measured span. True when
// the line point lies beyond the first point, which then changes places with the second.
bool MeasureAlong(Fixed LongPoint::*a, Fixed LongPoint::*b, LinearDimContext& c, Fixed gap, Fixed extension) {
  LongPoint& ls = c.lineStart;
  LongPoint& le = c.lineEnd;
  const LongPoint& l = c.linePoint;
  ls.*a = c.witness1Start.*a = c.witness1End.*a = c.firstPoint.*a;
  le.*a = c.witness2Start.*a = c.witness2End.*a = c.secondPoint.*a;
  ls.*b = le.*b = c.witness1End.*b = c.witness2End.*b = l.*b;
  const auto witness = [&](const LongPoint& measured, LongPoint& start, LongPoint& end) {
    if (l.*b < measured.*b - gap) {
      start.*b = measured.*b - gap;
      end.*b = l.*b - extension;
    } else if (measured.*b + gap < l.*b) {
      start.*b = measured.*b + gap;
      end.*b = l.*b + extension;
    } else {
      start.*b = end.*b = l.*b;
    }
  };
  witness(c.firstPoint, c.witness1Start, c.witness1End);
  witness(c.secondPoint, c.witness2Start, c.witness2End);

  c.extensionEnd = l;
  const bool forward = ls.*a < le.*a;
  const bool beyondStart = forward ? l.*a < ls.*a : l.*a > ls.*a;
  if (ls.*a != le.*a && beyondStart) {
    std::swap(ls, le);
    std::swap(c.firstPoint, c.secondPoint);
    return true;
  }
  const bool beyondEnd = forward ? l.*a > le.*a : l.*a < le.*a;
  if (ls.*a != le.*a && !beyondEnd) c.extensionEnd = le;
  return false;
}

}  // namespace

bool CalcLinearDimGeometry(int kind, Fixed angle, LinearDimContext& c, const CMapper* mapper) {
  static const CMapper plain;
  if (!mapper) mapper = &plain;
  const DimStandard* standard = c.standard;
  const DimFormat* format = c.format;
  const Fixed gap = standard ? mapper->UnitsToFixed(standard->witnessGap) : Fixed();
  const Fixed extension = standard ? mapper->UnitsToFixed(standard->witnessExtension) : Fixed();

  // 1 and 2: the turned kinds measure along x in their own frame about the first point.
  bool swapped = false;
  if (IsTurnedKind(kind)) {
    // The user's points come back as they were, not turned there and back again, so that
    // recomputing never moves them by a rounding.
    const LongPoint first = c.firstPoint, second = c.secondPoint, line = c.linePoint;
    const LongPoint pivot = first;
    const Fixed back = NormalizeAngle(-angle);
    c.secondPoint = RotatePoint(second, back, pivot);
    c.linePoint = RotatePoint(line, back, pivot);
    swapped = MeasureAlong(&LongPoint::x, &LongPoint::y, c, gap, extension);
    const bool continuesToLine = c.extensionEnd == c.linePoint;
    for (LongPoint* p : {&c.lineStart, &c.lineEnd, &c.extensionEnd, &c.witness1Start, &c.witness1End,
                         &c.witness2Start, &c.witness2End})
      *p = RotatePoint(*p, angle, pivot);
    c.firstPoint = swapped ? second : first;
    c.secondPoint = swapped ? first : second;
    c.linePoint = line;
    if (continuesToLine) c.extensionEnd = line;
  } else if (kind == CKVLineDim::kindVertical) {
    swapped = MeasureAlong(&LongPoint::y, &LongPoint::x, c, gap, extension);
  } else {
    swapped = MeasureAlong(&LongPoint::x, &LongPoint::y, c, gap, extension);
  }

  // 3 and 4: a centred text sits on the middle of the line.
  const LongPoint& ls = c.lineStart;
  const LongPoint& le = c.lineEnd;
  if (format && format->textCentred) {
    c.linePoint = ls + ((le - ls) >> 1);
    c.extensionEnd = le;
  }
  const LongPoint l = c.linePoint;
  c.textPoint = l;

  const SHORT display = format ? format->textDisplay : SHORT{DimFormat::kHorizontal};
  if (display == DimFormat::kHorizontal) {
    // 5: level text, inside the span or outside it on the continuation's side.
    c.textAngle = Fixed();
    LongRect span = MakeLongRect(ls, le);
    span.Inset(Fixed::FromRaw(-1), Fixed::FromRaw(-1));
    if (span.Contains(l)) {
      c.leaderEnd = c.extensionEnd = le;
      c.textAlignment = 0;
      return swapped;
    }
    c.leaderEnd = c.extensionEnd;
    const SHORT leader = format ? format->leader : SHORT{DimFormat::kLeaderNone};
    if (kind != CKVLineDim::kindHorizontal && (leader == DimFormat::kLeaderLeft || leader == DimFormat::kLeaderRight)) {
      const Fixed n = standard ? mapper->UnitsToFixed(standard->leaderLength) : Fixed();
      if (leader == DimFormat::kLeaderLeft) {
        c.textAlignment = CKVDimStr::alignRight;
        c.leaderEnd.x += n;
      } else {
        c.textAlignment = CKVDimStr::alignLeft;
        c.leaderEnd.x -= n;
      }
      c.textPoint = c.leaderEnd;
    } else if (kind == CKVLineDim::kindVertical) {
      c.textAlignment = le.y > ls.y ? CKVDimStr::alignBelow : CKVDimStr::alignAbove;
    } else {
      const Fixed direction = AngleOfVector(le - ls);
      c.textAlignment = direction > kAngle90 && direction <= kAngle270 ? CKVDimStr::alignLeft : CKVDimStr::alignRight;
    }
    return swapped;
  }

  // 6: text along the line, never upside down, on it, above it or below it.
  c.leaderEnd = c.extensionEnd;
  PlaceTextAlongLine(c, display);
  return swapped;
}

CKVLineDim::CKVLineDim() = default;

CKVLineDim::CKVLineDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark, LONG kind,
                       Fixed angle)
    : CKVAssocDim(standard, format, startMark, endMark), m_nKind(kind), m_angle(angle) {
  m_context.Init(&m_standard, &m_format);
}

CKVLineDim::~CKVLineDim() = default;

void CKVLineDim::Serialize(CArchive& ar) {
  CKVAssocDim::Serialize(ar);
  LinearDimContext& c = m_context;
  if (ar.IsStoring()) {
    ar << m_nKind << static_cast<LONG>(m_angle.Raw());
    ar << c.firstPoint << c.secondPoint << c.linePoint << c.lineStart << c.lineEnd << c.extensionEnd << c.leaderEnd
       << c.witness1Start << c.witness1End << c.witness2Start << c.witness2End << c.textPoint;
    ar << c.textAlignment << static_cast<LONG>(c.textAngle.Raw());
    return;
  }
  LONG kind = 0, angle = 0, textAngle = 0;
  ar >> kind >> angle;
  // The kind names the record type and the measuring direction: nothing else is a dimension.
  if (kind < kindHorizontal || kind > kindPerpendicular) AfxThrowArchiveException(CArchiveException::badIndex);
  m_nKind = kind;
  m_angle = Fixed::FromRaw(angle);
  ar >> c.firstPoint >> c.secondPoint >> c.linePoint >> c.lineStart >> c.lineEnd >> c.extensionEnd >> c.leaderEnd >>
      c.witness1Start >> c.witness1End >> c.witness2Start >> c.witness2End >> c.textPoint;
  ar >> c.textAlignment >> textAngle;
  c.textAngle = Fixed::FromRaw(textAngle);
  c.standard = &m_standard;
  c.format = &m_format;
}

// ---- points and extent ----

int CKVLineDim::GetNumShapePoints() const { return kNumShapePoints; }

LongPoint CKVLineDim::GetShapePoint(int index) const {
  const LinearDimContext& c = m_context;
  switch (index) {
    case 0: return c.firstPoint;
    case 1: return c.secondPoint;
    case 2: return c.linePoint;
    case 3: return c.lineStart;
    case 4: return c.lineEnd;
    case 5: return c.extensionEnd;
    case 6: return c.leaderEnd;
    case 7: return c.textPoint;
    case 8: return c.witness1Start;
    case 9: return c.witness1End;
    case 10: return c.witness2Start;
    case 11: return c.witness2End;
    default: return LongPoint();
  }
}

void CKVLineDim::SetShapePoint(int index, const LongPoint& point) {
  LinearDimContext& c = m_context;
  LongPoint* points[kNumShapePoints] = {&c.firstPoint,   &c.secondPoint,   &c.linePoint,   &c.lineStart,
                                        &c.lineEnd,      &c.extensionEnd,  &c.leaderEnd,   &c.textPoint,
                                        &c.witness1Start, &c.witness1End,  &c.witness2Start, &c.witness2End};
  if (index >= 0 && index < kNumShapePoints) *points[index] = point;
}

int CKVLineDim::GetNumHandles() const { return 2; }

LongRect CKVLineDim::CalcExtent() const {
  LongRect extent = CKVShape::CalcExtent();
  if (const CKVDimStr* text = GetDimStr()) extent.Union(text->CalcExtent());
  return extent;
}

const DimContext* CKVLineDim::GetDimContext() const { return &m_context; }

void CKVLineDim::CalcGeometry(const CMapper* mapper) { CalcLinearDimGeometry(m_nKind, m_angle, m_context, mapper); }

void CKVLineDim::UpdateDimStr(const CMapper* mapper) {
  CalcGeometry(mapper);
  PlaceTextAndExtent(m_context);
}

void CKVLineDim::UpdateMeasureLabel(CShapeView* view) {
  CKVAssocDim::UpdateMeasureLabel(view);
  if (!GetDimStr()) return;
  RelabelText(view, ComposeLengthTexts(m_format, VectorLength(m_context.lineEnd - m_context.lineStart), view),
              m_context);
}

// ---- drawing and hit testing ----

void CKVLineDim::Draw(CDrawContext* dc) {
  DrawWithText(dc, [&](CRgn* clip) { dc->DrawLinearDim(m_context, m_startMark, m_endMark, clip); });
}

void CKVLineDim::DrawShape(CDrawContext* dc) { dc->DrawLinearDim(m_context, m_startMark, m_endMark, nullptr); }

bool CKVLineDim::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const LinearDimContext& c = m_context;
  return HitSegments(devicePoint, mapper,
                     {{c.lineStart, c.lineEnd},
                      {c.extensionEnd, c.lineEnd},
                      {c.extensionEnd, c.leaderEnd},
                      {c.witness1Start, c.witness1End},
                      {c.witness2Start, c.witness2End}});
}

// ---- measures and Edit Coordinates ----

Fixed CKVLineDim::GetMeasuredLength() const {
  const LongPoint d = m_context.secondPoint - m_context.firstPoint;
  switch (m_nKind) {
    case kindHorizontal: return d.x.Abs();
    case kindVertical: return d.y.Abs();
    case kindAligned: return VectorLength(d);
    default: return Fixed();
  }
}

double CKVLineDim::GetLength(const LongRatio& scale) {
  return FixedToUnits(scale, VectorLength(m_context.lineEnd - m_context.lineStart));
}

const ResizeField* CKVLineDim::GetResizeFieldTable() const { return kLengthFields; }

void CKVLineDim::GetResizeValues(ResizeValues& values, int handle) const {
  CKVShape::GetResizeValues(values, handle);
  values.values[0].length = VectorLength(m_context.lineEnd - m_context.lineStart);
}

// ---- the Kestova binary drawing file ----

int CKVLineDim::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdRecordBytes + d);
  // The header's rotation field carries the direction of measurement; the shape's own comes
  // back even when the header cannot be written.
  const Fixed rotation = m_rotation;
  m_rotation = m_angle;
  try {
    CKVAssocDim::WriteKvd(converter);
  } catch (...) {
    m_rotation = rotation;
    throw;
  }
  m_rotation = rotation;
  record.SetType(static_cast<WORD>(kKvdTypeHorizontal + m_nKind));
  const LinearDimContext& c = m_context;
  WriteKvdPoints(record, converter,
                 {c.firstPoint, c.secondPoint, c.linePoint, c.witness1Start, c.witness1End, c.witness2Start,
                  c.witness2End, c.lineStart, c.lineEnd, c.lineEnd, c.extensionEnd, c.extensionEnd, c.leaderEnd});
  return 1;
}

int CKVLineDim::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
