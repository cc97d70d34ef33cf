#include "platform/base/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
  void* data;
  SIZE_T size;
  UINT flags;
  UINT locks;
};

// Handles are looked up, never dereferenced, so a stale or foreign handle is simply refused.
struct Registry {
  std::mutex mutex;
  std::unordered_map<const void*, Block*> byHandle;
  std::unordered_map<const void*, HGLOBAL> byAddress;
};

Registry& Blocks() {
  static Registry registry;
  return registry;
}

Block* Find(Registry& r, HGLOBAL h) {
  auto it = r.byHandle.find(h);
  return it == r.byHandle.end() ? nullptr : it->second;
}

// Blocks of size 0 still get an address of their own.
void* AllocData(SIZE_T bytes, bool zero) { return zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1); }

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (dwBytes > (SIZE_T(1) << 40)) return nullptr;
  void* data = AllocData(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  if (!data) return nullptr;
  Block* block = new Block{data, dwBytes, uFlags, 0};
  HGLOBAL handle = (uFlags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(data);
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.byHandle[handle] = block;
  r.byAddress[data] = handle;
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = Find(r, hMem);
  if (!block || dwBytes > (SIZE_T(1) << 40)) return nullptr;
  if (uFlags & GMEM_MODIFY) {
    block->flags = (block->flags & ~GMEM_DISCARDABLE) | (uFlags & GMEM_DISCARDABLE);
    return hMem;
  }
  void* data = std::realloc(block->data, dwBytes ? dwBytes : 1);
  if (!data) return nullptr;
  if (dwBytes > block->size && (uFlags & GMEM_ZEROINIT))
    std::memset(static_cast<BYTE*>(data) + block->size, 0, dwBytes - block->size);
  r.byAddress.erase(block->data);
  block->data = data;
  block->size = dwBytes;
  HGLOBAL handle = hMem;
  if (!(block->flags & GMEM_MOVEABLE)) {
    // A fixed block's handle is its address, so it follows the data.
    r.byHandle.erase(hMem);
    handle = data;
    r.byHandle[handle] = block;
  }
  r.byAddress[data] = handle;
  return handle;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = Find(r, hMem);
  if (!block) return nullptr;
  if ((block->flags & GMEM_MOVEABLE) && block->locks < GMEM_LOCKCOUNT) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = Find(r, hMem);
  if (!block || block->locks == 0) return FALSE;
  return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = Find(r, hMem);
  if (!block) return hMem;
  r.byHandle.erase(hMem);
  r.byAddress.erase(block->data);
  std::free(block->data);
  delete block;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = Find(r, hMem);
  return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  Block* block = Find(r, hMem);
  if (!block) return GMEM_INVALID_HANDLE;
  return (block->locks & GMEM_LOCKCOUNT) | (block->flags & GMEM_DISCARDABLE);
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Registry& r = Blocks();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byAddress.find(pMem);
  return it == r.byAddress.end() ? nullptr : it->second;
}
