// Drawing calls not written yet: they fail.

#include "platform/gdi/DC.h"
#include "platform/gdi/MetaFileDC.h"
#include "platform/gdi/GdiInternal.h"

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)
CMetaFileDC::~CMetaFileDC() = default;
BOOL CMetaFileDC::CreateEnhanced(CDC*, LPCSTR, LPCRECT, LPCSTR) { return FALSE; }
HENHMETAFILE CMetaFileDC::CloseEnhanced() { return nullptr; }

namespace gdi {
FontInstance& CurrentFont(Dc&) { static FontInstance f; return f; }
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->s.pos;
  d->s.pos = POINT{x, y};
  return TRUE;
}
BOOL LineTo(HDC, int, int) { return FALSE; }
BOOL Polyline(HDC, const POINT*, int) { return FALSE; }
BOOL PolyBezier(HDC, const POINT*, DWORD) { return FALSE; }
BOOL PolyBezierTo(HDC, const POINT*, DWORD) { return FALSE; }
BOOL Polygon(HDC, const POINT*, int) { return FALSE; }
BOOL Rectangle(HDC, int, int, int, int) { return FALSE; }
BOOL RoundRect(HDC, int, int, int, int, int, int) { return FALSE; }
BOOL Ellipse(HDC, int, int, int, int) { return FALSE; }
BOOL Arc(HDC, int, int, int, int, int, int, int, int) { return FALSE; }
BOOL ArcTo(HDC, int, int, int, int, int, int, int, int) { return FALSE; }
BOOL BeginPath(HDC) { return FALSE; }
BOOL EndPath(HDC) { return FALSE; }
BOOL AbortPath(HDC) { return FALSE; }
BOOL CloseFigure(HDC) { return FALSE; }
BOOL StrokePath(HDC) { return FALSE; }
BOOL FillPath(HDC) { return FALSE; }
HRGN PathToRegion(HDC) { return nullptr; }
HRGN CreatePolygonRgn(const POINT*, int, int) { return nullptr; }
int FillRect(HDC, const RECT*, HBRUSH) { return 0; }
int FrameRect(HDC, const RECT*, HBRUSH) { return 0; }
BOOL InvertRect(HDC, const RECT*) { return FALSE; }
BOOL DrawFocusRect(HDC, const RECT*) { return FALSE; }
BOOL FillRgn(HDC, HRGN, HBRUSH) { return FALSE; }
BOOL FrameRgn(HDC, HRGN, HBRUSH, int, int) { return FALSE; }
BOOL PatBlt(HDC, int, int, int, int, DWORD) { return FALSE; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return FALSE; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return FALSE; }
int StretchDIBits(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) { return 0; }
COLORREF GetPixel(HDC, int, int) { return CLR_INVALID; }
COLORREF SetPixel(HDC, int, int, COLORREF) { return CLR_INVALID; }
BOOL SetPixelV(HDC, int, int, COLORREF) { return FALSE; }
BOOL ExtFloodFill(HDC, int, int, COLORREF, UINT) { return FALSE; }
BOOL DrawFrameControl(HDC, LPRECT, UINT, UINT) { return FALSE; }
HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto* f = new gdi::Font();
  f->lf = *font;
  gdi::Register(f);
  return static_cast<HFONT>(static_cast<void*>(static_cast<gdi::Object*>(f)));
}
HFONT CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR) { return nullptr; }
int EnumFontFamiliesExA(HDC, const LOGFONTA*, FONTENUMPROCA, LPARAM, DWORD) { return 0; }
BOOL TextOutA(HDC, int, int, LPCSTR, int) { return FALSE; }
BOOL TextOutW(HDC, int, int, LPCWSTR, int) { return FALSE; }
BOOL ExtTextOutA(HDC, int, int, UINT, const RECT*, LPCSTR, UINT, const INT*) { return FALSE; }
BOOL ExtTextOutW(HDC, int, int, UINT, const RECT*, LPCWSTR, UINT, const INT*) { return FALSE; }
int DrawTextA(HDC, LPCSTR, int, LPRECT, UINT) { return 0; }
int DrawTextW(HDC, LPCWSTR, int, LPRECT, UINT) { return 0; }
BOOL GetTextExtentPoint32A(HDC, LPCSTR, int, LPSIZE) { return FALSE; }
BOOL GetTextExtentPoint32W(HDC, LPCWSTR, int, LPSIZE) { return FALSE; }
BOOL GetTextMetricsA(HDC, TEXTMETRICA*) { return FALSE; }
void SetFontSubstitute(LPCSTR, LPCSTR) {}
HDC CreateEnhMetaFileA(HDC, LPCSTR, const RECT*, LPCSTR) { return nullptr; }
HENHMETAFILE CloseEnhMetaFile(HDC) { return nullptr; }
BOOL DeleteEnhMetaFile(HENHMETAFILE) { return FALSE; }
UINT GetEnhMetaFileHeader(HENHMETAFILE, UINT, ENHMETAHEADER*) { return 0; }
BOOL PlayEnhMetaFile(HDC, HENHMETAFILE, const RECT*) { return FALSE; }
DWORD GetSysColor(int) { return 0; }
HBRUSH GetSysColorBrush(int) { return nullptr; }
int GetSystemMetrics(int) { return 0; }
