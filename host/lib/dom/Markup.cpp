// The serializer behind getMarkup. Every text and attribute value is
// escaped; the walk keeps no recursion, so any depth is safe.
#include <Dom.h>

#include <array>
#include <iterator>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "Walk.h"
#include <algorithm>

namespace {

bool IsVoidElement(std::string_view name) {
  static constexpr std::array<std::string_view, 15> voids = {"AREA",    "BASE",  "BASEFONT", "BR",    "COL",
                                                             "EMBED",   "FRAME", "HR",       "IMG",   "INPUT",
                                                             "ISINDEX", "LINK",  "META",     "PARAM", "WBR"};
  return std::any_of(voids.begin(), voids.end(), [&](std::string_view v) { return standin::EqualNoCaseUtf8(name, v); });
}

std::string_view TagOf(const Node& node) { return static_cast<const Element&>(node).tagNameUtf8(); }

bool IsRawTextElement(const Element& element) {
  return standin::EqualNoCaseUtf8(element.tagNameUtf8(), "SCRIPT") ||
         standin::EqualNoCaseUtf8(element.tagNameUtf8(), "STYLE");
}

// What a character is written as, null when as itself.
const wchar_t* EscapeOf(wchar_t c, bool attribute) {
  switch (c) {
    case L'&': return L"&amp;";
    case L'<': return L"&lt;";
    case L'>': return L"&gt;";
    case L'"': return attribute ? L"&quot;" : nullptr;
    case L'\0': return L"\xFFFD";  // the encoder's output ends at a zero
    default: return nullptr;
  }
}

void Escape(std::wstring_view text, bool attribute, std::wstring& out) {
  size_t plain = 0;  // where the run of characters written as they are starts
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t* escape = EscapeOf(text[i], attribute);
    if (escape == nullptr) continue;
    out.append(text.substr(plain, i - plain));
    out += escape;
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

// Comment text cannot hold "--" nor end with "-"; XML processing-instruction
// data cannot hold "?>": a space keeps the two characters apart.
std::wstring Separated(std::wstring text, const std::wstring& pair, bool trailingDash) {
  for (size_t at = 0; (at = text.find(pair, at)) != std::wstring::npos; at += 2) text.insert(at + 1, L" ");
  if (trailingDash && !text.empty() && text.back() == L'-') text += L' ';
  return text;
}

// Escapes UTF-8 text as it is decoded, a piece at a time, without a wide
// copy of the whole.
void EscapeUtf8(std::string_view utf8, bool attribute, std::wstring& out) {
  wchar_t piece[512];
  while (!utf8.empty())
    Escape(std::wstring_view(piece, standin::DecodeUtf8Prefix(utf8, piece, std::size(piece))), attribute, out);
}

// A document type's identifier, in whichever quotes it does not hold.
std::wstring Quoted(const std::wstring& id) {
  return id.find(L'"') == std::wstring::npos ? L"\"" + id + L"\"" : L"'" + id + L"'";
}

// Recovery can keep an element whose name HTML's parser would read as
// text ("<4>"): such tags are left out, their content written.
bool IsHtmlName(std::string_view name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (name.empty() || !letter(name[0])) return false;  // "<" and a letter start a tag
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';  // ':' would split it
  });
}

class Writer {
 public:
  Writer(const Document& document, std::wstring& out) : html_(document.isHTML()), out_(out) {}

