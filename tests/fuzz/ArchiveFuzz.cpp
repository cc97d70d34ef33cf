// Fuzz target of the archive's loading side. The input is a stream of operations, each an
// operation byte and what that operation reads from one archive: objects of a few stored
// classes (one holding other objects, one versionable), classes, strings, counts, object
// arrays and lists, arrays of scalars and strings, raw blocks. The first byte picks the file
// (the memory file read in place, or one read through the archive's own buffer), the buffer
// size and the program code page. Every object the stream makes is counted, so that none
// leaks whatever the stream holds; at a clean end the objects read must be alive, and
// storing them again must read back as the same graph.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/base/CodePage.h"
#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

std::unordered_set<CObject*>& Live() {
  static std::unordered_set<CObject*> live;
  return live;
}

// The objects of the stored classes below and of the library's stored collections count
// themselves in and out.
class CFuzzObject : public CObject {
 public:
  CFuzzObject() { Live().insert(this); }
  ~CFuzzObject() override { Live().erase(this); }
};

template <class Base>
class Tracked : public Base {
 public:
  Tracked() { Live().insert(this); }
  ~Tracked() override { Live().erase(this); }
};

class CFzLeaf : public CFuzzObject {
  DECLARE_SERIAL(CFzLeaf)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_b << m_text;
    else
      ar >> m_b >> m_text;
  }
  BYTE m_b = 0;
  CString m_text;
};

// Holds any object and, through the typed read, one of its own kind.
class CFzNode : public CFuzzObject {
  DECLARE_SERIAL(CFzNode)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value << m_pAny << m_pNext;
      return;
    }
    ar >> m_value >> m_pAny >> m_pNext;
    if (m_pNext && !m_pNext->IsKindOf(RUNTIME_CLASS(CFzNode))) std::abort();
  }
  LONG m_value = 0;
  CObject* m_pAny = nullptr;
  CFzNode* m_pNext = nullptr;
};

class CFzDerivedNode : public CFzNode {
  DECLARE_SERIAL(CFzDerivedNode)
 public:
  void Serialize(CArchive& ar) override {
    CFzNode::Serialize(ar);
    if (ar.IsStoring())
      ar << m_w;
    else
      ar >> m_w;
  }
  WORD m_w = 0;
};

// What it holds grows with the stored schema; the schema must stay that of this object
// while the objects inside it are read.
class CFzVersioned : public CFuzzObject {
  DECLARE_SERIAL(CFzVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_count << m_name;
      m_items.Serialize(ar);
      m_list.Serialize(ar);
      return;
    }
    const UINT schema = ar.GetObjectSchema();
    ar >> m_count;
    if (schema >= 2) ar >> m_name;
    if (schema >= 3) {
      m_items.Serialize(ar);
      m_list.Serialize(ar);
    }
    if (ar.GetObjectSchema() != schema) std::abort();
  }
  int m_count = 0;
  CString m_name;
  CObArray m_items;
  CObList m_list;
};

IMPLEMENT_SERIAL(CFzLeaf, CObject, 1)
IMPLEMENT_SERIAL(CFzNode, CObject, 2)
IMPLEMENT_SERIAL(CFzDerivedNode, CFzNode, 1)
IMPLEMENT_SERIAL(CFzVersioned, CObject, VERSIONABLE_SCHEMA | 3)

// Read through the archive's own buffer rather than in place.
class CBufferedMemFile : public CMemFile {
 public:
  using CMemFile::CMemFile;
  UINT GetBufferPtr(UINT, UINT = 0, void** = nullptr, void** = nullptr) override { return 0; }
};

enum Op : BYTE {
  opObject,
  opTypedNode,
  opClass,
  opTypedClass,
  opString,
  opCount,
  opObArray,
  opObList,
  opStringArray,
  opScalarArrays,
  opBlock,
  opSerializeClass,
  opFlush,
  opMapObject,
  opStringList,
  opCount_
};

void Children(CObject* o, std::vector<CObject*>& out) {
  if (auto* node = dynamic_cast<CFzNode*>(o)) {
    out.push_back(node->m_pAny);
    out.push_back(node->m_pNext);
  } else if (auto* versioned = dynamic_cast<CFzVersioned*>(o)) {
    for (INT_PTR i = 0; i < versioned->m_items.GetSize(); ++i) out.push_back(versioned->m_items[i]);
    for (POSITION p = versioned->m_list.GetHeadPosition(); p;) out.push_back(versioned->m_list.GetNext(p));
  } else if (auto* array = dynamic_cast<CObArray*>(o)) {
    for (INT_PTR i = 0; i < array->GetSize(); ++i) out.push_back(array->GetAt(i));
  } else if (auto* list = dynamic_cast<CObList*>(o)) {
    for (POSITION p = list->GetHeadPosition(); p;) out.push_back(list->GetNext(p));
  }
}

