#pragma once
// The view and print settings that the headers of both formats keep alike, read into the
// document: grid, text, rulers, snapping, page breaks, print flags, resolution and the zooms.

#include <cmath>

#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "platform/base/WinTypes.h"

namespace kvformat {

template <class H>
void ApplyHeaderSettings(CVellaraDoc& doc, const H& h) {
  doc.m_bHideGridLines = h.show_grid == 0;
  doc.m_bHideText = h.hide_text != 0;
  doc.m_bShowRulers = h.show_rulers != 0;
  doc.m_bSnapToObject = h.snap_to_object != 0;
  doc.m_bStandardRulers = h.standard_rulers != 0;
  doc.m_bHidePageBreaks = h.hide_page_breaks != 0;
  doc.m_nPageNumberingOrder = (h.print_flags & 1) ? 0 : 1;
  doc.m_nPrintRegistrationMarks = (h.print_flags & 2) ? 1 : 0;
  doc.m_nPrintLastPageFirst = (h.print_flags & 4) ? 1 : 0;
  doc.m_nResolution = h.resolution2;

  const ZoomState previous = DecodeZoomCode(static_cast<WORD>(static_cast<SHORT>(static_cast<signed char>(h.previous_zoom))));
  doc.m_nPrevZoomExponent = previous.exponent;
  doc.m_prevZoomFactor = previous.factor;
  // A zoom that is no factor leaves the document's own.
  const double zoom = h.zoom;
  if (std::isfinite(zoom) && zoom > 0) {
    const ZoomState split = SplitZoomFactor(zoom);
    doc.m_nZoomExponent = split.exponent;
    doc.m_zoomFactor = split.factor;
  }
}

}  // namespace kvformat
