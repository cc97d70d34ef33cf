// The class library's object wrappers over the handle interface.

#include "platform/gdi/GdiObject.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <cstdlib>
#include <cstring>

#include "platform/base/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiInternal.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

template <class T>
T* TempWrapper(HGDIOBJ handle, std::initializer_list<DWORD> types) {
  gdi::Object* o = gdi::Find(handle);
  if (!o) return nullptr;
  bool typeOk = false;
  for (DWORD t : types) typeOk = typeOk || o->type == t;
  if (!typeOk) return nullptr;
  if (o->wrapper) return static_cast<T*>(o->wrapper);
  if (!o->tempWrapper) o->tempWrapper.reset(new T());
  // (Deleting through it detached it; the object may still be alive, or a stock one.)
  o->tempWrapper->m_hObject = handle;
  return static_cast<T*>(o->tempWrapper.get());
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
  gdi::Object* o = gdi::Find(object);
  if (!o) return nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return CPen::FromHandle(static_cast<HPEN>(object));
    case OBJ_BRUSH: return CBrush::FromHandle(static_cast<HBRUSH>(object));
    case OBJ_FONT: return CFont::FromHandle(static_cast<HFONT>(object));
    case OBJ_BITMAP: return CBitmap::FromHandle(static_cast<HBITMAP>(object));
    case OBJ_PAL: return CPalette::FromHandle(static_cast<HPALETTE>(object));
    case OBJ_REGION: return CRgn::FromHandle(static_cast<HRGN>(object));
    default: return nullptr;
  }
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
  gdi::Object* o = gdi::Find(object);
  if (!o || m_hObject || (o->wrapper && o->wrapper != this)) return FALSE;
  if (!o->stock) o->wrapper = this;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (gdi::Object* o = gdi::Find(h)) {
    if (o->wrapper == this) o->wrapper = nullptr;
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // A temporary wrapper may delete its object; it stays valid itself until the idle clean-up.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObject(m_hObject, size, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

// ---- pens -----------------------------------------------------------------------------------

CPen::CPen(int style, int width, COLORREF color) {
  if (!CreatePen(style, width, color)) AfxThrowResourceException();
}

CPen::CPen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles) {
  if (!CreatePen(style, width, brush, styleCount, styles)) AfxThrowResourceException();
}

CPen* CPen::FromHandle(HPEN pen) { return TempWrapper<CPen>(pen, {OBJ_PEN, OBJ_EXTPEN}); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles) {
  return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                               static_cast<DWORD>(styleCount), styles));
}

BOOL CPen::CreatePenIndirect(LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }

int CPen::GetLogPen(LOGPEN* pen) const { return ::GetObject(m_hObject, sizeof(LOGPEN), pen); }

int CPen::GetExtLogPen(EXTLOGPEN* pen) const { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), pen); }

// ---- brushes --------------------------------------------------------------------------------

CBrush::CBrush(COLORREF color) {
  if (!CreateSolidBrush(color)) AfxThrowResourceException();
}

CBrush::CBrush(int hatch, COLORREF color) {
  if (!CreateHatchBrush(hatch, color)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* bitmap) {
  if (!CreatePatternBrush(bitmap)) AfxThrowResourceException();
}

CBrush* CBrush::FromHandle(HBRUSH brush) { return TempWrapper<CBrush>(brush, {OBJ_BRUSH}); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }

BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }

int CBrush::GetLogBrush(LOGBRUSH* brush) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), brush); }

// ---- fonts ----------------------------------------------------------------------------------

CFont* CFont::FromHandle(HFONT font) { return TempWrapper<CFont>(font, {OBJ_FONT}); }

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                              charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = pointSize;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONTA lf = *font;
  HDC attrib = dc ? dc->m_hAttribDC : nullptr;
  const int dpi = attrib ? ::GetDeviceCaps(attrib, LOGPIXELSY) : 96;
  POINT pt{0, MulDiv(dpi, lf.lfHeight, 720)};
  POINT origin{0, 0};
  if (attrib) {
    ::DPtoLP(attrib, &pt, 1);
    ::DPtoLP(attrib, &origin, 1);
  }
  lf.lfHeight = -std::abs(pt.y - origin.y);
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* font) const { return ::GetObject(m_hObject, sizeof(LOGFONTA), font); }

// ---- bitmaps --------------------------------------------------------------------------------

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TempWrapper<CBitmap>(bitmap, {OBJ_BITMAP}); }

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmapResource(id)); }

int CBitmap::GetBitmap(BITMAP* bitmap) const { return ::GetObject(m_hObject, sizeof(BITMAP), bitmap); }

// ---- palettes -------------------------------------------------------------------------------

CPalette* CPalette::FromHandle(HPALETTE palette) { return TempWrapper<CPalette>(palette, {OBJ_PAL}); }

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }

int CPalette::GetEntryCount() const {
  WORD n = 0;
  return ::GetObject(m_hObject, sizeof(n), &n) ? n : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
  return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}

BOOL CPalette::ResizePalette(UINT count) { return ::ResizePalette(static_cast<HPALETTE>(m_hObject), count); }

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const {
  return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), color);
}

// ---- regions --------------------------------------------------------------------------------

CRgn* CRgn::FromHandle(HRGN region) { return TempWrapper<CRgn>(region, {OBJ_REGION}); }

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return Attach(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreateFromPath(CDC* dc) { return dc && Attach(::PathToRegion(dc->m_hDC)); }

int CRgn::CombineRgn(CRgn* src1, CRgn* src2, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), src1 ? static_cast<HRGN>(src1->m_hObject) : nullptr,
                      src2 ? static_cast<HRGN>(src2->m_hObject) : nullptr, mode);
}

int CRgn::CopyRgn(CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }

int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }

int CRgn::GetRgnBox(LPRECT box) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), box); }

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }

BOOL CRgn::EqualRgn(CRgn* other) const {
  return other && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject));
}
