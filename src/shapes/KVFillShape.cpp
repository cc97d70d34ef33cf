/*
 * Gives a shape one fill: it stores the fill, turns the shape's outline into a region, and uses
 * that region both to paint and to hit-test. DrawFill and HitFill go through MakeFillRegion, which
 * records what AddFillPath draws, by default the shape itself. An unfilled shape leaves both
 * before a region is made.
 */
#include "shapes/KVFillShape.h"

#include "geometry/Angles.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "shapes/MacDocConverter.h"

IMPLEMENT_SERIAL(CKVFillShape, CKVShape, 1)

CKVFillShape::CKVFillShape() = default;

CKVFillShape::~CKVFillShape() = default;

void CKVFillShape::Serialize(CArchive& ar) {
  CKVShape::Serialize(ar);
  if (ar.IsStoring())
    WriteFillModel(ar, m_fill);
  else
    ReadFillModel(ar, m_fill);
}

bool CKVFillShape::IsFilled() const { return m_fill.kind != FillModel::kindNone; }

const FillModel& CKVFillShape::GetFillModel() const { return m_fill; }

void CKVFillShape::SetFillModelRaw(const FillModel& fill) { m_fill = fill; }

bool CKVFillShape::MakeFillRegion(CRgn* region, CDrawContext* dc) {
  if (!dc->BeginPath()) return false;
  dc->SetFeedbackMode(true);
  AddFillPath(dc);
  return dc->EndPathToRegion(region) && region && region->m_hObject;
}

void CKVFillShape::SetFillOpacity(int opacity) { m_fill.opacity = opacity; }

bool CKVFillShape::GetFillOpacity(int& opacity) const {
  opacity = m_fill.opacity;
  return true;
}

void CKVFillShape::DrawFill(CDrawContext* dc) {
  if (!IsFilled()) return;
  CRgn region;
  if (!MakeFillRegion(&region, dc)) return;
  dc->SetFill(m_fill);
  dc->PaintFill(&region);
}

void CKVFillShape::AddFillPath(CDrawContext* dc) { DrawShape(dc); }

bool CKVFillShape::HitFill(POINT devicePoint, const CMapper* mapper) {
  if (!IsFilled()) return false;
  // One memory context per thread serves every test, each from the state it was made in.
  thread_local CDC dc;
  if (!dc.GetSafeHdc() && !dc.CreateCompatibleDC(nullptr)) return false;
  // Declared ahead of the drawing context and the region, so it is destroyed after them and the
  // saved state comes back last, on either result.
  struct Restore {
    CDC& dc;
    int saved;
    ~Restore() { dc.RestoreDC(saved); }
  } restore{dc, dc.SaveDC()};
  // The context only reads the mapper.
  CDrawContext draw(&dc, const_cast<CMapper*>(mapper), nullptr, nullptr);
  CRgn region;
  return MakeFillRegion(&region, &draw) && region.PtInRegion(devicePoint);
}

int CKVFillShape::WriteKvd(CMacDocConverter* converter) {
  CKVShape::WriteKvd(converter);
  converter->ExportFill(m_fill, converter->m_pRecord + converter->HeaderBytes());
  return 0;
}

int CKVFillShape::WriteNative(CMacDocConverter* converter) { return CKVFillShape::WriteKvd(converter); }

// Reads corners 0 and 2 alone. Undoing the rotation about corner 0 gives the box upright; its
// corners are then taken in order and turned back about that same point, so what the array held at
// 1 and 3 does not matter.
void CKVFillShape::NormalizeCorners(LongPoint (&corners)[4]) const {
  const LongPoint p = corners[0];
  LongRect box;
  box.SetFromPoints(p, RotatePoint(corners[2], NormalizeAngle(-m_rotation), p));
  for (int i = 0; i < 4; ++i) corners[i] = RotatePoint(box.GetCorner(i), m_rotation, p);
}