// Every object reachable from the roots is alive (and its class answers).
void CheckAlive(const std::vector<CObject*>& roots) {
  std::unordered_set<CObject*> seen;
  std::vector<CObject*> work(roots);
  while (!work.empty()) {
    CObject* o = work.back();
    work.pop_back();
    if (!o || !seen.insert(o).second) continue;
    if (!Live().count(o)) std::abort();
    if (!o->GetRuntimeClass()->m_lpszClassName) std::abort();
    Children(o, work);
  }
}

template <class A>
bool SameArray(CObject* a, CObject* b) {
  auto* x = dynamic_cast<A*>(a);
  auto* y = dynamic_cast<A*>(b);
  if (!x) return true;
  if (!y || x->GetSize() != y->GetSize()) return false;
  for (INT_PTR i = 0; i < x->GetSize(); ++i)
    if (!(x->GetAt(i) == y->GetAt(i))) return false;
  return true;
}

bool SameFields(CObject* a, CObject* b) {
  if (a->GetRuntimeClass() != b->GetRuntimeClass()) return false;
  if (auto* x = dynamic_cast<CFzLeaf*>(a)) {
    auto* y = static_cast<CFzLeaf*>(b);
    return x->m_b == y->m_b && x->m_text == y->m_text;
  }
  if (auto* x = dynamic_cast<CFzDerivedNode*>(a)) {
    if (x->m_w != static_cast<CFzDerivedNode*>(b)->m_w) return false;
  }
  if (auto* x = dynamic_cast<CFzNode*>(a)) return x->m_value == static_cast<CFzNode*>(b)->m_value;
  if (auto* x = dynamic_cast<CFzVersioned*>(a)) {
    auto* y = static_cast<CFzVersioned*>(b);
    return x->m_count == y->m_count && x->m_name == y->m_name && x->m_items.GetSize() == y->m_items.GetSize() &&
           x->m_list.GetCount() == y->m_list.GetCount();
  }
  if (auto* x = dynamic_cast<CObArray*>(a)) return x->GetSize() == static_cast<CObArray*>(b)->GetSize();
  if (auto* x = dynamic_cast<CObList*>(a)) return x->GetCount() == static_cast<CObList*>(b)->GetCount();
  if (auto* x = dynamic_cast<CStringList*>(a)) {
    auto* y = static_cast<CStringList*>(b);
    if (x->GetCount() != y->GetCount()) return false;
    for (POSITION p = x->GetHeadPosition(), q = y->GetHeadPosition(); p;)
      if (x->GetNext(p) != y->GetNext(q)) return false;
    return true;
  }
  return SameArray<CByteArray>(a, b) && SameArray<CWordArray>(a, b) && SameArray<CDWordArray>(a, b) &&
         SameArray<CStringArray>(a, b);
}

// The two graphs have the same shape: each object of the first stands for exactly one of the
// second, with the same class and fields.
bool SameGraph(const std::vector<CObject*>& first, const std::vector<CObject*>& second) {
  if (first.size() != second.size()) return false;
  std::map<CObject*, CObject*> forward;
  std::map<CObject*, CObject*> backward;
  std::vector<std::pair<CObject*, CObject*>> work;
  for (std::size_t i = 0; i < first.size(); ++i) work.emplace_back(first[i], second[i]);
  while (!work.empty()) {
    auto [a, b] = work.back();
    work.pop_back();
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    auto f = forward.find(a);
    if (f != forward.end()) {
      if (f->second != b) return false;
      continue;
    }
    if (backward.count(b)) return false;
    forward[a] = b;
    backward[b] = a;
    if (!SameFields(a, b)) return false;
    std::vector<CObject*> ca;
    std::vector<CObject*> cb;
    Children(a, ca);
    Children(b, cb);
    if (ca.size() != cb.size()) return false;
    for (std::size_t i = 0; i < ca.size(); ++i) work.emplace_back(ca[i], cb[i]);
  }
  return true;
}

// What a clean run read: the roots stored again must read back as the same graph.
void CheckStoredAgain(const std::vector<CObject*>& roots, const std::vector<CString>& strings) {
  std::vector<CObject*> again;
  try {
    const bool all = RoundTrip(
        [&](CArchive& ar) {
          ar.WriteCount(roots.size());
          for (CObject* o : roots) ar << o;
          ar.WriteCount(strings.size());
          for (const CString& s : strings) ar << s;
        },
        [&](CArchive& ar) {
          again.resize(ar.ReadCount());
          for (CObject*& o : again) o = ar.ReadObject(nullptr);
          if (ar.ReadCount() != strings.size()) std::abort();
          for (const CString& s : strings) {
            CString t;
            ar >> t;
            if (t != s) std::abort();
          }
        });
    if (!all || !SameGraph(roots, again)) std::abort();
  } catch (CException*) {
    std::abort();
  }
}

