/*
 * Lets the user pick a page count by dragging over a grid and shows the resulting size in inches
 * and centimetres. The dialog hands its public values to the grid before creating the grid's
 * window, and each change made with the mouse comes back as a message that refreshes the labels.
 * The grid holds the choice while the dialog is open; only OnOK copies it out, so cancelling
 * leaves the caller's values as they were.
 */
#include "document/DrawingSizeDlg.h"

#include <algorithm>

#include "platform/afx/PaintDC.h"
#include "platform/base/Resource.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "platform/win/MessageBox.h"
#include "resources/DocumentDialogIds.h"

// ---- CDrawingSizeWnd ----

BEGIN_MESSAGE_MAP(CDrawingSizeWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CDrawingSizeWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
  LPCTSTR className = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!CWnd::Create(className, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id)) return FALSE;
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  return TRUE;
}

void CDrawingSizeWnd::SetPageSize(int width, int height) {
  // At least 1, because Layout divides by both sizes.
  m_pageWidth = std::max(width, 1);
  m_pageHeight = std::max(height, 1);
  if (GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    Invalidate();
  } else {
    // Without a window the cells shrink to 1 pixel, but the page maxima are already right, as they
    // depend on the page size alone.
    Layout(0, 0);
  }
}

void CDrawingSizeWnd::SetPages(int across, int down) {
  m_across = across;
  m_down = down;
  if (GetSafeHwnd()) Invalidate();
}

void CDrawingSizeWnd::SetMinimum(int across, int down) {
  // Limits later mouse choices only; the present choice is not raised to the new minimum.
  m_minAcross = std::max(across, 1);
  m_minDown = std::max(down, 1);
}

void CDrawingSizeWnd::Layout(int clientWidth, int clientHeight) {
  // Scales 1224 points to the client size less 10 pixels: pages of 612 by 792 in a client of 210
  // by 210 get cells of 100 by 129. The floor of 1 keeps the paint loops advancing and the
  // divisions in SetFromPoint valid.
  m_cellWidth = std::max(MulDiv(clientWidth - 10, m_pageWidth, kMaxPoints), 1);
  m_cellHeight = std::max(MulDiv(clientHeight - 10, m_pageHeight, kMaxPoints), 1);
  // Rounds up, so a page that fits only in part still counts: a height of 792 gives (1224 + 791) /
  // 792 = 2.
  m_maxAcross = (kMaxPoints + m_pageWidth - 1) / m_pageWidth;
  m_maxDown = (kMaxPoints + m_pageHeight - 1) / m_pageHeight;
}

void CDrawingSizeWnd::OnSize(UINT, int cx, int cy) { Layout(cx, cy); }

void CDrawingSizeWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(192, 192, 192));
  const int width = m_maxAcross * m_cellWidth;
  const int height = m_maxDown * m_cellHeight;
  dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  // The end is included so that the last cell gets its closing line.
  for (int x = 0; x <= width; x += m_cellWidth) {
    dc.MoveTo(x, 0);
    dc.LineTo(x, height);
  }
  for (int y = 0; y <= height; y += m_cellHeight) {
    dc.MoveTo(0, y);
    dc.LineTo(width, y);
  }
  const CRect chosen(0, 0, m_across * m_cellWidth, m_down * m_cellHeight);
  // Inverted after the lines are drawn, so the grid stays visible inside the chosen pages.
  dc.InvertRect(&chosen);
}

void CDrawingSizeWnd::SetFromPoint(CPoint point) {
  // The cell under the point is part of the choice, hence the + 1: with cells 100 wide, x = 150
  // gives 2 pages. The upper bound is raised to the minimum when the drawing needs more pages than
  // the grid shows, since std::clamp requires a low end no greater than the high one.
  const int across = std::clamp(point.x / m_cellWidth + 1, m_minAcross, std::max(m_maxAcross, m_minAcross));
  const int down = std::clamp(point.y / m_cellHeight + 1, m_minDown, std::max(m_maxDown, m_minDown));
  if (across == m_across && down == m_down) return;
  m_across = across;
  m_down = down;
  Invalidate();
  if (CWnd* parent = GetParent()) {
    // Sent once the new counts are stored, because the parent reads them through Across and Down
    // during this call.
    parent->SendMessage(UM_DRAWING_SIZE_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  }
}

void CDrawingSizeWnd::OnLButtonDown(UINT, CPoint point) {
  // Capture keeps the moves and the button release coming here while the pointer is outside the
  // window.
  SetCapture();
  SetFromPoint(point);
  m_bTracking = true;
}

void CDrawingSizeWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking) return;
  CRect bounds;
  GetClientRect(&bounds);
  // Allows about one cell of slack past the right and bottom edges; moves beyond that, or left of
  // or above the window, leave the choice unchanged.
  bounds.right += std::max(m_cellWidth, 2);
  bounds.bottom += std::max(m_cellHeight, 2);
  if (bounds.PtInRect(point)) SetFromPoint(point);
}

