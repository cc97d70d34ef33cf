#include "render/DrawContext.h"

#include <algorithm>

#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/Pen.h"
#include "render/DIBSection.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"
#include "render/RenderOptions.h"

namespace {
// The one colour of every pen of a grayed layer.
constexpr DWORD kGrayedPenColor = 0xD2D2D2;
constexpr DWORD kPaletteColorFlag = 0x1000000;

const CPackedItem* PackedItemAt(CRenderDocument* doc, LONG index) {
  if (!doc || index < 0 || index >= doc->GetPackedItemCount()) return nullptr;
  return doc->GetPackedItem(index);
}

// The pen or fill replaces its bitmap: a brush of the old one must not outlive it.
void MakePatternBrush(CBrush& brush, CBitmap& bitmap) {
  brush.DeleteObject();
  if (bitmap.m_hObject) brush.CreatePatternBrush(&bitmap);
}
}  // namespace

BYTE CDrawContext::OpacityAlpha(LONG opacity) { return static_cast<BYTE>(std::clamp<LONG>(opacity, 0, 255)); }

CDrawContext::CDrawContext(CDC* dc, CMapper* mapper, CRenderDocument* doc, CRenderDocument* patternDoc)
    : m_pDC(dc), m_pMapper(mapper), m_pDoc(doc), m_pPatternDoc(patternDoc ? patternDoc : doc) {
  m_prim.Init(doc ? doc->GetDashTable() : BuiltInDashTable());
}

// A text font still selected goes back first. Then the members go in reverse order: the GDI+
// pen, the brushes (before the bitmaps they were made from), the pen object, the fill bitmap
// and fill, the pen bitmap and pen. Stock objects are never deleted by the drawing layer.
CDrawContext::~CDrawContext() {
  RestoreFont();
  m_textFonts.clear();
}

