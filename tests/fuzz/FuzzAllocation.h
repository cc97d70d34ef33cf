#pragma once
// The largest single allocation made while a fuzz input runs, so that a target can check that
// a reader asks for no more memory than its input can justify. Without the sanitizers'
// allocator nothing is counted and every check passes.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "support/AllocationWatch.h"

// Call once from LLVMFuzzerInitialize.
inline void WatchFuzzAllocations() { allocation_watch::Available(); }

inline void ResetFuzzAllocations() { allocation_watch::Reset(); }

// Stops the run when one allocation since the last reset was larger than limit bytes.
inline void CheckFuzzAllocations(std::size_t limit, const char* what) {
  const std::size_t largest = allocation_watch::Largest();
  if (largest <= limit) return;
  std::fprintf(stderr, "%s: one allocation of %zu bytes, more than the %zu the input justifies\n", what, largest,
               limit);
  std::abort();
}
