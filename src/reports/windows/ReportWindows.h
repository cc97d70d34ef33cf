#pragma once
// What the main frame's document host needs of the report windows: the report dialogs, the
// frame already showing a report, and a handle on a preview window.

#include "document/DocumentCommandHost.h"

class CFrameWnd;
class CKVReport;
struct CRuntimeClass;
class CVellaraDoc;
class CWnd;

// Report Formats on the document; true on OK with the chosen report's index.
bool RunReportFormats(CVellaraDoc& doc, int& reportIndex, CWnd* parent);
// Print Report To; true on OK with 0 (printer) or 1 (screen).
bool RunReportOutput(int& choice, CWnd* parent);
// Activates the frame of a report editor of the document showing the report; false when
// none does.
bool ActivateReportEditorFrame(CVellaraDoc& doc, CKVReport* report);
// The handle of a preview window the caller made; it goes with the window.
IReportPreview* MakeReportPreviewHandle(CFrameWnd* frame);

CRuntimeClass* ReportEditFrameClass();
CRuntimeClass* ReportEditViewClass();
CRuntimeClass* ReportPreFrameClass();
CRuntimeClass* ReportPreViewClass();
