/*
 * Paints small sample windows for fill, line style, line width, bitmap and end marks, and a push
 * button drawn by hand. Values come in through setters or registered messages, are kept in the
 * window and lead to a repaint. The fill and line style samples also draw through a document,
 * which supplies the palette and packed items, and show a bare button face without one. Windows
 * that take clicks report them to the parent as WM_COMMAND and leave the response to it.
 */
#include "mainwindow/AttribSwatchWnds.h"

#include <algorithm>

#include "document/AppOptions.h"
#include "document/RegisteredMessages.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PaintDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WindowStyles.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "resources/MainWindowIds.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

LPCTSTR SampleWindowClass() {
  return AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

// The options in use with Zoom Line Weights off: the sample keeps its width at every zoom.
class UnzoomedLineWeights : public CAppOptions {
 public:
  explicit UnzoomedLineWeights(const CAppOptions& inner) : m_inner(inner) {}
  bool GetZoomLineWeights() const override { return false; }
  bool GetShowCursorPosition() const override { return m_inner.GetShowCursorPosition(); }
  bool GetCrossCursor() const override { return m_inner.GetCrossCursor(); }

 private:
  const CAppOptions& m_inner;
};

// Swaps the application-wide options for the life of a scope. m_previous must be declared before
// m_options, which is built from it. Copying is barred, since a copy would put the old options
// back a second time.
class ScopedUnzoomedLineWeights {
 public:
  ScopedUnzoomedLineWeights() : m_previous(&GetAppOptions()), m_options(*m_previous) { SetAppOptions(&m_options); }
  ~ScopedUnzoomedLineWeights() { SetAppOptions(m_previous == &GetAppOptionsStandIn() ? nullptr : m_previous); }
  ScopedUnzoomedLineWeights(const ScopedUnzoomedLineWeights&) = delete;
  ScopedUnzoomedLineWeights& operator=(const ScopedUnzoomedLineWeights&) = delete;

 private:
  const CAppOptions* m_previous;
  UnzoomedLineWeights m_options;
};

// A sample without a document, or disabled, shows only the button face; true when it did.
bool PaintedUnbound(CWnd* wnd, CDC& dc, const CRect& client, const CVellaraDoc* doc) {
  // After a false return the callers use m_pDoc without a further check.
  if (doc && wnd->IsWindowEnabled()) return false;
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  return true;
}

void SendClickToParent(CWnd* wnd, UINT command) {
  // Notification code 0 is BN_CLICKED, so the parent sees an ordinary button click with the sample
  // as its control.
  if (CWnd* parent = wnd->GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), reinterpret_cast<LPARAM>(wnd->m_hWnd));
}

}  // namespace

CString LineWidthLabel(int widthCode, int* thickness) {
  int t = 1;
  CString label;
  // The three fraction codes have the 0x80 bit that PenSampleLabel tests, and are drawn one pixel
  // thick. Other codes are their own number and thickness: 3 gives the label 3 and thickness 3.
  switch (widthCode) {
    case 129: label = "H"; break;
    case 161: label = "0.5"; break;
    case 193: label = "0.75"; break;
    default:
      label.Format("%d", widthCode);
      t = widthCode;
      break;
  }
  if (thickness) *thickness = t;
  return label;
}

bool IsEmptyPen(const PenModel& pen) {
  // A colour or pattern value with its top bit set, such as 0xFFFFFFFF, counts as empty; a pen of
  // another nonzero kind does not, whatever its value.
  return pen.kind == 0 || ((pen.kind == PenModel::kindColor || pen.kind == PenModel::kindPattern) &&
                           static_cast<LONG>(pen.color) < 0);
}

