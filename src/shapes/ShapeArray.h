#pragma once
// The shapes of a layer, frontmost first; the layer owns them.
//
// Every call that can change which shapes the array holds, or hands out a writable element,
// steps the revision, so that what was worked out from the list (the layer's spatial index)
// knows when to look again. Reads through a const array leave it alone.

#include <cstdint>

#include "platform/files/Collections.h"
#include "shapes/KVShape.h"

class CKVShapeArray : public CTypedPtrArray<CObArray, CKVShape*> {
  using Base = CTypedPtrArray<CObArray, CKVShape*>;

 public:
  // Walks from the last shape to the first with a 1-based position that starts at the count:
  // gives the shape at position - 1 and steps the position down, so the walk ends at 0. A
  // position outside 1 to the count throws CInvalidArgException.
  CKVShape* GetPrev(INT_PTR& position) const;

  std::uint64_t GetRevision() const { return m_nRevision; }

  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) { Changed(), Base::SetSize(nNewSize, nGrowBy); }
  void RemoveAll() { Changed(), Base::RemoveAll(); }
  void SetAt(INT_PTR nIndex, CKVShape* ptr) { Changed(), Base::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, CKVShape* ptr) { Changed(), Base::SetAtGrow(nIndex, ptr); }
  INT_PTR Add(CKVShape* ptr) { return Changed(), Base::Add(ptr); }
  INT_PTR Append(const CKVShapeArray& src) { return Changed(), Base::Append(src); }
  void Copy(const CKVShapeArray& src) { Changed(), Base::Copy(src); }
  void InsertAt(INT_PTR nIndex, CKVShape* ptr, INT_PTR nCount = 1) { Changed(), Base::InsertAt(nIndex, ptr, nCount); }
  void InsertAt(INT_PTR nStartIndex, CKVShapeArray* pNewArray) { Changed(), Base::InsertAt(nStartIndex, pNewArray); }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) { Changed(), Base::RemoveAt(nIndex, nCount); }
  void Serialize(CArchive& ar) override;

  CKVShape* GetAt(INT_PTR nIndex) const { return Base::GetAt(nIndex); }
  CKVShape* operator[](INT_PTR nIndex) const { return Base::GetAt(nIndex); }
  CKVShape*& operator[](INT_PTR nIndex) { return Changed(), Base::ElementAt(nIndex); }
  CKVShape*& ElementAt(INT_PTR nIndex) { return Changed(), Base::ElementAt(nIndex); }
  CKVShape* const* GetData() const { return Base::GetData(); }
  CKVShape** GetData() { return Changed(), Base::GetData(); }

 private:
  void Changed() { ++m_nRevision; }

  std::uint64_t m_nRevision = 0;
};
