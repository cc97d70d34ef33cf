// The members of CWnd that hand out device contexts and take regions and fonts.

#include "platform/afx/Wnd.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"

CDC* AfxDCFromHandle(HDC hdc) { return hdc ? CDC::FromHandle(hdc) : nullptr; }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

void CWnd::InvalidateRgn(CRgn* region, BOOL erase) { ::InvalidateRgn(m_hWnd, region ? static_cast<HRGN>(region->m_hObject) : nullptr, erase); }
void CWnd::ValidateRgn(CRgn* region) { ::ValidateRgn(m_hWnd, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, region ? static_cast<HRGN>(region->m_hObject) : nullptr, flags);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* updateRegion, LPRECT updateRect,
                         UINT flags) {
  HRGN update = updateRegion ? static_cast<HRGN>(updateRegion->m_hObject) : nullptr;
  return ::ScrollWindowEx(m_hWnd, dx, dy, scrollRect, clipRect, update, updateRect, flags);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  return font ? CFont::FromHandle(font) : nullptr;
}
