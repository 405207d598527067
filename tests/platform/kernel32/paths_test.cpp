// The mapping of Windows paths to native ones.
#include <gtest/gtest.h>

#include <standin/paths.h>

namespace {

TEST(NativePath, TakesBothSeparators) {
  EXPECT_EQ(standin::NativePath(L"C/tmp\\data\\a.xml"), "C/tmp/data/a.xml");
  EXPECT_EQ(standin::NativePath(L"/tmp/日本"), "/tmp/\xe6\x97\xa5\xe6\x9c\xac");
}

}  // namespace
