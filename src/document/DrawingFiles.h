#pragma once
// The drawing files the document reads and writes through readers of their own: the native
// and Kestova binary files (".v55", ".kvd") and the Kestova 6 and 7 record archives (".kv60",
// ".kv70"); Quimbel drawings (".dft") have their importer in fileformats. Each reports its
// own errors to the user and answers whether it succeeded; none changes the document's path
// or modified flag. The readers and writers install themselves here; until they do, every
// file fails.

#include "platform/base/WinTypes.h"

class CVellaraDoc;

class CDrawingFiles {
 public:
  virtual ~CDrawingFiles() = default;

  // Any drawing format recognised by the head of the file, into a new or emptied document.
  virtual bool ReadKvdDocument(CVellaraDoc& doc, LPCTSTR path) = 0;
  virtual bool ReadV55Document(CVellaraDoc& doc, LPCTSTR path) = 0;
  virtual bool WriteKvdDocument(CVellaraDoc& doc, LPCTSTR path) = 0;
  virtual bool WriteV55Document(CVellaraDoc& doc, LPCTSTR path) = 0;
  // libraryItem: the drawing of a library item rather than a whole document.
  virtual bool ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) = 0;
  virtual bool ReadKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) = 0;
  virtual bool WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) = 0;
  virtual bool WriteKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) = 0;
};

// The installed readers and writers, else ones that fail every file.
CDrawingFiles& GetDrawingFiles();
// Null goes back to failing every file. The caller keeps them alive while installed.
void SetDrawingFiles(CDrawingFiles* files);
bool HasDrawingFiles();

bool ReadKV60Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem);
bool ReadKV70Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem);
bool WriteKV60Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem);
bool WriteKV70Document(CVellaraDoc* doc, LPCTSTR path, bool libraryItem);
