#include "document/LibraryDocuments.h"

#include "document/DocumentHost.h"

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
