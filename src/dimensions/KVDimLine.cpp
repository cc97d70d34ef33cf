/*
 * Pairs a straight line with an attached text label that shows its length. Label() gives that
 * label or null, and pen, fill, text, palette and pattern changes are passed on through it, so a
 * line without a label acts alone. UpdateMeasureLabel does the main work: it formats the length,
 * then sets rotation, alignment and anchor before the label lays out its box. The placement is not
 * archived; loading reads it back from the label. WriteKvd stores it as style bits, which the
 * label's own record repeats.
 */
#include "dimensions/KVDimLine.h"

#include "dimensions/DimUnit.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/files/Archive.h"
#include "shapes/KvdRecord.h"
#include "shapes/ShapeView.h"
#include "shapes/ViewDrawContext.h"

IMPLEMENT_SERIAL(CKVDimLine, CKVLineShape, 1)

namespace {

constexpr WORD kRecordType = 0x805A;
constexpr int kConstrainedOffset = 40;
constexpr int kStartOffset = 42;
constexpr int kEndOffset = 52;
constexpr BYTE kPointFlag = 0x81;
constexpr int kFlagsOffset = 62;
constexpr int kLabelOffset = 76;
constexpr WORD kFlagAlways = 0x0002;
constexpr WORD kFlagLabel = 0x0001;
constexpr WORD kFlagAlong = 0x0010;
constexpr WORD kFlagAbove = 0x0018;
// How far a label above or below the line stands off its midpoint.
constexpr int kLabelStandOff = 4;

}  // namespace

CKVDimLine::CKVDimLine() = default;

CKVDimLine::CKVDimLine(const LongPoint& start, const LongPoint& end, int placement)
    : CKVLineShape(start, end, 0), m_nPlacement(placement) {}

// GetAttachedLabel is asked rather than Label(), because a label that is still loading sets
// m_bAttached only after its owner has loaded, and Label() could refuse it. Without a label the
// placement stays as it was.
void CKVDimLine::Serialize(CArchive& ar) {
  CKVLineShape::Serialize(ar);
  // The label may still be loading (it names this line as its owner), but its alignment and
  // rotation come before that.
  if (!ar.IsStoring())
    if (const CKVDimStr* label = GetAttachedLabel()) m_nPlacement = PlacementOf(*label);
}

int CKVDimLine::PlacementOf(const CKVDimStr& label) {
  switch (label.m_nAlignment) {
    case CKVDimStr::alignAbove: return placeAbove;
    case CKVDimStr::alignBelow: return placeBelow;
    default: return label.GetRotation() != Fixed() ? placeAlong : placeHorizontal;
  }
}

CKVDimStr* CKVDimLine::Label() const {
  CKVDimStr* label = GetAttachedLabel();
  return label && label->m_bAttached ? label : nullptr;
}

void CKVDimLine::UpdateExtent() {
  if (CKVDimStr* label = Label()) label->UpdateExtent();
  CKVShape::UpdateExtent();
}

void CKVDimLine::SetPenModel(const PenModel& pen) {
  if (CKVDimStr* label = Label()) label->SetPenModel(pen);
  SetPenModelMasked(pen, 0xFF);
}

bool CKVDimLine::SetPenModelMasked(const PenModel& pen, BYTE mask) {
  if (CKVDimStr* label = Label()) label->SetPenModelMasked(pen, mask);
  return CKVShape::SetPenModelMasked(pen, mask);
}

void CKVDimLine::SetFillModelRaw(const FillModel& fill) {
  if (CKVDimStr* label = Label()) label->SetFillModelRaw(fill);
}

bool CKVDimLine::UsesTextParams(BYTE mask) const { return (mask & 1) && Label(); }

const TextParams& CKVDimLine::GetTextParams() const {
  const CKVDimStr* label = Label();
  return label ? label->GetTextParams() : CKVShape::GetTextParams();
}

void CKVDimLine::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) {
  if (CKVDimStr* label = Label()) label->ApplyTextParams(params, mask, dc);
}

bool CKVDimLine::HitFill(POINT devicePoint, const CMapper* mapper) {
  CKVDimStr* label = Label();
  return label && label->HitFill(devicePoint, mapper);
}

