// Bounds-tested access of the arrays: an index outside 0..size-1 throws
// CInvalidArgException*.
#include <functional>

#include <gtest/gtest.h>

#include <afxtempl.h>

#include "ExpectThrows.h"

namespace {

struct Record {
  int id;
};

TEST(Arrays, AccessOutsideTheBoundsThrowsInvalidArgument) {
  // Holds pointers only, so the records must outlive the array.
  CTypedPtrArray<CPtrArray, Record*> records;
  Record first{1};
  records.Add(&first);
  CStringArray names;
  names.Add(L"a.xml");

  // Both arrays have one element, so 1 is already outside. InsertAt(2) would leave a gap after the
  // only element, and RemoveAt(0, 2) asks for two where there is one.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"typed GetAt(1)", [&] { records.GetAt(1); }},
      {"typed [-1]", [&] { (void)records[-1]; }},
      {"typed SetAt(1)", [&] { records.SetAt(1, &first); }},
      {"typed InsertAt(2)", [&] { records.InsertAt(2, &first); }},
      {"ptr ElementAt(5)", [&] { static_cast<CPtrArray&>(records).ElementAt(5); }},
      {"ptr RemoveAt(0, 2)", [&] { records.RemoveAt(0, 2); }},
      {"ptr SetSize(-1)", [&] { records.SetSize(-1); }},
      {"string GetAt(1)", [&] { names.GetAt(1); }},
      {"string [-1]", [&] { (void)names[-1]; }},
      {"string SetAt(3)", [&] { names.SetAt(3, L"x"); }},
  };
  for (const auto& [name, access] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROWS_MFC(access(), CInvalidArgException);
  }
  // A refused call must leave the array as it was.
  EXPECT_EQ(records.GetSize(), 1);
  EXPECT_EQ(names.GetSize(), 1);
}

TEST(Arrays, GrowInsertRemoveAndResize) {
  CTypedPtrArray<CPtrArray, Record*> records;
  Record a{1}, b{2}, c{3};
  EXPECT_EQ(records.Add(&a), 0);
  EXPECT_EQ(records.Add(&c), 1);
  // Moves c from 1 to 2, giving a, b, c.
  records.InsertAt(1, &b);
  records.InsertAt(3, &c);  // at the size: appends
  ASSERT_EQ(records.GetSize(), 4);
  EXPECT_EQ(records[1]->id, 2);
  records.RemoveAt(3);
  records.SetSize(5);
  // Growing from 3 to 5 fills the new places with null.
  EXPECT_EQ(records[4], nullptr);
  records.SetSize(0);
  EXPECT_TRUE(records.IsEmpty());
  // The upper bound is the size less one, so -1 when empty.
  EXPECT_EQ(records.GetUpperBound(), -1);
}

}  // namespace

namespace {

TEST(Maps, KeysMatchExactlyAndSetAtReplaces) {
  // Keys are stored as CString but passed as pointers, so they have to be compared by their
  // characters and not by address.
  CMap<CString, LPCTSTR, int, int> rows;
  rows.SetAt(L"url", 0);
  rows.SetAt(L"comment", 1);
  rows.SetAt(L"url", 2);
  rows[L"key01"]++;  // a new key starts at zero
  const std::pair<const wchar_t*, int> present[] = {{L"url", 2}, {L"comment", 1}, {L"key01", 1}};
  for (const auto& [key, expected] : present) {
    SCOPED_TRACE(testing::PrintToString(key));
    int value = -1;
    EXPECT_TRUE(rows.Lookup(key, value));
    EXPECT_EQ(value, expected);
  }
  // Each differs from a stored key by letter case, a trailing space or its length.
  for (const wchar_t* absent : {L"URL", L"Url", L"url ", L"", L"comm"}) {
    SCOPED_TRACE(testing::PrintToString(absent));
    int value = -1;
    EXPECT_FALSE(rows.Lookup(absent, value));
    // A failed Lookup leaves the caller's variable untouched.
    EXPECT_EQ(value, -1);
  }
  EXPECT_EQ(rows.GetCount(), 3);
  rows.RemoveAll();
  EXPECT_TRUE(rows.IsEmpty());
}

TEST(Maps, EveryKeyKeepsItsValueAsTheMapGrows) {
  CMap<CString, LPCTSTR, int, int> rows;
  auto key = [](int i) {
    CString k;
    // 1 gives "key1" and 2 gives "2key", so keys share long beginnings or endings and still differ
    // for every number.
    k.Format(i % 2 ? L"key%d" : L"%dkey", i);
    return k;
  };
  const int count = 5000;
  for (int i = 0; i < count; ++i) rows.SetAt(key(i), i);
  // These keys exist already, so the count must not change: the value of 3 becomes 5003.
  for (int i = 0; i < count; i += 3) rows[key(i)] += count;
  EXPECT_EQ(rows.GetCount(), count);
  for (int i = 0; i < count; ++i) {
    int value = -1;
    ASSERT_TRUE(rows.Lookup(key(i), value)) << i;
    ASSERT_EQ(value, i % 3 == 0 ? i + count : i) << i;
    ASSERT_FALSE(rows.Lookup(key(i) + L" ", value)) << i;
  }
  rows.RemoveAll();
  int value = -1;
  EXPECT_FALSE(rows.Lookup(key(1), value));
  // The map has to be usable again after RemoveAll.
  rows.SetAt(key(1), 7);
  EXPECT_TRUE(rows.Lookup(key(1), value) && value == 7);
}

}  // namespace
