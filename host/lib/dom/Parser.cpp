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

#include "HtmlSource.h"
#include "XmlReferences.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/entities.h>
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

// Where the parser's complaints go while it reads a text: named by the
// parser, "xml" or "html", at the author's line and column.
struct Complaints {
  const char* parser;
  ColumnShifts shifts;
};

void OpenEmptyParagraph(xmlParserCtxtPtr parser);

void ReportLibxmlMessage(void* userData, xmlErrorPtr error) {
  if (error == nullptr || error->message == nullptr) return;
  // libxml2 passes over a "</p>" that ends no paragraph, and says so here
  // alone; browsers make an empty paragraph of it.
  if (error->domain == XML_FROM_HTML && error->code == XML_ERR_TAG_NAME_MISMATCH && error->ctxt != nullptr &&
      error->str1 != nullptr && std::strcmp(error->str1, "p") == 0)
    OpenEmptyParagraph(static_cast<xmlParserCtxtPtr>(error->ctxt));
  const auto& complaints = *static_cast<const Complaints*>(userData);
  ReportParserMessage(complaints.parser, error->line, complaints.shifts.AuthorColumn(error->line, error->int2),
                      error->message);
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
                       XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC | XML_PARSE_OLDSAX;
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
  Node* last = parent.getLastChild();
  if (last != nullptr && last->getNodeType() == Node::TEXT_NODE) {
    static_cast<Text*>(last)->appendUtf8(text);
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

// Builds nodes below a parent from libxml2's SAX callbacks. Names and
// values are views into libxml2's buffers, copied once, into the element.
class XmlBuilder {
 public:
  // Entity references may make a small text hold a great deal: what the
  // document holds is bounded by its text's size, as later libxml2 bounds
  // what its references add. The document never holds more than its text
  // but through references.
  static constexpr size_t amplification = 5;
  static constexpr size_t allowance = 1 << 20;

  XmlBuilder(Document& document, Node& parent, size_t textSize, const ColumnShifts& shifts)
      : document_(document), open_{&parent}, budget_(amplification * textSize + allowance), shifts_(shifts) {}

  void StartElement(const xmlChar* localName, const xmlChar* prefix, int namespaceCount, const xmlChar** namespaces,
                    int count, const xmlChar** attributes) {
    std::string_view name = QualifiedName(elementName_, prefix, localName);
    Spend(name.size());
    Element* element = document_.createElementUtf8(name);
    SetAttributes(*element, namespaceCount, namespaces, count, attributes);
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

  void ReadBy(xmlParserCtxtPtr parser) { documentContext_ = parser; }
  bool Reads(const xmlParserCtxt& parser) const { return &parser == documentContext_; }

  void Characters(std::string_view text) {
    // Text outside the document element is not part of the document.
    if (open_.size() <= 1) return;
    Spend(text.size());
    AppendText(document_, *open_.back(), text);
  }

  void Add(Node* node, size_t size) {
    Spend(size);
    open_.back()->appendChild(node);
  }

  Document& document() { return document_; }

  // An exception must not cross libxml2's frames: it is kept, the parse
  // stopped, and it is thrown again once libxml2 has returned.
  template <class Step>
  void Guarded(xmlParserCtxtPtr context, Step step) {
    if (failure_ || overspent_) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
      xmlStopParser(context);
    }
    if (overspent_) {
      xmlStopParser(context);
      if (context != documentContext_) xmlStopParser(documentContext_);
    }
  }

  void ThrowAnyFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

  // Past its bound the document keeps nothing of what the text holds.
  bool Overspent() const { return overspent_; }

 private:
  void Spend(size_t bytes) {
    spent_ += bytes;
    if (spent_ <= budget_ || overspent_) return;
    overspent_ = true;
    const xmlParserInput* input = documentContext_ != nullptr ? documentContext_->input : nullptr;
    int line = input != nullptr ? input->line : 0;
    ReportParserMessage("xml", line, shifts_.AuthorColumn(line, input != nullptr ? input->col : 0),
                        "entity references expand the document past " + std::to_string(budget_) + " bytes (" +
                            std::to_string(amplification) + " times its size and 1 MB): nothing of it is read");
  }

  // Namespace declarations come as two pointers each, prefix and name;
  // attributes as five: name, prefix, namespace, value and the value's end.
  void SetAttributes(Element& element, int namespaceCount, const xmlChar** namespaces, int count,
                     const xmlChar** attributes) {
    if (namespaceCount == 0 && count == 0) return;
    list_.clear();
    auto names = static_cast<size_t>(namespaceCount + count);
    if (attributeNames_.size() < names) attributeNames_.resize(names);
    size_t spent = 0;
    for (int i = 0; i < namespaceCount; ++i, namespaces += 2) {
      std::string& name = attributeNames_[static_cast<size_t>(i)];
      name.assign("xmlns");
      if (namespaces[0] != nullptr) name.append(":").append(View(namespaces[0]));
      list_.emplace_back(name, View(namespaces[1]));
    }
    for (int i = 0; i < count; ++i, attributes += 5) {
      std::string_view value(reinterpret_cast<const char*>(attributes[3]),
                             static_cast<size_t>(attributes[4] - attributes[3]));
      std::string& room = attributeNames_[static_cast<size_t>(namespaceCount + i)];
      list_.emplace_back(QualifiedName(room, attributes[1], attributes[0]), value);
    }
    for (const auto& [name, value] : list_) spent += name.size() + value.size();
    Spend(spent);
    element.setAttributesUtf8(list_);
  }

  Document& document_;
  std::vector<Node*> open_;  // the parent, then each element not yet ended
  xmlParserCtxtPtr documentContext_ = nullptr;
  size_t budget_;
  const ColumnShifts& shifts_;
  size_t spent_ = 0;
  bool overspent_ = false;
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

void StartElementFound(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                       int namespaceCount, const xmlChar** namespaces, int count, int defaulted,
                       const xmlChar** attributes) {
  // Defaults from the document type are not the element's own.
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt&) {
    builder.StartElement(localName, prefix, namespaceCount, namespaces, count - defaulted, attributes);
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
    if (parser.inSubset == 0) builder.Add(builder.document().createComment(Wide(text)), View(text).size());
  });
}

void ProcessingInstructionFound(void* context, const xmlChar* target, const xmlChar* data) {
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt& parser) {
    if (parser.inSubset == 0)
      builder.Add(builder.document().createProcessingInstruction(Wide(target), Wide(data)),
                  View(target).size() + View(data).size());
  });
}

