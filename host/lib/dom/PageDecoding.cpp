// Reading a page's bytes as the page itself says they are written.
#include <CodeConv.h>

#include <algorithm>
#include <cstring>

#include <standin/text.h>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != prefix[i]) return false;
  return true;
}

bool IsCharsetNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-_.:+", c);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The name after "charset" and "=" in a META tag, as either form writes it.
std::string CharsetIn(std::string_view tag) {
  for (size_t at = 0; at < tag.size(); ++at) {
    if (!StartsWithNoCase(tag, at, "charset")) continue;
    size_t i = at + 7;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i == tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '"' || tag[i] == '\'')) ++i;
    size_t start = i;
    while (i < tag.size() && IsCharsetNameChar(tag[i])) ++i;
    if (i > start) return std::string(tag.substr(start, i - start));
  }
  return std::string();
}

bool IsTagNamed(std::string_view text, size_t at, std::string_view lowerName) {
  if (!StartsWithNoCase(text, at + 1, lowerName)) return false;
  size_t after = at + 1 + lowerName.size();
  return after == text.size() || IsSpace(text[after]) || text[after] == '>' || text[after] == '/';
}

// The charset the first META before BODY declares, read from the bytes as
// ASCII, as a browser's first look does; empty when none.
std::string DeclaredCharset(std::string_view page) {
  for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    if (page.compare(at, 4, "<!--") == 0) {
      at = page.find("-->", at + 4);
      if (at == std::string_view::npos) break;
      continue;
    }
    if (IsTagNamed(page, at, "body")) break;
    if (!IsTagNamed(page, at, "meta")) continue;
    std::string_view tag = page.substr(at, page.find('>', at) - at);
    std::string charset = CharsetIn(tag);
    if (!charset.empty()) return charset;
  }
  return std::string();
}

std::string LowerName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), Lower);
  return name;
}

// The iconv name to read a declared charset with. A page that declares
// UTF-16 in ASCII is not UTF-16; one that declares Shift_JIS is written, as
// browsers read it, in Windows' variant, whose 0x5C is a backslash.
std::string DecoderFor(const std::string& declared) {
  std::string name = LowerName(declared);
  if (name.rfind("utf-16", 0) == 0 || name.rfind("utf-32", 0) == 0) return "UTF-8";
  for (const char* shiftJis : {"shift_jis", "shift-jis", "sjis", "x-sjis", "ms_kanji", "csshiftjis"})
    if (name == shiftJis) return "CP932";
  return declared;
}

}  // namespace

const wchar_t* CodeConv::Import(const char* bytes, int length) {
  std::string_view page(bytes == nullptr ? "" : bytes,
                        bytes == nullptr || length < 0 ? 0 : static_cast<size_t>(length));
  struct Mark {
    std::string_view bytes;
    const char* charset;
    bool utf16;
  };
  static constexpr Mark marks[] = {
      {"\xEF\xBB\xBF", "UTF-8", false}, {"\xFF\xFE", "UTF-16LE", true}, {"\xFE\xFF", "UTF-16BE", true}};
  for (const Mark& mark : marks) {
    if (page.substr(0, mark.bytes.size()) != mark.bytes) continue;
    std::string_view rest = page.substr(mark.bytes.size());
    if (!mark.utf16) rest = rest.substr(0, rest.find('\0'));  // in UTF-16 half the bytes are zero
    standin::DecodeCharset(mark.charset, rest, text_);
    return text_.c_str();
  }
  page = page.substr(0, page.find('\0'));
  std::string declared = DeclaredCharset(page);
  if (declared.empty() || !standin::DecodeCharset(DecoderFor(declared).c_str(), page, text_))
    text_ = standin::DecodeAnsi(page);
  return text_.c_str();
}
