#pragma once
// Small frames: CMiniFrameWnd (a tool window with a small caption, owned by a frame) and
// CMiniDockFrameWnd, the frame a floating control bar lives in.

#include "platform/afx/Forward.h"
#include "platform/afx/FrameWnd.h"

constexpr DWORD MFS_SYNCACTIVE = 0x0100;
constexpr DWORD MFS_4THICKFRAME = 0x0200;
constexpr DWORD MFS_THICKFRAME = 0x0400;
constexpr DWORD MFS_MOVEFRAME = 0x0800;
constexpr DWORD MFS_BLOCKSYSMENU = 0x1000;

class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
 public:
  CMiniFrameWnd();
  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr, UINT id = 0);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect,
                CWnd* parent = nullptr, UINT id = 0);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
 public:
  CMiniDockFrameWnd();
  // Creates the floating frame of a bar of the given style, owned by the frame.
  virtual BOOL Create(CWnd* parent, DWORD barStyle);
  // Fits the frame around its bar (the bar's undocked size).
  void RecalcLayout(BOOL notify = TRUE) override;
  CControlBar* m_pBar = nullptr;

 protected:
  afx_msg void OnClose();  // hides the bar; the frame stays for when it shows again
  DECLARE_MESSAGE_MAP()
};
