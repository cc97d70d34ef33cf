#pragma once
// The document's angle snap: how many steps a full circle is cut into for constrained
// directions, and the choices offered for it, built from the angular units. A circle has 360
// units in the degree formats, or the user's own number for negative angular units (-256:
// 256 units a circle).
//
// The choices are whole step sizes in units ("15°" for degrees) or fractions of a unit
// ("1/2"); choosing one sets the steps to the units per circle divided by it.

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/files/Collections.h"

struct AngleSnap {
  AngleSnap() { Rebuild(); }

  // Empties the choices and builds them for the current units, selecting the one that
  // matches the current steps (none when none does).
  void Rebuild();
  // Selects choice i and sets the steps from its text; a negative index (or one beyond the
  // choices) turns the snap off. Selecting the selected choice again changes nothing.
  void Select(int index);
  // New steps drop the selection and rebuild, which selects a matching choice.
  void SetSteps(SHORT steps);
  // New units drop a selected choice together with its steps; steps set without a choice
  // stay. The choices are rebuilt.
  void SetAngularUnits(LONG units);

  // 360, or minus the angular units when those are negative.
  std::int64_t UnitsPerCircle() const;

  SHORT m_nSteps = 0;       // 0: angle snap off
  LONG m_nSelected = -1;    // -1: none
  LONG m_nAngularUnits = 0; // 0 decimal degrees, 1 degrees and minutes, 2 with seconds
  CStringArray m_choices;
};
