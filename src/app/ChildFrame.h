#pragma once
// CChildFrame: the frame of every drawing window. It has no menu of its own (activating it
// leaves the main window's menu alone), opens maximised, keeps a usable minimum size and
// titles itself "<title> - <scale name>" of its drawing's active layer.
// CViewTemplate: the menu and accelerators of windows no document template makes (the
// report windows of a drawing), and the opening of such a frame on an existing document.

#include "platform/afx/MDIChildWnd.h"

class CDocument;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame() = default;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;

  // The smallest client area a drawing window can be sized to.
  static constexpr int kMinClientWidth = 304;
  static constexpr int kMinClientHeight = 104;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi);
  DECLARE_MESSAGE_MAP()
};

class CViewTemplate {
 public:
  CViewTemplate() = default;
  virtual ~CViewTemplate();
  CViewTemplate(const CViewTemplate&) = delete;
  CViewTemplate& operator=(const CViewTemplate&) = delete;

  // Keeps the id and loads its menu and accelerator table.
  void Init(int resourceId);
  // Opens a frame of the frame class showing a new view of the view class on the document,
  // with this template's menu and accelerators; the frame goes to `frame` when given.
  BOOL OpenFrame(CDocument* doc, CRuntimeClass* viewClass, CRuntimeClass* frameClass, BOOL makeVisible,
                 CFrameWnd** frame = nullptr);

  int GetResourceId() const { return m_nResourceId; }
  HMENU GetMenu() const { return m_hMenu; }
  HACCEL GetAccelerators() const { return m_hAccel; }

 private:
  int m_nResourceId = 0;
  HMENU m_hMenu = nullptr;
  HACCEL m_hAccel = nullptr;
};
