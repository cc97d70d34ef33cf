/*
 * Gives code that holds plain CKVShape pointers access to groups, checking the run-time class
 * before each cast. Null and shapes of other classes count as having no members, so callers need
 * no test first.
 */
#include "document/GroupAccess.h"

#include "shapes/KVGroupShape.h"

namespace group_access {

namespace {

CKVGroupShape* AsGroup(CKVShape* shape) {
  return shape && shape->IsKindOf(RUNTIME_CLASS(CKVGroupShape)) ? static_cast<CKVGroupShape*>(shape) : nullptr;
}

}  // namespace

bool IsGroup(const CKVShape* shape) { return shape && shape->IsKindOf(RUNTIME_CLASS(CKVGroupShape)); }

void GetMembers(CKVShape* group, std::vector<CKVShape*>& members) {
  CKVGroupShape* g = AsGroup(group);
  if (!g) return;
  const CKVGroupShape::MemberList& list = g->GetMembers();
  // Appends to the vector; whatever it held before stays.
  for (POSITION pos = list.GetHeadPosition(); pos;) members.push_back(list.GetNext(pos));
}

CKVShape* FindMemberAt(CKVShape* group, POINT devicePoint, const CMapper* mapper) {
  CKVGroupShape* g = AsGroup(group);
  return g ? g->FindMemberAt(devicePoint, mapper, true) : nullptr;
}

bool UpdateIfContains(CKVShape* group, const CKVShape* shape) {
  CKVGroupShape* g = AsGroup(group);
  return g && g->UpdateIfContains(shape);
}

}  // namespace group_access
