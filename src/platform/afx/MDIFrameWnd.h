#pragma once
// CMDIFrameWnd: the main frame of a multiple-document program. Its MDI client window holds
// the child frames; commands go to the active child frame (its view, document and frame)
// before the main frame and the application.

#include "platform/afx/Forward.h"
#include "platform/afx/FrameWnd.h"

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  HWND m_hWndMDIClient = nullptr;

  BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  // The client holding the children; the frame's own scroll-bar styles go to it.
  virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu* windowMenu);
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDINext();
  void MDIPrev();
  void MDICascade();
  void MDITile();
  void MDITile(int how);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  void MDIIconArrange();

  CFrameWnd* GetActiveFrame() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  HACCEL GetDefaultAccelerator() override;

 protected:
  afx_msg BOOL OnMDIWindowCmd(UINT id);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* cmdUI);
  afx_msg void OnWindowNew();
  DECLARE_MESSAGE_MAP()
};

// MDI client requests (WM_MDITILE, WM_MDICASCADE).
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;
