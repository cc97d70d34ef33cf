#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

using Bytes = std::vector<BYTE>;

// A stored class: an int32 value and a reference to another node.
class CArNode : public CObject {
  DECLARE_SERIAL(CArNode)
 public:
  explicit CArNode(LONG v = 0) : m_value(v) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value << m_pOther;
    } else {
      m_schemaSeen = ar.GetObjectSchema();
      ar >> m_value >> m_pOther;
    }
  }
  LONG m_value;
  CArNode* m_pOther = nullptr;
  UINT m_schemaSeen = 0;
};
class CArLeaf : public CObject {
  DECLARE_SERIAL(CArLeaf)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_b; else ar >> m_b;
  }
  BYTE m_b = 0;
};
class CArVersioned : public CObject {
  DECLARE_SERIAL(CArVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_schemaSeen = ar.GetObjectSchema();
  }
  UINT m_schemaSeen = 0;
};
class CArDynamic : public CObject {
  DECLARE_DYNAMIC(CArDynamic)
};

// Twelve classes of empty objects, for streams of many kinds in turn.
#define AR_KIND(n)                           \
  class CArKind##n : public CObject {        \
    DECLARE_SERIAL(CArKind##n)               \
   public:                                   \
    void Serialize(CArchive&) override {}    \
  };                                         \
  IMPLEMENT_SERIAL(CArKind##n, CObject, 1)
AR_KIND(0) AR_KIND(1) AR_KIND(2) AR_KIND(3) AR_KIND(4) AR_KIND(5)
AR_KIND(6) AR_KIND(7) AR_KIND(8) AR_KIND(9) AR_KIND(10) AR_KIND(11)
#undef AR_KIND

IMPLEMENT_SERIAL(CArNode, CObject, 1)
IMPLEMENT_SERIAL(CArLeaf, CObject, 1)
IMPLEMENT_SERIAL(CArVersioned, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_DYNAMIC(CArDynamic, CObject)

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes NewClass(WORD schema, const std::string& name) {
  return Concat({{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(name.size()), 0}, Text(name)});
}
Bytes Le32(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// A graph of three classes: 0x9000 leaves, so that indexes pass into the big forms, 300 nodes
// that refer to one another (written inside one another, back-references, nulls, a cycle),
// two versioned objects introduced past index 0x7FFF, a mapped object that is never written,
// strings of every length form and counts.
struct MixedGraph {
  std::vector<CArLeaf*> leaves;
  std::vector<CArNode*> nodes;
  CArVersioned* first = nullptr;
  CArVersioned* second = nullptr;
  CArNode* mapped = nullptr;
};
constexpr int kGraphLeaves = 0x9000;
constexpr int kGraphNodes = 300;

void WriteGraph(CArchive& ar, const MixedGraph& g) {
  for (int i = 0; i < kGraphLeaves; ++i) {
    if (i % 1000 == 0) {
      ar << g.nodes[static_cast<std::size_t>(i / 1000)] << CString('s', i % 300);
      ar.WriteCount(static_cast<DWORD_PTR>(i) * 3);
    }
    ar << g.leaves[static_cast<std::size_t>(i)];
    if (i % 4099 == 0) ar << g.leaves[static_cast<std::size_t>(i / 2)] << WORD(i) << double(i) / 8;
    if (i == 0x8800) ar << g.first;
    if (i == 0x8900) ar << g.second << g.first;
  }
  ar.MapObject(g.mapped);
  for (CArNode* n : g.nodes) ar << n;
  ar << g.mapped << static_cast<CObject*>(nullptr) << CString('L', 0x10000);
  ar.SerializeClass(RUNTIME_CLASS(CArLeaf));
}

// Reads what WriteGraph wrote into g, whose mapped object the caller gives.
void ReadGraph(CArchive& ar, MixedGraph& g) {
  g.leaves.assign(kGraphLeaves, nullptr);
  g.nodes.assign(kGraphNodes, nullptr);
  for (int i = 0; i < kGraphLeaves; ++i) {
    if (i % 1000 == 0) {
      CString s;
      ar >> g.nodes[static_cast<std::size_t>(i / 1000)] >> s;
      EXPECT_EQ(s, CString('s', i % 300));
      EXPECT_EQ(ar.ReadCount(), static_cast<DWORD_PTR>(i) * 3);
    }
    ar >> g.leaves[static_cast<std::size_t>(i)];
    if (i % 4099 == 0) {
      CArLeaf* again = nullptr;
      WORD w = 0;
      double d = 0;
      ar >> again >> w >> d;
      EXPECT_EQ(again, g.leaves[static_cast<std::size_t>(i / 2)]);
      EXPECT_EQ(w, WORD(i));
      EXPECT_EQ(d, double(i) / 8);
    }
    if (i == 0x8800) ar >> g.first;
    if (i == 0x8900) {
      CArVersioned* again = nullptr;
      ar >> g.second >> again;
      EXPECT_EQ(again, g.first);
    }
  }
  ar.MapObject(g.mapped);
  for (CArNode*& n : g.nodes) {
    CArNode* read = nullptr;
    ar >> read;
    if (n) {
      EXPECT_EQ(read, n);
    }
    n = read;
  }
  CArNode* mapped = nullptr;
  CObject* none = g.mapped;
  CString big;
  ar >> mapped >> none >> big;
  EXPECT_EQ(mapped, g.mapped);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(big.GetLength(), 0x10000);
  ar.SerializeClass(RUNTIME_CLASS(CArLeaf));
}

// FNV-1a over the bytes.
std::uint64_t Checksum(const Bytes& bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (BYTE b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

}  // namespace

TEST(CArchive, ScalarsAreLittleEndianWithoutPadding) {
  Bytes bytes = StoreBytes([](CArchive& ar) {
    ar << BYTE(0x81) << WORD(0x1234) << SHORT(-2) << LONG(-5) << DWORD(0xA1B2C3D4) << int(7) << UINT(8) << true
       << false << 1.5f << -2.0 << LONGLONG(-3) << ULONGLONG(0x0102030405060708ull) << WCHAR(0x3042) << char('z');
  });
  Bytes expected = {0x81, 0x34, 0x12, 0xFE, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 7, 0, 0, 0, 8, 0,
                    0, 0, 1, 0, 0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF,
                    0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0x42, 0x30, 'z'};
  EXPECT_EQ(bytes, expected);

  LoadBytes(bytes, [](CArchive& ar) {
    BYTE b; WORD w; SHORT s; LONG l; DWORD d; int i; UINT u; bool t, f; float fl; double db; LONGLONG ll;
    ULONGLONG ull; WCHAR wc; char c;
    ar >> b >> w >> s >> l >> d >> i >> u >> t >> f >> fl >> db >> ll >> ull >> wc >> c;
    EXPECT_EQ(b, 0x81); EXPECT_EQ(w, 0x1234); EXPECT_EQ(s, -2); EXPECT_EQ(l, -5); EXPECT_EQ(d, 0xA1B2C3D4u);
    EXPECT_EQ(i, 7); EXPECT_EQ(u, 8u); EXPECT_TRUE(t); EXPECT_FALSE(f); EXPECT_EQ(fl, 1.5f); EXPECT_EQ(db, -2.0);
    EXPECT_EQ(ll, -3); EXPECT_EQ(ull, 0x0102030405060708ull); EXPECT_EQ(wc, 0x3042); EXPECT_EQ(c, 'z');
    EXPECT_TRUE(ar.IsBufferEmpty());
  });
}

TEST(CArchive, StringLengthPrefixes) {
  struct Case {
    int length;
    Bytes prefix;
  };
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    CString s('q', c.length);
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << s; });
    ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<std::size_t>(c.length)) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
    CString back("x");
    LoadBytes(bytes, [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, s) << c.length;
  }
  // Bytes above 0x7F and embedded zeros pass unchanged.
  CString raw("\xB1\x00\xFF", 3);
  CString back;
  LoadBytes(StoreBytes([&](CArchive& ar) { ar << raw; }), [&](CArchive& ar) { ar >> back; });
  EXPECT_EQ(back.GetLength(), 3);
  EXPECT_EQ(back, raw);
}

TEST(CArchive, UnicodeStringsAreConvertedToTheProgramCodePage) {
  // 0xFF 0xFFFE marks UTF-16; the length (in characters) follows in its usual forms.
  Bytes shortForm = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0xE9, 0x00, 0x42, 0x30};
  CString s;
  LoadBytes(shortForm, [&](CArchive& ar) { ar >> s; });
  EXPECT_EQ(s, CString("a\xE9?"));  // U+3042 has no place in code page 1252

  SetProgramCodePage(CP_SJIS);
  LoadBytes(shortForm, [&](CArchive& ar) { ar >> s; });
  EXPECT_EQ(s, CString("a?\x82\xA0"));  // U+00E9 has none in 932; U+3042 is 82 A0
  SetProgramCodePage(CP_WESTERN);

  Bytes longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01};
  for (int i = 0; i < 256; ++i) {
    longForm.push_back('z');
    longForm.push_back(0);
  }
  LoadBytes(longForm, [&](CArchive& ar) { ar >> s; });
  EXPECT_EQ(s, CString('z', 256));
}

