#pragma once
// The ids of the dimensions area: the string-table texts of the unit formatter's marks, of the
// dimensions and of the dimension dialogs, those dialogs' templates and controls, and the cursors
// of a dimension's drag. The code, the string tables (resources/<language>/strings_dimensions.inc)
// and the templates (resources/<language>/dialogs_dimensions.inc) use them.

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

// Names and units of the dimension standards.
constexpr UINT IDS_STANDARD_ANSI = 189;
constexpr UINT IDS_STANDARD_METRIC = 190;
constexpr UINT IDS_STANDARD_INCHES = 800;
constexpr UINT IDS_STANDARD_MILLIMETRES = 801;
// The undo step of a changed dimension format.
constexpr UINT IDS_DIM_FORMAT_CHANGE = 549;
// The choices of the format dialogs' lists: the first text of each, the others follow in the
// order of their values.
constexpr UINT IDS_DIM_TYPE_FIRST = 740;         // "Linear", "Radial", "Angular"
constexpr UINT IDS_TEXT_DISPLAY_FIRST = 750;     // "Horizontal", "Along Line", "Above", "Below"
constexpr UINT IDS_LEADER_FIRST = 760;           // "None", "Left", "Right"
constexpr UINT IDS_SYMBOL_FIRST = 770;           // "None", "Leading", "Trailing"
constexpr UINT IDS_TOLERANCE_FIRST = 780;        // "None", "One", "Two", "Limits"
constexpr UINT IDS_ROUND_OFF_NONE = 790;         // before the grid choices

// Dialog templates.
constexpr UINT IDD_DIM_STANDARD = 220;
constexpr UINT IDD_EDIT_DIM_STANDARD = 221;
constexpr UINT IDD_DIM_FORMAT = 222;
constexpr UINT IDD_EDIT_DIM_FORMAT = 223;

// Controls of the format dialogs (the type is a list in one, a text in the other).
constexpr int IDC_DIM_TYPE = 1090;
constexpr int IDC_DIM_TEXT_DISPLAY = 1091;
constexpr int IDC_DIM_TEXT_CENTRED = 103;
constexpr int IDC_DIM_TEXT_FRAMED = 104;
constexpr int IDC_DIM_WITNESS_LINES = 105;
constexpr int IDC_DIM_ARROWS_INSIDE = 106;
constexpr int IDC_DIM_ROUND_OFF = 107;
constexpr int IDC_DIM_LEADER = 108;
constexpr int IDC_DIM_SYMBOL = 109;
constexpr int IDC_DIM_TOLERANCE = 110;
constexpr int IDC_DIM_TOLERANCE1 = 111;
constexpr int IDC_DIM_TOLERANCE2 = 112;
constexpr int IDC_DIM_TOLERANCE1_UNIT = 113;
constexpr int IDC_DIM_TOLERANCE2_UNIT = 114;
constexpr int IDC_DIM_LABEL_SHOWN = 115;
constexpr int IDC_DIM_LABEL = 116;
constexpr int IDC_DIM_STANDARDS = 117;
// Both the tool-default format and the tool-default standard have it.
constexpr int IDC_DIM_REVERT = 1107;

// Controls of the standard dialogs: the ten numbers in their order, then the two texts.
constexpr int IDC_STD_WITNESS_EXTENSION = 102;
constexpr int IDC_STD_WITNESS_GAP = 103;
constexpr int IDC_STD_TEXT_GAP = 104;
constexpr int IDC_STD_LEADER_LENGTH = 105;
constexpr int IDC_STD_OUTSIDE_LENGTH = 106;
constexpr int IDC_STD_TOLERANCE_TEXT_SCALE = 107;
constexpr int IDC_STD_TOLERANCE_SPACE_SCALE = 108;
constexpr int IDC_STD_CENTRE_LENGTH = 109;
constexpr int IDC_STD_CENTRE_GAP = 110;
constexpr int IDC_STD_CENTRE_EXTENSION = 111;
constexpr int IDC_STD_NAME = 1098;
constexpr int IDC_STD_UNITS = 1099;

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
