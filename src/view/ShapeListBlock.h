#pragma once
// The shape-list block ("Vellara Shape List") as a paste reads it: the unit resolution and
// scale the shapes were drawn at, their reference point, the packed items they use by index,
// the shapes backmost first and the links among them. The block comes from anywhere: it is
// read whole and checked before anyone takes from it.

#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/base/WinTypes.h"
#include "render/PackedItem.h"
#include "shapes/LinkVertex.h"

class CKVShape;
class CVersionDoc;

struct ShapeListBlock {
  ShapeListBlock() = default;
  ShapeListBlock(const ShapeListBlock&) = delete;
  ShapeListBlock& operator=(const ShapeListBlock&) = delete;
  // What nobody took: the links, then the shapes with their labels.
  ~ShapeListBlock();

  // A shape leaves its label behind, as a shape of the layer; here nobody else has it.
  static void DeleteWithLabel(CKVShape* shape);

  std::int32_t resolution = 0;
  std::int32_t scaleIndex = 0;
  LongPoint reference;
  // Each with its index in the copying document's list (0 to 2047, each once), patterns and
  // gradients only; the items own what they read.
  std::vector<std::pair<int, CPackedItem>> items;
  std::vector<CKVShape*> shapes;  // backmost first, owned until taken
  CLinkVertexList links;          // naming shapes of the block only
};

// Reads the block with `doc` as the archive's document, at the current version whatever the
// document's. A block that cannot be read throws CArchiveException; `block` then holds nothing
// the caller must free.
void ReadShapeListBlock(HGLOBAL data, CVersionDoc* doc, ShapeListBlock& block);