TEST(CArchive, CountsUseTheEscapeForms) {
  Bytes bytes = StoreBytes([](CArchive& ar) {
    ar.WriteCount(3);
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    ar.WriteCount(0x12345678);
  });
  EXPECT_EQ(bytes, (Bytes{3, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
  LoadBytes(bytes, [](CArchive& ar) {
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    EXPECT_EQ(ar.ReadCount(), 0x12345678u);
  });
}

TEST(CArchive, ObjectArrayOfOneClass) {
  CArLeaf a, b, c;
  a.m_b = 0xA;
  b.m_b = 0xB;
  c.m_b = 0xC;
  CObArray array;
  array.Add(&a);
  array.Add(&b);
  array.Add(&c);
  Bytes bytes = StoreBytes([&](CArchive& ar) { array.Serialize(ar); });
  EXPECT_EQ(bytes, Concat({{0x03, 0x00}, NewClass(1, "CArLeaf"), {0x0A}, {0x01, 0x80, 0x0B}, {0x01, 0x80, 0x0C}}));

  CTypedPtrArray<CObArray, CArLeaf*> back;
  LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[0]->m_b, 0xA);
  EXPECT_EQ(back[2]->m_b, 0xC);
  EXPECT_NE(back[0], back[1]);
  EXPECT_EQ(back[1]->GetRuntimeClass(), RUNTIME_CLASS(CArLeaf));
  for (INT_PTR i = 0; i < back.GetSize(); ++i) delete back[i];
}

TEST(CArchive, ManyClassesInTurnReferToTheirOwnRecords) {
  // Twelve kinds written in turn, three rounds, and some kinds again out of turn: more
  // classes than the archive keeps at hand, so each reference must still name its own record.
  CArKind0 k0[3];
  CArKind1 k1[3];
  CArKind2 k2[3];
  CArKind3 k3[3];
  CArKind4 k4[3];
  CArKind5 k5[3];
  CArKind6 k6[3];
  CArKind7 k7[3];
  CArKind8 k8[3];
  CArKind9 k9[3];
  CArKind10 k10[3];
  CArKind11 k11[3];
  CObject* rounds[3][12];
  for (int r = 0; r < 3; ++r) {
    CObject* row[12] = {&k0[r], &k1[r], &k2[r], &k3[r], &k4[r], &k5[r], &k6[r], &k7[r], &k8[r], &k9[r], &k10[r], &k11[r]};
    std::copy(std::begin(row), std::end(row), rounds[r]);
  }
  // Round 0 in order, round 1 backwards, round 2 odd kinds then even ones.
  std::vector<CObject*> order(rounds[0], rounds[0] + 12);
  for (int k = 11; k >= 0; --k) order.push_back(rounds[1][k]);
  for (int k = 1; k < 12; k += 2) order.push_back(rounds[2][k]);
  for (int k = 0; k < 12; k += 2) order.push_back(rounds[2][k]);

  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (CObject* ob : order) ar << ob;
  });
  // Kind k's class record took index 2k + 1 (its first object 2k + 2).
  Bytes expected;
  for (int k = 0; k < 12; ++k) expected = Concat({expected, NewClass(1, "CArKind" + std::to_string(k))});
  for (std::size_t i = 12; i < order.size(); ++i) {
    const CRuntimeClass* kind = order[i]->GetRuntimeClass();
    int k = 0;
    while (rounds[0][k]->GetRuntimeClass() != kind) ++k;
    const WORD tag = static_cast<WORD>(0x8000 | (2 * k + 1));
    expected = Concat({expected, {BYTE(tag), BYTE(tag >> 8)}});
  }
  EXPECT_EQ(bytes, expected);

  std::vector<std::unique_ptr<CObject>> back;
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) {
    for (std::size_t i = 0; i < order.size(); ++i) back.emplace_back(ar.ReadObject(nullptr));
  }));
  ASSERT_EQ(back.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(back[i]->GetRuntimeClass(), order[i]->GetRuntimeClass()) << i;
}