CString PenSampleLabel(const PenModel& pen) {
  CString label = IsEmptyPen(pen) ? " N" : " ";
  // Bit 0x80 marks a fraction, chosen by bits 5 and 6: 129 gives 0 for H, 161 gives 1 for .5, 193
  // gives 2 for .75. An empty pen of width 3 reads N3 between its blanks.
  if (!(pen.width & 0x80)) {
    CString number;
    number.Format("%d", pen.width);
    label += number;
  } else {
    static const char* const kFractions[4] = {"H", ".5", ".75", ""};
    label += kFractions[(pen.width >> 5) & 3];
  }
  label += " ";
  return label;
}

// ---- CFillWnd -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFillWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CFillWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(SampleWindowClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id);
}

void CFillWnd::SetDocument(CVellaraDoc* doc) {
  m_pDoc = doc;
  if (doc) SetFill(doc->m_defaultFill);
}

void CFillWnd::SetFill(const FillModel& fill) {
  m_fill = fill;
  if (m_hWnd) Invalidate(TRUE);
}

void CFillWnd::OnLButtonDown(UINT, CPoint) { SendClickToParent(this, kFillSampleCommand); }

void CFillWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (PaintedUnbound(this, dc, client, m_pDoc)) return;
  if (m_fill.kind == FillModel::kindNone) {
    CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkColor(kWhite);
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.ExtTextOut((client.left + client.right) / 2, (client.top + client.bottom - 14) / 2, ETO_CLIPPED | ETO_OPAQUE,
                  nullptr, "N", 1, nullptr);
    dc.SelectObject(old);
    return;
  }
  CPalette* palette = m_pDoc->GetPalette();
  // PALETTEINDEX colours refer to the palette selected in the device context, so selecting and
  // realizing it come before the filling.
  CPalette* oldPalette = palette ? dc.SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc.RealizePalette();
  // Bit 24 marks a palette entry: 0x01000005 is entry 5, while 0x000000FF is plain red. A kind
  // that matches neither branch leaves the white ground of the window class.
  if (m_fill.kind == FillModel::kindColor) {
    // A palette entry only when the value says so; a plain RGB value is its own colour.
    const COLORREF color = (m_fill.value & 0x1000000) ? PALETTEINDEX(static_cast<WORD>(m_fill.value & 0xFFFF)) : m_fill.value;
    CBrush brush(color);
    dc.FillRect(&client, &brush);
  } else if (m_fill.kind == FillModel::kindPattern) {
    m_pDoc->DrawPackedItem(static_cast<int>(m_fill.value), &dc, client, static_cast<int>(m_fill.opacity));
  }
  if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
}

// ---- CLineStyleWnd --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLineStyleWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CLineStyleWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(SampleWindowClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id);
}

void CLineStyleWnd::SetDocument(CVellaraDoc* doc) {
  m_pDoc = doc;
  // The mapper follows the document even when that is null. The pen is copied without SetPen's
  // comparison, so a new document repaints the sample even if its default pen equals the old one.
  m_mapper.SetDocument(doc);
  if (doc) {
    m_pen = doc->m_defaultPen;
    if (m_hWnd) Invalidate(TRUE);
  }
}

void CLineStyleWnd::SetPen(const PenModel& pen) {
  // Bitmaps are compared by address, so an equal picture in another object counts as a change. A
  // field added to PenModel that affects the sample has to be compared here too, or its change
  // will not show.
  if (pen.kind == m_pen.kind && pen.width == m_pen.width && pen.flags == m_pen.flags && pen.color == m_pen.color &&
      pen.endMarks == m_pen.endMarks && pen.opacity == m_pen.opacity && pen.bitmap.get() == m_pen.bitmap.get())
    return;
  m_pen = pen;
  if (m_hWnd) Invalidate(TRUE);
}

void CLineStyleWnd::OnLButtonDown(UINT, CPoint) { SendClickToParent(this, kPenSampleCommand); }

void CLineStyleWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (PaintedUnbound(this, dc, client, m_pDoc)) return;
  const bool dashed = m_pen.GetDashStyle() != 0;
  // The low five bits turn the fraction codes into one pixel: 129, 161 and 193 all leave 1, and 3
  // stays 3.
  const int width = m_pen.width & 31;
  // The context's own pen and brush for the primitives that draw with them. Pattern and
  // bitmap pens are painted by the draw context from the bitmap its SetPen makes, at every
  // width and dash style, never with the context's current objects: none is made for them.
  CPen pen;
  CBrush brush;
  if (!IsEmptyPen(m_pen) && m_pen.kind == PenModel::kindColor) {
    if (dashed) brush.CreateSolidBrush(kBlack);
    else pen.CreatePen(PS_SOLID, width, kBlack);
  }
  CPalette* palette = m_pDoc->GetPalette();
  CPalette* oldPalette = palette ? dc.SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc.RealizePalette();
  {
    CDrawContext context(&dc, &m_mapper, m_pDoc, nullptr);
    context.SetPen(m_pen);
    // Selected after SetPen, and put back before pen and brush are destroyed: GDI does not delete
    // objects that are still selected.
    HGDIOBJ oldPen = ::SelectObject(dc.GetSafeHdc(), pen.m_hObject ? pen.m_hObject : ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc.GetSafeHdc(), brush.m_hObject ? brush.m_hObject : ::GetStockObject(BLACK_BRUSH));
    // With the null pen selected, a dashed colour line is drawn by the brush alone, without
    // outlines.
    if (dashed && m_pen.kind == PenModel::kindColor) ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(NULL_PEN));
    CDrawPrim prim;
    prim.Init(m_pDoc->GetDashTable());
    const int y = (client.top + client.bottom) / 2;
    {
      // The options are shared by the whole application, so they are replaced only around this one
      // line.
      ScopedUnzoomedLineWeights unzoomed;
      // A one-pixel pen draws from the current position, as a shape's outline does.
      dc.MoveTo(client.left, y);
      prim.LineTo(&context, POINT{client.left, y}, POINT{client.right, y}, false);
    }
    ::SelectObject(dc.GetSafeHdc(), oldBrush);
    ::SelectObject(dc.GetSafeHdc(), oldPen);
  }
  if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  dc.SetTextColor(kBlack);
  dc.SetBkColor(kWhite);
  dc.SetBkMode(OPAQUE);
  // Drawn last on an opaque white ground, so the label cuts a readable gap into the line; its
  // blanks widen the gap.
  const CString label = PenSampleLabel(m_pen);
  dc.DrawText(label, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
}

// ---- the Properties panel's samples ---------------------------------------------------------

CRect CLineWnd::DrawSwatchFrame(CDC* dc, const CRect& c, COLORREF frameColor) {
  // For a window of 40 by 20 the silver shadow takes column 39 and row 19, the frame runs from (0,
  // 0) to (38, 18), and (2, 2, 37, 17) is returned, which leaves one white pixel between frame and
  // content. CShowBmpWnd::Placement repeats these insets, so both must change together.
  const COLORREF silver = RGB(192, 192, 192);
  dc->FillSolidRect(c.right - 1, c.top + 1, 1, c.Height() - 1, silver);
  dc->FillSolidRect(c.left + 1, c.bottom - 1, c.Width() - 1, 1, silver);
  CBrush frame(frameColor);
  const CRect outline(c.left, c.top, c.right - 1, c.bottom - 1);
  dc->FrameRect(&outline, &frame);
  const CRect inside(c.left + 1, c.top + 1, c.right - 2, c.bottom - 2);
  dc->FillSolidRect(&inside, kWhite);
  return CRect(c.left + 2, c.top + 2, c.right - 3, c.bottom - 3);
}

BEGIN_MESSAGE_MAP(CLineWidthWnd, CLineWnd)
  ON_WM_PAINT()
  ON_REGISTERED_MESSAGE(UM_LINEWIDTH_UPDATE, OnLineWidthUpdate)
END_MESSAGE_MAP()

