/*
 * Turns a palette object into plain lists of entries or colours and back. The colour functions go
 * through the entry functions, so the GDI calls stand in one place for each direction.
 */
#include "fileformats/DrawingPalette.h"

#include "platform/gdi/GdiObject.h"

std::vector<PALETTEENTRY> GetPaletteEntries(CPalette& palette) {
  std::vector<PALETTEENTRY> entries;
  if (!palette.m_hObject) return entries;
  const int count = palette.GetEntryCount();
  if (count <= 0) return entries;
  entries.resize(static_cast<std::size_t>(count));
  // The second resize cuts the list to the number of entries the call really copied.
  entries.resize(palette.GetPaletteEntries(0, static_cast<UINT>(count), entries.data()));
  return entries;
}

std::vector<COLORREF> GetPaletteColours(CPalette& palette) {
  std::vector<COLORREF> colours;
  for (const PALETTEENTRY& e : GetPaletteEntries(palette)) colours.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  return colours;
}

void SetPaletteEntries(CPalette& palette, const std::vector<PALETTEENTRY>& entries) {
  // The old object must go first, because CreatePalette attaches its new handle to an empty
  // CPalette.
  palette.DeleteObject();
  if (entries.empty()) return;
  // LOGPALETTE already contains one entry, so the block has room for one more than is used.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries.size());
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) logical->palPalEntry[i] = entries[i];
  palette.CreatePalette(logical);
}

void SetPaletteColours(CPalette& palette, const std::vector<COLORREF>& colours) {
  std::vector<PALETTEENTRY> entries;
  entries.reserve(colours.size());
  for (COLORREF c : colours) entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
  SetPaletteEntries(palette, entries);
}