COLORREF CDrawContext::ResolveColor(DWORD color) const {
  if (!(color & kPaletteColorFlag)) return color;
  CPalette* palette = m_pDoc ? m_pDoc->GetPalette() : nullptr;
  PALETTEENTRY entry{};
  if (!palette || palette->GetPaletteEntries(color & 0xFFFF, 1, &entry) != 1) return RGB(0, 0, 0);
  return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

bool CDrawContext::IsGradientPen() const {
  if (m_pen.kind != PenModel::kindPattern) return false;
  const CPackedItem* item = PackedItemAt(m_pPatternDoc, static_cast<LONG>(m_pen.color));
  return item && item->GetKind() == CPackedItem::kindGradient;
}

void CDrawContext::AttachPackedBitmap(CBitmap& bitmap, DWORD index, LONG opacity) {
  bitmap.DeleteObject();
  const CPackedItem* item = PackedItemAt(m_pPatternDoc, static_cast<LONG>(index));
  CPackedDIB* pattern = item ? item->GetPattern() : nullptr;
  // Printing draws the pattern at its own resolution; the screen takes its screen bitmap.
  if (m_pDC->IsPrinting() && pattern && pattern->m_hBlock) {
    HBITMAP section = pattern->CreateDIBSection();
    if (section && !bitmap.Attach(section)) ::DeleteObject(section);
  } else {
    m_pPatternDoc->AttachPatternBitmap(static_cast<int>(index), bitmap, static_cast<int>(opacity));
  }
}

void CDrawContext::AttachOwnBitmap(CBitmap& bitmap, HBITMAP own) {
  bitmap.DeleteObject();
  HBITMAP made = m_pDC->IsPrinting() ? DuplicateDIBSection(own) : CreateScreenBitmapOfSection(own);
  if (made && !bitmap.Attach(made)) ::DeleteObject(made);
}

void CDrawContext::SetPen(const PenModel& pen) {
  m_bJointPending = false;
  m_bFeedback = false;
  m_pGdipPen.reset();
  m_pen = pen;
  if (m_bGrayed) {
    m_pen.DeleteBitmap();
    m_pen.flags &= static_cast<BYTE>(~PenModel::dashMask);
    m_pen.kind = PenModel::kindColor;
    m_pen.color = kGrayedPenColor;
  }
  // 32-bit: at high zoom a width wraps in 16 bits.
  const int width = m_pMapper->PenWidthToPixels(m_pen.width);
  const bool dashesVisible = m_pen.GetDashStyle() != 0 && !GetHideLineStyles();
  m_nPenGradient = -1;
  const DWORD style = PS_GEOMETRIC | (m_pen.IsRoundEnds() ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT) | PS_JOIN_ROUND;
  if (m_pen.kind == PenModel::kindColor) {
    const COLORREF color = ResolveColor(m_pen.color);
    if (m_solidPen.made && m_solidPen.color == color && m_solidPen.width == width && m_solidPen.style == style &&
        m_penObject.m_hObject && m_penBrush.m_hObject) {
      m_nPenColor = static_cast<LONG>(m_pen.color);
      if (m_pen.opacity < 255 || m_bAlphaAlways)
        m_pGdipPen = std::make_unique<Gdiplus::Pen>(
            Gdiplus::Color(OpacityAlpha(m_pen.opacity), GetRValue(color), GetGValue(color), GetBValue(color)),
            static_cast<Gdiplus::REAL>(width));
      return;
    }
  }
  m_solidPen.made = false;
  m_penObject.DeleteObject();
  m_penBrush.DeleteObject();
  if (m_pen.kind == 0) {
    m_penObject.CreateStockObject(NULL_PEN);
    m_penBrush.CreateStockObject(NULL_BRUSH);
    return;
  }
  switch (m_pen.kind) {
    case PenModel::kindColor: {
      m_nPenColor = static_cast<LONG>(m_pen.color);
      const COLORREF color = ResolveColor(m_pen.color);
      if (m_pen.opacity < 255 || m_bAlphaAlways)
        m_pGdipPen = std::make_unique<Gdiplus::Pen>(
            Gdiplus::Color(OpacityAlpha(m_pen.opacity), GetRValue(color), GetGValue(color), GetBValue(color)),
            static_cast<Gdiplus::REAL>(width));
      m_penBrush.CreateSolidBrush(color);
      const LOGBRUSH brush{BS_SOLID, color, 0};
      m_penObject.CreatePen(static_cast<int>(style), width, &brush);
      m_solidPen = {true, color, width, style};
      break;
    }
    case PenModel::kindPattern:
      if (!m_pPatternDoc) break;
      if (IsGradientPen()) {
        // The gradient is painted region by region; no device pen or brush stands for it.
        m_nPenGradient = static_cast<int>(m_pen.color);
        return;
      }
      AttachPackedBitmap(m_penBitmap, m_pen.color, m_pen.opacity);
      MakePatternBrush(m_penBrush, m_penBitmap);
      break;
    case PenModel::kindBitmap:
      AttachOwnBitmap(m_penBitmap, m_pen.bitmap);
      MakePatternBrush(m_penBrush, m_penBitmap);
      break;
    default: break;
  }
  // Visible dashes are filled as polygons with the pen brush: no device pen.
  if ((m_pen.kind == PenModel::kindPattern || m_pen.kind == PenModel::kindBitmap) && !dashesVisible &&
      m_penBitmap.m_hObject) {
    const LOGBRUSH brush{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(m_penBitmap.m_hObject)};
    m_penObject.CreatePen(static_cast<int>(style), width, &brush);
  }
  if (!m_penBrush.m_hObject) m_penBrush.CreateStockObject(BLACK_BRUSH);
  if (!m_penObject.m_hObject) m_penObject.CreateStockObject(BLACK_PEN);
}

void CDrawContext::SetFill(const FillModel& fill) {
  m_solidPen.made = false;
  m_penObject.DeleteObject();
  m_penObject.CreateStockObject(BLACK_PEN);
  m_penBrush.DeleteObject();
  // The default pen is opaque and no gradient: nothing of the previous pen may draw for it.
  m_pGdipPen.reset();
  m_nPenGradient = -1;
  m_pen = PenModel();
  m_fill = fill;
  m_nFillGradient = -1;
  m_fillBrush.DeleteObject();
  if (m_bGrayed || m_fill.kind == FillModel::kindNone) {
    m_fillBrush.CreateStockObject(NULL_BRUSH);
    return;
  }
  switch (m_fill.kind) {
    case FillModel::kindColor:
      // A palette colour is left to the device, which has the document's palette selected.
      m_fillBrush.CreateSolidBrush(m_fill.value);
      break;
    case FillModel::kindPattern: {
      if (!m_pPatternDoc) break;
      const CPackedItem* item = PackedItemAt(m_pPatternDoc, static_cast<LONG>(m_fill.value));
      if (item && item->GetKind() != CPackedItem::kindPattern) {
        m_nFillGradient = static_cast<int>(m_fill.value);
        break;
      }
      AttachPackedBitmap(m_fillBitmap, m_fill.value, m_fill.opacity);
      MakePatternBrush(m_fillBrush, m_fillBitmap);
      break;
    }
    case FillModel::kindBitmap:
      AttachOwnBitmap(m_fillBitmap, m_fill.bitmap);
      MakePatternBrush(m_fillBrush, m_fillBitmap);
      break;
    default: break;
  }
  if (!m_fillBrush.m_hObject) m_fillBrush.CreateStockObject(NULL_BRUSH);
}

void CDrawContext::SetFeedbackMode(bool defaultPen) {
  if (defaultPen) SetPen(PenModel());
  m_bFeedback = true;
}

void CDrawContext::SetDottedPen() {
  m_solidPen.made = false;
  m_penObject.DeleteObject();
  m_penBrush.DeleteObject();
  m_fillBrush.DeleteObject();
  m_penObject.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
}

void CDrawContext::FillJoint(const LongPoint& start, const POINT* corners) {
  if (m_bFeedback) return;
  if (m_bJointPending) {
    m_bJointPending = false;
    const POINT* next = corners ? corners : m_jointFirst;
    m_jointNext[0] = next[0];
    m_jointNext[1] = next[1];
    const POINT quad[4] = {m_jointEnd[0], m_jointEnd[1], m_jointNext[0], m_jointNext[1]};
    CRgn region;
    if (region.CreatePolygonRgn(quad, 4, ALTERNATE)) FillPenRgn(&region);
  } else if (corners) {
    m_jointStartPoint = start;
    m_jointFirst[0] = corners[0];
    m_jointFirst[1] = corners[1];
  }
}

void CDrawContext::SetJointEnd(const LongPoint& end, const POINT* corners) {
  if (m_bFeedback) return;
  m_jointEndPoint = end;
  m_jointEnd[0] = corners[0];
  m_jointEnd[1] = corners[1];
  m_bJointPending = true;
}
