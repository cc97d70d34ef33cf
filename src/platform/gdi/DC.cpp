// CDC over the handle interface: output to m_hDC, measuring and state queries on m_hAttribDC,
// state changes to both, as the class library does.

#include "platform/gdi/DC.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QTransform>

#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiInternal.h"

// Ties CDC objects to the handle-based GDI functions through a gdi::Dc record, which remembers the
// CDC that wraps its handle. Attach() points both handles at one DC and Detach() clears both.
// Where m_hAttribDC is a different handle, the paired setters run on it first and on m_hDC second,
// so the old value they return is the drawing side's. The Platform methods reach past the handle
// into the record to give Qt code its pixels, clip and recorder. Pending text is settled before an
// image is handed out, and painting on the result of PlatformImage() has to be followed by
// PlatformCommitImage().
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

template <class T>
T* Wrap(HGDIOBJ handle) {
  // The cast is unchecked, so T must match the kind of object behind the handle. The callers below
  // keep to this by asking for one object type, or by selecting an object of the same kind as the
  // one they get back.
  return static_cast<T*>(CGdiObject::FromHandle(handle));
}

}  // namespace

CDC::~CDC() {
  // Detach() is evaluated first, so the record no longer points at this object when the handle is
  // deleted. A separate m_hAttribDC is only forgotten here, not deleted.
  if (m_hDC) ::DeleteDC(Detach());
}

// Looks for an attached CDC first and otherwise makes a temporary one, once per record. The record
// owns the temporary, so the pointer must not be deleted or kept beyond the life of the DC. The
// temporary is not entered as wrapperDC, which leaves the handle free for a later Attach(); from
// then on the attached object is returned instead.
CDC* CDC::FromHandle(HDC dc) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return nullptr;
  if (d->wrapperDC) return d->wrapperDC;
  if (!d->tempDC) {
    d->tempDC = std::make_unique<CDC>();
    d->tempDC->m_hDC = dc;
    d->tempDC->m_hAttribDC = dc;
  }
  return d->tempDC.get();
}

BOOL CDC::Attach(HDC dc) {
  gdi::Dc* d = gdi::FindDc(dc);
  // Refuses an unknown handle, a CDC that already holds one, and a handle wrapped by another CDC.
  // This keeps one attached wrapper per DC and stops a held handle from being overwritten and
  // lost.
  if (!d || m_hDC || (d->wrapperDC && d->wrapperDC != this)) return FALSE;
  d->wrapperDC = this;
  m_hDC = dc;
  m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  if (gdi::Dc* d = gdi::FindDc(dc)) {
    // A temporary CDC was never entered as the wrapper, so the entry is cleared only when it names
    // this object.
    if (d->wrapperDC == this) d->wrapperDC = nullptr;
  }
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  if (!made) return FALSE;
  // Attach() fails if this CDC already holds a DC. The new handle then has no owner and is deleted
  // before returning.
  if (!Attach(made)) {
    ::DeleteDC(made);
    return FALSE;
  }
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// The number returned is the drawing DC's saved level, or the attribute DC's when there is no
// m_hDC. RestoreDC() passes one number to both, so the two save stacks must be kept in step:
// saving on a single handle directly would make the levels differ.
int CDC::SaveDC() {
  int n = 0;
  if (m_hAttribDC && m_hAttribDC != m_hDC) n = ::SaveDC(m_hAttribDC);
  if (m_hDC) n = ::SaveDC(m_hDC);
  return n;
}

BOOL CDC::RestoreDC(int savedDC) {
  BOOL ok = TRUE;
  if (m_hAttribDC && m_hAttribDC != m_hDC) ok = ::RestoreDC(m_hAttribDC, savedDC);
  // The call stands before "&& ok" so that m_hDC is restored even when the attribute DC failed;
  // the result is TRUE only if both succeeded.
  if (m_hDC) ok = ::RestoreDC(m_hDC, savedDC) && ok;
  return ok;
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, index); }

