// UTF-8 between the platform and the wide strings, and the mapping of
// Windows paths to native ones.
#include <gtest/gtest.h>

#include <standin/text.h>

namespace {

TEST(Utf8, RoundTripsEveryPlaneAndReplacesNonCharacters) {
  std::wstring text = L"a\x7ff\xffff\x10000\x10ffff日本";
  EXPECT_EQ(standin::DecodeUtf8(standin::EncodeUtf8(text)), text);
  EXPECT_EQ(standin::EncodeUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

TEST(NativePath, TakesBothSeparators) {
  EXPECT_EQ(standin::NativePath(L"C/tmp\\data\\a.xml"), "C/tmp/data/a.xml");
  EXPECT_EQ(standin::NativePath(L"/tmp/日本"), "/tmp/\xe6\x97\xa5\xe6\x9c\xac");
}

}  // namespace
