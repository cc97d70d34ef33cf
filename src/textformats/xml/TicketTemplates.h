#pragma once
// The program's XML resources: the print-ticket templates that the sibling-format writers
// fill in. Their lines end in a carriage return and a line feed, as resource texts do.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

constexpr UINT IDR_XML_PAGE_FORMAT_A4 = 341;      // holds the marker "%CUSTOMPAPER%"
constexpr UINT IDR_XML_PRINT_SETTINGS = 342;
constexpr UINT IDR_XML_PAGE_FORMAT_LETTER = 343;
constexpr UINT IDR_XML_CUSTOM_PAPER = 344;        // a fragment: the entry that replaces the marker
constexpr UINT IDR_XML_PRINT_SETTINGS_BOM = 345;  // begins with a UTF-8 byte-order mark

// The whole text of an XML resource; false for an id that is not one.
bool LoadXmlResource(UINT id, CString& text);

// Registers the templates as resources of type "XML", for callers that find them through
// FindResource, LoadResource and SizeofResource. Run once at start-up.
void RegisterXmlResources();