// libxml2 keeps the document type too: its entities expand the references.
void DocumentTypeFound(void* context, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
  xmlSAX2InternalSubset(context, name, publicId, systemId);
  Build(context, [&](XmlBuilder& builder, xmlParserCtxt&) {
    builder.Add(builder.document().createDocumentType(Wide(name), Wide(publicId), Wide(systemId)),
                View(name).size() + View(publicId).size() + View(systemId).size());
  });
}

// libxml2 leaves out each entity reference once it knows the document is not
// well formed, though recovery reads on: the document's mark is set back as
// each of its references is looked up, so that its text keeps what the
// reference stands for whatever fault came before. A fault of the reference
// itself is marked after this; an entity's own text, read in a context of
// its own, is judged as libxml2 judges it. By XML_PARSE_OLDSAX the
// predefined references are looked up here too, and still come first.
xmlEntityPtr EntityFound(void* context, const xmlChar* name) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  if (auto* builder = static_cast<XmlBuilder*>(parser->_private); builder != nullptr && builder->Reads(*parser))
    parser->wellFormed = 1;
  if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name)) {
    // Counted as a reference only by XML_PARSE_OLDSAX: libxml2's guard
    // against entity loops counts the others alone, as without it.
    --parser->nbentities;
    return predefined;
  }
  return xmlSAX2GetEntity(context, name);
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
  sax.getEntity = EntityFound;
  sax.reference = nullptr;  // an undeclared entity's reference is left out
  return context;
}

// One parser context per thread, reset for each document: making one costs
// as much as parsing a small definition file.
const int keptNames = 10000;
// The context holds a copy of the last text until the next reset: a large
// one goes at once rather than stay for the rest of the run.
const size_t keptTextBytes = 1 << 20;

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
  if (xml.size() > keptTextBytes) xmlCtxtReset(context);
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

