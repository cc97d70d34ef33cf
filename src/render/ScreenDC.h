#pragma once
// A device context of the screen, for bitmaps and memory contexts that must match it.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"

class CScreenDC {
 public:
  CScreenDC() : m_hDC(PlatformCreateImageDC(nullptr)) {}
  ~CScreenDC() {
    if (m_hDC) ::DeleteDC(m_hDC);
  }
  CScreenDC(const CScreenDC&) = delete;
  CScreenDC& operator=(const CScreenDC&) = delete;
  operator HDC() const { return m_hDC; }

 private:
  HDC m_hDC;
};
