// libxml2 parses. An XML document's nodes are made from its SAX callbacks as
// it reads, without its tree; it keeps only the document type, whose entity
// declarations expand the references. An HTML document's tree is copied
// into ours without recursion (its parser decides which white space to drop
// by the tree it builds). Either way any depth libxml2 accepts is safe here.
// No network, no external entities, no DTD loading; libxml2's depth and
// entity-expansion limits stay on. HTML gets the elements a browser would
// imply (HTML, BODY, P around loose text), so a page without BODY is one
// that cannot have one, a frameset. What the parser complains of goes to the
// debug output with its line and column.
#include "Parser.h"

#include "BareAmpersands.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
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

std::wstring Wide(const xmlChar* text) {
  return text == nullptr ? std::wstring() : standin::DecodeUtf8(reinterpret_cast<const char*>(text));
}

std::string_view View(const xmlChar* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

std::string Utf8(const xmlChar* text) { return text == nullptr ? std::string() : reinterpret_cast<const char*>(text); }

// A name as written, "prefix:local" when it has a prefix; a prefixed one
// is made in room, which keeps it.
std::string_view QualifiedName(std::string& room, const xmlChar* prefix, const xmlChar* localName) {
  if (prefix == nullptr) return View(localName);
  room.assign(View(prefix)).append(":").append(View(localName));
  return room;
}

std::string QualifiedName(const xmlNs* ns, const xmlChar* name) {
  std::string room;
  return std::string(QualifiedName(room, ns != nullptr ? ns->prefix : nullptr, name));
}

// Text that follows text joins it, as a parse of the markup would give.
void AppendText(Document& document, Node& parent, std::string_view text) {
  if (auto* last = dynamic_cast<Text*>(parent.getLastChild())) {
    last->appendUtf8(text);
    return;
  }
  parent.appendChild(document.createTextNodeUtf8(text));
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

  std::string_view Keep(std::string text) {
    made_.push_back(std::make_unique<std::string>(std::move(text)));
    return *made_.back();
  }

  std::vector<Element::Attribute> list_;
  std::vector<std::unique_ptr<std::string>> made_;
};

Element* CopyElement(Document& document, Node& parent, xmlNode* source, AttributeCopier& attributes) {
  std::string name = QualifiedName(source->ns, source->name);
  Element* element = document.createElementUtf8(standin::UpperCaseUtf8(name));
  attributes.CopyTo(*element, source);
  parent.appendChild(element);
  return element;
}

// Copies one node; returns the element whose children come next, if any.
Element* CopyNode(Document& document, Node& parent, xmlNode* source, AttributeCopier& attributes) {
  switch (source->type) {
    case XML_ELEMENT_NODE: return CopyElement(document, parent, source, attributes);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: AppendText(document, parent, View(source->content)); break;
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

// Builds nodes below a parent from libxml2's SAX callbacks. Names and
// values are views into libxml2's buffers, copied once, into the element.
class XmlBuilder {
 public:
  XmlBuilder(Document& document, Node& parent) : document_(document), open_{&parent} {}

  void StartElement(const xmlChar* localName, const xmlChar* prefix, int count, const xmlChar** attributes) {
    Element* element = document_.createElementUtf8(QualifiedName(elementName_, prefix, localName));
    SetAttributes(*element, count, attributes);
    open_.back()->appendChild(element);
    open_.push_back(element);
  }

  void EndElement() {
    if (open_.size() > 1) open_.pop_back();
  }

  // When libxml2 cannot finish an element's start tag, it ends the element
  // with no callback: the document's own context counts the elements open,
  // and those beyond its count have ended. (An entity's text is parsed in a
  // context of its own, which counts from none: those elements end by
  // their callbacks alone.)
  void Follow(const xmlParserCtxt& parser) {
    if (&parser != documentContext_) return;
    auto open = static_cast<size_t>(std::max(parser.nameNr, 0)) + 1;
    if (open_.size() > open) open_.resize(open);
  }

  void ReadBy(const xmlParserCtxt* parser) { documentContext_ = parser; }

  void Characters(std::string_view text) {
    // Text outside the document element is not part of the document.
    if (open_.size() > 1) AppendText(document_, *open_.back(), text);
  }

  void Add(Node* node) { open_.back()->appendChild(node); }

  Document& document() { return document_; }

  // An exception must not cross libxml2's frames: it is kept, the parse
  // stopped, and it is thrown again once libxml2 has returned.
  template <class Step>
  void Guarded(xmlParserCtxtPtr context, Step step) {
    if (failure_) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
      xmlStopParser(context);
    }
  }

  void ThrowAnyFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Attributes come as five pointers each: name, prefix, namespace, value
  // and the value's end.
  void SetAttributes(Element& element, int count, const xmlChar** attributes) {
    if (count == 0) return;
    list_.clear();
    if (attributeNames_.size() < static_cast<size_t>(count)) attributeNames_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i, attributes += 5) {
      std::string_view value(reinterpret_cast<const char*>(attributes[3]),
                             static_cast<size_t>(attributes[4] - attributes[3]));
      list_.emplace_back(QualifiedName(attributeNames_[static_cast<size_t>(i)], attributes[1], attributes[0]), value);
    }
    element.setAttributesUtf8(list_);
  }

  Document& document_;
  std::vector<Node*> open_;  // the parent, then each element not yet ended
  const xmlParserCtxt* documentContext_ = nullptr;
  std::vector<Element::Attribute> list_;
  std::string elementName_;
  std::vector<std::string> attributeNames_;
  std::exception_ptr failure_;
};

// The callbacks find the builder in the context; an entity's text is parsed
// in a context of its own, which libxml2 gives the same.
template <class Step>
void Build(void* context, Step step) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  if (auto* builder = static_cast<XmlBuilder*>(parser->_private))
    builder->Guarded(parser, [&] {
      builder->Follow(*parser);
      step(*builder, *parser);
    });
}

