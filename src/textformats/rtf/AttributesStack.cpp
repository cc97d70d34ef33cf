/*
 * Keeps nested formatting settings as a stack of frames, each a list of id and value pairs in the
 * order they were set, with a parallel map counting the settings of each id. Changes go to the top
 * frame, while get searches from the top frame down. on_change is told of each setting made (1) or
 * removed (0), after the frame and its counts are up to date. A frame must be pushed before set
 * has any effect.
 */
#include "textformats/rtf/AttributesStack.h"

#include <algorithm>

namespace text_format_rtf {

void attributes_stack::on_change(int, int, int) {}

int attributes_stack::count_of(std::size_t frame_index, int id) const {
  const auto& counts = m_counts[frame_index];
  const auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}

// Appends without replacing an earlier setting of the id, which becomes visible again once this
// one is removed.
void attributes_stack::set(int id, int value) {
  if (m_frames.empty()) return;
  m_frames.back().emplace_back(id, value);
  ++m_counts.back()[id];
  on_change(id, value, 1);
}

void attributes_stack::push() {
  m_frames.emplace_back();
  m_counts.emplace_back();
}

void attributes_stack::pop() {
  if (m_frames.empty()) return;
  // Clearing first announces each removal, newest first; drop_frame alone discards the settings
  // silently.
  clear_frame();
  drop_frame();
}

// Takes the setting at index out of the current frame and notifies its removal.
void attributes_stack::remove_at(std::size_t index) {
  frame& f = m_frames.back();
  // Copied because the erase invalidates references into the frame.
  const setting s = f[index];
  f.erase(f.begin() + static_cast<std::ptrdiff_t>(index));
  auto& counts = m_counts.back();
  if (--counts[s.first] <= 0) counts.erase(s.first);
  on_change(s.first, s.second, 0);
}

// Removes only the newest setting of the id in the current frame. For bold, size, bold, italic,
// resetting bold removes the third and announces italic again. Returns 0 only when there is no
// frame or it is empty.
int attributes_stack::reset(int id) {
  if (m_frames.empty() || m_frames.back().empty()) return 0;
  // Without a setting of id the whole frame is taken off and put back, and every setting
  // is notified again.
  std::size_t index = 0;
  if (count_of(m_frames.size() - 1, id) > 0) {
    index = m_frames.back().size();
    while (index-- > 0)
      if (m_frames.back()[index].first == id) break;
    remove_at(index);
  }
  // The settings made after the removed one take effect again, in their order.
  for (std::size_t i = index; !m_frames.empty() && i < m_frames.back().size(); ++i) {
    const setting s = m_frames.back()[i];
    on_change(s.first, s.second, 1);
  }
  return 1;
}

void attributes_stack::drop_frame() {
  if (m_frames.empty()) return;
  m_frames.pop_back();
  m_counts.pop_back();
}

void attributes_stack::clear_frame() {
  while (!m_frames.empty() && !m_frames.back().empty()) remove_at(m_frames.back().size() - 1);
}

void attributes_stack::clear_cell() { clear_frame(); }

void attributes_stack::reset_list(const int* ids, int count) {
  if (m_frames.empty() || !ids || count <= 0) return;
  // Counts each distinct id once, so a repeated id in the list does not inflate the number left to
  // remove.
  int left = 0;
  for (int i = 0; i < count; ++i)
    if (std::find(ids, ids + i, ids[i]) == ids + i) left += count_of(m_frames.size() - 1, ids[i]);
  // Going backwards, a removal does not shift the entries still to be visited. Unlike reset, later
  // settings are not announced again.
  for (std::size_t i = m_frames.back().size(); left > 0 && i-- > 0;) {
    if (std::find(ids, ids + count, m_frames.back()[i].first) == ids + count) continue;
    remove_at(i);
    --left;
  }
}

void attributes_stack::apply_style(int kind, int number) {
  const auto it = m_styles.find({kind, number});
  if (it == m_styles.end()) return;
  const style_record style = it->second;
  // "On" is stored as the value 0, which get can tell from its -1 for no setting. Flags other than
  // 0 and 1 and negative numbers change nothing.
  if (style.bold == 1) set(attr_bold, 0);
  else if (style.bold == 0) reset(attr_bold);
  if (style.italic == 1) set(attr_italic, 0);
  else if (style.italic == 0) reset(attr_italic);
  if (style.font >= 0) set(attr_font, style.font);
  if (style.size >= 0) set(attr_font_size, style.size);
}

void attributes_stack::add_style(const style_record& record) {
  // emplace keeps the first record for a kind and number; later ones are ignored.
  m_styles.emplace(std::make_pair(record.kind, record.number), record);
}

int attributes_stack::get(int id) const {
  for (std::size_t f = m_frames.size(); f-- > 0;) {
    // The counts let frames without the id be skipped unscanned. With size 24 outside and 20
    // inside, the result is 20, and 24 after a pop.
    if (count_of(f, id) == 0) continue;
    for (auto s = m_frames[f].rbegin(); s != m_frames[f].rend(); ++s)
      if (s->first == id) return s->second;
  }
  return -1;
}

}  // namespace text_format_rtf
