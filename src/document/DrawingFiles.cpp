/*
 * Forwards a document's reading and writing of drawing files to a single installed object. The
 * CVellaraDoc members pass the document itself, while the free functions take a pointer and answer
 * false for null before any reader is asked. With nothing installed the calls reach a fallback
 * object, so callers can use the reference from GetDrawingFiles without a check.
 */
#include "document/DrawingFiles.h"

#include "document/VellaraDoc.h"

namespace {

// Answers false without touching the document or showing a message.
class CNoDrawingFiles : public CDrawingFiles {
 public:
  bool ReadKvdDocument(CVellaraDoc&, LPCTSTR) override { return false; }
  bool ReadV55Document(CVellaraDoc&, LPCTSTR) override { return false; }
  bool WriteKvdDocument(CVellaraDoc&, LPCTSTR) override { return false; }
  bool WriteV55Document(CVellaraDoc&, LPCTSTR) override { return false; }
  bool ReadKV60Document(CVellaraDoc&, LPCTSTR, bool) override { return false; }
  bool ReadKV70Document(CVellaraDoc&, LPCTSTR, bool) override { return false; }
  bool WriteKV60Document(CVellaraDoc&, LPCTSTR, bool) override { return false; }
  bool WriteKV70Document(CVellaraDoc&, LPCTSTR, bool) override { return false; }
};

// Not owned: installing another object or null does not delete the former one.
CDrawingFiles* g_pInstalled = nullptr;

}  // namespace

CDrawingFiles& GetDrawingFiles() {
  static CNoDrawingFiles none;
  return g_pInstalled ? *g_pInstalled : none;
}

void SetDrawingFiles(CDrawingFiles* files) { g_pInstalled = files; }

// Lets a caller tell missing readers from a file that failed, since both give false in the calls
// themselves.
bool HasDrawingFiles() { return g_pInstalled != nullptr; }

bool CVellaraDoc::ReadKvdDocument(LPCTSTR path) { return GetDrawingFiles().ReadKvdDocument(*this, path); }
bool CVellaraDoc::ReadV55Document(LPCTSTR path) { return GetDrawingFiles().ReadV55Document(*this, path); }
bool CVellaraDoc::WriteKvdDocument(LPCTSTR path) { return GetDrawingFiles().WriteKvdDocument(*this, path); }
bool CVellaraDoc::WriteV55Document(LPCTSTR path) { return GetDrawingFiles().WriteV55Document(*this, path); }

bool ReadKV60Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem) {
  return doc && GetDrawingFiles().ReadKV60Document(*doc, path, libraryItem);
}
bool ReadKV70Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem) {
  return doc && GetDrawingFiles().ReadKV70Document(*doc, path, libraryItem);
}
bool WriteKV60Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem) {
  return doc && GetDrawingFiles().WriteKV60Document(*doc, path, libraryItem);
}
bool WriteKV70Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem) {
  return doc && GetDrawingFiles().WriteKV70Document(*doc, path, libraryItem);
}
