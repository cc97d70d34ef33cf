#pragma once
// CObject and run-time class information: class names, schema numbers, the recorded base class
// that kind tests follow, and dynamic creation by the class name stored in archives.

#include "platform/base/WinTypes.h"

class CArchive;
class CObject;

// A schema number with this bit accepts any stored schema; the object's Serialize asks for the
// stored one through CArchive::GetObjectSchema.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of a class that cannot be stored (dynamic or dynamically creatable only).
constexpr UINT AFX_NO_SCHEMA = 0xFFFFu;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // AFX_NO_SCHEMA unless serializable; may carry VERSIONABLE_SCHEMA
  CObject* (*m_pfnCreateObject)();  // null when the class is not dynamically creatable
  CRuntimeClass* m_pBaseClass;     // the base named in the class record, not the C++ base

  // A new object of this class, or null when the class cannot be created dynamically.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  BOOL IsSerializable() const { return m_wSchema != AFX_NO_SCHEMA; }

  // The registered class of this name (exact, case-sensitive), or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);
};

// Adds a class record to the program's class list; done by the IMPLEMENT_ macros at start-up.
void AfxRegisterRuntimeClass(CRuntimeClass* pClass);

struct AfxClassInit {
  explicit AfxClassInit(CRuntimeClass* pNewClass) { AfxRegisterRuntimeClass(pNewClass); }
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  static CRuntimeClass* GetThisClass();
  // True when this object's class is pClass or has it among its recorded bases.
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;
  virtual void Serialize(CArchive& ar);

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                  \
 public:                                             \
  static CRuntimeClass class##class_name;            \
  static CRuntimeClass* GetThisClass() { return &class##class_name; } \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define VELLARA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                    \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),   \
                                                 static_cast<UINT>(schema), create,                   \
                                                 RUNTIME_CLASS(base_class_name)};                      \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }            \
  static const AfxClassInit vellara_class_init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  VELLARA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, AFX_NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                              \
  CObject* class_name::CreateObject() { return new class_name; }                      \
  VELLARA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, AFX_NO_SCHEMA, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                         \
  CObject* class_name::CreateObject() { return new class_name; }                      \
  VELLARA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, &class_name::CreateObject)

// The object as the given class when it is of that kind, else null.
template <class T>
T* AfxDynamicDownCast(CObject* pObject) {
  return (pObject && pObject->IsKindOf(T::GetThisClass())) ? static_cast<T*>(pObject) : nullptr;
}
template <class T>
const T* AfxDynamicDownCast(const CObject* pObject) {
  return (pObject && pObject->IsKindOf(T::GetThisClass())) ? static_cast<const T*>(pObject) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (AfxDynamicDownCast<class_name>(object))
