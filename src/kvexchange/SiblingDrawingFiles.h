#pragma once
// The Kestova 6 and 7 record archives behind the document's drawing-file entry points.

#include "document/DrawingFiles.h"

class CShapeView;

class CSiblingDrawingFiles : public CDrawingFiles {
 public:
  // Formats the binary drawing files handle; these answer false.
  bool ReadKvdDocument(CVellaraDoc&, LPCTSTR) override { return false; }
  bool ReadV55Document(CVellaraDoc&, LPCTSTR) override { return false; }
  bool WriteKvdDocument(CVellaraDoc&, LPCTSTR) override { return false; }
  bool WriteV55Document(CVellaraDoc&, LPCTSTR) override { return false; }

  // Opens the path and reads it into the document: false when it cannot be opened, is no
  // Kestova 6 file or does not read (whatever the read throws is caught here; the document
  // may then hold part of the file).
  bool ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;
  // The same for a Kestova 7 file.
  bool ReadKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;
  // Write the whole document into the path: false, the failure said, when the file cannot
  // be made or a write fails (what was written then stays for the caller to remove).
  bool WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;
  bool WriteKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;

  // The view measure labels are recomputed for; null (the default) for none.
  CShapeView* m_pMeasureView = nullptr;
};
