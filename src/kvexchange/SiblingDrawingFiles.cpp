// The record archives' entries: the path opened here, every failure of the read answered false.

#include "kvexchange/SiblingDrawingFiles.h"

#include <new>

#include "document/VellaraDoc.h"
#include "kvexchange/kv60/KV60Reader.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "resources/PlatformIds.h"

bool CSiblingDrawingFiles::ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool /*libraryItem*/) {
  // Paths are bytes here, whether a library item's or not.
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
  try {
    return formatKV60::ReadKV60File(doc, file, m_pMeasureView);
  } catch (const char*) {
    return false;
  } catch (CException* e) {
    e->Delete();
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

namespace {

bool NoWriter(CVellaraDoc& doc, LPCTSTR path) {
  doc.ReportSaveLoadException(doc.GetSavePathForMessages(path), nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
  return false;
}

}  // namespace

bool CSiblingDrawingFiles::WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool) { return NoWriter(doc, path); }
bool CSiblingDrawingFiles::WriteKV70Document(CVellaraDoc& doc, LPCTSTR path, bool) { return NoWriter(doc, path); }
