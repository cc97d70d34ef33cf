#pragma once
// The ids of the text-formats area: the XML resources (print-ticket templates) that the
// sibling-format writers fill in.

#include "platform/base/WinTypes.h"

constexpr UINT IDR_XML_PAGE_FORMAT_A4 = 341;      // holds the marker "%CUSTOMPAPER%"
constexpr UINT IDR_XML_PRINT_SETTINGS = 342;
constexpr UINT IDR_XML_PAGE_FORMAT_LETTER = 343;
constexpr UINT IDR_XML_CUSTOM_PAPER = 344;        // a fragment: the entry that replaces the marker
constexpr UINT IDR_XML_PRINT_SETTINGS_BOM = 345;  // begins with a UTF-8 byte-order mark
