// The commands of the application object: those that belong to no document or view, reached
// last by the command routing.

#include "app/AppCommands.h"

#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "app/AboutDlg.h"
#include "app/VellaraApp.h"
#include "document/Hints.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/sys/ModuleFile.h"
#include "platform/win/ShellOpen.h"
#include "platform/win/WindowStyles.h"
#include "render/RenderOptions.h"
#include "resources/AppSettingsIds.h"
#include "platform/text/FileNames.h"

namespace {

// The library palette's place when it is first shown, in screen coordinates.
constexpr int kLibraryLeft = 100, kLibraryTop = 100, kLibraryWidth = 320, kLibraryHeight = 450;

// The pattern must hold one string placeholder, which the text fills.
CString Formatted(UINT id, const CString& text) {
  CString pattern, result;
  pattern.LoadString(id);
  result.Format(pattern.GetString(), text.GetString());
  return result;
}

// Only pages of the web are opened: the profile can be edited by hand, and another kind of
// address could start a program.
bool IsWebAddress(const CString& address) {
  CString lower(address);
  lower.MakeLower();
  for (const char* scheme : {"http://", "https://"}) {
    const int length = static_cast<int>(std::strlen(scheme));
    if (lower.Left(length) == scheme && lower.GetLength() > length) return true;
  }
  return false;
}

}  // namespace

CString ProgramFolder() {
  char path[4096] = {};
  if (GetModuleFileName(nullptr, path, sizeof path) == 0) return CString();
  CString folder(path);
  // For "/opt/app/prog" the last slash is at index 8, which leaves "/opt/app". A path without a
  // slash gives an empty folder.
  const int slash = folder.ReverseFind('/');
  return slash < 0 ? CString() : folder.Left(slash);
}

bool OpenManualIn(const CString& folder) {
  CString name;
  name.LoadString(IDS_MANUAL_FILE);
  CString path;
  path.Format("%s/%s", folder.GetString(), name.GetString());
  // F_OK asks only whether the file exists, so a missing manual gets its own message; one that
  // exists but cannot be opened is reported after the opener fails.
  if (::access(FileSystemName(path).c_str(), F_OK) != 0) {
    AfxMessageBox(Formatted(IDS_MANUAL_NOT_FOUND, name));
    return false;
  }
  if (!ShellOpenFile(path)) {
    AfxMessageBox(Formatted(IDS_MANUAL_CANNOT_OPEN, name));
    return false;
  }
  return true;
}

bool OpenProfileWebPage(LPCTSTR entry, UINT defaultId) {
  CString address;
  address.LoadString(defaultId);
  // The built-in address is loaded first because it serves as the default of the profile lookup,
  // and it stays in use when there is no application object.
  if (CWinApp* app = AfxGetApp()) address = app->GetProfileString("URL", entry, address);
  // The order matters: an address that is not a web address never reaches the opener. Both kinds
  // of failure end in the same message.
  if (IsWebAddress(address) && ShellOpenUrl(address)) return true;
  AfxMessageBox(IDS_SITE_CANNOT_OPEN);
  return false;
}

// ---- the commands ----

void CVellaraApp::OnAppAbout() {
  // A new dialog is made for each command, because its constructor is what reads the counts and
  // the free memory.
  CAboutDlg dialog;
  dialog.DoModal();
}

void CVellaraApp::OnFileNewSymbolLibrary() {
  // A null file name asks the template for a new, empty document.
  if (m_pSymbolLibraryTemplate) m_pSymbolLibraryTemplate->OpenDocumentFile(nullptr);
}

bool CVellaraApp::HasOpenDrawingsOrLibraries() const {
  // The casts give the braced list a single element type, which the loop needs because the two
  // members are pointers to different classes.
  for (CDocTemplate* docTemplate : {static_cast<CDocTemplate*>(m_pDrawingTemplate), static_cast<CDocTemplate*>(m_pSymbolLibraryTemplate)})
    if (docTemplate && docTemplate->GetFirstDocPosition()) return true;
  return false;
}

