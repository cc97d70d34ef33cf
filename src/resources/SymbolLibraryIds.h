#pragma once
// The ids of the symbol libraries' windows: forms, controls, strings and images. The code, the
// string tables (resources/<language>/strings_symbols.inc) and the templates
// (resources/<language>/dialogs_symbols.inc) use them.

#include "platform/base/WinTypes.h"

// The library window's form and the compact chooser's.
constexpr UINT IDD_SYMBOL_LIBRARY = 273;
constexpr UINT IDD_SYMBOL_CHOOSER = 305;

// Controls of both forms.
constexpr int IDC_SYMBOL_NAME = 4;
constexpr int IDC_SYMBOL_RENAME = 1104;
constexpr int IDC_SYMBOL_FIND = 1106;
constexpr int IDC_SYMBOL_LIST = 1121;
constexpr int IDC_SYMBOL_UNSCALED = 1128;
constexpr int IDC_SYMBOL_DATUM = 1129;
constexpr int IDC_SYMBOL_CENTER = 1130;
constexpr int IDC_SYMBOL_SCALE = 1131;
constexpr int IDC_SYMBOL_FIELD2 = 1132;
constexpr int IDC_SYMBOL_FIELD3 = 1133;
constexpr int IDC_SYMBOL_FIELD4 = 1134;
constexpr int IDC_SYMBOL_FIELD5 = 1135;
constexpr int IDC_SYMBOL_PREVIEW = 1136;
constexpr int IDC_SYMBOL_SHOW_LIBRARY = 1168;
constexpr int IDC_SYMBOL_SHOW_CHOOSER = 1169;
constexpr int IDC_SYMBOL_PLACE = 1170;

// The unit words of the scale label (the metric one is IDS_STANDARD_METRIC, 190).
constexpr UINT IDS_ENGLISH_UNITS_WORD = 188;
// The Datum button's two texts.
constexpr UINT IDS_SYMBOL_DATUM = 1003;
constexpr UINT IDS_SYMBOL_DONE = 1004;
// The name of a pasted symbol without one; %04d its number.
constexpr UINT IDS_NEW_SYMBOL_NAME = 1164;

// The arrows that switch between the window and the chooser (the Find dialog's fold images).
constexpr UINT IDB_SYMBOL_SHOW_LIBRARY = 296;
constexpr UINT IDB_SYMBOL_SHOW_CHOOSER = 297;
// The preview's cursor in datum mode.
constexpr UINT IDC_SYMBOL_DATUM_CURSOR = 176;