// Builds nodes below a parent from the HTML parser's SAX callbacks.
// libxml2's own callbacks build its tree as well: its parser judges white
// space by the last child of the element open, and places what follows the
// page's end by the document's first child. Of that tree only what it may
// look at again is kept: the elements open, the document's first child and
// type, and each element's last child (with, before comments, which it
// passes over, the last child before them). Everything else goes as soon
// as a sibling follows it, its attributes as soon as they are copied.
class HtmlBuilder {
 public:
  HtmlBuilder(Document& document, Node& top) : document_(document), top_(top), topBefore_(top.getLastChild()) {}

  void StartElement(xmlParserCtxtPtr parser, const xmlChar* name, const xmlChar** attributes) {
    int open = parser->nodeNr;
    xmlSAX2StartElement(parser, name, attributes);
    if (parser->nodeNr == open) return;  // refused: too deep
    xmlNode* made = parser->node;
    Node& parent = Counterpart(made->parent);
    // libxml2 puts loose text of a page into a paragraph it implies, where
    // browsers put it as it is: its children go in its place. The callback
    // of a start tag comes at the tag's '>', that of an implied paragraph
    // at the text.
    const xmlChar* at = parser->input != nullptr ? parser->input->cur : nullptr;
    bool atTag = at == nullptr || *at == '>' || *at == '\0' || (at[0] == '/' && at[1] == '>');
    if (!atTag && View(name) == "p")
      made->_private = &parent;
    else
      made->_private = CopyElement(document_, parent, made, attributes_);
    xmlFreePropList(std::exchange(made->properties, nullptr));
    Added(parser, made);
  }

  void EndElement(xmlParserCtxtPtr parser, const xmlChar* name) { xmlSAX2EndElement(parser, name); }

  // Text libxml2 keeps is copied: none outside the elements. Text that
  // would only lengthen libxml2's last text is not handed to it, as nothing
  // reads that text again: its bound on a text's length, where it stops
  // reading the page, is never reached.
  void Characters(xmlParserCtxtPtr parser, const xmlChar* text, int length, bool cdata) {
    xmlNode* parent = parser->node;
    if (parent == nullptr || length <= 0) return;
    xmlNode* lastBefore = parent->last;
    if (lastBefore == nullptr || !Lengthens(lastBefore, cdata)) {
      int lengthBefore = parser->nodelen;
      if (cdata)
        xmlSAX2CDataBlock(parser, text, length);
      else
        xmlSAX2Characters(parser, text, length);
      if (parent->last == lastBefore && parser->nodelen == lengthBefore) return;  // refused
      if (parent->last != lastBefore) Added(parser, parent->last);
    }
    AppendText(document_, Counterpart(parent), {reinterpret_cast<const char*>(text), static_cast<size_t>(length)});
  }

  void Comment(xmlParserCtxtPtr parser, const xmlChar* text) {
    xmlNode* parent = Parent(parser);
    xmlNode* lastBefore = parent != nullptr ? parent->last : nullptr;
    xmlSAX2Comment(parser, text);
    if (parent == nullptr || parent->last == lastBefore) return;
    Counterpart(parent).appendChild(document_.createComment(Wide(text)));
    Added(parser, parent->last);
  }

  void ProcessingInstruction(xmlParserCtxtPtr parser, const xmlChar* target, const xmlChar* data) {
    xmlNode* parent = Parent(parser);
    xmlNode* lastBefore = parent != nullptr ? parent->last : nullptr;
    xmlSAX2ProcessingInstruction(parser, target, data);
    if (parent == nullptr || parent->last == lastBefore) return;
    Counterpart(parent).appendChild(document_.createProcessingInstruction(Wide(target), Wide(data)));
    Added(parser, parent->last);
  }

  // The first document type is kept, as the document's first child.
  void DocumentType(xmlParserCtxtPtr parser, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
    xmlDoc* doc = parser->myDoc;
    xmlDtd* before = doc != nullptr ? xmlGetIntSubset(doc) : nullptr;
    xmlSAX2InternalSubset(parser, name, publicId, systemId);
    xmlDtd* type = doc != nullptr ? xmlGetIntSubset(doc) : nullptr;
    if (type == nullptr || type == before) return;
    Node* first = topBefore_ != nullptr ? topBefore_->getNextSibling() : top_.getFirstChild();
    top_.insertBefore(document_.createDocumentType(Wide(type->name), Wide(type->ExternalID), Wide(type->SystemID)),
                      first);
  }

