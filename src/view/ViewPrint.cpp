// Printing: the drawing's page grid sheet by sheet at true scale, the active layer alone, or
// its layers as slides, each drawing on its own printer settings for the length of the job.

#include <algorithm>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/PaintDC.h"
#include "platform/win/MessageBox.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "resources/PlatformIds.h"
#include "resources/ViewOutputIds.h"
#include "view/OutputDialogs.h"
#include "view/SlideShow.h"
#include "view/VellaraView.h"

namespace {

// Splits the drawing into sheets for MFC's print loop and draws one sheet per page number. The
// menu handlers set printMode and the slide flags, then run CView::OnFilePrint, which calls back
// into OnPreparePrinting for the page count and OnPrint for each sheet. The document's printer
// settings are selected before the print dialog and given back when preparing fails or the job
// ends. Grid counts below 1 are read as 1, so that no division by them meets a zero.
int AtLeastOne(LONG n) { return n < 1 ? 1 : static_cast<int>(std::min<LONG>(n, 0xFFFF)); }

}  // namespace

// A grid of 2 by 3 pages with 4 layers as slides gives 24 sheets, 4 with slidesFit, or 18 when
// layer 0 is the master and not a slide itself. GetPrintCell turns these page numbers back into
// cells, so both must read the grid alike.
UINT CVellaraView::PrintPageCount() const {
  const CVellaraDoc* doc = GetDocument();
  const long cells = static_cast<long>(AtLeastOne(doc->m_nPagesAcross)) * AtLeastOne(doc->m_nPagesDown);
  if (printMode != 2) return static_cast<UINT>(std::min(cells, 0xFFFFL));
  const long slides = doc->GetLayerCount() - (slidesMaster ? 1 : 0);
  if (slides <= 0) return 0;
  return static_cast<UINT>(std::min((slidesFit ? 1 : cells) * slides, 0xFFFFL));
}

CVellaraView::PrintCell CVellaraView::GetPrintCell(UINT page) const {
  const CVellaraDoc* doc = GetDocument();
  const int across = AtLeastOne(doc->m_nPagesAcross), down = AtLeastOne(doc->m_nPagesDown);
  PrintCell cell;
  int b = page >= 1 ? static_cast<int>(page - 1) : 0;
  if (printMode == 2 && slidesFit) {
    cell.slide = b;
    return cell;
  }
  // Page 9 on a grid 3 across and 2 down gives b = 8, so slide 1 and cell 2 within it: column 2,
  // row 0 along the rows, or column 1, row 0 down the columns. Last page first turns cell 2 into
  // 3; it reverses the cells within a slide, not the slides.
  const int d = across * down;
  cell.slide = b / d;
  b %= d;
  if (doc->m_nPrintLastPageFirst) b = d - b - 1;
  if (doc->m_nPageNumberingOrder == 1) {
    cell.column = b % across;
    cell.row = b / across;
  } else {
    cell.column = b / down;
    cell.row = b % down;
  }
  return cell;
}

BOOL CVellaraView::OnPreparePrinting(CPrintInfo* info) {
  CVellaraDoc* doc = GetDocument();
  doc->m_printerSettings.SelectIntoApp();
  info->SetMinPage(1);
  info->SetMaxPage(PrintPageCount());
  const BOOL prepared = DoPreparePrinting(info);
  // MFC does not call OnEndPrinting when this returns FALSE, so the printer has to be put back
  // here.
  if (!prepared) doc->m_printerSettings.RestoreAppPrinter();
  return prepared;
}

void CVellaraView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CVellaraView::OnEndPrinting(CDC*, CPrintInfo*) { GetDocument()->m_printerSettings.RestoreAppPrinter(); }

