// The debug output: dropped until the host names a stream, then written to
// it as UTF-8, exactly as sent.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <standin/debugoutput.h>

namespace {

// Flushes and rewinds before reading, because a stream opened for update may not go straight from
// writing to reading. Call it after the last write, as it leaves the position at the end.
std::string Written(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  for (int ch; (ch = std::fgetc(stream)) != EOF;) text += static_cast<char>(ch);
  return text;
}

class DebugOutput : public ::testing::Test {
 protected:
  // The output is process-wide, so it is switched off before the stream closes. Otherwise later
  // debug text would go to a closed FILE.
  void TearDown() override {
    standin::SetDebugOutput(nullptr);
    std::fclose(stream_);
  }
  std::FILE* stream_ = std::tmpfile();
};

TEST_F(DebugOutput, GoesToTheChosenStreamAsItIs) {
  standin::SetDebugOutput(stream_);
  OutputDebugString(L"first, ");
  OutputDebugString(L"日本語\n");
  OutputDebugString(NULL);
  EXPECT_EQ(Written(stream_), "first, \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
}

TEST_F(DebugOutput, IsDroppedUntilAStreamIsChosenAndAfterItIsTakenAway) {
  EXPECT_FALSE(standin::DebugOutputOn());
  OutputDebugString(L"before\n");
  standin::SetDebugOutput(stream_);
  EXPECT_TRUE(standin::DebugOutputOn());
  OutputDebugString(L"while\n");
  standin::SetDebugOutput(nullptr);
  EXPECT_FALSE(standin::DebugOutputOn());
  OutputDebugString(L"after\n");
  // Text sent while no stream was set is not kept for later delivery.
  EXPECT_EQ(Written(stream_), "while\n");
}

}  // namespace
