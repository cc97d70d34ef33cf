#pragma once
// The RTF reader: reads a whole document from a source and reports it to a processor (the
// sink), character attributes through the sink's attribute stack, tables into its font table,
// colour table and style sheet. It stops only at the end of the input or at a group end that
// matches no group begin; everything it does not understand goes to the observer.

#include <memory>
#include <string>

#include "textformats/rtf/Processor.h"
#include "textformats/rtf/Source.h"
#include "textformats/rtf/Tokenizer.h"

namespace text_format_rtf {
namespace impl {

class processor;

// Parameter rules of a keyword.
enum param_rule { param_optional = 0, param_required = 1, param_not_allowed = 2 };

struct keyword {
  const char* word;  // null ends a table
  int rule;
  void (processor::*handler)(const token& t, int arg);  // null: recognised, nothing done
  int arg;
};

class processor {
 public:
  processor() = default;
  processor(const processor&) = delete;
  processor& operator=(const processor&) = delete;

  // Reads a whole document. The observer may be null. One object may run several documents
  // one after another, but is not reentrant.
  void run(text_format_rtf::source* input, text_format_rtf::processor* sink, observer* messages);

  // Groups nested deeper than this are skipped whole, to keep hostile input off the stack.
  static constexpr int kMaxGroupDepth = 256;

  // Keyword handlers (the tables refer to them).
  void h_nothing(const token&, int) {}
  void h_toggle(const token& t, int id);
  void h_toggle_value(const token& t, int id);
  void h_underline(const token& t, int);
  void h_underline_kind(const token& t, int id);
  void h_underline_none(const token& t, int);
  void h_no_super_sub(const token& t, int);
  void h_plain(const token& t, int);
  void h_set_param(const token& t, int id);
  void h_highlight(const token& t, int);
  void h_family(const token& t, int value);
  void h_expand(const token& t, int);
  void h_style(const token& t, int kind);
  void h_special(const token& t, int code);
  void h_charset(const token& t, int kind);
  void h_codepage(const token& t, int);
  void h_unicode(const token& t, int);
  void h_fallback_count(const token& t, int);
  void h_in_table(const token& t, int);
  void h_destination(const token& t, int);
  void h_pict(const token& t, int);
  void h_picture_size(const token& t, int which);
  void h_wmetafile(const token& t, int);
  void h_picture_kind(const token& t, int kind);
  void h_font_table(const token& t, int);
  void h_color_table(const token& t, int);
  void h_style_sheet(const token& t, int);
  void h_info(const token& t, int);
  void h_field(const token& t, int);
  void h_generator(const token& t, int);
  void h_skip_rest(const token& t, int);

 private:
  void process_group(const token* first, int depth);
  // The next token into t; have is false at the end of the input.
  void next_token(token& t, bool& have);
  void handle_control(const token& t, int& alignment, bool& announced);
  void lookup(const token& t);
  void announce(int alignment, bool& announced);
  void send_alignment_end(int alignment);
  // Opens or closes the table as the in-table flag says.
  void check_table();
  void open_table();
  void close_table();
  void picture_text(const std::string& text);
  void end_picture();
  void warn(int code, const char* format, const std::string& name, std::size_t limit);
  // The text of the rest of the current group, nested groups included; its end is pushed back.
  std::string group_text();
  void read_instruction();

  text_format_rtf::processor* m_sink = nullptr;
  observer* m_observer = nullptr;
  std::unique_ptr<source> m_tokens;
  int m_depth = 0;  // of the group being processed

  bool m_in_table = false;
  bool m_table_open = false;
  bool m_row_open = false;
  bool m_cell_open = false;
  bool m_row_ended = false;
  bool m_cell_ended = false;

  // \uc: how many characters after a \u word stand in for it (per group), and how many of
  // them are still to be skipped.
  int m_fallback_count = 1;
  int m_fallback_left = 0;

  bool m_picture_mode = false;
  picture_info m_picture;
  picture_sink* m_picture_sink = nullptr;
};

}  // namespace impl
}  // namespace text_format_rtf