void CVellaraView::OnPrint(CDC* dc, CPrintInfo* info) {
  CVellaraDoc* doc = GetDocument();
  CPalette* palette = doc->GetPalette();
  CPalette* oldPalette = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc->RealizePalette();

  const int across = AtLeastOne(doc->m_nPagesAcross), down = AtLeastOne(doc->m_nPagesDown);
  const int pageWidth = std::max<LONG>(doc->m_pageSize.cx, 1), pageHeight = std::max<LONG>(doc->m_pageSize.cy, 1);
  const int dpi = dc->GetDeviceCaps(LOGPIXELSX);
  const int width = dc->GetDeviceCaps(HORZRES), height = dc->GetDeviceCaps(VERTRES);
  double factor;
  // Fitted slides take the smaller ratio, so that the whole grid fits in both directions.
  // Otherwise the printer's resolution sets the scale: at 600 dpi, English units give 600 / 72,
  // about 8.33 pixels per unit.
  if (printMode == 2 && slidesFit)
    factor = std::min(static_cast<double>(width) / (static_cast<double>(across) * pageWidth),
                      static_cast<double>(height) / (static_cast<double>(down) * pageHeight));
  else
    factor = dpi / (doc->m_bEnglish ? 72.0 : 71.12);

  const PrintCell cell = GetPrintCell(info->m_nCurPage);
  const LongPoint origin(Fixed(cell.column * pageWidth), Fixed(cell.row * pageHeight));

  if (doc->m_nPrintRegistrationMarks) {
    // LineTo leaves out its end pixel, so the second arm of each mark aims one pixel further to
    // match the first.
    const int m = dpi / 25, right = width - 1, bottom = height - 1;
    const POINT marks[4][3] = {{{0, m}, {0, 0}, {m + 1, 0}},
                               {{right - m, 0}, {right, 0}, {right, m + 1}},
                               {{0, bottom - m}, {0, bottom}, {m + 1, bottom}},
                               {{right - m, bottom}, {right, bottom}, {right, bottom - m - 1}}};
    for (const auto& mark : marks) {
      dc->MoveTo(mark[0].x, mark[0].y);
      dc->LineTo(mark[1].x, mark[1].y);
      dc->LineTo(mark[2].x, mark[2].y);
    }
  }

  // Only what falls on the sheet is drawn: the rest is culled before any drawing call.
  const int state = dc->SaveDC();
  dc->IntersectClipRect(0, 0, width, height);
  {
    CFactorMapper sheet(factor, origin);
    CDrawContext context(dc, &sheet, doc, doc);
    const int layers = doc->GetLayerCount();
    auto draw = [&](int index) { return index >= 0 && index < layers && doc->GetLayer(index)->Draw(context, true, false, nullptr); };
    if (printMode == 1) {
      draw(doc->m_nActiveLayer);
    } else if (printMode == 2) {
      // The master, layer 0, goes underneath, and slide 0 is then layer 1. If the master is broken
      // off, the slide is not drawn either.
      if (!slidesMaster || !draw(0)) draw(slidesMaster ? cell.slide + 1 : cell.slide);
    } else {
      for (int i = 0; i < layers; ++i)
        if (draw(i)) break;  // broken off with Ctrl+Break
    }
  }
  dc->RestoreDC(state);
  if (oldPalette) dc->SelectPalette(oldPalette, FALSE);
}

BOOL CVellaraView::OnQueryNewPalette() {
  CVellaraDoc* doc = GetDocument();
  if (CPalette* palette = doc ? doc->GetPalette() : nullptr) {
    CClientDC dc(this);
    CPalette* old = dc.SelectPalette(palette, FALSE);
    const UINT changed = dc.RealizePalette();
    dc.SelectPalette(old, FALSE);
    if (changed) Invalidate();
  }
  return CView::OnQueryNewPalette();
}

void CVellaraView::OnFilePrintActiveLayer() {
  // PrintPageCount and OnPrint read the mode while OnFilePrint runs the job, so it is set before
  // the call and cleared after it; a plain print then draws all layers again.
  printMode = 1;
  CView::OnFilePrint();
  printMode = 0;
}

void CVellaraView::OnFilePrintSlides() {
  CPrintSlidesDlg dialog(GetDocument(), this);
  if (dialog.DoModal() != IDOK) return;
  printMode = 2;
  slidesFit = dialog.m_nSize == 0;
  slidesMaster = dialog.m_nMaster != 0;
  CView::OnFilePrint();
  printMode = 0;
  slidesFit = slidesMaster = false;
}

void CVellaraView::OnViewSlideShow() { StartSlideShow(GetDocument(), this); }
