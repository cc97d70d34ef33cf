// The members of CWnd that hand out device contexts and take regions and fonts.

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Paint.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Wnd.h"

CDC* AfxDCFromHandle(HDC hdc) { return hdc ? CDC::FromHandle(hdc) : nullptr; }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  ui::Window* w = ui::Find(hwnd);
  if (!w) return FALSE;
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  ui::Invalidate(w, PlatformRegion(region), erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  ui::Window* w = ui::Find(hwnd);
  if (!w) return FALSE;
  if (!region) return ValidateRect(hwnd, nullptr);
  ui::Validate(w, PlatformRegion(region), !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

void CWnd::InvalidateRgn(CRgn* region, BOOL erase) { ::InvalidateRgn(m_hWnd, region ? static_cast<HRGN>(region->m_hObject) : nullptr, erase); }
void CWnd::ValidateRgn(CRgn* region) { ::ValidateRgn(m_hWnd, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags) {
  if (region) {
    ui::Window* w = ui::Find(m_hWnd);
    if (!w) return FALSE;
    QRegion area = PlatformRegion(static_cast<HRGN>(region->m_hObject));
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) ui::Invalidate(w, area, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_VALIDATE) ui::Validate(w, area, children);
    if (flags & RDW_UPDATENOW) ui::PaintNow(m_hWnd, children);
    return TRUE;
  }
  return ::RedrawWindow(m_hWnd, rect, nullptr, flags);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* updateRegion, LPRECT updateRect,
                         UINT flags) {
  RECT exposed{};
  int result = ::ScrollWindowEx(m_hWnd, dx, dy, scrollRect, clipRect, nullptr, &exposed, flags);
  if (updateRegion && updateRegion->m_hObject) {
    HRGN area = ::CreateRectRgnIndirect(&exposed);
    ::CombineRgn(static_cast<HRGN>(updateRegion->m_hObject), area, nullptr, RGN_COPY);
    ::DeleteObject(area);
  }
  if (updateRect) *updateRect = exposed;
  return result;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  return font ? CFont::FromHandle(font) : nullptr;
}
