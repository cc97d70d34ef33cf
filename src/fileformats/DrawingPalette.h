#pragma once
// A document palette's entries as the drawing files read and write them.

#include <vector>

#include "platform/gdi/GdiTypes.h"

class CPalette;

// Every entry of the palette; none when it has no palette object.
std::vector<PALETTEENTRY> GetPaletteEntries(CPalette& palette);
std::vector<COLORREF> GetPaletteColours(CPalette& palette);
// Replaces the palette by a new one of these entries (none for an empty list).
void SetPaletteEntries(CPalette& palette, const std::vector<PALETTEENTRY>& entries);
// The same with the colours, their flags 0.
void SetPaletteColours(CPalette& palette, const std::vector<COLORREF>& colours);
