// The serializer behind getMarkup. Every text and attribute value is
// escaped; the walk keeps no recursion, so any depth is safe.
#include <Dom.h>

#include <array>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "Walk.h"
#include <algorithm>

namespace {

bool IsVoidElement(const std::wstring& name) {
  static constexpr std::array<std::wstring_view, 15> voids = {L"AREA",    L"BASE",  L"BASEFONT", L"BR",    L"COL",
                                                              L"EMBED",   L"FRAME", L"HR",       L"IMG",   L"INPUT",
                                                              L"ISINDEX", L"LINK",  L"META",     L"PARAM", L"WBR"};
  return std::any_of(voids.begin(), voids.end(), [&](std::wstring_view v) { return standin::EqualNoCase(name, v); });
}

bool IsRawTextParent(const Node* node) {
  const Node* parent = node->getParentNode();
  return parent != nullptr && parent->getNodeType() == Node::ELEMENT_NODE &&
         (standin::EqualNoCase(parent->getNodeName(), L"SCRIPT") ||
          standin::EqualNoCase(parent->getNodeName(), L"STYLE"));
}

void Escape(const std::wstring& text, bool attribute, std::wstring& out) {
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"':
        if (attribute) {
          out += L"&quot;";
          break;
        }
        out += c;
        break;
      case L'\0': out += L'\xFFFD'; break;  // the encoder's output ends at a zero
      default: out += c;
    }
  }
}

// Comment text cannot hold "--" nor end with "-"; XML processing-instruction
// data cannot hold "?>": a space keeps the two characters apart.
std::wstring Separated(std::wstring text, const std::wstring& pair, bool trailingDash) {
  for (size_t at = 0; (at = text.find(pair, at)) != std::wstring::npos; at += 2) text.insert(at + 1, L" ");
  if (trailingDash && !text.empty() && text.back() == L'-') text += L' ';
  return text;
}

// A document type's identifier, in whichever quotes it does not hold.
std::wstring Quoted(const std::wstring& id) {
  return id.find(L'"') == std::wstring::npos ? L"\"" + id + L"\"" : L"'" + id + L"'";
}

// Recovery can keep an element whose name HTML's parser would read as
// text ("<4>"): such tags are left out, their content written.
bool IsHtmlName(const std::wstring& name) {
  auto letter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
  if (name.empty() || !letter(name[0])) return false;  // "<" and a letter start a tag
  return std::all_of(name.begin(), name.end(), [&](wchar_t c) {
    return letter(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_' || c == L'.';  // ':' would split it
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
    if (node.getNodeType() != Node::ELEMENT_NODE || (html_ && !IsHtmlName(node.getNodeName()))) return;
    if (node.getFirstChild() == nullptr && (html_ ? IsVoidElement(node.getNodeName()) : true)) return;
    out_ += L"</" + node.getNodeName() + L">";
  }

 private:
  bool OpenElement(const Element& element) {
    bool empty = element.getFirstChild() == nullptr;
    if (html_ && !IsHtmlName(element.getNodeName())) return !empty;
    out_ += L'<';
    out_ += element.getNodeName();
    for (const auto& [name, value] : element.attributes()) {
      out_ += L' ';
      out_ += standin::DecodeUtf8(name);
      out_ += L"=\"";
      Escape(standin::DecodeUtf8(value), true, out_);
      out_ += L'"';
    }
    out_ += empty && !html_ ? L"/>" : L">";
    return !empty;
  }

  void WriteText(const Text& text) {
    std::wstring data = text.getTextData();
    // Script and style content is raw text in HTML: escaping it would change
    // the script. It ends only at its own end tag, which raw text cannot hold.
    if (html_ && IsRawTextParent(&text) && !HoldsEndTag(data, text.getParentNode()->getNodeName())) {
      for (wchar_t c : data) out_ += c == L'\0' ? L'\xFFFD' : c;
      return;
    }
    Escape(data, false, out_);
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

// About how long the markup will be, so that the text is made once in
// place rather than grown by doubling, which would briefly hold it twice.
size_t EstimatedLength(const Document& document) {
  size_t length = 64;
  for (const Node* node = document.getFirstChild(); node != nullptr; node = dom::NextInOrder(node, &document)) {
    if (const auto* element = dynamic_cast<const Element*>(node)) {
      length += 2 * Characters(element->tagNameUtf8()) + 5;
      for (const auto& [name, value] : element->attributes()) length += Characters(name) + Characters(value) + 4;
    } else if (const auto* text = dynamic_cast<const Text*>(node)) {
      length += Characters(text->dataUtf8()) + 8;
    } else {
      length += 32;
    }
  }
  return length + length / 16;  // room for escapes
}

}  // namespace

std::wstring Document::getMarkup() const {
  std::wstring out;
  out.reserve(EstimatedLength(*this));
  Writer writer(*this, out);
  const Node* node = getFirstChild();
  while (node != nullptr) {
    if (writer.Open(*node)) {
      node = node->getFirstChild();
      continue;
    }
    writer.Close(*node);
    while (node->getNextSibling() == nullptr) {
      node = node->getParentNode();
      if (node == this) {
        if (!out.empty()) out += L'\n';  // in place: a copy would hold the page twice
        return out;
      }
      writer.Close(*node);
    }
    node = node->getNextSibling();
  }
  return out;
}
