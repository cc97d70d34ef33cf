#pragma once
// Seeds that a fuzz target makes itself, with the writer of the format it reads. They are
// written from LLVMFuzzerInitialize into the first corpus folder named on the command line,
// which libFuzzer and the plain driver read afterwards; a run of single files writes nothing.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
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

// A folder of the target's own for the files it reads and writes (in memory where /dev/shm
// can be written), removed with everything in it when the program ends.
inline const std::string& FuzzFolder(const char* name) {
  static std::string folder;
  if (!folder.empty()) return folder;
  const char* tmp = std::getenv("TMPDIR");
  folder = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp ? tmp : "/tmp")) + "/vellara-" + name +
           "-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  });
  return folder;
}

// The input split at its zero bytes (an empty part between two zeros included).
inline std::vector<std::string> SplitAtZeros(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  return parts;
}
