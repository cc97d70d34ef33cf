#include "textformats/rtf/Reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace text_format_rtf {
namespace impl {

namespace {

using P = processor;

constexpr int kUnderlineIds[] = {3, 8, 9, 10, 11, 5, 7, 6, 4};
constexpr int kUnderlineIdCount = 9;

// clang-format off
const keyword kTableA[] = {
    {"ansi", param_optional, &P::h_charset, 1},
    {"ansicpg", param_optional, &P::h_codepage, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableB[] = {
    {"b", param_optional, &P::h_toggle, 1},
    {"bullet", param_optional, &P::h_special, 0},
    {"bin", param_optional, &P::h_nothing, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableC[] = {
    {"caps", param_optional, &P::h_toggle, 17},
    {"cb", param_required, &P::h_set_param, 16},
    {"cf", param_required, &P::h_set_param, 15},
    {"colortbl", param_optional, &P::h_color_table, 0},
    {"cols", param_optional, nullptr, 0},
    {"column", param_optional, nullptr, 0},
    {"cs", param_required, &P::h_style, 2},
    {"cbpat", param_optional, nullptr, 0},
    {"cellx", param_optional, nullptr, 0},
    {"cfpat", param_optional, nullptr, 0},
    {"cgrid", param_optional, nullptr, 0},
    {"charrsid", param_optional, nullptr, 0},
    {"clbgbcross", param_optional, nullptr, 0},
    {"clbgbdiag", param_optional, nullptr, 0},
    {"clbgbkbdiag", param_optional, nullptr, 0},
    {"clbgbkcross", param_optional, nullptr, 0},
    {"clbgbkdcross", param_optional, nullptr, 0},
    {"clbgbkfdiag", param_optional, nullptr, 0},
    {"clbgbkhor", param_optional, nullptr, 0},
    {"clbgbkvert", param_optional, nullptr, 0},
    {"clbgdcross", param_optional, nullptr, 0},
    {"clbgfdiag", param_optional, nullptr, 0},
    {"clbghoriz", param_optional, nullptr, 0},
    {"clbgvert", param_optional, nullptr, 0},
    {"clbrdrb", param_optional, nullptr, 0},
    {"clbrdrl", param_optional, nullptr, 0},
    {"clbrdrr", param_optional, nullptr, 0},
    {"clbrdrt", param_optional, nullptr, 0},
    {"clcbpat", param_optional, nullptr, 0},
    {"clcfpat", param_optional, nullptr, 0},
    {"clmgf", param_optional, nullptr, 0},
    {"clmrg", param_optional, nullptr, 0},
    {"clshdng", param_optional, nullptr, 0},
    {"colorschememapping", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableD[] = {
    {"deff", param_optional, nullptr, 0},
    {"dn", param_optional, &P::h_toggle, 24},
    {"datastore", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableE[] = {
    {"emdash", param_optional, &P::h_special, 6},
    {"endash", param_optional, &P::h_special, 7},
    {"embo", param_optional, &P::h_toggle_value, 21},
    {"expand", param_optional, &P::h_expand, 0},
    {"expandedcolortbl", param_optional, &P::h_skip_rest, 0},
    {"expnd", param_optional, &P::h_expand, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableF[] = {
    {"f", param_required, &P::h_set_param, 14},
    {"fdecor", param_optional, &P::h_family, 5},
    {"fmodern", param_optional, &P::h_family, 3},
    {"fnil", param_optional, &P::h_family, 0},
    {"fonttbl", param_optional, &P::h_font_table, 0},
    {"froman", param_optional, &P::h_family, 1},
    {"fs", param_required, &P::h_set_param, 12},
    {"fscript", param_optional, &P::h_family, 4},
    {"fswiss", param_optional, &P::h_family, 2},
    {"ftech", param_optional, &P::h_family, 6},
    {"field", param_optional, &P::h_field, 0},
    {"footer", param_optional, &P::h_nothing, 0},
    {"footerf", param_optional, &P::h_nothing, 0},
    {"footerl", param_optional, &P::h_nothing, 0},
    {"footerr", param_optional, &P::h_nothing, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableG[] = {
    {"generator", param_optional, &P::h_generator, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableH[] = {
    {"highlight", param_optional, &P::h_highlight, 0},
    {"header", param_optional, &P::h_nothing, 0},
    {"headerf", param_optional, &P::h_nothing, 0},
    {"headerl", param_optional, &P::h_nothing, 0},
    {"headerr", param_optional, &P::h_nothing, 0},
    {"hl", param_optional, &P::h_nothing, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableI[] = {
    {"i", param_optional, &P::h_toggle, 2},
    {"info", param_optional, &P::h_info, 0},
    {"insrsid", param_optional, nullptr, 0},
    {"intbl", param_optional, &P::h_in_table, 0},
    {"impr", param_optional, &P::h_toggle_value, 22},
    {nullptr, 0, nullptr, 0}};
const keyword kTableJ[] = {
    {"jpegblip", param_optional, &P::h_picture_kind, 6},
    {nullptr, 0, nullptr, 0}};
const keyword kTableL[] = {
    {"ldblquote", param_optional, &P::h_special, 15},
    {"line", param_optional, &P::h_special, 16},
    {"lquote", param_optional, &P::h_special, 3},
    {"latentstyles", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableM[] = {
    {"mac", param_optional, &P::h_charset, 2},
    {"macpict", param_optional, &P::h_picture_kind, 2},
    {nullptr, 0, nullptr, 0}};
const keyword kTableN[] = {
    {"nosupersub", param_optional, &P::h_no_super_sub, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableO[] = {
    {"outl", param_optional, &P::h_toggle, 20},
    {nullptr, 0, nullptr, 0}};
const keyword kTableP[] = {
    {"page", param_optional, &P::h_special, 17},
    {"par", param_optional, &P::h_special, 16},
    {"pc", param_optional, &P::h_charset, 3},
    {"pca", param_optional, &P::h_charset, 4},
    {"pich", param_required, &P::h_picture_size, 1},
    {"pict", param_not_allowed, &P::h_pict, 0},
    {"picw", param_required, &P::h_picture_size, 0},
    {"pgdsctbl", param_optional, &P::h_skip_rest, 0},
    {"plain", param_optional, &P::h_plain, 0},
    {"pngblip", param_optional, &P::h_picture_kind, 7},
    {"pnmetafile", param_optional, &P::h_picture_kind, 3},
    {"pntxta", param_optional, &P::h_skip_rest, 0},
    {"pntxtb", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableR[] = {
    {"rdblquote", param_optional, &P::h_special, 4},
    {"rquote", param_optional, &P::h_special, 2},
    {"rtf", param_optional, &P::h_nothing, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableS[] = {
    {"s", param_required, &P::h_style, 0},
    {"sect", param_optional, &P::h_special, 18},
    {"scaps", param_optional, &P::h_toggle, 18},
    {"super", param_optional, &P::h_toggle, 23},
    {"sub", param_optional, &P::h_toggle, 24},
    {"shad", param_optional, &P::h_toggle, 19},
    {"strike", param_optional, &P::h_toggle, 25},
    {"striked", param_optional, &P::h_toggle, 26},
    {"strikedl", param_optional, &P::h_toggle, 26},
    {"stylesheet", param_optional, &P::h_style_sheet, 0},
    {"shp", param_optional, &P::h_nothing, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableT[] = {
    {"tab", param_optional, &P::h_special, 25},
    {"tc", param_optional, &P::h_skip_rest, 0},
    {"tcn", param_optional, &P::h_skip_rest, 0},
    {"themedata", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableU[] = {
    {"u", param_optional, &P::h_unicode, 0},
    {"ul", param_optional, &P::h_underline, 0},
    {"up", param_optional, &P::h_toggle, 23},
    {"uld", param_optional, &P::h_underline_kind, 4},
    {"uldash", param_optional, &P::h_underline_kind, 9},
    {"uldashd", param_optional, &P::h_underline_kind, 10},
    {"uldashdd", param_optional, &P::h_underline_kind, 11},
    {"uldb", param_optional, &P::h_underline_kind, 8},
    {"ulnone", param_optional, &P::h_underline_none, 0},
    {"ulth", param_optional, &P::h_underline_kind, 6},
    {"ulthd", param_optional, &P::h_underline_kind, 6},
    {"ulthdash", param_optional, &P::h_underline_kind, 6},
    {"ulw", param_optional, &P::h_underline_kind, 5},
    {"ulwave", param_optional, &P::h_underline_kind, 7},
    {"uc", param_required, &P::h_fallback_count, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableV[] = {
    {"v", param_optional, nullptr, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableW[] = {
    {"wbmbitspixel", param_required, &P::h_picture_size, 2},
    {"wmetafile", param_optional, &P::h_wmetafile, 0},
    {"wgrffmtfilter", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableX[] = {
    {"xe", param_optional, &P::h_skip_rest, 0},
    {"xmlns", param_optional, &P::h_skip_rest, 0},
    {nullptr, 0, nullptr, 0}};
const keyword kTableSymbols[] = {
    {"*", param_optional, &P::h_destination, 0},
    {"-", param_optional, &P::h_special, 14},
    {"_", param_optional, &P::h_special, 13},
    {"~", param_optional, &P::h_special, 5},
    {nullptr, 0, nullptr, 0}};

const keyword* const kLetterTables[26] = {
    kTableA, kTableB, kTableC, kTableD, kTableE, kTableF, kTableG, kTableH, kTableI,
    kTableJ, nullptr, kTableL, kTableM, kTableN, kTableO, kTableP, nullptr, kTableR,
    kTableS, kTableT, kTableU, kTableV, kTableW, kTableX, nullptr, nullptr};
// clang-format on

// Handled by the group processor before the tables are looked at.
const char* const kGroupWords[] = {"ql", "qr", "qc", "qj", "pard", "cell", "row"};

// The table a word is looked up in: its first letter's (either case), or the symbols' for a
// word that starts with no letter.
const keyword* table_of(std::string_view name) {
  if (name.empty()) return kTableSymbols;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  const int lower = (first >= 'A' && first <= 'Z') ? first - 'A' + 'a' : first;
  return lower >= 'a' && lower <= 'z' ? kLetterTables[lower - 'a'] : kTableSymbols;
}

// Every word of the tables by its exact spelling, as the tables answer it: the first entry of
// the word in the table of its first letter (an entry standing in another table is never
// found). Every control word of a document is looked up here.
class keyword_index {
 public:
  keyword_index() {
    const auto add = [&](const keyword* table) {
      for (const keyword* k = table; k && k->word; ++k)
        if (table_of(k->word) == table) insert(k);
    };
    for (const keyword* table : kLetterTables) add(table);
    add(kTableSymbols);
  }
  const keyword* find(std::string_view name) const {
    for (std::size_t at = hash(name) & kMask;; at = (at + 1) & kMask) {
      const slot& s = m_slots[at];
      if (!s.word) return nullptr;
      if (s.length == name.size() && std::memcmp(s.word->word, name.data(), name.size()) == 0) return s.word;
    }
  }

 private:
  // A power of two well above the few hundred words, so that most lookups take one slot.
  static constexpr std::size_t kSlots = 1024;
  static constexpr std::size_t kMask = kSlots - 1;
  struct slot {
    const keyword* word = nullptr;
    std::size_t length = 0;
  };
  static std::size_t hash(std::string_view name) {
    std::size_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 15);
  }
  // The first entry of a word stays.
  void insert(const keyword* k) {
    const std::string_view name = k->word;
    for (std::size_t at = hash(name) & kMask;; at = (at + 1) & kMask) {
      slot& s = m_slots[at];
      if (!s.word) {
        s.word = k;
        s.length = name.size();
        return;
      }
      if (s.length == name.size() && std::memcmp(s.word->word, name.data(), name.size()) == 0) return;
    }
  }
  slot m_slots[kSlots];
};

const keyword* find_keyword(const std::string& name) {
  static const keyword_index index;
  return index.find(name);
}

bool is_known_word(const std::string& name) {
  for (const char* word : kGroupWords)
    if (name == word) return true;
  return find_keyword(name) != nullptr;
}

const char* mapping_mode_name(int mode) {
  static const char* const kNames[] = {"MM_TEXT",      "MM_LOMETRIC", "MM_HIMETRIC",
                                       "MM_LOENGLISH", "MM_HIENGLISH", "MM_TWIPS",
                                       "MM_ISOTROPIC", "MM_ANISOTROPIC"};
  return mode >= 1 && mode <= 8 ? kNames[mode - 1] : "default:MM_TEXT";
}

bool ends_with(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Brace-less font tables carry PostScript names: TimesNewRomanPSMT is Times New Roman.
std::string from_postscript_name(std::string name) {
  if (ends_with(name, "MT")) name.resize(name.size() - 2);
  if (ends_with(name, "PS")) name.resize(name.size() - 2);
  std::string out;
  auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && is_capital(name[i]) && !is_capital(name[i - 1])) out += ' ';
    out += name[i];
  }
  return out;
}

}  // namespace

void processor::run(text_format_rtf::source* input, text_format_rtf::processor* sink,
                    observer* messages) {
  if (!input || !sink) return;
  m_sink = sink;
  m_observer = messages;
  m_tokens = std::make_unique<source>(input, messages);
  m_in_table = m_table_open = m_row_open = m_cell_open = m_row_ended = m_cell_ended = false;
  m_picture_mode = false;
  m_picture = picture_info();
  m_picture_sink = nullptr;
  m_depth = 0;
  m_fallback_count = 1;
  m_fallback_left = 0;

  m_sink->on_document_begin();
  token* first = m_tokens->next_token();
  if (first) {
    const token copy = *first;
    process_group(&copy, 0);
  } else {
    process_group(nullptr, 0);
  }
  if (m_table_open) close_table();
  m_sink->on_document_end();
  m_tokens.reset();
}

void processor::open_table() {
  m_table_open = true;
  m_row_open = m_cell_open = m_row_ended = m_cell_ended = false;
  m_sink->push();
  m_sink->on_table_begin();
}

void processor::check_table() {
  if (m_in_table && !m_table_open) open_table();
  else if (!m_in_table && m_table_open) close_table();
}

void processor::close_table() {
  if (!m_cell_ended) {
    m_sink->clear_cell();
    m_sink->on_cell_end();
  }
  if (!m_row_ended) m_sink->on_row_end();
  m_sink->on_table_end();
  m_table_open = m_row_open = m_cell_open = m_row_ended = m_cell_ended = false;
}

void processor::announce(int alignment, bool& announced) {
  if (announced) return;
  if (alignment == 1) m_sink->on_special(special_right_begin);
  else if (alignment == 2) m_sink->on_special(special_center_begin);
  else if (alignment == 3) m_sink->on_special(special_justify_begin);
  announced = true;
}

void processor::send_alignment_end(int alignment) {
  if (alignment == 1) m_sink->on_special(special_right_end);
  else if (alignment == 2) m_sink->on_special(special_center_end);
  else if (alignment == 3) m_sink->on_special(special_justify_end);
}

void processor::end_picture() {
  if (m_picture_sink) m_sink->on_picture_end(m_picture_sink);
  m_picture_sink = nullptr;
  m_picture_mode = false;
}

void processor::process_group(const token* first, int depth) {
  if (depth > kMaxGroupDepth) {
    if (m_observer) m_observer->warning(6, "Groups nested too deeply : group skipped");
    if (!first || first->kind == token::group_end) return;
    if (first->kind == token::group_begin) m_tokens->skip_group();
    m_tokens->skip_group();
    return;
  }
  // A table that opens inside this group pushes a frame of its own; it goes with the group's.
  const int frames_before = m_sink->frame_count();
  check_table();

  m_sink->push();
  int alignment = 0;
  bool announced = false;
  const int fallback_count = m_fallback_count;

  token t;
  bool have = first != nullptr;
  if (have) t = *first;
  while (have && t.kind != token::group_end) {
    m_depth = depth;
    if (t.kind == token::text) {
      if (m_fallback_left > 0) {
        // The characters after a \u word that stand in for it where Unicode is not read.
        const std::size_t skipped =
            std::min(t.text_value.size(), static_cast<std::size_t>(m_fallback_left));
        t.text_value.erase(0, skipped);
        m_fallback_left -= static_cast<int>(skipped);
        if (t.text_value.empty()) {
          next_token(t, have);
          continue;
        }
      }
      check_table();
      if (m_table_open) {
        if (!m_row_open) {
          m_sink->on_row_begin();
          m_row_open = true;
          m_row_ended = m_cell_open = false;
        }
        if (!m_cell_open) {
          m_sink->on_cell_begin();
          m_cell_open = true;
          m_cell_ended = false;
        }
      }
      announce(alignment, announced);
      if (m_picture_mode) picture_text(t.text_value);
      else m_sink->on_text(this, t.text_value.c_str());
    } else if (t.kind == token::group_begin) {
      m_fallback_left = 0;
      announce(alignment, announced);
      token* next = m_tokens->next_token();
      if (next) {
        const token copy = *next;
        process_group(&copy, depth + 1);
      } else {
        process_group(nullptr, depth + 1);
      }
    } else {
      m_fallback_left = 0;
      handle_control(t, alignment, announced);
    }
    next_token(t, have);
  }

  if (m_picture_mode) end_picture();
  for (int frames = std::max(1, m_sink->frame_count() - frames_before); frames > 0; --frames) {
    m_sink->clear_frame();
    m_sink->pop();
  }
  m_fallback_count = fallback_count;
  m_fallback_left = 0;
  if (announced) send_alignment_end(alignment);
}

void processor::next_token(token& t, bool& have) {
  const token* next = m_tokens->next_token();
  have = next != nullptr;
  if (have) t = *next;
}

void processor::handle_control(const token& t, int& alignment, bool& announced) {
  const std::string& name = t.text_value;
  if (name == "ql") {
    alignment = 0;
  } else if (name == "qr") {
    alignment = 1;
  } else if (name == "qc") {
    alignment = 2;
  } else if (name == "qj") {
    alignment = 3;
  } else if (name == "pard") {
    m_in_table = false;
    m_sink->clear_frame();
    send_alignment_end(alignment);
    m_sink->apply_style(1, 0);
    m_sink->apply_style(0, 0);
    alignment = 0;
    announced = false;
  } else if (name == "cell") {
    if (!m_cell_open) m_sink->on_cell_begin();
    m_sink->clear_cell();
    m_sink->on_cell_end();
    m_cell_open = false;
    m_cell_ended = true;
  } else if (name == "row") {
    if (m_table_open) {
      m_sink->on_row_end();
      m_row_open = false;
      m_row_ended = true;
    }
  } else {
    lookup(t);
  }
}

void processor::warn(int code, const char* format, const std::string& name, std::size_t limit) {
  if (!m_observer) return;
  char text[128];
  if (limit > sizeof text) limit = sizeof text;
  std::snprintf(text, limit, format, name.c_str());
  m_observer->warning(code, text);
}

void processor::lookup(const token& t) {
  const std::string& name = t.text_value;
  const keyword* k = find_keyword(name);
  if (!k) {
    warn(5, "Command not found in hash table : %s", name, 127);
    return;
  }
  if (!k->handler) return;
  if (k->rule == param_required && !t.has_param) {
    warn(3, "Command '%s' should be with param.", name, 128);
    return;
  }
  if (k->rule == param_not_allowed && t.has_param) {
    warn(4, "Command '%s' should be without param.", name, 128);
    return;
  }
  (this->*(k->handler))(t, k->arg);
}

// --- character attributes -------------------------------------------------------------

void processor::h_toggle(const token& t, int id) {
  if (t.has_param && t.param == 0) m_sink->reset(id);
  else m_sink->set(id, 0);
}

void processor::h_toggle_value(const token& t, int id) {
  if (t.has_param && t.param == 0) m_sink->reset(id);
  else m_sink->set(id, t.has_param ? t.param : 0);
}

void processor::h_underline(const token& t, int) {
  if (t.has_param && t.param == 0) m_sink->reset_list(kUnderlineIds, kUnderlineIdCount);
  else m_sink->set(attr_underline, 0);
}

void processor::h_underline_kind(const token&, int id) { m_sink->set(id, 0); }

void processor::h_underline_none(const token&, int) {
  m_sink->reset_list(kUnderlineIds, kUnderlineIdCount);
}

void processor::h_no_super_sub(const token&, int) {
  m_sink->reset(attr_superscript);
  m_sink->reset(attr_subscript);
}

void processor::h_plain(const token&, int) { m_sink->clear_frame(); }

void processor::h_set_param(const token& t, int id) { m_sink->set(id, t.param); }

void processor::h_highlight(const token& t, int) {
  m_sink->set(attr_background_color, t.has_param ? t.param : 0);
}

void processor::h_family(const token&, int value) { m_sink->set(attr_font, value); }

void processor::h_expand(const token& t, int) {
  if (!t.has_param) return;
  if (t.param == 0) m_sink->reset(attr_expansion);
  else m_sink->set(attr_expansion, t.param);
}

void processor::h_style(const token& t, int kind) { m_sink->apply_style(kind, t.param); }

void processor::h_special(const token&, int code) { m_sink->on_special(code); }

void processor::h_charset(const token&, int kind) { m_sink->on_charset(kind); }

void processor::h_codepage(const token& t, int) { m_sink->on_codepage(t.has_param ? t.param : 0); }

void processor::h_unicode(const token& t, int) {
  m_sink->on_unicode(t.has_param ? t.param : 0);
  m_fallback_left = m_fallback_count;
}

void processor::h_fallback_count(const token& t, int) { m_fallback_count = t.param < 0 ? 0 : t.param; }

void processor::h_in_table(const token&, int) { m_in_table = true; }

// \* marks a destination that readers which do not know its word skip whole.
void processor::h_destination(const token&, int) {
  const token* next = m_tokens->next_token();
  if (!next) return;
  if (next->kind == token::control && !is_known_word(next->text_value)) m_tokens->skip_rest();
  else m_tokens->push_back();
}

void processor::h_skip_rest(const token&, int) { m_tokens->skip_rest(); }

// --- pictures ----------------------------------------------------------------------------

void processor::h_pict(const token&, int) {
  if (m_picture_sink) end_picture();  // a second \pict in one group: finish the first
  m_picture_mode = true;
  m_picture.width = 0;
  m_picture.height = 0;
  m_picture.kind = 5;
}

void processor::h_picture_size(const token& t, int which) {
  if (!m_picture_mode) return;
  if (which == 0) m_picture.width = t.param;
  else if (which == 1) m_picture.height = t.param;
  else m_picture.bits_per_pixel = t.param;
}

void processor::h_wmetafile(const token& t, int) {
  m_picture.kind = 1;
  if (!m_picture_mode) return;
  m_picture.mapping_mode = t.param;
  m_picture.mapping_mode_name = mapping_mode_name(t.param);
}

void processor::h_picture_kind(const token&, int kind) { m_picture.kind = kind; }

void processor::picture_text(const std::string& text) {
  if (!m_picture_sink) {
    m_picture_sink = m_sink->on_picture_begin(&m_picture);
    if (!m_picture_sink) return;
  }
  if (text.empty() || text[0] == ' ' || m_picture.width == 0 || m_picture.height == 0) return;
  auto digit = [](unsigned char c) {
    if (c <= '9') return c - 48;
    const int lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    return lower - 87;
  };
  unsigned char buffer[512];
  int fill = 0;
  // An odd digit at the end of a run has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int value = 16 * digit(static_cast<unsigned char>(text[i])) +
                      digit(static_cast<unsigned char>(text[i + 1]));
    buffer[fill++] = static_cast<unsigned char>(value & 0xFF);
    if (fill == 512) {
      m_picture_sink->write(buffer, 512);
      fill = 0;
    }
  }
  if (fill > 0) m_picture_sink->write(buffer, fill);
}

// --- destinations ------------------------------------------------------------------------

void processor::h_font_table(const token&, int) {
  int depth = 0;
  int number = 0;
  int charset = 0;
  std::string name;
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) return;
    switch (t->kind) {
      case token::group_begin:
        // Only an entry's own braces start a new entry; groups inside an entry (panose,
        // alternative names) neither reset it nor add to its name.
        if (++depth == 1) {
          number = 0;
          charset = 0;
          name.clear();
        }
        break;
      case token::group_end:
        if (depth == 0) {
          m_tokens->push_back();
          return;
        }
        --depth;
        break;
      case token::control:
        if (depth > 1) break;
        if (t->text_value == "f") number = t->param;
        else if (t->text_value == "charset" || t->text_value == "fcharset") charset = t->param;
        break;
      default: {
        if (depth > 1) break;
        name += t->text_value;
        const std::size_t semicolon = name.find(';');
        if (semicolon == std::string::npos) break;
        name.resize(semicolon);
        if (depth == 0) name = from_postscript_name(name);
        m_sink->set_font(number, name, charset);
        name.clear();
        break;
      }
    }
  }
}

void processor::h_color_table(const token&, int) {
  int rgb[3] = {0, 0, 0};
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) return;
    if (t->kind == token::group_begin) {
      m_tokens->skip_group();
    } else if (t->kind == token::group_end) {
      m_tokens->push_back();
      return;
    } else if (t->kind == token::control) {
      if (t->text_value == "red") rgb[0] = t->param;
      else if (t->text_value == "green") rgb[1] = t->param;
      else if (t->text_value == "blue") rgb[2] = t->param;
    } else if (t->text_value == ";") {
      for (int& c : rgb)
        while (c > 255) c >>= 8;
      m_sink->push_color(rgb[0], rgb[1], rgb[2]);
      rgb[0] = rgb[1] = rgb[2] = 0;
    }
  }
}

void processor::h_style_sheet(const token&, int) {
  int depth = 0;
  style_record record;
  std::string name;
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) return;
    if (t->kind == token::group_begin) {
      if (++depth == 1) record = style_record();
    } else if (t->kind == token::group_end) {
      if (depth == 0) {
        m_tokens->push_back();
        return;
      }
      record.name = name;
      m_sink->add_style(record);
      name.clear();
      --depth;
    } else if (t->kind == token::control) {
      if (depth >= 2) {
        m_tokens->skip_rest();
      } else if (depth == 1) {
        const std::string& w = t->text_value;
        if (w == "s" && t->has_param) {
          record.number = t->param;
          record.kind = 0;
        } else if (w == "cs" && t->has_param) {
          record.kind = 1;  // only \s numbers an entry
        } else if (w == "ds" && t->has_param) {
          record.kind = 2;
        } else if (w == "ts" && t->has_param) {
          record.kind = 3;
        } else if (w == "tsrowd") {
          record.kind = 4;
        } else if (w == "styrsid" && t->has_param) {
          record.rsid = t->param;
        } else if (w == "b") {
          record.bold = 1;
        } else if (w == "i") {
          record.italic = 1;
        } else if (w == "fs" && t->has_param) {
          record.size = t->param;
        } else if (w == "f" && t->has_param) {
          record.font = t->param;
        }
      }
    } else if (depth == 1) {
      name += t->text_value;
    }
  }
}

std::string processor::group_text() {
  std::string text;
  int depth = 0;
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) return text;
    if (t->kind == token::group_begin) {
      ++depth;
    } else if (t->kind == token::group_end) {
      if (depth == 0) {
        m_tokens->push_back();
        return text;
      }
      --depth;
    } else if (t->kind == token::text) {
      text += t->text_value;
    }
  }
}

void processor::h_info(const token&, int) {
  int depth = 0;
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) return;
    if (t->kind == token::group_begin) {
      ++depth;
    } else if (t->kind == token::group_end) {
      if (depth == 0) {
        m_tokens->push_back();
        return;
      }
      --depth;
    } else if (t->kind == token::control && depth == 1) {
      const std::string w = t->text_value;
      const int param = t->param;
      if (w == "title") m_sink->on_title(group_text().c_str());
      else if (w == "keywords") m_sink->on_keywords(group_text().c_str());
      else if (w == "author") m_sink->on_author(group_text().c_str());
      else if (w == "hlinkbase") m_sink->on_hyperlink_base(group_text().c_str());
      else if (w == "nofpages") m_sink->on_count(0, param);
      else if (w == "nofwords") m_sink->on_count(1, param);
      else if (w == "nofchars") m_sink->on_count(2, param);
    }
  }
}

void processor::h_generator(const token&, int) { group_text(); }

void processor::read_instruction() {
  // The instruction group: nested groups are skipped, its end is consumed.
  bool hyperlink = false;
  std::string target;
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) break;
    if (t->kind == token::group_begin) {
      m_tokens->skip_group();
    } else if (t->kind == token::group_end) {
      break;
    } else if (t->kind == token::text) {
      if (t->text_value == "HYPERLINK") {
        if (hyperlink) m_sink->on_hyperlink(target.c_str());
        hyperlink = true;
        target.clear();
      } else if (hyperlink) {
        target += t->text_value;
      }
    }
  }
  if (!hyperlink) return;
  const std::size_t b = target.find_first_not_of(" \"");
  const std::size_t e = target.find_last_not_of(" \"");
  target = b == std::string::npos ? std::string() : target.substr(b, e - b + 1);
  m_sink->on_hyperlink(target.c_str());
}

void processor::h_field(const token&, int) {
  const int depth = m_depth;
  for (;;) {
    token* t = m_tokens->next_token();
    if (!t) return;
    if (t->kind == token::group_end) {
      m_tokens->push_back();
      return;
    }
    if (t->kind != token::group_begin) continue;  // words and text of the field itself
    token* c = m_tokens->next_control();
    if (!c) continue;
    if (c->text_value == "fldrslt") {
      const token copy = *c;
      process_group(&copy, depth + 1);
    } else if (c->text_value == "*") {
      c = m_tokens->next_control();
      if (!c) continue;
      if (c->text_value == "fldinst") read_instruction();
      else m_tokens->skip_group();
    } else {
      m_tokens->skip_group();
    }
  }
}

}  // namespace impl
}  // namespace text_format_rtf
