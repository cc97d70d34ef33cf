// Fuzz target of the RTF reader: any bytes are read as RTF through a source that hands them
// out in pieces of varying size, into a sink that asks for the current format at every text.
// A second check writes the input as run text and requires the reader to give it back.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "textformats/rtf/Reader.h"
#include "textformats/rtf/Writer.h"

namespace {

class PieceSource : public text_format_rtf::source {
 public:
  PieceSource(const std::uint8_t* data, std::size_t size, std::size_t piece)
      : m_data(data), m_size(size), m_piece(piece == 0 ? 1 : piece) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, m_piece, m_size - m_at});
    if (n) std::memcpy(buffer, m_data + m_at, n);
    m_at += n;
    return n;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_piece;
  std::size_t m_at = 0;
};

class PictureBytes : public text_format_rtf::picture_sink {
 public:
  void write(const unsigned char* bytes, int count) override {
    if (count < 0 || count > 512) std::abort();
    for (int i = 0; i < count; ++i) sum += bytes[i];
  }
  unsigned sum = 0;
};

class Sink : public text_format_rtf::processor {
 public:
  void on_text(text_format_rtf::impl::processor*, const char* text) override {
    if (std::strlen(text) > 256) std::abort();
    const int font = get(14);
    seen += font_name(font).size() + static_cast<std::size_t>(font_charset(font));
    const int color = get(15);
    if (color >= 0 && color < color_count() && !this->color(color)) std::abort();
    text_bytes += std::strlen(text);
  }
  text_format_rtf::picture_sink* on_picture_begin(text_format_rtf::picture_info* info) override {
    if (!info) std::abort();
    return (++pictures & 1) ? &picture : nullptr;
  }
  void on_picture_end(text_format_rtf::picture_sink* sink) override {
    if (sink != &picture) std::abort();
  }
  void on_table_begin() override {
    if (table_open) std::abort();
    table_open = true;
  }
  void on_table_end() override {
    if (!table_open) std::abort();
    table_open = false;
  }
  void on_title(const char* t) override { seen += std::strlen(t); }
  void on_hyperlink(const char* t) override { seen += std::strlen(t); }

  std::size_t seen = 0;
  std::size_t text_bytes = 0;
  int pictures = 0;
  bool table_open = false;
  PictureBytes picture;
};

class Null : public text_format_rtf::observer {
 public:
  void debug(const char*) override {}
  void warning(int, const char* t) override { length += std::strlen(t); }
  void error(int, const char* t) override { length += std::strlen(t); }
  std::size_t length = 0;
};

class TextSink : public text_format_rtf::processor {
 public:
  void on_text(text_format_rtf::impl::processor*, const char* t) override { text += t; }
  std::string text;
};

void WriterRoundTrip(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] != 0) text += static_cast<char>(data[i]);
  std::ostringstream out;
  text_format_rtf::std_output output(out);
  {
    text_format_rtf::writer w(&output);
    w.add(size > 0 ? std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 8)).c_str() : "F", 0);
    w.add(1, 2, 3);
    w.write_header();
    text_format_rtf::run_format& f = w.char_format();
    if (size > 0) {
      f.bold = data[0] & 1;
      f.tab = data[0] & 2;
      f.underline = data[0] % 19;
      f.border_on = (data[0] >> 4) & 1;
      f.border_style = data[0] % 20;
    }
    w.write_text(text.c_str(), size > 1 ? data[1] : 0);
  }
  TextSink sink;
  std::istringstream in(out.str());
  text_format_rtf::std_source source(in);
  text_format_rtf::impl::processor reader;
  reader.run(&source, &sink, nullptr);
  if (sink.text != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t piece = size > 0 ? 1 + data[0] % 300 : 1;
  PieceSource source(data, size, piece);
  Sink sink;
  Null observer;
  text_format_rtf::impl::processor reader;
  reader.run(&source, &sink, &observer);
  if (sink.frame_count() != 0) std::abort();  // every group's frame is gone at the end
  if (sink.table_open) std::abort();          // and every table closed

  WriterRoundTrip(data, size);
  return 0;
}