  // Called for a complaint about "</p>": it ends no paragraph when none is
  // open, where browsers make an empty paragraph of it.
  void OpenEmptyParagraph(xmlParserCtxtPtr parser) {
    for (int i = 0; i < parser->nameNr; ++i)
      if (View(parser->nameTab[i]) == "p") return;
    xmlNode* current = parser->node;
    if (current == nullptr || View(current->name) == "html" || View(current->name) == "head") return;
    xmlNode* paragraph = xmlNewDocNode(parser->myDoc, nullptr, BAD_CAST "p", nullptr);
    if (paragraph == nullptr) return;
    xmlAddChild(current, paragraph);
    paragraph->_private = CopyElement(document_, Counterpart(current), paragraph, attributes_);
    Added(parser, paragraph);
  }

  // An exception must not cross libxml2's frames: it is kept, the parse
  // stopped, and it is thrown again once libxml2 has returned.
  template <class Step>
  void Guarded(xmlParserCtxtPtr parser, Step step) {
    if (failure_) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
      xmlStopParser(parser);
    }
  }

  void ThrowAnyFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // libxml2 adds text or CDATA to a last child of the same kind (a text
  // not made unescaped) instead of making a node.
  static bool Lengthens(const xmlNode* last, bool cdata) {
    if (cdata) return last->type == XML_CDATA_SECTION_NODE;
    return last->type == XML_TEXT_NODE && last->name == xmlStringText;
  }

  // Where libxml2 puts a comment or an instruction.
  static xmlNode* Parent(xmlParserCtxtPtr parser) {
    return parser->node != nullptr ? parser->node : reinterpret_cast<xmlNode*>(parser->myDoc);
  }

  Node& Counterpart(xmlNode* node) {
    if (node == nullptr || node->type == XML_HTML_DOCUMENT_NODE || node->type == XML_DOCUMENT_NODE) return top_;
    return *static_cast<Node*>(node->_private);
  }

  // added is the last child of its parent now: the siblings before it
  // that libxml2 cannot look at again go.
  void Added(xmlParserCtxtPtr parser, xmlNode* added) {
    bool beforeComments = added->type == XML_COMMENT_NODE;
    for (xmlNode* sibling = added->prev; sibling != nullptr;) {
      xmlNode* previous = sibling->prev;
      bool comment = sibling->type == XML_COMMENT_NODE;
      bool kept = beforeComments && !comment;
      if (!comment) beforeComments = false;
      if (!kept && !Needed(parser, sibling)) {
        xmlUnlinkNode(sibling);
        xmlFreeNode(sibling);
      }
      sibling = previous;
    }
  }

  static bool Needed(xmlParserCtxtPtr parser, xmlNode* node) {
    if (node->type == XML_DTD_NODE || node == parser->myDoc->children) return true;
    for (xmlNode* open = parser->node; open != nullptr; open = open->parent)
      if (open == node) return true;
    return false;
  }

  Document& document_;
  Node& top_;
  Node* topBefore_;  // what top held last before the parse
  AttributeCopier attributes_;
  std::exception_ptr failure_;
};

// The callbacks find the builder in the parser's context.
template <class Step>
void BuildHtml(void* context, Step step) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  if (auto* builder = static_cast<HtmlBuilder*>(parser->_private))
    builder->Guarded(parser, [&] { step(*builder, parser); });
}

void HtmlStartElementFound(void* context, const xmlChar* name, const xmlChar** attributes) {
  BuildHtml(context,
            [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) { builder.StartElement(parser, name, attributes); });
}

void HtmlEndElementFound(void* context, const xmlChar* name) {
  BuildHtml(context, [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) { builder.EndElement(parser, name); });
}

void HtmlCharactersFound(void* context, const xmlChar* text, int length) {
  BuildHtml(context,
            [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) { builder.Characters(parser, text, length, false); });
}

void HtmlCdataFound(void* context, const xmlChar* text, int length) {
  BuildHtml(context,
            [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) { builder.Characters(parser, text, length, true); });
}

void HtmlCommentFound(void* context, const xmlChar* text) {
  BuildHtml(context, [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) { builder.Comment(parser, text); });
}

void HtmlProcessingInstructionFound(void* context, const xmlChar* target, const xmlChar* data) {
  BuildHtml(context, [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) {
    builder.ProcessingInstruction(parser, target, data);
  });
}

