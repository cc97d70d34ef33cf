// CWinApp's printer: the DEVMODE and DEVNAMES blocks the program prints with.

#include "platform/afx/PrintDialog.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "platform/win/MessageBox.h"

void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld) {
  if (freeOld) {
    if (m_hDevNames && m_hDevNames != devNames) GlobalFree(m_hDevNames);
    if (m_hDevMode && m_hDevMode != devMode) GlobalFree(m_hDevMode);
  }
  m_hDevNames = devNames;
  m_hDevMode = devMode;
}

void CWinApp::UpdatePrinterSelection(BOOL forceDefaults) {
  if (!forceDefaults && m_hDevNames) {
    // A printer that has gone, or blocks that do not read, make way for the default one.
    PlatformDevNames names;
    if (PlatformReadDevNames(m_hDevNames, &names) && PlatformFindPrinter(names.device, nullptr)) return;
  }
  CPrintDialog dialog(TRUE);
  if (dialog.GetDefaults()) SelectPrinter(dialog.m_pd.hDevNames, dialog.m_pd.hDevMode);
  else SelectPrinter(nullptr, nullptr);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd) {
  UpdatePrinterSelection(m_hDevNames == nullptr);
  if (!m_hDevNames || !pd) return FALSE;
  pd->hDevNames = m_hDevNames;
  pd->hDevMode = m_hDevMode;
  return TRUE;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
  UpdatePrinterSelection(FALSE);
  if (!m_hDevNames) return FALSE;
  HDC made = PlatformCreatePrinterDC(m_hDevNames, m_hDevMode);
  if (!made) return FALSE;
  if (!dc.Attach(made)) {
    ::DeleteDC(made);
    return FALSE;
  }
  return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pd) {
  UpdatePrinterSelection(FALSE);
  pd->m_pd.hDevMode = m_hDevMode;
  pd->m_pd.hDevNames = m_hDevNames;
  INT_PTR response = pd->DoModal();
  // A printer that is not there any more: once more with the default one.
  if (response != IDOK && response != IDCANCEL && ::CommDlgExtendedError() == PDERR_PRINTERNOTFOUND) {
    SelectPrinter(nullptr, nullptr);
    UpdatePrinterSelection(TRUE);
    pd->m_pd.hDevMode = m_hDevMode;
    pd->m_pd.hDevNames = m_hDevNames;
    response = pd->DoModal();
  }
  // The dialog frees the blocks it replaces.
  m_hDevMode = pd->m_pd.hDevMode;
  m_hDevNames = pd->m_pd.hDevNames;
  return response;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  DoPrintDialog(&dialog);
}
