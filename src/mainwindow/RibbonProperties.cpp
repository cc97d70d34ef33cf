/*
 * Draws the attribute panes and hosts them in a dialog that passes its controls' messages on.
 * Create subclasses the dialog's controls, names the owner and scales the layout. From then on the
 * idle update offers the controls to a frame's update handlers, and a pane takes what it is sent
 * through OnInfo and OnUpdate. OnUpdate stores a swatch or a percentage; OnPaint builds the
 * picture from that swatch, the images and the masks made in LoadImages. Control messages go the
 * other way, through WindowProc to the owner.
 */
#include "mainwindow/RibbonProperties.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/RegisteredMessages.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowStyles.h"
#include "resources/PropertiesPanelIds.h"

namespace {

constexpr COLORREF kFaceGrey = RGB(240, 240, 240);
// Destination AND NOT source: keeps the destination where the source is black and clears it where
// the source is white.
constexpr DWORD kNotSourceAndDest = 0x00220326;  // DSna

// The old bitmap is deleted before the load, so a failed load leaves the object empty rather than
// showing a stale picture.
bool LoadMapped(CBitmap& bitmap, UINT id) {
  bitmap.DeleteObject();
  return bitmap.Attach(::LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)) != FALSE;
}

}  // namespace

// ---- CAttribSettingsWnd ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAttribSettingsWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOLORCHANGE()
  ON_REGISTERED_MESSAGE(UM_ATTRIBSETTINGS_INFO, OnInfo)
  ON_REGISTERED_MESSAGE(UM_ATTRIBSETTINGS_UPDATE, OnUpdate)
END_MESSAGE_MAP()

CAttribSettingsWnd::CAttribSettingsWnd(UINT imageId, UINT image2Id, UINT mask1Id, UINT mask2Id, COLORREF background,
                                       bool text)
    : m_bText(text ? 1 : 0),
      m_clrBack(background),
      m_nImageId(imageId),
      m_nImage2Id(image2Id),
      m_nMask1Id(mask1Id),
      m_nMask2Id(mask2Id) {
  // Reads the ids and the background colour, so it has to follow the initialisers above.
  LoadImages();
  // The masks carry no system colours, so they are loaded once here and not in LoadImages, which
  // runs again at each colour change.
  m_mask1.LoadBitmap(mask1Id);
  m_mask2.LoadBitmap(mask2Id);
}

// Rebuilds everything that depends on the system colours: both mapped images and the two bitmaps
// derived from the plain one.
void CAttribSettingsWnd::LoadImages() {
  LoadMapped(m_image, m_nImageId);
  LoadMapped(m_background, m_nImage2Id);
  BITMAP info{};
  // The height is made positive because it serves as a pixel count from here on. If the first load
  // fails the size stays 0 x 0 and OnPaint draws nothing.
  if (m_image.m_hObject && m_image.GetBitmap(&info)) m_sizeImage = CSize(info.bmWidth, std::abs(info.bmHeight));
  // The face-grey pixels of the plain image, once: painting then needs two blits for them.
  m_faceMask.DeleteObject();
  m_faceOverlay.DeleteObject();
  // With a background of 0 the two face bitmaps stay empty, and OnPaint takes that as a sign to
  // leave the face pixels alone.
  if (!m_clrBack || !m_image.m_hObject) return;
  CDC image, mask, overlay;
  if (!image.CreateCompatibleDC(nullptr) || !mask.CreateCompatibleDC(nullptr) || !overlay.CreateCompatibleDC(nullptr)) return;
  m_faceMask.CreateBitmap(m_sizeImage.cx, m_sizeImage.cy, 1, 32, nullptr);
  m_faceOverlay.CreateBitmap(m_sizeImage.cx, m_sizeImage.cy, 1, 32, nullptr);
  CBitmap* oldImage = image.SelectObject(&m_image);
  CBitmap* oldMask = mask.SelectObject(&m_faceMask);
  CBitmap* oldOverlay = overlay.SelectObject(&m_faceOverlay);
  for (int y = 0; y < m_sizeImage.cy; ++y)
    for (int x = 0; x < m_sizeImage.cx; ++x) {
      // The match is exact, so RGB(241, 240, 240) is not face. A face pixel becomes black in the
      // mask and, with a background of RGB(250, 250, 250), that colour in the overlay; OnPaint's
      // AND then gives 0 and its OR gives 250 in each channel.
      const bool face = image.GetPixel(x, y) == kFaceGrey;
      mask.SetPixel(x, y, face ? RGB(0, 0, 0) : RGB(255, 255, 255));
      if (face) overlay.SetPixel(x, y, m_clrBack);
    }
  // A bitmap can be selected into one DC at a time, and OnPaint selects these three into its own,
  // so they must be released here.
  overlay.SelectObject(oldOverlay);
  mask.SelectObject(oldMask);
  image.SelectObject(oldImage);
}

