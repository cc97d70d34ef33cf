/*
 * Edits one dash entry with the mouse. The dialog owns an 18-byte working copy, which the surface
 * changes through a pointer and which the tick strip and sample read when drawn. A press takes a
 * snapshot and an anchor, each move to another position rebuilds the copy from that snapshot, and
 * the release trims it to what an entry can store. The caller's entry is written only in OnOK,
 * while Revert reads it back into the copy.
 */
#include "mainwindow/EditLineStyleDlg.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace {

constexpr int kInchRadio = 1101;
constexpr int kCentimetreRadio = 1102;
constexpr int kRulerPicture = 1103;
constexpr int kTickStrip = 1104;
constexpr int kSample = 1105;
constexpr int kDrawLabel = 1106;
constexpr int kRevert = 1107;
constexpr int kSurface = 1117;
constexpr int kWhiteLabel = 101;
constexpr int kBlackLabel = 102;
constexpr UINT IDB_RULER_INCH = 147;

// The bitmap with its standard button colours turned into the current system colours.
HBITMAP MappedBitmap(UINT id) {
  CBitmap source;
  if (!source.LoadBitmap(id)) return nullptr;
  BITMAP info{};
  source.GetBitmap(&info);
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap* old = screen.SelectObject(&source);
  const std::pair<COLORREF, int> map[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                          {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                          {RGB(192, 192, 192), COLOR_BTNFACE},
                                          {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) {
      const COLORREF c = screen.GetPixel(x, y);
      for (const auto& [from, to] : map)
        if (c == from) {
          screen.SetPixel(x, y, ::GetSysColor(to));
          break;
        }
    }
  screen.SelectObject(old);
  // Detach keeps the CBitmap destructor from deleting the handle, so the caller owns the bitmap.
  // It has left the DC by then, since a bitmap can be selected into only one DC at a time.
  return static_cast<HBITMAP>(source.Detach());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The editing surface

BEGIN_MESSAGE_MAP(CEditLineStyleWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CEditLineStyleWnd::Bind(CEditLineStyleDlg* dialog, BYTE* work) {
  // Runs from the dialog's constructor, before any window exists, so it may only store pointers
  // and compute.
  m_pDialog = dialog;
  m_pWork = work;
  RecomputeTotal();
}

// The total is cached for painting and for the limit in PositionAt, so a change of the working
// copy must be followed by this call.
void CEditLineStyleWnd::RecomputeTotal() { m_nTotal = m_pWork ? DashTotal(m_pWork, kDashWorkBytes) : 0; }

// At x = 50 the position is 16; with a total of 12 it becomes 12, but stays 16 in a drag so that
// the pattern can grow past its end. A negative x, possible while the mouse is captured, gives 1.
int CEditLineStyleWnd::PositionAt(int x, int total, bool dragging) {
  int v = std::max(1, x / kPixelsPerUnit);
  if (!dragging) v = std::min(v, std::max(1, total));
  return v;
}

// Claims no keys, so the dialog keeps Tab, the arrows and Enter for itself.
UINT CEditLineStyleWnd::OnGetDlgCode() { return 0; }

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CEditLineStyleWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CEditLineStyleWnd::OnMouseMove(UINT, CPoint point) {
  const int v = PositionAt(point.x, m_nTotal, m_bDragging);
  if (v != m_nPosition) {
    m_nPosition = v;
    if (m_bDragging && m_pWork) {
      // Starting from the snapshot keeps the steps of a drag from adding up; back at the anchor
      // the pattern is as before. With segments 10, 5, anchor 4 and position 7, the lower half
      // gives 13, 5 and the upper half 4, 3, 6, 5.
      RebuildDashEntry(m_snapshot, m_pWork, m_nAnchor, m_nPosition, m_bUpper);
      RecomputeTotal();
      if (m_pDialog) m_pDialog->RedrawStripAndSample();
    }
    Invalidate();
  }
  // The half is frozen during a drag, so one begun as a gap stays a gap when the pointer crosses
  // the middle.
  if (!m_bDragging) {
    CRect client;
    GetClientRect(&client);
    const bool upper = point.y < client.Height() / 2;
    if (upper != m_bUpper) {
      m_bUpper = upper;
      Invalidate();
    }
    if (m_pDialog) m_pDialog->ShowHalfLabels(m_bUpper, true);
  }
  UpdateWindow();
}

void CEditLineStyleWnd::OnLButtonDown(UINT, CPoint) {
  if (!m_pWork) return;
  if (m_pDialog) m_pDialog->ShowDraw(true);
  // A finished drag is trimmed to 14 segments, so 16 bytes hold all its lengths.
  std::memcpy(m_snapshot, m_pWork, kDashEntryBytes);
  // The anchor is the position the last move left, where the marker is drawn; the point of the
  // press is not used.
  m_nAnchor = m_nPosition;
  m_bDragging = true;
  SetCapture();
}

void CEditLineStyleWnd::OnLButtonUp(UINT, CPoint) {
  // A release without a press on this surface has no snapshot or capture to finish.
  if (!m_bDragging) return;
  ReleaseCapture();
  m_bDragging = false;
  // Comes before the total and the redraws, as it can drop segments 15 and 16 that the drag added.
  TrimDashEntry(m_pWork);
  RecomputeTotal();
  Invalidate();
  if (m_pDialog) {
    m_pDialog->RedrawStripAndSample();
    m_pDialog->ShowDraw(false);
    m_pDialog->UpdateRevert();
  }
}

void CEditLineStyleWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  dc.IntersectClipRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  // The band: black, with the gaps as white slots.
  const int middle = h / 2;
  // Slots 5 high in a band of 7 leave a black line above and below, and the extra pixel of width
  // closes a gap at the right end.
  dc.FillSolidRect(0, middle - 3, kPixelsPerUnit * m_nTotal + 1, 7, RGB(0, 0, 0));
  if (m_pWork) {
    int x = 0;
    for (int i = 1, n = DashSegmentCount(m_pWork, kDashWorkBytes); i <= n; ++i) {
      const int length = kPixelsPerUnit * m_pWork[i];
      if (i % 2 == 0) dc.FillSolidRect(x, middle - 2, length, 5, RGB(255, 255, 255));
      x += length;
    }
  }
  // The marker: a line in the pointer's half and a knob white for a gap, black for a dash.
  const int mx = kPixelsPerUnit * m_nPosition;
  const int top = m_bUpper ? 3 : middle + 5, bottom = m_bUpper ? middle - 5 : h - 3;
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&black);
  dc.MoveTo(mx, top);
  dc.LineTo(mx, bottom);
  CBrush knob(m_bUpper ? RGB(255, 255, 255) : RGB(0, 0, 0));
  CBrush* oldBrush = dc.SelectObject(&knob);
  const int lineMiddle = (top + bottom) / 2;
  if (m_bUpper)
    dc.RoundRect(mx - 3, top, mx + 4, lineMiddle + 3, 8, 10);
  else
    dc.RoundRect(mx - 3, lineMiddle - 3, mx + 4, bottom, 8, 10);
  // The pen and brush are destroyed before the DC, so they must be selected out of it first.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  (void)w;
}

// ---------------------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CEditLineStyleDlg, CDialog)
  ON_BN_CLICKED(kInchRadio, OnUnit)
  ON_BN_CLICKED(kCentimetreRadio, OnUnit)
  ON_BN_CLICKED(kRevert, OnRevert)
  ON_WM_DRAWITEM()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CEditLineStyleDlg::CEditLineStyleDlg(BYTE* entry, CWnd* parent) : CDialog(kTemplateId, parent), m_pEntry(entry) {
  // The fill makes the two spare bytes read as the end; with no entry the copy has no segments and
  // counts as a solid style.
  std::memset(m_work, kDashEnd, sizeof m_work);
  if (m_pEntry) std::memcpy(m_work, m_pEntry, kDashEntryBytes);
  m_surface.Bind(this, m_work);
}

std::vector<int> CEditLineStyleDlg::TickPositions(const BYTE* work) {
  std::vector<int> ticks;
  int units = 0;
  for (int k = 1, n = DashSegmentCount(work, kDashWorkBytes); k <= n; ++k) {
    units += work[k];
    // Lengths 10 and 5 give ticks at 30 and 45.
    ticks.push_back(CEditLineStyleWnd::kPixelsPerUnit * units);
  }
  return ticks;
}

std::vector<std::pair<int, int>> CEditLineStyleDlg::SampleRuns(const BYTE* work, int width) {
  std::vector<std::pair<int, int>> runs;
  const int n = DashSegmentCount(work, kDashWorkBytes);
  if (n == 0) {
    if (width > 0) runs.emplace_back(0, width);
    return runs;
  }
  // A pattern of no length would never reach the edge.
  if (DashTotal(work, kDashWorkBytes) == 0) return runs;
  // After segment n the walk returns to 1, so dash or gap goes by the index in the entry. Segments
  // 4, 2 over a width of 9 give the runs [0, 4) and [6, 9), the last one cut at the edge.
  for (int x = 0, k = 1; x < width; k = k % n + 1) {
    const int end = std::min(width, x + work[k]);
    if (k % 2 == 1 && end > x) runs.emplace_back(x, end);
    x = end;
  }
  return runs;
}

void CEditLineStyleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kWhiteLabel, m_white);
  DDX_Control(dx, kDrawLabel, m_draw);
  DDX_Control(dx, kBlackLabel, m_black);
  DDX_Control(dx, kRulerPicture, m_ruler);
  DDX_Control(dx, kSurface, m_surface);
  DDX_Radio(dx, kInchRadio, m_nUnit);
}

