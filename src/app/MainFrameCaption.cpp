// The main frame's own caption band and frame: the whole window is client area, the band at
// its top carries the program icon, the quick-access icons, the title and the window glyphs,
// the edges size the window and the band moves it.

#include <memory>

#include "app/CaptionLayout.h"
#include "app/IconBitmap.h"
#include "app/MainFrame.h"
#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/Conversion.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "resources/AppIds.h"

namespace {

constexpr int kTitleLength = 1024;
constexpr int kFontPoints = 100;  // tenths of a point
constexpr COLORREF kBandColor = RGB(0, 0, 0);
constexpr COLORREF kSeparatorColor = RGB(70, 70, 70);
constexpr UINT kMoveByCaption = 0xF012;  // SC_MOVE | HTCAPTION
// The glyphs' lines span this many pixels, centred in their squares.
constexpr int kGlyphSize = 10;

// The icon is converted to a bitmap on every call and the copy is freed on return. When the
// conversion yields nothing, the spot stays empty and the rest of the band still paints.
void DrawIconImage(Gdiplus::Graphics& graphics, HICON icon, int x, int y, int size) {
  std::unique_ptr<Gdiplus::Bitmap> image(CreateBitmapFromIcon(icon));
  if (image) graphics.DrawImage(image.get(), x, y, size, size);
}

enum class Glyph { Close, Maximize, Restore, Minimize };

// The window glyphs as white line drawings: a cross, a box, two boxes, a bar.
void DrawGlyph(Gdiplus::Graphics& graphics, Glyph glyph, int squareLeft) {
  // r and b name the last pixel of the glyph, not the one after it: with l at 10 and a size of 10,
  // r is 19.
  const Gdiplus::Pen pen(Gdiplus::Color(255, 255, 255, 255), 1.0f);
  const int l = squareLeft + (kCaptionButtonSize - kGlyphSize) / 2, t = (kCaptionButtonSize - kGlyphSize) / 2;
  const int r = l + kGlyphSize - 1, b = t + kGlyphSize - 1;
  switch (glyph) {
    case Glyph::Close:
      graphics.DrawLine(&pen, l, t, r, b);
      graphics.DrawLine(&pen, r, t, l, b);
      break;
    case Glyph::Maximize:
      // A one-pixel outline covers one pixel more than the width it is given, so 9 yields a box of
      // 10 pixels. The extra line under the top edge makes that edge two pixels thick.
      graphics.DrawRectangle(&pen, l, t, kGlyphSize - 1, kGlyphSize - 1);
      graphics.DrawLine(&pen, l, t + 1, r, t + 1);
      break;
    case Glyph::Restore: {
      // Each box covers 7 pixels. The back one spans l + 3 to l + 9 and the front one l to l + 6,
      // so together they fill the 10-pixel glyph. The black fill has to come between the two
      // outlines, or the back box would show through the front one.
      constexpr int box = kGlyphSize - 3;
      const Gdiplus::SolidBrush band(Gdiplus::Color(255, 0, 0, 0));
      graphics.DrawRectangle(&pen, l + 3, t, box - 1, box - 1);
      graphics.FillRectangle(&band, l, t + 3, box, box);
      graphics.DrawRectangle(&pen, l, t + 3, box - 1, box - 1);
      break;
    }
    case Glyph::Minimize:
      graphics.DrawLine(&pen, l, b - 1, r, b - 1);
      graphics.DrawLine(&pen, l, b, r, b);
      break;
  }
}

}  // namespace

// The point arrives in screen coordinates and must be converted before it can be compared with the
// client size. The zoomed state goes along so that CaptionHitTest can tell a maximised window from
// a sizable one.
LRESULT CMainFrame::OnNcHitTest(CPoint point) {
  CRect client;
  GetClientRect(&client);
  ScreenToClient(&point);
  return CaptionHitTest(point.x, point.y, client.Width(), client.Height(), GetCaptionFrameMetrics(), IsZoomed() != FALSE);
}

// On entry rgrc[0] holds the proposed window rectangle, whichever value the first argument has.
// Leaving it unchanged and not calling the base class is what removes the standard caption and
// borders.
void CMainFrame::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  // The whole window is client area; maximised, no more of it than the monitor's work area.
  if (!params || !IsZoomed()) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  CRect client;
  // With a work area of 0,0 to 1920,1040, a window at -8,-8 to 1928,1048 gets the client area 0,0
  // to 1920,1040. If the two do not overlap, the rectangle stays as proposed.
  if (client.IntersectRect(CRect(params->rgrc[0]), CRect(monitor.rcWork))) params->rgrc[0] = client;
}

// Nothing to do: the desktop composes this frameless window as it is.
void CMainFrame::OnNcRenderingChanged(BOOL) {}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  CMDIFrameWnd::OnGetMinMaxInfo(info);
  if (!info) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(&placement)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The monitor is looked up from the restored position, not the current one. When that lies on no
  // monitor, the limits set by the base class stand.
  HMONITOR handle = ::MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONULL);
  if (!handle || !::GetMonitorInfo(handle, &monitor)) return;
  info->ptMinTrackSize = POINT{kMinimumTrackWidth, kMinimumTrackHeight};
  // Maximised, the window is the work area itself, all of it client area.
  const CRect work(monitor.rcWork);
  // The maximised position is relative to the monitor, not the desktop. For a monitor starting at
  // 1920,0 whose work area starts at 1920,40, it is 0,40.
  info->ptMaxPosition = POINT{work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
  info->ptMaxSize = POINT{work.Width(), work.Height()};
}

