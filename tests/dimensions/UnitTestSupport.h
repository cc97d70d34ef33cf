#pragma once
// Shared pieces of the unit-system tests: formatters at resolution 72 and a guard that
// switches the process to a decimal-comma locale.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"
#include "support/FakeUnitsDocument.h"

inline CDimUnit MakeUnit(SHORT unitCode, SHORT places = 2, SHORT angularUnits = 0,
                         SHORT anglePlaces = 0, int scaleIndex = 0) {
  CDimUnit unit;
  unit.m_scaleIndex = scaleIndex;
  unit.Set(unitCode, false, places, 72, angularUnits, anglePlaces);
  return unit;
}

inline LONG Raw(Fixed f) { return f.Raw(); }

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
