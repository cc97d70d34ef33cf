// The page grid a drawing lies on: the printer's page, and pages added for shapes that reach
// past them.

#include <algorithm>
#include <cstdint>

#include "document/AppPrinter.h"
#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/PrintApi.h"

namespace {

// Whole units, halves away from zero.
std::int64_t RoundToUnits(Fixed v) {
  const std::int64_t raw = v.Raw();
  return raw >= 0 ? (raw + 0x7FFF) >> 16 : (raw - 0x7FFF) >> 16;
}

// A page of less than a point (a damaged file) counts as one point wherever it divides.
LONG PageExtent(LONG size) { return size > 0 ? size : 1; }

// The pages of that size a coordinate needs, the drawing taken up to the growth cap.
LONG PagesFor(Fixed edge, LONG pageSize) {
  const std::int64_t units = std::min<std::int64_t>(RoundToUnits(edge), CVellaraDoc::kMaxGrowPoints);
  return static_cast<LONG>(units / PageExtent(pageSize) + 1);
}

// Whether an edge lies past so many pages of that size.
bool PastPages(Fixed edge, LONG pages, LONG pageSize) {
  return static_cast<std::int64_t>(edge.Raw()) > static_cast<std::int64_t>(pages) * pageSize * 65536;
}

}  // namespace

CSize CVellaraDoc::GetPrinterPageSize() {
  // A printer lent already (while printing) stays lent; otherwise the application gets its
  // own back on every path.
  const bool lentBefore = m_printerSettings.IsSwapped();
  m_printerSettings.SelectIntoApp();
  struct Restore {
    CPrinterSettings& settings;
    bool keep;
    ~Restore() {
      if (!keep) settings.RestoreAppPrinter();
    }
  } restore{m_printerSettings, lentBefore};

  CSize size(kDefaultPageSize.cx, kDefaultPageSize.cy);
  HGLOBAL devMode = nullptr, devNames = nullptr;
  if (!GetAppPrinter().GetPrinterDeviceDefaults(devMode, devNames)) return size;
  HDC printer = PlatformCreatePrinterDC(devNames, devMode);
  if (!printer) return size;
  const int scale = std::max<int>(1, m_printerSettings.GetScale());
  size.cx = MulDiv(::GetDeviceCaps(printer, HORZSIZE), 72000, scale * 254);
  size.cy = MulDiv(::GetDeviceCaps(printer, VERTSIZE), 72000, scale * 254);
  ::DeleteDC(printer);
  return size;
}

bool CVellaraDoc::GrowPagesTo(Fixed right, Fixed bottom) {
  bool changed = false;
  // Growing never takes pages away, also where the cap leaves shapes past the last page.
  if (PastPages(right, m_nPagesAcross, m_pageSize.cx)) {
    const LONG across = PagesFor(right, m_pageSize.cx);
    if (across > m_nPagesAcross) m_nPagesAcross = across, changed = true;
  }
  if (PastPages(bottom, m_nPagesDown, m_pageSize.cy)) {
    const LONG down = PagesFor(bottom, m_pageSize.cy);
    if (down > m_nPagesDown) m_nPagesDown = down, changed = true;
  }
  return changed;
}

void CVellaraDoc::PageGridChanged() {
  UpdateMaxZoom();
  UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  SetModifiedFlag(TRUE);
}

bool CVellaraDoc::FitPagesToDrawing(bool grow) {
  if (!grow) {
    // The layers' indexes answer at once for a drawing well inside its pages; only one that
    // comes near their edges, or past them, needs its shapes' extents worked out.
    const auto edge = [](LONG pages, LONG size) {
      return Fixed::FromRaw(static_cast<std::int32_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(pages) * size * 65536, INT32_MAX)));
    };
    const LongRect pages(Fixed(0), Fixed(0), edge(m_nPagesAcross, m_pageSize.cx), edge(m_nPagesDown, m_pageSize.cy));
    bool within = true;
    for (INT_PTR i = 0; i < m_layers.GetSize() && within; ++i) within = m_layers[i]->SurelyWithin(pages);
    if (within) return true;
  }
  const LongRect extent = GetDrawingExtent(true);
  if (!grow) {
    return extent.left >= 0 && extent.top >= 0 && !PastPages(extent.right, m_nPagesAcross, m_pageSize.cx) &&
           !PastPages(extent.bottom, m_nPagesDown, m_pageSize.cy);
  }
  if (GrowPagesTo(extent.right, extent.bottom)) PageGridChanged();
  return true;
}

void CVellaraDoc::GrowPagesToRect(const LongRect& rect) {
  if (GrowPagesTo(rect.right, rect.bottom)) PageGridChanged();
}
