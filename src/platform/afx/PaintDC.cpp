// Window device contexts.

#include "platform/afx/PaintDC.h"

#include "platform/afx/Wnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  HDC dc = ::BeginPaint(m_hWnd, &m_ps);
  if (dc) Attach(dc);
}

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  HDC dc = ::GetDC(m_hWnd);
  if (dc) Attach(dc);
}

CClientDC::~CClientDC() {
  HDC dc = Detach();
  if (dc) ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (dc) Attach(dc);
}

CWindowDC::~CWindowDC() {
  HDC dc = Detach();
  if (dc) ::ReleaseDC(m_hWnd, dc);
}
