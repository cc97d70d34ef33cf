#pragma once
// The RTF writer: an opening with the font and colour tables, a document-format line, a
// section-format line, then one piece per run of text carrying its full paragraph and
// character format; destroying the writer writes the closing.

#include <cstddef>
#include <ostream>
#include <string>

#include "textformats/rtf/Tables.h"

namespace text_format_rtf {

class output {
 public:
  virtual ~output() = default;
  // True when every character was taken. An exception counts as a failed write.
  virtual bool write(const char* characters, std::size_t count) = 0;
};

class std_output : public output {
 public:
  explicit std_output(std::ostream& stream) : m_stream(stream) {}
  bool write(const char* characters, std::size_t count) override;

 private:
  std::ostream& m_stream;
};

struct document_format {
  int view_kind = 1;
  int view_scale = 100;
  int paper_width = 12240;  // twips
  int paper_height = 15840;
  int margin_left = 1800;
  int margin_right = 1800;
  int margin_top = 1440;
  int margin_bottom = 1440;
  bool facing_pages = false;
  int gutter = 0;
  bool annotation_protection = false;
};

struct section_format {
  int break_kind = 0;  // 0 none, 1 column, 2 page, 3 even, 4 odd
  bool new_section = false;
  bool default_section = true;
  bool page_number_on = false;
  int page_number_x = 720;
  int page_number_y = 720;
  int page_width = 12240;
  int page_height = 15840;
  int margin_left = 1800;
  int margin_right = 1800;
  int margin_top = 1440;
  int margin_bottom = 1440;
  int gutter = 0;
  int header_distance = 720;
  int footer_distance = 720;
  int columns_on = 0;  // 1 = on
  int column_count = 1;
  int column_spacing = 720;
  bool line_between_columns = false;
};

struct run_format {
  // paragraph
  int break_kind = 0;  // 1 page, 2 column, 3 line
  bool par = false;
  bool pard = true;
  int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
  int first_indent = 0;
  int left_indent = 0;
  int right_indent = 0;
  int space_before = 0;
  int space_after = 0;
  int line_spacing = 0;
  std::string text;
  bool tab = false;  // the run is written as "\tab text"
  bool in_table = false;
  int tab_stop_on = 0;  // 1 = on
  int tab_position = 0;
  int tab_kind = 0;    // 1 centre, 2 right, 3 decimal
  int tab_leader = 0;  // 1 dot, 2 middle dot, 3 hyphen, 4 underline, 5 thick, 6 equals
  int bullet_on = 0;   // 1 = on
  int bullet_level = 11;
  int bullet_spacing = 360;
  int bullet_character = 0x95;
  int border_on = 0;  // 1 = on
  int border_side = 0;  // 1 top, 2 bottom, 3 left, 4 right, 5 box
  int border_style = 0;
  int border_width = 0;
  int border_color = 0;
  int border_spacing = 0;
  int shading_on = 0;  // 1 = on
  int shading_value = 0;
  int shading_pattern = 0;
  int shading_foreground = 0;
  int shading_background = 0;
  // character
  int animation = 0;
  int expansion = 0;  // twips
  int kerning = 0;
  int horizontal_scale = 100;  // percent
  int font = 0;
  int size = 24;  // half points
  int color = 0;
  bool bold = false;
  bool caps = false;
  bool double_strike = false;
  bool emboss = false;
  bool engrave = false;
  bool italic = false;
  bool outline = false;
  bool shadow = false;
  bool small_caps = false;
  bool strike = false;
  bool subscript = false;
  bool superscript = false;
  int underline = 0;  // 1 \ul ... 17 \ulwave
};

struct row_format {
  int alignment = 0;  // 0 left, 1 centre, 2 right
  int height = 0;
  int padding_right = 0;
  int padding_top = 0;
  int padding_bottom = 0;
  int padding_left = 0;
  int left_edge = 0;
};

struct cell_border {
  bool on = false;
  int style = 0;
  int width = 5;
  int color = 0;
  int spacing = 0;
};

struct cell_format {
  int vertical_alignment = 1;  // 0 top, 1 centre, 2 bottom
  int text_flow = 0;
  bool shading_on = false;
  int shading_value = 0;
  int shading_pattern = 0;
  int shading_foreground = 0;
  int shading_background = 0;
  cell_border left;
  cell_border right;
  cell_border top;
  cell_border bottom;
};

class writer : public fonts_stack, public colors_stack {
 public:
  enum result { written = 4096, text_failed = 6, section_failed = 5, table_failed = 8 };

  // The output is not owned; it may be null, and then nothing is written.
  explicit writer(output* out);
  ~writer() override;
  using colors_stack::add;
  using colors_stack::find;
  using fonts_stack::add;
  using fonts_stack::find;
  writer(const writer&) = delete;
  writer& operator=(const writer&) = delete;

  // Resets all formats to their defaults and writes the opening, the document-format line and
  // the section-format line.
  virtual bool write_header();
  virtual std::string color_table_text() const;
  virtual std::string font_table_text() const;

  run_format& char_format() { return m_run; }
  document_format& document() { return m_document; }
  section_format& section() { return m_section; }
  row_format& row() { return m_row; }
  cell_format& cell() { return m_cell; }

  // The run's text is escaped so that it reads back as the same text. par: only its lowest
  // byte counts.
  int write_text(const char* text, int par);
  int begin_section();
  int write_row_definition();
  int write_cell_definition(int right_edge);
  int write_cell_end();
  int write_row_end();

 private:
  bool put(const std::string& text);
  static std::string document_line(const document_format& d);
  static std::string section_line_of(const section_format& s);
  void append_paragraph(std::string& s) const;
  void append_character(std::string& s) const;

  output* m_output;
  document_format m_document;
  section_format m_section;
  run_format m_run;
  row_format m_row;
  cell_format m_cell;
};

// Characters above 127 as \u with the code and a "?"; others as their low byte.
std::string unicode_to_rtf(const char16_t* text);
// Two lower-case hexadecimal digits per byte.
std::string bytes_to_hex(const unsigned char* bytes, std::size_t count);
// Backslashes and braces escaped, control characters, bytes above 127 and every space that
// follows a space written as \'hh, so that the reader gives the text back unchanged.
std::string escape_text(const std::string& text);

}  // namespace text_format_rtf
