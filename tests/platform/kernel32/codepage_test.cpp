// The ANSI code page: narrow text becomes CString through it, and bytes it
// cannot decode become U+FFFD.
#include <iterator>

#include <gtest/gtest.h>

#include <afx.h>
#include <standin/text.h>

namespace {

class AnsiCodePage : public ::testing::Test {
 protected:
  void TearDown() override { standin::SetAnsiCodePage("UTF-8"); }
};

struct Decoding {
  const char* codePage;
  std::string bytes;
  std::wstring text;
};

TEST_F(AnsiCodePage, DecodesThroughTheCodePageInForce) {
  const Decoding cases[] = {
      {"CP932", "\x93\xfa\x96\x7b\x8c\xea", L"日本語"},
      {"CP932", "\xb1", L"\xff71"},      // half-width katakana
      {"CP932", "\x81\x60", L"\xff5e"},  // CP932's own mapping, not Shift_JIS's wave dash
      {"CP932", "C:\\data\\", L"C:\\data\\"},
      {"CP932", "\x81\x20z", L"\xfffd z"},  // lead byte with a bad trail byte
      {"CP932", "A\x81", L"A\xfffd"},       // sequence cut off by the end
      {"CP932", "\xa0\xfd", L"\xfffd\xfffd"},
      {"UTF-8", "\xe6\x97\xa5", L"日"},
      {"UTF-8", "\xc3\x28", L"\xfffd("},
      {"UTF-8", "\xe6\x97", L"\xfffd"},
      {"UTF-8", "\xc0\xaf", L"\xfffd\xfffd"},    // overlong
      {"UTF-8", "\xed\xa0\x80", L"\xfffd"},      // surrogate
      {"UTF-8", "\xf4\x90\x80\x80", L"\xfffd"},  // beyond U+10FFFF
      {"ISO-8859-1", "caf\xe9", L"café"},
      {"TSCII", "\x82\x82", L"\xbb8\xbcd\xbb0\xbc0\xbb8\xbcd\xbb0\xbc0"},  // more characters than bytes
  };
  for (const Decoding& c : cases) {
    ASSERT_TRUE(standin::SetAnsiCodePage(c.codePage)) << c.codePage;
    EXPECT_EQ(std::wstring(CString(c.bytes.c_str()).GetString()), c.text) << c.codePage << " " << c.bytes;
  }
}

// Some decoders hold a character back until the next shows whether a
// combining mark follows, and ISO-2022 ones keep a shift state: neither a
// bad byte nor the end of the text may cost a good character.
TEST_F(AnsiCodePage, BadBytesAndTheEndOfTheTextLoseNoGoodCharacter) {
  const Decoding cases[] = {
      {"CP1258", "abc", L"abc"},
      {"CP1258", "ab\x81yz", L"ab\xfffdyz"},
      {"CP1258", "a\xcc", L"\xe0"},              // a letter and a combining grave become one
      {"CP1258", "a\x81\xcc", L"a\xfffd\x300"},  // but not across a bad byte
      {"windows-1258", "ab\x81", L"ab\xfffd"},
      {"CP1255", "ab\xe0", L"ab\x5d0"},
      {"CP1255", "\xe0\xff\xe1", L"\x5d0\xfffd\x5d1"},
      {"TCVN5712-1", "abc", L"abc"},
      {"TSCII", "a\xa6", L"a\xbc6"},
      {"TSCII", "\xa6\xff\xa6", L"\xbc6\xfffd\xbc6"},
      {"ISO-2022-JP", "a\x1b$B0!\xffH!\x1b(Bz", L"a亜\xfffd函z"},  // still in JIS X 0208 after the bad byte
  };
  for (const Decoding& c : cases) {
    ASSERT_TRUE(standin::SetAnsiCodePage(c.codePage)) << c.codePage;
    EXPECT_EQ(std::wstring(CString(c.bytes.c_str()).GetString()), c.text) << c.codePage << " " << c.bytes;
    std::wstring named;
    ASSERT_TRUE(standin::DecodeCharset(c.codePage, c.bytes, named)) << c.codePage;
    EXPECT_EQ(named, c.text) << c.codePage << " " << c.bytes;
  }
}

TEST_F(AnsiCodePage, DecodingIntoTooLittleRoomStillCountsTheWholeText) {
  const struct {
    const char* codePage;
    std::string bytes;
    size_t length;
  } cases[] = {
      {"UTF-8", std::string(2000, 'a'), 2000},
      {"UTF-8", "\xe6\x97\xa5\xe6\x9c\xac", 2},
      {"CP932", std::string(3000, 'a'), 3000},
      {"TSCII", "\x82", 4},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(standin::SetAnsiCodePage(c.codePage)) << c.codePage;
    wchar_t room[1];
    EXPECT_EQ(standin::DecodeAnsi(c.bytes, room, std::size(room)), c.length) << c.codePage;
  }
}

TEST_F(AnsiCodePage, NarrowTextEndsAtTheFirstZeroByte) {
  const char bytes[] = "ab\0cd";
  EXPECT_EQ(CString(bytes).GetLength(), 2);
}

TEST_F(AnsiCodePage, UnknownCodePageIsRefusedAndChangesNothing) {
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  EXPECT_FALSE(standin::SetAnsiCodePage("NO-SUCH-CODE-PAGE"));
  EXPECT_EQ(standin::AnsiCodePage(), "CP932");
}

TEST_F(AnsiCodePage, EncodesWhatTheCodePageHoldsAndRefusesTheRest) {
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  std::string bytes;
  EXPECT_TRUE(standin::EncodeAnsiChar(L'日', bytes));
  EXPECT_TRUE(standin::EncodeAnsiChar(L'a', bytes));
  EXPECT_EQ(bytes,
            "\x93\xfa"
            "a");
  EXPECT_FALSE(standin::EncodeAnsiChar(L'€', bytes));
  EXPECT_FALSE(standin::EncodeAnsiChar(L'\x1F600', bytes));
}

}  // namespace

TEST_F(AnsiCodePage, ItsNumberIsWindowsOneWhereTheNameCarriesIt) {
  const struct {
    const char* codePage;
    UINT number;
  } cases[] = {{"UTF-8", CP_UTF8}, {"CP932", 932}, {"windows-1252", 1252}, {"EUC-JP", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(standin::SetAnsiCodePage(c.codePage)) << c.codePage;
    EXPECT_EQ(GetACP(), c.number) << c.codePage;
  }
}
