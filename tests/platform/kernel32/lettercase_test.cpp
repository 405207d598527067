// The one case-folding rule: simple upper-case letters, the same under every
// locale, as Windows' ordinal comparisons ignoring case.
#include <cwctype>

#include <gtest/gtest.h>

#include <standin/lettercase.h>
#include <standin/text.h>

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

int Sign(int value) { return (value > 0) - (value < 0); }

// The comparisons take shortcuts (ASCII byte by byte, equal characters
// passed over); each must give what comparing the upper-cased texts gives.
TEST(LetterCase, ComparisonsGiveWhatComparingUpperCasedTextsGives) {
  const std::pair<std::string, std::string> pairs[] = {
      {"param", "PARAM"},
      {"param", "paramlist"},
      {"a", "_"},
      {"Z", "["},
      {"z", "["},
      {"`", "A"},
      {"{", "z"},
      {"@", "a"},
      {"", "a"},
      {"", ""},
      {"abc", "abd"},
      {"name\xc3\xa9", "NAME\xc3\x89"},  // namé, NAMÉ
      {"name\xc3\xa9", "NAMEz"},
      {"name", "name\xc3\xa9"},
      {"\xc5\xbf", "s"},  // ſ and s, one letter of two lengths
      {"\xc5\xbf"
       "a",
       "sb"},
      {"x\xc4\xb1", "XI"},  // ı
      {"\xe6\x97\xa5", "\xe6\x97\xa5"},
      {"\xe6\x97\xa5"
       "a",
       "\xe6\x97\xa5"
       "B"},
      {"a\xff", "A\xef\xbf\xbd"},  // a bad byte is U+FFFD
      {"a\xe6\x97", "a\xe6\x97\xa5"},
      {"\x7f", "\xc2\x80"},
  };
  for (const auto& [first, second] : pairs) {
    for (const auto& [a, b] : {std::pair(first, second), std::pair(second, first)}) {
      std::wstring wideA = standin::DecodeUtf8(a);
      std::wstring wideB = standin::DecodeUtf8(b);
      int expected = Sign(standin::UpperCase(wideA).compare(standin::UpperCase(wideB)));
      EXPECT_EQ(Sign(standin::CompareNoCase(wideA, wideB)), expected) << a << " " << b;
      EXPECT_EQ(standin::EqualNoCase(wideA, wideB), expected == 0) << a << " " << b;
      EXPECT_EQ(Sign(standin::CompareNoCaseUtf8(a, b)), expected) << a << " " << b;
      EXPECT_EQ(standin::EqualNoCaseUtf8(a, b), expected == 0) << a << " " << b;
      EXPECT_EQ(standin::EqualNoCaseUtf8(a, wideB), expected == 0) << a << " " << b;
    }
  }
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