// Request 0 reads the swatch rectangle, falling back to the client area while none is set. Request
// 1 fixes the present client area as the rectangle, but never replaces one already set. Other
// requests return 0.
LRESULT CAttribSettingsWnd::OnInfo(WPARAM wParam, LPARAM lParam) {
  CRect client;
  GetClientRect(&client);
  if (wParam == 0) {
    if (auto* rect = reinterpret_cast<RECT*>(lParam)) *rect = IsSwatchRectUnset() ? client : m_rcSwatch;
    return 1;
  }
  if (wParam == 1) {
    if (IsSwatchRectUnset()) m_rcSwatch = client;
    return 1;
  }
  return 0;
}

// Text panes take an opacity from 0 to 255 in wParam; the others take a mode in wParam and a
// bitmap handle in lParam.
LRESULT CAttribSettingsWnd::OnUpdate(WPARAM wParam, LPARAM lParam) {
  if (m_bText) {
    // While another application is active the text stays as it was.
    if (!::GetFocus()) return 0;
    CString text;
    const int value = static_cast<int>(wParam);
    // Rounds to the nearest percent: 128 gives 50.196, plus 0.5 and floored 50; 255 gives 100. A
    // negative value leaves the text empty. No repaint follows, as OnPaint does not use the text.
    if (value >= 0) text.Format("%d", static_cast<int>(std::floor(value * 100 / 255.0 + 0.5)));
    if (text != m_strPercent) m_strPercent = text;
    return 1;
  }
  // The pane owns the bitmap it is given and deletes it at the next update, so the sender must not
  // delete it, nor send again the one already held. A null handle leaves the pane without a
  // swatch.
  m_swatch.DeleteObject();
  if (lParam) m_swatch.Attach(reinterpret_cast<HBITMAP>(lParam));
  m_nAttrMode = static_cast<int>(wParam);
  Invalidate();
  return 1;
}

// Reporting the background as erased avoids a flash before OnPaint copies the finished picture.
BOOL CAttribSettingsWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CAttribSettingsWnd::OnPaint() {
  // Constructed before any early return, because it validates the update region; otherwise
  // WM_PAINT would keep coming.
  CPaintDC paint(this);
  const CSize size = m_sizeImage;
  if (size.cx <= 0 || size.cy <= 0) return;
  CDC dc, source;
  CBitmap buffer;
  if (!dc.CreateCompatibleDC(&paint) || !source.CreateCompatibleDC(&paint) ||
      !buffer.CreateCompatibleBitmap(&paint, size.cx, size.cy))
    return;
  CBitmap* oldBuffer = dc.SelectObject(&buffer);
  CBitmap* oldSource = source.SelectObject(&m_image);
  dc.FillSolidRect(0, 0, size.cx, size.cy, m_clrBack ? m_clrBack : ::GetSysColor(COLOR_BTNFACE));
  // Monochrome masks copy as black (0) and white (1).
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  // Of the panel's panes only the pen icon has two different masks; for the others modes 1 and 2
  // cut the same shape.
  CBitmap* mask = m_nAttrMode == 2 ? &m_mask2 : &m_mask1;
  if (m_bSwatchInRect) {
    source.SelectObject(&m_background);
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
    if (m_swatch.m_hObject) {
      source.SelectObject(&m_swatch);
      // Copied unscaled from the swatch's top left corner, whatever the mode; a larger swatch is
      // cropped to the rectangle.
      dc.BitBlt(m_rcSwatch.left, m_rcSwatch.top, m_rcSwatch.Width(), m_rcSwatch.Height(), &source, 0, 0, SRCCOPY);
    }
  } else if ((m_nAttrMode == 1 || m_nAttrMode == 2) && m_swatch.m_hObject && mask->m_hObject) {
    // The background where the mask is white, the swatch where it is black.
    source.SelectObject(&m_background);
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
    source.SelectObject(mask);
    // White mask pixels keep the background and black ones turn it to 0, which leaves a hole for
    // the swatch.
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCAND);
    CDC swatch;
    CBitmap cut;
    // The swatch is cut in a copy, since the masking blit overwrites its destination and m_swatch
    // is needed for later paints.
    if (swatch.CreateCompatibleDC(&paint) && cut.CreateBitmap(size.cx, size.cy, 1, 32, nullptr)) {
      CBitmap* oldCut = swatch.SelectObject(&cut);
      CDC held;
      held.CreateCompatibleDC(&paint);
      CBitmap* oldHeld = held.SelectObject(&m_swatch);
      swatch.BitBlt(0, 0, size.cx, size.cy, &held, 0, 0, SRCCOPY);
      held.SelectObject(oldHeld);
      swatch.SetTextColor(RGB(0, 0, 0));
      swatch.SetBkColor(RGB(255, 255, 255));
      // The mask is still selected in source. Where it is white the copy becomes 0, where it is
      // black the swatch stays, so the OR below adds the swatch to the hole and changes nothing
      // elsewhere.
      swatch.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, kNotSourceAndDest);
      dc.BitBlt(0, 0, size.cx, size.cy, &swatch, 0, 0, SRCPAINT);
      swatch.SelectObject(oldCut);
    }
  } else {
    // Without a swatch the plain image, in every mode.
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
  }
  // Runs after every branch and goes by the plain image, so face-grey places of that image show
  // the background colour even where a swatch was drawn. The AND must come first: it clears those
  // pixels so that the OR yields exactly m_clrBack.
  if (m_clrBack && m_faceMask.m_hObject) {
    source.SelectObject(&m_faceMask);
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCAND);
    source.SelectObject(&m_faceOverlay);
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCPAINT);
  }
  source.SelectObject(oldSource);
  paint.BitBlt(0, 0, size.cx, size.cy, &dc, 0, 0, SRCCOPY);
  // The buffer is declared after dc and so destroyed before it; it must be out of the DC by then.
  dc.SelectObject(oldBuffer);
}

