// The document's entry points to the binary drawing files: the paths opened, read faults
// answered as false, write failures reported.

#include "document/DrawingFiles.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingFileView.h"
#include "fileformats/KvdHeader.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "resources/FileformatsIds.h"
#include "resources/PlatformIds.h"

namespace {

// Null until SetFirstDrawingViewFinder is called, and null again when it is passed null;
// FindFirstDrawingView then answers that no document has a view.
FirstDrawingViewFinder g_findFirstView = nullptr;

// With v55Only the head is not examined here, since ReadV55Drawing tests tag and version itself.
// Otherwise the head picks the reader. The local CFile closes the file on each way out, thrown
// exceptions included.
bool ReadPath(CVellaraDoc& doc, LPCTSTR path, bool v55Only) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
  try {
    if (v55Only) return ReadV55Drawing(doc, file);
    BYTE head[kKvdHeaderBytes] = {};
    // The count is passed on so that a short file is recognised by the bytes it has. This read
    // moves the file position, which does no harm: ReadKvdDrawing seeks to absolute offsets.
    const UINT read = file.Read(head, sizeof head);
    // The sibling readers open the file themselves.
    switch (RecognizeDrawingFile(head, read)) {
      case DrawingFileKind::kv60: file.Close(); return ReadKV60Document(&doc, path, false);
      case DrawingFileKind::kv70: file.Close(); return ReadKV70Document(&doc, path, false);
      default: return ReadKvdDrawing(doc, file);
    }
  } catch (CException* e) {
    // The class library throws exceptions by pointer, so the catcher must delete them.
    e->Delete();
    return false;
  }
}

// Answers true only when the file has been written, flushed and closed. Each failure is reported
// here, so callers need no message of their own.
bool WritePath(CVellaraDoc& doc, LPCTSTR path, MacFormat format) {
  // Messages name the file the user saves, not the temporary one written beside it.
  const CString shown = doc.GetSavePathForMessages(path);
  CFileException error;
  CFile* file = doc.GetFile(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error);
  if (!file) {
    // The report gets the error object as well as the name, so both must carry the name the user
    // knows.
    error.m_strFileName = shown;
    doc.ReportSaveLoadException(shown, &error, TRUE, AFX_IDP_INVALID_FILENAME);
    return false;
  }
  CWaitCursor wait;
  int reduced = 0;
  try {
    reduced = WriteDrawing(doc, *file, format);
    file->Flush();
    file->Close();  // a close that fails is a failed save too
  } catch (CException* e) {
    // The file is given up before the report, so it is not held while a message waits for the
    // user.
    doc.ReleaseFile(file, TRUE);
    doc.ReportSaveLoadException(shown, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return false;
  }
  doc.ReleaseFile(file, FALSE);
  // Reduced pictures do not make the save fail: the user is told how many there are and the answer
  // stays true.
  if (reduced > 0) {
    CString count, message;
    count.Format("%d", reduced);
    AfxFormatString1(message, IDS_PICTURES_SAVED_REDUCED, count);
    AfxMessageBox(message, MB_ICONINFORMATION);
  }
  return true;
}

// Without the sibling formats' writers a save in them fails as any save does: said, and
// with the file left as it was.
bool NoSiblingWriter(CVellaraDoc& doc, LPCTSTR path) {
  doc.ReportSaveLoadException(doc.GetSavePathForMessages(path), nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
  return false;
}

}  // namespace

// Takes any head that RecognizeDrawingFile knows, the other three formats included;
// ReadV55Document takes its own format only.
bool CBinaryDrawingFiles::ReadKvdDocument(CVellaraDoc& doc, LPCTSTR path) { return ReadPath(doc, path, false); }
bool CBinaryDrawingFiles::ReadV55Document(CVellaraDoc& doc, LPCTSTR path) { return ReadPath(doc, path, true); }
bool CBinaryDrawingFiles::WriteKvdDocument(CVellaraDoc& doc, LPCTSTR path) { return WritePath(doc, path, MacFormat::kvd); }
bool CBinaryDrawingFiles::WriteV55Document(CVellaraDoc& doc, LPCTSTR path) { return WritePath(doc, path, MacFormat::v55); }

bool CBinaryDrawingFiles::ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) {
  // Without siblings a read just answers false, while a write goes through NoSiblingWriter and is
  // reported.
  return m_pSiblings && m_pSiblings->ReadKV60Document(doc, path, libraryItem);
}
bool CBinaryDrawingFiles::ReadKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) {
  return m_pSiblings && m_pSiblings->ReadKV70Document(doc, path, libraryItem);
}
bool CBinaryDrawingFiles::WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) {
  return m_pSiblings ? m_pSiblings->WriteKV60Document(doc, path, libraryItem) : NoSiblingWriter(doc, path);
}
bool CBinaryDrawingFiles::WriteKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) {
  return m_pSiblings ? m_pSiblings->WriteKV70Document(doc, path, libraryItem) : NoSiblingWriter(doc, path);
}

void InstallBinaryDrawingFiles(CDrawingFiles* siblings) {
  // Built on the first call and kept until the program ends, so the pointer handed to
  // SetDrawingFiles stays valid.
  static CBinaryDrawingFiles files(siblings);
  if (!HasDrawingFiles()) SetDrawingFiles(&files);
}

void SetFirstDrawingViewFinder(FirstDrawingViewFinder finder) { g_findFirstView = finder; }

CDrawingFileView* FindFirstDrawingView(CVellaraDoc& doc) { return g_findFirstView ? g_findFirstView(doc) : nullptr; }
