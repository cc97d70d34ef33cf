#include "document/GroupAccess.h"

namespace group_access {

bool IsGroup(const CKVShape*) { return false; }

void GetMembers(CKVShape*, std::vector<CKVShape*>&) {}

CKVShape* FindMemberAt(CKVShape*, POINT, const CMapper*) { return nullptr; }

bool UpdateIfContains(CKVShape*, const CKVShape*) { return false; }

}  // namespace group_access