void RunOps(CArchive& ar, CFile& file) {
  std::vector<CObject*> roots;
  std::vector<CString> strings;
  CObArray array;
  CObList list;
  for (;;) {
    if (ar.IsBufferEmpty() && file.GetPosition() >= file.GetLength()) break;
    BYTE op;
    ar >> op;
    switch (op % opCount_) {
      case opObject:
        roots.push_back(ar.ReadObject(nullptr));
        break;
      case opTypedNode: {
        CFzNode* node = nullptr;
        ar >> node;
        if (node && !node->IsKindOf(RUNTIME_CLASS(CFzNode))) std::abort();
        roots.push_back(node);
        break;
      }
      case opClass: {
        UINT schema = 0;
        DWORD tag = 0;
        CRuntimeClass* c = ar.ReadClass(nullptr, &schema, &tag);
        if (c && CRuntimeClass::FromName(c->m_lpszClassName) != c) std::abort();
        break;
      }
      case opTypedClass: {
        CRuntimeClass* c = ar.ReadClass(RUNTIME_CLASS(CFzNode));
        if (!c || !c->IsDerivedFrom(RUNTIME_CLASS(CFzNode))) std::abort();
        break;
      }
      case opString: {
        CString s;
        ar >> s;
        strings.push_back(s);
        break;
      }
      case opCount:
        ar.ReadCount();
        break;
      case opObArray:
        array.Serialize(ar);
        for (INT_PTR i = 0; i < array.GetSize(); ++i) roots.push_back(array[i]);
        break;
      case opObList: {
        const INT_PTR before = list.GetCount();
        list.Serialize(ar);
        INT_PTR i = 0;
        for (POSITION p = list.GetHeadPosition(); p; ++i) {
          CObject* o = list.GetNext(p);
          if (i >= before) roots.push_back(o);
        }
        break;
      }
      case opStringArray: {
        CStringArray a;
        a.Serialize(ar);
        for (INT_PTR i = 0; i < a.GetSize(); ++i) strings.push_back(a[i]);
        break;
      }
      case opScalarArrays: {
        CByteArray bytes;
        CWordArray words;
        CDWordArray dwords;
        bytes.Serialize(ar);
        words.Serialize(ar);
        dwords.Serialize(ar);
        break;
      }
      case opBlock: {
        BYTE n = 0;
        BYTE block[255];
        double d;
        bool b;
        ar >> n;
        ar.Read(block, n);
        ar >> d >> b;
        break;
      }
      case opSerializeClass:
        ar.SerializeClass(RUNTIME_CLASS(CFzLeaf));
        break;
      case opFlush:
        ar.Flush();
        break;
      case opMapObject:
        ar.MapObject(roots.empty() ? nullptr : roots.back());
        break;
      case opStringList: {
        CStringList l;
        l.Serialize(ar);
        break;
      }
    }
  }
  CheckAlive(roots);
  CheckStoredAgain(roots, strings);
}

// The library's stored collections, when a stream names them, are made counted.
template <class T>
void CountCreated(CRuntimeClass& c) {
  c.m_pfnCreateObject = []() -> CObject* { return new Tracked<T>; };
}

