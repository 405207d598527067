// Parse, serialize and parse again. XML: the second parse gives the same
// tree, seen as the same markup. HTML's recovery moves, and may even drop,
// text that sits where HTML allows none (inside HEAD, say) each time it
// parses, so there the second parse must keep every element with its
// attributes, in document order, but those the parser implies (HTML, HEAD,
// BODY, P), those whose names it would read as text, and those inside SCRIPT
// or STYLE, whose content it reads as text (the first parse can put elements
// there: libxml2 drops the prefix of "<x:script>" after it has read the tag
// as an ordinary one). The first byte picks HTML or XML.
#include <cstdio>
#include <cstdlib>

#include <Dom.h>
#include <standin/text.h>

namespace {

struct Parsed {
  std::wstring markup;
  std::wstring elements;  // names and attributes in document order
};

bool HoldsText(const std::wstring& name) {
  for (const wchar_t* text :
       {L"SCRIPT", L"STYLE", L"XMP", L"IFRAME", L"NOEMBED", L"NOFRAMES", L"PLAINTEXT", L"TITLE", L"TEXTAREA"})
    if (name == text) return true;
  return false;
}

void Walk(const Node* node, Parsed& parsed, bool inRawText = false) {
  for (const Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    const auto* element = dynamic_cast<const Element*>(child);
    std::wstring name = element != nullptr ? element->getNodeName() : L"";
    if (name == L"PLAINTEXT") name = L"XMP";
    bool implied = name == L"HTML" || name == L"HEAD" || name == L"BODY" || name == L"P";
    bool named = !name.empty() && name[0] >= L'A' && name[0] <= L'Z' && name.find(L':') == std::wstring::npos;
    if (element != nullptr && !implied && named && !inRawText) {
      parsed.elements += L"<" + name;
      for (const auto& [attribute, value] : element->attributes())
        parsed.elements += L" " + standin::DecodeUtf8(std::string(attribute) + "=" + std::string(value));
    }
    Walk(child, parsed, inRawText || HoldsText(name));
  }
}

Parsed Parse(bool html, const std::wstring& text) {
  Document* document = DOMImpl::createDocument(html ? L"HTML" : L"searchregist");
  document->createNodes(text.c_str(), static_cast<int>(text.size()), nullptr, false);
  document->prepareOutput();
  Parsed parsed;
  parsed.markup = document->getMarkup();
  Walk(document, parsed);
  DOM::getDOM()->deleteDocument(document);
  return parsed;
}

[[noreturn]] void Fail(const Parsed& first, const Parsed& second) {
  std::fprintf(stderr, "first:  %s\nsecond: %s\n", standin::EncodeUtf8(first.markup).c_str(),
               standin::EncodeUtf8(second.markup).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool html = (data[0] & 1) != 0;
  std::wstring text = standin::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  Parsed first = Parse(html, text);
  Parsed second = Parse(html, first.markup);
  if (html ? first.elements != second.elements : first.markup != second.markup) Fail(first, second);
  return 0;
}
