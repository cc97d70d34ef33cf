#pragma once
// Helpers of the document tests: a document's archive form as bytes and back, little-endian
// reads of those bytes, and a shape that answers hit tests as told and notes how it is drawn.

#include <cstring>
#include <string>
#include <vector>

#include "document/VellaraDoc.h"
#include "render/DrawContext.h"
#include "shapes/KVShape.h"
#include "support/ArchiveBytes.h"

inline std::vector<BYTE> StoreDocument(CVellaraDoc& doc) {
  return StoreBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

// True when the document read every byte.
inline bool LoadDocument(CVellaraDoc& doc, const std::vector<BYTE>& bytes) {
  return LoadBytes(bytes, [&](CArchive& ar) { doc.Serialize(ar); });
}

// A part serializer's bytes, and reading them into a document.
using DocPart = void (CVellaraDoc::*)(CArchive&);
inline std::vector<BYTE> StorePart(CVellaraDoc& doc, DocPart part) {
  return StoreBytes([&](CArchive& ar) { (doc.*part)(ar); });
}
inline bool LoadPart(CVellaraDoc& doc, DocPart part, const std::vector<BYTE>& bytes) {
  return LoadBytes(bytes, [&](CArchive& ar) { (doc.*part)(ar); });
}

template <class T>
T ReadAt(const std::vector<BYTE>& bytes, std::size_t offset) {
  T v{};
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

inline std::vector<BYTE> Slice(const std::vector<BYTE>& bytes, std::size_t offset, std::size_t count) {
  return std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// A shape over a fixed extent: it is hit when told so, counts its hit tests and remembers
// whether it was drawn grayed. Not stored.
class CProbeShape : public CKVShape {
 public:
  explicit CProbeShape(const LongRect& extent, bool hit = true) : m_bHit(hit) { SetExtent(extent); }

  LongRect CalcExtent() const override { return GetExtent(); }
  bool HitTest(POINT, const CMapper*) override {
    ++hitTests;
    return m_bHit;
  }
  void Draw(CDrawContext* dc) override {
    ++draws;
    drawnGrayed = dc->m_bGrayed;
    if (drawOrder) drawOrder->push_back(this);
  }

  bool m_bHit;
  int hitTests = 0;
  int draws = 0;
  bool drawnGrayed = false;
  std::vector<const CKVShape*>* drawOrder = nullptr;
};

inline LongRect Rect(int l, int t, int r, int b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }
