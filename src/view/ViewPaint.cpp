// Painting of the drawing view: the surroundings with their shaded frame, the rulers, the
// dotted grid and page breaks (block copies of one-pixel strips), the layers and the
// selection handles; and the clicks on the rulers that move the drawing's zero point.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dimensions/DimUnit.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PaintDC.h"
#include "platform/win/Input.h"
#include "platform/gdi/Gdi.h"
#include "render/DrawContext.h"
#include "render/GDI.h"
#include "shapes/KVShape.h"
#include "tools/TrimContexts.h"
#include "view/VellaraView.h"

namespace {

// Paints the scrolled and zoomed drawing from back to front and turns ruler clicks into a new zero
// point. RecalcRulerMetrics has to run whenever the zoomed size or grid changes: it stores
// drawingPixels and builds the strips that DrawGrid and DrawPageBreaks later only copy. OnPaint
// fills the surroundings and paper in window pixels, then OnDraw adds rulers, grid, page breaks,
// layers, handles and any text being edited. Most drawing shifts the viewport by DeviceOrigin, so
// coordinates there are unscrolled pixels, while clip rectangles start out in window pixels.
// ClickRuler changes m_origin, from which the grid and rulers take their phase at the next
// repaint.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kRulerBand = CVellaraDoc::kRulerBand;

// Remainder with the sign of the divisor, so that a zero point left of the drawing steps the
// same way as one right of it.
int Mod(int a, int b) {
  // The divisor must be positive. Mod(-100, 72) first gives -28 and returns 44.
  const int m = a % b;
  return m < 0 ? m + b : m;
}

// A one-pixel monochrome strip with black dots every `spacing` pixels from 0 (white elsewhere).
void BuildStrip(CBitmap& bitmap, int length, int spacing, bool horizontal) {
  if (bitmap.m_hObject) bitmap.DeleteObject();
  if (length <= 0) return;
  // A spacing beyond the length leaves a single dot at 0 and keeps the loops below from standing
  // still.
  if (spacing <= 0) spacing = length + 1;
  // Rows of a monochrome bitmap are padded to 16 bits; a set bit is white.
  if (horizontal) {
    // Stride in bytes: a length of 17 needs two 16-bit words, so (17 + 15) / 16 * 2 = 4.
    const int stride = (length + 15) / 16 * 2;
    std::vector<BYTE> bits(static_cast<size_t>(stride), 0xFF);
    for (int x = 0; x < length; x += spacing) bits[static_cast<size_t>(x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    bitmap.CreateBitmap(length, 1, 1, 1, bits.data());
  } else {
    // Each row is one pixel wide but still takes two bytes; clearing the top bit of the first
    // makes that pixel black.
    std::vector<BYTE> bits(static_cast<size_t>(length) * 2, 0xFF);
    for (int y = 0; y < length; y += spacing) bits[static_cast<size_t>(y) * 2] = 0x7F;
    bitmap.CreateBitmap(1, length, 1, 1, bits.data());
  }
}

// A spacing of 9 pixels shows as 6.
int DrawnSpacing(int spacing) { return spacing == 9 ? 6 : spacing; }

// Copies a strip with black in the text colour and white in the background colour.
void CopyStrip(CDC* dc, CDC& memory, CBitmap& strip, int x, int y, int width, int height, int sx, int sy) {
  if (!strip.m_hObject || width <= 0 || height <= 0) return;
  // The strip is deselected again because GDI will not select a bitmap into two memory DCs at
  // once, nor delete it while it is selected.
  CBitmap* old = memory.SelectObject(&strip);
  dc->BitBlt(x, y, width, height, &memory, sx, sy, SRCCOPY);
  memory.SelectObject(old);
}

COLORREF Shade(COLORREF c, double f) {
  return RGB(static_cast<int>(GetRValue(c) * f), static_cast<int>(GetGValue(c) * f), static_cast<int>(GetBValue(c) * f));
}

}  // namespace

int CVellaraView::RulerBand() const {
  const CVellaraDoc* doc = GetDocument();
  return doc && doc->m_bShowRulers ? kRulerBand : 0;
}

CSize CVellaraView::GetViewSize() {
  CRect client;
  GetClientRect(&client);
  return CSize(client.Width() - ::GetSystemMetrics(SM_CXVSCROLL), client.Height() - ::GetSystemMetrics(SM_CYHSCROLL));
}

void CVellaraView::GetRulerOffset(POINT& offset) {
  const int r = RulerBand();
  offset = POINT{r, r};
}

void CVellaraView::GetDrawingAreaSize(SIZE& size) {
  const CSize view = GetViewSize();
  const int r = RulerBand();
  size = SIZE{view.cx - r, view.cy - r};
}

// Gives the visible part of the paper in window pixels: its position after scrolling, cut to the
// area inside the rulers and scroll bars. It is empty when the paper is scrolled out of sight.
// Callers that have shifted the viewport must pass it through DPtoLP before clipping with it.
void CVellaraView::GetDrawingClipRect(CRect& rect) {
  const CPoint o = DeviceOrigin();
  const int r = RulerBand();
  const CSize view = GetViewSize();
  rect = CRect(r - o.x, r - o.y, r - o.x + drawingPixels.cx, r - o.y + drawingPixels.cy);
  rect.IntersectRect(rect, CRect(r, r, view.cx, view.cy));
}

// ---- metrics and strips ----

void CVellaraView::RecalcRulerMetrics() {
  // Has to come first, as the strip lengths are taken from drawingPixels. Invalidate only marks
  // the window for a later paint, so the strips are ready by the time they are copied.
  drawingPixels = GetDocument()->GetZoomedDrawingSize();
  lineStep = SIZE{36, 36};
  pageStep = SIZE{360, 360};
  if (m_hWnd) {
    LayoutScrollBars();
    Invalidate(TRUE);
  }
  BuildStripBitmaps();
}

int CVellaraView::GridSpacing() const {
  const CVellaraDoc* doc = GetDocument();
  const int r = doc->m_nResolution;
  return doc->ZoomInt(r) * (r == 28 ? 2 : 1);
}

// Chooses the dot spacing of the strips. DrawGrid repeats the same halving to find its finer rows,
// so a change to these rules has to be made in both places.
void CVellaraView::BuildStripBitmaps() {
  const CVellaraDoc* doc = GetDocument();
  const int r = doc->m_nResolution;
  const int g = GridSpacing();
  const bool known = r == 28 || r == 72 || r == 86;
  int dot = g;
  // Halving keeps the dots on the grid lines: 72 goes to 36, 18 and 9, and 56 goes to 28, 14 and
  // 7. An odd value stops it early, so 86 ends at 43.
  if (known)
    while (dot > 8 && dot % 2 == 0) dot /= 2;
  if (r == 86 && dot == 9) dot = 6;
  int fine = g;
  if (known) {
    // With g = 72 and dot = 9, g reaches 8 * dot and fine becomes 18; with g = 36 and dot = 9 it
    // reaches only 4 * dot and fine is again 18.
    if (g >= 8 * dot) fine = g / 4;
    else if (g >= 4 * dot) fine = g / 2;
  }
  // DrawGrid starts reading up to g pixels into a strip and copies the drawing size plus one, so
  // the extra length keeps the copy inside the bitmap.
  const int rowLength = drawingPixels.cx + 2 * g + 1, columnLength = drawingPixels.cy + 2 * g + 1;
  BuildStrip(gridRowBitmap, g > 0 ? rowLength : 0, DrawnSpacing(dot), true);
  BuildStrip(gridColumnBitmap, g > 0 ? columnLength : 0, DrawnSpacing(dot), false);
  BuildStrip(fineGridRowBitmap, g > 0 ? rowLength : 0, DrawnSpacing(fine), true);
  BuildStrip(pageBreakRowBitmap, drawingPixels.cx + 1, 2, true);
  BuildStrip(pageBreakColumnBitmap, drawingPixels.cy + 1, 2, false);
}

// ---- the paint ----

void CVellaraView::OnPaint() {
  CPaintDC dc(this);
  // Feedback comes off before anything is painted and goes back once the drawing is complete, so
  // it ends up on top.
  HideAllFeedback();
  PaintOutsideArea(&dc);
  // PaintOutsideArea works in window pixels and therefore runs before the DC is prepared for
  // drawing.
  OnPrepareDC(&dc);
  OnDraw(&dc);
  ShowAllFeedback();
}

void CVellaraView::PaintOutsideArea(CDC* dc) {
  CRect clip;
  dc->GetClipBox(&clip);
  CRect paper;
  GetDrawingClipRect(paper);
  const int r = RulerBand();
  const CSize view = GetViewSize();
  auto fill = [&](int l, int t, int rr, int b, COLORREF colour) {
    CRect part(l, t, rr, b);
    if (part.IntersectRect(part, clip)) dc->FillSolidRect(&part, colour);
  };
  // The paper takes its dotted right and bottom edges too.
  fill(paper.left, paper.top, paper.right + 1, paper.bottom + 1, kWhite);
  const COLORREF light = ::GetSysColor(COLOR_3DLIGHT);
  // These four fills leave the pixel column just left of the paper and the row just above it to
  // the first ring below, so the rings must follow them.
  fill(r, r, paper.left - 1, view.cy, light);
  fill(paper.left - 1, r, paper.right + 1, paper.top - 1, light);
  fill(paper.right + 1, r, view.cx, view.cy, light);
  fill(paper.left - 1, paper.bottom + 1, paper.right + 1, view.cy, light);
  CRect ring(paper.left, paper.top, paper.right + 1, paper.bottom + 1);
  // Four one-pixel rings, each further out and lighter: the factors 0.9, 0.933, 0.966 and 0.999
  // turn a level of 200 into 180, 186, 193 and 199. Where a ring runs into the ruler band,
  // DrawRulers later paints over it.
  double f = 0.9;
  for (int i = 0; i < 4; ++i, f += 0.033) {
    ring.InflateRect(1, 1);
    const COLORREF c = Shade(light, f);
    fill(ring.left, ring.top, ring.right, ring.top + 1, c);
    fill(ring.left, ring.bottom - 1, ring.right, ring.bottom, c);
    fill(ring.left, ring.top, ring.left + 1, ring.bottom, c);
    fill(ring.right - 1, ring.top, ring.right, ring.bottom, c);
  }
}

void CVellaraView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  if (dc->IsPrinting()) dc->SetMapMode(MM_TEXT);
}

void CVellaraView::OnDraw(CDC* dc) {
  CRect box;
  if (!initialised || dc->GetClipBox(&box) == NULLREGION || box.IsRectEmpty()) return;
  CVellaraDoc* doc = GetDocument();
  const int kept = dc->SaveDC();
  if (doc->m_bShowRulers) DrawRulers(dc, nullptr);
  CPalette* palette = doc->GetPalette();
  CPalette* oldPalette = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc->RealizePalette();
  const int r = RulerBand();
  const CSize view = GetViewSize();
  const CPoint o = DeviceOrigin();
  const int gridState = dc->SaveDC();
  // The clip is set before the viewport moves, while logical coordinates are still window pixels;
  // afterwards the same numbers would be off by the scroll position.
  dc->IntersectClipRect(r, r, view.cx + 1, view.cy + 1);
  dc->SetViewportOrg(-o.x, -o.y);
  if (!doc->m_bHideGridLines) DrawGrid(dc, o.x, o.y);
  if (!doc->m_bHidePageBreaks) DrawPageBreaks(dc, o.x, o.y);
  dc->RestoreDC(gridState);
  // RestoreDC has undone the viewport shift along with the grid's clip, so the layers need it set
  // again.
  dc->SetViewportOrg(-o.x, -o.y);
  DrawLayers(dc);
  DrawSelectionHandles(dc);
  // Text being edited is painted last, over layers and handles, with its own clip to the paper
  // because DrawLayers has already dropped the one it used.
  if (editingText) {
    const int state = dc->SaveDC();
    CRect clip;
    GetDrawingClipRect(clip);
    dc->DPtoLP(&clip);
    dc->IntersectClipRect(&clip);
    CDrawContext context(dc, &mapper, doc, doc);
    TextParams params;
    inplaceEdit.GetTextParams(params);
    context.SetTextParams(params);
    inplaceEdit.Paint(context);
    dc->RestoreDC(state);
  }
  if (palette) dc->SelectPalette(oldPalette, FALSE);
  dc->RestoreDC(kept);
}

void CVellaraView::DrawLayers(CDC* dc) {
  CVellaraDoc* doc = GetDocument();
  const int state = dc->SaveDC();
  CRect clip;
  GetDrawingClipRect(clip);
  dc->DPtoLP(&clip);
  dc->IntersectClipRect(&clip);
  CDrawContext context(dc, &mapper, doc, doc);
  for (int i = 0; i < doc->GetLayerCount(); ++i) {
    // Layers are painted in index order, so later ones cover earlier ones. A true result from Draw
    // ends the loop and leaves the remaining layers unpainted.
    if (doc->GetLayer(i)->Draw(context, i == doc->m_nActiveLayer, doc->m_bHideText, reinterpret_cast<CKVShape*>(editedText)))
      break;
  }
  if (commandTool == 41156) filletContext->DrawCandidates(context);
  if (paletteTool == 41051 && !selection.IsEmpty()) {
    const CPoint p = mapper.ToDevicePoint(selection.GetHead()->GetDatum());
    // Inverting the screen makes the cross show on both light and dark shapes. LineTo leaves out
    // its end point, so running to +5 and -5 gives arms of four pixels on either side of the
    // datum.
    CGDIROP notPen(dc, R2_NOT);
    dc->MoveTo(p.x - 4, p.y - 4);
    dc->LineTo(p.x + 5, p.y + 5);
    dc->MoveTo(p.x + 4, p.y - 4);
    dc->LineTo(p.x - 5, p.y + 5);
  }
  dc->RestoreDC(state);
}

// Runs after DrawLayers has restored its clip, so handles on the edge of the paper are not cut off
// there.
void CVellaraView::DrawSelectionHandles(CDC* dc) {
  if (selection.IsEmpty()) return;
  CDrawContext context(dc, &mapper, GetDocument(), GetDocument());
  for (POSITION pos = selection.GetHeadPosition(); pos;) selection.GetNext(pos)->DrawHandles(&context);
}

// ---- grid and page breaks ----

void CVellaraView::DrawGrid(CDC* dc, int ox, int oy) {
  CVellaraDoc* doc = GetDocument();
  const int g = GridSpacing();
  if (g <= 0) return;
  const int r = RulerBand();
  const int gx = doc->DocToDeviceLength(doc->m_origin.x), gy = doc->DocToDeviceLength(doc->m_origin.y);
  const int dw = drawingPixels.cx, dh = drawingPixels.cy;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CGDITextColor text(dc, kBlack);
  CGDIBackColor back(dc, kWhite);
  // Lines left of or above the paper would show in its surroundings: they start on it.
  auto first = [g](int zero, int scrolled) {
    // Starts on a grid line at or before 0, moves to the last one before the scrolled edge, then
    // forward onto the paper if still negative. With g = 72, zero = 100 and scrolled = 200 it goes
    // from -44 through 28 and 100 to 172.
    int at = zero == 0 ? 0 : Mod(zero, g) - g;
    while (at + g < scrolled) at += g;
    while (at < 0) at += g;
    return at;
  };
  // The source offset lines the dots up with the zero point. With g = 72 and gy = 10 the copy
  // starts at 62, so the strip's dot at 72 lands 10 pixels down the paper. The loop runs to the
  // paper's edge and leaves it to the clip to drop what is out of view.
  for (int h = first(gx, ox); h <= dw; h += g)
    CopyStrip(dc, memory, gridColumnBitmap, h + r, r, 1, dh + 1, 0, g - Mod(gy, g));
  for (int t = first(gy, oy); t <= dh; t += g) CopyStrip(dc, memory, gridRowBitmap, r, t + r, dw + 1, 1, g - Mod(gx, g), 0);

  const int res = doc->m_nResolution;
  // A nonzero m_zoomFactor overrides the exponent; when it is 0, an exponent of -2 or less means a
  // quarter size or smaller, and the finer rows are left out.
  const bool quarterOrLess = doc->m_nZoomExponent < -1 && (doc->m_zoomFactor == 0 || doc->m_zoomFactor <= 0.25);
  if (res == 86 || quarterOrLess) return;
  int a = g;
  if (res == 72 || res == 28) {
    int b = a;
    while (b > 8 && b % 2 == 0) b /= 2;
    // With g = 72, b is 9 and a becomes 18, giving n = 4: three finer rows between each pair of
    // main rows.
    if (a >= 8 * b) a /= 4;
    else if (a >= 4 * b) a /= 2;
  }
  if (a <= 0) return;
  const int n = g / a;
  if (n <= 1) return;
  const int step = g / n;
  // t begins on a main row with i = 0, and the two always advance together, so i % n == 0 keeps
  // marking the main rows even after the scrolled part has been skipped.
  int t = gy == 0 ? 0 : Mod(gy, g) - g;
  int i = 0;
  while (t + step < oy) t += step, ++i;
  for (; t <= dh; t += step, ++i) {
    // Main rows are already drawn, and rows above 0 would fall outside the paper.
    if (t < 0 || i % n == 0) continue;
    CopyStrip(dc, memory, fineGridRowBitmap, r, t + r, dw + 1, 1, g - Mod(gx, g), 0);
  }
}

void CVellaraView::DrawPageBreaks(CDC* dc, int ox, int) {
  CVellaraDoc* doc = GetDocument();
  const CSize page = doc->GetZoomedPageSize();
  const int r = RulerBand();
  const CSize view = GetViewSize();
  const int dw = drawingPixels.cx, dh = drawingPixels.cy;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CGDITextColor text(dc, kBlack);
  CGDIBackColor back(dc, kWhite);
  // Counting up to and including the number of pages draws the outer edges as well, which is why
  // the paper is filled one pixel wider and taller than the drawing.
  for (int i = 0; i <= doc->m_nPagesAcross; ++i) {
    const int x = i * page.cx;
    if (ox <= x && x <= ox + view.cx - r && x <= dw) CopyStrip(dc, memory, pageBreakColumnBitmap, x + r, r, 1, dh + 1, 0, 0);
  }
  for (int j = 0; j <= doc->m_nPagesDown; ++j) {
    const int y = j * page.cy;
    if (y <= dh) CopyStrip(dc, memory, pageBreakRowBitmap, r, y + r, dw + 1, 1, 0, 0);
  }
}

// ---- rulers ----

RulerTicks CVellaraView::CalcRulerTicks() const {
  const CVellaraDoc* doc = GetDocument();
  const int r = doc->m_nResolution;
  const bool english = doc->m_bEnglish;
  // An explicit zoom factor wins over the power-of-two exponent, which is clamped so that ldexp
  // stays in a sensible range.
  const double z = doc->m_zoomFactor != 0 ? doc->m_zoomFactor : std::ldexp(1.0, static_cast<int>(std::clamp<LONG>(doc->m_nZoomExponent, -15, 15)));
  RulerTicks t;
  auto heights = [&t](std::initializer_list<int> list) {
    int i = 0;
    for (int h : list) t.tickHeights[i++] = h;
  };
  if (english) {
    // major is the pixel distance between labels, labelStep the amount a label grows by, and
    // tickHeights[0] the long tick at the label. At resolution 72 and zoom 2 major becomes 144,
    // and eight divisions give a tick every 18 pixels.
    t.labelStep = 1;
    t.divisions = r == 86 ? 2 : 8;
    t.major = r;
  } else {
    heights({16, 4, 8, 4});
    t.divisions = 4;
    t.labelStep = 2;
    t.major = 2 * r;
  }
  if (z > 0.25) {
    if (english) {
      if (r == 86) heights({16, 8});
      else heights({16, 2, 4, 2, 8, 2, 4, 2});
    }
    t.major = static_cast<int>(t.major * z);
  } else if (z == 0.25) {
    if (english) {
      if (r == 86) heights({16, 8});
      else heights({16, 2, 8, 2, 8, 2, 8, 2});
    }
    // The pixel distance stays as at full size, so each label step has to cover four times as
    // much.
    t.labelStep *= 4;
  } else if (z == 0.125) {
    if (english && r != 86) {
      heights({16, 2, 2, 2, 2, 8, 2, 2, 2, 2});
      t.divisions = 10;
      // At resolution 72 a unit is 9 pixels here, so ten of them take 72 * 10 / 8 = 90 pixels, one
      // tick per unit.
      t.major = MulDiv(t.major, 10, 8);
      t.labelStep *= 10;
    } else if (english) {
      // Eight units over 86 pixels.
      heights({16, 8});
      t.labelStep = 8;
      t.major = MulDiv(r, 8, 8);
    } else {
      // 20 cm over 70 pixels.
      t.labelStep = 20;
      t.major = 70;
    }
  } else {
    t.major = static_cast<int>(t.major * z);
    if (english) {
      const int times = r == 86 ? 10 : 12;
      t.major *= times;
      t.labelStep *= times;
      heights({16, 8});
      t.divisions = 2;
    } else {
      t.major *= 10;
      t.labelStep *= 10;
    }
  }
  // Without standard rulers, labels count in raw Fixed values, as FormatRulerLabel expects: one
  // step at resolution 72 adds 72 * 65536 = 4718592.
  if (!doc->m_bStandardRulers) t.labelStep = t.labelStep * r * 65536;
  // Integer division gives 0 when major is smaller than the number of divisions; DrawRulers checks
  // for that before it loops.
  t.minor = t.divisions > 0 ? t.major / t.divisions : 0;
  return t;
}

CString CVellaraView::FormatRulerLabel(LONG value) const {
  // The sign is dropped because labels count outward from the zero point in both directions.
  const LONG magnitude = value < 0 ? -value : value;
  CString text;
  const CVellaraDoc* doc = GetDocument();
  if (doc->m_bStandardRulers) {
    text.Format("%d", static_cast<int>(magnitude));
    return text;
  }
  int b = -1;
  // The active layer's scale index decides the format; without a layer, or with a negative index,
  // the document's custom scale index is used.
  if (const CLayer* layer = doc->GetActiveLayer()) b = layer->m_nScaleIndex;
  if (b < 0) b = doc->FindCustomScaleIndex();
  SHORT units = static_cast<SHORT>(doc->m_nUnitsCode);
  if (units == 0x4001 && b > 9) units = 0x404;
  int p = 0;
  // p shrinks as the scale index grows. With units 3 and an English document it is 3 for b below
  // 4, 2 up to 12 and 0 from 13 on.
  if (b < (doc->m_bEnglish ? 4 : 5)) {
    switch (units) {
      case 3: p = 3; break;
      case 1: p = 1; break;
      case 0: p = 0; break;
      case 0x4002: p = b == 2 ? 3 : 2; break;
      default: p = 2; break;
    }
  } else if (units == 2) {
    p = b < 9 ? 1 : 0;
  } else if (units == 3) {
    p = b < 13 ? 2 : 0;
  } else if (units == 0x4002) {
    p = b < 16 ? 1 : 0;
  }
  CDimUnit unit;
  unit.Set(units, false, static_cast<SHORT>(p), doc->m_nResolution, 0, 0);
  if (!doc->m_bEnglish) unit.m_kind = CDimUnit::kPlainNumber;
  LongRatio scale = doc->GetActiveLayer() ? doc->GetScale(doc->GetActiveLayer()->m_nScaleIndex) : doc->m_customScale;
  return unit.FormatValue(unit.FixedToValue(scale, Fixed::FromRaw(magnitude)), false);
}

void CVellaraView::DrawRulers(CDC* dc, CRgn*) {
  CVellaraDoc* doc = GetDocument();
  const CSize view = GetViewSize();
  const int w = view.cx, h = view.cy;
  const CPoint o = DeviceOrigin();
  CGDIBackColor back(dc, kWhite);
  CRect corner(0, 0, kRulerBand, kRulerBand);
  if (dc->RectVisible(&corner)) dc->FillSolidRect(&corner, kWhite);

  LOGFONT lf{};
  // A negative height asks for a character height of 10 pixels rather than a cell height.
  lf.lfHeight = -10;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Geneva");
  CFont across, upward;
  across.CreateFontIndirect(&lf);
  // Tenths of a degree: the second font writes upward for the left ruler.
  lf.lfEscapement = lf.lfOrientation = 900;
  upward.CreateFontIndirect(&lf);

  const RulerTicks t = CalcRulerTicks();
  // The loops below advance by these two values and would never end if either were 0.
  if (t.major <= 0 || t.minor <= 0) return;
  const int gx = doc->DocToDeviceLength(doc->m_origin.x), gy = doc->DocToDeviceLength(doc->m_origin.y);
  // The first labelled tick at or before the scrolled edge; 0 at the zero point, counting
  // outward both ways.
  auto start = [&t](int zero, int scrolled, int& pos, LONG& v) {
    // With major = 72, labelStep = 1, zero = 100 and scrolled = 200, the loop reaches pos 144 and
    // v 2; the correction then gives pos 100 and v 0, the zero point itself. A negative zero works
    // too, since / and % both truncate toward 0: -100 gives pos 44 and v 2.
    pos = 0, v = 0;
    for (int k = t.major; k < scrolled; k += t.major) pos += t.major, v += t.labelStep;
    if (zero != 0) {
      v -= t.labelStep * (zero / t.major);
      pos += zero % t.major - t.major;
      v -= t.labelStep;
    }
  };

  const int state = dc->SaveDC();
  // Clip and white fill are done in window pixels before the viewport is scrolled; the clip then
  // trims ticks and labels that begin left of the visible strip.
  dc->IntersectClipRect(kRulerBand, 0, w + 1, kRulerBand);
  CRect strip(kRulerBand, 0, w + 1, kRulerBand);
  if (dc->RectVisible(&strip)) {
    dc->FillSolidRect(&strip, kWhite);
    dc->SetViewportOrg(-o.x, 0);
    CFont* oldFont = dc->SelectObject(&across);
    // With TA_UPDATECP, TextOut ignores its own coordinates and writes at the current position, so
    // each MoveTo before it places the text.
    dc->SetTextAlign(TA_UPDATECP);
    int pos;
    LONG v;
    start(gx, o.x, pos, v);
    for (; pos < w + o.x; v += t.labelStep, pos += t.major) {
      for (int j = 0;; ++j) {
        const int x = pos + kRulerBand + j * t.minor;
        if (x - kRulerBand >= pos + t.major) break;
        dc->MoveTo(x, 16);
        // LineTo leaves out its end point, so a height of 2 paints rows 16, 15 and 14. The heights
        // repeat after t.divisions ticks.
        dc->LineTo(x, 15 - t.tickHeights[j % t.divisions]);
      }
      const CString label = FormatRulerLabel(v);
      const int n = label.GetLength();
      // A longer label is split around the long tick: "12" puts "1" before it and "2" after it,
      // "150" splits into "1" and "50", "1234" into "12" and "34". A single digit goes just after
      // the tick.
      const int x = pos + kRulerBand + (n == 1 ? 2 : n <= 3 ? -6 : -12);
      dc->MoveTo(x, 0);
      dc->TextOut(0, 0, label.GetString(), n >= 4 ? std::min(n, 2) : std::min(n, 1));
      if (n >= 2) {
        const int done = n >= 4 ? 2 : 1;
        dc->MoveTo(pos + 20, 0);
        dc->TextOut(0, 0, label.GetString() + done, n - done);
      }
    }
    dc->SelectObject(oldFont);
  }
  dc->RestoreDC(state);

  const int vstate = dc->SaveDC();
  dc->IntersectClipRect(0, kRulerBand, kRulerBand, h + 1);
  CRect left(0, kRulerBand, kRulerBand, h + 1);
  if (dc->RectVisible(&left)) {
    dc->FillSolidRect(&left, kWhite);
    dc->SetViewportOrg(0, -o.y);
    CFont* oldFont = dc->SelectObject(&upward);
    dc->SetTextAlign(TA_UPDATECP);
    int pos;
    LONG v;
    start(gy, o.y, pos, v);
    for (; pos < h + o.y; v += t.labelStep, pos += t.major) {
      for (int j = 0;; ++j) {
        const int y = pos + kRulerBand + j * t.minor;
        if (y - kRulerBand >= pos + t.major) break;
        dc->MoveTo(16, y);
        dc->LineTo(15 - t.tickHeights[j % t.divisions], y);
      }
      const CString label = FormatRulerLabel(v);
      const int n = label.GetLength();
      // This text runs upward, so the leading characters start further down, at pos + 25 or pos +
      // 32, and the rest continues from pos + 17.
      dc->MoveTo(0, pos + (n == 1 ? 17 : n <= 3 ? 25 : 32));
      dc->TextOut(0, 0, label.GetString(), n >= 4 ? std::min(n, 2) : std::min(n, 1));
      if (n >= 2) {
        const int done = n >= 4 ? 2 : 1;
        dc->MoveTo(0, pos + 17);
        dc->TextOut(0, 0, label.GetString() + done, n - done);
      }
    }
    dc->SelectObject(oldFont);
  }
  dc->RestoreDC(vstate);

  // Drawn last, with scroll and clip restored, because the white fills of both strips would cover
  // these border lines.
  dc->MoveTo(0, 16);
  dc->LineTo(w, 16);
  dc->MoveTo(16, 0);
  dc->LineTo(16, h);
}

void CVellaraView::DrawRulerMarks(CDC* dc) {
  if (!GetDocument()->m_bShowRulers) return;
  CRect area;
  GetDrawingClipRect(area);
  // Marks appear only while the mouse is over the visible paper.
  if (!area.PtInRect(lastMousePoint)) return;
  CClientDC window(this);
  CDC* target = dc ? dc : &window;
  CPen dotted(PS_DOT, 0, kBlack);
  // Drawing the same marks a second time in XOR mode removes them, so lastMousePoint must not
  // change between the two calls.
  CGDIROP xorPen(target, R2_XORPEN);
  CPen* old = target->SelectObject(&dotted);
  POINT marks[4] = {{0, lastMousePoint.y}, {16, lastMousePoint.y}, {lastMousePoint.x, 0}, {lastMousePoint.x, 16}};
  // The marks are in window pixels, while a DC passed in may have a scrolled viewport.
  target->DPtoLP(marks, 4);
  target->MoveTo(marks[0]);
  target->LineTo(marks[1]);
  target->MoveTo(marks[2]);
  target->LineTo(marks[3]);
  target->SelectObject(old);
}

bool CVellaraView::ClickRuler(CPoint point) {
  CVellaraDoc* doc = GetDocument();
  const CSize view = GetViewSize();
  const int r = RulerBand();
  const int c = view.cx - r, d = view.cy - r;
  const CPoint o = DeviceOrigin();
  LongPoint zero = doc->m_origin;
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // Adding the scroll position turns the window point into the unscrolled pixels the mapper works
  // with; the result is then snapped to the grid.
  auto snapped = [&]() {
    LongPoint p = mapper.FromDevicePoint(CPoint(point.x + o.x, point.y + o.y));
    SnapToGridPoint(p);
    return p;
  };
  if (CRect(0, 0, 16, 16).PtInRect(point)) {
    CViewToolFactory* tools = GetViewToolFactory();
    std::unique_ptr<CViewSketcher> sketcher = tools ? tools->CreateSketcher(kOriginSketcher, SketcherArgs{}) : nullptr;
    // If tracking fails or is given up, zero keeps its old value and nothing is repainted, yet the
    // click still counts as handled.
    if (sketcher && sketcher->Track(this, CPoint(point.x + o.x, point.y + o.y), CRect(), 0)) {
      POINT cursor{};
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      // Letting go inside the corner box again puts the zero point back to the drawing's own
      // origin.
      zero = CRect(0, 0, 16, 16).PtInRect(cursor) ? LongPoint() : sketcher->GetResultPoint();
    }
  } else if (CRect(16, 0, c + 16, 16).PtInRect(point)) {
    // The top ruler moves only x and the left one only y; holding Ctrl resets that one coordinate
    // to 0.
    zero.x = ctrl ? Fixed(0) : snapped().x;
  } else if (CRect(0, 16, 16, d + 16).PtInRect(point)) {
    zero.y = ctrl ? Fixed(0) : snapped().y;
  } else {
    return false;
  }
  // The document is marked as modified only for a real change. The whole view is repainted at once
  // because grid and ruler labels both depend on the zero point.
  if (zero != doc->m_origin) {
    doc->m_origin = zero;
    doc->SetModifiedFlag(TRUE);
    Invalidate(TRUE);
    UpdateWindow();
  }
  return true;
}