void CAttribSettingsWnd::OnSysColorChange() {
  CWnd::OnSysColorChange();
  // The mapped greys are fixed in the bitmaps at load time, so only a reload brings in the new
  // colours.
  LoadImages();
  Invalidate();
}

// ---- CRibbonProperties ----------------------------------------------------------------------

const UINT CRibbonProperties::kPaneIds[9] = {IDC_FILL_ICON,          IDC_PARALLEL_FILL_ICON,   IDC_PEN_ICON,
                                             IDC_FILL_SWATCH,        IDC_PARALLEL_FILL_SWATCH, IDC_PEN_SWATCH,
                                             IDC_FILL_OPACITY,       IDC_PARALLEL_FILL_OPACITY, IDC_PEN_OPACITY};

BEGIN_MESSAGE_MAP(CRibbonProperties, CDialog)
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CRibbonProperties::CRibbonProperties()
    : m_panes{{IDB_PANE_FILL, IDB_PANE_FILL, IDB_PANE_FILL_MASK, IDB_PANE_FILL_MASK, kBackground, false},
              {IDB_PANE_PARALLEL_FILL, IDB_PANE_PARALLEL_FILL, IDB_PANE_PARALLEL_FILL_MASK, IDB_PANE_PARALLEL_FILL_MASK,
               kBackground, false},
              {IDB_PANE_PEN, IDB_PANE_PEN, IDB_PANE_PEN_MASK, IDB_PANE_PEN_MASK2, kBackground, false},
              {IDB_PANE_SWATCH_BUTTON, IDB_PANE_SWATCH_BUTTON, IDB_PANE_SWATCH_MASK, IDB_PANE_SWATCH_MASK, kBackground, false},
              {IDB_PANE_SWATCH_BUTTON, IDB_PANE_SWATCH_BUTTON, IDB_PANE_SWATCH_MASK, IDB_PANE_SWATCH_MASK, kBackground, false},
              {IDB_PANE_SWATCH_BUTTON, IDB_PANE_SWATCH_BUTTON, IDB_PANE_SWATCH_MASK, IDB_PANE_SWATCH_MASK, kBackground, false},
              {IDB_PANE_OPACITY_BUTTON, IDB_PANE_OPACITY_BUTTON, IDB_PANE_OPACITY_MASK, IDB_PANE_OPACITY_MASK, kBackground, true},
              {IDB_PANE_OPACITY_BUTTON, IDB_PANE_OPACITY_BUTTON, IDB_PANE_OPACITY_MASK, IDB_PANE_OPACITY_MASK, kBackground, true},
              {IDB_PANE_OPACITY_BUTTON, IDB_PANE_OPACITY_BUTTON, IDB_PANE_OPACITY_MASK, IDB_PANE_OPACITY_MASK, kBackground, true}} {
  m_brush.CreateSolidBrush(kBackground);
  LOGFONTA font{};
  // A negative height means 13 pixels of character height rather than of cell height.
  font.lfHeight = -13;
  font.lfWeight = FW_NORMAL;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Segoe UI");
  m_font.CreateFontIndirect(&font);
}

bool CRibbonProperties::Attach(CWnd& wnd, UINT id) { return wnd.SubclassDlgItem(id, this) != FALSE; }

