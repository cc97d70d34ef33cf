#pragma once
// What a piece of code allocates while it runs: the largest single allocation and the peak of
// the bytes in use, as the sanitizers' allocator reports them. Without the sanitizers nothing
// is seen (Available() is false) and both stay 0.

#include <atomic>
#include <cstddef>

extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace allocation_watch {

struct Counters {
  std::atomic<std::size_t> largest{0};
  std::atomic<std::size_t> peak{0};
};

inline Counters& Seen() {
  static Counters counters;
  return counters;
}

inline void Raise(std::atomic<std::size_t>& value, std::size_t to) {
  std::size_t seen = value.load(std::memory_order_relaxed);
  while (to > seen && !value.compare_exchange_weak(seen, to, std::memory_order_relaxed)) {
  }
}

inline void OnMalloc(const volatile void*, std::size_t size) {
  Raise(Seen().largest, size);
  if (__sanitizer_get_current_allocated_bytes) Raise(Seen().peak, __sanitizer_get_current_allocated_bytes());
}

inline void OnFree(const volatile void*) {}

// Installs the hooks once; false when there is no allocator to watch.
inline bool Available() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

inline std::size_t InUse() { return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : 0; }

// Starts a new count from what is in use now.
inline void Reset() {
  Seen().largest.store(0);
  Seen().peak.store(InUse());
}

inline std::size_t Largest() { return Seen().largest.load(); }
inline std::size_t Peak() { return Seen().peak.load(); }

}  // namespace allocation_watch
