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
