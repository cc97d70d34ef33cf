#include "render/GDI.h"

#include "platform/gdi/Gdi.h"

CGDIBitmapDC::CGDIBitmapDC(CDC* dc, CBitmap* bitmap) {
  Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
  if (m_hDC) m_hPrevious = ::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr);
}

CGDIBitmapDC::~CGDIBitmapDC() {
  if (m_hDC) ::SelectObject(m_hDC, m_hPrevious);
}
