#pragma once
// Inputs cut into fields, each a 16-bit little-endian count and that many bytes (fewer when
// the input ends first); a seed is written the same way.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"

struct FuzzFields {
  const std::uint8_t* data;
  std::size_t size;
  std::string Next() {
    if (size < 2) {
      size = 0;
      return {};
    }
    std::size_t n = data[0] | (std::size_t{data[1]} << 8);
    data += 2;
    size -= 2;
    if (n > size) n = size;
    std::string field(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return field;
  }
};

inline void AppendFuzzField(FuzzBytes& out, const std::string& field) {
  out.push_back(static_cast<std::uint8_t>(field.size()));
  out.push_back(static_cast<std::uint8_t>(field.size() >> 8));
  out.insert(out.end(), field.begin(), field.end());
}