// Scales the edges, not the widths, so controls that share an edge still share it after
// truncation. With a resizer of 174 x 178, (30, 20, 90, 60) becomes (20, 10, 60, 30). An empty
// resizer would divide by zero, so the rectangle is returned unchanged.
CRect CRibbonProperties::ScaleToResizer(const CRect& r, CSize resizer) {
  if (resizer.cx <= 0 || resizer.cy <= 0) return r;
  return CRect(r.left * 116 / resizer.cx, r.top * 89 / resizer.cy, r.right * 116 / resizer.cx, r.bottom * 89 / resizer.cy);
}

bool CRibbonProperties::Create(CWnd* ribbon) {
  if (!CDialog::Create(IDD, ribbon)) return false;
  bool attached = true;
  // m_panes and kPaneIds must keep the same order: 0 to 2 icons, 3 to 5 swatches, 6 to 8
  // opacities. Attach stands left of && so that one failure does not skip the rest.
  for (int i = 0; i < 9; ++i) attached = Attach(m_panes[i], kPaneIds[i]) && attached;
  attached = Attach(m_lineWidth, IDC_LINE_WIDTH_SAMPLE) && attached;
  attached = Attach(m_dashStyle, IDC_DASH_STYLE_SAMPLE) && attached;
  attached = Attach(m_endmarks, IDC_END_MARKS_SAMPLE) && attached;
  // A 22 x 12 pixel area that is not scaled below; being set already, it is also left alone by the
  // request 1 sent in the loop.
  for (int i = 3; i < 6; ++i) m_panes[i].SetSwatchInRect(CRect(5, 5, 27, 17));
  CFrameWnd* frame = ribbon ? ribbon->GetParentFrame() : nullptr;
  // WindowProc forwards to this owner, so commands reach the frame directly, or the ribbon when
  // there is no frame.
  SetOwner(frame ? static_cast<CWnd*>(frame) : ribbon);

  CSize resizer(0, 0);
  if (CWnd* reference = GetDlgItem(IDC_PANEL_RESIZER)) {
    CRect r;
    reference->GetWindowRect(&r);
    resizer = r.Size();
  }
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The resizer is the measure for the others and keeps its own size.
    if (static_cast<UINT>(::GetDlgCtrlID(child)) == IDC_PANEL_RESIZER) continue;
    CRect r;
    ::GetWindowRect(child, &r);
    // MoveWindow takes parent client coordinates. The request sent next makes a pane record its
    // client area before the move changes it.
    ScreenToClient(&r);
    ::SendMessage(child, UM_ATTRIBSETTINGS_INFO, 1, 0);
    const CRect scaled = ScaleToResizer(r, resizer);
    ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
    ::MoveWindow(child, scaled.left, scaled.top, scaled.Width(), scaled.Height(), TRUE);
  }
  SetFont(&m_font);
  return attached;
}

LRESULT CRibbonProperties::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM: {
      LRESULT result = 0;
      // The panel's own handlers come first; only what they leave goes to the owner.
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      CWnd* owner = GetOwner();
      // Sending to itself would recurse without end.
      if (!owner || owner == this) break;
      // Sent, not posted, because the result is needed and lParam may point to data that lives
      // only during the call.
      result = owner->SendMessage(message, wParam, lParam);
      if (message == WM_NOTIFY) {
        // A tool tip whose text the owner left empty gets the default processing.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == TTN_NEEDTEXTA) {
          const auto* tip = reinterpret_cast<const NMTTDISPINFOA*>(lParam);
          if (!tip->lpszText || !*tip->lpszText) break;
        } else if (header && header->code == TTN_NEEDTEXTW) {
          const auto* tip = reinterpret_cast<const NMTTDISPINFOW*>(lParam);
          if (!tip->lpszText || !*tip->lpszText) break;
        }
      }
      return result;
    }
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

HBRUSH CRibbonProperties::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The base runs first and its brush is dropped, so the colours chosen here stand.
  CDialog::OnCtlColor(dc, wnd, ctlColor);
  if (ctlColor == CTLCOLOR_STATIC) dc->SetBkColor(kBackground);
  // The panel keeps ownership of the brush, which must live as long as its controls paint.
  return static_cast<HBRUSH>(m_brush.m_hObject);
}

LRESULT CRibbonProperties::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // A hidden panel skips the update handlers; the next idle pass after it is shown catches up.
  if (!IsWindowVisible()) return 0;
  CWnd* owner = GetOwner();
  CCmdTarget* target = owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CCmdTarget*>(owner)
                                                                          : static_cast<CCmdTarget*>(GetParentFrame());
  // wParam tells whether controls without a handler are to be disabled.
  if (target) UpdateDialogControls(target, static_cast<BOOL>(wParam));
  return 0;
}
