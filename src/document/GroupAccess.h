#pragma once
// Group shapes as the layers and the document walk into them: whether a shape is a group,
// its members, the member under a device point and the extent refresh of the groups that
// hold a shape. The group shape answers these once it is part of the program; until then no
// shape is a group and these find nothing.

#include <vector>

#include "platform/base/WinTypes.h"
#include "shapes/Forward.h"

namespace group_access {

bool IsGroup(const CKVShape* shape);
// The group's direct members, front to back; nothing for another shape.
void GetMembers(CKVShape* group, std::vector<CKVShape*>& members);
// The first member hit, searching member groups for their own members; null for none.
CKVShape* FindMemberAt(CKVShape* group, POINT devicePoint, const CMapper* mapper);
// True when the shape is a member at any depth; each group on the way recomputes its extent.
bool UpdateIfContains(CKVShape* group, const CKVShape* shape);

// Calls f on every shape of the list and on every member of a group among them, at any depth.
template <class F>
void ForEachShapeDeep(const std::vector<CKVShape*>& shapes, F&& f) {
  for (CKVShape* shape : shapes) {
    f(shape);
    if (!IsGroup(shape)) continue;
    std::vector<CKVShape*> members;
    GetMembers(shape, members);
    ForEachShapeDeep(members, f);
  }
}

}  // namespace group_access
