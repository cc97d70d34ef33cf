/*
 * Lets the user pick one of an MDI frame's child windows from a list box and activates it. The
 * constructor takes the client window from the parent frame, OnInitDialog stores the children's
 * handles as item data of their titles, and OnOK, which a double click also calls, reads the
 * chosen handle back. With a parent that is no MDI frame the list stays empty and OK just closes
 * the dialog.
 */
#include "tools/MoreWindowsDlg.h"

#include "platform/afx/MDIFrameWnd.h"
#include "platform/win/Window.h"
#include "resources/EditDialogIds.h"

namespace {
constexpr int kTitleLength = 256;
}  // namespace

BEGIN_MESSAGE_MAP(CMoreWindowsDlg, CDialog)
  ON_LBN_DBLCLK(IDC_MORE_WINDOWS_LIST, OnDoubleClick)
END_MESSAGE_MAP()

CMoreWindowsDlg::CMoreWindowsDlg(CWnd* parent) : CDialog(kTemplateId, parent) {
  if (auto* frame = dynamic_cast<CMDIFrameWnd*>(parent)) m_hWndClient = frame->m_hWndMDIClient;
}

BOOL CMoreWindowsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_hWndClient) return TRUE;
  const HWND active = reinterpret_cast<HWND>(::SendMessage(m_hWndClient, WM_MDIGETACTIVE, 0, 0));
  for (HWND child = ::GetWindow(m_hWndClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char title[kTitleLength + 1] = {};
    ::GetWindowText(child, title, kTitleLength + 1);
    const LRESULT index = SendDlgItemMessage(IDC_MORE_WINDOWS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    if (index < 0) continue;
    // The list decides where a title lands, so the handle goes to the index that LB_ADDSTRING
    // returned; equal titles stay apart by their handles.
    SendDlgItemMessage(IDC_MORE_WINDOWS_LIST, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(child));
    if (child == active) SendDlgItemMessage(IDC_MORE_WINDOWS_LIST, LB_SETCURSEL, static_cast<WPARAM>(index));
  }
  return TRUE;
}

void CMoreWindowsDlg::OnOK() {
  const LRESULT index = SendDlgItemMessage(IDC_MORE_WINDOWS_LIST, LB_GETCURSEL);
  if (index >= 0 && m_hWndClient) {
    const HWND chosen =
        reinterpret_cast<HWND>(SendDlgItemMessage(IDC_MORE_WINDOWS_LIST, LB_GETITEMDATA, static_cast<WPARAM>(index)));
    if (::IsWindow(chosen)) {
      ::SendMessage(m_hWndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(chosen), 0);
      if (::IsIconic(chosen)) ::SendMessage(m_hWndClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(chosen), 0);
    }
  }
  CDialog::OnOK();
}

void CMoreWindowsDlg::OnDoubleClick() { OnOK(); }
