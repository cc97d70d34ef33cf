#pragma once
// Symbol libraries made for tests, fuzz seeds and benchmarks: shapes placed as a creator leaves
// them, gradients, entries added as the window adds them, and ".dsy" bytes on disk.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libraries/symbols/SymbolLibraryDoc.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "support/ArchiveBytes.h"
#include "support/PlacedShape.h"

namespace symbol_libraries {

inline LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

inline CKVRectangle* Box(double x, double y, double w, double h, const char* name = "") {
  auto* box = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner),
                         {Pt(x, y), Pt(x + w, y), Pt(x + w, y + h), Pt(x, y + h)});
  if (*name) box->SetInfoFields(name, "", "", "", "");
  return box;
}

inline CKVLineShape* Line(double x1, double y1, double x2, double y2) {
  return PlaceShape(new CKVLineShape(Pt(x1, y1), Pt(x2, y2), 0));
}

inline CGradientPack Gradient(COLORREF from, COLORREF to, double angle = 0) {
  CGradientPack g;
  g.m_positions.Add(0.0);
  g.m_colors.Add(from);
  g.m_positions.Add(1.0);
  g.m_colors.Add(to);
  g.m_angle = angle;
  return g;
}

// Puts the gradient in the library's next slot with an item for it; the item's index.
inline int AddGradient(CSymbolLibraryDoc& doc, const CGradientPack& gradient) {
  const int slot = doc.GetGradientCount();
  doc.GetGradients()[slot] = gradient;
  doc.SetGradientCount(slot + 1);
  return doc.AddPackedItem(CPackedItem::kindGradient, slot);
}

// Fills the shape with packed item `index` (a pen or fill of kind 2).
inline void FillWithItem(CKVShape* shape, int index) {
  shape->SetFillModelRaw(FillModel(FillModel::kindPattern, static_cast<DWORD>(index)));
}

inline CSymLibEntry* Add(CSymbolLibraryDoc& doc, CKVShape* shape, LONG resolution = 72, LONG scale = 4) {
  auto* entry = new CSymLibEntry(shape, resolution, scale);
  doc.AddSymbol(entry);
  return entry;
}

inline std::vector<BYTE> Stored(CSymbolLibraryDoc& doc) {
  return StoreBytes([&](CArchive& ar) { doc.Serialize(ar); }, [&](CArchive& ar) { ar.m_pDocument = &doc; });
}

inline void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<BYTE> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

inline void Put32(std::vector<BYTE>& bytes, std::int32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

}  // namespace symbol_libraries
