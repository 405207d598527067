// The serializer behind getMarkup, writing wide text or UTF-8 bytes. Every
// text and attribute value is escaped; the walk keeps no recursion, so any
// depth is safe.
#include <Dom.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <type_traits>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "Ascii.h"
#include "Walk.h"

namespace {

// Whether an HTML name (IsHtmlName) is that upper-case name. It is ASCII,
// whose letters fold one by one, each to one, as the case rule folds them.
bool IsNamed(std::string_view htmlName, std::string_view upperName) {
  return std::equal(htmlName.begin(), htmlName.end(), upperName.begin(), upperName.end(),
                    [](char c, char upper) { return dom::AsciiUpper(c) == upper; });
}

bool IsVoidElement(std::string_view htmlName) {
  static constexpr std::array<std::string_view, 15> voids = {"AREA",    "BASE",  "BASEFONT", "BR",    "COL",
                                                             "EMBED",   "FRAME", "HR",       "IMG",   "INPUT",
                                                             "ISINDEX", "LINK",  "META",     "PARAM", "WBR"};
  return std::any_of(voids.begin(), voids.end(), [&](std::string_view v) { return IsNamed(htmlName, v); });
}

std::string_view TagOf(const Node& node) { return static_cast<const Element&>(node).tagNameUtf8(); }

// Elements whose content browsers read as text, ending only at their own
// end tag.
bool IsRawTextElement(std::string_view htmlName) {
  static constexpr std::array<std::string_view, 7> raw = {"SCRIPT",  "STYLE",    "XMP",      "IFRAME",
                                                          "NOEMBED", "NOFRAMES", "PLAINTEXT"};
  return std::any_of(raw.begin(), raw.end(), [&](std::string_view r) { return IsNamed(htmlName, r); });
}

// Elements whose content browsers read as text in which references count.
bool IsTextOnlyElement(std::string_view htmlName) {
  return IsNamed(htmlName, "TITLE") || IsNamed(htmlName, "TEXTAREA");
}

// A PLAINTEXT start tag makes the rest of the page its text, whatever
// follows it (a summary table too): it is written as XMP, which browsers
// show alike and end at its end tag.
std::string_view WrittenTag(std::string_view htmlName) { return IsNamed(htmlName, "PLAINTEXT") ? "XMP" : htmlName; }

// The UTF-8 bytes of a piece of markup. Markup is written in many short
// runs, for each of which std::string's append would be a call of its own.
class Bytes {
 public:
  explicit Bytes(size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

  void append(std::string_view run) {
    if (run.empty()) return;  // an empty view may have no data, which memcpy must not be given
    if (run.size() > capacity_ - size_) Grow(run.size());
    std::memcpy(data_.get() + size_, run.data(), run.size());
    size_ += run.size();
  }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }
  operator std::string_view() const { return {data_.get(), size_}; }

