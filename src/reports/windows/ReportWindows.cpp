/*
 * Gives the report dialogs and windows to callers as plain functions, so that they need none of
 * the dialog, view or frame classes. The dialog functions write their result only on OK; the
 * others search the document's views, cast a frame or return a runtime class.
 */
#include "reports/windows/ReportWindows.h"

#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/Messages.h"
#include "reports/windows/ReportDialogs.h"
#include "reports/windows/ReportEditView.h"
#include "reports/windows/ReportFrames.h"
#include "reports/windows/ReportPreView.h"


bool RunReportFormats(CVellaraDoc& doc, int& reportIndex, CWnd* parent) {
  CReportFormatsDlg dialog(&doc, parent);
  if (dialog.DoModal() != IDOK) return false;
  // A cancelled dialog returns before this, so the caller's index keeps its value.
  reportIndex = dialog.m_nSelected;
  return true;
}

bool RunReportOutput(int& choice, CWnd* parent) {
  CReportOutputDlg dialog(parent);
  if (dialog.DoModal() != IDOK) return false;
  choice = dialog.m_nChoice;
  return true;
}

bool ActivateReportEditorFrame(CVellaraDoc& doc, CKVReport* report) {
  for (POSITION pos = doc.GetFirstViewPosition(); pos;) {
    auto* view = dynamic_cast<CReportEditView*>(doc.GetNextView(pos));
    // A null report matches no view, not even an editor that has none itself.
    if (!view || !report || view->GetReport() != report) continue;
    if (CFrameWnd* frame = view->GetParentFrame()) {
      frame->ActivateFrame();
      return true;
    }
  }
  return false;
}

IReportPreview* MakeReportPreviewHandle(CFrameWnd* frame) {
  auto* preview = dynamic_cast<CReportPreFrame*>(frame);
  // The handle is a member of the frame, so the caller must not delete it or use it after the
  // window is gone. Another kind of frame gives null.
  return preview ? &preview->Handle() : nullptr;
}

CRuntimeClass* ReportEditFrameClass() { return RUNTIME_CLASS(CReportEditFrame); }
CRuntimeClass* ReportEditViewClass() { return RUNTIME_CLASS(CReportEditView); }
CRuntimeClass* ReportPreFrameClass() { return RUNTIME_CLASS(CReportPreFrame); }
CRuntimeClass* ReportPreViewClass() { return RUNTIME_CLASS(CReportPreView); }
