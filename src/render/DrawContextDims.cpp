// The lines of the associative dimensions: witness lines, the dimension line or arc with its
// end marks, its stubs, continuation and leader, kept out of the dimension text's box.

#include "dimensions/DimContext.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "render/DrawContext.h"
#include "render/DrawContextScopes.h"

namespace {

// Keeps the device's drawing out of the text region for a block and puts the clip back. The
// region comes in device pixels without the viewport origin and is left offset by it.
class TextClip {
 public:
  TextClip(CDC* dc, CRgn* text) : m_dc(dc) {
    if (!text || !text->m_hObject) return;
    m_active = true;
    m_saved.CreateRectRgn(0, 0, 0, 0);
    m_hadClip = ::GetClipRgn(dc->m_hDC, static_cast<HRGN>(m_saved.m_hObject)) == 1;
    if (!m_hadClip) {
      // Without a clip region of its own the device clips to its surface: start from its box.
      RECT box;
      dc->GetClipBox(&box);
      const CPoint origin = dc->GetViewportOrg();
      m_saved.DeleteObject();
      m_saved.CreateRectRgn(box.left + origin.x, box.top + origin.y, box.right + origin.x,
                         box.bottom + origin.y);
      dc->SelectClipRgn(&m_saved);
    }
    text->OffsetRgn(dc->GetViewportOrg());
    dc->SelectClipRgn(text, RGN_DIFF);
  }
  ~TextClip() {
    if (m_active) m_dc->SelectClipRgn(m_hadClip ? &m_saved : nullptr);
  }
  TextClip(const TextClip&) = delete;
  TextClip& operator=(const TextClip&) = delete;

 private:
  CDC* m_dc;
  CRgn m_saved;
  bool m_active = false;
  bool m_hadClip = false;
};

// Butt ends for a block; the pen's two end-style bits come back afterwards.
class ButtEnds {
 public:
  explicit ButtEnds(PenModel& pen) : m_pen(pen), m_style(pen.flags & PenModel::endStyleMask) {
    pen.SetButtEnds();
  }
  ~ButtEnds() {
    m_pen.flags = static_cast<BYTE>((m_pen.flags & ~PenModel::endStyleMask) | m_style);
  }
  ButtEnds(const ButtEnds&) = delete;
  ButtEnds& operator=(const ButtEnds&) = delete;

 private:
  PenModel& m_pen;
  BYTE m_style;
};

}  // namespace

void CDrawContext::DrawDimWitness(const LongPoint& start, const LongPoint& end) {
  if (start == end) return;
  MoveTo(start);
  DrawSegment(end, 0, 0, 0);
  ResetJoint();
}

void CDrawContext::DrawDimLine(const DimContext& dim, int startMark, int endMark) {
  MoveTo(dim.lineStart);
  const bool inside = dim.format == nullptr || dim.format->arrowsInside;
  if (inside) {
    DrawSegment(dim.lineEnd, startMark, endMark, 0);
    ResetJoint();
  } else {
    // Stubs of the outside line length beyond the witness lines, the marks on the dimension
    // line's ends; nothing between them.
    const Fixed length = dim.standard ? m_pMapper->UnitsToFixed(dim.standard->outsideLength) : Fixed();
    const Fixed angle = AngleOfVector(dim.lineEnd - dim.lineStart);
    if (startMark != 0) {
      const LongPoint stub = RotatePoint(dim.lineStart - LongPoint(length, Fixed()), angle, dim.lineStart);
      DrawSegment(stub, startMark, 0, 0);
      ResetJoint();
    }
    MoveTo(dim.lineEnd);
    if (dim.lineEnd == dim.extensionEnd && endMark != 0) {
      const LongPoint stub = RotatePoint(dim.lineEnd + LongPoint(length, Fixed()), angle, dim.lineEnd);
      DrawSegment(stub, endMark, 0, 0);
      ResetJoint();
      MoveTo(dim.lineEnd);
    }
  }
  if (dim.extensionEnd != dim.lineEnd) DrawSegment(dim.extensionEnd, inside ? 0 : endMark, 0, 0);
  // A leader is drawn whether or not the line continues.
  if (dim.leaderEnd != dim.extensionEnd) DrawSegment(dim.leaderEnd, 0, 0, 0);
}

void CDrawContext::DrawLinearDim(const LinearDimContext& dim, int startMark, int endMark, CRgn* textRegion) {
  SelectedPen selected(this);
  TextClip clip(m_pDC, textRegion);
  ButtEnds butt(m_pen);
  ResetJoint();
  if (dim.format == nullptr || dim.format->witnessLines) {
    DrawDimWitness(dim.witness1Start, dim.witness1End);
    DrawDimWitness(dim.witness2Start, dim.witness2End);
  }
  DrawDimLine(dim, startMark, endMark);
}

