// The record archives' entries: the path opened here, every failure of the read answered false.

#include "kvexchange/SiblingDrawingFiles.h"

#include <memory>
#include <new>

#include "document/VellaraDoc.h"
#include "kvexchange/export/DocumentWriters.h"
#include "kvexchange/kv60/KV60Reader.h"
#include "kvexchange/kv70/KV70Reader.h"
#include "platform/afx/CmdTarget.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "resources/PlatformIds.h"

namespace {

// Opens the path and reads it; whatever the read throws is a file that does not read. Paths
// are bytes here, whether a library item's or not.
template <class Read>
bool ReadSiblingFile(LPCTSTR path, Read&& read) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
  try {
    return read(file);
  } catch (const char*) {
    return false;
  } catch (CException* e) {
    e->Delete();
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool CSiblingDrawingFiles::ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool /*libraryItem*/) {
  return ReadSiblingFile(path, [&](CFile& file) { return formatKV60::ReadKV60File(doc, file, m_pMeasureView); });
}

bool CSiblingDrawingFiles::ReadKV70Document(CVellaraDoc& doc, LPCTSTR path, bool /*libraryItem*/) {
  return ReadSiblingFile(path, [&](CFile& file) { return formatKV70::ReadKV70File(doc, file, m_pMeasureView); });
}

namespace {

// Opens the file for writing (created, read and write, shared with nobody), writes it and
// closes it; every failure is reported and answered false. Paths are bytes here, a library
// item's UTF-8 as any other, so both open through the document.
bool WriteSiblingFile(CVellaraDoc& doc, LPCTSTR path, void (*write)(CVellaraDoc&, CFile&)) {
  CWaitCursor wait;
  const CString shown = doc.GetSavePathForMessages(path);
  CFileException error;
  std::unique_ptr<CFile> file(path ? doc.GetFile(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)
                                   : nullptr);
  if (!file) {
    doc.ReportSaveLoadException(shown, &error, TRUE, AFX_IDP_INVALID_FILENAME);
    return false;
  }
  const auto failed = [&] {
    file->Abort();
    try {
      doc.ReportSaveLoadException(shown, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
    return false;
  };
  try {
    write(doc, *file);
    // Delayed writes fail here: a file that did not close is no saved file.
    file->Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    return failed();
  } catch (...) {
    return failed();
  }
}

}  // namespace

bool CSiblingDrawingFiles::WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool) {
  return WriteSiblingFile(doc, path, formatKV60::WriteKV60File);
}
bool CSiblingDrawingFiles::WriteKV70Document(CVellaraDoc& doc, LPCTSTR path, bool) {
  return WriteSiblingFile(doc, path, formatKV70::WriteKV70File);
}