void CVellaraApp::OnFileCloseAll() {
  // The hidden library and layers documents stay open: the palettes keep their documents.
  const std::initializer_list<CDocTemplate*> templates = {m_pDrawingTemplate, m_pSymbolLibraryTemplate};
  // All templates are asked to save before anything is closed. If the user cancels at the second
  // template, the documents of the first are still open too; closing inside this loop would lose
  // that.
  for (CDocTemplate* docTemplate : templates)
    if (docTemplate && !docTemplate->SaveAllModified()) return;
  for (CDocTemplate* docTemplate : templates)
    if (docTemplate) docTemplate->CloseAllDocuments(FALSE);
}

void CVellaraApp::OnUpdateFileCloseAll(CCmdUI* cmdUI) { cmdUI->Enable(HasOpenDrawingsOrLibraries()); }

void CVellaraApp::OnSetDefaults() { EditApplicationDefaults(); }

// Sends the hint to every view of the open drawings and symbol libraries. The null sender means
// that no view is left out, not even the one the command was given in.
void CVellaraApp::RefreshDrawingsAndLibraries() {
  for (CDocTemplate* docTemplate : {static_cast<CDocTemplate*>(m_pDrawingTemplate), static_cast<CDocTemplate*>(m_pSymbolLibraryTemplate)}) {
    if (!docTemplate) continue;
    for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;)
      docTemplate->GetNextDoc(pos)->UpdateAllViews(nullptr, HINT_DOCUMENT);
  }
}

void CVellaraApp::OnZoomLineWeights() {
  m_bZoomLineWeights = !m_bZoomLineWeights;
  RefreshDrawingsAndLibraries();
}

void CVellaraApp::OnUpdateZoomLineWeights(CCmdUI* cmdUI) { cmdUI->SetCheck(m_bZoomLineWeights ? 1 : 0); }

void CVellaraApp::OnHideLineStyles() {
  m_bHideLineStyles = !m_bHideLineStyles;
  // The setting is held twice, as the member behind the menu's check mark and as the render
  // option. Both must change together, and before the refresh, so that the views are updated under
  // the new value.
  SetHideLineStyles(m_bHideLineStyles != 0);
  RefreshDrawingsAndLibraries();
}

void CVellaraApp::OnUpdateHideLineStyles(CCmdUI* cmdUI) { cmdUI->SetCheck(m_bHideLineStyles ? 1 : 0); }

// Unlike the two settings above, this one sends no update to the views.
void CVellaraApp::OnCrossCursor() { m_bCrossCursor = !m_bCrossCursor; }

void CVellaraApp::OnUpdateCrossCursor(CCmdUI* cmdUI) { cmdUI->SetCheck(m_bCrossCursor ? 1 : 0); }

void CVellaraApp::OnHelpOnlineManual() { OpenManualIn(ProgramFolder()); }

void CVellaraApp::OnUpgradeInformation() { OpenProfileWebPage("Upgrade", IDS_UPGRADE_PAGE); }

// The first successful call finds the palette's frame through the library document's first view
// and remembers it; later calls only switch that frame between hidden and shown.
void CVellaraApp::OnLibraryPalette() {
  if (m_pLibraryPaletteFrame) {
    if (m_pLibraryPaletteFrame->IsWindowVisible()) {
      m_pLibraryPaletteFrame->ShowWindow(SW_HIDE);
    } else {
      // Restoring also brings back a minimised frame, which plainly showing it would leave
      // minimised.
      m_pLibraryPaletteFrame->ShowWindow(SW_RESTORE);
      m_pLibraryPaletteFrame->ActivateFrame(-1);
    }
    return;
  }
  POSITION pos = m_pLibraryDoc ? m_pLibraryDoc->GetFirstViewPosition() : nullptr;
  CView* view = pos ? m_pLibraryDoc->GetNextView(pos) : nullptr;
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  // Without a document, view or frame nothing is remembered, so the next command searches again.
  if (!frame) return;
  m_pLibraryPaletteFrame = frame;
  // The starting place is applied only here, so a palette the user has moved keeps its place when
  // it is hidden and shown again.
  frame->SetWindowPos(&CWnd::wndTop, kLibraryLeft, kLibraryTop, kLibraryWidth, kLibraryHeight, SWP_SHOWWINDOW);
}

void CVellaraApp::OnUpdateLibraryPalette(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  cmdUI->SetCheck(m_pLibraryPaletteFrame && m_pLibraryPaletteFrame->IsWindowVisible() ? 1 : 0);
}
