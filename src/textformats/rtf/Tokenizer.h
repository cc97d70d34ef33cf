#pragma once
// The RTF tokenizer: turns the bytes of a source into text, group and control-word tokens.

#include <memory>
#include <string>

#include "textformats/rtf/Source.h"

namespace text_format_rtf {
namespace impl {

struct token {
  enum kind_type { text = 0, group_begin = 1, group_end = 2, control = 3 };
  int kind = text;
  int has_param = 0;
  int param = 0;
  std::string text_value;  // the text of a text token, the name of a control word
};

class source {
 public:
  source(text_format_rtf::source* input, observer* messages);
  virtual ~source() = default;

  // Null at the end of the input.
  virtual token* next_token();
  // The next control word of the current group, nested groups skipped; null (the group's
  // end consumed) when the group ends first.
  virtual token* next_control();
  // Skips to the end of the current group and pushes that end back for the caller's loop.
  virtual void skip_rest();
  // Skips to the end of the current group, consuming the end.
  virtual void skip_group();
  virtual void push_back();
  virtual void unget_char(int c);
  // 0 to 255, or -1 at the end.
  virtual int get_char();

  static constexpr int kBufferSize = 256;
  static constexpr int kTextLimit = 256;

 private:
  // get_char without a call while the buffer holds the next byte.
  int next_char() {
    if (m_ungot[0] == -1 && m_position < m_fill) return static_cast<unsigned char>(m_buffer[m_position++]);
    return get_char();
  }
  // Reads past the end of the current group; false when the input ends first.
  bool skip_to_group_end();
  void read_text(token& t);
  void read_control(token& t, int first);
  // Reads the two digits after \' ; false when the input ends first.
  bool read_hex_byte(int& byte);

  text_format_rtf::source* m_input;
  observer* m_observer;
  token m_token;
  bool m_token_valid = false;  // the last next_token() gave a token, which may be pushed back
  bool m_pushed_back = false;
  std::unique_ptr<char[]> m_buffer;
  int m_fill = 0;
  int m_position = 0;
  bool m_at_end = false;
  int m_ungot[3] = {-1, -1, -1};  // oldest first
};

}  // namespace impl
}  // namespace text_format_rtf
