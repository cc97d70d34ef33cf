#pragma once
// Shared pieces of the unit-system tests: formatters at resolution 72.

#include <gtest/gtest.h>

#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"
#include "support/DecimalCommaLocale.h"
#include "support/FakeUnitsDocument.h"

inline CDimUnit MakeUnit(SHORT unitCode, SHORT places = 2, SHORT angularUnits = 0,
                         SHORT anglePlaces = 0, int scaleIndex = 0) {
  CDimUnit unit;
  unit.m_scaleIndex = scaleIndex;
  unit.Set(unitCode, false, places, 72, angularUnits, anglePlaces);
  return unit;
}

inline LONG Raw(Fixed f) { return f.Raw(); }