BOOL CEditLineStyleDlg::OnInitDialog() {
  // Set before the base call, whose data exchange checks the radio button from it. That exchange
  // also attaches m_ruler, which LoadRuler needs afterwards.
  m_nUnit = kInch;
  CDialog::OnInitDialog();
  LoadRuler();
  UpdateRevert();
  return TRUE;
}

void CEditLineStyleDlg::LoadRuler() {
  HBITMAP mapped = MappedBitmap(IDB_RULER_INCH + static_cast<UINT>(m_nUnit));
  if (!mapped) return;
  // The picture gets the new bitmap before the old one is deleted, so it is not left with a dead
  // handle.
  m_ruler.SetBitmap(mapped);
  m_rulerBitmap.DeleteObject();
  m_rulerBitmap.Attach(mapped);
}

void CEditLineStyleDlg::OnUnit() {
  // Brings the clicked radio button into m_nUnit, from which LoadRuler picks the bitmap; the
  // lengths do not depend on the unit.
  UpdateData(TRUE);
  LoadRuler();
}

void CEditLineStyleDlg::OnRevert() {
  if (m_pEntry) std::memcpy(m_work, m_pEntry, kDashEntryBytes);
  std::memset(m_work + kDashEntryBytes, kDashEnd, kDashWorkBytes - kDashEntryBytes);
  m_surface.RecomputeTotal();
  // The pattern may have become shorter: position 20 with a total of 15 moves to 15, and a total
  // of 0 gives 1.
  m_surface.m_nPosition = std::min(m_surface.m_nPosition, std::max(1, m_surface.m_nTotal));
  m_surface.Invalidate();
  RedrawStripAndSample();
  UpdateRevert();
}

