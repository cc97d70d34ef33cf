#pragma once
// A hint that the cache line at an address is wanted soon, for loops over objects that lie all
// over the heap (storing a large drawing visits every shape once, and looks each up in a table
// of its own). It reads nothing and never faults, whatever the address.

#include <cstdint>

inline void PlatformPrefetch(std::uintptr_t address) {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  // GCC's analysis of what an inline function changes takes one that only prefetches for one
  // without effect and drops its calls, builtin and all: the instruction is written out.
  asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
  __builtin_prefetch(reinterpret_cast<const void*>(address));
#endif
}

inline void PlatformPrefetch(const void* p) { PlatformPrefetch(reinterpret_cast<std::uintptr_t>(p)); }

// The first three cache lines of the object at p (those that hold most shapes' fields); nothing
// for a null object.
inline void PlatformPrefetchObject(const void* p) {
  if (!p) return;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  PlatformPrefetch(at);
  PlatformPrefetch(at + 64);
  PlatformPrefetch(at + 128);
}
