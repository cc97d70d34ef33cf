#pragma once
// "Select Window": every window of the main frame's document area by its title, sorted;
// OK or a double click brings the chosen one forward, restoring it when it is minimised.

#include "platform/afx/Dialog.h"

class CMoreWindowsDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 5443;
  // The parent is the main frame, whose document area the list shows.
  explicit CMoreWindowsDlg(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_hWndClient = nullptr;
};
