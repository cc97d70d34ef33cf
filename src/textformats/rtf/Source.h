#pragma once
// Where the RTF reader takes its bytes from, and where its messages go.

#include <cstddef>
#include <istream>
#include <ostream>

namespace text_format_rtf {

class source {
 public:
  virtual ~source() = default;
  // Fills up to size bytes; 0 means the end.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class std_source : public source {
 public:
  explicit std_source(std::istream& stream) : m_stream(stream) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::istream& m_stream;
};

// Bytes in memory, which must outlive the source.
class memory_source : public source {
 public:
  memory_source(const char* bytes, std::size_t size) : m_bytes(bytes), m_left(bytes ? size : 0) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  const char* m_bytes;
  std::size_t m_left;
};

class observer {
 public:
  virtual ~observer() = default;
  virtual void debug(const char* text) = 0;
  virtual void warning(int code, const char* text) = 0;
  virtual void error(int code, const char* text) = 0;
};

// One line per message; the code is not written. The three flags are kept for the callers
// that pass them and do not filter anything.
class std_logger : public observer {
 public:
  std_logger(std::ostream& stream, unsigned char flag1, unsigned char flag2, unsigned char flag3)
      : m_stream(stream), m_flags{flag1, flag2, flag3} {}
  void debug(const char* text) override;
  void warning(int code, const char* text) override;
  void error(int code, const char* text) override;
  unsigned char flag(int index) const { return index >= 0 && index < 3 ? m_flags[index] : 0; }

 private:
  std::ostream& m_stream;
  unsigned char m_flags[3];
};

}  // namespace text_format_rtf
