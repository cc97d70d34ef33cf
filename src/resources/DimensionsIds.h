#pragma once
// The ids of the dimensions area: the string-table texts of the unit formatter's marks and of
// the dimensions, and the cursors of a dimension's drag. The code and the string tables
// (resources/<language>/strings_dimensions.inc) both use them.

#include "platform/base/WinTypes.h"

// Angle marks.
constexpr UINT IDS_DEGREE_MARK = 653;
constexpr UINT IDS_MINUTE_MARK = 654;
constexpr UINT IDS_SECOND_MARK = 655;
constexpr UINT IDS_DEGREE_LETTER = 656;
constexpr UINT IDS_MINUTE_QUOTE = 657;
constexpr UINT IDS_MINUTE_LETTER = 658;
constexpr UINT IDS_SECOND_QUOTE = 659;
constexpr UINT IDS_SECOND_LETTER = 660;
// Foot, inch and metric marks.
constexpr UINT IDS_FOOT_MARK = 661;
constexpr UINT IDS_FOOT_QUOTE = 662;
constexpr UINT IDS_FOOT_LETTERS = 663;
constexpr UINT IDS_INCH_MARK = 664;
constexpr UINT IDS_INCH_QUOTE = 665;
constexpr UINT IDS_INCH_LETTERS = 666;
constexpr UINT IDS_MILLIMETRE_MARK = 667;
constexpr UINT IDS_CENTIMETRE_MARK = 668;
constexpr UINT IDS_DECIMETRE_MARK = 669;
constexpr UINT IDS_METRE_MARK = 670;
// The unit suffix of kind k (0 to 8) is IDS_UNIT_SUFFIX + k; kind 8 has no text.
constexpr UINT IDS_UNIT_SUFFIX = 720;
constexpr UINT IDS_SUFFIX_SQUARE_INCHES = IDS_UNIT_SUFFIX + 0;
constexpr UINT IDS_SUFFIX_SQUARE_FEET = IDS_UNIT_SUFFIX + 1;
constexpr UINT IDS_SUFFIX_METRES = IDS_UNIT_SUFFIX + 2;
constexpr UINT IDS_SUFFIX_DECIMETRES = IDS_UNIT_SUFFIX + 3;
constexpr UINT IDS_SUFFIX_CENTIMETRES = IDS_UNIT_SUFFIX + 4;
constexpr UINT IDS_SUFFIX_MILLIMETRES = IDS_UNIT_SUFFIX + 5;
constexpr UINT IDS_SUFFIX_DECIMAL_FEET = IDS_UNIT_SUFFIX + 6;
constexpr UINT IDS_SUFFIX_DECIMAL_INCHES = IDS_UNIT_SUFFIX + 7;
// The fraction bar; the minus signs, also set between whole inches and their fraction.
constexpr UINT IDS_FRACTION_BAR = 730;
constexpr UINT IDS_MINUS_SIGN = 731;
constexpr UINT IDS_MINUS_ALT1 = 732;
constexpr UINT IDS_MINUS_ALT2 = 733;

// The Edit Coordinates titles of the dimensions (their fields are the shapes' labels).
constexpr UINT IDS_FIELDS_DIMENSION = 601;
constexpr UINT IDS_FIELDS_ANGULAR_DIMENSION = 629;
// The diameter and radius symbols, in front of the value or behind it.
constexpr UINT IDS_DIAMETER_LEADING = 710;
constexpr UINT IDS_DIAMETER_TRAILING = 711;
constexpr UINT IDS_RADIUS_LEADING = 712;
constexpr UINT IDS_RADIUS_TRAILING = 713;

// The cursors of a text sliding along a horizontal or a vertical dimension line.
constexpr UINT IDC_DIM_SLIDE_HORIZONTAL = 191;
constexpr UINT IDC_DIM_SLIDE_VERTICAL = 192;
