// The serializer behind getMarkup. Every text and attribute value is
// escaped; the walk keeps no recursion, so any depth is safe.
#include <Dom.h>

#include <array>
#include <algorithm>

namespace {

bool EqualsUpper(const std::wstring& name, std::wstring_view upper) {
  return name.size() == upper.size() && std::equal(name.begin(), name.end(), upper.begin(), [](wchar_t c, wchar_t u) {
           return (c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c) == u;
         });
}

bool IsVoidElement(const std::wstring& name) {
  static constexpr std::array<std::wstring_view, 15> voids = {L"AREA",    L"BASE",  L"BASEFONT", L"BR",    L"COL",
                                                              L"EMBED",   L"FRAME", L"HR",       L"IMG",   L"INPUT",
                                                              L"ISINDEX", L"LINK",  L"META",     L"PARAM", L"WBR"};
  return std::any_of(voids.begin(), voids.end(), [&](std::wstring_view v) { return EqualsUpper(name, v); });
}

bool IsRawTextParent(const Node* node) {
  const Node* parent = node->getParentNode();
  return parent != nullptr && parent->getNodeType() == Node::ELEMENT_NODE &&
         (EqualsUpper(parent->getNodeName(), L"SCRIPT") || EqualsUpper(parent->getNodeName(), L"STYLE"));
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

class Writer {
 public:
  Writer(const Document& document, std::wstring& out) : html_(document.isHTML()), out_(out) {}

  // Writes what comes before a node's children; true when they follow.
  bool Open(const Node& node) {
    switch (node.getNodeType()) {
      case Node::ELEMENT_NODE: return OpenElement(static_cast<const Element&>(node));
      case Node::TEXT_NODE: WriteText(static_cast<const Text&>(node)); break;
      case Node::COMMENT_NODE: out_ += L"<!--" + static_cast<const Comment&>(node).getData() + L"-->"; break;
      case Node::PROCESSING_INSTRUCTION_NODE:
        out_ += L"<?" + node.getNodeName() + L" " + static_cast<const ProcessingInstruction&>(node).getData() +
                (html_ ? L">" : L"?>");
        break;
      case Node::DOCUMENT_TYPE_NODE: WriteDocumentType(static_cast<const DocumentType&>(node)); break;
      default: break;
    }
    return false;
  }

  void Close(const Node& node) {
    if (node.getNodeType() != Node::ELEMENT_NODE) return;
    if (node.getFirstChild() == nullptr && (html_ ? IsVoidElement(node.getNodeName()) : true)) return;
    out_ += L"</" + node.getNodeName() + L">";
  }

 private:
  bool OpenElement(const Element& element) {
    out_ += L'<';
    out_ += element.getNodeName();
    for (const auto& [name, value] : element.attributes()) {
      out_ += L' ';
      out_ += name;
      out_ += L"=\"";
      Escape(value, true, out_);
      out_ += L'"';
    }
    bool empty = element.getFirstChild() == nullptr;
    out_ += empty && !html_ ? L"/>" : L">";
    return !empty;
  }

  void WriteText(const Text& text) {
    std::wstring data = text.getTextData();
    // Script and style content is raw text in HTML; escaping it would change
    // the script. Only a text that could end the element early is escaped.
    if (html_ && IsRawTextParent(&text) && data.find(L"</") == std::wstring::npos &&
        data.find(L'\0') == std::wstring::npos)
      out_ += data;
    else
      Escape(data, false, out_);
  }

  void WriteDocumentType(const DocumentType& type) {
    out_ += L"<!DOCTYPE " + type.getNodeName();
    if (!type.getPublicId().empty()) {
      out_ += L" PUBLIC \"" + type.getPublicId() + L"\"";
      if (!type.getSystemId().empty()) out_ += L" \"" + type.getSystemId() + L"\"";
    } else if (!type.getSystemId().empty()) {
      out_ += L" SYSTEM \"" + type.getSystemId() + L"\"";
    }
    out_ += L">\n";
  }

  bool html_;
  std::wstring& out_;
};

}  // namespace

std::wstring Document::getMarkup() const {
  std::wstring out;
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
      if (node == this) return out + L"\n";
      writer.Close(*node);
    }
    node = node->getNextSibling();
  }
  return out;
}