// ---- objects --------------------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
  HGDIOBJ old = nullptr;
  if (m_hDC) old = ::SelectObject(m_hDC, object);
  // A bitmap goes to m_hDC alone, since it is a drawing surface and a GDI bitmap can be selected
  // into only one DC at a time. Pens, brushes and fonts go to both, so that measuring uses the
  // same font as drawing.
  if (m_hAttribDC && m_hAttribDC != m_hDC && ::GetObjectType(object) != OBJ_BITMAP) {
    HGDIOBJ o = ::SelectObject(m_hAttribDC, object);
    // The attribute DC's old object counts only when there is no drawing DC to supply one.
    if (!m_hDC) old = o;
  }
  return old;
}

CPen* CDC::SelectObject(CPen* pen) { return Wrap<CPen>(SelectObject(pen ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush) { return Wrap<CBrush>(SelectObject(brush ? brush->m_hObject : nullptr)); }
CFont* CDC::SelectObject(CFont* font) { return Wrap<CFont>(SelectObject(font ? font->m_hObject : nullptr)); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return Wrap<CBitmap>(SelectObject(bitmap ? bitmap->m_hObject : nullptr)); }

// Selecting a region sets the clip, so the result is the region type code from SelectClipRgn() and
// not the previous object.
int CDC::SelectObject(CRgn* region) {
  return SelectClipRgn(region);
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(SelectObject(object ? object->m_hObject : nullptr));
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  if (!stock) return nullptr;
  // GDI does not take palettes through SelectObject, so a stock palette has its own route. It is
  // selected into m_hDC only.
  if (::GetObjectType(stock) == OBJ_PAL) return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(stock), FALSE));
  return CGdiObject::FromHandle(SelectObject(stock));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  HPALETTE h = palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr;
  HPALETTE old = nullptr;
  if (m_hAttribDC && m_hAttribDC != m_hDC) old = ::SelectPalette(m_hAttribDC, h, forceBackground);
  // Overwrites the attribute DC's old palette, so the caller gets back the one that was in the
  // drawing DC.
  if (m_hDC) old = ::SelectPalette(m_hDC, h, forceBackground);
  return CPalette::FromHandle(old);
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

CPen* CDC::GetCurrentPen() const { return Wrap<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return Wrap<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return Wrap<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return Wrap<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
CPalette* CDC::GetCurrentPalette() const { return Wrap<CPalette>(::GetCurrentObject(m_hDC, OBJ_PAL)); }

// The brush is built on the first call and shared by later ones; callers must not delete it.
CBrush* CDC::GetHalftoneBrush() {
  static CBrush* brush = [] {
    // Alternating pixels: rows 0101... and 1010...
    WORD rows[8];
    // Monochrome bitmap rows are WORD aligned, so each 8-pixel row takes one WORD. Both bytes of
    // the WORD are equal, so byte order does not matter: row 0 is 0x55 (01010101) and row 1 is
    // 0xAA (10101010).
    for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>((i & 1) ? 0xAAAA : 0x5555);
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, rows);
    auto* b = new CBrush();
    // A GDI pattern brush does not depend on its bitmap once created, so the bitmap can be deleted
    // straight after.
    b->Attach(::CreatePatternBrush(bitmap));
    ::DeleteObject(bitmap);
    return b;
  }();
  return brush;
}

// ---- colours and modes ----------------------------------------------------------------------

#define VELLARA_BOTH(call)                                        \
  if (m_hAttribDC && m_hAttribDC != m_hDC) (void)::call(m_hAttribDC, value); \
  return m_hDC ? ::call(m_hDC, value) : ::call(m_hAttribDC, value)

// The macro sets a separate attribute DC first and drops its result, then returns the old value
// from m_hDC, or from m_hAttribDC if there is no drawing DC. Its body names "value", so the
// parameter of every setter that uses it must have that name.
COLORREF CDC::SetBkColor(COLORREF value) { VELLARA_BOTH(SetBkColor); }
int CDC::SetBkMode(int value) { VELLARA_BOTH(SetBkMode); }
COLORREF CDC::SetTextColor(COLORREF value) { VELLARA_BOTH(SetTextColor); }
UINT CDC::SetTextAlign(UINT value) { VELLARA_BOTH(SetTextAlign); }
int CDC::SetROP2(int value) { VELLARA_BOTH(SetROP2); }
int CDC::SetStretchBltMode(int value) { VELLARA_BOTH(SetStretchBltMode); }
int CDC::SetPolyFillMode(int value) { VELLARA_BOTH(SetPolyFillMode); }
int CDC::SetArcDirection(int value) { VELLARA_BOTH(SetArcDirection); }
int CDC::SetMapMode(int value) { VELLARA_BOTH(SetMapMode); }
#undef VELLARA_BOTH

// This getter and those after it ask m_hAttribDC without falling back to m_hDC, so they need an
// attribute DC to be set. After Attach() both are the same handle.
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::GetArcDirection() const { return ::GetArcDirection(m_hAttribDC); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

// The brush origin concerns drawing only, so it is set on and read from m_hDC and never copied to
// the attribute DC.
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT old{0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::GetBrushOrg() const {
  POINT p{0, 0};
  ::GetBrushOrgEx(m_hDC, &p);
  return CPoint(p);
}

// ---- mapping --------------------------------------------------------------------------------

#define VELLARA_POINT_BOTH(call, a, b)                                                   \
  POINT old{0, 0};                                                                       \
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::call(m_hAttribDC, a, b, &old);              \
  if (m_hDC) ::call(m_hDC, a, b, &old);                                                  \
  return old

// Both calls write to the same "old", so the drawing DC's previous origin wins; with no DC at all
// the result is (0, 0). The Offset versions move each DC from its own origin, so they keep the two
// equal only if they were equal before.
CPoint CDC::SetViewportOrg(int x, int y) { VELLARA_POINT_BOTH(SetViewportOrgEx, x, y); }
CPoint CDC::OffsetViewportOrg(int dx, int dy) { VELLARA_POINT_BOTH(OffsetViewportOrgEx, dx, dy); }
CPoint CDC::SetWindowOrg(int x, int y) { VELLARA_POINT_BOTH(SetWindowOrgEx, x, y); }
CPoint CDC::OffsetWindowOrg(int dx, int dy) { VELLARA_POINT_BOTH(OffsetWindowOrgEx, dx, dy); }
#undef VELLARA_POINT_BOTH

CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE old{0, 0};
  // As with the origins, the second call overwrites "old" and the drawing DC's previous extent is
  // returned.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &old);
  if (m_hDC) ::SetViewportExtEx(m_hDC, cx, cy, &old);
  return CSize(old);
}

CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE old{0, 0};
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &old);
  if (m_hDC) ::SetWindowExtEx(m_hDC, cx, cy, &old);
  return CSize(old);
}