void HtmlDocumentTypeFound(void* context, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
  BuildHtml(context, [&](HtmlBuilder& builder, xmlParserCtxtPtr parser) {
    builder.DocumentType(parser, name, publicId, systemId);
  });
}

void OpenEmptyParagraph(xmlParserCtxtPtr parser) {
  BuildHtml(parser, [](HtmlBuilder& builder, xmlParserCtxtPtr context) { builder.OpenEmptyParagraph(context); });
}

int ReadHtmlSource(void* context, char* buffer, int size) {
  return static_cast<int>(static_cast<HtmlSource*>(context)->Read(buffer, static_cast<size_t>(std::max(size, 0))));
}

bool IsElementNamed(const Node* node, std::string_view upperName) {
  return node->getNodeType() == Node::ELEMENT_NODE && static_cast<const Element*>(node)->tagNameUtf8() == upperName;
}

// The elements a page's markup may open again after its end, whose tags
// browsers then pass over.
bool IsPageElement(const Node* node) {
  return IsElementNamed(node, "HTML") || IsElementNamed(node, "HEAD") || IsElementNamed(node, "BODY");
}

// Makes node the last child of parent; text after text joins it.
void Append(Node& parent, Node* node) {
  auto* last = dynamic_cast<Text*>(parent.getLastChild());
  auto* text = dynamic_cast<Text*>(node);
  if (last == nullptr || text == nullptr) {
    parent.appendChild(node);
    return;
  }
  last->appendUtf8(text->dataUtf8());
  node->getParentNode()->removeChild(node);
}

// Moves the siblings that follow after to the end of body, in their order;
// the page elements among them give up their children in their place.
// Comments may stay where they are, as browsers keep a comment after the
// page's end.
void MoveToBodyEnd(Node& after, Element& body, bool commentsStay) {
  Node& container = *after.getParentNode();
  for (Node* next = after.getNextSibling(); next != nullptr;) {
    if (commentsStay && next->getNodeType() == Node::COMMENT_NODE) {
      next = next->getNextSibling();
    } else if (IsPageElement(next)) {
      Node* first = next->getFirstChild();
      while (Node* child = next->getFirstChild()) container.insertBefore(child, next);
      Node* following = first != nullptr ? first : next->getNextSibling();
      container.removeChild(next);
      next = following;
    } else {
      Node* following = next->getNextSibling();
      Append(body, next);
      next = following;
    }
  }
}

// libxml2 keeps what follows BODY, or the page's end, after BODY (in a
// second HTML element when the page opened one again); browsers put it at
// the end of BODY, where a summary appended to BODY comes after it.
void MoveFollowersIntoBody(Node& top) {
  Node* html = top.getFirstChild();
  while (html != nullptr && !IsElementNamed(html, "HTML")) html = html->getNextSibling();
  if (html == nullptr) return;
  Node* body = html->getFirstChild();
  while (body != nullptr && !IsElementNamed(body, "BODY")) body = body->getNextSibling();
  if (body == nullptr) return;
  MoveToBodyEnd(*body, static_cast<Element&>(*body), false);
  MoveToBodyEnd(*html, static_cast<Element&>(*body), true);
}

// The page is read as browsers read it, a piece at a time. What libxml2
// keeps of its tree goes once it returns.
void ParseHtml(Document& document, Node& top, HtmlSource& source) {
  std::unique_ptr<xmlParserCtxt, void (*)(htmlParserCtxtPtr)> parser(htmlNewParserCtxt(), htmlFreeParserCtxt);
  if (parser == nullptr) return;
  xmlSAXHandler& sax = *parser->sax;
  sax.startElement = HtmlStartElementFound;
  sax.endElement = HtmlEndElementFound;
  sax.characters = HtmlCharactersFound;
  sax.cdataBlock = HtmlCdataFound;
  sax.comment = HtmlCommentFound;
  sax.processingInstruction = HtmlProcessingInstructionFound;
  sax.internalSubset = HtmlDocumentTypeFound;
  HtmlBuilder builder(document, top);
  parser->_private = &builder;
  xmlFreeDoc(htmlCtxtReadIO(parser.get(), ReadHtmlSource, nullptr, &source, nullptr, "UTF-8", htmlOptions));
  builder.ThrowAnyFailure();
  MoveFollowersIntoBody(top);
}

// A fragment's nodes are read inside an element of this name, which is
// not kept: a document may have a single top-level element only.
const std::string_view fragmentRoot = "searchreg-fragment";