  // Writes what comes before a node's children; true when they follow.
  bool Open(const Node& node) {
    switch (node.getNodeType()) {
      case Node::ELEMENT_NODE: return OpenElement(static_cast<const Element&>(node));
      case Node::TEXT_NODE: WriteText(static_cast<const Text&>(node)); break;
      case Node::COMMENT_NODE:
        out_ += L"<!--" + Separated(static_cast<const Comment&>(node).getData(), L"--", true) + L"-->";
        break;
      case Node::PROCESSING_INSTRUCTION_NODE:
        // Recovery can make a broken XML declaration an instruction named
        // "xml"; written back it would be a declaration again.
        if (standin::EqualNoCase(node.getNodeName(), L"XML")) break;
        out_ += L"<?" + node.getNodeName() + L" " + PiData(static_cast<const ProcessingInstruction&>(node).getData()) +
                (html_ ? L">" : L"?>");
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
    out_ += L"</";
    standin::AppendDecodedUtf8(out_, TagOf(node));
    out_ += L'>';
  }

 private:
  bool OpenElement(const Element& element) {
    bool empty = element.getFirstChild() == nullptr;
    if (html_ && !IsHtmlName(element.tagNameUtf8())) return !empty;
    out_ += L'<';
    standin::AppendDecodedUtf8(out_, element.tagNameUtf8());
    for (const auto& [name, value] : element.attributes()) {
      out_ += L' ';
      standin::AppendDecodedUtf8(out_, name);
      out_ += L"=\"";
      EscapeUtf8(value, true, out_);
      out_ += L'"';
    }
    out_ += empty && !html_ ? L"/>" : L">";
    if (html_ && !empty && IsRawTextElement(element)) {
      WriteRawText(element);
      return false;
    }
    return !empty;
  }

  void WriteText(const Text& text) { EscapeUtf8(text.dataUtf8(), false, out_); }

  // Script and style content is raw text in HTML: escaping it would change
  // the script. HTML reads tags there as text, so the element is written as
  // the text it holds (recovery can put elements in it, whose end tags would
  // end it early). It ends only at its own end tag, which raw text cannot hold.
  void WriteRawText(const Element& element) {
    std::wstring data;
    for (const Node* node = element.getFirstChild(); node != nullptr; node = dom::NextInOrder(node, &element))
      if (node->getNodeType() == Node::TEXT_NODE) data += static_cast<const Text*>(node)->getTextData();
    if (HoldsEndTag(data, element.getNodeName())) {
      Escape(data, false, out_);
      return;
    }
    for (wchar_t c : data) out_ += c == L'\0' ? L'\xFFFD' : c;
  }

  static bool HoldsEndTag(const std::wstring& data, const std::wstring& element) {
    for (size_t at = data.find(L"</"); at != std::wstring::npos; at = data.find(L"</", at + 1))
      if (standin::EqualNoCase(std::wstring_view(data).substr(at + 2, element.size()), element)) return true;
    return false;
  }

  void WriteDocumentType(const DocumentType& type) {
    out_ += L"<!DOCTYPE " + type.getNodeName();
    if (!type.getPublicId().empty()) {
      out_ += L" PUBLIC " + Quoted(type.getPublicId());
      // XML requires a system literal after a public one (an empty one will
      // do); without it the next parse recovers, and drops every reference.
      if (!html_ || !type.getSystemId().empty()) out_ += L" " + Quoted(type.getSystemId());
    } else if (!type.getSystemId().empty()) {
      out_ += L" SYSTEM " + Quoted(type.getSystemId());
    }
    out_ += L">\n";
  }

  // HTML ends an instruction at its first ">", which its data cannot hold.
  std::wstring PiData(std::wstring data) const {
    if (!html_) return Separated(data, L"?>", false);
    for (wchar_t& c : data)
      if (c == L'>') c = L' ';
    return data;
  }

  bool html_;
  std::wstring& out_;
};

}  // namespace

namespace {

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
    if (const auto* element = dynamic_cast<const Element*>(node)) {
      length += 2 * size(element->tagNameUtf8()) + 5;
      for (const auto& [name, value] : element->attributes()) length += size(name) + size(value) + 4;
    } else if (const auto* text = dynamic_cast<const Text*>(node)) {
      length += size(text->dataUtf8()) + 8;
    } else {
      length += 32;
    }
  }
  return length + length / 16;  // room for escapes
}

}  // namespace

// Walks the document into out; piece is handed the text whenever it holds
// at least flushAt characters (a node's markup is never split), and then
// emptied, so that a page can be encoded without being held whole.
void Document::writeMarkup(size_t flushAt, std::wstring& out,
                           const std::function<void(std::wstring_view)>& piece) const {
  Writer writer(*this, out);
  bool handed = false;
  auto flush = [&] {
    if (out.size() < flushAt) return;
    piece(out);
    out.clear();
    handed = true;
  };
  const Node* node = getFirstChild();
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
      if (node == this) {
        if (handed || !out.empty()) out += L'\n';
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

std::wstring Document::getMarkup() const {
  std::wstring out;
  out.reserve(EstimatedLength(*this, Characters));
  // One piece at the end: the text is made in place, never copied.
  writeMarkup(std::wstring::npos, out, [](std::wstring_view) {});
  return out;
}

void Document::writeMarkup(const std::function<void(std::wstring_view)>& piece) const {
  std::wstring buffer;
  buffer.reserve(markupPiece + 4096);
  writeMarkup(markupPiece, buffer, piece);
}

size_t Document::estimatedMarkupBytes() const {
  return EstimatedLength(*this, [](std::string_view utf8) { return utf8.size(); });
}
