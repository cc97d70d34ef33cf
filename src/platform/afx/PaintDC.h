#pragma once
// Device contexts of a window: CPaintDC between BeginPaint and EndPaint, clipped to the
// region being painted; CClientDC on the client area and CWindowDC on the whole window, both
// drawing straight into the window's backing image (XOR feedback outside painting works).

#include "platform/afx/Forward.h"
#include "platform/gdi/DC.h"
#include "platform/win/Paint.h"

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
