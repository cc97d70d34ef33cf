#pragma once
// CMDIChildWnd: a child frame inside the MDI client of the main frame.

#include "platform/afx/Forward.h"
#include "platform/afx/FrameWnd.h"

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
  BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL DestroyWindow() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The menu and accelerators the main frame uses while this child is active.
  HMENU m_hMenuShared = nullptr;

 protected:
  afx_msg void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
  afx_msg int OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
