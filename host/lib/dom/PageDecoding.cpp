// Reading a page's bytes as the page itself says they are written.
#include <CodeConv.h>

#include <algorithm>
#include <string>
#include <vector>

#include <standin/text.h>

#include "CharacterReferences.h"
#include "HtmlSource.h"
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

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string LowerName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), Lower);
  return name;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The encoding the Encoding Standard names by a label, as browsers look it
// up; empty for a label it does not list (utf-7, EBCDIC, UCS-4), which is
// not to be read: a page read in a charset browsers do not know could hold
// markup where they show text.
std::string_view EncodingOf(std::string_view label) {
  std::string lower = LowerName(std::string(Trimmed(label)));
  const auto* end = std::end(encodingLabels);
  const auto* found =
      std::lower_bound(std::begin(encodingLabels), end, lower,
                       [](const EncodingLabel& entry, const std::string& l) { return entry.label < l; });
  return found != end && found->label == lower ? found->encoding : std::string_view();
}

// The label a META's content gives after "charset=": quoted, or up to a
// blank or ';'.
std::string_view LabelInContent(std::string_view content) {
  for (size_t at = 0; at < content.size(); ++at) {
    if (!StartsWithNoCase(content, at, "charset")) continue;
    size_t i = at + 7;
    while (i < content.size() && IsSpace(content[i])) ++i;
    if (i == content.size() || content[i] != '=') continue;
    ++i;
    while (i < content.size() && IsSpace(content[i])) ++i;
    if (i == content.size()) return {};
    if (content[i] == '"' || content[i] == '\'') {
      size_t close = content.find(content[i], i + 1);
      return close == std::string_view::npos ? std::string_view() : content.substr(i + 1, close - i - 1);
    }
    size_t start = i;
    while (i < content.size() && !IsSpace(content[i]) && content[i] != ';') ++i;
    return content.substr(start, i - start);
  }
  return {};
}

struct Attribute {
  std::string name, value;
};

// The encoding a META declares, as Chromium reads its attributes: by the
// last charset, else by a content given with http-equiv="content-type";
// empty for none browsers know.
std::string_view EncodingOfMeta(const std::vector<Attribute>& attributes) {
  enum class From { none, charset, content } from = From::none;
  bool contentType = false;
  std::string label;
  for (const Attribute& attribute : attributes) {
    if (attribute.name == "http-equiv") {
      contentType = contentType || LowerName(attribute.value) == "content-type";
    } else if (attribute.name == "charset") {
      label = attribute.value;
      from = From::charset;
    } else if (attribute.name == "content" && from != From::charset) {
      label = LabelInContent(attribute.value);
      from = From::content;
    }
  }
  return from == From::charset || (from == From::content && contentType) ? EncodingOf(label) : std::string_view();
}

// An attribute's value with its character references read.
std::string ValueOf(std::string_view written) {
  std::string value, characters;
  for (size_t at = 0; at < written.size();) {
    size_t amp = std::min(written.find('&', at), written.size());
    value.append(written.substr(at, amp - at));
    if (amp == written.size()) break;
    size_t length = dom::ReadReference(written.substr(amp), true, characters);
    value.append(length == 0 ? "&" : characters);
    at = amp + std::max<size_t>(length, 1);
  }
  return value;
}

struct Tag {
  std::string name;
  std::vector<Attribute> attributes;
};

// Reads the tag whose name starts at at, as the tokenizer does; returns
// where it ends past its '>', npos when the page ends first.
size_t ReadTag(std::string_view page, size_t at, Tag& tag) {
  auto ends = [&](size_t i, bool inValue) {
    return i == page.size() || IsSpace(page[i]) || page[i] == '>' || (!inValue && page[i] == '/');
  };
  size_t i = at;
  while (!ends(i, false)) ++i;
  tag.name = LowerName(std::string(page.substr(at, i - at)));
  tag.attributes.clear();
  for (;;) {
    while (i < page.size() && (IsSpace(page[i]) || page[i] == '/')) ++i;
    if (i == page.size()) return std::string_view::npos;
    if (page[i] == '>') return i + 1;
    size_t start = i++;  // a name starts with any character, even '='
    while (!ends(i, false) && page[i] != '=') ++i;
    Attribute attribute{LowerName(std::string(page.substr(start, i - start))), {}};
    while (i < page.size() && IsSpace(page[i])) ++i;
    if (i < page.size() && page[i] == '=') {
      ++i;
      while (i < page.size() && IsSpace(page[i])) ++i;
      if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
        size_t close = page.find(page[i], i + 1);
        if (close == std::string_view::npos) return std::string_view::npos;
        attribute.value = ValueOf(page.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        start = i;
        while (!ends(i, true)) ++i;
        attribute.value = ValueOf(page.substr(start, i - start));
      }
    }
    tag.attributes.push_back(std::move(attribute));
  }
}

// Whether a tag leaves the page's head for a browser's first look.
bool LeavesHead(const Tag& tag, bool end) {
  static constexpr std::string_view inHead[] = {"script", "noscript", "style", "link",
                                                "meta",   "object",   "title", "base"};
  if (!end && (tag.name == "html" || tag.name == "head")) return false;
  return std::find(std::begin(inHead), std::end(inHead), tag.name) == std::end(inHead);
}

// The encoding declared by the page's first META that declares one
// browsers know, read from its bytes as ASCII as Chromium's first look
// reads them: markup as its tokenizer reads it, the text of SCRIPT, STYLE,
// TITLE and the like passed over; the look ends past the page's first
// kilobyte once a tag that does not belong in the head is read. Empty
// when there is none.
std::string_view DeclaredEncoding(std::string_view page) {
  constexpr size_t lookedAtAfterHead = 1024;
  bool inHead = true;
  Tag tag;
  for (size_t at = page.find('<'); at < page.size(); at = page.find('<', at)) {
    if (!inHead && at >= lookedAtAfterHead) break;
    bool end = page.compare(at, 2, "</") == 0;
    size_t name = at + (end ? 2 : 1);
    if (page.compare(at, 4, "<!--") == 0) {
      at += dom::CommentEnd(page.substr(at));
    } else if (name < page.size() && IsAsciiLetter(page[name])) {
      at = ReadTag(page, name, tag);
      if (at == std::string_view::npos) break;
      std::string_view encoding = end || tag.name != "meta" ? std::string_view() : EncodingOfMeta(tag.attributes);
      if (!encoding.empty()) return encoding;
      if (!end) at += dom::TextElementEnd(page.substr(at), tag.name);
      inHead = inHead && !LeavesHead(tag, end);
    } else if (page.compare(at, 3, "</>") == 0) {
      at += 3;
    } else if (page.compare(at, 2, "<!") == 0 || page.compare(at, 2, "<?") == 0 || (end && name < page.size())) {
      at = std::min(page.find('>', at), page.size() - 1) + 1;  // read as a comment up to the first '>'
    } else {
      ++at;
    }
  }
  return {};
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
  if (ReadDeclared(DeclaredEncoding(page), page, text_)) return text_.c_str();
  // Undeclared, a page is the code page's, unless its bytes are not: then
  // it is windows-1252's, as browsers read such a page.
  text_ = standin::DecodeAnsi(page);
  if (!ReadWhole(page, text_)) text_ = ReadWindows1252(page);
  return text_.c_str();
}
