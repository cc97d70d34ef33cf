#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/files/Collections.h"
#include "support/ExceptionCause.h"

namespace {

struct Item : CObject {
  explicit Item(int v = 0) : value(v) {}
  int value;
};

std::vector<int> Values(const CArray<int, int>& a) {
  std::vector<int> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

template <class LIST>
std::vector<int> Forward(const LIST& list) {
  std::vector<int> v;
  for (POSITION pos = list.GetHeadPosition(); pos;) v.push_back(list.GetNext(pos)->value);
  return v;
}

}  // namespace

TEST(CArray, GrowsInsertsAndRemoves) {
  CArray<int, int> a;
  a.Add(1);
  a.Add(2);
  a.InsertAt(1, 9, 2);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 9, 9, 2}));
  a.InsertAt(6, 5);  // beyond the end: the gap is default elements
  EXPECT_EQ(Values(a), (std::vector<int>{1, 9, 9, 2, 0, 0, 5}));
  a.RemoveAt(1, 2);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 0, 0, 5}));
  a.SetAtGrow(6, 8);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 0, 0, 5, 0, 8}));
  a.SetSize(2);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
  EXPECT_EQ(a.GetUpperBound(), 1);
  a.Add(a[0]);  // an element of the array itself
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 1}));
  CArray<int, int> b;
  b.Copy(a);
  b.Append(a);
  EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 1, 1, 2, 1}));
  b.InsertAt(1, &a);
  EXPECT_EQ(Values(b), (std::vector<int>{1, 1, 2, 1, 2, 1, 1, 2, 1}));
}

TEST(CArray, BadIndexesAndSizesThrow) {
  CArray<int, int> a;
  a.SetSize(3);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.GetAt(3); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a[-1] = 1; }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.SetAt(5, 1); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.ElementAt(3); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.RemoveAt(2, 2); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.RemoveAt(-1); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.InsertAt(-1, 0); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.InsertAt(0, 0, 0); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.SetAtGrow(-1, 0); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.SetSize(-1); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { a.Append(a); }));
  EXPECT_TRUE(ThrowsClassLibrary<CMemoryException>([&] { a.SetSize(INT_PTR(1) << 40); }));
  EXPECT_EQ(a.GetSize(), 3);  // a failed call changes nothing
  a.RemoveAt(3, 0);           // removing nothing at the end is allowed
  EXPECT_EQ(a.GetSize(), 3);
}

TEST(CObArray, TypedAccessAndBounds) {
  Item one(1), two(2);
  CTypedPtrArray<CObArray, Item*> items;
  items.Add(&one);
  items.InsertAt(0, &two);
  EXPECT_EQ(items[0], &two);
  EXPECT_EQ(items.GetAt(1)->value, 1);
  items[1] = &two;
  EXPECT_EQ(items.GetAt(1), &two);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { items.GetAt(2); }));
  EXPECT_TRUE(items.IsKindOf(RUNTIME_CLASS(CObArray)));

  CStringArray names;
  names.Add("a");
  names.SetAtGrow(2, CString("c"));
  EXPECT_STREQ(names[2], "c");
  EXPECT_TRUE(names[1].IsEmpty());
}

TEST(CObList, PositionsWalkBothWays) {
  Item a(1), b(2), c(3), d(4);
  CTypedPtrList<CObList, Item*> list;
  POSITION pb = list.AddTail(&b);
  list.AddHead(&a);
  list.InsertAfter(pb, &d);
  list.InsertBefore(list.Find(&d), &c);
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4}));
  std::vector<int> back;
  for (POSITION pos = list.GetTailPosition(); pos;) back.push_back(list.GetPrev(pos)->value);
  EXPECT_EQ(back, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(list.GetHead(), &a);
  EXPECT_EQ(list.GetTail(), &d);
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), &c);
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  EXPECT_EQ(list.Find(&b, pb), nullptr);  // the search starts after the position

  list.RemoveAt(list.Find(&c));
  EXPECT_EQ(list.RemoveHead(), &a);
  EXPECT_EQ(list.RemoveTail(), &d);
  EXPECT_EQ(Forward(list), (std::vector<int>{2}));
  list.InsertBefore(nullptr, &a);  // a null position means the head
  list.InsertAfter(nullptr, &c);   // ... or the tail
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
  list.AddTail(&list);
  EXPECT_EQ(list.GetCount(), 6);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CObList, EmptyListsAndNullPositionsThrow) {
  CObList list;
  POSITION none = nullptr;
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.GetHead(); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.GetTail(); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.RemoveHead(); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.RemoveTail(); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.GetNext(none); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.GetPrev(none); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.RemoveAt(nullptr); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { list.GetAt(nullptr); }));
}

TEST(CMap, LooksUpReplacesRemovesAndIterates) {
  CMap<short, short, CString, LPCTSTR> map;
  map.InitHashTable(17);
  for (short k = -20; k < 40; ++k) map.SetAt(k, CString(std::to_string(k).c_str()));
  map[5] = "five";
  EXPECT_EQ(map.GetCount(), 60);
  CString s;
  EXPECT_TRUE(map.Lookup(5, s));
  EXPECT_STREQ(s, "five");
  EXPECT_TRUE(map.Lookup(-20, s));
  EXPECT_STREQ(s, "-20");
  EXPECT_FALSE(map.Lookup(40, s));
  EXPECT_TRUE(map.RemoveKey(5));
  EXPECT_FALSE(map.RemoveKey(5));
  EXPECT_FALSE(map.Lookup(5, s));

  std::map<short, std::string> seen;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    short k;
    CString v;
    map.GetNextAssoc(pos, k, v);
    seen[k] = v.GetString();
  }
  EXPECT_EQ(seen.size(), 59u);
  EXPECT_EQ(seen[-3], "-3");
  EXPECT_EQ(seen.count(5), 0u);

  map.InitHashTable(2047);  // rehashing keeps the entries
  EXPECT_TRUE(map.Lookup(39, s));
  EXPECT_EQ(map.GetCount(), 59);
  map.RemoveAll();
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { map.InitHashTable(0); }));
}

TEST(CMap, NamedAndTypedMaps) {
  CMapStringToString strings;
  strings["Key"] = "value";
  CString out;
  EXPECT_TRUE(strings.Lookup("Key", out));
  EXPECT_FALSE(strings.Lookup("key", out));  // byte comparison
  std::string dynamicKey = "Key";
  EXPECT_TRUE(strings.Lookup(dynamicKey.c_str(), out));  // by content, not by address

  Item a(1), b(2);
  CTypedPtrMap<CMapPtrToPtr, Item*, Item*> replaced;
  replaced.SetAt(&a, &b);
  Item* found = nullptr;
  EXPECT_TRUE(replaced.Lookup(&a, found));
  EXPECT_EQ(found, &b);
  POSITION pos = replaced.GetStartPosition();
  Item* key = nullptr;
  replaced.GetNextAssoc(pos, key, found);
  EXPECT_EQ(key, &a);
  EXPECT_EQ(pos, nullptr);
  EXPECT_TRUE(replaced.RemoveKey(&a));

  CMap<LONGLONG, LONGLONG, int, int> big;
  big[0x100000000LL] = 1;
  big[0] = 2;
  EXPECT_EQ(big[0x100000000LL], 1);
  EXPECT_EQ(big.GetCount(), 2);
}
