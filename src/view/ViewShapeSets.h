#pragma once
// Inside the view: the sets of shapes that its commands work over.

#include <unordered_set>
#include <vector>

#include "document/GroupAccess.h"
#include "shapes/LinkVertex.h"
#include "view/VellaraView.h"

namespace view_sets {

// The selected shapes and, for a selected group, its members at any depth.
inline std::unordered_set<const CKVShape*> SelectedDeep(const CShapeList& selection) {
  std::vector<CKVShape*> shapes;
  for (POSITION pos = selection.GetHeadPosition(); pos;) shapes.push_back(selection.GetNext(pos));
  std::unordered_set<const CKVShape*> all;
  group_access::ForEachShapeDeep(shapes, [&](CKVShape* s) { all.insert(s); });
  return all;
}

// Copies of the links of `from` whose shape is in `shapes`, purged.
inline void CopyLinksOf(const CLinkVertexList& from, const std::unordered_set<const CKVShape*>& shapes, CLinkVertexList& to) {
  for (POSITION pos = from.GetHeadPosition(); pos;) {
    const CLinkVertex* link = from.GetNext(pos);
    if (link->m_pShape && shapes.count(link->m_pShape)) to.AddTail(new CLinkVertex(*link));
  }
  to.Purge();
}

// Shows the tool as chosen on the main frame's tool palette (through the view's frame).
void ShowToolOnPalette(UINT toolId);

}  // namespace view_sets
