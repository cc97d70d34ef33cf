#include "libraries/ListEditBox.h"

BEGIN_MESSAGE_MAP(CListEditBox, CEdit)
  ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusReflected)
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

void CListEditBox::OnKillFocusReflected() {
  // Sent, so that the owner ends the edit before the focus has moved on.
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    m_pOwner->SendMessage(UM_INPLACE_EDIT_END, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

int CListEditBox::OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }
