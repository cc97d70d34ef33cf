#pragma once
// The class library's wrappers of drawing objects. A wrapper owns the object it created or
// attached and deletes it when destroyed; FromHandle gives a wrapper for any valid handle
// (a temporary one, alive as long as the object, for handles no wrapper owns).

#include "platform/base/Object.h"
#include "platform/gdi/Forward.h"
#include "platform/gdi/Gdi.h"

class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  static CGdiObject* FromHandle(HGDIOBJ object);
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, LPVOID buffer) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
  BOOL UnrealizeObject() { return m_hObject != nullptr; }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // Throws CResourceException when the pen cannot be made, as the class library does.
  CPen(int style, int width, COLORREF color);
  CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
  static CPen* FromHandle(HPEN pen);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
  BOOL CreatePenIndirect(LOGPEN* pen);
  int GetLogPen(LOGPEN* pen) const;
  int GetExtLogPen(EXTLOGPEN* pen) const;
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);
  CBrush(int hatch, COLORREF color);
  explicit CBrush(CBitmap* bitmap);
  static CBrush* FromHandle(HBRUSH brush);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatch, COLORREF color);
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* brush) const;
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont* FromHandle(HFONT font);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONTA* font);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCSTR face);
  // Size in tenths of a point, converted with the vertical resolution of the context (the
  // screen when none is given).
  BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONTA* font, CDC* dc = nullptr);
  int GetLogFont(LOGFONTA* font) const;
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap* FromHandle(HBITMAP bitmap);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
  BOOL CreateBitmapIndirect(const BITMAP* bitmap);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL LoadBitmap(UINT id);
  int GetBitmap(BITMAP* bitmap) const;
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  static CPalette* FromHandle(HPALETTE palette);
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  BOOL CreatePalette(const LOGPALETTE* palette);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
  BOOL ResizePalette(UINT count);
  UINT GetNearestPaletteIndex(COLORREF color) const;
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn* FromHandle(HRGN region);
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  // The closed path of the context, in device pixels.
  BOOL CreateFromPath(CDC* dc);
  int CombineRgn(CRgn* src1, CRgn* src2, int mode);
  int CopyRgn(CRgn* src);
  int OffsetRgn(int dx, int dy);
  int OffsetRgn(POINT offset) { return OffsetRgn(offset.x, offset.y); }
  int GetRgnBox(LPRECT box) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL EqualRgn(CRgn* other) const;
};
