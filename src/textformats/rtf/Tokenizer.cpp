#include "textformats/rtf/Tokenizer.h"

#include <climits>
#include <cstddef>
#include <new>

namespace text_format_rtf {
namespace impl {

namespace {

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 255;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Files written on other systems end their lines in a carriage return and a line feed, or in
// either alone; RTF gives both no meaning of their own.
bool is_line_end(int c) { return c == '\n' || c == '\r'; }

}  // namespace

source::source(text_format_rtf::source* input, observer* messages)
    : m_input(input), m_observer(messages) {}

int source::get_char() {
  if (m_ungot[0] != -1) {
    const int c = m_ungot[0];
    m_ungot[0] = m_ungot[1];
    m_ungot[1] = m_ungot[2];
    m_ungot[2] = -1;
    return c;
  }
  if (m_position >= m_fill) {
    if (m_at_end || !m_input) return -1;
    if (!m_buffer) m_buffer.reset(new (std::nothrow) char[kBufferSize]);
    if (!m_buffer) return -1;
    std::size_t got = m_input->read(m_buffer.get(), kBufferSize);
    if (got == 0) {
      m_at_end = true;
      return -1;
    }
    if (got > static_cast<std::size_t>(kBufferSize)) got = kBufferSize;  // a source that overstates
    m_fill = static_cast<int>(got);
    m_position = 0;
  }
  return static_cast<unsigned char>(m_buffer[m_position++]);
}

void source::unget_char(int c) {
  if (c < 0) return;  // the end of the input is not a character
  for (int& slot : m_ungot) {
    if (slot == -1) {
      slot = c;
      return;
    }
  }
  if (m_observer) m_observer->error(2, "More than 3 ungot chars");
  m_ungot[0] = m_ungot[1];
  m_ungot[1] = m_ungot[2];
  m_ungot[2] = c;
}

bool source::read_hex_byte(int& byte) {
  const int high = next_char();
  if (high < 0) return false;
  const int low = next_char();
  if (low < 0) return false;
  byte = (((hex_value(high) << 4) & 0xFF) | hex_value(low)) & 0xFF;
  return true;
}

void source::read_text(token& t) {
  while (t.text_value.size() < static_cast<std::size_t>(kTextLimit)) {
    const int c = next_char();
    if (c < 0) break;
    if (c == ' ' || c == '\t' || c == '{' || c == '}') {
      unget_char(c);
      break;
    }
    if (is_line_end(c)) continue;
    if (c == '\\') {
      const int d = next_char();
      if (d == '\'') {
        int byte = 0;
        if (!read_hex_byte(byte)) break;
        t.text_value += static_cast<char>(byte);
        continue;
      }
      unget_char(c);
      unget_char(d);
      break;
    }
    t.text_value += static_cast<char>(c);
  }
}

void source::read_control(token& t, int first) {
  t.kind = token::control;
  bool in_param = false;
  bool negative = false;
  long long value = 0;
  // The name's letters gather here and join the token's text in pieces.
  char name[32];
  std::size_t named = 0;
  const auto flush = [&] {
    t.text_value.append(name, named);
    named = 0;
  };
  for (int c = first;; c = next_char()) {
    if (c < 0 || c == ' ' || is_line_end(c)) break;
    if (c == ';' || c == '\t' || c == '{' || c == '}' || c == '\\') {
      unget_char(c);
      break;
    }
    if (!in_param) {
      if (c == '-' || is_digit(c)) {
        in_param = true;
        t.has_param = 1;
        if (c == '-') negative = true;
        else value = c - '0';
      } else {
        if (named == sizeof name) flush();
        name[named++] = static_cast<char>(c);
      }
    } else if (is_digit(c)) {
      // Longer numbers than an int holds stay at its limit.
      if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (c - '0');
    } else {
      unget_char(c);
      break;
    }
  }
  flush();
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  t.param = static_cast<int>(value);
}

token* source::next_token() {
  if (m_pushed_back) {
    m_pushed_back = false;
    return &m_token;
  }
  m_token_valid = false;
  m_token = token();
  token& t = m_token;
  for (;;) {
    const int c = next_char();
    if (c < 0) return nullptr;
    if (is_line_end(c)) continue;
    if (c == ' ') {
      int d;
      do d = next_char();
      while (d == ' ');
      unget_char(d);
      t.text_value = " ";
    } else if (c == '\t') {
      t.kind = token::control;
      t.text_value = "tab";
    } else if (c == ';') {
      t.text_value = ";";
    } else if (c == '{') {
      t.kind = token::group_begin;
    } else if (c == '}') {
      t.kind = token::group_end;
    } else if (c == '\\') {
      const int d = next_char();
      if (d < 0) {
        t.kind = token::control;
      } else if (is_line_end(d)) {
        t.kind = token::control;
        t.text_value = "par";
      } else if (d == '\'') {
        int byte = 0;
        if (!read_hex_byte(byte)) return nullptr;  // cut off by the end of the input
        t.text_value += static_cast<char>(byte);
        read_text(t);
      } else if (d == '\\' || d == '{' || d == '}') {
        t.text_value = static_cast<char>(d);
      } else if (d == '-' || d == '_' || d == '~') {
        t.kind = token::control;
        t.text_value = static_cast<char>(d);
      } else {
        read_control(t, d);
      }
    } else {
      t.text_value = static_cast<char>(c);
      read_text(t);
    }
    m_token_valid = true;
    return &t;
  }
}

token* source::next_control() {
  for (;;) {
    token* t = next_token();
    if (!t || t->kind == token::group_end) return nullptr;
    if (t->kind == token::group_begin) skip_group();
    else if (t->kind == token::control) return t;
  }
}

bool source::skip_to_group_end() {
  int depth = 0;
  for (;;) {
    token* t = next_token();
    if (!t) return false;
    if (t->kind == token::group_begin) {
      ++depth;
    } else if (t->kind == token::group_end) {
      if (depth == 0) return true;
      --depth;
    }
  }
}

void source::skip_rest() {
  if (skip_to_group_end()) push_back();
}

void source::skip_group() { skip_to_group_end(); }

void source::push_back() {
  if (m_token_valid) m_pushed_back = true;
}

}  // namespace impl
}  // namespace text_format_rtf