void CKVDimLine::UpdateMeasureLabel(CShapeView* view) {
  CKVDimStr* label = Label();
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  if (!label || !doc) return;
  const LongPoint start = GetShapePoint(0), end = GetShapePoint(1);
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  const CDimUnit& unit = doc->GetDimUnit();
  const CString text = unit.FormatValue(unit.FixedToValue(scale, VectorLength(end - start)), false);

  // The label is invalidated here at its old place and again at the end at its new one, so that
  // both get repainted.
  view->InvalidateShape(label, false);
  if (m_nPlacement >= placeAlong) {
    Fixed angle = AngleOfVector(end - start);
    // Angles over 90 and up to 270 are turned back by 180 to keep the text readable: 200 becomes
    // 20 and 270 becomes 90, while 90 stays. Horizontal placement does not come here and leaves
    // the label's rotation alone.
    if (angle > kAngle90 && angle <= kAngle270) angle = NormalizeAngle(angle - kAngle180);
    label->SetRotation(angle);
  }
  // The label takes its alignment and its place on the line before its box is laid out, so
  // that a reshaped line shows its label where it belongs at once.
  LongPoint anchor = start + ((end - start) >> 1);
  // With y growing downwards, a line from (0, 0) to (100, 0) has its midpoint at (50, 0);
  // placeAbove moves the anchor to (50, -4), and alignAbove puts the bottom edge of the box there.
  // The offset turns with the label, so it stays square to a sloping line.
  switch (m_nPlacement) {
    case placeAbove:
      label->m_nAlignment = CKVDimStr::alignAbove;
      anchor += RotateVector(LongPoint(Fixed(0), Fixed(-kLabelStandOff)), label->GetRotation());
      break;
    case placeBelow:
      label->m_nAlignment = CKVDimStr::alignBelow;
      anchor += RotateVector(LongPoint(Fixed(0), Fixed(kLabelStandOff)), label->GetRotation());
      break;
    default: label->m_nAlignment = CKVDimStr::alignCentred; break;
  }
  label->m_ptAnchor = anchor;
  {
    // The drawing context lives only for this block. SetStrings needs it to measure the text, and
    // then builds the box from the anchor, alignment and rotation set above.
    ViewDrawContext context(view);
    label->SetStrings(&context.draw, text, "", "");
  }
  label->UpdateExtent();
  view->InvalidateShape(label, false);
}

void CKVDimLine::ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) {
  CKVShape::ResolvePaletteColours(doc, convertPatterns);
  if (CKVDimStr* label = Label()) label->ResolvePaletteColours(doc, convertPatterns);
}

bool CKVDimLine::ToPolygon(CKVShape*&) { return false; }

int CKVDimLine::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->HeaderShift();
  CKvdRecord record(converter, kKvdRecordBytes + d);
  CKVShape::WriteKvd(converter);
  CKVShape* label = GetAreaLabel();
  // A labelled line with its text above ends up with 0x0002 | 0x0001 | 0x0018 = 0x001B.
  WORD flags = kFlagAlways;
  if (label) flags |= kFlagLabel;
  flags |= GetTextStyleBits();
  record.SetType(kRecordType);
  record.Put<SHORT>(d + kConstrainedOffset, static_cast<SHORT>(GetConstrained()));
  record.PutFlaggedPoint(d + kStartOffset, 0x00, kPointFlag, GetShapePoint(0));
  record.PutFlaggedPoint(d + kEndOffset, 0x00, kPointFlag, GetShapePoint(1));
  record.Put<WORD>(d + kFlagsOffset, flags);
  record.Put<DWORD>(d + kLabelOffset, converter->GetIdentity(label));

  // The swaps walk the record from front to back: constrained at 40, the points at 42 and 52, the
  // flags at 62, then 76 - 62 - 2 = 12 bytes skipped to reach the label's identity. A new field
  // needs its swap at its own place in this walk.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, false);
  cursor.SwapShorts(1);
  cursor.SwapFlaggedPoints(2);
  cursor.SwapShorts(1);
  cursor.Skip(kLabelOffset - kFlagsOffset - 2);
  cursor.SwapLongs(1);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVDimLine::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

// placeBelow gives 0 just as placeHorizontal does, so the bits alone do not tell those two apart.
WORD CKVDimLine::GetTextStyleBits() const {
  if (m_nPlacement == placeAlong) return kFlagAlong;
  if (m_nPlacement == placeAbove) return kFlagAbove;
  return 0;
}

void CKVDimLine::MarkUsedPatterns(CRenderDocument* doc, int used[]) {
  CKVShape::MarkUsedPatterns(doc, used);
  if (CKVDimStr* label = Label()) label->MarkUsedPatterns(doc, used);
}

void CKVDimLine::RemapPatterns(CRenderDocument* target, const int map[]) {
  CKVShape::RemapPatterns(target, map);
  if (CKVDimStr* label = Label()) label->RemapPatterns(target, map);
}

void CKVDimLine::ApplyPackedPatterns(CPackedItemList* items, const int map[]) {
  CKVShape::ApplyPackedPatterns(items, map);
  if (CKVDimStr* label = Label()) label->ApplyPackedPatterns(items, map);
}