LRESULT CLineWidthWnd::OnLineWidthUpdate(WPARAM none, LPARAM width) {
  // wParam is the flag that puts an N before the label, lParam the width code. An unchanged pair
  // causes no repaint.
  const int n = static_cast<int>(none), w = static_cast<int>(width);
  if (n != m_nNone || w != m_nWidth) {
    m_nNone = n;
    m_nWidth = w;
    Invalidate(TRUE);
  }
  return 1;
}

void CLineWidthWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const bool enabled = IsWindowEnabled() != FALSE;
  const COLORREF ink = enabled ? kBlack : ::GetSysColor(COLOR_BTNSHADOW);
  const CRect content = DrawSwatchFrame(&dc, client, ink);
  int thickness = 1;
  CString label = LineWidthLabel(m_nWidth, &thickness);
  // Codes other than the fractions are taken as pixels and may exceed the window: in a content
  // height of 15, a thickness of 20 is cut to 15, while 3 starts 6 rows down.
  thickness = std::clamp(thickness, 0, std::max<int>(0, content.Height()));
  dc.FillSolidRect(content.left, content.top + (content.Height() - thickness) / 2, content.Width(), thickness, ink);
  if (m_nNone) label = "N" + label;
  // Made at the first paint, when a device context is at hand, and kept for later ones; 80 is in
  // tenths of a point.
  if (!m_font.m_hObject) m_font.CreatePointFont(80, "Arial", &dc);
  CFont* old = dc.SelectObject(&m_font);
  dc.SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc.SetBkColor(kWhite);
  dc.SetBkMode(OPAQUE);
  CRect text = content;
  dc.DrawText(label, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old);
}

BEGIN_MESSAGE_MAP(CShowBmpWnd, CLineWnd)
  ON_WM_PAINT()
  ON_REGISTERED_MESSAGE(UM_SHOWBMP_UPDATE, OnShowBmpUpdate)
END_MESSAGE_MAP()

LRESULT CShowBmpWnd::OnShowBmpUpdate(WPARAM mode, LPARAM bitmap) {
  // The window owns the bitmap from here on and frees the previous one. The sender must pass a new
  // handle each time, since one already held would be deleted just before it is attached. Null
  // clears the picture.
  m_bitmap.DeleteObject();
  if (bitmap) m_bitmap.Attach(reinterpret_cast<HBITMAP>(bitmap));
  m_nMode = static_cast<int>(mode);
  Invalidate(TRUE);
  return 1;
}

CRect CShowBmpWnd::Placement(const CRect& client, int mode, CSize bitmap) {
  const CRect content(client.left + 2, client.top + 2, client.right - 3, client.bottom - 3);
  // Nothing is scaled: a larger bitmap is cropped to its top left part. In a client area of 40 by
  // 20, a 15 by 9 bitmap goes to (12, 5) in mode 1. Modes other than 0 and 1 use the client area's
  // corner.
  const int w = std::max<int>(0, std::min<int>(content.Width(), bitmap.cx));
  const int h = std::max<int>(0, std::min<int>(content.Height(), bitmap.cy));
  CPoint at(client.left, client.top);
  if (mode == 0) at = content.TopLeft();
  else if (mode == 1) at = CPoint(content.left + (content.Width() - w) / 2, content.top + (content.Height() - h) / 2);
  return CRect(at.x, at.y, at.x + w, at.y + h);
}

void CShowBmpWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CDC dc;
  CBitmap buffer;
  if (!dc.CreateCompatibleDC(&paint) || !buffer.CreateCompatibleBitmap(&paint, client.Width(), client.Height())) return;
  CBitmap* oldBuffer = dc.SelectObject(&buffer);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  DrawSwatchFrame(&dc, client, ::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
  if (m_bitmap.m_hObject) {
    BITMAP info{};
    m_bitmap.GetBitmap(&info);
    const CRect at = Placement(client, m_nMode, CSize(info.bmWidth, std::abs(info.bmHeight)));
    CDC source;
    if (source.CreateCompatibleDC(&paint)) {
      CBitmap* old = source.SelectObject(&m_bitmap);
      dc.BitBlt(at.left, at.top, at.Width(), at.Height(), &source, 0, 0, SRCCOPY);
      source.SelectObject(old);
    }
  }
  paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
  // The buffer is destroyed before dc and cannot be deleted while selected, so it is taken out
  // first.
  dc.SelectObject(oldBuffer);
}

