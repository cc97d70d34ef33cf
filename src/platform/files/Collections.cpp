#include "platform/files/Collections.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)

void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    // A layer's shapes come by the million: the objects a little ahead, and their entries in
    // the archive's index table, are fetched into the cache while this one is written.
    constexpr std::size_t kAhead = 8;
    const std::size_t n = m_data.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) ar.PrefetchObject(m_data[i + kAhead]);
      ar << m_data[i];
    }
    return;
  }
  DWORD_PTR count = ar.ReadCount();
  RemoveAll();
  // Each object takes at least two bytes of the stream, so the array grows with what is read.
  for (DWORD_PTR i = 0; i < count; ++i) {
    CObject* pOb = ar.ReadObject(nullptr);
    Add(pOb);
  }
}

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (CNode* n = m_pNodeHead; n; n = n->pNext) ar << n->data;
    return;
  }
  for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) AddTail(ar.ReadObject(nullptr));
}