// Seeds: each operation once with what its writer stores, then a mixed stream.
std::vector<FuzzBytes> MakeSeeds() {
  auto store = [](BYTE mode, const ArchiveAction& write) { return FuzzSeed(mode, StoreBytes(write)); };
  auto op = [](CArchive& ar, Op o) { ar << static_cast<BYTE>(o); };
  std::vector<FuzzBytes> seeds;

  seeds.push_back(store(0, [&](CArchive& ar) {
    CFzNode a;
    CFzDerivedNode b;
    CFzLeaf leaf;
    leaf.m_text = "leaf";
    a.m_value = 7;
    a.m_pAny = &leaf;
    a.m_pNext = &b;
    b.m_pAny = &a;  // a cycle back to the first node
    b.m_pNext = &a;
    op(ar, opObject);
    ar << &a;
    op(ar, opTypedNode);
    ar << &b;
    op(ar, opObject);
    ar << static_cast<CObject*>(nullptr);
  }));
  seeds.push_back(store(1 | (5 << 3), [&](CArchive& ar) {
    CFzVersioned v;
    CFzLeaf l1;
    CFzLeaf l2;
    v.m_count = 3;
    v.m_name = "versioned";
    v.m_items.Add(&l1);
    v.m_items.Add(&l2);
    v.m_list.AddTail(&l1);
    v.m_list.AddTail(static_cast<CObject*>(nullptr));
    op(ar, opObject);
    ar << &v;
    op(ar, opObArray);
    CObArray a;
    a.Add(&l2);
    a.Add(&v);
    a.Serialize(ar);
    op(ar, opObList);
    CObList l;
    l.AddTail(&l1);
    l.Serialize(ar);
  }));
  seeds.push_back(store(2, [&](CArchive& ar) {
    op(ar, opClass);
    ar.WriteClass(RUNTIME_CLASS(CFzLeaf));
    op(ar, opTypedClass);
    ar.WriteClass(RUNTIME_CLASS(CFzDerivedNode));
    op(ar, opSerializeClass);
    ar.SerializeClass(RUNTIME_CLASS(CFzLeaf));
    op(ar, opString);
    ar << CString("short");
    op(ar, opString);
    ar << CString('x', 300);
    op(ar, opCount);
    ar.WriteCount(0x12345);
    op(ar, opCount);
    ar.WriteCount(0xFFFF);
  }));
  seeds.push_back(store(4 | 1, [&](CArchive& ar) {
    CStringArray strings;
    strings.Add("one");
    strings.Add("two");
    op(ar, opStringArray);
    strings.Serialize(ar);
    CByteArray bytes;
    bytes.Add(1);
    CWordArray words;
    words.Add(0x1234);
    CDWordArray dwords;
    dwords.Add(0x12345678);
    op(ar, opScalarArrays);
    bytes.Serialize(ar);
    words.Serialize(ar);
    dwords.Serialize(ar);
    CStringList list;
    list.AddTail("head");
    op(ar, opStringList);
    list.Serialize(ar);
    op(ar, opBlock);
    ar << static_cast<BYTE>(3) << static_cast<BYTE>(1) << static_cast<BYTE>(2) << static_cast<BYTE>(3) << 1.5 << true;
    op(ar, opFlush);
    op(ar, opMapObject);
    op(ar, opObject);
    ar << static_cast<WORD>(1);  // the object just mapped
  }));
  // A Unicode-marked string, a collection named in the stream, and the big index form.
  FuzzBytes unicode{2, opString, 0xFF, 0xFE, 0xFF, 3, 'a', 0, 0xAC, 0x20, 0x3D, 0xD8};
  seeds.push_back(unicode);
  // Arrays inside arrays, one level deeper than the archive reads.
  seeds.push_back(store(0, [&](CArchive& ar) {
    std::vector<CObArray> nested(CArchive::nMaxObjectDepth + 1);
    for (std::size_t i = 0; i + 1 < nested.size(); ++i) nested[i].Add(&nested[i + 1]);
    op(ar, opObject);
    ar << &nested[0];
  }));
  seeds.push_back(store(0, [&](CArchive& ar) {
    CObArray inner;
    CFzLeaf leaf;
    inner.Add(&leaf);
    inner.Add(&leaf);
    op(ar, opObject);
    ar << &inner;
  }));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  CountCreated<CObArray>(CObArray::classCObArray);
  CountCreated<CObList>(CObList::classCObList);
  CountCreated<CByteArray>(CByteArray::classCByteArray);
  CountCreated<CWordArray>(CWordArray::classCWordArray);
  CountCreated<CDWordArray>(CDWordArray::classCDWordArray);
  CountCreated<CStringArray>(CStringArray::classCStringArray);
  CountCreated<CStringList>(CStringList::classCStringList);
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BYTE mode = data[0];
  static const UINT kCodePages[] = {CP_WESTERN, CP_SJIS, CP_UTF8, CP_MACROMAN};
  SetProgramCodePage(kCodePages[(mode >> 1) & 3]);
  FuzzBuffer input(data + 1, size - 1);
  {
    CMemFile memory(input.bytes.get(), static_cast<UINT>(input.length));
    CBufferedMemFile buffered(input.bytes.get(), static_cast<UINT>(input.length));
    CFile& file = (mode & 1) ? static_cast<CFile&>(buffered) : memory;
    FreeStreamFailures([&] {
      CArchive ar(&file, CArchive::load, 128 + 64 * (mode >> 3));
      RunOps(ar, file);
    });
  }
  // Whatever the stream made and nothing holds any more.
  while (!Live().empty()) delete *Live().begin();
  SetProgramCodePage(CP_WESTERN);
  return 0;
}