// The mapping getters prefer the attribute DC and fall back to m_hDC when none is set.
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hAttribDC ? m_hAttribDC : m_hDC, &p);
  return CPoint(p);
}

CPoint CDC::GetWindowOrg() const {
  POINT p{0, 0};
  ::GetWindowOrgEx(m_hAttribDC ? m_hAttribDC : m_hDC, &p);
  return CPoint(p);
}

CSize CDC::GetViewportExt() const {
  SIZE s{0, 0};
  ::GetViewportExtEx(m_hAttribDC ? m_hAttribDC : m_hDC, &s);
  return CSize(s);
}

CSize CDC::GetWindowExt() const {
  SIZE s{0, 0};
  ::GetWindowExtEx(m_hAttribDC ? m_hAttribDC : m_hDC, &s);
  return CSize(s);
}

void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
// A RECT is four LONGs in the order left, top, right, bottom, so it can be converted in place as
// two POINTs. The edges are not put in order afterwards: a mapping that flips the y axis leaves
// top greater than bottom.
void CDC::DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }
void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
void CDC::LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }

// A size has no position, so (0, 0) and (cx, cy) are both converted and subtracted, which cancels
// the origins. With a viewport origin of (10, 20) and no scaling, 30 x 40 gives (-10, -20) and
// (20, 20), and the difference is again 30 x 40. A flipped axis gives a negative extent.
void CDC::DPtoLP(LPSIZE size) const {
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  ::DPtoLP(m_hAttribDC, p, 2);
  size->cx = p[1].x - p[0].x;
  size->cy = p[1].y - p[0].y;
}

