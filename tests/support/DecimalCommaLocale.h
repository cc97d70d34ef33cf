#pragma once

#include <clocale>
#include <string>

// Sets LC_ALL to a locale whose decimal separator is a comma for its lifetime.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    m_saved = previous ? previous : "C";
    m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
  bool active() const { return m_active; }

 private:
  std::string m_saved;
  bool m_active = false;
};
