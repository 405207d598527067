// The one case-folding rule: simple upper-case letters, the same under every
// locale, as Windows' ordinal comparisons ignoring case.
#include <cwctype>

#include <gtest/gtest.h>

#include <standin/lettercase.h>

#include "TurkishLocale.h"

namespace {

TEST(LetterCase, EveryLetterBecomesItsSimpleUpperCaseLetter) {
  const std::pair<wchar_t, wchar_t> cases[] = {
      {L'a', L'A'},
      {L'Z', L'Z'},
      {L'_', L'_'},
      {L'é', L'É'},
      {L'ÿ', L'Ÿ'},
      {L'ā', L'Ā'},
      {L'Ā', L'Ā'},
      {L'ı', L'I'},
      {L'i', L'I'},
      {L'ſ', L'S'},
      {L'ß', L'ß'},
      {L'ω', L'Ω'},
      {L'ж', L'Ж'},
      {L'ǆ', L'Ǆ'},
      {L'ǅ', L'Ǆ'},
      {L'ᾳ', L'ᾼ'},
      {L'ａ', L'Ａ'},
      {L'日', L'日'},
      {L'\x10428', L'\x10428'},  // beyond the BMP: as is
      {L'\xD800', L'\xD800'},
  };
  for (auto [ch, upper] : cases) EXPECT_EQ(standin::UpperCase(ch), upper) << std::hex << static_cast<unsigned>(ch);
}

TEST(LetterCase, ComparesOrdinallyAsUpperCase) {
  EXPECT_EQ(standin::CompareNoCase(L"InfoSeek.XML", L"infoseek.xml"), 0);
  EXPECT_LT(standin::CompareNoCase(L"a", L"B"), 0);
  EXPECT_GT(standin::CompareNoCase(L"_", L"a"), 0);  // '_' lies after the upper-case letters
  EXPECT_LT(standin::CompareNoCase(L"ab", L"ABC"), 0);
  EXPECT_TRUE(standin::EqualNoCase(L"Straße", L"STRAßE"));
  EXPECT_FALSE(standin::EqualNoCase(L"Straße", L"STRASSE"));
  EXPECT_TRUE(standin::EqualNoCaseUtf8("paramList", "PARAMLIST"));
  EXPECT_TRUE(standin::EqualNoCaseUtf8("\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"));  // été, ÉTÉ
  EXPECT_EQ(standin::UpperCaseUtf8("table\xc3\xa9"), "TABLE\xc3\x89");
}

TEST(LetterCase, IsTheSameUnderATurkishLocale) {
  TurkishLocale turkish;
  ASSERT_TRUE(turkish.active());
  ASSERT_EQ(std::towlower(L'I'), static_cast<wint_t>(L'ı'));  // what the locale would have done
  EXPECT_EQ(standin::UpperCase(L'i'), L'I');
  EXPECT_TRUE(standin::EqualNoCase(L"PARAMLIST", L"paramlist"));
  EXPECT_TRUE(standin::EqualNoCase(L"RADIO", L"radio"));
  EXPECT_EQ(standin::UpperCase(L"infoseek"), L"INFOSEEK");
}

}  // namespace
