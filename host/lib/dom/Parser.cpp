// libxml2 parses; its tree is then copied into ours without recursion, so
// any depth libxml2 accepts is safe here. No network, no external entities,
// no DTD loading; libxml2's depth and entity-expansion limits stay on. HTML
// gets the elements a browser would imply (HTML, BODY, P around loose text),
// so a page without BODY is one that cannot have one, a frameset. What the
// parser complains of goes to the debug output with its line and column.
#include "Parser.h"

#include "BareAmpersands.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <standin/lettercase.h>
#include <standin/debugoutput.h>
#include <standin/text.h>
#include <windows.h>

namespace dom {
namespace {

xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void IgnoreMessage(void*, const char*, ...) {}

// userData names the parser: "xml" or "html".
void ReportLibxmlMessage(void* userData, xmlErrorPtr error) {
  if (error != nullptr && error->message != nullptr)
    ReportParserMessage(static_cast<const char*>(userData), error->line, error->int2, error->message);
}

void SetUpLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
  });
}

const int xmlOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOCDATA | XML_PARSE_NOERROR |
                       XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
const int htmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC;

// One parser context per thread, reset for each document: making one costs
// as much as parsing a small definition file.
const int keptNames = 10000;

xmlDoc* ReadXml(std::string_view xml) {
  thread_local std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> kept(xmlNewParserCtxt(), xmlFreeParserCtxt);
  xmlParserCtxtPtr context = kept.get();
  if (context == nullptr) return nullptr;
  // Named, UTF-8 would go through libxml2's converter; found by the
  // document's first bytes, as UTF-8 text always is, it is read as it is.
  xmlDoc* parsed = xmlCtxtReadMemory(context, xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, xmlOptions);
  // The context's dictionary keeps every name it has seen: one that has
  // seen many documents of many names is replaced.
  if (xmlDictSize(context->dict) > keptNames) kept.reset(xmlNewParserCtxt());
  return parsed;  // recovery keeps what a document that is not well formed holds
}

std::wstring Wide(const xmlChar* text) {
  return text == nullptr ? std::wstring() : standin::DecodeUtf8(reinterpret_cast<const char*>(text));
}

std::string Utf8(const xmlChar* text) { return text == nullptr ? std::string() : reinterpret_cast<const char*>(text); }

std::string QualifiedName(const xmlNs* ns, const xmlChar* name) {
  return ns != nullptr && ns->prefix != nullptr ? Utf8(ns->prefix) + ":" + Utf8(name) : Utf8(name);
}

void AppendText(Document& document, Node& parent, const xmlChar* text) {
  if (auto* last = dynamic_cast<Text*>(parent.getLastChild())) {
    last->appendUtf8(Utf8(text));
    return;
  }
  parent.appendChild(document.createTextNodeUtf8(Utf8(text)));
}

// Attribute names and values are taken as views into libxml2's tree; only
// prefixed names and values of several nodes are made here, and kept until
// the element has them.
class AttributeCopier {
 public:
  void CopyTo(Element& element, xmlNode* source) {
    list_.clear();
    made_.clear();
    for (xmlAttr* attribute = source->properties; attribute != nullptr; attribute = attribute->next)
      list_.emplace_back(Name(attribute), Value(attribute));
    if (!list_.empty()) element.setAttributesUtf8(list_);
  }

 private:
  std::string_view Name(xmlAttr* attribute) {
    if (attribute->ns == nullptr || attribute->ns->prefix == nullptr) return View(attribute->name);
    return Keep(QualifiedName(attribute->ns, attribute->name));
  }

  std::string_view Value(xmlAttr* attribute) {
    xmlNode* value = attribute->children;
    if (value == nullptr) return {};
    if (value->next == nullptr && value->type == XML_TEXT_NODE) return View(value->content);
    xmlChar* joined = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
    std::string_view kept = Keep(Utf8(joined));
    xmlFree(joined);
    return kept;
  }

  static std::string_view View(const xmlChar* text) {
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
  }

  std::string_view Keep(std::string text) {
    made_.push_back(std::make_unique<std::string>(std::move(text)));
    return *made_.back();
  }

  std::vector<Element::Attribute> list_;
  std::vector<std::unique_ptr<std::string>> made_;
};

Element* CopyElement(Document& document, Node& parent, xmlNode* source, bool html, AttributeCopier& attributes) {
  std::string name = QualifiedName(source->ns, source->name);
  Element* element = document.createElementUtf8(html ? standin::UpperCaseUtf8(name) : name);
  attributes.CopyTo(*element, source);
  parent.appendChild(element);
  return element;
}

// Copies one node; returns the element whose children come next, if any.
Element* CopyNode(Document& document, Node& parent, xmlNode* source, bool html, AttributeCopier& attributes) {
  switch (source->type) {
    case XML_ELEMENT_NODE: return CopyElement(document, parent, source, html, attributes);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: AppendText(document, parent, source->content); break;
    case XML_COMMENT_NODE: parent.appendChild(document.createComment(Wide(source->content))); break;
    case XML_PI_NODE:
      parent.appendChild(document.createProcessingInstruction(Wide(source->name), Wide(source->content)));
      break;
    case XML_DTD_NODE: {
      auto* dtd = reinterpret_cast<xmlDtd*>(source);
      parent.appendChild(document.createDocumentType(Wide(dtd->name), Wide(dtd->ExternalID), Wide(dtd->SystemID)));
      break;
    }
    default: break;  // entity references left unresolved, declarations
  }
  return nullptr;
}

}  // namespace

void ReportParserMessage(std::string_view parser, int line, int column, std::string_view message) {
  // A hostile document may hold millions of faults.
  if (!standin::DebugOutputOn()) return;
  std::string text = std::string(parser) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": " + std::string(message);
  if (text.back() != '\n') text += '\n';
  OutputDebugString(standin::DecodeUtf8(text).c_str());
}

int ParseInto(Document& document, Node& parent, std::string_view utf8, bool html) {
  SetUpLibxml();
  if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX)) return 0;
  int size = static_cast<int>(utf8.size());
  xmlDoc* parsed = nullptr;
  xmlSetStructuredErrorFunc(const_cast<char*>(html ? "html" : "xml"), ReportLibxmlMessage);
  if (html) {
    parsed = htmlReadMemory(utf8.data(), size, nullptr, "UTF-8", htmlOptions);
  } else {
    // Without an ampersand there is nothing to escape, and no copy to make.
    std::string escaped = utf8.find('&') == std::string_view::npos ? std::string() : EscapeBareAmpersands(utf8);
    std::string_view xml = escaped.empty() ? utf8 : escaped;
    if (xml.size() <= static_cast<size_t>(INT_MAX)) parsed = ReadXml(xml);
  }
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (parsed == nullptr) return 0;

  Node* lastBefore = parent.getLastChild();
  // Each level keeps the next source sibling to copy and the node it goes below.
  std::vector<std::pair<xmlNode*, Node*>> levels{{parsed->children, &parent}};
  AttributeCopier attributes;
  while (!levels.empty()) {
    auto [source, target] = levels.back();
    if (source == nullptr) {
      levels.pop_back();
      continue;
    }
    levels.back().first = source->next;
    if (Element* element = CopyNode(document, *target, source, html, attributes))
      if (source->children != nullptr) levels.emplace_back(source->children, element);
  }
  xmlFreeDoc(parsed);

  int added = 0;
  for (Node* node = lastBefore != nullptr ? lastBefore->getNextSibling() : parent.getFirstChild(); node != nullptr;
       node = node->getNextSibling())
    ++added;
  return added;
}

}  // namespace dom