BEGIN_MESSAGE_MAP(CEndmarksWnd, CLineWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_REGISTERED_MESSAGE(UM_SETCAPS, OnSetCaps)
END_MESSAGE_MAP()

CEndmarksWnd::CEndmarksWnd() { m_strip.LoadBitmap(IDB_ENDMARKS); }

LRESULT CEndmarksWnd::OnSetCaps(WPARAM caps, LPARAM) {
  // The lowest byte is the start mark, bits 16 to 23 the end mark: 0x00030002 gives 2 and 3.
  m_nStart = static_cast<BYTE>(caps & 0xFF);
  m_nEnd = static_cast<BYTE>((caps >> 16) & 0xFF);
  Invalidate(TRUE);
  return 0;
}

void CEndmarksWnd::OnLButtonDown(UINT, CPoint) { SendClickToParent(this, static_cast<UINT>(GetDlgCtrlID())); }

void CEndmarksWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!IsWindowEnabled()) {
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return;
  }
  const CRect content = DrawSwatchFrame(&dc, client, ::GetSysColor(COLOR_BTNTEXT));
  CDC strip;
  if (!m_strip.m_hObject || !strip.CreateCompatibleDC(&dc)) return;
  CBitmap* old = strip.SelectObject(&m_strip);
  // The strip's 0 bits take the text colour, its 1 bits the background.
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
  // Marks are 13 pixels apart down the strip, start marks from column 2 and end marks from column
  // 27. Mark 2 is read from row 27 (13 * 2 + 1); the mask keeps the mark number within 0 to 15.
  dc.BitBlt(content.left, content.top + 1, 25, 11, &strip, 2, 13 * (m_nStart & 15) + 1, SRCCOPY);
  dc.BitBlt(content.left + 25, content.top + 1, 25, 11, &strip, 27, 13 * (m_nEnd & 15) + 1, SRCCOPY);
  strip.SelectObject(old);
}

// ---- CMacButton -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMacButton, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_ENABLE()
END_MESSAGE_MAP()

BOOL CMacButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, caption, style, rect, parent, id);
}

void CMacButton::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CString caption;
  GetWindowText(caption);
  const bool enabled = IsWindowEnabled() != FALSE;
  CRect frame = client;
  dc.DrawFrameControl(&frame, DFC_BUTTON,
                      DFCS_BUTTONPUSH | (!enabled ? DFCS_INACTIVE : m_bPressed ? DFCS_PUSHED : 0));
  CRect text = client;
  if (enabled && m_bPressed) text.OffsetRect(1, 1);
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc.DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old);
}

void CMacButton::OnLButtonDown(UINT, CPoint) {
  // m_bTracking lasts for the whole press, m_bPressed only while the mouse is over the button. The
  // capture brings the moves and the release even from outside.
  m_bPressed = m_bTracking = 1;
  SetCapture();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CMacButton::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking) return;
  CRect client;
  GetClientRect(&client);
  const BYTE inside = client.PtInRect(point) ? 1 : 0;
  if (inside == m_bPressed) return;
  m_bPressed = inside;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CMacButton::OnLButtonUp(UINT, CPoint) {
  if (!m_bTracking) return;
  m_bTracking = 0;
  ReleaseCapture();
  // Let go outside the button, the press ends without a command.
  if (!m_bPressed) return;
  m_bPressed = 0;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Sent last, with the button already drawn up, because the parent's handler may run long or
  // destroy the button. The zero lParam makes it arrive like a menu command, unlike the clicks of
  // SendClickToParent.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CMacButton::OnEnable(BOOL enable) {
  CWnd::OnEnable(enable);
  Invalidate();
}
