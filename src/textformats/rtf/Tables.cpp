#include "textformats/rtf/Tables.h"

namespace text_format_rtf {

void fonts_stack::set_font(int number, const std::string& name, int charset) {
  font_entry& e = m_fonts[number];
  e.name = name;
  e.charset = charset;
}

font_entry& fonts_stack::entry(int number) {
  if (number < 0) number = 0;
  return m_fonts[number];
}

const std::string& fonts_stack::font_name(int number) { return entry(number).name; }

int fonts_stack::font_charset(int number) { return entry(number).charset; }

void fonts_stack::add(const std::string& name, int charset) {
  if (find(name) >= 0) return;
  // The count is the next number of a table filled by add() alone; a table with gaps may
  // already hold that number, which must not be overwritten.
  int number = static_cast<int>(m_fonts.size());
  while (m_fonts.count(number)) ++number;
  font_entry& e = m_fonts[number];
  e.name = name;
  e.charset = charset;
}

int fonts_stack::find(const std::string& name) const {
  for (const auto& [number, e] : m_fonts)
    if (e.name == name) return number;
  return -1;
}

void colors_stack::push_color(int red, int green, int blue) {
  m_colors.push_back({static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                      static_cast<unsigned char>(blue)});
}

void colors_stack::add(int red, int green, int blue) {
  if (find(red, green, blue) < 0) push_color(red, green, blue);
}

int colors_stack::find(int red, int green, int blue) const {
  const auto r = static_cast<unsigned char>(red);
  const auto g = static_cast<unsigned char>(green);
  const auto b = static_cast<unsigned char>(blue);
  for (size_t i = 0; i < m_colors.size(); ++i)
    if (m_colors[i].red == r && m_colors[i].green == g && m_colors[i].blue == b)
      return static_cast<int>(i);
  return -1;
}

const color_entry* colors_stack::color(int number) const {
  if (number < 0 || number >= color_count()) return nullptr;
  return &m_colors[static_cast<size_t>(number)];
}

}  // namespace text_format_rtf