TEST(CArchive, BackReferencesAndCycles) {
  // a -> b -> a: b's reference to a is written while a is still being written.
  CArNode a(1), b(2);
  a.m_pOther = &b;
  b.m_pOther = &a;
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    ar << &a;
    ar << &b;
    ar << static_cast<CObject*>(nullptr);
  });
  // Indexes: class 1, a 2, b 3.
  EXPECT_EQ(bytes, Concat({NewClass(1, "CArNode"), Le32(1), {0x01, 0x80}, Le32(2), {0x02, 0x00}, {0x03, 0x00},
                           {0x00, 0x00}}));

  CArNode* ra = nullptr;
  CArNode* rb = nullptr;
  CObject* none = &a;
  LoadBytes(bytes, [&](CArchive& ar) { ar >> ra >> rb >> none; });
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(ra->m_value, 1);
  EXPECT_EQ(ra->m_pOther, rb);
  EXPECT_EQ(rb->m_pOther, ra);
  EXPECT_EQ(none, nullptr);
  delete ra;
  delete rb;
}

TEST(CArchive, BigIndexForms) {
  // 0x7FFD leaves take indexes 2..0x7FFE after their class (1); the next class gets 0x7FFF.
  const int kLeaves = 0x7FFD;
  std::vector<CArLeaf> leaves(kLeaves);
  CArNode node(5);
  CArNode node2(6);
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (CArLeaf& l : leaves) ar << &l;
    ar << &node;          // class CArNode: index 0x7FFF, node: 0x8000
    ar << &node2;         // a reference to class 0x7FFF needs the big form
    ar << &node;          // as does a back-reference to object 0x8000
    ar << &leaves[0];     // ... while index 2 stays small
  });
  std::size_t leafBytes = NewClass(1, "CArLeaf").size() + 1 + (kLeaves - 1) * 3;
  Bytes tail(bytes.begin() + static_cast<long>(leafBytes), bytes.end());
  EXPECT_EQ(tail, Concat({NewClass(1, "CArNode"), Le32(5), {0, 0},                  // node
                          {0xFF, 0x7F}, Le32(0x80007FFF), Le32(6), {0, 0},          // node2
                          {0xFF, 0x7F}, Le32(0x8000),                               // node again
                          {0x02, 0x00}}));

  std::vector<CObject*> read;
  LoadBytes(bytes, [&](CArchive& ar) {
    for (int i = 0; i < kLeaves + 4; ++i) {
      CObject* p = nullptr;
      ar >> p;
      read.push_back(p);
    }
  });
  ASSERT_EQ(read.size(), std::size_t(kLeaves + 4));
  EXPECT_EQ(static_cast<CArNode*>(read[kLeaves])->m_value, 5);
  EXPECT_EQ(static_cast<CArNode*>(read[kLeaves + 1])->m_value, 6);
  EXPECT_EQ(read[kLeaves + 2], read[kLeaves]);
  EXPECT_EQ(read[kLeaves + 3], read[0]);
  for (int i = 0; i < kLeaves + 2; ++i) delete read[static_cast<std::size_t>(i)];
}

