#pragma once
// The program's XML resources: the print-ticket templates that the sibling-format writers
// fill in. Their lines end in a carriage return and a line feed, as resource texts do.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "resources/TextformatsIds.h"

// The whole text of an XML resource; false for an id that is not one.
bool LoadXmlResource(UINT id, CString& text);

// Registers the templates as resources of type "XML", for callers that find them through
// FindResource, LoadResource and SizeofResource. Run once at start-up.
void RegisterXmlResources();
