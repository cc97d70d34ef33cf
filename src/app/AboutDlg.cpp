/*
 * Collects what the About box shows while the dialog object is being constructed, so the figures
 * are a snapshot that does not follow later changes. Both constructors end in Fill, which takes
 * the document and the byte count as plain arguments; the default one first looks these up in the
 * running program. DoDataExchange then carries the stored strings to the controls.
 */
#include "app/AboutDlg.h"

#include "app/AppCommands.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/sys/MemoryStatus.h"
#include "platform/win/MessageBox.h"
#include "resources/AppSettingsIds.h"

namespace {

// This is 10,000 × 1024, so the kilobyte form never exceeds four digits: 10,239,999 bytes give
// 9999K, and one byte more gives 9M.
constexpr unsigned long long kKilobyteLimit = 10240000;

CString Formatted(UINT id, int count) {
  CString pattern, text;
  pattern.LoadString(id);
  text.Format(pattern.GetString(), count);
  return text;
}

// The document of the active view of the main window's active frame.
CDocument* ActiveViewDocument() {
  // Each step may yield null, and the null is passed on; Fill then leaves both count texts empty.
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  CView* view = frame ? frame->GetActiveView() : nullptr;
  return view ? view->GetDocument() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
  ON_BN_CLICKED(IDC_ABOUT_HOME_PAGE, OnHomePage)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUT) {
  MEMORYSTATUS memory{};
  GlobalMemoryStatus(&memory);
  Fill(ActiveViewDocument(), memory.dwAvailPhys);
}

CAboutDlg::CAboutDlg(CDocument* activeDocument, unsigned long long freeBytes, CWnd* parent)
    : CDialog(IDD_ABOUT, parent) {
  Fill(activeDocument, freeBytes);
}

CString CAboutDlg::FreeMemoryText(unsigned long long bytes) {
  const bool kilobytes = bytes < kKilobyteLimit;
  // The shifts round down, so 1023 bytes show as 0K.
  const unsigned long long amount = kilobytes ? bytes >> 10 : bytes >> 20;
  CString pattern, text;
  pattern.LoadString(IDS_BYTES_FREE);
  text.Format(pattern.GetString(), static_cast<int>(amount), kilobytes ? 'K' : 'M');
  return text;
}

void CAboutDlg::Fill(CDocument* activeDocument, unsigned long long freeBytes) {
  m_strVersion = "Version 6.0.0";
  // A drawing without an active layer goes on to the library test; a document that passes neither
  // test leaves both counts empty.
  if (auto* drawing = dynamic_cast<CVellaraDoc*>(activeDocument); drawing && drawing->GetActiveLayer()) {
    m_strObjects = Formatted(IDS_LAYER_OBJECTS, drawing->GetActiveLayerShapeCount(true));
    m_strSelectable = Formatted(IDS_LAYER_SELECTABLE, drawing->GetActiveLayerShapeCount(false));
  } else if (auto* library = dynamic_cast<CSymbolLibraryDoc*>(activeDocument)) {
    m_strObjects = Formatted(IDS_SYMBOL_OBJECTS, library->CountShapes(true));
    m_strSelectable = Formatted(IDS_LIBRARY_SYMBOLS, library->CountShapes(false));
  }
  m_strMemory = FreeMemoryText(freeBytes);
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_ABOUT_VERSION, m_strVersion);
  DDX_Text(dx, IDC_ABOUT_OBJECTS, m_strObjects);
  DDX_Text(dx, IDC_ABOUT_SELECTABLE, m_strSelectable);
  DDX_Text(dx, IDC_ABOUT_MEMORY, m_strMemory);
  DDX_Text(dx, IDC_ABOUT_SPARE, m_strSpare);
}

void CAboutDlg::OnHomePage() {
  // The result is not needed, since a failure has already been reported to the user; the box
  // closes either way.
  OpenProfileWebPage("Home", IDS_HOME_PAGE);
  EndDialog(IDOK);
}
