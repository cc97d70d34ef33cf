#pragma once
// What the drawing documents' commands ask of the windows around them, answered by the main
// frame: the main window as the parent of their dialogs, the program's colour chooser and
// its line style, pattern and gradient editors, the first drawing view of a document and the
// pop-up menus shown over it, and the report dialogs and windows.

#include "document/DocumentCommandHost.h"

class CMainFrame;

class CFrameCommandHost : public CDocumentCommandStandIn {
 public:
  explicit CFrameCommandHost(CMainFrame& frame) : m_frame(frame) {}

  CWnd* GetMainWindow() override;
  bool ChooseColor(COLORREF& rgb, CWnd* parent) override;
  bool EditLineStyle(BYTE* dashEntry, CWnd* parent) override;
  bool EditPattern(HBITMAP& bitmap, CWnd* parent) override;
  INT_PTR EditGradient(CVellaraDoc& doc, CGradientPack& gradient, GradientEditMode mode, CWnd* parent) override;
  CWnd* GetFirstDrawingView(CVellaraDoc& doc) override;
  POINT GetCursorPosition() override;
  UINT TrackPopupMenu(CMenu& menu, POINT at, CWnd* view) override;
  void PostCommand(CWnd* view, UINT id) override;

  // ---- the report dialogs and windows ----
  bool ChooseReportFormat(CVellaraDoc& doc, int& reportIndex) override;
  bool ChooseReportOutput(int& choice) override;
  bool ActivateReportEditor(CVellaraDoc& doc, CKVReport* report) override;
  void OpenReportEditor(CVellaraDoc& doc) override;
  IReportPreview* OpenReportPreview(CVellaraDoc& doc, bool visible) override;

 private:
  CMainFrame& m_frame;
};
