#pragma once
// Small owner-painted windows that show one attribute of the drawing state and turn a click
// into a command for their parent: the fill and pen samples of the drawing window's status
// row and of the Attribute Options dialog, the line width, dash style and end-mark samples of
// the ribbon's Properties panel, and the flat push button of the report windows. None of them
// changes the document.

#include "document/DocMapper.h"
#include "platform/afx/Wnd.h"
#include "platform/base/String.h"
#include "platform/gdi/GdiObject.h"
#include "render/FillModel.h"
#include "render/PenModel.h"

class CDC;
class CVellaraDoc;

// The commands the fill and pen samples send, whatever id they were created with.
constexpr UINT kFillSampleCommand = 32998;
constexpr UINT kPenSampleCommand = 32999;

// The label of the Properties panel's line-width sample and the thickness of its bar:
// 129 "H", 161 "0.5", 193 "0.75" (bar 1), any other code its number (bar of that many pixels).
CString LineWidthLabel(int widthCode, int* thickness = nullptr);
// The label under the pen sample: " N" for a pen that draws nothing, else " "; then the width
// (bit 7 clear: the code; set: "H", ".5", ".75" or nothing by bits 5-6); then " ".
CString PenSampleLabel(const PenModel& pen);
// Whether a pen draws nothing: kind 0, or a colour or pattern index of -1.
bool IsEmptyPen(const PenModel& pen);

class CFillWnd : public CWnd {
 public:
  // A bordered child on the white background.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // Binds the document and shows its default fill.
  void SetDocument(CVellaraDoc* doc);
  CVellaraDoc* GetDocument() const { return m_pDoc; }
  // Shows the fill; repaints every time.
  void SetFill(const FillModel& fill);
  const FillModel& GetFill() const { return m_fill; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CVellaraDoc* m_pDoc = nullptr;
  FillModel m_fill;
};

class CLineStyleWnd : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // Binds the document (and the window's mapper) and shows its default pen.
  void SetDocument(CVellaraDoc* doc);
  CVellaraDoc* GetDocument() const { return m_pDoc; }
  // Repaints when something the sample draws changed: kind, width, dash style, colour or
  // pattern, end marks or opacity.
  void SetPen(const PenModel& pen);
  const PenModel& GetPen() const { return m_pen; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CVellaraDoc* m_pDoc = nullptr;
  PenModel m_pen;
  CDocMapper m_mapper{nullptr};
};

// The framed white well the three panel samples share.
class CLineWnd : public CWnd {
 public:
  // Draws the frame in `frameColor` with its silver shadow, fills its inside white and
  // returns the content rectangle (the inside less one pixel).
  static CRect DrawSwatchFrame(CDC* dc, const CRect& client, COLORREF frameColor);
};

class CLineWidthWnd : public CLineWnd {
 public:
  int GetWidthCode() const { return m_nWidth; }
  bool IsNone() const { return m_nNone != 0; }

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnLineWidthUpdate(WPARAM none, LPARAM width);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nNone = 0;
  int m_nWidth = 1;
  CFont m_font;
};

class CShowBmpWnd : public CLineWnd {
 public:
  // Placement 0 (so mode 1, centred) in the Properties panel.
  explicit CShowBmpWnd(int placement = 0) : m_nMode(placement + 1) {}
  int GetMode() const { return m_nMode; }
  HBITMAP GetBitmap() const { return static_cast<HBITMAP>(m_bitmap.m_hObject); }
  // Where the held bitmap goes in a client area, and how much of it (its top-left part).
  static CRect Placement(const CRect& client, int mode, CSize bitmap);

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnShowBmpUpdate(WPARAM mode, LPARAM bitmap);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nMode;
  CBitmap m_bitmap;
};

class CEndmarksWnd : public CLineWnd {
 public:
  CEndmarksWnd();
  int GetStartStyle() const { return m_nStart; }
  int GetEndStyle() const { return m_nEnd; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnSetCaps(WPARAM caps, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  BYTE m_nStart = 0;
  BYTE m_nEnd = 0;
  CBitmap m_strip;
};

// A push button drawn flat that sends its command when a press ends inside it.
class CMacButton : public CWnd {
 public:
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  bool IsPressed() const { return m_bPressed != 0; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnEnable(BOOL enable);
  DECLARE_MESSAGE_MAP()

 private:
  BYTE m_bPressed = 0;
  BYTE m_bTracking = 0;
};
