#pragma once
// The largest single allocation made while a fuzz input runs, so that a target can check that
// a reader asks for no more memory than its input can justify. The sanitizers' allocator
// reports each allocation; without them nothing is counted and every check passes.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));

namespace fuzz_allocation {

inline std::atomic<std::size_t>& Largest() {
  static std::atomic<std::size_t> largest{0};
  return largest;
}

inline void OnMalloc(const volatile void*, std::size_t size) {
  std::size_t seen = Largest().load(std::memory_order_relaxed);
  while (size > seen && !Largest().compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

inline void OnFree(const volatile void*) {}

}  // namespace fuzz_allocation

// Call once from LLVMFuzzerInitialize.
inline void WatchFuzzAllocations() {
  if (__sanitizer_install_malloc_and_free_hooks)
    __sanitizer_install_malloc_and_free_hooks(fuzz_allocation::OnMalloc, fuzz_allocation::OnFree);
}

inline void ResetFuzzAllocations() { fuzz_allocation::Largest().store(0); }

// Stops the run when one allocation since the last reset was larger than limit bytes.
inline void CheckFuzzAllocations(std::size_t limit, const char* what) {
  const std::size_t largest = fuzz_allocation::Largest().load();
  if (largest <= limit) return;
  std::fprintf(stderr, "%s: one allocation of %zu bytes, more than the %zu the input justifies\n", what, largest,
               limit);
  std::abort();
}
