#include "platform/base/Object.h"

#include <map>
#include <string>

namespace {

// Built on first use: class records register themselves from static initialisers of any
// translation unit, in no particular order.
std::map<std::string, CRuntimeClass*, std::less<>>& ClassList() {
  static std::map<std::string, CRuntimeClass*, std::less<>> list;
  return list;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), AFX_NO_SCHEMA, nullptr,
                                       nullptr};
static const AfxClassInit vellara_class_init_CObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (!pBaseClass) return FALSE;
  for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  auto& list = ClassList();
  auto it = list.find(std::string_view(lpszClassName));
  return it == list.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

void AfxRegisterRuntimeClass(CRuntimeClass* pClass) {
  if (pClass && pClass->m_lpszClassName) ClassList()[pClass->m_lpszClassName] = pClass;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
CRuntimeClass* CObject::GetThisClass() { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

void CObject::Serialize(CArchive&) {}