TEST(CArchive, MixedGraphKeepsItsStoredBytes) {
  std::vector<CArLeaf> leaves(kGraphLeaves);
  std::vector<CArNode> nodes(kGraphNodes);
  CArVersioned first, second;
  CArNode mapped(-1);
  MixedGraph g;
  for (int i = 0; i < kGraphLeaves; ++i) {
    leaves[static_cast<std::size_t>(i)].m_b = BYTE(i * 7);
    g.leaves.push_back(&leaves[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kGraphNodes; ++i) {
    CArNode& n = nodes[static_cast<std::size_t>(i)];
    n.m_value = i * 7919 - 5000;
    n.m_pOther = i % 3 ? &nodes[static_cast<std::size_t>(i * 37 % kGraphNodes)] : nullptr;
    g.nodes.push_back(&n);
  }
  nodes[5].m_pOther = &nodes[5];
  g.first = &first;
  g.second = &second;
  g.mapped = &mapped;

  // The stored form is the class library's, pinned here by its length and checksum.
  const Bytes bytes = StoreBytes([&](CArchive& ar) { WriteGraph(ar, g); });
  EXPECT_EQ(bytes.size(), 182678u);
  EXPECT_EQ(Checksum(bytes), 9467566649584115580ull);
  // The same objects stored again by the next archive: nothing of the last one is seen.
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { WriteGraph(ar, g); }), bytes);

  // Read back, the graph has its shape and stores to the same bytes.
  MixedGraph back;
  CArNode backMapped;
  back.mapped = &backMapped;
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { ReadGraph(ar, back); }));
  ASSERT_NE(back.nodes[7], nullptr);
  EXPECT_EQ(back.nodes[7]->m_value, 7 * 7919 - 5000);
  EXPECT_EQ(back.nodes[7]->m_pOther, back.nodes[7 * 37 % kGraphNodes]);
  EXPECT_EQ(back.nodes[5]->m_pOther, back.nodes[5]);
  EXPECT_EQ(back.leaves[0x8123]->m_b, BYTE(0x8123 * 7));
  EXPECT_EQ(back.second->m_schemaSeen, 2u);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { WriteGraph(ar, back); }), bytes);
  for (CArLeaf* l : back.leaves) delete l;
  for (CArNode* n : back.nodes) delete n;
  delete back.first;
  delete back.second;
}

