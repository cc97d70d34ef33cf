#include "render/GDI.h"

#include "render/ScreenDC.h"

CGDIBitmapDC::CGDIBitmapDC(CDC* dc, CBitmap* bitmap) {
  if (dc) {
    Attach(::CreateCompatibleDC(dc->m_hDC));
  } else {
    CScreenDC screen;
    Attach(::CreateCompatibleDC(screen));
  }
  if (m_hDC) m_hPrevious = ::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr);
}

CGDIBitmapDC::~CGDIBitmapDC() {
  if (m_hDC) ::SelectObject(m_hDC, m_hPrevious);
}
