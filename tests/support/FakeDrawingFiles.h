#pragma once
// Drawing files read and written by a fake that knows them by their contents, and small file
// helpers for the tests that open and save them.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/DrawingFiles.h"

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
// unless told to fail, when it leaves "partial" behind.
class CFakeDrawingFiles : public CDrawingFiles {
 public:
  bool ReadKvdDocument(CVellaraDoc&, LPCTSTR path) override { return Read(path); }
  bool ReadV55Document(CVellaraDoc&, LPCTSTR path) override { return Read(path); }
  bool WriteKvdDocument(CVellaraDoc&, LPCTSTR path) override { return Write(path); }
  bool WriteV55Document(CVellaraDoc&, LPCTSTR path) override { return Write(path); }
  bool ReadKV60Document(CVellaraDoc&, LPCTSTR path, bool) override { return Read(path); }
  bool ReadKV70Document(CVellaraDoc&, LPCTSTR path, bool) override { return Read(path); }
  bool WriteKV60Document(CVellaraDoc&, LPCTSTR path, bool) override { return Write(path); }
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

  bool failWrites = false;
  std::vector<std::string> reads, writes;
};
