#pragma once
// The class library's printing classes: CPrintDialog (the print and print-setup dialogs),
// CPageSetupDialog and CPrintInfo, what one print job knows while the print loop runs.

#include "platform/afx/CommonDialogs.h"
#include "platform/base/Rect.h"
#include "platform/print/DevMode.h"
#include "platform/win/PrintDialogs.h"

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* parent = nullptr);
  // IDOK, IDCANCEL, or 0 when the dialog failed (CommDlgExtendedError says why).
  INT_PTR DoModal() override;
  // The default printer's blocks, and its context, without showing anything.
  BOOL GetDefaults();
  // The settings chosen, locked: unlock hDevMode after use.
  LPDEVMODE GetDevMode() const;
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;
  HDC GetPrinterDC() const;
  HDC CreatePrinterDC();
  int GetCopies() const;
  BOOL GetDefaults(HGLOBAL* devNames, HGLOBAL* devMode);
  int GetFromPage() const;
  int GetToPage() const;
  BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }

  PRINTDLG m_pd{};
  // The file printed into, when the PDF printer or printing to a file was chosen with a name.
  CString m_strOutputFile;
};

class CPageSetupDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPageSetupDialog)
 public:
  explicit CPageSetupDialog(DWORD flags = PSD_MARGINS | PSD_INWININIINTLMEASURE, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  LPDEVMODE GetDevMode() const;
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;
  CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
  HDC CreatePrinterDC();
  PAGESETUPDLG m_psd{};

  static constexpr DWORD PSD_INWININIINTLMEASURE = 0;
};

struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
  void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  // The pages asked for: the dialog's range, else all from the minimum to the maximum.
  UINT GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
  UINT GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }

  CPrintDialog* m_pPD;
  BOOL m_bDocObject = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;
  int m_nJobNumber = -1;
};

// The Printing box of the job going out, while there is one (its Cancel stops the job).
HWND AfxPrintingBox();