TEST(CArchive, ArchivesInsideOneAnotherKeepTheirOwnIndexes) {
  // An archive opened while another is under way (a copy made inside Serialize) has indexes
  // of its own, and the outer one goes on with its own.
  CArLeaf a, b;
  const Bytes alone = StoreBytes([&](CArchive& ar) { ar << &a << &b << &a; });
  Bytes inner;
  const Bytes outer = StoreBytes([&](CArchive& ar) {
    ar << &a;
    inner = StoreBytes([&](CArchive& nested) { nested << &b << &a; });
    ar << &b << &a;
  });
  EXPECT_EQ(outer, alone);
  EXPECT_EQ(inner, Concat({NewClass(1, "CArLeaf"), {0}, {0x01, 0x80, 0}}));
  CObject* read[3] = {};
  LoadBytes(alone, [&](CArchive& ar) {
    ar >> read[0];
    LoadBytes(inner, [](CArchive& in) {
      std::unique_ptr<CObject> x(in.ReadObject(nullptr)), y(in.ReadObject(nullptr));
      EXPECT_NE(x, y);
    });
    ar >> read[1] >> read[2];
  });
  EXPECT_EQ(read[0], read[2]);
  EXPECT_NE(read[0], read[1]);
  delete read[0];
  delete read[1];
}