void StartElementFound(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                       const xmlChar**, int count, int defaulted, const xmlChar** attributes) {
  // Defaults from the document type are not the element's own.
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt&) {
    builder.StartElement(localName, prefix, count - defaulted, attributes);
  });
}

void EndElementFound(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  Build(context, [](XmlBuilder& builder, xmlParserCtxt&) { builder.EndElement(); });
}

void CharactersFound(void* context, const xmlChar* text, int length) {
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt&) {
    builder.Characters({reinterpret_cast<const char*>(text), static_cast<size_t>(length)});
  });
}

// Comments and processing instructions inside the document type are not nodes of the document.
void CommentFound(void* context, const xmlChar* text) {
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt& parser) {
    if (parser.inSubset == 0) builder.Add(builder.document().createComment(Wide(text)));
  });
}

void ProcessingInstructionFound(void* context, const xmlChar* target, const xmlChar* data) {
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt& parser) {
    if (parser.inSubset == 0) builder.Add(builder.document().createProcessingInstruction(Wide(target), Wide(data)));
  });
}

// libxml2 keeps the document type too: its entities expand the references.
void DocumentTypeFound(void* context, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
  xmlSAX2InternalSubset(context, name, publicId, systemId);
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt&) {
    builder.Add(builder.document().createDocumentType(Wide(name), Wide(publicId), Wide(systemId)));
  });
}

xmlParserCtxtPtr NewXmlContext() {
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) return nullptr;
  xmlSAXHandler& sax = *context->sax;
  sax.startElementNs = StartElementFound;
  sax.endElementNs = EndElementFound;
  // The same callback for both, so that no white space is judged ignorable.
  sax.characters = sax.ignorableWhitespace = CharactersFound;
  sax.comment = CommentFound;
  sax.processingInstruction = ProcessingInstructionFound;
  sax.internalSubset = DocumentTypeFound;
  sax.reference = nullptr;  // an undeclared entity's reference is left out
  return context;
}

