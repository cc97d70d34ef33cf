#include "document/SnapshotFile.h"

#include <cstdlib>

// The block one file let go, and what the last file held.
struct CSnapshotMemory::State {
  BYTE* spare = nullptr;
  SIZE_T spareSize = 0;
  SIZE_T lastLength = 0;

  ~State() { std::free(spare); }
  // Keeps the larger of the spare block and the one let go.
  void Keep(BYTE* block, SIZE_T size, SIZE_T length) {
    lastLength = length;
    if (size < spareSize) {
      std::free(block);
      return;
    }
    std::free(spare);
    spare = block;
    spareSize = size;
  }
};

namespace {

class CSnapshotFile : public CMemFile {
 public:
  explicit CSnapshotFile(std::shared_ptr<CSnapshotMemory::State> state)
      : CMemFile(CSnapshotMemory::kGrowBytes), m_state(std::move(state)) {
    const SIZE_T wanted = (m_state->lastLength / m_nGrowBytes + 1) * m_nGrowBytes;
    if (m_state->spare && m_state->spareSize >= wanted) {
      m_lpBuffer = m_state->spare;
      m_nBufferSize = m_state->spareSize;
      m_state->spare = nullptr;
      m_state->spareSize = 0;
    } else if (m_state->lastLength) {
      // Room for all of it at once: growing would copy it over and over.
      if (BYTE* block = static_cast<BYTE*>(std::malloc(wanted))) {
        m_lpBuffer = block;
        m_nBufferSize = wanted;
      }
    }
  }
  ~CSnapshotFile() override {
    // The base class would free the block: it goes to the next snapshot instead.
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
  }

 protected:
  void Free(BYTE* lpMem) override {
    if (lpMem == m_lpBuffer) {
      m_state->Keep(lpMem, m_nBufferSize, m_nFileSize);
    } else {
      std::free(lpMem);
    }
  }

 private:
  std::shared_ptr<CSnapshotMemory::State> m_state;
};

}  // namespace

CSnapshotMemory::CSnapshotMemory() : m_state(std::make_shared<State>()) {}

CSnapshotMemory::~CSnapshotMemory() = default;

std::unique_ptr<CMemFile> CSnapshotMemory::NewFile() { return std::make_unique<CSnapshotFile>(m_state); }
