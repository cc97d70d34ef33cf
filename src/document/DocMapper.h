#pragma once
// CDocMapper: the mapper of a drawing document's views. Every answer is computed from the
// document at the moment of the call (its zoom, rulers and unit resolution) and from the
// application's Zoom Line Weights option; the mapper keeps nothing of its own.
//
// Also the small numeric conversions that views, tools and readers share.

#include "geometry/Mapper.h"

class CVellaraDoc;

class CDocMapper : public CMapper {
  DECLARE_DYNAMIC(CDocMapper)

 public:
  // The document is not owned and must outlive the mapper.
  explicit CDocMapper(CVellaraDoc* doc) : m_pDoc(doc) {}
  ~CDocMapper() override = default;

  CVellaraDoc* GetDocument() const { return m_pDoc; }
  // A view's mapper is bound once its document is known.
  void SetDocument(CVellaraDoc* doc) { m_pDoc = doc; }

  Fixed ScaleFixed(Fixed length) const override;
  int ScaleInt(int length) const override;
  CRect ToDeviceRect(const LongRect& r) const override;
  CPoint ToDevicePoint(const LongPoint& p) const override;
  int ToDeviceLength(Fixed length) const override;
  LongRect FromDeviceRect(const RECT& r) const override;
  LongPoint FromDevicePoint(POINT p) const override;
  Fixed FromDeviceLength(int length) const override;
  // The value in the document's units (points, or 1/28 cm) as drawing units.
  Fixed UnitsToFixed(double length) const override;
  // With Zoom Line Weights on, pens widen with the zoom; otherwise they keep their width on
  // the screen at every zoom. Never below one pixel.
  int PenWidthToPixels(int widthCode) const override;
  Fixed PenWidthToFixed(int widthCode) const override;
  float ScaleLineWeight(float weight) const override;

 private:
  CVellaraDoc* m_pDoc;
};

// Units to Fixed, halves away from zero.
inline Fixed FixedFromDouble(double x) { return Fixed(x); }
// floor(x + 0.5): halves go up, also below zero (-2.5 gives -2).
double RoundHalfUp(double x);
// The screen's horizontal pixels per inch.
int GetScreenDpi();
