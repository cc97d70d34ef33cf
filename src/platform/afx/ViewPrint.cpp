// CView's part of the print loop: preparing (the print dialog or the application's printer),
// the pages from the first asked for to the last, a Printing box with Cancel, and the preview.

#include <memory>

#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Document.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DC.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowStyles.h"
#include "resources/PlatformIds.h"

namespace {

// Shared state, because an abort procedure gets only a context and a code and has no way to reach
// the box object.
bool g_userAbort = false;
HWND g_printingBox = nullptr;

CString Text(UINT id, const char* fallback) {
  const char* s = AfxFindString(id);
  return s ? s : fallback;
}

// Control ids private to the box; OnFilePrint fills in these three lines.
constexpr int kDocName = 0xE201, kPrinterName = 0xE202, kPageNumber = 0xE203;

// The box that shows the job going out, with Cancel.
class CPrintingDialog : public CDialog {
 public:
  explicit CPrintingDialog(CWnd* parent) {
    static const DIALOG_RESOURCE_ITEM items[] = {
        {"Static", "", kDocName, WS_VISIBLE | SS_CENTER, 0, 8, 8, 164, 9},
        {"Static", "", kPrinterName, WS_VISIBLE | SS_CENTER, 0, 8, 20, 164, 9},
        {"Static", "", kPageNumber, WS_VISIBLE | SS_CENTER, 0, 8, 32, 164, 9},
        {"Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 65, 48, 50, 14},
    };
    static const DIALOG_RESOURCE resource{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                          0, 0, 0, 180, 70, "Printing", "MS Shell Dlg", 8, items,
                                          static_cast<int>(std::size(items))};
    // A cancel from an earlier job would otherwise stop the new one at its first page.
    g_userAbort = false;
    // The box is modeless: creation returns at once and the print loop carries on. It answers
    // input only when AbortProc pumps messages.
    CreateIndirect(&resource, parent);
    if (m_hWnd) SetWindowText(Text(AFX_IDS_PRINTING, "Printing"));
    g_printingBox = m_hWnd;
  }
  ~CPrintingDialog() override {
    g_printingBox = nullptr;
    if (m_hWnd) DestroyWindow();
  }
  // Only sets the flag and does not close the window; the box stays until OnFilePrint destroys it.
  void OnCancel() override { g_userAbort = true; }
};

// Lets the Printing box answer between pages; false once the user has cancelled.
BOOL AbortProc(HDC, int) {
  MSG msg;
  while (!g_userAbort && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message has been taken off the queue, so it is posted again for the main loop, and
    // the job stops.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return FALSE;
    }
    // The box gets first refusal of each message, which is what makes Tab, Enter and Escape work
    // in a modeless dialog.
    if (!g_printingBox || !::IsDialogMessage(g_printingBox, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  return !g_userAbort;
}

// Whether the command line's print-to names the printer (found by name, its driver and port kept).
bool PrintToCommandLinePrinter() {
  CWinApp* app = AfxGetApp();
  // ProcessShellCommand sets this pointer only while its print command runs, so ordinary direct
  // printing and previews give false here.
  CCommandLineInfo* cmd = app ? app->m_pCmdInfo : nullptr;
  return cmd && cmd->m_nShellCommand == CCommandLineInfo::FilePrintTo;
}

}  // namespace

HWND AfxPrintingBox() { return g_printingBox; }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CPrintDialog* pd = info->m_pPD;
  if (info->m_bPreview || info->m_bDirect) {
    // A context that is already there is kept, and the printer is not chosen again.
    if (!pd->m_pd.hDC) {
      if (PrintToCommandLinePrinter()) {
        const CCommandLineInfo& cmd = *app->m_pCmdInfo;
        PlatformPrinter printer;
        if (!PlatformFindPrinter(cmd.m_strPrinterName, &printer)) {
          CString message;
          AfxFormatString1(message, AFX_IDP_PRINTER_NOT_FOUND, cmd.m_strPrinterName);
          AfxMessageBox(message, MB_ICONEXCLAMATION);
          return FALSE;
        }
        // A driver or port given on the command line wins over the one found with the printer.
        const CString driver = cmd.m_strDriverName.IsEmpty() ? printer.driver : cmd.m_strDriverName;
        const CString port = cmd.m_strPortName.IsEmpty() ? printer.port : cmd.m_strPortName;
        HGLOBAL names = PlatformMakeDevNames(driver, printer.name, port, false);
        HGLOBAL mode = PlatformMakeDevMode(PlatformDefaultDevMode(printer));
        app->SelectPrinter(names, mode);
        // The application and the print dialog's structure hold the same two handles, not copies.
        pd->m_pd.hDevNames = names;
        pd->m_pd.hDevMode = mode;
      } else if (!app->GetPrinterDeviceDefaults(&pd->m_pd)) {
        // No printer at all: the dialog tells the user.
        if (app->DoPrintDialog(pd) != IDOK) return FALSE;
      }
      if (!pd->m_pd.hDC && !pd->CreatePrinterDC()) return FALSE;
    }
    pd->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    pd->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
  } else {
    // The whole range is filled in before the dialog opens, so the user starts from all pages and
    // may narrow it.
    pd->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    pd->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    if (app->DoPrintDialog(pd) != IDOK) return FALSE;
  }
  info->m_nNumPreviewPages = app->m_nNumPreviewPages;
  return pd->m_pd.hDC != nullptr;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* current = GetCurrentMessage();
  // The same handler serves both commands; the message being handled tells whether to skip the
  // dialog.
  if (current && current->message == WM_COMMAND && LOWORD(current->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;

  // A printer that writes a file needs its name: the dialog's, else asked for here.
  CString output = info.m_pPD->m_strOutputFile;
  const bool toFile = (info.m_pPD->m_pd.Flags & PD_PRINTTOFILE) || info.m_pPD->GetPortName() == "FILE:";
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  CDC dc;
  dc.Attach(info.m_pPD->m_pd.hDC);
  info.m_pPD->m_pd.hDC = nullptr;  // the loop's context from here on
  dc.m_bPrinting = TRUE;
  // From here on each way out must call OnEndPrinting, so that a view can release what it set up
  // in OnBeginPrinting.
  OnBeginPrinting(&dc, &info);
  if (toFile && output.IsEmpty()) {
    CString name = title;
    CFileDialog save(FALSE, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                     Text(AFX_IDS_PDFFILTER, "PDF Files (*.pdf)|*.pdf||"), this);
    if (save.DoModal() != IDOK) {
      OnEndPrinting(&dc, &info);
      return;
    }
    output = save.GetPathName();
  }
  dc.SetAbortProc(AbortProc);
  CWnd* main = AfxGetMainWnd();
  // Messages are pumped between pages, so the main window is disabled to keep the user from
  // changing the document halfway. It is enabled again only if it was enabled before.
  const bool reenable = main && ::IsWindow(main->m_hWnd) && main->IsWindowEnabled();
  if (reenable) main->EnableWindow(FALSE);
  // A main window that is hidden, as in command-line printing, does not become the box's parent.
  auto box = std::make_unique<CPrintingDialog>(main && ::IsWindow(main->m_hWnd) && main->IsWindowVisible() ? main : nullptr);
  box->SetDlgItemText(kDocName, title);
  box->SetDlgItemText(kPrinterName, info.m_pPD->GetDeviceName());

  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  doc.lpszOutput = output.IsEmpty() ? nullptr : output.GetString();
  info.m_nJobNumber = dc.StartDoc(&doc);
  if (info.m_nJobNumber == SP_ERROR) {
    // Enabled before the box goes, since the system would otherwise activate some other window
    // when the box closes.
    if (reenable) main->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
    box.reset();
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return;
  }
  // The range as the view left it in OnBeginPrinting, within its minimum and maximum.
  UINT first = info.GetFromPage(), last = info.GetToPage();
  const UINT minPage = info.GetMinPage(), maxPage = info.GetMaxPage();
  // The upper bound is raised to the minimum if need be, because std::clamp requires its bounds in
  // order.
  first = std::clamp(first, minPage, std::max(minPage, maxPage));
  last = std::clamp(last, minPage, std::max(minPage, maxPage));
  // A reversed range prints backwards: 3 to 5 steps by 1 and ends at 6, while 5 to 3 steps by -1
  // and ends at 2. A last page of 0xFFFF is open-ended, and the view stops the loop through
  // m_bContinuePrinting.
  const int step = last >= first ? 1 : -1;
  const UINT end = last == 0xFFFF ? 0xFFFF : last + step;
  bool failed = false;
  const CString pageFormat = Text(AFX_IDS_PRINTPAGENUM, "Page %u");
  for (info.m_nCurPage = first; info.m_nCurPage != end; info.m_nCurPage += step) {
    // Asked before StartPage, so a view that has run out of pages ends the job without a blank
    // sheet.
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    CString page;
    page.Format(pageFormat, info.m_nCurPage);
    box->SetDlgItemText(kPageNumber, page);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // The page rectangle is turned into logical units with the mapping that OnPrepareDC has just
    // set.
    dc.DPtoLP(&info.m_rectDraw);
    if (dc.StartPage() < 0) {
      failed = true;
      break;
    }
    // Prepared again because starting a page may reset the context's attributes.
    OnPrepareDC(&dc, &info);
    OnPrint(&dc, &info);
    // The abort procedure is also called by hand, so Cancel is noticed after each page. A
    // cancelled job counts as failed and is aborted rather than ended.
    if (dc.EndPage() < 0 || !AbortProc(dc.m_hDC, 0)) {
      failed = true;
      break;
    }
  }
  if (failed) dc.AbortDoc();
  else dc.EndDoc();
  if (reenable && ::IsWindow(main->m_hWnd)) main->EnableWindow(TRUE);
  OnEndPrinting(&dc, &info);
  box.reset();
}