void CMainFrame::RecalcLayout(BOOL notify) {
  // Moving bars or sizing the frame can ask for a layout again, and this flag drops such nested
  // calls. A return added further down must clear it first, or no later layout would run.
  if (m_bInRecalcLayout) return;
  m_bInRecalcLayout = true;
  // Cleared up front, so that idle processing does not repeat the layout being done here.
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  if (GetStyle() & FWS_SNAPTOBARS) {
    // A frame that snaps to its bars is sized from them: the query pass only measures within a
    // practically unlimited rectangle, the second pass places the bars, and the window is then
    // fitted around the result.
    CRect rect(0, 0, 32767, 32767);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
    CalcWindowRect(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
  } else {
    // Below the band, inside a one-pixel edge.
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(1, kCaptionBandHeight, 1, 1);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &area);
  }
  (void)notify;
  // The base class is not called at all, so this method is the frame's complete layout.
  m_bInRecalcLayout = false;
}

void CMainFrame::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The bars paint the rest.
  dc.ExcludeClipRect(client.left + 1, client.top + kCaptionBandHeight, client.right - 1, client.bottom - 1);
  PaintCaption(dc, client);
}

// Besides painting, this records the caption rectangle and whether the quick-access icons are
// shown. OnLButtonDown relies on the latter, so clicks follow what was last painted.
void CMainFrame::PaintCaption(CDC& dc, const CRect& client) {
  m_rectCaption = client;
  m_rectCaption.bottom = kCaptionBandHeight;
  const int width = client.Width();

  CFont font;
  font.CreatePointFont(kFontPoints, "Segoe UI", &dc);
  CFont* oldFont = dc.SelectObject(&font);
  char text[kTitleLength + 1] = {};
  // The count includes the closing null, so a title longer than 1024 characters is cut there.
  GetWindowText(text, kTitleLength + 1);
  CString title(text);
  CString program;
  program.LoadString(IDR_MAINFRAME);
  // Both texts are measured with the font selected above, the one they are drawn in, so the layout
  // can choose between the full title, the program name and no text.
  const CaptionBandLayout layout =
      LayOutCaptionBand(width, dc.GetTextExtent(title).cx, dc.GetTextExtent(program).cx);
  if (layout.title == CaptionTitle::Program) title = program;
  m_bQuickAccessShown = layout.quickAccess;

  // This covers the whole client rectangle and must precede the icons and glyphs. In OnPaint the
  // clip region confines it to the band and the one-pixel edge.
  dc.FillSolidRect(&client, kBandColor);
  Gdiplus::Graphics graphics(dc.GetSafeHdc());
  DrawIconImage(graphics, m_hProgramIcon, kCaptionIconPosition, kCaptionIconPosition, kCaptionIconSize);
  if (layout.quickAccess) {
    for (int left : kCaptionSeparatorLeft)
      dc.FillSolidRect(left, kCaptionSeparatorTop, kCaptionSeparatorWidth, kCaptionSeparatorHeight, kSeparatorColor);
    for (int i = 0; i < 3; ++i)
      DrawIconImage(graphics, m_hQuickIcons[i], kQuickAccessIconLeft[i], kQuickAccessIconTop, kQuickAccessIconSize);
  }
  const Gdiplus::Pen edge(Gdiplus::Color(255, 0, 0, 0), 1.0f);
  graphics.DrawLine(&edge, client.left, client.bottom - 1, client.right, client.bottom - 1);

  // The squares run from the right edge inwards. CaptionClickAt decides which one a click means,
  // so a change of order or size has to be made there too.
  DrawGlyph(graphics, Glyph::Close, width - kCaptionButtonSize);
  DrawGlyph(graphics, IsZoomed() ? Glyph::Restore : Glyph::Maximize, width - 2 * kCaptionButtonSize);
  DrawGlyph(graphics, Glyph::Minimize, width - 3 * kCaptionButtonSize);

  if (layout.title != CaptionTitle::None) {
    // Drawn in the code page it was measured in.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, title, -1, nullptr, 0);
    // The length includes the closing null: "Plan" needs 5. A failed conversion gives 0, and the
    // single null kept then draws as empty text.
    std::u16string wide(static_cast<size_t>(length > 0 ? length : 1), u'\0');
    if (length > 0) ::MultiByteToWideChar(CP_ACP, 0, title, -1, wide.data(), length);
    RECT area{layout.titleLeft, 0, layout.titleRight, kCaptionBandHeight};
    dc.SetTextColor(RGB(255, 255, 255));
    // Keeps the band colour behind the letters. DT_NOPREFIX below makes an ampersand in a file
    // name appear as itself instead of underlining the next letter.
    dc.SetBkMode(TRANSPARENT);
    ::DrawTextW(dc.GetSafeHdc(), wide.c_str(), -1, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  // The local font must be out of the context before it is destroyed on return.
  dc.SelectObject(oldFont);
}

void CMainFrame::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  switch (CaptionClickAt(point.x, point.y, client.Width(), m_bQuickAccessShown)) {
    // Commands are posted, so they run after this mouse message has been dealt with.
    case CaptionClick::Save: PostMessage(WM_COMMAND, ID_FILE_SAVE); return;
    case CaptionClick::Undo: PostMessage(WM_COMMAND, ID_EDIT_UNDO); return;
    case CaptionClick::Redo: PostMessage(WM_COMMAND, ID_EDIT_REDO); return;
    case CaptionClick::Close: PostMessage(WM_CLOSE); return;
    case CaptionClick::MaximizeRestore:
      ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
      // Repaints at once, so that the maximise and restore glyphs swap with the new state.
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
      return;
    case CaptionClick::Minimize: ShowWindow(SW_MINIMIZE); return;
    // The system runs its own move loop inside this call, which returns when the drag ends.
    case CaptionClick::Move: SendMessage(WM_SYSCOMMAND, kMoveByCaption); return;
    case CaptionClick::None: break;
  }
  CMDIFrameWnd::OnLButtonDown(flags, point);
}