 private:
  void Grow(size_t more) {
    capacity_ = std::max(2 * capacity_, size_ + more);
    std::unique_ptr<char[]> grown(new char[capacity_]);
    std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
  }

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_;
};

// Where the serializer writes: wide text, or the UTF-8 bytes of a file.
// Either takes the tree's UTF-8, wide text and markup's own characters.
void Put(std::wstring& out, std::wstring_view text) { out.append(text); }
void Put(std::wstring& out, std::string_view utf8) { standin::AppendDecodedUtf8(out, utf8); }
void PutAscii(std::wstring& out, std::string_view ascii) {
  for (char c : ascii) out.push_back(c);
}
void Put(Bytes& out, std::wstring_view text) { out.append(standin::EncodeUtf8(text)); }
void PutAscii(Bytes& out, std::string_view ascii) { out.append(ascii); }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

template <class Word>
Word Load(const unsigned char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the bytes are all ASCII, taken a word at a time: a name or a
// value is mostly short, and its last word overlaps the one before.
bool IsAscii(const unsigned char* bytes, size_t size) {
  constexpr uint64_t high = 0x8080808080808080u;
  if (size >= 8) {
    for (size_t i = 0; i + 8 <= size; i += 8)
      if ((Load<uint64_t>(bytes + i) & high) != 0) return false;
    return (Load<uint64_t>(bytes + size - 8) & high) == 0;
  }
  if (size >= 4) return ((Load<uint32_t>(bytes) | Load<uint32_t>(bytes + size - 4)) & static_cast<uint32_t>(high)) == 0;
  unsigned char any = 0;
  for (size_t i = 0; i < size; ++i) any |= bytes[i];
  return any < 0x80;
}

// The length of the text's start that is surely well-formed UTF-8: ASCII,
// and the two- and three-byte sequences whose lead byte allows any
// continuation, which is most Japanese text. What is left, and any doubt,
// is the decoder's.
size_t WellFormedPrefix(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  if (IsAscii(bytes, size)) return size;
  size_t i = 0;
  for (;;) {
    while (i + 8 <= size && IsAscii(bytes + i, 8)) i += 8;
    while (i < size && bytes[i] < 0x80) ++i;
    size_t start = i;
    for (;;) {
      if (i + 2 < size && bytes[i] >= 0xE1 && bytes[i] <= 0xEF && bytes[i] != 0xED && IsContinuation(bytes[i + 1]) &&
          IsContinuation(bytes[i + 2]))
        i += 3;  // E0 could be overlong, ED a surrogate
      else if (i + 1 < size && bytes[i] >= 0xC2 && bytes[i] <= 0xDF && IsContinuation(bytes[i + 1]))
        i += 2;
      else
        break;
    }
    if (i == start) return i;
  }
}

// The character the decoder makes of the bytes at the start, which it
// drops: U+FFFD for bytes that do not decode.
void PutDecoded(Bytes& out, std::string_view& utf8) {
  wchar_t decoded;
  Put(out, std::wstring_view(&decoded, standin::DecodeUtf8Prefix(utf8, &decoded, 1)));
}

// The bytes decoding and encoding again would give: well-formed UTF-8 as
// it is, the rest a character at a time through the decoder.
[[gnu::noinline]] void PutChecked(Bytes& out, std::string_view utf8) {
  for (size_t plain; (plain = WellFormedPrefix(utf8)) < utf8.size();) {
    out.append(utf8.substr(0, plain));
    utf8.remove_prefix(plain);
    PutDecoded(out, utf8);
  }
  out.append(utf8);
}

// Most of what is put is ASCII, taken on the spot.
inline void Put(Bytes& out, std::string_view utf8) {
  if (IsAscii(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()))
    out.append(utf8);
  else
    PutChecked(out, utf8);
}

// What a character is written as, in UTF-8, empty when as itself. Only
// ASCII below '?' is escaped, so UTF-8 is escaped a byte at a time. Readers
// make a line feed of a carriage return, and XML readers a space of a line
// end or tab in an attribute value: those are written as references.
constexpr std::string_view EscapeOf(char32_t c, bool attribute, bool xml) {
  switch (c) {
    case U'&': return "&amp;";
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case U'"': return attribute ? "&quot;" : "";
    case U'\0': return "\xEF\xBF\xBD";  // U+FFFD: the encoder's output ends at a zero
    case U'\r': return "&#xD;";
    case U'\n': return xml && attribute ? "&#xA;" : "";
    case U'\t': return xml && attribute ? "&#x9;" : "";
    default: return "";
  }
}

// The characters EscapeOf escapes, a bit each (all are below 64), for each
// way of asking: text and attribute values, HTML and XML.
constexpr std::array<uint64_t, 4> escapedSets = [] {
  std::array<uint64_t, 4> made{};
  for (int way = 0; way < 4; ++way)
    for (char32_t c = 0; c < 64; ++c)
      if (!EscapeOf(c, (way & 1) != 0, (way & 2) != 0).empty()) made[way] |= uint64_t{1} << c;
  return made;
}();

uint64_t EscapedCharacters(bool attribute, bool xml) { return escapedSets[(attribute ? 1 : 0) | (xml ? 2 : 0)]; }

template <class Char, class Out>
void Escape(std::basic_string_view<Char> text, bool attribute, bool xml, Out& out) {
  uint64_t escaped = EscapedCharacters(attribute, xml);
  size_t plain = 0;  // where the run of characters written as they are starts
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    if (c >= 64 || ((escaped >> c) & 1) == 0) continue;
    Put(out, text.substr(plain, i - plain));
    Put(out, EscapeOf(c, attribute, xml));
    plain = i + 1;
  }
  Put(out, text.substr(plain));
}

// Comment text cannot hold "--" nor end with "-"; XML processing-instruction
// data cannot hold "?>": a space keeps the two characters apart. Nor can
// comment text start with ">" or "->", which would end it at once.
std::wstring Separated(const std::wstring& text, const std::wstring& pair, bool comment) {
  std::wstring separated;
  separated.reserve(text.size() + 2);
  if (comment && (text.starts_with(L">") || text.starts_with(L"->"))) separated += L' ';
  for (size_t i = 0; i < text.size(); ++i) {
    separated += text[i];
    if (text[i] == pair[0] && i + 1 < text.size() && text[i + 1] == pair[1]) separated += L' ';
  }
  if (comment && !text.empty() && text.back() == L'-') separated += L' ';
  return separated;
}

// A document type's identifier, in whichever quotes it does not hold.
std::wstring Quoted(const std::wstring& id) {
  return id.find(L'"') == std::wstring::npos ? L"\"" + id + L"\"" : L"'" + id + L"'";
}

// Recovery can keep an element whose name HTML's parser would read as
// text ("<4>"): such tags are left out, their content written.
bool IsHtmlName(std::string_view name) {
  if (name.empty() || !dom::IsAsciiLetter(name[0])) return false;  // "<" and a letter start a tag
  return std::all_of(name.begin(), name.end(), [](char c) {
    return dom::IsAsciiAlphanumeric(c) || c == '-' || c == '_' || c == '.';  // ':' would split it
  });
}

template <class Out>
class Writer {
 public:
  Writer(const Document& document, Out& out) : html_(document.isHTML()), out_(out) {}