void CDC::LPtoDP(LPSIZE size) const {
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  ::LPtoDP(m_hAttribDC, p, 2);
  size->cx = p[1].x - p[0].x;
  size->cy = p[1].y - p[0].y;
}

// ---- lines and shapes -----------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  // The current position is kept equal in both DCs, because GetCurrentPosition() reads the
  // attribute DC first.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, &old);
  if (m_hDC) ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

BOOL CDC::LineTo(int x, int y) {
  // The attribute DC only has its position moved to the end of the line; nothing is drawn on it.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}

CPoint CDC::GetCurrentPosition() const {
  POINT p{0, 0};
  ::GetCurrentPositionEx(m_hAttribDC ? m_hAttribDC : m_hDC, &p);
  return CPoint(p);
}

BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::PolyBezier(const POINT* points, int count) {
  // A negative count is refused here, since the cast to DWORD would turn -1 into 4294967295
  // points.
  return count >= 0 && ::PolyBezier(m_hDC, points, static_cast<DWORD>(count));
}
BOOL CDC::PolyBezierTo(const POINT* points, int count) {
  return count >= 0 && ::PolyBezierTo(m_hDC, points, static_cast<DWORD>(count));
}
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Rectangle(LPCRECT rc) { return ::Rectangle(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
BOOL CDC::RoundRect(LPCRECT rc, POINT c) { return ::RoundRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom, c.x, c.y); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Ellipse(LPCRECT rc) { return ::Ellipse(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2); }
BOOL CDC::Arc(LPCRECT rc, POINT s, POINT e) { return ::Arc(m_hDC, rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y); }

BOOL CDC::ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  const BOOL ok = ::ArcTo(m_hDC, l, t, r, b, x1, y1, x2, y2);
  // The end of the arc is worked out by the drawing call, not given by the caller: x2 and y2 only
  // fix a direction from the centre. The position is therefore read back from m_hDC and copied to
  // the attribute DC.
  if (m_hAttribDC && m_hAttribDC != m_hDC) {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    ::MoveToEx(m_hAttribDC, p.x, p.y, nullptr);
  }
  return ok;
}

BOOL CDC::ArcTo(LPCRECT rc, POINT s, POINT e) { return ArcTo(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y); }

BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
BOOL CDC::AbortPath() { return ::AbortPath(m_hDC); }
BOOL CDC::CloseFigure() { return ::CloseFigure(m_hDC); }
BOOL CDC::StrokePath() { return ::StrokePath(m_hDC); }
BOOL CDC::FillPath() { return ::FillPath(m_hDC); }

// ---- fills and raster operations ------------------------------------------------------------

void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }

// Draws an empty string with ETO_OPAQUE, which fills the rectangle with the background colour and
// needs no brush. The colour stays set on m_hDC afterwards, so a caller that needs the old one
// must put it back.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // A negative cx or cy gives a rectangle with swapped edges. Draw3dRect() uses this on purpose.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// The right and bottom edges are given as -1 wide strips running back from the outer edge. For x =
// 10, y = 10, cx = 5, cy = 4 the top covers columns 10 to 13 and the left rows 10 to 12; the right
// strip runs from 15 back to 14, so it is column 14, and the bottom one is row 13. The bottomRight
// colour thus owns the top right and bottom left corners. This relies on ::ExtTextOutA filling
// rectangles with swapped edges.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  // Both objects are required; a null one gives FALSE without reaching GDI.
  return region && brush && ::FillRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject));
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
  return region && brush &&
         ::FrameRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject), width, height);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
  // Pixels are read from the source's drawing handle, not its attribute DC. A null src passes a
  // null handle, which suits raster operations that use no source.
  return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return ::SetPixelV(m_hDC, x, y, color); }
BOOL CDC::ExtFloodFill(int x, int y, COLORREF color, UINT type) { return ::ExtFloodFill(m_hDC, x, y, color, type); }
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }

// ---- clipping -------------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }

// In GDI a null region is accepted only with RGN_COPY, where it removes the clip.
int CDC::SelectClipRgn(CRgn* region, int mode) {
  return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr, mode);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
