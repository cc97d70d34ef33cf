/*
 * Stands in for a document wherever code asks a CUnitsDocument for its units and scale: a test
 * assigns the public fields, and each override returns what they hold at the time of the call.
 */
#pragma once
// A document for the unit system: its scale-and-units settings as plain fields.

#include <vector>

#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"
#include "platform/files/Collections.h"

class FakeUnitsDocument : public CUnitsDocument {
 public:
  SHORT unitCode = CDimUnit::kUnitFeetFractionalInches;
  bool hideMetricUnits = false;
  SHORT lengthPlaces = 2;
  int resolution = 72;
  SHORT angularUnits = 0;
  SHORT anglePlaces = 1;
  // Independent of the ratio below: setting the index changes neither numerator nor denominator,
  // so a test that needs them to agree sets all three.
  int scaleIndex = 0;
  LONG scaleNumerator = 1;
  LONG scaleDenominator = 1;
  std::vector<CString> gridChoices;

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
  // Appends without clearing, so labels already in the array stay; with no choices it returns
  // false and leaves the array as it was.
  bool GetGridChoices(CStringArray& labels) const override {
    for (const CString& choice : gridChoices) labels.Add(choice);
    return !gridChoices.empty();
  }
};
