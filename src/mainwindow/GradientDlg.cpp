/*
 * Edits one gradient through a dialog and two child windows: the stop editor and the preview
 * change the pack returned by Current() directly, then call Refresh(), which repaints both.
 * Current() is m_work until the live preview is switched on, when it becomes m_document, the
 * caller's own gradient, with m_saved holding what to put back. Stop positions and colours are
 * parallel arrays in left to right order, so both must change together at the same index.
 */
#include "mainwindow/GradientDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "mainwindow/ChooseColorDlg.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace {

constexpr int kTypeCombo = 1193;
constexpr int kApplyToSelected = 1196;
constexpr int kRotation = 1197;
constexpr int kLivePreview = 1198;
constexpr int kModeButtonPlace = 1199;
constexpr int kRotationLabel = 1200;
constexpr int kCentreHint = 1201;
constexpr UINT IDS_NEW_GRADIENT = 8000;
constexpr UINT IDS_RADIAL = 64501;
constexpr UINT IDS_LINEAR = 64502;
constexpr DWORD kQuickClick = 500;

COLORREF Inverted(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

// The child window over a placeholder of the dialog, in its place.
BOOL CreateOver(CWnd& window, CWnd* dialog, int id) {
  CWnd* placeholder = dialog->GetDlgItem(id);
  if (!placeholder) return FALSE;
  CRect r;
  placeholder->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  // The id passes to the new window, so GetDlgItem(id) must no longer find the placeholder.
  placeholder->SetDlgCtrlID(0);
  return window.CreateEx(0, AfxRegisterWndClass(CS_PARENTDC | CS_HREDRAW | CS_VREDRAW), "",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, dialog, static_cast<UINT>(id));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The stop editor

BEGIN_MESSAGE_MAP(CGradientEditWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int CGradientEditWnd::MarkerLeft(double position) const {
  // Centres the marker on its stop: with a bar from 10 to 210, a marker of 10 and a position of
  // 0.25, the middle is at 60 and the left edge at 55.
  return static_cast<int>(m_nLeft + std::floor((m_nRight - m_nLeft) * position + 0.5) - m_nMarker / 2.0);
}

CRect CGradientEditWnd::MarkerRect(int stop, int height) const {
  const int left = MarkerLeft(m_pDialog->Current().m_positions[stop]);
  return CRect(left, height - m_nMarker, left + m_nMarker, height);
}

// The gap number is also the index at which a stop added there is inserted. Overlapping markers
// give a negative width, which the click handler skips.
CRect CGradientEditWnd::GapRect(int gap, int height) const {
  const int count = m_pDialog->Current().GetStopCount();
  const int left = gap == 0 ? m_nLeft : MarkerRect(gap - 1, height).right;
  const int right = gap == count ? m_nRight : MarkerRect(gap, height).left;
  return CRect(left, height - m_nMarker, right, height);
}

BOOL CGradientEditWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGradientEditWnd::DrawOffscreen() {
  CRect client;
  GetClientRect(&client);
  if (!m_memory.m_hDC || m_imageSize != client.Size()) {
    if (m_memory.m_hDC) {
      // The old bitmap goes back in first, since GDI will not delete one that is still selected
      // into a DC.
      m_memory.SelectObject(m_pOldImage);
      m_memory.DeleteDC();
      m_image.DeleteObject();
    }
    CClientDC screen(this);
    m_memory.CreateCompatibleDC(&screen);
    m_image.CreateCompatibleBitmap(&screen, std::max(1, client.Width()), std::max(1, client.Height()));
    m_pOldImage = m_memory.SelectObject(&m_image);
    m_imageSize = client.Size();
  }
  m_memory.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  if (!m_pDialog) return;
  const CGradientPack& g = m_pDialog->Current();
  const int h = client.Height();
  // The bar always runs from the first stop at the left to the last at the right.
  const CRect bar(m_nLeft, 0, m_nRight, h - m_nMarker / 2);
  g.PaintLinear(&m_memory, bar, -90.0, 255);
  for (int i = 0; i < g.GetStopCount(); ++i) {
    const COLORREF colour = g.m_colors[i] & 0xFFFFFF;
    CPen outline(PS_SOLID, 1, Inverted(colour));
    CBrush fill(colour);
    CPen* oldPen = m_memory.SelectObject(&outline);
    CBrush* oldBrush = m_memory.SelectObject(&fill);
    // The bar ends half a marker above the client's bottom, so the marker's upper half covers the
    // bar's lower edge.
    const CRect r = MarkerRect(i, h);
    m_memory.Rectangle(&r);
    m_memory.SelectObject(oldBrush);
    m_memory.SelectObject(oldPen);
  }
}

void CGradientEditWnd::OnPaint() {
  CPaintDC dc(this);
  DrawOffscreen();
  dc.BitBlt(0, 0, m_imageSize.cx, m_imageSize.cy, &m_memory, 0, 0, SRCCOPY);
}

void CGradientEditWnd::OnLButtonDown(UINT, CPoint point) {
  if (!m_pDialog) return;
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  CGradientPack& g = m_pDialog->Current();
  const int count = g.GetStopCount();
  for (int i = 0; i < count; ++i) {
    if (!MarkerRect(i, h).PtInRect(point)) continue;
    m_nPressed = i;
    // The limits are for the marker's middle and let it just touch its neighbours: with a marker
    // of 10 and the previous stop's middle at 60, that marker ends at 65 and the lowest middle is
    // 70.
    m_nLowest = i == 0 ? m_nLeft : MarkerRect(i - 1, h).right + m_nMarker / 2;
    m_nHighest = i == count - 1 ? m_nRight : MarkerRect(i + 1, h).left - m_nMarker / 2;
    m_bDragStarted = false;
    m_dwPressTime = ::GetTickCount();
    SetCapture();
    return;
  }
  for (int gap = 0; gap <= count; ++gap) {
    const CRect r = GapRect(gap, h);
    if (!r.PtInRect(point) || r.Width() < m_nMarker) continue;
    int left = point.x - m_nMarker / 2;
    // Shifts the new marker wholly into the gap: with a marker of 10 and a gap from 65 to 100, a
    // click at 67 gives a left edge of 62, moved to 65. The middle is then 70 and, on a bar from
    // 10 to 210, the position 0.3.
    left = std::max(left, static_cast<int>(r.left));
    left = std::min(left, static_cast<int>(r.right) - m_nMarker);
    const double centre = (left + (left + m_nMarker)) / 2.0;
    const double position = m_nRight > m_nLeft ? (centre - m_nLeft) / (m_nRight - m_nLeft) : 0.0;
    // The colour the bar shows above the new marker's middle.
    DrawOffscreen();
    // Read before the insertion, while the image still shows the gradient without the new stop, so
    // the stop takes on the colour already there.
    const COLORREF colour = m_memory.GetPixel(static_cast<int>(centre), h / 2) & 0xFFFFFF;
    g.m_positions.InsertAt(gap, position);
    g.m_colors.InsertAt(gap, colour);
    m_pDialog->Refresh();
    return;
  }
}

void CGradientEditWnd::MoveStop(int x) {
  CGradientPack& g = m_pDialog->Current();
  if (m_nPressed < 0 || m_nPressed >= g.GetStopCount() || m_nRight <= m_nLeft) return;
  // When the neighbours leave no room, the upper limit falls below the lower; std::max keeps the
  // bounds of std::clamp in order and the stop is held at m_nLowest.
  x = std::clamp(x, m_nLowest, std::max(m_nLowest, m_nHighest));
  g.m_positions[m_nPressed] = static_cast<double>(x - m_nLeft) / (m_nRight - m_nLeft);
  m_pDialog->Refresh();
}

void CGradientEditWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_pDialog || m_nPressed < 0) return;
  CGradientPack& g = m_pDialog->Current();
  // Until a drag has started a move can still remove the stop; afterwards the press only slides it
  // sideways.
  if (!m_bDragStarted) {
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    if (g.GetStopCount() < 3) {
      m_bDragStarted = true;
    } else if (point.y >= h || point.y <= h - m_nMarker) {
      // Pulled off the row: the stop goes.
      g.m_positions.RemoveAt(m_nPressed);
      g.m_colors.RemoveAt(m_nPressed);
      m_nPressed = -1;
      ReleaseCapture();
      m_pDialog->Refresh();
      return;
    } else {
      // While the pointer is over a marker, the pressed one included, nothing moves, so a slight
      // shake during a click leaves the stop in place.
      bool overMarker = false;
      for (int i = 0; i < g.GetStopCount() && !overMarker; ++i) overMarker = MarkerRect(i, h).PtInRect(point) != FALSE;
      if (overMarker) return;
      m_bDragStarted = true;
    }
  }
  MoveStop(point.x);
}

void CGradientEditWnd::OnLButtonUp(UINT, CPoint point) {
  if (!m_pDialog || m_nPressed < 0) return;
  const int stop = m_nPressed;
  m_nPressed = stop;
  // The time since the press alone tells a move from a click. The unsigned subtraction survives a
  // wrap of the tick count: a press at 0xFFFFFF00 and a release at 0x100 are 512 ms apart.
  if (::GetTickCount() - m_dwPressTime >= kQuickClick) {
    MoveStop(point.x);
    m_nPressed = -1;
    m_bDragStarted = false;
    if (GetCapture() == this) ReleaseCapture();
    return;
  }
  // A quick click: the stop's colour in the chooser.
  m_nPressed = -1;
  // The press is ended before the chooser opens, so that moves arriving during its modal loop
  // cannot drag the stop.
  m_bDragStarted = false;
  if (GetCapture() == this) ReleaseCapture();
  CGradientPack& g = m_pDialog->Current();
  if (stop >= g.GetStopCount()) return;
  COLORREF colour = g.m_colors[stop] & 0xFFFFFF;
  if (m_pDialog->ChooseStopColor(colour)) {
    m_pDialog->Current().m_colors[stop] = colour;
    m_pDialog->Refresh();
  }
}

// ---------------------------------------------------------------------------------------
// The preview

BEGIN_MESSAGE_MAP(CGradientPreviewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CGradientPreviewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGradientPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_pDialog) m_pDialog->Current().Paint(&dc, client, 255);
}