  // Writes what comes before a node's children; true when they follow.
  bool Open(const Node& node) {
    switch (node.getNodeType()) {
      case Node::ELEMENT_NODE: return OpenElement(static_cast<const Element&>(node));
      case Node::TEXT_NODE: WriteText(static_cast<const Text&>(node)); break;
      case Node::COMMENT_NODE:
        PutAscii(out_, "<!--");
        Put(out_, Separated(static_cast<const Comment&>(node).getData(), L"--", true));
        PutAscii(out_, "-->");
        break;
      case Node::PROCESSING_INSTRUCTION_NODE:
        // Recovery can make a broken XML declaration an instruction named
        // "xml"; written back it would be a declaration again.
        if (standin::EqualNoCase(node.getNodeName(), L"XML")) break;
        PutAscii(out_, "<?");
        Put(out_, node.getNodeName() + L" " + PiData(static_cast<const ProcessingInstruction&>(node).getData()));
        PutAscii(out_, html_ ? ">" : "?>");
        break;
      case Node::DOCUMENT_TYPE_NODE:
        // Recovery keeps a declaration without a name, which cannot be written.
        if (!node.getNodeName().empty()) WriteDocumentType(static_cast<const DocumentType&>(node));
        break;
      default: break;
    }
    return false;
  }

  void Close(const Node& node) {
    if (node.getNodeType() != Node::ELEMENT_NODE || (html_ && !IsHtmlName(TagOf(node)))) return;
    if (node.getFirstChild() == nullptr && (html_ ? IsVoidElement(TagOf(node)) : true)) return;
    PutAscii(out_, "</");
    Put(out_, html_ ? WrittenTag(TagOf(node)) : TagOf(node));
    PutAscii(out_, ">");
  }

 private:
  bool OpenElement(const Element& element) {
    bool empty = element.getFirstChild() == nullptr;
    if (html_ && !IsHtmlName(element.tagNameUtf8())) return !empty;
    PutAscii(out_, "<");
    Put(out_, html_ ? WrittenTag(element.tagNameUtf8()) : element.tagNameUtf8());
    for (const auto& [name, value] : element.attributes()) {
      PutAscii(out_, " ");
      Put(out_, name);
      PutAscii(out_, "=\"");
      Escape(value, true, !html_, out_);
      PutAscii(out_, "\"");
    }
    PutAscii(out_, empty && !html_ ? "/>" : ">");
    if (html_ && !empty && IsRawTextElement(element.tagNameUtf8())) {
      WriteRawText(element);
      return false;
    }
    if (html_ && !empty && IsTextOnlyElement(element.tagNameUtf8())) {
      Escape(std::wstring_view(TextOf(element)), false, false, out_);
      return false;
    }
    return !empty;
  }

  void WriteText(const Text& text) { Escape(text.dataUtf8(), false, !html_, out_); }

  // The text of the element's descendants, in order: what HTML reads of an
  // element whose content is text (recovery can put elements in it).
  static std::wstring TextOf(const Element& element) {
    std::wstring data;
    for (const Node* node = element.getFirstChild(); node != nullptr; node = dom::NextInOrder(node, &element))
      if (node->getNodeType() == Node::TEXT_NODE) data += static_cast<const Text*>(node)->getTextData();
    return data;
  }

