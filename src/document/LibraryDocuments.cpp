#include "document/LibraryDocuments.h"

#include "document/DocumentHost.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/files/File.h"
#include "resources/PlatformIds.h"

#include "render/DrawPrim.h"

IMPLEMENT_DYNCREATE(CLayerDoc, CDocument)
IMPLEMENT_DYNCREATE(CSymbolLibraryDoc, CVersionDoc)
IMPLEMENT_SERIAL(CSymLibEntry, CObject, 1)

const BYTE* CSymbolLibraryDoc::GetDashTable() const { return BuiltInDashTable(); }

int CSymbolLibraryDoc::CountShapes(bool) const { return 0; }

void CSymLibEntry::Serialize(CArchive&) {}

BOOL CSymbolLibraryDoc::OnNewDocument() {
  if (!GetDocumentHost().CheckMemory() || !CVersionDoc::OnNewDocument()) return FALSE;
  SetTitle(GetNextUntitledTitle());
  return TRUE;
}

BOOL CSymbolLibraryDoc::OnOpenDocument(LPCTSTR path) {
  CFileException error;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  file.Abort();
  AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
  return FALSE;
}