void CDrawingSizeWnd::OnLButtonUp(UINT, CPoint) {
  if (!m_bTracking) return;
  m_bTracking = false;
  ReleaseCapture();
}

// ---- CDrawingSizeDlg ----

BEGIN_MESSAGE_MAP(CDrawingSizeDlg, CDialog)
  ON_MESSAGE(UM_DRAWING_SIZE_CHANGED, OnSizeChanged)
END_MESSAGE_MAP()

CDrawingSizeDlg::CDrawingSizeDlg(CWnd* parent) : CDialog(IDD_DRAWING_SIZE, parent) {}

BOOL CDrawingSizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const struct {
    int id;
    UINT icon;
  } pictures[] = {{IDC_SIZE_DOWN_FIRST, IDI_ORDER_DOWN}, {IDC_SIZE_ACROSS_FIRST, IDI_ORDER_ACROSS}};
  for (const auto& p : pictures) {
    if (HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(p.icon))) {
      SendDlgItemMessage(p.id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
  }
  CheckRadioButton(IDC_SIZE_DOWN_FIRST, IDC_SIZE_ACROSS_FIRST, m_order == 1 ? IDC_SIZE_ACROSS_FIRST : IDC_SIZE_DOWN_FIRST);
  CheckDlgButton(IDC_SIZE_LAST_FIRST, m_bLastPageFirst ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SIZE_REGISTRATION, m_bRegistrationMarks ? BST_CHECKED : BST_UNCHECKED);

  CRect place;
  if (CWnd* placeholder = GetDlgItem(IDC_SIZE_GRID_PLACE)) {
    placeholder->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  // Set before Create, so that the window's first layout already uses this page size.
  m_grid.SetPageSize(m_pageSize.cx, m_pageSize.cy);
  m_grid.SetMinimum(m_minAcross, m_minDown);
  m_grid.SetPages(m_across, m_down);
  m_grid.Create(place, this, IDC_SIZE_GRID);
  UpdateLabels();
  return TRUE;
}

void CDrawingSizeDlg::OnOK() {
  m_across = m_grid.Across();
  m_down = m_grid.Down();
  m_order = IsDlgButtonChecked(IDC_SIZE_ACROSS_FIRST) ? 1 : 0;
  m_bLastPageFirst = IsDlgButtonChecked(IDC_SIZE_LAST_FIRST) == BST_CHECKED;
  m_bRegistrationMarks = IsDlgButtonChecked(IDC_SIZE_REGISTRATION) == BST_CHECKED;
  EndDialog(IDOK);
}

LRESULT CDrawingSizeDlg::OnSizeChanged(WPARAM, LPARAM) {
  UpdateLabels();
  return 0;
}

namespace {
// Caps each side at 1224 points, which is 17 inches: two pages of 792 down make 1584 points but
// are labelled as 1224.
CSize CappedPoints(CSize pageSize, int across, int down) {
  return CSize(std::min(across * pageSize.cx, CDrawingSizeWnd::kMaxPoints),
               std::min(down * pageSize.cy, CDrawingSizeWnd::kMaxPoints));
}
CString SizeLabel(UINT format, double width, double height) {
  CString pattern;
  pattern.LoadString(format);
  CString text;
  // The resource text must hold two floating-point conversions, width first.
  text.Format(pattern.GetString(), width, height);
  return text;
}
}  // namespace

CString CDrawingSizeDlg::InchesLabel(CSize pageSize, int across, int down) {
  const CSize points = CappedPoints(pageSize, across, down);
  return SizeLabel(IDS_SIZE_INCHES, points.cx / 72.0, points.cy / 72.0);
}

CString CDrawingSizeDlg::CentimetresLabel(CSize pageSize, int across, int down) {
  const CSize points = CappedPoints(pageSize, across, down);
  // 72 points make an inch of 2.54 cm, so 612 points give 21.59 cm.
  return SizeLabel(IDS_SIZE_CM, points.cx * 2.54 / 72.0, points.cy * 2.54 / 72.0);
}

// Reads the grid, since m_across and m_down keep the caller's values until OK.
void CDrawingSizeDlg::UpdateLabels() {
  SetDlgItemText(IDC_SIZE_INCHES, InchesLabel(m_pageSize, m_grid.Across(), m_grid.Down()));
  SetDlgItemText(IDC_SIZE_CM, CentimetresLabel(m_pageSize, m_grid.Across(), m_grid.Down()));
}
