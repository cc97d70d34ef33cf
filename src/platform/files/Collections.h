#pragma once
// The class library's collections: growable arrays, doubly linked lists with POSITION
// iteration, and hash maps. A bad index or position throws CInvalidArgException; a size that
// cannot be allocated throws CMemoryException. Arrays and lists are objects with an archive
// form, so they live with CArchive.

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/files/Archive.h"

// An opaque place in a list or map.
struct VellaraPosition_;
using POSITION = VellaraPosition_*;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))

// Element helpers the containers use; specialise them for a type that needs other rules.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
  if constexpr (std::is_pointer_v<K>) {
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
    std::uint64_t v = static_cast<std::uint64_t>(key);
    return static_cast<UINT>(v ^ (v >> 32));
  } else {
    static_assert(std::is_pointer_v<K>, "HashKey needs a specialisation for this key type");
    return 0;
  }
}
inline UINT HashString(const char* key) {
  UINT hash = 0;
  if (key)
    while (*key) hash = (hash << 5) + hash + static_cast<BYTE>(*key++);
  return hash;
}
template <>
inline UINT HashKey<LPCTSTR>(LPCTSTR key) { return HashString(key); }
template <>
inline UINT HashKey<const CString&>(const CString& key) { return HashString(key.GetString()); }
template <>
inline UINT HashKey<CString>(CString key) { return HashString(key.GetString()); }

namespace vellara_detail {
// Arrays refuse sizes that no drawing needs, before asking the allocator.
constexpr std::size_t kMaxArrayBytes = 0x7FFFFFFFu;
}  // namespace vellara_detail

// ---------------------------------------------------------------------------------------------
// CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
  static_assert(!std::is_same_v<TYPE, bool>, "use CArray<BYTE> or CArray<BOOL>");

 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    Reserve(nNewSize);
    try {
      m_data.resize(static_cast<std::size_t>(nNewSize));
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (nIndex >= GetSize()) {
      TYPE copy(newElement);  // the argument may live in this array
      SetSize(nIndex + 1);
      m_data[static_cast<std::size_t>(nIndex)] = std::move(copy);
    } else {
      m_data[static_cast<std::size_t>(nIndex)] = newElement;
    }
  }
  INT_PTR Add(ARG_TYPE newElement) {
    Reserve(GetSize() + 1);
    try {
      m_data.push_back(newElement);
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    return GetSize() - 1;
  }
  INT_PTR Append(const CArray& src) {
    if (&src == this) AfxThrowInvalidArgException();
    INT_PTR old = GetSize();
    Reserve(old + src.GetSize());
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return old;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }

  // Inserting at or beyond the end grows the array up to the index first.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount <= 0) AfxThrowInvalidArgException();
    TYPE copy(newElement);
    if (nIndex >= GetSize()) {
      SetSize(nIndex + nCount);
      for (INT_PTR i = 0; i < nCount; ++i) m_data[static_cast<std::size_t>(nIndex + i)] = copy;
    } else {
      Reserve(GetSize() + nCount);
      m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), copy);
    }
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
    if (pNewArray->IsEmpty()) return;
    std::vector<TYPE> items(pNewArray->m_data);
    if (nStartIndex >= GetSize()) SetSize(nStartIndex);
    Reserve(GetSize() + static_cast<INT_PTR>(items.size()));
    m_data.insert(m_data.begin() + nStartIndex, items.begin(), items.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || nIndex > GetSize() || nCount > GetSize() - nIndex)
      AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

  // The element count, then the elements (SerializeElements).
  void Serialize(CArchive& ar) override;

 protected:
  std::size_t Checked(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<std::size_t>(nIndex);
  }
  void Reserve(INT_PTR n) {
    if (n < 0 || static_cast<std::size_t>(n) > vellara_detail::kMaxArrayBytes / sizeof(TYPE))
      AfxThrowMemoryException();
    std::size_t want = static_cast<std::size_t>(n);
    if (want <= m_data.capacity()) return;
    std::size_t grown = m_data.capacity() + (m_nGrowBy > 0 ? static_cast<std::size_t>(m_nGrowBy) : m_data.capacity() / 2);
    std::size_t limit = vellara_detail::kMaxArrayBytes / sizeof(TYPE);
    if (grown > limit) grown = limit;
    try {
      m_data.reserve(want > grown ? want : grown);
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    } catch (const std::length_error&) {
      AfxThrowMemoryException();
    }
  }

  std::vector<TYPE> m_data;
  INT_PTR m_nGrowBy = 0;
};