void CGradientPreviewWnd::SetCentre(CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0) return;
  CGradientPack& g = m_pDialog->Current();
  g.m_centerX = static_cast<double>(point.x - (client.left + client.right) / 2) / client.Width();
  g.m_centerY = static_cast<double>(point.y - (client.top + client.bottom) / 2) / client.Height();
  m_pDialog->Refresh();
}

void CGradientPreviewWnd::OnLButtonDown(UINT, CPoint point) {
  if (!m_pDialog || !m_pDialog->Current().m_bRadial) return;
  m_bTracking = true;
  SetCapture();
  SetCentre(point);
}

void CGradientPreviewWnd::OnMouseMove(UINT, CPoint point) {
  if (m_bTracking && m_pDialog) SetCentre(point);
}

void CGradientPreviewWnd::OnLButtonUp(UINT, CPoint point) {
  if (!m_bTracking) return;
  m_bTracking = false;
  if (GetCapture() == this) ReleaseCapture();
  if (m_pDialog) SetCentre(point);
}

// ---------------------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CGradientDlg, CDialog)
  ON_CBN_SELCHANGE(kTypeCombo, OnTypeChange)
  ON_EN_CHANGE(kRotation, OnRotationChange)
  ON_BN_CLICKED(kLivePreview, OnLivePreview)
  ON_BN_CLICKED(kApplyToSelected, OnApplyToSelected)
