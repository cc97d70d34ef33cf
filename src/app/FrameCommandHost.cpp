/*
 * Carries out the requests of drawing documents with modal dialogs, pop-up menus and report
 * frames. The colour, line style and pattern requests report only whether their dialog ended with
 * OK, while the gradient request passes on the dialog's own result. The requests that open report
 * windows look up the application object at the call and open nothing when it is of another class.
 */
#include "app/FrameCommandHost.h"

#include "app/MainFrame.h"
#include "document/VellaraDoc.h"
#include "mainwindow/ChooseColorDlg.h"
#include "mainwindow/EditLineStyleDlg.h"
#include "mainwindow/EditPatternDlg.h"
#include "mainwindow/GradientDlg.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/Menu.h"
#include "platform/afx/View.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "reports/windows/ReportWindows.h"
#include "app/VellaraApp.h"

// The frame object can exist without a window, before creation and after destruction; null then
// keeps it from being used as a parent.
CWnd* CFrameCommandHost::GetMainWindow() { return m_frame.m_hWnd ? &m_frame : nullptr; }

bool CFrameCommandHost::ChooseColor(COLORREF& rgb, CWnd* parent) {
  CChooseColorDlg dialog(rgb, parent);
  if (dialog.DoModal() != IDOK) return false;
  // Reached only after OK, so a cancelled dialog leaves the caller's colour as it was.
  rgb = dialog.GetColor();
  return true;
}

bool CFrameCommandHost::EditLineStyle(BYTE* dashEntry, CWnd* parent) {
  CEditLineStyleDlg dialog(dashEntry, parent);
  return dialog.DoModal() == IDOK;
}

bool CFrameCommandHost::EditPattern(HBITMAP& bitmap, CWnd* parent) {
  CEditPatternDlg dialog(&bitmap, parent);
  // The stamp and the colour menu offer the active drawing's patterns and palette.
  dialog.SetDocument(GetActiveDrawingDocument());
  return dialog.DoModal() == IDOK;
}

INT_PTR CFrameCommandHost::EditGradient(CVellaraDoc& doc, CGradientPack& gradient, GradientEditMode mode,
                                        CWnd* parent) {
  CGradientDlg dialog(&doc, gradient, mode, parent);
  return dialog.DoModal();
}

CWnd* CFrameCommandHost::GetFirstDrawingView(CVellaraDoc& doc) {
  // GetNextView moves pos on, so the loop has no step of its own; a view whose window does not
  // exist is passed over.
  for (POSITION pos = doc.GetFirstViewPosition(); pos;)
    if (CView* view = doc.GetNextView(pos); view && view->m_hWnd) return view;
  return nullptr;
}

POINT CFrameCommandHost::GetCursorPosition() {
  POINT at{};
  ::GetCursorPos(&at);
  return at;
}

UINT CFrameCommandHost::TrackPopupMenu(CMenu& menu, POINT at, CWnd* view) {
  CWnd* owner = view ? view->GetTopLevelFrame() : nullptr;
  // Without a view, or for a view outside a frame, the main frame owns the menu.
  if (!owner) owner = &m_frame;
  // TPM_RETURNCMD makes the call return the chosen id, 0 for a dismissed menu, instead of sending
  // WM_COMMAND.
  return static_cast<UINT>(::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0,
                                            owner->m_hWnd, nullptr));
}

void CFrameCommandHost::PostCommand(CWnd* view, UINT id) {
  // Posting lets the caller finish before the command runs.
  if (view && view->m_hWnd) view->PostMessage(WM_COMMAND, id);
}

// ---- the report dialogs and windows ----

bool CFrameCommandHost::ChooseReportFormat(CVellaraDoc& doc, int& reportIndex) {
  return RunReportFormats(doc, reportIndex, GetMainWindow());
}

bool CFrameCommandHost::ChooseReportOutput(int& choice) { return RunReportOutput(choice, GetMainWindow()); }

bool CFrameCommandHost::ActivateReportEditor(CVellaraDoc& doc, CKVReport* report) {
  return ActivateReportEditorFrame(doc, report);
}

void CFrameCommandHost::OpenReportEditor(CVellaraDoc& doc) {
  if (auto* app = dynamic_cast<CVellaraApp*>(AfxGetApp()))
    app->m_viewTemplate.OpenFrame(&doc, ReportEditViewClass(), ReportEditFrameClass(), TRUE);
}

IReportPreview* CFrameCommandHost::OpenReportPreview(CVellaraDoc& doc, bool visible) {
  auto* app = dynamic_cast<CVellaraApp*>(AfxGetApp());
  CFrameWnd* frame = nullptr;
  if (!app || !app->m_viewTemplate.OpenFrame(&doc, ReportPreViewClass(), ReportPreFrameClass(), visible ? TRUE : FALSE, &frame))
    return nullptr;
  return MakeReportPreviewHandle(frame);
}