int CDC::ExcludeClipRect(LPCRECT rc) { return ::ExcludeClipRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
int CDC::IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
int CDC::IntersectClipRect(LPCRECT rc) { return ::IntersectClipRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }

// ---- text -----------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
  const BOOL ok = ::TextOutA(m_hDC, x, y, text, count);
  // With TA_UPDATECP the text call moves the drawing DC's current position past the text, so the
  // new position is copied across for later queries. Without that flag the position does not
  // change.
  if (m_hAttribDC && m_hAttribDC != m_hDC && (::GetTextAlign(m_hDC) & TA_UPDATECP)) {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    ::MoveToEx(m_hAttribDC, p.x, p.y, nullptr);
  }
  return ok;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

// Measures with the attribute DC, while GetOutputTextExtent() below uses the drawing DC. The
// results can differ when the two handles stand for different devices, such as a preview on screen
// of a printed page.
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32A(m_hAttribDC, text, count, &s);
  return CSize(s);
}

CSize CDC::GetOutputTextExtent(LPCSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, count, &s);
  return CSize(s);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetricsA(m_hAttribDC, metrics); }
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

// Batches nest: each call raises a counter in the DC's record, and PlatformEndTextBatch() must be
// called as often.
void CDC::PlatformBeginTextBatch() {
  if (gdi::Dc* d = gdi::FindDc(m_hDC)) ++d->textBatch;
}

void CDC::PlatformEndTextBatch() {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (!d || d->textBatch <= 0) return;
  // Only the outermost end settles the text. After two begins the first end takes the count from 2
  // to 1 and returns, and the second takes it to 0 and goes on. Surplus ends were already turned
  // away above, so the count cannot go negative.
  if (--d->textBatch > 0) return;
  if (d->kind == gdi::DcKind::Memory && d->s.bitmap) gdi::FlushText(*d->s.bitmap);
  if (d->kind == gdi::DcKind::Image) gdi::EndImageText(*d);
}

int CDC::PlatformCharExtents(LPCSTR text, int count, int* widths) const {
  return ::PlatformCharExtents(m_hAttribDC, text, count, widths);
}

bool CDC::PlatformRecords() const {
  const gdi::Dc* d = gdi::FindDc(m_hDC);
  return d && (d->kind == gdi::DcKind::MetaFile || gdi::Recording(*d));
}

// ---- for the other platform layers ----------------------------------------------------------

QImage* CDC::PlatformImage() const {
  // Gives out an image for Qt painting, still owned by the DC side or by whoever attached it. Open
  // text painting is ended first, because a QImage takes only one active QPainter at a time. The
  // result is null for an unknown handle, for a metafile and for a memory DC without a bitmap.
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (!d) return nullptr;
  if (d->kind == gdi::DcKind::Image) {
    gdi::ReleaseImageText(d->external);  // the caller paints on it
    return d->external;
  }
  if (d->kind != gdi::DcKind::Memory || !d->s.bitmap) return nullptr;
  gdi::Bitmap* b = d->s.bitmap;
  if (b->Direct()) {
    gdi::EndTextPainter(*b);  // the caller paints on it
    return &*b->alias;
  }
  // A bitmap that is not Direct() is painted through a shadow image, brought up to date over its
  // full area here. What the caller paints reaches the bitmap only through PlatformCommitImage().
  gdi::ImportShadow(*b, QRect(0, 0, b->width, b->height));
  return &*b->shadow;
}

// For callers that touch the pixels without opening a QPainter. Text is flushed but its painter
// may stay open, which saves reopening it between accesses. Bitmaps that need a shadow image fall
// through to PlatformImage(), so the commit rule holds for them too.
QImage* CDC::PlatformPixels() const {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (d && d->kind == gdi::DcKind::Memory && d->s.bitmap && d->s.bitmap->Direct()) {
    // The painter text keeps open writes straight to the bits as well: it may stay.
    gdi::FlushText(*d->s.bitmap);
    return &*d->s.bitmap->alias;
  }
  if (d && d->kind == gdi::DcKind::Image) {
    gdi::FlushImageTextOn(d->external);  // as for a bitmap, the painter may stay
    return d->external;
  }
  return PlatformImage();
}

