#include "textformats/rtf/Writer.h"

#include <charconv>
#include <type_traits>

namespace text_format_rtf {

namespace {

// A printf of "%d" and "%s" only, without the locale and varargs cost of vsnprintf: every
// control word of every text goes through here.
void append_argument(std::string& out, const char* text) { out += text ? text : "(null)"; }

template <typename T>
  requires std::is_integral_v<T>
void append_argument(std::string& out, T value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value));
  out.append(digits, result.ptr);
}

// Copies the format up to its next conversion, or to its end; returns where it stopped.
const char* copy_literal(std::string& out, const char* format) {
  for (;;) {
    const char* stop = format;
    while (*stop && *stop != '%') ++stop;
    out.append(format, stop);
    if (*stop == 0 || stop[1] != '%') return stop;
    out += '%';
    format = stop + 2;
  }
}

template <typename... Args>
void fmt_to(std::string& out, const char* format, const Args&... args) {
  const auto one = [&](const auto& argument) {
    format = copy_literal(out, format);
    if (*format) format += 2;
    append_argument(out, argument);
  };
  (one(args), ...);
  copy_literal(out, format);
}

template <typename... Args>
std::string fmt(const char* format, const Args&... args) {
  std::string out;
  out.reserve(128);
  fmt_to(out, format, args...);
  return out;
}

const char* word(const char* const* words, int count, int index) {
  return index >= 0 && index < count ? words[index] : "";
}

const char* const kBorderStyles[] = {
    "\\brdrs",      "\\brdrth",     "\\brdrsh",      "\\brdrdb",     "\\brdrdot",
    "\\brdrdash",   "\\brdrhair",   "\\brdrinset",   "\\brdrdashsm", "\\brdrdashd",
    "\\brdrdashdd", "\\brdroutset", "\\brdrtriple",  "\\brdrwavy",   "\\brdrwavydb",
    "\\brdrdashdotstr", "\\brdremboss", "\\brdrengrave"};
const char* const kPatterns[] = {"",           "\\bghoriz",   "\\bgvert",     "\\bgfdiag",
                                 "\\bgbdiag",  "\\bgcross",   "\\bgdcross",   "\\bgdkhoriz",
                                 "\\bgdkvert", "\\bgdkfdiag", "\\bgdkbdiag",  "\\bgdkcross",
                                 "\\bgdkdcross"};
const char* const kCellPatterns[] = {"",             "\\clbghoriz",   "\\clbgvert",
                                     "\\clbgfdiag",  "\\clbgbdiag",   "\\clbgcross",
                                     "\\clbgdcross", "\\clbgdkhoriz", "\\clbgdkvert",
                                     "\\clbgdkfdiag", "\\clbgdkbdiag", "\\clbgdkcross",
                                     "\\clbgdkdcross"};
const char* const kUnderlines[] = {"",           "\\ul",        "\\uld",        "\\uldash",
                                   "\\uldashd",  "\\uldashdd",  "\\uldb",       "\\ulhwave",
                                   "\\ulldash",  "\\ulth",      "\\ulthd",      "\\ulthdash",
                                   "\\ulthdashd", "\\ulthdashdd", "\\ulthldash", "\\ululdbwave",
                                   "\\ulw",      "\\ulwave"};
const char* const kSectionBreaks[] = {"\\sbknone", "\\sbkcol", "\\sbkpage", "\\sbkeven", "\\sbkodd"};
const char* const kBreaks[] = {"", "\\page", "\\column", "\\line"};
const char* const kAlignments[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
const char* const kTabKinds[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
const char* const kTabLeaders[] = {"", "\\tldot", "\\tlmdot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"};
const char* const kBorderSides[] = {"", "\\brdrt", "\\brdrb", "\\brdrl", "\\brdrr", "\\box"};
const char* const kRowAlignments[] = {"\\trql", "\\trqc", "\\trqr"};
const char* const kVerticalAlignments[] = {"\\clvertalt", "\\clvertalc", "\\clvertalb"};
const char* const kTextFlows[] = {"\\cltxlrtb", "\\cltxtbrl", "\\cltxbtlr", "\\cltxlrtbv", "\\cltxtbrlv"};

#define WORD_OF(table, index) word(table, static_cast<int>(sizeof(table) / sizeof(table[0])), index)

const char kHex[] = "0123456789abcdef";

// Braces and backslashes would change the document's structure.
std::string escape_structure(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

std::string postscript_name(const std::string& name) {
  std::string out;
  for (const char c : name)
    if (c != ' ') out += c;
  if (out == "TimesNewRoman") out += "PS";
  return out + "MT";
}

}  // namespace

bool std_output::write(const char* characters, std::size_t count) {
  m_stream.write(characters, static_cast<std::streamsize>(count));
  return static_cast<bool>(m_stream);
}

namespace {

void append_escaped(std::string& out, const std::string& text) {
  bool after_space = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c > 127 || (c == ' ' && after_space)) {
      // The reader skips line feeds, turns tabs into \tab and runs of spaces into one space.
      out += "\\'";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
    after_space = c == ' ';
  }
}

}  // namespace

std::string escape_text(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  append_escaped(out, text);
  return out;
}

std::string unicode_to_rtf(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    const unsigned code = *text;
    if (code > 127) out += "\\u" + std::to_string(code) + "?";
    else out += static_cast<char>(code & 0xFF);
  }
  return out;
}

