#pragma once
// Memory files for a document's undo snapshots, which are taken again and again of a drawing
// that mostly keeps its size: each starts with room for what the last one needed, and one let
// go leaves its block, pages and all, to the next, so that a drawing that did not grow is
// written without asking the system for memory.

#include <cstddef>
#include <memory>

#include "platform/files/MemFile.h"

class CSnapshotMemory {
 public:
  // Snapshots grow in steps of this many bytes past what the last one needed.
  static constexpr UINT kGrowBytes = 0x40000;

  CSnapshotMemory();
  ~CSnapshotMemory();
  CSnapshotMemory(const CSnapshotMemory&) = delete;
  CSnapshotMemory& operator=(const CSnapshotMemory&) = delete;

  // An empty file; it may outlive this object.
  std::unique_ptr<CMemFile> NewFile();

  struct State;

 private:
  std::shared_ptr<State> m_state;
};
