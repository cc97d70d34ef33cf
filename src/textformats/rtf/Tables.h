#pragma once
// The font and colour tables that the RTF reader fills and the RTF writer writes out.
// processor_base, fonts and colors are shared (virtual) bases, so that a reader sink or a
// writer holds exactly one font table, one colour table and one PostScript-names flag.

#include <map>
#include <string>
#include <vector>

namespace text_format_rtf {

class processor_base {
 public:
  virtual ~processor_base() = default;
  // When set, the writer spells font names the PostScript way (no spaces, "MT" suffix).
  virtual bool postscript_names() const { return m_postscript_names; }
  void set_postscript_names(bool on) { m_postscript_names = on; }

 protected:
  bool m_postscript_names = false;
};

struct font_entry {
  std::string name;
  int charset = 0;  // the \fcharset number
};

class fonts : public virtual processor_base {
 public:
  ~fonts() override = default;
  virtual void set_font(int number, const std::string& name, int charset) = 0;
  virtual const std::string& font_name(int number) = 0;
  virtual int font_charset(int number) = 0;
};

class fonts_stack : public virtual fonts {
 public:
  ~fonts_stack() override = default;
  void set_font(int number, const std::string& name, int charset) override;
  // A lookup of a number without an entry creates an empty one: the table grows by lookups.
  const std::string& font_name(int number) override;
  int font_charset(int number) override;
  // Stores a name not yet in the table under the next free count; callers use find() after.
  virtual void add(const std::string& name, int charset);
  virtual int find(const std::string& name) const;

  const std::map<int, font_entry>& font_entries() const { return m_fonts; }

 protected:
  font_entry& entry(int number);
  std::map<int, font_entry> m_fonts;
};

struct color_entry {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
};

class colors {
 public:
  virtual ~colors() = default;
  // Appends also a colour that is already there, so reader numbers match the document's.
  virtual void push_color(int red, int green, int blue) = 0;
};

class colors_stack : public virtual colors {
 public:
  ~colors_stack() override = default;
  void push_color(int red, int green, int blue) override;
  virtual void add(int red, int green, int blue);
  int find(int red, int green, int blue) const;

  int color_count() const { return static_cast<int>(m_colors.size()); }
  // Null when the number is not in the table.
  const color_entry* color(int number) const;
  const std::vector<color_entry>& color_entries() const { return m_colors; }

 protected:
  std::vector<color_entry> m_colors;
};

}  // namespace text_format_rtf
