// CCmdUI: a command's state set on the menu item or the control that shows it.

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Menu.h"
#include "platform/afx/Wnd.h"

void CCmdUI::Enable(BOOL on) {
  if (m_pMenu) {
    if (!m_pSubMenu)  // pop-up titles keep their state
      m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control losing its enabled state must not keep the focus.
    if (!on && ::GetFocus() == m_pOther->m_hWnd) {
      if (CWnd* parent = m_pOther->GetParent()) ::SetFocus(parent->m_hWnd);
    }
    m_pOther->EnableWindow(on);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu) {
    if (!m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
  }
}

void CCmdUI::SetRadio(BOOL on) {
  SetCheck(on ? 1 : 0);
  if (m_pMenu && !m_pSubMenu && on) {
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    CString text;
    m_pMenu->GetMenuString(m_nIndex, text, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | MFT_RADIOCHECK | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)),
                        m_nID, text);
  }
}

void CCmdUI::SetText(LPCTSTR text) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK)),
                        m_nID, text);
  } else if (m_pOther) {
    m_pOther->SetWindowText(text);
  }
}

namespace {
int g_batchDepth = 0;
unsigned long long g_batchNumber = 0;
}  // namespace

CCmdUIBatch::CCmdUIBatch() {
  if (g_batchDepth++ == 0) ++g_batchNumber;
}
CCmdUIBatch::~CCmdUIBatch() { --g_batchDepth; }
unsigned long long CCmdUIBatch::Current() { return g_batchDepth > 0 ? g_batchNumber : 0; }

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and pop-up titles
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
  if (disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    BOOL hasHandler = target->OnCmdMsg(m_nID, static_cast<int>(CN_COMMAND), this, &info);
    Enable(hasHandler);
  }
  return handled;
}
