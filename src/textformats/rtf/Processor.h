#pragma once
// The event sink of the RTF reader. It also holds the document's font table, colour table,
// style sheet and attribute stack, so a concrete sink asks itself for the current character
// format whenever text arrives. Every event does nothing here.

#include <string>

#include "textformats/rtf/AttributesStack.h"
#include "textformats/rtf/Tables.h"

namespace text_format_rtf {

namespace impl {
class processor;
}

// Codes of processor::on_special.
enum special_code {
  special_bullet = 0,
  special_rquote = 2,
  special_lquote = 3,
  special_rdblquote = 4,
  special_nonbreaking_space = 5,
  special_emdash = 6,
  special_endash = 7,
  special_nonbreaking_hyphen = 13,
  special_optional_hyphen = 14,
  special_ldblquote = 15,
  special_line = 16,  // \par, \line and a backslash before a line end
  special_page = 17,
  special_section = 18,
  special_center_begin = 19,
  special_right_begin = 20,
  special_justify_begin = 21,
  special_center_end = 22,
  special_right_end = 23,
  special_justify_end = 24,
  special_tab = 25,
};

struct picture_info {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int kind = 0;  // 1 wmetafile, 2 macpict, 3 pnmetafile, 5 not yet known, 6 jpegblip, 7 pngblip
  int mapping_mode = 0;
  std::string mapping_mode_name;
};

class picture_sink {
 public:
  virtual ~picture_sink() = default;
  virtual void write(const unsigned char* bytes, int count) = 0;
};

class processor : public fonts_stack, public colors_stack, public attributes_stack {
 public:
  ~processor() override = default;
  // Font and colour lookups differ by their arguments.
  using colors_stack::add;
  using colors_stack::find;
  using fonts_stack::add;
  using fonts_stack::find;

  virtual void on_document_begin() {}
  virtual void on_document_end() {}
  virtual void on_title(const char* /*text*/) {}
  virtual void on_keywords(const char* /*text*/) {}
  virtual void on_author(const char* /*text*/) {}
  // kind: 0 \nofpages, 1 \nofwords, 2 \nofchars
  virtual void on_count(int /*kind*/, int /*value*/) {}
  virtual void on_hyperlink_base(const char* /*text*/) {}
  // Text in the document's code page, NUL-terminated.
  virtual void on_text(impl::processor* /*reader*/, const char* /*text*/) {}
  virtual int on_unicode(int /*code*/) { return 0; }
  // The target of a HYPERLINK field instruction, without its quotes.
  virtual void on_hyperlink(const char* /*text*/) {}
  virtual void on_special(int /*code*/) {}
  virtual void on_table_begin() {}
  virtual void on_table_end() {}
  virtual void on_cell_begin() {}
  virtual void on_cell_end() {}
  virtual void on_row_begin() {}
  virtual void on_row_end() {}
  // Null ignores the picture's data.
  virtual picture_sink* on_picture_begin(picture_info* /*info*/) { return nullptr; }
  virtual void on_picture_end(picture_sink* /*sink*/) {}
  // kind: 1 \ansi, 2 \mac, 3 \pc, 4 \pca
  virtual void on_charset(int /*kind*/) {}
  virtual void on_codepage(int /*code_page*/) {}
};

}  // namespace text_format_rtf
