#include "textformats/rtf/AttributesStack.h"

#include <algorithm>

namespace text_format_rtf {

void attributes_stack::on_change(int, int, int) {}

void attributes_stack::set(int id, int value) {
  if (m_frames.empty()) return;
  m_frames.back().emplace_back(id, value);
  on_change(id, value, 1);
}

void attributes_stack::push() { m_frames.emplace_back(); }

void attributes_stack::pop() {
  if (m_frames.empty()) return;
  clear_frame();
  m_frames.pop_back();
}

int attributes_stack::reset(int id) {
  if (m_frames.empty() || m_frames.back().empty()) return 0;
  // Settings made after the one removed are taken off and put back in their order, so that
  // a listener sees them take effect again.
  std::vector<setting> kept;
  while (!m_frames.back().empty()) {
    const setting s = m_frames.back().back();
    m_frames.back().pop_back();
    if (s.first == id) {
      on_change(s.first, s.second, 0);
      break;
    }
    kept.push_back(s);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    if (m_frames.empty()) break;
    m_frames.back().push_back(*it);
    on_change(it->first, it->second, 1);
  }
  return 1;
}

void attributes_stack::drop_frame() {
  if (!m_frames.empty()) m_frames.pop_back();
}

void attributes_stack::clear_frame() {
  while (!m_frames.empty() && !m_frames.back().empty()) {
    const setting s = m_frames.back().back();
    m_frames.back().pop_back();
    on_change(s.first, s.second, 0);
  }
}

void attributes_stack::clear_cell() { clear_frame(); }

void attributes_stack::reset_list(const int* ids, int count) {
  if (m_frames.empty() || !ids || count <= 0) return;
  for (size_t i = m_frames.back().size(); i-- > 0;) {
    if (m_frames.empty() || i >= m_frames.back().size()) break;
    const setting s = m_frames.back()[i];
    if (std::find(ids, ids + count, s.first) == ids + count) continue;
    m_frames.back().erase(m_frames.back().begin() + static_cast<std::ptrdiff_t>(i));
    on_change(s.first, s.second, 0);
  }
}

void attributes_stack::apply_style(int kind, int number) {
  const auto it = m_styles.find({kind, number});
  if (it == m_styles.end()) return;
  const style_record style = it->second;
  if (style.bold == 1) set(attr_bold, 0);
  else if (style.bold == 0) reset(attr_bold);
  if (style.italic == 1) set(attr_italic, 0);
  else if (style.italic == 0) reset(attr_italic);
  if (style.font >= 0) set(attr_font, style.font);
  if (style.size >= 0) set(attr_font_size, style.size);
}

void attributes_stack::add_style(const style_record& record) {
  m_styles.emplace(std::make_pair(record.kind, record.number), record);
}

int attributes_stack::get(int id) const {
  for (auto f = m_frames.rbegin(); f != m_frames.rend(); ++f)
    for (auto s = f->rbegin(); s != f->rend(); ++s)
      if (s->first == id) return s->second;
  return -1;
}

}  // namespace text_format_rtf
