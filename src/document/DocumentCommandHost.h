#pragma once
// What the drawing document's commands on its own tables ask of the windows around it: the
// attribute editors (colour, pattern, gradient, line style), the report dialogs and windows,
// the drawing views' pop-up menus and the main window. The main frame installs itself here;
// until it does, a stand-in answers Cancel to every editor and dialog, shows no window and
// chooses nothing in a menu.

#include "platform/base/Rect.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/MessageBox.h"

class CGradientPack;
class CKVReport;
class CMenu;
class CVellaraDoc;
class CWnd;

// The modal result of the gradient editor that keeps the gradient and applies it to the
// selection.
constexpr INT_PTR kGradientApply = 0xA100;
// How the gradient editor is opened.
enum GradientEditMode : int { kGradientNew = 0, kGradientEdit = 1 };

// A report preview window the document made.
class IReportPreview {
 public:
  virtual ~IReportPreview() = default;
  // Sends the command to the preview's frame (the print command 57607).
  virtual void SendCommand(UINT id) = 0;
  // Closes the window; the object goes with it.
  virtual void Destroy() = 0;
};

class IDocumentCommandHost {
 public:
  virtual ~IDocumentCommandHost() = default;

  // The main window, parent of the document's dialogs; null when there is none.
  virtual CWnd* GetMainWindow() = 0;

  // ---- attribute editors ----
  // The colour dialog starting at the RGB colour; true with the chosen one on OK.
  virtual bool ChooseColor(COLORREF& rgb, CWnd* parent) = 0;
  // The pattern editor on a copy of the bitmap; true on OK with `bitmap` the edited pattern,
  // which the caller deletes.
  virtual bool EditPattern(HBITMAP& bitmap, CWnd* parent) = 0;
  // The gradient editor, editing the gradient in place: IDOK, IDCANCEL or kGradientApply.
  virtual INT_PTR EditGradient(CVellaraDoc& doc, CGradientPack& gradient, GradientEditMode mode, CWnd* parent) = 0;
  // The line-style editor on a copy of the 16-byte dash entry, written back on OK.
  virtual bool EditLineStyle(BYTE* dashEntry, CWnd* parent) = 0;

  // ---- reports ----
  // Report Formats on the document; true on OK with the index of the chosen report.
  virtual bool ChooseReportFormat(CVellaraDoc& doc, int& reportIndex) = 0;
  // Print Report To; true on OK with 0 printer or 1 screen.
  virtual bool ChooseReportOutput(int& choice) = 0;
  // Activates the frame of a report editor already showing the report; false when none does.
  virtual bool ActivateReportEditor(CVellaraDoc& doc, CKVReport* report) = 0;
  // Opens a new report editor window on the document (the report view template).
  virtual void OpenReportEditor(CVellaraDoc& doc) = 0;
  // A report preview window on the document's current report, shown or hidden; null when it
  // cannot be made.
  virtual IReportPreview* OpenReportPreview(CVellaraDoc& doc, bool visible) = 0;

  // ---- the drawing views ----
  // The first drawing view of the document; null when it has none.
  virtual CWnd* GetFirstDrawingView(CVellaraDoc& doc) = 0;
  // The cursor position in screen coordinates.
  virtual POINT GetCursorPosition() = 0;
  // Shows the pop-up menu at the screen point over the top-level frame of the view and
  // returns the command chosen, 0 for none.
  virtual UINT TrackPopupMenu(CMenu& menu, POINT at, CWnd* view) = 0;
  // Posts the command to the view as WM_COMMAND.
  virtual void PostCommand(CWnd* view, UINT id) = 0;
};

// Answers Cancel and shows nothing: the host until the main frame installs itself, and the
// base of hosts that do not have every window yet.
class CDocumentCommandStandIn : public IDocumentCommandHost {
 public:
  CWnd* GetMainWindow() override { return nullptr; }
  bool ChooseColor(COLORREF&, CWnd*) override { return false; }
  bool EditPattern(HBITMAP&, CWnd*) override { return false; }
  INT_PTR EditGradient(CVellaraDoc&, CGradientPack&, GradientEditMode, CWnd*) override { return IDCANCEL; }
  bool EditLineStyle(BYTE*, CWnd*) override { return false; }
  bool ChooseReportFormat(CVellaraDoc&, int&) override { return false; }
  bool ChooseReportOutput(int&) override { return false; }
  bool ActivateReportEditor(CVellaraDoc&, CKVReport*) override { return false; }
  void OpenReportEditor(CVellaraDoc&) override {}
  IReportPreview* OpenReportPreview(CVellaraDoc&, bool) override { return nullptr; }
  CWnd* GetFirstDrawingView(CVellaraDoc&) override { return nullptr; }
  POINT GetCursorPosition() override { return POINT{0, 0}; }
  UINT TrackPopupMenu(CMenu&, POINT, CWnd*) override { return 0; }
  void PostCommand(CWnd*, UINT) override {}
};

// The installed host, else the stand-in.
IDocumentCommandHost& GetDocumentCommandHost();
// Null goes back to the stand-in. The caller keeps the host alive while installed.
void SetDocumentCommandHost(IDocumentCommandHost* host);
