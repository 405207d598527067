// CString's operations as MFC defines them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <afx.h>

#include "ExpectThrows.h"
#include "TurkishLocale.h"

namespace {

TEST(CString, ComparisonsOrdinalAndWithoutCase) {
  CString url = L"url";
  EXPECT_EQ(url.Compare(L"url"), 0);
  EXPECT_NE(url.Compare(L"URL"), 0);
  EXPECT_EQ(url.CompareNoCase(L"URL"), 0);
  EXPECT_EQ(CString(L"InfoSeek.XML").CompareNoCase(L"infoseek.xml"), 0);
  EXPECT_LT(CString(L"a").Compare(L"b"), 0);
  EXPECT_GT(CString(L"b").CompareNoCase(L"A"), 0);
  // Only equality is tested for the collating comparison, since its order may depend on the
  // locale.
  EXPECT_EQ(CString(L"Radio").CollateNoCase(L"radio"), 0);
  EXPECT_NE(CString(L"radio2").CollateNoCase(L"radio"), 0);
  EXPECT_TRUE(url == L"url");
  EXPECT_FALSE(url == CString(L"URL"));
}

// A position below 0 counts as 0. One past the end inserts at the end and deletes nothing. Each
// call returns the new length.
TEST(CString, InsertAndDeleteClampLikeMfc) {
  CString text = L"ac";
  EXPECT_EQ(text.Insert(1, L'b'), 3);
  EXPECT_EQ(text.Insert(-5, L'<'), 4);
  EXPECT_EQ(text.Insert(99, L'>'), 5);
  EXPECT_EQ(text, CString(L"<abc>"));
  EXPECT_EQ(text.Delete(0), 4);
  // The text is "abc>" here, and the count of 99 is cut to the two characters from position 2,
  // leaving "ab".
  EXPECT_EQ(text.Delete(2, 99), 2);
  EXPECT_EQ(text.Delete(-1, 1), 1);
  EXPECT_EQ(text.Delete(5), 1);
  EXPECT_EQ(text, CString(L"b"));
}

TEST(CString, LetterCaseIsTheSameUnderATurkishLocale) {
  TurkishLocale turkish;
  // Without the locale in force the rest would pass and prove nothing.
  ASSERT_TRUE(turkish.active());
  EXPECT_EQ(CString(L"InfoSeek.XML").CompareNoCase(L"infoseek.xml"), 0);
  EXPECT_EQ(CString(L"RADIO").CollateNoCase(L"radio"), 0);
  EXPECT_EQ(CString(L"listview").MakeUpper(), CString(L"LISTVIEW"));
  EXPECT_TRUE(AfxMatchesFileMask(L"INFOSEEK.XML", L"infoseek.xml"));
}

TEST(CString, FindAndSubstringsClampLikeMfc) {
  CString text = L"A:1,B:2";
  EXPECT_EQ(text.Find(L':'), 1);
  // The search begins at the given position, but the result still counts from the start of the
  // text.
  EXPECT_EQ(text.Find(L':', 2), 5);
  EXPECT_EQ(text.Find(L'x'), -1);
  EXPECT_EQ(text.Find(L"B:"), 4);
  EXPECT_EQ(text.Find(L"1", 99), -1);
  EXPECT_EQ(text.Mid(2, 1), CString(L"1"));
  EXPECT_EQ(text.Mid(6), CString(L"2"));
  EXPECT_EQ(text.Mid(99), CString());
  // The start is raised to 0 and the count stays 2. It is not shortened by the part that lay
  // before the text.
  EXPECT_EQ(text.Mid(-3, 2), CString(L"A:"));
  EXPECT_EQ(text.Mid(5, 99), CString(L":2"));
  EXPECT_EQ(text.Left(-1), CString());
  EXPECT_EQ(text.Left(3), CString(L"A:1"));
  EXPECT_EQ(text.Right(2), CString(L":2"));
}

TEST(CString, FormatTakesWideStringsForPercentS) {
  CString message;
  message.Format(L"「%s」が入力されていません。", L"サイト名");
  EXPECT_EQ(message, CString(L"「サイト名」が入力されていません。"));
  // Widths count characters, so 日 takes one of its three places and two spaces follow. %S takes a
  // narrow text.
  message.Format(L"%d-%5s|%-3c|%S|%%", 42, L"ab", L'日', "narrow");
  EXPECT_EQ(message, CString(L"42-   ab|日  |narrow|%"));
  CString longText(L'x', 5000);
  // The pointer is passed explicitly because a format's variable arguments carry no type to
  // convert by.
  message.Format(L"<%s>", longText.GetString());
  EXPECT_EQ(message.GetLength(), 5002);
}

// A definition file can make a text longer than 2^24 characters (a site
// name with its file's name on the debug output, a long label in the
// dialog's message); only a text the format cannot give is refused.
TEST(CString, FormatsATextOfAnyLengthAndRefusesAFaultyArgument) {
  // One character more than 2^24, so that a limit at exactly that length would show.
  const int length = (1 << 24) + 1;
  CString longText(L'x', length);
  CString message;
  message.Format(L"<%s>", longText.GetString());
  EXPECT_EQ(message.GetLength(), length + 2);
  EXPECT_EQ(message.Right(2), CString(L"x>"));
  // A narrow text that is not in the locale's code (the C locale here).
  EXPECT_THROWS_MFC(message.Format(L"%S", "\xff"), CInvalidArgException);
  // The text of the earlier Format is still there: a failed one must not empty or cut the target.
  EXPECT_EQ(message.GetLength(), length + 2);
}

TEST(CString, IndexOutsideTheTextThrowsInvalidArgument) {
  CString text = L"ab";
  EXPECT_EQ(text[1], L'b');
  // Position 2 holds the closing zero of "ab". It is not part of the text and is refused like any
  // other index outside.
  EXPECT_THROWS_MFC(text.GetAt(2), CInvalidArgException);
  EXPECT_THROWS_MFC(text.GetAt(-1), CInvalidArgException);
  EXPECT_THROWS_MFC(text.SetAt(2, L'c'), CInvalidArgException);
}

TEST(CString, ConcatenationAndNullPointers) {
  CString folder = L"/tmp/";
  EXPECT_EQ(folder + L"data\\" + L"*.xml", CString(L"/tmp/data\\*.xml"));
  EXPECT_EQ(L"x" + folder + L'y', CString(L"x/tmp/y"));
  EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
  // With a length given, a zero is an ordinary character and does not end the text.
  CString embedded(L"a\0b", 3);
  EXPECT_EQ(embedded.GetLength(), 3);
}

// Copies share their characters until one is changed: a change never shows
// through another copy, whichever operation makes it.
TEST(CString, AChangedCopyLeavesTheOthersAsTheyWere) {
  // Every change has to give something other than "abcdef", or the last check of the loop would
  // fail.
  const std::pair<const char*, void (*)(CString&)> changes[] = {
      {"SetAt", [](CString& s) { s.SetAt(0, L'X'); }},
      {"Insert", [](CString& s) { s.Insert(1, L'X'); }},
      {"Delete", [](CString& s) { s.Delete(0, 2); }},
      {"MakeUpper", [](CString& s) { s.MakeUpper(); }},
      {"Replace", [](CString& s) { s.Replace(L'b', L'X'); }},
      {"append", [](CString& s) { s += L"X"; }},
      {"assign", [](CString& s) { s = L"X"; }},
      {"Format", [](CString& s) { s.Format(L"%d", 7); }},
      {"Empty", [](CString& s) { s.Empty(); }},
  };
  for (const auto& [name, change] : changes) {
    CString original = L"abcdef";
    CString copy = original;
    // Made by way of a temporary, so a text taken over from another object is covered as well as a
    // plain copy.
    CString moved = CString(original);
    change(copy);
    EXPECT_EQ(original, CString(L"abcdef")) << name;
    EXPECT_EQ(moved, CString(L"abcdef")) << name;
    EXPECT_STREQ(static_cast<LPCWSTR>(original), L"abcdef") << name;
    EXPECT_NE(copy, original) << name;
  }
}

TEST(CString, GrowsFromItsOwnTextAndCharacterByCharacter) {
  CString text = L"ab";
  // The source is the very buffer that grows, so it must not be released or overwritten before it
  // has been read.
  text += text;
  // Appends "bab", read from inside the text itself, to "abab".
  text += static_cast<LPCWSTR>(text) + 1;
  EXPECT_EQ(text, CString(L"ababbab"));
  // Assigns a tail of the text to itself, so source and target may overlap.
  text = static_cast<LPCWSTR>(text) + 2;
  EXPECT_EQ(text, CString(L"abbab"));
  CString typed;
  CString snapshot;
  std::wstring expected;
  for (int i = 0; i < 1000; ++i) {
    // A second holder at every step, so each Insert works on a text that is shared at that moment.
    CString before = typed;
    typed.Insert(typed.GetLength(), static_cast<WCHAR>(L'a' + i % 26));
    expected += static_cast<wchar_t>(L'a' + i % 26);
    EXPECT_EQ(before.GetLength(), i);
    // Taken after the character for 500 was added, so it holds 501 characters.
    if (i == 500) snapshot = typed;
  }
  EXPECT_STREQ(static_cast<LPCWSTR>(typed), expected.c_str());
  EXPECT_STREQ(static_cast<LPCWSTR>(snapshot), expected.substr(0, 501).c_str());
  // Two copies of one text both grow at the same place, and neither may write its character into
  // the other's.
  CString left = snapshot;
  CString right = snapshot;
  left += L'<';
  right += L'>';
  EXPECT_EQ(left, CString(expected.substr(0, 501).c_str()) + L'<');
  EXPECT_EQ(right, CString(expected.substr(0, 501).c_str()) + L'>');
  // A pointer handed out keeps reading what it read while a copy grows.
  CString grown = L"abcdefgh";
  grown += L'i';  // grown with room to spare
  LPCWSTR pointer = grown;
  CString longer = grown;
  // If this wrote into the shared spare room, it would replace the zero that ends the text under
  // pointer.
  longer += L"jk";
  EXPECT_STREQ(pointer, L"abcdefghi");
  EXPECT_STREQ(static_cast<LPCWSTR>(longer), L"abcdefghijk");
  // Leaves the character added at 999. 999 % 26 is 11, which is l.
  typed.Delete(0, 999);
  EXPECT_STREQ(static_cast<LPCWSTR>(typed), L"l");
}

}  // namespace
