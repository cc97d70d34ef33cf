#include "textformats/rtf/Source.h"

#include <cstring>

namespace text_format_rtf {

std::size_t std_source::read(char* buffer, std::size_t size) {
  if (!buffer || size == 0 || !m_stream) return 0;
  m_stream.read(buffer, static_cast<std::streamsize>(size));
  const std::streamsize got = m_stream.gcount();
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::size_t memory_source::read(char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  const std::size_t n = size < m_left ? size : m_left;
  if (n) std::memcpy(buffer, m_bytes, n);
  m_bytes += n;
  m_left -= n;
  return n;
}

void std_logger::debug(const char* text) { m_stream << "DEBUG   : " << (text ? text : "") << '\n'; }

void std_logger::warning(int, const char* text) {
  m_stream << "WARNING : " << (text ? text : "") << '\n';
}

void std_logger::error(int, const char* text) {
  m_stream << "ERROR   : " << (text ? text : "") << '\n';
}

}  // namespace text_format_rtf