void CDC::PlatformCommitImage() const {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (!d || d->kind != gdi::DcKind::Memory || !d->s.bitmap) return;
  gdi::Bitmap* b = d->s.bitmap;
  // Direct bitmaps were painted in place and need no copy back; stock bitmaps are left unchanged.
  if (!b->Direct() && !b->stock) gdi::ExportShadow(*b, QRect(0, 0, b->width, b->height));
}

// The image over a bottom-up bitmap has its last row first in memory, so y is mirrored as height -
// y. At height 100 the top device row, y from 0 to 1, lands on 99 to 100, the last image row.
// Other surfaces, shadow images included, get the identity.
QTransform CDC::PlatformDeviceTransform() const {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (d && d->kind == gdi::DcKind::Memory && d->s.bitmap && d->s.bitmap->Direct() && !d->s.bitmap->topDown)
    return QTransform(1, 0, 0, -1, 0, d->s.bitmap->height);
  return QTransform();
}

bool CDC::PlatformHasClip() const {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  return d && (d->s.hasClip || d->hasSystemClip);
}

// An unknown handle gives an empty region, the same value as a clip that hides everything;
// PlatformHasClip() tells the two apart.
QRegion CDC::PlatformClip() const {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (!d) return QRegion();
  return gdi::EffectiveClip(*d);
}

// Makes this CDC draw on the caller's image, creating a DC if there is none and otherwise turning
// the existing one into an image DC. Only the pointer is kept, so the image must outlive its use
// here. A metafile DC is left as it is.
void CDC::PlatformAttachImage(QImage* image) {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  if (!d) {
    HDC made = ::PlatformCreateImageDC(image);
    if (!Attach(made)) ::DeleteDC(made);
    return;
  }
  if (d->kind == gdi::DcKind::Memory) {
    // Leaves the memory context's bitmap alone: the image takes its place.
    if (d->s.bitmap && d->s.bitmap->selectedInto == d) d->s.bitmap->selectedInto = nullptr;
    // Batched text still belongs to the old bitmap, so it is written out before the DC gives up
    // its hold on that bitmap.
    if (d->s.bitmap) gdi::FlushText(*d->s.bitmap);
    gdi::Release(d->s.bitmap);
    d->s.bitmap = nullptr;
  }
  if (d->kind == gdi::DcKind::MetaFile) return;
  // Text open on the previous image is ended while d->external still points to it. The new image
  // is then freed of any text painter, since the conversion below may replace its pixels.
  gdi::EndImageText(*d);
  gdi::ReleaseImageText(image);
  if (image) {
    const auto f = image->format();
    // These four formats are used as they are. Any other is converted in place, so the caller's
    // own QImage changes format: an Indexed8 image becomes RGB32, and a format with alpha outside
    // this list loses its transparency.
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied &&
        f != QImage::Format_BGR888)
      *image = image->convertToFormat(QImage::Format_RGB32);
  }
  d->kind = gdi::DcKind::Image;
  d->type = OBJ_DC;
  d->external = image;
  ++d->clipGen;
}

void CDC::PlatformSetSystemClip(const QRegion* region) {
  ::PlatformSetSystemClip(m_hDC, region);
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::PlatformSetSystemClip(m_hAttribDC, region);
}

void CDC::PlatformSetRecord(DcRecord* record) {
  if (gdi::Dc* d = gdi::FindDc(m_hDC)) {
    // A metafile DC keeps the record it already has; the request is ignored without notice. For
    // other kinds, nullptr takes the record away.
    if (d->kind != gdi::DcKind::MetaFile) d->record = record;
  }
}

DcRecord* CDC::PlatformRecord() const {
  gdi::Dc* d = gdi::FindDc(m_hDC);
  return d ? d->record : nullptr;
}

void CDC::PlatformSetPrinter(const DcDeviceCaps& caps) {
  // Works on a copy, so the caller's structure stays unchanged and the technology is DT_RASPRINTER
  // whatever was passed in.
  DcDeviceCaps c = caps;
  c.technology = DT_RASPRINTER;
  ::PlatformSetDeviceCaps(m_hDC, c);
  // GetDeviceCaps() asks the attribute DC first, so it has to carry the same printer values as the
  // drawing DC.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::PlatformSetDeviceCaps(m_hAttribDC, c);
  m_bPrinting = TRUE;
}