void ParseXml(Document& document, Node& parent, std::string_view utf8, bool fragment, ColumnShifts& shifts) {
  std::string prefix = fragment ? "<" + std::string(fragmentRoot) + ">" : std::string();
  // Without an ampersand there is nothing to mend, and no copy to make.
  std::string mended =
      utf8.find('&') == std::string_view::npos && prefix.empty() ? std::string() : MendReferences(utf8, prefix, shifts);
  if (fragment) mended.append("</").append(fragmentRoot).append(">");
  std::string_view xml = mended.empty() ? utf8 : std::string_view(mended);
  if (xml.size() > static_cast<size_t>(INT_MAX)) return;
  Node* lastBefore = parent.getLastChild();
  XmlBuilder builder(document, parent, utf8.size(), shifts);
  ReadXml(xml, builder);
  builder.ThrowAnyFailure();
  if (builder.Overspent())
    while (Node* added = lastBefore != nullptr ? lastBefore->getNextSibling() : parent.getFirstChild())
      parent.removeChild(added);
}

// What a fragment read into holder adds to parent: for HTML what the
// page's HEAD and BODY hold, without the elements the parser implied; for
// XML every node below the fragment's root.
void TakeFragment(Node& holder, Node& parent, bool html) {
  while (Node* node = holder.getFirstChild()) {
    if (html ? IsPageElement(node) : IsElementNamed(node, fragmentRoot)) {
      while (Node* child = node->getFirstChild()) holder.insertBefore(child, node);
      holder.removeChild(node);
    } else if (node->getNodeType() == Node::DOCUMENT_TYPE_NODE) {
      holder.removeChild(node);
    } else {
      Append(parent, node);
    }
  }
}

}  // namespace

namespace {

// Reads text into parent by read(top, complaints); returns how many nodes
// went directly below parent.
template <class Read>
int ReadInto(Document& document, Node& parent, bool html, Read read) {
  SetUpLibxml();
  Node* lastBefore = parent.getLastChild();
  bool fragment = &parent != &document;
  // A fragment is read apart, then its nodes are taken below the parent.
  Element* holder = fragment ? document.createElementUtf8(fragmentRoot) : nullptr;
  Node& top = fragment ? *holder : parent;
  {
    Complaints complaints{html ? "html" : "xml", {}};
    // The complaints' handler goes again however the parse ends.
    struct Reporting {
      explicit Reporting(Complaints& complaints) { xmlSetStructuredErrorFunc(&complaints, ReportLibxmlMessage); }
      ~Reporting() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    } reporting(complaints);
    read(top, fragment, complaints);
  }
  if (fragment) TakeFragment(*holder, parent, html);
  int added = 0;
  for (Node* node = lastBefore != nullptr ? lastBefore->getNextSibling() : parent.getFirstChild(); node != nullptr;
       node = node->getNextSibling())
    ++added;
  return added;
}

}  // namespace

int ParseInto(Document& document, Node& parent, std::string_view utf8, bool html) {
  if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX)) return 0;
  // HTML is read a piece at a time, so that what libxml2 makes of bytes
  // that are not UTF-8 would depend on where the pieces end: they are read
  // as U+FFFD first.
  if (html && !standin::IsWellFormedUtf8(utf8)) return ParseInto(document, parent, standin::DecodeUtf8(utf8), true);
  return ReadInto(document, parent, html, [&](Node& top, bool fragment, Complaints& complaints) {
    if (html) {
      HtmlSource source(utf8);
      ParseHtml(document, top, source);
    } else {
      ParseXml(document, top, utf8, fragment, complaints.shifts);
    }
  });
}

int ParseInto(Document& document, Node& parent, std::wstring_view text, bool html) {
  if (!html) return ParseInto(document, parent, standin::EncodeUtf8(text), false);
  // Its UTF-8 is never made whole; a text of more bytes than an int holds
  // is not read, as when it is given as UTF-8.
  if (text.empty() || (text.size() > INT_MAX / 4 && standin::Utf8Size(text) > static_cast<size_t>(INT_MAX))) return 0;
  return ReadInto(document, parent, true, [&](Node& top, bool, Complaints&) {
    HtmlSource source(text);
    ParseHtml(document, top, source);
  });
}

}  // namespace dom
