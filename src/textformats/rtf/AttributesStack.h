#pragma once
// Character attributes of the RTF groups being read: one frame of settings per open group,
// and the style sheet that \s and \cs apply.

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace text_format_rtf {

// Attribute ids of the settings kept in a frame. The on/off ones are present with value 0
// while on and removed to switch them off.
enum attribute_id {
  attr_bold = 1,
  attr_italic = 2,
  attr_underline = 3,
  attr_underline_dotted = 4,
  attr_underline_word = 5,
  attr_underline_thick = 6,
  attr_underline_wave = 7,
  attr_underline_double = 8,
  attr_underline_dash = 9,
  attr_underline_dash_dot = 10,
  attr_underline_dash_dot_dot = 11,
  attr_font_size = 12,  // half points
  attr_font = 14,
  attr_text_color = 15,
  attr_background_color = 16,
  attr_all_caps = 17,
  attr_small_caps = 18,
  attr_shadow = 19,
  attr_outline = 20,
  attr_emboss = 21,
  attr_engrave = 22,
  attr_superscript = 23,
  attr_subscript = 24,
  attr_strike = 25,
  attr_double_strike = 26,
  attr_expansion = 27,
};

struct style_record {
  int number = 0;
  int kind = 0;  // 0 \s, 1 \cs, 2 \ds, 3 \ts, 4 \tsrowd
  std::string name;  // as read, the closing semicolon included
  int rsid = -1;
  int bold = -1;    // 1 when the entry has \b
  int italic = -1;  // 1 when the entry has \i
  int size = -1;    // half points
  int font = -1;
};

class attributes_stack {
 public:
  using setting = std::pair<int, int>;  // attribute id, value
  using frame = std::vector<setting>;

  virtual ~attributes_stack() = default;

  // in_effect is 1 when a setting takes effect (set, or put back after a reset), 0 when removed.
  virtual void on_change(int id, int value, int in_effect);
  virtual void set(int id, int value);
  virtual void push();
  virtual void pop();
  // Removes the latest setting of id from the current frame; the settings made after it (all
  // of the frame's when it holds none of id) are notified again as taking effect. 0 only
  // when there is no frame or the frame is empty.
  virtual int reset(int id);
  virtual void drop_frame();
  virtual void clear_frame();
  virtual void clear_cell();
  virtual void reset_list(const int* ids, int count);
  virtual void apply_style(int kind, int number);
  // Keeps the first record of a (kind, number).
  virtual void add_style(const style_record& record);
  // The latest setting of id in any open frame; -1 when none holds it.
  virtual int get(int id) const;

  int frame_count() const { return static_cast<int>(m_frames.size()); }
  // Null before the first push.
  const frame* current_frame() const { return m_frames.empty() ? nullptr : &m_frames.back(); }
  const std::map<std::pair<int, int>, style_record>& styles() const { return m_styles; }

 protected:
  std::map<std::pair<int, int>, style_record> m_styles;  // keyed by (kind, number)

 private:
  void remove_at(std::size_t index);
  int count_of(std::size_t frame_index, int id) const;

  std::vector<frame> m_frames;
  // Per frame, how many settings of each id it holds, so that lookups of ids a frame does
  // not hold cost nothing however many settings hostile input piles up.
  std::vector<std::unordered_map<int, int>> m_counts;
};

}  // namespace text_format_rtf
