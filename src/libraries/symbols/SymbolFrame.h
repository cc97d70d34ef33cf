#pragma once
// The frame of a symbol library window: no menu of its own (the main window keeps its
// default one), never smaller than the form and the preview need, the keys of its template.

#include "platform/afx/MDIChildWnd.h"

class CSymbolFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSymbolFrame)

 public:
  CSymbolFrame();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // The client size below which the frame does not go.
  static constexpr int kMinClientWidth = 272;
  static constexpr int kMinClientHeight = 357;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
  DECLARE_MESSAGE_MAP()
};