TEST(CArchive, SchemasAreCheckedUnlessVersionable) {
  // A stored class with another schema is refused...
  EXPECT_EQ(ArchiveCause([] {
              LoadBytes(Concat({NewClass(2, "CArLeaf"), {0}}), [](CArchive& ar) { ar.ReadObject(nullptr); });
            }),
            CArchiveException::badSchema);
  // ... unless versionable: any schema reads, and Serialize sees the stored one.
  for (WORD schema : {WORD(1), WORD(2), WORD(7)}) {
    CArVersioned* v = nullptr;
    LoadBytes(NewClass(schema, "CArVersioned"), [&](CArchive& ar) { ar >> v; });
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_schemaSeen, schema);
    delete v;
  }
  // Writing drops the versionable mark.
  CArVersioned v;
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << &v; }), NewClass(2, "CArVersioned"));
  // Serialize called directly: no stored schema.
  CArNode n;
  LoadBytes(Concat({Le32(9), {0, 0}}), [&](CArchive& ar) { n.Serialize(ar); });
  EXPECT_EQ(n.m_schemaSeen, static_cast<UINT>(-1));
  EXPECT_EQ(n.m_value, 9);
}

TEST(CArchive, BadStreamsThrowTheirCause) {
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  };
  const Case cases[] = {
      {"unknown class", Concat({NewClass(1, "CNoSuchClass"), {0}}), CArchiveException::badClass},
      {"class name too long", NewClass(1, std::string(70, 'C')), CArchiveException::badClass},
      {"class that cannot be created", NewClass(0xFFFF, "CArDynamic"), CArchiveException::badClass},
      {"object index beyond", {0x05, 0x00}, CArchiveException::badIndex},
      {"class index 0", {0x00, 0x80}, CArchiveException::badIndex},
      {"class index beyond", {0x07, 0x80}, CArchiveException::badIndex},
      {"class index naming an object", Concat({NewClass(1, "CArLeaf"), {1}, {0x02, 0x80}}), CArchiveException::badIndex},
      {"object index naming a class", Concat({NewClass(1, "CArLeaf"), {1}, {0x01, 0x00}}), CArchiveException::badIndex},
      {"big object index beyond", Concat({{0xFF, 0x7F}, Le32(0x9000)}), CArchiveException::badIndex},
      {"short tag", {0x01}, CArchiveException::endOfFile},
      {"short class name", {0xFF, 0xFF, 1, 0, 7, 0, 'C', 'A'}, CArchiveException::endOfFile},
      {"short object body", Concat({NewClass(1, "CArNode"), {1, 0}}), CArchiveException::endOfFile},
      {"empty", {}, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    // Two reads, so that a second object may refer to the first.
    EXPECT_EQ(ArchiveCause([&] {
                LoadBytes(c.bytes, [](CArchive& ar) {
                  CObject* first = ar.ReadObject(nullptr);
                  std::unique_ptr<CObject> owner(first);
                  CObject* second = ar.ReadObject(nullptr);
                  delete second;
                });
              }),
              c.cause)
        << c.what;
  }
}

TEST(CArchive, ObjectsNestedDeeperThanAnyDrawingAreRefused) {
  // `levels` nodes, each holding the next; every level is a Serialize call on the stack.
  auto chain = [](UINT levels) {
    Bytes b = Concat({NewClass(1, "CArNode"), Le32(0)});
    for (UINT i = 1; i < levels; ++i) b = Concat({b, {0x01, 0x80}, Le32(i)});
    return Concat({b, {0, 0}});
  };
  UINT read = 0;
  LoadBytes(chain(CArchive::nMaxObjectDepth), [&](CArchive& ar) {
    for (CObject* p = ar.ReadObject(nullptr); p; ++read) {
      CObject* next = static_cast<CArNode*>(p)->m_pOther;
      delete p;
      p = next;
    }
  });
  EXPECT_EQ(read, CArchive::nMaxObjectDepth);
  EXPECT_EQ(ArchiveCause([&] {
              LoadBytes(chain(CArchive::nMaxObjectDepth + 1), [](CArchive& ar) { ar.ReadObject(nullptr); });
            }),
            CArchiveException::genericException);
}

