// CPrintDialog, CPageSetupDialog and CPrintInfo.

#include "platform/afx/PrintDialog.h"

#include "platform/base/Resource.h"
#include "platform/print/PrintApi.h"
#include "platform/win/MessageBox.h"
#include "resources/PlatformIds.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

namespace {

CString NameOf(HGLOBAL devNames, CString PlatformDevNames::*field) {
  PlatformDevNames names;
  return PlatformReadDevNames(devNames, &names) ? names.*field : CString();
}

LPDEVMODE LockedDevMode(HGLOBAL devMode) {
  return devMode && PlatformReadDevMode(devMode, nullptr) ? static_cast<LPDEVMODE>(GlobalLock(devMode)) : nullptr;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = flags;
  if (printSetupOnly) m_pd.Flags |= PD_PRINTSETUP;
  else m_pd.Flags |= PD_RETURNDC;
  m_pd.Flags &= ~PD_RETURNIC;
  m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = OwnerWindow();
  if (::PlatformPrintDlg(&m_pd, &m_strOutputFile)) return IDOK;
  return ::CommDlgExtendedError() == 0 ? IDCANCEL : 0;
}

BOOL CPrintDialog::GetDefaults() {
  m_pd.hDevMode = nullptr;
  m_pd.hDevNames = nullptr;
  m_pd.Flags |= PD_RETURNDEFAULT;
  const BOOL ok = ::PrintDlg(&m_pd);
  m_pd.Flags &= ~PD_RETURNDEFAULT;
  return ok;
}

LPDEVMODE CPrintDialog::GetDevMode() const { return LockedDevMode(m_pd.hDevMode); }
CString CPrintDialog::GetDriverName() const { return NameOf(m_pd.hDevNames, &PlatformDevNames::driver); }
CString CPrintDialog::GetDeviceName() const { return NameOf(m_pd.hDevNames, &PlatformDevNames::device); }
CString CPrintDialog::GetPortName() const { return NameOf(m_pd.hDevNames, &PlatformDevNames::output); }
HDC CPrintDialog::GetPrinterDC() const { return m_pd.hDC; }

HDC CPrintDialog::CreatePrinterDC() {
  m_pd.hDC = PlatformCreatePrinterDC(m_pd.hDevNames, m_pd.hDevMode);
  return m_pd.hDC;
}

int CPrintDialog::GetCopies() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    DEVMODEA dm{};
    if (PlatformReadDevMode(m_pd.hDevMode, &dm) && (dm.dmFields & DM_COPIES)) return dm.dmCopies;
  }
  return m_pd.nCopies;
}

int CPrintDialog::GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
int CPrintDialog::GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

// ---- CPageSetupDialog -----------------------------------------------------------------------

CPageSetupDialog::CPageSetupDialog(DWORD flags, CWnd* parent) : CCommonDialog(parent) {
  m_psd.lStructSize = sizeof m_psd;
  m_psd.Flags = flags;
}

INT_PTR CPageSetupDialog::DoModal() {
  m_psd.hwndOwner = OwnerWindow();
  if (::PageSetupDlg(&m_psd)) return IDOK;
  return ::CommDlgExtendedError() == 0 ? IDCANCEL : 0;
}

LPDEVMODE CPageSetupDialog::GetDevMode() const { return LockedDevMode(m_psd.hDevMode); }
CString CPageSetupDialog::GetDriverName() const { return NameOf(m_psd.hDevNames, &PlatformDevNames::driver); }
CString CPageSetupDialog::GetDeviceName() const { return NameOf(m_psd.hDevNames, &PlatformDevNames::device); }
CString CPageSetupDialog::GetPortName() const { return NameOf(m_psd.hDevNames, &PlatformDevNames::output); }
HDC CPageSetupDialog::CreatePrinterDC() { return PlatformCreatePrinterDC(m_psd.hDevNames, m_psd.hDevMode); }

// ---- CPrintInfo -------------------------------------------------------------------------------

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  const char* desc = AfxFindString(AFX_IDS_PREVIEWPAGEDESC);
  m_strPageDesc = desc ? desc : "Page %u\nPages %u-%u\n";
}

CPrintInfo::~CPrintInfo() {
  if (m_pPD->m_pd.hDC) ::DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}
