#pragma once
// CDC: the class library's device context. Output goes to m_hDC; text is measured and
// capabilities are asked on m_hAttribDC (the same handle except for metafile contexts).

#include "platform/base/String.h"
#include "platform/gdi/Forward.h"
#include "platform/gdi/GdiObject.h"

class QImage;
class QRegion;
class QTransform;

// Asked while a printer's pages are sent: false stops the job.
using ABORTPROC = BOOL (*)(HDC dc, int error);

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;  // set by whoever prints or previews through this context

  CDC() = default;
  // Deletes the context still attached, as the class library does; Detach first to keep it.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  // The wrapper attached to the handle, or a temporary one that lives as long as the handle.
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  HDC Detach();
  virtual void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
  virtual void SetOutputDC(HDC dc) { m_hDC = dc; }
  virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  virtual void ReleaseOutputDC() { m_hDC = nullptr; }

  BOOL CreateCompatibleDC(CDC* dc);
  // Printers (the printing layer, platform/print, defines these): a printer's context for
  // the device named, with its settings or the printer's own; the document and its pages.
  BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODEA* initData);
  int StartDoc(const DOCINFOA* docInfo);
  int StartDoc(LPCTSTR docName);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  int SetAbortProc(ABORTPROC proc);
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting; }
  virtual int SaveDC();
  virtual BOOL RestoreDC(int savedDC);
  int GetDeviceCaps(int index) const;

  // ---- objects ----
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  virtual CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* region);  // selects a copy as the clip region
  CGdiObject* SelectObject(CGdiObject* object);
  HGDIOBJ SelectObject(HGDIOBJ object);
  virtual CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  CPalette* GetCurrentPalette() const;
  // The brush of alternating text- and background-coloured pixels; shared, never deleted.
  static CBrush* GetHalftoneBrush();

  // ---- colours and modes ----
  virtual COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  virtual COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const;
  int SetROP2(int rop2);
  int GetROP2() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetArcDirection(int direction);
  int GetArcDirection() const;
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const;

  // ---- mapping ----
  virtual int SetMapMode(int mode);
  int GetMapMode() const;
  virtual CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  virtual CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint GetWindowOrg() const;
  virtual CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const;
  virtual CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const;
  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;
  void DPtoLP(LPSIZE size) const;
  void LPtoDP(LPPOINT points, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void LPtoDP(LPSIZE size) const;

  // ---- lines and shapes ----
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* points, int count);
  BOOL PolyBezier(const POINT* points, int count);
  BOOL PolyBezierTo(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
  BOOL RoundRect(LPCRECT rect, POINT corner);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(LPCRECT rect);
  BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  BOOL Arc(LPCRECT rect, POINT start, POINT end);
  BOOL ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  BOOL ArcTo(LPCRECT rect, POINT start, POINT end);

  // ---- paths ----
  BOOL BeginPath();
  BOOL EndPath();
  BOOL AbortPath();
  BOOL CloseFigure();
  BOOL StrokePath();
  BOOL FillPath();

  // ---- fills and raster operations ----
  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  // As the class library does it, through the background colour, which stays set.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  void InvertRect(LPCRECT rect);
  void DrawFocusRect(LPCRECT rect);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, DWORD rop);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  BOOL SetPixelV(int x, int y, COLORREF color);
  BOOL ExtFloodFill(int x, int y, COLORREF color, UINT type);
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);

  // ---- clipping ----
  int SelectClipRgn(CRgn* region);
  int SelectClipRgn(CRgn* region, int mode);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(LPCRECT rect);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int GetClipBox(LPRECT rect) const;
  BOOL RectVisible(LPCRECT rect) const;
  BOOL PtVisible(int x, int y) const;

  // ---- text ----
  virtual BOOL TextOut(int x, int y, LPCSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx) {
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
  }
  virtual int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
  CSize GetTextExtent(LPCSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  CSize GetOutputTextExtent(LPCSTR text, int count) const;
  CSize GetOutputTextExtent(const CString& text) const { return GetOutputTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const;
  // Text calls between these two (they nest) may be drawn together, as runs of glyphs, where
  // that gives the same pixels as drawing each call; what they hold is drawn when the last
  // batch ends, and before anything else draws on, reads or hands out the bitmap.
  void PlatformBeginTextBatch();
  void PlatformEndTextBatch();
  // True when the context keeps a record of its calls (a metafile, a recording for tests or
  // playback), where the calls themselves are what is kept, not only their pixels.
  bool PlatformRecords() const;
  // The extent of each character of the text as GetTextExtent gives it for that character
  // alone (a byte, or a lead byte and the byte after it), in one call; returns how many
  // characters `widths` received (it holds at least `count`), -1 without a context.
  int PlatformCharExtents(LPCSTR text, int count, int* widths) const;

  // ---- for the other platform layers ----
  // The pixels the context draws on; null for a context that only records. For bitmaps whose
  // bits are not 32 or 24 bits per pixel this is a working copy: call PlatformCommitImage
  // after drawing on it.
  QImage* PlatformImage() const;
  void PlatformCommitImage() const;
  // The same pixels, for writing them directly rather than through a painter of one's own.
  QImage* PlatformPixels() const;
  // Device pixels to image pixels: identity, or a vertical flip for bottom-up DIB sections.
  QTransform PlatformDeviceTransform() const;
  // The clip region in device pixels.
  bool PlatformHasClip() const;
  QRegion PlatformClip() const;
  // Makes the context draw on an image the caller owns (a window's backing image, a printed
  // page), making the context first when it has none. The clip and state are kept.
  void PlatformAttachImage(QImage* image);
  // The window layer's limit on drawing (update or visible region, device pixels), kept apart
  // from the program's clip region; null removes it.
  void PlatformSetSystemClip(const QRegion* region);
  // Starts (or with null stops) logging every call to `record`, which the caller owns.
  void PlatformSetRecord(DcRecord* record);
  DcRecord* PlatformRecord() const;
  // Page and resolution of a printer context; also sets m_bPrinting.
  void PlatformSetPrinter(const DcDeviceCaps& caps);
};