TEST(CArchive, TypedReadsRequireTheClass) {
  Bytes leaf = Concat({NewClass(1, "CArLeaf"), {1}});
  EXPECT_EQ(ArchiveCause([&] {
              LoadBytes(leaf, [](CArchive& ar) {
                CArNode* n = nullptr;
                ar >> n;
              });
            }),
            CArchiveException::badClass);
  // A back-reference to an object of the wrong class is refused too.
  EXPECT_EQ(ArchiveCause([&] {
              LoadBytes(Concat({leaf, {0x02, 0x00}}), [](CArchive& ar) {
                std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
                ar.ReadObject(RUNTIME_CLASS(CArNode));
              });
            }),
            CArchiveException::badClass);
  // ReadClass gives the class; an object tag in its place is a bad index.
  LoadBytes(leaf, [](CArchive& ar) {
    UINT schema = 0;
    EXPECT_EQ(ar.ReadClass(nullptr, &schema), RUNTIME_CLASS(CArLeaf));
    EXPECT_EQ(schema, 1u);
  });
  EXPECT_EQ(ArchiveCause([] { LoadBytes({0x00, 0x00}, [](CArchive& ar) { ar.ReadClass(); }); }), CArchiveException::badIndex);
}

TEST(CArchive, WrongDirectionThrows) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  EXPECT_EQ(ArchiveCause([&] { BYTE b; storing >> b; }), CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause([&] { CString s; storing >> s; }), CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause([&] { storing.ReadObject(nullptr); }), CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause([&] { BYTE b[2]; storing.Read(b, 2); }), CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause([&] { storing.ReadCount(); }), CArchiveException::writeOnly);
  LoadBytes({1, 2, 3, 4}, [](CArchive& loading) {
    CArLeaf leaf;
    EXPECT_EQ(ArchiveCause([&] { loading << DWORD(1); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading << CString("x"); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading << &leaf; }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading.Write("ab", 2); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading.WriteCount(1); }), CArchiveException::readOnly);
  });
  // A class that cannot be stored is not written.
  CArDynamic dynamic;
  EXPECT_TRUE(ThrowsClassLibrary<CNotSupportedException>([&] { storing << &dynamic; }));
}

TEST(CArchive, LyingLengthsRunIntoTheEnd) {
  // Counts and lengths far beyond the stream end in endOfFile, not in a huge allocation.
  EXPECT_EQ(ArchiveCause([] {
              LoadBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 'a'}, [](CArchive& ar) {
                CString s;
                ar >> s;
              });
            }),
            CArchiveException::endOfFile);
  EXPECT_EQ(ArchiveCause([] {
              LoadBytes({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 1, 2, 3}, [](CArchive& ar) {
                CDWordArray a;
                a.Serialize(ar);
              });
            }),
            CArchiveException::endOfFile);
  EXPECT_EQ(ArchiveCause([] {
              LoadBytes({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, [](CArchive& ar) {
                CObArray a;
                a.Serialize(ar);
                for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a[i];
              });
            }),
            CArchiveException::endOfFile);
  // A 64-bit count too large for any array is not read as an empty one.
  EXPECT_EQ(ArchiveCause([] {
              LoadBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80, 1, 2, 3, 4}, [](CArchive& ar) {
                CDWordArray a;
                a.Serialize(ar);
              });
            }),
            CArchiveException::endOfFile);
  EXPECT_EQ(ArchiveCause([] {
              LoadBytes({1, 2, 3}, [](CArchive& ar) {
                BYTE block[16];
                ar.Read(block, sizeof block);
              });
            }),
            CArchiveException::endOfFile);
}