// ---------------------------------------------------------------------------------------------
// CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  CList(const CList& other) : CObject(), m_nBlockSize(other.m_nBlockSize) { AddTail(&other); }
  CList& operator=(const CList& other) {
    if (this != &other) {
      RemoveAll();
      AddTail(&other);
    }
    return *this;
  }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* node = NonEmpty(m_pNodeHead);
    TYPE value = std::move(node->data);
    Unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = NonEmpty(m_pNodeTail);
    TYPE value = std::move(node->data);
    Unlink(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pNodeHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pNodeTail, nullptr, newElement); }
  void AddHead(const CList* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    CList copy(*pNewList);  // the list may be this one
    for (CNode* n = copy.m_pNodeTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    if (pNewList == this) {
      CList copy(*pNewList);
      AddTail(&copy);
      return;
    }
    for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) AddTail(n->data);
  }

  void RemoveAll() {
    CNode* n = m_pNodeHead;
    while (n) {
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }
  TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &CNode::pNext)->data; }
  const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, &CNode::pNext)->data; }
  TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &CNode::pPrev)->data; }
  const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, &CNode::pPrev)->data; }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Node(position)); }

  // A null position inserts at the head (before) or at the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddHead(newElement);
    CNode* n = Node(position);
    return InsertNode(n->pPrev, n, newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    CNode* n = Node(position);
    return InsertNode(n, n->pNext, newElement);
  }

  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* n = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; n; n = n->pNext)
      if (CompareElements<TYPE, std::remove_cv_t<std::remove_reference_t<ARG_TYPE>>>(&n->data, &searchValue))
        return ToPos(n);
    return nullptr;
  }
  // Null when the index is outside the list.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pNodeHead;
    while (nIndex-- > 0) n = n->pNext;
    return ToPos(n);
  }

  // The element count, then the elements; loading appends to the list.
  void Serialize(CArchive& ar) override;

 protected:
  static POSITION ToPos(CNode* n) { return reinterpret_cast<POSITION>(n); }
  static CNode* Node(POSITION pos) {
    if (!pos || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(pos);
  }
  // The node at the position; the position moves on along `link`.
  static CNode* Step(POSITION& rPosition, CNode* CNode::*link) {
    CNode* n = Node(rPosition);
    rPosition = ToPos(n->*link);
    return n;
  }
  static CNode* NonEmpty(CNode* n) {
    if (!n) AfxThrowInvalidArgException();
    return n;
  }
  POSITION InsertNode(CNode* prev, CNode* next, ARG_TYPE value) {
    CNode* n;
    try {
      n = new CNode{next, prev, TYPE(value)};
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    if (prev) prev->pNext = n; else m_pNodeHead = n;
    if (next) next->pPrev = n; else m_pNodeTail = n;
    ++m_nCount;
    return ToPos(n);
  }
  void Unlink(CNode* n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pNodeHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pNodeTail = n->pPrev;
    delete n;
    --m_nCount;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
  INT_PTR m_nBlockSize;
};

// ---------------------------------------------------------------------------------------------
// CMap

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

 public:
  using BASE_KEY = KEY;
  using BASE_ARG_KEY = ARG_KEY;
  using BASE_VALUE = VALUE;
  using BASE_ARG_VALUE = ARG_VALUE;

  explicit CMap(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  CMap(const CMap& other) : CObject(), m_nHashTableSize(other.m_nHashTableSize), m_nBlockSize(other.m_nBlockSize) {
    CopyFrom(other);
  }
  CMap& operator=(const CMap& other) {
    if (this != &other) {
      RemoveAll();
      m_nHashTableSize = other.m_nHashTableSize;
      CopyFrom(other);
    }
    return *this;
  }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the number of buckets; the entries already present are kept.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    if (nHashSize == 0) AfxThrowInvalidArgException();
    std::vector<CAssoc*> entries;
    for (CAssoc* head : m_table)
      for (CAssoc* a = head; a; a = a->pNext) entries.push_back(a);
    m_nHashTableSize = nHashSize;
    m_table.clear();
    if (bAllocNow || !entries.empty()) m_table.assign(nHashSize, nullptr);
    // Re-link in reverse so that each bucket keeps its order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      CAssoc* a = *it;
      UINT b = a->nHashValue % m_nHashTableSize;
      a->pNext = m_table[b];
      m_table[b] = a;
    }
  }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* a = Find(key);
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  VALUE& operator[](ARG_KEY key) {
    CAssoc* a = Find(key);
    if (!a) a = NewAssoc(key);
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (m_table.empty()) return FALSE;
    UINT hash = HashKey<ARG_KEY>(key);
    CAssoc** link = &m_table[hash % m_nHashTableSize];
    for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
      if (a->nHashValue == hash && CompareElements(&a->key, &key)) {
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    for (CAssoc*& head : m_table) {
      CAssoc* a = head;
      while (a) {
        CAssoc* next = a->pNext;
        delete a;
        a = next;
      }
      head = nullptr;
    }
    m_table.clear();
    m_nCount = 0;
  }

  // Iteration runs bucket by bucket; within a bucket the newest entry comes first.
  POSITION GetStartPosition() const {
    for (CAssoc* head : m_table)
      if (head) return reinterpret_cast<POSITION>(head);
    return nullptr;
  }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (!rNextPosition || rNextPosition == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
    rKey = a->key;
    rValue = a->value;
    CAssoc* next = a->pNext;
    for (UINT b = a->nHashValue % m_nHashTableSize + 1; !next && b < m_nHashTableSize; ++b) next = m_table[b];
    rNextPosition = reinterpret_cast<POSITION>(next);
  }

 protected:
  CAssoc* Find(ARG_KEY key) const {
    if (m_table.empty()) return nullptr;
    UINT hash = HashKey<ARG_KEY>(key);
    for (CAssoc* a = m_table[hash % m_nHashTableSize]; a; a = a->pNext)
      if (a->nHashValue == hash && CompareElements(&a->key, &key)) return a;
    return nullptr;
  }
  CAssoc* NewAssoc(ARG_KEY key) {
    if (m_table.empty()) m_table.assign(m_nHashTableSize, nullptr);
    UINT hash = HashKey<ARG_KEY>(key);
    CAssoc*& head = m_table[hash % m_nHashTableSize];
    CAssoc* a;
    try {
      a = new CAssoc{head, hash, KEY(key), VALUE()};
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    head = a;
    ++m_nCount;
    return a;
  }
  void CopyFrom(const CMap& other) {
    if (other.m_table.empty()) return;
    m_table.assign(m_nHashTableSize, nullptr);
    for (UINT b = 0; b < m_nHashTableSize; ++b) {
      CAssoc** tail = &m_table[b];
      for (CAssoc* a = other.m_table[b]; a; a = a->pNext) {
        *tail = new CAssoc{nullptr, a->nHashValue, a->key, a->value};
        tail = &(*tail)->pNext;
        ++m_nCount;
      }
    }
  }

  std::vector<CAssoc*> m_table;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
  INT_PTR m_nBlockSize;
};

// ---------------------------------------------------------------------------------------------
// The named collections

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  // The element count, then each element as an object record.
  void Serialize(CArchive& ar) override;
};
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
};
class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};
class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};
class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};
class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};
class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  // The element count, then each element as an object record; loading appends to the list.
  void Serialize(CArchive& ar) override;
};
class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

