// TRACE formats as CString::Format does and sends the text to the debug
// output.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <afx.h>
#include <standin/debugoutput.h>

namespace {

TEST(Trace, FormatsWideArgumentsOntoTheDebugOutput) {
  std::FILE* stream = std::tmpfile();
  standin::SetDebugOutput(stream);
  CString name(L"サイト.xml");
  TRACE(L"%s: %d field%s\n", name.GetString(), 2, L"s");
  TRACE(L"100%%\n");
  standin::SetDebugOutput(nullptr);
  TRACE(L"not shown\n");

  std::rewind(stream);
  std::string text;
  for (int ch; (ch = std::fgetc(stream)) != EOF;) text += static_cast<char>(ch);
  std::fclose(stream);
  EXPECT_EQ(text, "\xe3\x82\xb5\xe3\x82\xa4\xe3\x83\x88.xml: 2 fields\n100%\n");
}

}  // namespace