void CDrawContext::DrawRadialDim(const LinearDimContext& dim, int startMark, int endMark, CRgn* textRegion) {
  SelectedPen selected(this);
  TextClip clip(m_pDC, textRegion);
  DrawDimLine(dim, startMark, endMark);
}

void CDrawContext::DrawAngularDim(const AngularDimContext& dim, int startMark, int endMark, CRgn* textRegion) {
  SelectedPen selected(this);
  TextClip clip(m_pDC, textRegion);
  ResetJoint();
  if (dim.format == nullptr || dim.format->witnessLines) {
    DrawDimWitness(dim.witness1Start, dim.witness1End);
    DrawDimWitness(dim.witness2Start, dim.witness2End);
  }
  const Fixed r = VectorLength(dim.lineStart - dim.vertex);
  const LongPoint radii(r, r);
  const bool inside = dim.format == nullptr || dim.format->arrowsInside;
  DrawArc(dim.vertex, radii, dim.lineStart, dim.lineEnd, dim.direction, Fixed(), startMark, endMark, false,
          inside ? 0 : kMarkTurned);
  if (dim.extensionEnd != dim.lineEnd)
    DrawArc(dim.vertex, radii, dim.lineEnd, dim.extensionEnd, dim.direction, Fixed(), 0, 0, false, 0);
}

void CDrawContext::DrawDimText(const CString& value, const CString& upper, const CString& lower,
                               const LongPoint corners[4], const TextParams& params) {
  const LongPoint &c0 = corners[0], &c1 = corners[1], &c2 = corners[2], &c3 = corners[3];
  if (m_bGrayed) {
    MoveTo(c3);
    for (int i = 0; i < 4; ++i) LineTo(corners[i], 0, 0, 0);
    return;
  }
  const Fixed angle = AngleOfVector(c1 - c0);
  CGDIBackMode transparent(m_pDC, TRANSPARENT);
  CGDITextColor colour(m_pDC, ResolveColor(m_pen.color));
  const Fixed gap = m_pDimStandard ? m_pMapper->UnitsToFixed(m_pDimStandard->textGap) : Fixed(3);
  const LongPoint ml = c0 + ((c3 - c0) >> 1), mr = c1 + ((c2 - c1) >> 1);
  const LongPoint mt = c0 + ((c1 - c0) >> 1), mb = c3 + ((c2 - c3) >> 1);
  // A tolerance height spread by the standard's spacing percentage.
  const auto spaced = [this](Fixed h) {
    if (!m_pDimStandard) return h;
    return h + ((Fixed::FromRaw(MulDiv(h.Raw(), m_pDimStandard->toleranceSpaceScale, 100)) - h) >> 1);
  };
  const auto put = [this, angle](const CString& text, const LongPoint& base, const LongPoint& offset, UINT align) {
    CGDITextAlign alignment(m_pDC, align);
    const POINT at = m_pMapper->ToDevicePoint(base + RotateVector(offset, angle));
    m_pDC->TextOut(at.x, at.y, text);
  };

  if (!value.IsEmpty()) {
    SelectTextFont(params, angle, false);
    const LongPoint size = GetTextSize(value, nullptr, false);
    put(value, ml, LongPoint(gap, -(size.y >> 1)), TA_LEFT | TA_TOP);
  }
  if (!upper.IsEmpty()) {
    SelectTextFont(params, angle, true);
    const LongPoint up = GetTextSize(upper, nullptr, true);
    if (!lower.IsEmpty() && value.IsEmpty()) {
      put(upper, mt, LongPoint(up.x >> 1, Fixed(3)), TA_RIGHT | TA_TOP);
    } else {
      const Fixed k = lower.IsEmpty() ? up.y >> 1 : spaced(up.y);
      put(upper, mr, LongPoint(-gap, -k), TA_RIGHT | TA_TOP);
    }
    if (!lower.IsEmpty()) {
      const LongPoint low = GetTextSize(lower, nullptr, true);
      if (!value.IsEmpty())
        put(lower, mr, LongPoint(-gap, spaced(low.y)), TA_RIGHT | TA_BOTTOM);
      else
        put(lower, mb, LongPoint(low.x >> 1, Fixed(-3)), TA_RIGHT | TA_BOTTOM);
    }
  }
  RestoreFont();
}
