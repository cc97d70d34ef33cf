#pragma once
// The edit box a list-like view lays over an entry's label to rename it where it stands. It
// holds no name itself: when it loses the focus it tells its owner, which reads the text,
// stores it and hides the box.

#include "platform/afx/Controls.h"
#include "platform/win/Messages.h"

// Sent to the owner when the box lost the focus; lParam is the box's window.
constexpr UINT UM_INPLACE_EDIT_END = WM_USER + 0x180;

class CListEditBox : public CEdit {
 public:
  CListEditBox() = default;

  CWnd* m_pOwner = nullptr;  // not owned

 protected:
  afx_msg void OnKillFocusReflected();
  afx_msg int OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