// One parser context per thread, reset for each document: making one costs
// as much as parsing a small definition file.
const int keptNames = 10000;

// The whole text is given at once, so the parser need not ask for more:
// marked as given in pieces, the input is neither asked to grow (which,
// for text already in memory, cost a tenth of the parse) nor cut at what
// was read. It is copied into libxml2's own buffer, which its parser may
// read a little past the end of. No encoding is named: named, UTF-8 would
// go through libxml2's converter; found by the document's first bytes, as
// UTF-8 text always is, it is read as it is.
bool PushInput(xmlParserCtxtPtr context, std::string_view xml) {
  xmlCtxtReset(context);
  xmlParserInputBufferPtr buffer =
      xmlParserInputBufferCreateMem(xml.data(), static_cast<int>(xml.size()), XML_CHAR_ENCODING_NONE);
  if (buffer == nullptr) return false;
  xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
  if (input == nullptr) {
    xmlFreeParserInputBuffer(buffer);
    return false;
  }
  if (inputPush(context, input) < 0) return false;
  context->progressive = 1;
  return true;
}

void ReadXml(std::string_view xml, XmlBuilder& builder) {
  thread_local std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> kept(nullptr, xmlFreeParserCtxt);
  // The context's dictionary keeps every name it has seen: one that has
  // seen many documents of many names is replaced.
  if (kept == nullptr || xmlDictSize(kept->dict) > keptNames) kept.reset(NewXmlContext());
  xmlParserCtxtPtr context = kept.get();
  if (context == nullptr) return;
  context->_private = &builder;
  builder.ReadBy(context);
  if (PushInput(context, xml)) {
    xmlCtxtUseOptions(context, xmlOptions);
    xmlParseDocument(context);  // recovery keeps what a document that is not well formed holds
  }
  xmlFreeDoc(std::exchange(context->myDoc, nullptr));
  context->_private = nullptr;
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

namespace {

// The HTML parser's tree, copied into ours level by level.
void CopyHtmlTree(Document& document, Node& parent, xmlDoc* parsed) {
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
    if (Element* element = CopyNode(document, *target, source, attributes))
      if (source->children != nullptr) levels.emplace_back(source->children, element);
  }
}

void ParseHtml(Document& document, Node& parent, std::string_view html) {
  xmlDoc* parsed = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", htmlOptions);
  if (parsed == nullptr) return;
  CopyHtmlTree(document, parent, parsed);
  xmlFreeDoc(parsed);
}

void ParseXml(Document& document, Node& parent, std::string_view utf8) {
  // Without an ampersand there is nothing to escape, and no copy to make.
  std::string escaped = utf8.find('&') == std::string_view::npos ? std::string() : EscapeBareAmpersands(utf8);
  std::string_view xml = escaped.empty() ? utf8 : escaped;
  if (xml.size() > static_cast<size_t>(INT_MAX)) return;
  XmlBuilder builder(document, parent);
  ReadXml(xml, builder);
  builder.ThrowAnyFailure();
}

}  // namespace

int ParseInto(Document& document, Node& parent, std::string_view utf8, bool html) {
  SetUpLibxml();
  if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX)) return 0;
  Node* lastBefore = parent.getLastChild();
  {
    // The complaints' handler goes again however the parse ends.
    struct Reporting {
      explicit Reporting(bool html) {
        xmlSetStructuredErrorFunc(const_cast<char*>(html ? "html" : "xml"), ReportLibxmlMessage);
      }
      ~Reporting() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    } reporting(html);
    if (html)
      ParseHtml(document, parent, utf8);
    else
      ParseXml(document, parent, utf8);
  }
  int added = 0;
  for (Node* node = lastBefore != nullptr ? lastBefore->getNextSibling() : parent.getFirstChild(); node != nullptr;
       node = node->getNextSibling())
    ++added;
  return added;
}

}  // namespace dom