std::string bytes_to_hex(const unsigned char* bytes, std::size_t count) {
  std::string out;
  if (!bytes) return out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

writer::writer(output* out) : m_output(out) {}

writer::~writer() {
  if (m_output) put("\n\\par}");
}

bool writer::put(const std::string& text) {
  if (!m_output) return false;
  try {
    return m_output->write(text.data(), text.size());
  } catch (...) {
    return false;
  }
}

std::string writer::font_table_text() const {
  std::string out;
  for (const auto& [number, entry] : font_entries()) {
    if (postscript_names()) {
      fmt_to(out, "\\f%d\\fnil\\fcharset%d\\cpg1252 ", number, entry.charset);
      out += escape_structure(postscript_name(entry.name)) + ";";
    } else {
      fmt_to(out, "{\\f%d\\fnil\\fcharset%d\\cpg1252 ", number, entry.charset);
      out += escape_structure(entry.name) + ";}";
    }
  }
  return out;
}

std::string writer::color_table_text() const {
  std::string out;
  for (const color_entry& c : color_entries()) fmt_to(out, "\\red%d\\green%d\\blue%d;", c.red, c.green, c.blue);
  return out;
}

std::string writer::document_line(const document_format& d) {
  std::string line = fmt("\\viewkind%d\\viewscale%d\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d"
                         "\\margb%d\\gutter%d",
                         d.view_kind, d.view_scale, d.paper_width, d.paper_height, d.margin_left,
                         d.margin_right, d.margin_top, d.margin_bottom, d.gutter);
  if (d.facing_pages) line += "\\facingp";
  if (d.annotation_protection) line += "\\annotprot";
  return line;
}

bool writer::write_header() {
  if (!m_output) return false;
  m_document = document_format();
  m_section = section_format();
  m_run = run_format();
  m_row = row_format();
  m_cell = cell_format();

  std::string opening = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  opening += font_table_text();
  opening += "}{\\colortbl";
  opening += color_table_text();
  opening += "}";
  if (!put(opening)) return false;
  // The formats were just reset, so their lines are those of every header.
  static const std::string document_text = document_line(document_format());
  static const std::string section_text = section_line_of(section_format());
  if (!put(document_text)) return false;
  put(section_text);
  return true;
}

std::string writer::section_line_of(const section_format& s) {
  std::string line = "\n";
  if (s.new_section) line += "\\sect";
  if (s.default_section) line += "\\sectd";
  if (s.page_number_on) fmt_to(line, "\\pgnx%d\\pgny%d", s.page_number_x, s.page_number_y);
  line += WORD_OF(kSectionBreaks, s.break_kind);
  if (s.columns_on == 1) {
    fmt_to(line, "\\cols%d\\colsx%d", s.column_count, s.column_spacing);
    if (s.line_between_columns) line += "\\linebetcol";
  }
  fmt_to(line, "\\pgwsxn%d\\pghsxn%d\\marglsxn%d\\margrsxn%d\\margtsxn%d\\margbsxn%d\\guttersxn%d"
         "\\headery%d\\footery%d",
         s.page_width, s.page_height, s.margin_left, s.margin_right, s.margin_top,
         s.margin_bottom, s.gutter, s.header_distance, s.footer_distance);
  return line;
}

void writer::append_paragraph(std::string& s) const {
  const run_format& r = m_run;
  if (r.par) s += "\\par";
  if (r.pard) s += "\\pard";
  if (r.in_table) s += "\\intbl";
  else if (r.par || r.pard) s += "\\plain";
  s += WORD_OF(kBreaks, r.break_kind);
  s += WORD_OF(kAlignments, r.alignment);
  if (r.tab_stop_on == 1) {
    s += WORD_OF(kTabKinds, r.tab_kind);
    s += WORD_OF(kTabLeaders, r.tab_leader);
    fmt_to(s, "\\tx%d", r.tab_position);
  }
  if (r.bullet_on == 1) {
    fmt_to(s, "{\\*\\pn\\pnlvl%d\\pnsp%d\\pntxtb ", r.bullet_level, r.bullet_spacing);
    if (static_cast<unsigned char>(r.bullet_character) != 0) s += static_cast<char>(r.bullet_character);
    s += "}";
  }
  if (r.border_on == 1) {
    s += WORD_OF(kBorderSides, r.border_side);
    s += WORD_OF(kBorderStyles, r.border_style);
    fmt_to(s, "\\brdrw%d\\brsp%d", r.border_width, r.border_spacing);
    fmt_to(s, "\\brdrcf%d", r.border_color);
  }
  if (r.shading_on == 1) {
    fmt_to(s, "\\shading%d", r.shading_value);
    s += WORD_OF(kPatterns, r.shading_pattern);
    fmt_to(s, "\\cfpat%d\\cbpat%d", r.shading_foreground, r.shading_background);
  }
}

void writer::append_character(std::string& s) const {
  const run_format& r = m_run;
  if (r.animation != 0) fmt_to(s, "\\animtext%d", r.animation);
  if (r.expansion != 0) fmt_to(s, "\\expndtw%d", r.expansion);
  if (r.kerning != 0) fmt_to(s, "\\kerning%d", r.kerning);
  if (r.horizontal_scale != 0) fmt_to(s, "\\charscalex%d", r.horizontal_scale);
  fmt_to(s, "\\f%d\\fs%d\\cf%d", r.font, r.size, r.color);
  if (r.bold) s += "\\b";
  if (r.caps) s += "\\caps";
  if (r.double_strike) s += "\\striked1";
  if (r.emboss) s += "\\embo";
  if (r.engrave) s += "\\impr";
  if (r.italic) s += "\\i";
  if (r.outline) s += "\\outl";
  if (r.shadow) s += "\\shad";
  if (r.small_caps) s += "\\scaps";
  if (r.strike) s += "\\strike";
  if (r.subscript) s += "\\sub";
  if (r.superscript) s += "\\super";
  s += WORD_OF(kUnderlines, r.underline);
}

int writer::write_text(const char* text, int par) {
  if (!m_output) return text_failed;
  m_run.text = text ? text : "";
  m_run.par = (par & 0xFF) != 0;
  const run_format& r = m_run;
  std::string piece;
  piece.reserve(160 + r.text.size());
  if (r.tab) {
    piece = "\\tab ";
  } else {
    piece = "\n";
    append_paragraph(piece);
    fmt_to(piece, "\\fi%d\\li%d\\ri%d\\sb%d\\sa%d\\sl%d", r.first_indent, r.left_indent, r.right_indent,
           r.space_before, r.space_after, r.line_spacing);
    append_character(piece);
    piece += ' ';
  }
  append_escaped(piece, r.text);
  return put(piece) ? written : text_failed;
}

int writer::begin_section() {
  m_section.new_section = true;
  return put(section_line_of(m_section)) ? written : section_failed;
}

int writer::write_row_definition() {
  const row_format& r = m_row;
  const std::string line =
      "\n" + fmt("\\trowd\\trgaph115%s\\trleft%d\\trrh%d\\trpaddb%d\\trpaddfb3\\trpaddl%d"
                 "\\trpaddfl3\\trpaddr%d\\trpaddfr3\\trpaddt%d\\trpaddft3",
                 WORD_OF(kRowAlignments, r.alignment), r.left_edge, r.height, r.padding_bottom,
                 r.padding_left, r.padding_right, r.padding_top);
  return put(line) ? written : table_failed;
}

int writer::write_cell_definition(int right_edge) {
  const cell_format& c = m_cell;
  std::string line = "\n\\tcelld";
  line += WORD_OF(kVerticalAlignments, c.vertical_alignment);
  line += WORD_OF(kTextFlows, c.text_flow);
  const struct {
    const cell_border* border;
    const char* side;
  } borders[] = {{&c.bottom, "\\clbrdrb"}, {&c.left, "\\clbrdrl"}, {&c.right, "\\clbrdrr"}, {&c.top, "\\clbrdrt"}};
  for (const auto& b : borders) {
    if (!b.border->on) continue;
    line += b.side;
    line += WORD_OF(kBorderStyles, b.border->style);
    line += fmt("\\brdrw%d\\brsp%d\\brdrcf%d", b.border->width, b.border->spacing, b.border->color);
  }
  if (c.shading_on) {
    line += WORD_OF(kCellPatterns, c.shading_pattern);
    line += fmt("\\clshdng%d\\clcfpat%d\\clcbpat%d", c.shading_value, c.shading_foreground,
                c.shading_background);
  }
  line += fmt("\\cellx%d", right_edge);
  return put(line) ? written : table_failed;
}

int writer::write_cell_end() { return put("\n\\cell ") ? written : table_failed; }

int writer::write_row_end() { return put("\n\\trgaph115\\row\\pard") ? written : table_failed; }

}  // namespace text_format_rtf
