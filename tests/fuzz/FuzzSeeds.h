#pragma once
// Seeds that a fuzz target makes itself, with the writer of the format it reads. They are
// written from LLVMFuzzerInitialize into the first corpus folder named on the command line,
// which libFuzzer and the plain driver read afterwards; a run of single files writes nothing.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

using FuzzBytes = std::vector<std::uint8_t>;

// A seed: the mode byte the target reads first, then the bytes.
inline FuzzBytes FuzzSeed(std::uint8_t mode, const FuzzBytes& bytes) {
  FuzzBytes seed{mode};
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  return seed;
}

inline void WriteFuzzSeeds(int argc, char** argv, const std::vector<FuzzBytes>& seeds) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    std::error_code error;
    if (!std::filesystem::is_directory(argv[i], error)) return;
    for (std::size_t n = 0; n < seeds.size(); ++n) {
      std::ofstream out(std::filesystem::path(argv[i]) / ("seed-" + std::to_string(n)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[n].data()), static_cast<std::streamsize>(seeds[n].size()));
    }
    return;
  }
}

// A copy of the input in a heap block of exactly its size (readers that want a writable
// buffer get one, and the sanitizers still see a read past its end).
struct FuzzBuffer {
  FuzzBuffer(const std::uint8_t* data, std::size_t size)
      : bytes(new std::uint8_t[size == 0 ? 1 : size]), length(size) {
    if (size) std::memcpy(bytes.get(), data, size);
  }
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t length;
};
