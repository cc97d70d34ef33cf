#pragma once
// Drawing files read and written by a fake that knows them by their contents, and small file
// helpers for the tests that open and save them.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/DrawingFiles.h"
#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"

inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Reads a file whose text starts with "good" (any format); writes "written" and succeeds
// unless told to fail, when it leaves "partial" behind. With `archiveForm` the Kestova 6
// files hold the document's archive form instead: read into the document, or stored from it.
class CFakeDrawingFiles : public CDrawingFiles {
 public:
  bool ReadKvdDocument(CVellaraDoc&, LPCTSTR path) override { return Read(path); }
  bool ReadV55Document(CVellaraDoc&, LPCTSTR path) override { return Read(path); }
  bool WriteKvdDocument(CVellaraDoc&, LPCTSTR path) override { return Write(path); }
  bool WriteV55Document(CVellaraDoc&, LPCTSTR path) override { return Write(path); }
  bool ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool) override {
    return archiveForm ? ReadArchive(doc, path) : Read(path);
  }
  bool ReadKV70Document(CVellaraDoc&, LPCTSTR path, bool) override { return Read(path); }
  bool WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool) override {
    return archiveForm && !failWrites ? WriteArchive(doc, path) : Write(path);
  }
  bool WriteKV70Document(CVellaraDoc&, LPCTSTR path, bool) override { return Write(path); }

  bool Read(LPCTSTR path) {
    reads.push_back(path);
    return ReadTextFile(path).rfind("good", 0) == 0;
  }
  bool Write(LPCTSTR path) {
    writes.push_back(path);
    WriteTextFile(path, failWrites ? "partial" : "written");
    return !failWrites;
  }

  // A file that is not there is one the reader cannot open; a bad one throws.
  bool ReadArchive(CVellaraDoc& doc, LPCTSTR path) {
    reads.push_back(path);
    if (!FileExists(path)) return false;
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
    ar.Close();
    return true;
  }
  bool WriteArchive(CVellaraDoc& doc, LPCTSTR path) {
    writes.push_back(path);
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return true;
  }

  bool failWrites = false;
  bool archiveForm = false;
  std::vector<std::string> reads, writes;
};