  // Script and style content is raw text in HTML: escaping it would change
  // the script. HTML reads tags there as text, so the element is written as
  // the text it holds (recovery can put elements in it, whose end tags would
  // end it early). It ends only at its own end tag, which raw text cannot hold;
  // and libxml2's HTML parser reads raw text that starts with "</" as an end
  // tag, whatever its name.
  void WriteRawText(const Element& element) {
    std::wstring data = TextOf(element);
    if (data.starts_with(L"</") || HoldsEndTag(data, standin::DecodeUtf8(WrittenTag(element.tagNameUtf8())))) {
      Escape(std::wstring_view(data), false, false, out_);
      return;
    }
    std::replace(data.begin(), data.end(), L'\0', L'\xFFFD');
    Put(out_, data);
  }

  static bool HoldsEndTag(const std::wstring& data, const std::wstring& element) {
    for (size_t at = data.find(L"</"); at != std::wstring::npos; at = data.find(L"</", at + 1))
      if (standin::EqualNoCase(std::wstring_view(data).substr(at + 2, element.size()), element)) return true;
    return false;
  }

  void WriteDocumentType(const DocumentType& type) {
    std::wstring text = L"<!DOCTYPE " + type.getNodeName();
    if (!type.getPublicId().empty()) {
      text += L" PUBLIC " + Quoted(type.getPublicId());
      // XML requires a system literal after a public one (an empty one will
      // do); without it the next parse recovers, and drops every reference.
      if (!html_ || !type.getSystemId().empty()) text += L" " + Quoted(type.getSystemId());
    } else if (!type.getSystemId().empty()) {
      text += L" SYSTEM " + Quoted(type.getSystemId());
    }
    Put(out_, text + L">\n");
  }

  // HTML ends an instruction at its first ">", which its data cannot hold.
  std::wstring PiData(std::wstring data) const {
    if (!html_) return Separated(data, L"?>", false);
    for (wchar_t& c : data)
      if (c == L'>') c = L' ';
    return data;
  }

  bool html_;
  Out& out_;
};

// The characters of UTF-8 text: its bytes but continuation bytes.
size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// About how long the markup will be, with size measuring UTF-8 text in
// the unit wanted, so that the output is made once in place rather than
// grown by doubling, which would briefly hold it twice.
template <class Measure>
size_t EstimatedLength(const Document& document, Measure size) {
  size_t length = 64;
  for (const Node* node = document.getFirstChild(); node != nullptr; node = dom::NextInOrder(node, &document)) {
    switch (node->getNodeType()) {
      case Node::ELEMENT_NODE: {
        const auto& element = static_cast<const Element&>(*node);
        length += 2 * size(element.tagNameUtf8()) + 5;
        for (const auto& [name, value] : element.attributes()) length += size(name) + size(value) + 4;
        break;
      }
      case Node::TEXT_NODE: length += size(static_cast<const Text&>(*node).dataUtf8()) + 8; break;
      default: length += 32; break;
    }
  }
  return length + length / 16;  // room for escapes
}

// Walks the document into out; piece is handed the text whenever it holds
// at least flushAt characters (a node's markup is never split), and then
// emptied, so that a page can be encoded without being held whole.
template <class Out, class Piece>
void WriteMarkup(const Document& document, size_t flushAt, Out& out, const Piece& piece) {
  Writer<Out> writer(document, out);
  bool handed = false;
  auto flush = [&] {
    if (out.size() < flushAt) return;
    piece(out);
    out.clear();
    handed = true;
  };
  const Node* node = document.getFirstChild();
  while (node != nullptr) {
    bool descend = writer.Open(*node);
    flush();
    if (descend) {
      node = node->getFirstChild();
      continue;
    }
    writer.Close(*node);
    while (node->getNextSibling() == nullptr) {
      node = node->getParentNode();
      if (node == &document) {
        if (handed || out.size() != 0) PutAscii(out, "\n");
        piece(out);
        return;
      }
      writer.Close(*node);
      flush();
    }
    node = node->getNextSibling();
  }
  piece(out);
}

}  // namespace

std::wstring Document::getMarkup() const {
  std::wstring out;
  out.reserve(EstimatedLength(*this, Characters));
  // One piece at the end: the text is made in place, never copied.
  WriteMarkup(*this, std::wstring::npos, out, [](std::wstring_view) {});
  return out;
}

void Document::writeMarkup(const std::function<void(std::wstring_view)>& piece) const {
  std::wstring buffer;
  buffer.reserve(markupPiece + 4096);
  WriteMarkup(*this, markupPiece, buffer, piece);
}

void Document::writeMarkupUtf8(const std::function<void(std::string_view)>& piece) const {
  Bytes buffer(markupPiece + 4096);
  WriteMarkup(*this, markupPiece, buffer, piece);
}
