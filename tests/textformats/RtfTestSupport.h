#pragma once
// A recording sink and observer for the RTF reader tests.

#include <sstream>
#include <string>
#include <vector>

#include "textformats/rtf/Reader.h"

namespace rtf_test {

struct Message {
  int code;
  std::string text;
};

class RecordingObserver : public text_format_rtf::observer {
 public:
  void debug(const char*) override {}
  void warning(int code, const char* text) override { warnings.push_back({code, text}); }
  void error(int code, const char* text) override { errors.push_back({code, text}); }
  std::vector<Message> warnings;
  std::vector<Message> errors;
};

class BytesSink : public text_format_rtf::picture_sink {
 public:
  void write(const unsigned char* bytes, int count) override { data.append(reinterpret_cast<const char*>(bytes), count); }
  std::string data;
};

// Events as short strings: "text:abc", "special:16", "begin", "end" ...
class RecordingSink : public text_format_rtf::processor {
 public:
  struct TextRun {
    std::string text;
    int bold, italic, font, size, color;
  };

  void on_document_begin() override { events.push_back("begin"); }
  void on_document_end() override { events.push_back("end"); }
  void on_title(const char* t) override { events.push_back(std::string("title:") + t); }
  void on_author(const char* t) override { events.push_back(std::string("author:") + t); }
  void on_keywords(const char* t) override { events.push_back(std::string("keywords:") + t); }
  void on_count(int kind, int value) override {
    events.push_back("count:" + std::to_string(kind) + "=" + std::to_string(value));
  }
  void on_hyperlink(const char* t) override { events.push_back(std::string("hyperlink:") + t); }
  void on_text(text_format_rtf::impl::processor*, const char* t) override {
    events.push_back(std::string("text:") + t);
    runs.push_back({t, get(1), get(2), get(14), get(12), get(15)});
  }
  void on_special(int code) override { events.push_back("special:" + std::to_string(code)); }
  int on_unicode(int code) override {
    events.push_back("unicode:" + std::to_string(code));
    return 0;
  }
  void on_table_begin() override { events.push_back("table_begin"); }
  void on_table_end() override { events.push_back("table_end"); }
  void on_row_begin() override { events.push_back("row_begin"); }
  void on_row_end() override { events.push_back("row_end"); }
  void on_cell_begin() override { events.push_back("cell_begin"); }
  void on_cell_end() override { events.push_back("cell_end"); }
  text_format_rtf::picture_sink* on_picture_begin(text_format_rtf::picture_info* info) override {
    events.push_back("picture_begin");
    picture = *info;
    return give_picture_sink ? &picture_bytes : nullptr;
  }
  void on_picture_end(text_format_rtf::picture_sink*) override { events.push_back("picture_end"); }
  void on_charset(int kind) override { events.push_back("charset:" + std::to_string(kind)); }
  void on_codepage(int cp) override { events.push_back("codepage:" + std::to_string(cp)); }

  std::string all_text() const {
    std::string s;
    for (const TextRun& r : runs) s += r.text;
    return s;
  }

  std::vector<std::string> events;
  std::vector<TextRun> runs;
  bool give_picture_sink = false;
  BytesSink picture_bytes;
  text_format_rtf::picture_info picture;
};

inline void Read(const std::string& rtf, RecordingSink& sink, RecordingObserver* observer = nullptr) {
  std::istringstream in(rtf);
  text_format_rtf::std_source source(in);
  text_format_rtf::impl::processor reader;
  reader.run(&source, &sink, observer);
}

}  // namespace rtf_test