void CEditLineStyleDlg::OnOK() {
  CDialog::OnOK();
  if (m_pEntry) std::memcpy(m_pEntry, m_work, kDashEntryBytes);
}

void CEditLineStyleDlg::UpdateRevert() {
  if (CWnd* revert = GetDlgItem(kRevert))
    revert->EnableWindow(m_pEntry && std::memcmp(m_pEntry, m_work, kDashEntryBytes) != 0);
}

void CEditLineStyleDlg::ShowHalfLabels(bool upper, bool show) {
  if (m_white.m_hWnd) m_white.ShowWindow(show && upper ? SW_SHOWNA : SW_HIDE);
  if (m_black.m_hWnd) m_black.ShowWindow(show && !upper ? SW_SHOWNA : SW_HIDE);
}

void CEditLineStyleDlg::ShowDraw(bool show) {
  if (m_draw.m_hWnd) m_draw.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CEditLineStyleDlg::RedrawStripAndSample() {
  for (int id : {kTickStrip, kSample})
    if (CWnd* item = GetDlgItem(id)) {
      item->Invalidate();
      // Paints at once, so the strip and sample keep up with a drag.
      item->UpdateWindow();
    }
}

// A move that reaches the dialog itself is off the surface, so both labels go.
void CEditLineStyleDlg::OnMouseMove(UINT, CPoint) { ShowHalfLabels(false, false); }

void CEditLineStyleDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!dis || (id != kTickStrip && id != kSample)) {
    CDialog::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  const CRect r(dis->rcItem);
  dc->FillSolidRect(&r, dc->GetBkColor());
  const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
  if (id == kTickStrip) {
    for (int x : TickPositions(m_work)) dc->FillSolidRect(r.left + x, r.top, 1, r.Height(), ink);
    return;
  }
  const int y = r.top + r.Height() / 2;
  for (const auto& [from, to] : SampleRuns(m_work, r.Width())) dc->FillSolidRect(r.left + from, y, to - from, 1, ink);
}