END_MESSAGE_MAP()

CGradientDlg::CGradientDlg(CVellaraDoc* doc, CGradientPack& gradient, GradientEditMode mode, CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_document(gradient),
      m_saved(gradient),
      m_work(gradient),
      m_pCurrent(&m_work),
      m_pDoc(doc),
      m_mode(mode) {
  m_editor.Bind(this);
  m_preview.Bind(this);
}

void CGradientDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kRotation, Current().m_angle);
  // An angle out of range makes UpdateData(TRUE) fail, and the OK and apply handlers then leave
  // the dialog open.
  DDV_MinMaxDouble(dx, Current().m_angle, -10000.0, 10000.0);
}

BOOL CGradientDlg::OnInitDialog() {
  // Filling the rotation field sends EN_CHANGE, which OnRotationChange must not take for an edit.
  m_bInitialising = true;
  CDialog::OnInitDialog();
  if (m_mode == kGradientNew) {
    CString title;
    title.LoadString(IDS_NEW_GRADIENT);
    SetWindowText(title);
  }
  // The mode's own button in the placeholder's place.
  if (CWnd* place = GetDlgItem(kModeButtonPlace)) {
    CRect r;
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    if (CWnd* button = GetDlgItem(m_mode == kGradientNew ? kApplyToSelected : kLivePreview)) {
      button->MoveWindow(&r);
      button->ShowWindow(SW_SHOW);
    }
  }
  // The stop editor under the preview; the bar's ends and the markers from the preview's place.
  CreateOver(m_editor, this, kEditorId);
  CreateOver(m_preview, this, kPreviewId);
  if (m_editor.m_hWnd && m_preview.m_hWnd) {
    m_preview.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CRect r;
    m_preview.GetWindowRect(&r);
    m_editor.ScreenToClient(&r);
    // The preview's left margin inside the editor doubles as the marker's side, leaving room for
    // the half marker that sticks out beyond the bar's left end.
    m_editor.SetGeometry(r.left, r.right, r.left);
  }
  if (CWnd* type = GetDlgItem(kTypeCombo)) {
    CString linear, radial;
    linear.LoadString(IDS_LINEAR);
    radial.LoadString(IDS_RADIAL);
    // Linear has to be entry 0 and radial entry 1, as the selection below and OnTypeChange count
    // them.
    type->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(linear)));
    type->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(radial)));
    type->SendMessage(CB_SETCURSEL, Current().m_bRadial ? 1 : 0);
  }
  ShowTypeControls();
  m_bInitialising = false;
  return TRUE;
}

