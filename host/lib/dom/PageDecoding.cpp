// Reading a page's bytes as the page itself says they are written.
#include <CodeConv.h>

#include <algorithm>
#include <cstring>

#include <standin/text.h>

#include "Windows1252.h"

namespace {

struct EncodingLabel {
  std::string_view label;
  std::string_view encoding;
};

#include "encoding_labels.inc"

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

// The encoding the Encoding Standard names by a label, as browsers look it
// up; empty for a label it does not list (utf-7, EBCDIC, UCS-4), which is
// not to be read: a page read in a charset browsers do not know could hold
// markup where they show text.
std::string_view EncodingOf(const std::string& label) {
  std::string lower = LowerName(label);
  const auto* end = std::end(encodingLabels);
  const auto* found =
      std::lower_bound(std::begin(encodingLabels), end, lower,
                       [](const EncodingLabel& entry, const std::string& l) { return entry.label < l; });
  return found != end && found->label == lower ? found->encoding : std::string_view();
}

// The iconv name of an encoding, where it is not the encoding's own. A
// page that declares UTF-16 in ASCII is not UTF-16; one that declares
// Shift_JIS is written, as browsers read it, in Windows' variant, whose
// 0x5C is a backslash; the standard reads GBK as gb18030, Big5 with the
// Hong Kong additions and EUC-KR as Windows' Korean code page.
std::string IconvNameOf(std::string_view encoding) {
  static constexpr std::pair<std::string_view, std::string_view> names[] = {{"IBM866", "CP866"},
                                                                            {"windows-874", "CP874"},
                                                                            {"GBK", "GB18030"},
                                                                            {"Big5", "BIG5-HKSCS"},
                                                                            {"Shift_JIS", "CP932"},
                                                                            {"EUC-KR", "CP949"},
                                                                            {"UTF-16BE", "UTF-8"},
                                                                            {"UTF-16LE", "UTF-8"},
                                                                            {"ISO-8859-8-I", "ISO-8859-8"},
                                                                            {"x-mac-cyrillic", "MAC-CYRILLIC"}};
  for (const auto& [name, iconvName] : names)
    if (name == encoding) return std::string(iconvName);
  return std::string(encoding);
}

std::wstring ReadWindows1252(std::string_view page) {
  std::wstring text(page.size(), L'\0');
  for (size_t i = 0; i < page.size(); ++i)
    text[i] = static_cast<wchar_t>(dom::FromWindows1252(static_cast<unsigned char>(page[i])));
  return text;
}

// Reads a page in the encoding it declares: false when there is none to
// read it in.
bool ReadDeclared(std::string_view encoding, std::string_view page, std::wstring& text) {
  if (encoding.empty()) return false;
  // Encodings whose escapes could hide markup from a browser: it reads the
  // whole page as one replacement character, and so is it read here.
  if (encoding == "replacement") {
    text = page.empty() ? L"" : L"\xFFFD";
    return true;
  }
  // x-user-defined declared by a page means windows-1252 to browsers.
  if (encoding == "windows-1252" || encoding == "x-user-defined") {
    text = ReadWindows1252(page);
    return true;
  }
  return standin::DecodeCharset(IconvNameOf(encoding).c_str(), page, text);
}

// Whether the decoder read every byte of the page: each U+FFFD of the text
// is one the page holds, written in the code page.
bool ReadWhole(std::string_view page, const std::wstring& text) {
  auto replaced = static_cast<size_t>(std::count(text.begin(), text.end(), L'\xFFFD'));
  if (replaced == 0) return true;
  std::string held;
  if (!standin::EncodeAnsiChar(L'\xFFFD', held)) return false;
  size_t found = 0;
  for (size_t at = page.find(held); at != std::string_view::npos; at = page.find(held, at + held.size())) ++found;
  return found == replaced;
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
  if (ReadDeclared(EncodingOf(DeclaredCharset(page)), page, text_)) return text_.c_str();
  // Undeclared, a page is the code page's, unless its bytes are not: then
  // it is windows-1252's, as browsers read such a page.
  text_ = standin::DecodeAnsi(page);
  if (!ReadWhole(page, text_)) text_ = ReadWindows1252(page);
  return text_.c_str();
}
