#pragma once
// Shared pieces of the unit-system tests: formatters at resolution 72, a document fake and a
// guard that switches the process to a decimal-comma locale.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"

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

class FakeUnitsDocument : public CUnitsDocument {
 public:
  SHORT unitCode = CDimUnit::kUnitFeetFractionalInches;
  bool hideMetricUnits = false;
  SHORT lengthPlaces = 2;
  int resolution = 72;
  SHORT angularUnits = 0;
  SHORT anglePlaces = 1;
  int scaleIndex = 0;
  LONG scaleNumerator = 1;
  LONG scaleDenominator = 1;

  SHORT GetUnitCode() const override { return unitCode; }
  bool GetHideMetricUnits() const override { return hideMetricUnits; }
  SHORT GetLengthPlaces() const override { return lengthPlaces; }
  int GetResolution() const override { return resolution; }
  SHORT GetAngularUnits() const override { return angularUnits; }
  SHORT GetAnglePlaces() const override { return anglePlaces; }
  int GetActiveLayerScaleIndex() const override { return scaleIndex; }
  void GetActiveLayerScale(LongRatio& scale) const override {
    scale = LongRatio{scaleNumerator, scaleDenominator};
  }
};
