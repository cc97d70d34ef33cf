#pragma once
// CDimUnit: the unit system of a document. It turns lengths, areas and angles into the texts
// the user reads, and typed texts back into values.
//
// Three kinds of numbers meet here:
// - document lengths: Fixed values in drawing units;
// - display values: doubles in the unit the user chose (millimetres ... metres, decimal feet,
//   or inches for every inch-based display), already multiplied out by the layer scale;
// - internal values: a display value times denominator x factor, which the formatters take.
// FixedToValue and ValueToFixed cross between the first two; the parsers yield display values.
//
// All numbers are written and read with a decimal point, whatever the process locale is.

#include "geometry/Fixed.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDimUnit {
 public:
  // Display kinds (the field m_kind).
  enum Kind : int {
    kSquareInches = 0,  // only selects the unit mark of areas
    kSquareFeet = 1,    // only selects the unit mark of areas
    kMetres = 2,
    kDecimetres = 3,
    kCentimetres = 4,
    kMillimetres = 5,
    kDecimalFeet = 6,
    kDecimalInches = 7,
    kFeetFractionalInches = 8,
    kFeetDecimalInches = 9,
    kFractionalInches = 10,
    kPlainNumber = 11,  // a number without a unit mark
  };

  // Unit codes of Set.
  enum UnitCode : SHORT {
    kUnitMillimetres = 0,
    kUnitCentimetres = 1,
    kUnitDecimetres = 2,
    kUnitMetres = 3,
    kUnitFractionalInches = 0x403,
    kUnitFeetFractionalInches = 0x404,
    kUnitDecimalInches = 0x4000,
    kUnitFeetDecimalInches = 0x4001,
    kUnitDecimalFeet = 0x4002,
  };

  // Angular units of zero or above; a negative value -n means user units, n to a circle.
  enum AngularUnits : SHORT {
    kDecimalDegrees = 0,
    kDegreesMinutes = 1,
    kDegreesMinutesSeconds = 2,
  };

  CDimUnit();
  virtual ~CDimUnit();
  CDimUnit(const CDimUnit&) = default;
  CDimUnit& operator=(const CDimUnit&) = default;

  // English unit codes are those with a bit of 0x4400 set.
  static bool IsEnglishUnitCode(SHORT unitCode) { return (unitCode & 0x4400) != 0; }

  // Stores the settings, then kind, factor and denominator from the unit code. An unknown
  // unit code leaves kind, factor and denominator as they were. The resolution is not kept.
  void Set(SHORT unitCode, bool hideMetricUnits, SHORT places, int resolution, SHORT angularUnits,
           SHORT anglePlaces);
  // Set with a new unit code and resolution, keeping the other settings.
  void SetFor(SHORT unitCode, SHORT resolution);

  CString FormatLength(double internalValue, bool noUnits) const;
  CString FormatValue(double displayValue, bool noUnits) const;
  // Ends in the superscript two (byte 0xB2).
  CString FormatArea(double internalArea) const;
  CString FormatAngle(Fixed angle, bool noPlaces) const;
  // The compact form of the number edit control's angle fields: "30° 15'", " 30'", "0°".
  CString FormatAngleDMS(Fixed angle) const;

  double FixedToValue(const LongRatio& scale, Fixed length) const;
  Fixed ValueToFixed(const LongRatio& scale, double displayValue) const;

  // Reads a typed length as a display value. An empty text fails and leaves the value as it
  // was; after any other failure the value is not to be used.
  bool ParseLength(LPCTSTR text, double& displayValue) const;
  // Reads a typed angle in degrees; true when the whole text was read. An empty text or a
  // mark out of place fails and leaves the angle as it was; text left behind the numbers
  // fails with the angle of what was read, so keep the last accepted angle elsewhere.
  bool ParseAngle(LPCTSTR text, Fixed& angle) const;

  // The fields, in their order. The document writes the scale index of its active layer here.
  int m_kind = kPlainNumber;
  int m_scaleIndex = 0;
  bool m_hideMetricUnits = false;
  double m_factor = 1.0;      // document units per display unit (per 1/64 inch when fractional)
  SHORT m_denominator = 1;    // 64 for the fractional kinds
  SHORT m_places = 0;         // for the fractional kinds only zero versus non-zero matters
  SHORT m_angularUnits = kDecimalDegrees;
  SHORT m_anglePlaces = 0;

 private:
  class Reader;
  friend class Reader;
  CString FormatDecimal(double value, int kind) const;
};