TEST(CArchive, CollectionForms) {
  CStringArray strings;
  strings.Add("ab");
  strings.Add("");
  CDWordArray dwords;
  dwords.Add(0x01020304);
  CArray<double> doubles;
  doubles.Add(1.0);
  CStringList list;
  list.AddTail("z");
  CArNode n1(1), n2(2);
  CObList objects;
  objects.AddTail(&n1);
  objects.AddTail(&n2);
  objects.AddTail(&n1);
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    strings.Serialize(ar);
    dwords.Serialize(ar);
    doubles.Serialize(ar);
    list.Serialize(ar);
    objects.Serialize(ar);
  });
  EXPECT_EQ(bytes, Concat({{2, 0, 2, 'a', 'b', 0},
                           {1, 0, 4, 3, 2, 1},
                           {1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                           {1, 0, 1, 'z'},
                           {3, 0},
                           NewClass(1, "CArNode"), Le32(1), {0, 0},
                           {0x01, 0x80}, Le32(2), {0, 0},
                           {0x02, 0x00}}));

  CStringArray s2;
  CDWordArray d2;
  CArray<double> f2;
  CStringList l2;
  CTypedPtrList<CObList, CArNode*> o2;
  LoadBytes(bytes, [&](CArchive& ar) {
    s2.Serialize(ar);
    d2.Serialize(ar);
    f2.Serialize(ar);
    l2.Serialize(ar);
    o2.Serialize(ar);
  });
  ASSERT_EQ(s2.GetSize(), 2);
  EXPECT_STREQ(s2[0], "ab");
  EXPECT_EQ(d2[0], 0x01020304u);
  EXPECT_EQ(f2[0], 1.0);
  EXPECT_STREQ(l2.GetHead(), "z");
  ASSERT_EQ(o2.GetCount(), 3);
  EXPECT_EQ(o2.GetHead(), o2.GetTail());
  EXPECT_EQ(o2.GetAt(o2.FindIndex(1))->m_value, 2);
  delete o2.GetHead();
  delete o2.GetAt(o2.FindIndex(1));
}

TEST(CArchive, DiskFileWithSmallBufferAndBigBlocks) {
  char path[] = "/tmp/vellara-archiveXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  Bytes block(10000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = BYTE(i * 7);
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 128);
    for (int i = 0; i < 1000; ++i) ar << LONG(i);
    ar.Write(block.data(), 100);
    ar.Write(block.data(), static_cast<UINT>(block.size()));
    ar << CString('s', 300) << 2.5;
    ar.Close();
  }
  {
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, 128);
    for (int i = 0; i < 1000; ++i) {
      LONG v;
      ar >> v;
      ASSERT_EQ(v, i);
    }
    Bytes small(100), big(block.size());
    ar.Read(small.data(), 100);
    ar.Read(big.data(), static_cast<UINT>(big.size()));
    EXPECT_EQ(small, Bytes(block.begin(), block.begin() + 100));
    EXPECT_EQ(big, block);
    CString s;
    ar >> s;
    EXPECT_EQ(s.GetLength(), 300);
    // Closing gives back what the buffer read ahead: the file stands after what was read.
    ar.Close();
    EXPECT_EQ(file.GetPosition(), file.GetLength() - 8);
  }
  CFile::Remove(path);
}

TEST(CArchive, FixedBlockTakesBytesUpToItsEnd) {
  // A caller's block without grow bytes holds what fits in it, to its last byte; what does not
  // fit is refused as the memory file refuses it.
  Bytes block(10, 0xEE);
  {
    CMemFile file(block.data(), static_cast<UINT>(block.size()));
    CArchive ar(&file, CArchive::store);
    ar << LONG(0x01020304) << CString("abcde");
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 10u);
  }
  EXPECT_EQ(block, (Bytes{4, 3, 2, 1, 5, 'a', 'b', 'c', 'd', 'e'}));
  CMemFile file(block.data(), static_cast<UINT>(block.size()));
  CArchive ar(&file, CArchive::store);
  ar << LONG(1) << LONG(2);
  EXPECT_TRUE(ThrowsClassLibrary<CMemoryException>([&] { ar << LONG(3); }));
  ar.Abort();
}

TEST(CArchive, ClosedArchivesRefuseWork) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << LONG(1);
  ar.Close();
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(ar.GetFile(), nullptr);
  EXPECT_EQ(ArchiveCause([&] { ar << LONG(2); }), CArchiveException::genericException);
  ar.Close();  // twice is harmless
}