void CGradientDlg::ShowTypeControls() {
  const bool radial = Current().m_bRadial;
  for (int id : {kRotationLabel, kRotation})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(radial ? SW_HIDE : SW_SHOW);
  if (CWnd* hint = GetDlgItem(kCentreHint)) hint->ShowWindow(radial ? SW_SHOW : SW_HIDE);
}

void CGradientDlg::RefreshViews() {
  if (m_pDoc) m_pDoc->UpdateAllViews(nullptr, HINT_DOCUMENT);
}

void CGradientDlg::Refresh() {
  for (CWnd* window : {static_cast<CWnd*>(&m_preview), static_cast<CWnd*>(&m_editor)})
    if (window->m_hWnd) {
      window->Invalidate(FALSE);
      // Paints at once instead of waiting for the message queue to empty, so the picture follows
      // the pointer during a drag.
      window->UpdateWindow();
    }
  if (m_bLive) RefreshViews();
}

bool CGradientDlg::ChooseStopColor(COLORREF& color) {
  CChooseColorDlg chooser(color, this);
  if (chooser.DoModal() != IDOK) return false;
  color = chooser.GetColor();
  return true;
}

void CGradientDlg::OnTypeChange() {
  if (CWnd* type = GetDlgItem(kTypeCombo)) Current().m_bRadial = type->SendMessage(CB_GETCURSEL) == 1;
  ShowTypeControls();
  Refresh();
}

void CGradientDlg::OnRotationChange() {
  if (m_bInitialising) return;
  CString text;
  GetDlgItemText(kRotation, text);
  // Text that is no number gives 0 at once; the range is checked when the dialog closes.
  const char* begin = static_cast<const char*>(text);
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // A leading number is enough, so "45x" gives 45; an overflow such as "1e999" is infinite and
  // gives 0.
  Current().m_angle = end == begin || !std::isfinite(value) ? 0.0 : value;
  Refresh();
}

void CGradientDlg::OnLivePreview() {
  if (IsDlgButtonChecked(kLivePreview)) {
    // Saved before it is overwritten: with the drawing's gradient red and the edited one blue,
    // m_saved becomes red and m_document blue, and later edits go straight to the drawing's.
    m_saved = m_document;
    m_document = m_work;
    m_bLive = true;
    m_pCurrent = &m_document;
  } else {
    // The edits made during the preview move to m_work before m_document is put back, so switching
    // the preview off does not lose them.
    m_work = m_document;
    m_document = m_saved;
    m_bLive = false;
    m_pCurrent = &m_work;
  }
  Refresh();
  // Refresh() leaves the views out once m_bLive is off, so they are asked here to show the
  // restored gradient.
  RefreshViews();
}

void CGradientDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pCurrent != &m_document) m_document = *m_pCurrent;
  EndDialog(IDOK);
}

void CGradientDlg::OnApplyToSelected() {
  if (!UpdateData(TRUE)) return;
  // The edits are in m_work as long as the preview is off. The dialog then ends with a result of
  // its own instead of IDOK.
  m_document = m_work;
  EndDialog(static_cast<int>(kGradientApply));
}

void CGradientDlg::OnCancel() {
  m_work = m_document;
  // Right whether or not the preview was ever on: m_saved starts as a copy of the caller's
  // gradient, and switching the preview off restores that before it can be saved again.
  m_document = m_saved;
  m_pCurrent = &m_work;
  m_bLive = false;
  Refresh();
  RefreshViews();
  EndDialog(IDCANCEL);
}
