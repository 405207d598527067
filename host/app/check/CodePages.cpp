/*
 * Judges whether a file's bytes suit the code page they were decoded in, and finds one that suits
 * them better. Decoding leaves U+FFFD where bytes fail, so the tests look for that character, and
 * encoding names are compared in the folded form Normalised gives.
 */
#include "CodePages.h"

#include <algorithm>
#include <regex>

#include <standin/lettercase.h>
#include <standin/text.h>

namespace check {
namespace {

const wchar_t replacement = 0xFFFD;

// Folds case, hyphens and underscores away, so that "utf_8" and "UTF-8" both give UTF8, then
// brings the Shift_JIS names together as CP932.
std::string Normalised(const std::string& name) {
  std::string folded;
  for (char ch : standin::UpperCaseUtf8(name))
    if (ch != '-' && ch != '_') folded += ch;
  if (folded == "SHIFTJIS" || folded == "SJIS" || folded == "XSJIS" || folded == "MSKANJI" || folded == "WINDOWS31J")
    return "CP932";
  return folded;
}

bool ReadsEvery(const std::string& codePage, std::string_view bytes) {
  std::wstring text;
  return standin::DecodeCharset(codePage.c_str(), bytes, text) && text.find(replacement) == std::wstring::npos;
}

}  // namespace

std::optional<size_t> FirstUndecodable(std::string_view bytes, const std::wstring& text) {
  size_t first = text.find(replacement);
  if (first == std::wstring::npos) return std::nullopt;
  // A file may hold the replacement character itself: only more of them
  // than it holds are bytes that did not decode.
  std::string written;
  // With one U+FFFD written in the file and two in the text, one stands for bytes that failed.
  if (standin::EncodeAnsiChar(replacement, written)) {
    size_t inBytes = 0;
    for (size_t at = bytes.find(written); at != std::string_view::npos; at = bytes.find(written, at + written.size()))
      ++inBytes;
    size_t inText = std::count(text.begin(), text.end(), replacement);
    if (inText <= inBytes) return std::nullopt;
  }
  return first;
}

std::string DeclaredEncoding(std::string_view bytes) {
  static const std::regex declaration(R"(^(\xEF\xBB\xBF)?<\?xml[^>]*\sencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])");
  std::match_results<std::string_view::const_iterator> match;
  std::string_view start = bytes.substr(0, 200);
  if (!std::regex_search(start.begin(), start.end(), match, declaration)) return "";
  return match[2];
}

std::string CodePageThatReads(std::string_view bytes, const std::string& declared) {
  if (!declared.empty()) {
    std::string named = Normalised(declared) == "CP932" ? "CP932" : declared;
    if (ReadsEvery(named, bytes)) return named;
  }
  // UTF-8 goes first as the strictest: text in the other two seldom passes as valid UTF-8.
  for (const char* common : {"UTF-8", "CP932", "EUC-JP"})
    if (ReadsEvery(common, bytes)) return common;
  return "";
}

bool SameEncoding(const std::string& a, const std::string& b) { return Normalised(a) == Normalised(b); }

}  // namespace check
