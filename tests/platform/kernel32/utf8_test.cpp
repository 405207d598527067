// UTF-8 between the platform and the wide strings.
#include <gtest/gtest.h>

#include <standin/text.h>

namespace {

// As Windows converts: a count when there is no room given, the characters
// when there is room enough, 0 and the reason otherwise.
TEST(Utf8, MultiByteToWideCharCountsDecodesAndRefusesAsWindowsDoes) {
  // The 8 bytes of "a", 日 and U+1F600 count as 3 characters: a wchar_t here holds a whole code
  // point, so there are no surrogate pairs to count.
  struct Case {
    std::string bytes;
    DWORD flags;
    // Characters, not bytes. 0 asks only for the count, and no case may go above the 8 places of
    // out.
    int capacity;
    int result;
    std::wstring text;  // what the room holds, when there is room
    DWORD error;        // when the result is 0
  };
  const Case cases[] = {
      {"a\xe6\x97\xa5\xf0\x9f\x98\x80", 0, 0, 3, L"", 0},
      {"a\xe6\x97\xa5\xf0\x9f\x98\x80", MB_ERR_INVALID_CHARS, 0, 3, L"", 0},
      {"a\xe6\x97\xa5\xf0\x9f\x98\x80", 0, 8, 3, L"a日\x1f600", 0},
      {"a\xe6\x97", 0, 0, 2, L"", 0},
      {"a\xe6\x97", 0, 8, 2, L"a\xfffd", 0},
      {"a\xe6\x97", MB_ERR_INVALID_CHARS, 0, 0, L"", ERROR_NO_UNICODE_TRANSLATION},
      {"\xed\xa0\x80", MB_ERR_INVALID_CHARS, 8, 0, L"", ERROR_NO_UNICODE_TRANSLATION},  // a surrogate
      {"abc", 0, 2, 0, L"", ERROR_INSUFFICIENT_BUFFER},
      {"", 0, 8, 0, L"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    wchar_t out[8] = {};
    // Clears the reason left by the case before, so that the one read below can only come from
    // this call.
    SetLastError(0);
    // The length is passed in full, so an empty text arrives as length 0, which is refused as a
    // bad parameter and not answered with a count of 0.
    int result = MultiByteToWideChar(CP_UTF8, c.flags, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                     c.capacity == 0 ? nullptr : out, c.capacity);
    EXPECT_EQ(result, c.result) << c.bytes;
    if (result == 0) {
      EXPECT_EQ(GetLastError(), c.error) << c.bytes;
    } else if (c.capacity > 0) {
      // With an explicit length no closing zero is written, so the text is built from the returned
      // count.
      EXPECT_EQ(std::wstring(out, static_cast<size_t>(result)), c.text) << c.bytes;
    }
  }
  // -1 takes the text to its zero, which is counted.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
  // Another code page is refused even when only the count is asked for.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "ab", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Utf8, RoundTripsEveryPlaneAndReplacesNonCharacters) {
  // The last character of two bytes, the last of three, and the first and last of four, each in
  // one wchar_t.
  std::wstring text = L"a\x7ff\xffff\x10000\x10ffff日本";
  EXPECT_EQ(standin::DecodeUtf8(standin::EncodeUtf8(text)), text);
  // A surrogate has no UTF-8 form, so the three bytes of U+FFFD stand in its place.
  EXPECT_EQ(standin::EncodeUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

// Each case is tried after 0 to 33 ASCII characters, so that it falls at
// every place of the runs taken several at a time, and at the very end.
TEST(Utf8, DecodesAndEncodesTheSameWhereverARunOfAsciiEnds) {
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  // The three bytes e0 9f bf give one U+FFFD together, while ff and 80 give one each, since ff
  // begins no sequence. Where letters follow \xfffd the literal is split, because A and B would be
  // read as further hex digits.
  const Case decodings[] = {
      {"\xe6\x97\xa5", L"日"},
      {"\xef\xbf\xbf", L"\xffff"},
      {"\xe0\xa0\x80", L"\x800"},
      {"\xe0\x9f\xbf", L"\xfffd"},  // overlong
      {"\xed\xa0\x80", L"\xfffd"},  // surrogate
      {"\xed\x9f\xbf", L"\xd7ff"},
      {"\xe6\x97", L"\xfffd"},  // cut by the end
      {"\xe6", L"\xfffd"},
      {"\xe6\x41\x42",
       L"\xfffd"
       L"AB"},  // a bad second byte
      {"\xe6\x97\x41",
       L"\xfffd"
       L"A"},  // a bad third byte
      {"\xc3\xa9", L"é"},
      {"\xf0\x90\x80\x80", L"\x10000"},
      {"\xf0\x90\x80", L"\xfffd"},
      {"\xff\x80", L"\xfffd\xfffd"},
      {"\xe6\x97\xa5\xe6\x9c\xac"
       "abcdefghijklmnopq",
       L"日本abcdefghijklmnopq"},
  };
  for (const Case& c : decodings) {
    // Up to 33, so that run lengths just below, at and just above 8, 16 and 32 all occur.
    for (size_t ascii = 0; ascii <= 33; ++ascii) {
      std::string bytes = std::string(ascii, 'x') + c.bytes;
      std::wstring text = std::wstring(ascii, L'x') + c.text;
      EXPECT_EQ(standin::DecodeUtf8(bytes), text) << ascii << " " << c.bytes;
      // With letters behind it, a cut sequence must give its one U+FFFD without swallowing the y:
      // e6 97 79 7a becomes U+FFFD, y, z.
      EXPECT_EQ(standin::DecodeUtf8(bytes + "yz"), text + L"yz") << ascii << " " << c.bytes;
    }
  }
  // Here the bytes are the expected result. What cannot be encoded comes out as U+FFFD, also when
  // the wchar_t is negative. 7f and 80 lie on either side of the step from one byte to two.
  const Case encodings[] = {
      {"\xe6\x97\xa5", L"日"},
      {"\xc3\xa9", L"é"},
      {"\xf4\x8f\xbf\xbf", L"\x10ffff"},
      {"\xef\xbf\xbd", std::wstring(1, static_cast<wchar_t>(0xDFFF))},    // a lone surrogate
      {"\xef\xbf\xbd", std::wstring(1, static_cast<wchar_t>(0x110000))},  // beyond U+10FFFF
      {"\xef\xbf\xbd", std::wstring(1, static_cast<wchar_t>(-1))},
      {"\x7f\xc2\x80", L"\x7f\x80"},
  };
  for (const Case& c : encodings) {
    for (size_t ascii = 0; ascii <= 33; ++ascii) {
      std::wstring text = std::wstring(ascii, L'x') + c.text + L"yz";
      std::string bytes = std::string(ascii, 'x') + c.bytes + "yz";
      EXPECT_EQ(standin::EncodeUtf8(text), bytes) << ascii << " " << c.bytes;
      // The size is worked out apart from the encoding and must agree with it, so a replaced
      // character has to count as 3 bytes.
      EXPECT_EQ(standin::Utf8Size(text), bytes.size()) << ascii << " " << c.bytes;
    }
  }
}

TEST(Utf8, LongTextsAndPiecesGiveTheSameBytes) {
  // 37 characters that mix ASCII runs with sequences of three and four bytes. As 37 is odd,
  // successive copies begin at different offsets within any run of 8 or 16.
  std::wstring piece = L"<param name=\"key\">所在地（都道府県）</param>\n\x10000";
  std::wstring text;
  while (text.size() < 5000) text += piece;
  std::string expected;
  // The text is a whole number of pieces, 136 of them or 5032 characters, so the division leaves
  // no rest.
  for (size_t k = 0; k < text.size() / piece.size(); ++k) expected += standin::EncodeUtf8(piece);
  EXPECT_EQ(standin::EncodeUtf8(text), expected);
  std::string appended = "head";
  standin::AppendUtf8(appended, text);
  // Appending has to keep what the string already held.
  EXPECT_EQ(appended, "head" + expected);
  EXPECT_EQ(standin::DecodeUtf8(expected), text);
}

TEST(Utf8, APrefixStopsAtItsCapacityBetweenCharacters) {
  const struct {
    std::string bytes;
    // Counted in characters of room: with 3, "ab日z" fills it from 5 bytes and leaves "z".
    size_t capacity;
    std::wstring text;
    std::string left;
  } cases[] = {
      {std::string(40, 'a'), 20, std::wstring(20, L'a'), std::string(20, 'a')},
      {std::string(17, 'a'), 16, std::wstring(16, L'a'), "a"},
      {"ab\xe6\x97\xa5z", 2, L"ab", "\xe6\x97\xa5z"},
      {"ab\xe6\x97\xa5z", 3, L"ab日", "z"},
      {"\xe6\x97", 1, L"\xfffd", ""},
  };
  for (const auto& c : cases) {
    // The call moves this view past the bytes it used, so what remains in it is the part still to
    // be decoded. c.bytes itself stays whole.
    std::string_view bytes = c.bytes;
    std::wstring text(c.capacity, L'\0');
    // The text is first made as long as the room and then cut to the count returned.
    text.resize(standin::DecodeUtf8Prefix(bytes, text.data(), text.size()));
    EXPECT_EQ(text, c.text) << c.bytes;
    EXPECT_EQ(bytes, c.left) << c.bytes;
  }
}

// Well-formed is exactly what decoding and encoding give back unchanged,
// wherever in a run of ASCII the sequence lies.
TEST(Utf8, WellFormedIsWhatRoundTripsUnchanged) {
  // Mostly neighbours on both sides of a limit: c2 80 is the first sequence of two bytes and c1 bf
  // an overlong one, f4 8f bf bf is U+10FFFF and f4 90 80 80 lies beyond it.
  const std::string sequences[] = {
      "",
      "a",
      "\x7f",
      "\xc2\x80",
      "\xc1\xbf",
      "\xdf\xbf",
      "\xe0\xa0\x80",
      "\xe0\x9f\xbf",
      "\xed\x9f\xbf",
      "\xed\xa0\x80",
      "\xef\xbf\xbd",
      "\xef\xbf\xbf",
      "\xf0\x90\x80\x80",
      "\xf0\x8f\xbf\xbf",
      "\xf4\x8f\xbf\xbf",
      "\xf4\x90\x80\x80",
      "\xf5\x80\x80\x80",
      "\x80",
      "\xbf",
      "\xc3",
      "\xe6\x97",
      "\xf0\x9f\x98",
      "\xe6\x97\xa5\xe6",
      "\xfe",
      "\xff",
      "\xc3\xa9\x80",
      "\xe6\x97\xa5",
      "\xf0\x9f\x98\x80",
  };
  for (const std::string& sequence : sequences)
    for (size_t before : {0, 1, 15, 16, 17})
      for (size_t after : {0, 1, 16}) {
        std::string bytes = std::string(before, 'x') + sequence + std::string(after, 'y');
        // Decoding turns a malformed sequence into U+FFFD, which encodes to other bytes than it
        // came from. A U+FFFD that was in the text already comes back the same, so it counts as
        // well-formed.
        bool roundTrips = standin::EncodeUtf8(standin::DecodeUtf8(bytes)) == bytes;
        EXPECT_EQ(standin::IsWellFormedUtf8(bytes), roundTrips) << bytes << " " << before << " " << after;
      }
}

TEST(EscapeControls, LeavesTextAndEscapesWhatATerminalWouldActOn) {
  // The backslash is doubled so that a shown \x1b cannot be mistaken for those four characters in
  // the text. A control of two bytes such as c2 85 shows its code, \x85, while a byte that is not
  // UTF-8 shows its own value. The nul case gives its length, 7, or the string would end at the
  // zero.
  const std::pair<std::string, std::string> cases[] = {
      {"日本語 plain", "日本語 plain"},
      {"a\\b", "a\\\\b"},
      {"t\tn\nr\r", "t\\tn\\nr\\r"},
      {"\x1b]2;HACKED\x07\x1b[2J", "\\x1b]2;HACKED\\x07\\x1b[2J"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f c1\xc2\x85\xc2\x9b nbsp\xc2\xa0", "del\\x7f c1\\x85\\x9b nbsp\xc2\xa0"},
      {"bad\x9b\xff\xe6\x97", "bad\\x9b\\xff\\xe6\\x97"},
      {"\xef\xbf\xbd kept", "\xef\xbf\xbd kept"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(standin::EscapeControls(text), shown) << text;
}

}  // namespace