#define VELLARA_DECLARE_MAP(name, KEY, ARG_KEY, VALUE, ARG_VALUE)      \
  class name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {           \
    DECLARE_DYNAMIC(name)                                              \
   public:                                                             \
    explicit name(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}       \
  };
VELLARA_DECLARE_MAP(CMapPtrToPtr, void*, void*, void*, void*)
VELLARA_DECLARE_MAP(CMapPtrToWord, void*, void*, WORD, WORD)
VELLARA_DECLARE_MAP(CMapWordToPtr, WORD, WORD, void*, void*)
VELLARA_DECLARE_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*)
VELLARA_DECLARE_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*)
VELLARA_DECLARE_MAP(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*)
VELLARA_DECLARE_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR)
#undef VELLARA_DECLARE_MAP

// ---------------------------------------------------------------------------------------------
// Typed pointer collections over CObArray/CPtrArray, CObList/CPtrList and the pointer maps.
// TYPE is a pointer type; for the CObject collections its class derives from CObject.

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Elem = typename BASE_CLASS::BASE_TYPE;

 public:
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(Base::GetAt(nIndex)); }
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(Base::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { Base::SetAt(nIndex, static_cast<Elem>(ptr)); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { Base::SetAtGrow(nIndex, static_cast<Elem>(newElement)); }
  INT_PTR Add(TYPE newElement) { return Base::Add(static_cast<Elem>(newElement)); }
  INT_PTR Append(const CTypedPtrArray& src) { return Base::Append(src); }
  void Copy(const CTypedPtrArray& src) { Base::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    Base::InsertAt(nIndex, static_cast<Elem>(newElement), nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { Base::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(Base::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(Base::GetData()); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Elem = typename BASE_CLASS::BASE_TYPE;

 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  TYPE& GetHead() { return reinterpret_cast<TYPE&>(Base::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(Base::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(Base::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(Base::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(Base::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(Base::RemoveTail()); }
  POSITION AddHead(TYPE newElement) { return Base::AddHead(static_cast<Elem>(newElement)); }
  POSITION AddTail(TYPE newElement) { return Base::AddTail(static_cast<Elem>(newElement)); }
  void AddHead(CTypedPtrList* pNewList) { Base::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { Base::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(Base::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(Base::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(Base::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(Base::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(Base::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(Base::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { Base::SetAt(pos, static_cast<Elem>(newElement)); }
  POSITION InsertBefore(POSITION position, TYPE newElement) {
    return Base::InsertBefore(position, static_cast<Elem>(newElement));
  }
  POSITION InsertAfter(POSITION position, TYPE newElement) {
    return Base::InsertAfter(position, static_cast<Elem>(newElement));
  }
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    return Base::Find(static_cast<Elem>(searchValue), startAfter);
  }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using Base = BASE_CLASS;
  using BaseKey = typename BASE_CLASS::BASE_KEY;
  using BaseArgKey = typename BASE_CLASS::BASE_ARG_KEY;
  using BaseValue = typename BASE_CLASS::BASE_VALUE;

 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  BOOL Lookup(BaseArgKey key, VALUE& rValue) const {
    BaseValue v;
    if (!Base::Lookup(key, v)) return FALSE;
    rValue = static_cast<VALUE>(v);
    return TRUE;
  }
  VALUE& operator[](BaseArgKey key) { return reinterpret_cast<VALUE&>(Base::operator[](key)); }
  void SetAt(KEY key, VALUE newValue) { Base::SetAt((BaseArgKey)key, static_cast<BaseValue>(newValue)); }
  BOOL RemoveKey(KEY key) { return Base::RemoveKey((BaseArgKey)key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    BaseKey k;
    BaseValue v;
    Base::GetNextAssoc(rPosition, k, v);
    rKey = (KEY)k;
    rValue = static_cast<VALUE>(v);
  }
};

// ---------------------------------------------------------------------------------------------
// Archive forms

// How CArray and CList store their elements: CStrings in their archive form, other plain
// values as their bytes in memory (little-endian). Specialise it for an element type with an
// archive form of its own.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if (nCount <= 0) return;
  if constexpr (std::is_same_v<TYPE, CString>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) {
        ar << pElements[i];
      } else {
        ar >> pElements[i];
      }
    }
  } else if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
    BYTE* p = reinterpret_cast<BYTE*>(pElements);
    std::size_t left = static_cast<std::size_t>(nCount) * sizeof(TYPE);
    while (left) {
      UINT piece = static_cast<UINT>(left < 0x40000000u ? left : 0x40000000u);
      if (ar.IsStoring()) {
        ar.Write(p, piece);
      } else {
        ar.Read(p, piece);
      }
      p += piece;
      left -= piece;
    }
  } else {
    AfxThrowNotSupportedException();
  }
}

namespace vellara_detail {
// Elements are read a piece at a time, so that a lying count runs into the end of the stream
// rather than into a huge allocation.
constexpr std::size_t kLoadPieceBytes = 0x10000;
}  // namespace vellara_detail

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    SerializeElements<TYPE>(ar, GetData(), GetSize());
    return;
  }
  DWORD_PTR count = ar.ReadCount();
  // No stream holds that many elements; as a signed size it would read as none at all.
  if (count > static_cast<DWORD_PTR>(PTRDIFF_MAX)) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  RemoveAll();
  const INT_PTR piece = static_cast<INT_PTR>(std::max<std::size_t>(1, vellara_detail::kLoadPieceBytes / sizeof(TYPE)));
  for (INT_PTR done = 0, total = static_cast<INT_PTR>(count); done < total;) {
    INT_PTR n = total - done < piece ? total - done : piece;
    SetSize(done + n);
    SerializeElements<TYPE>(ar, GetData() + done, n);
    done += n;
  }
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* n = m_pNodeHead; n; n = n->pNext) SerializeElements<TYPE>(ar, &n->data, 1);
    return;
  }
  for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
    TYPE value{};
    SerializeElements<TYPE>(ar, &value, 1);
    AddTail(value);
  }
}
