// Documents: the nodes they make, parsing into them, finding BODY.
#include <Dom.h>

#include <new>

#include "HostSettings.h"
#include "Parser.h"
#include "Utf8Of.h"
#include "Walk.h"

// The comparison is exact: "html" or any other name makes a document that is not HTML, which
// changes how createNodes has its text parsed.
Document::Document(const std::wstring& name) : html_(name == L"HTML") {}

Document::~Document() = default;

// Nodes live in the arena until the document goes; none has a destructor
// to run.
template <class T, class... Args>
T* Document::Make(Args&&... args) {
  // Constructed in place in arena memory, so a node must never be deleted by itself.
  return new (arena_.AllocateNode(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

Element* Document::createElement(const std::wstring& tagName) { return Make<Element>(dom::Utf8Of(tagName)); }

Text* Document::createTextNode(const std::wstring& data) { return Make<Text>(dom::Utf8Of(data)); }

Element* Document::createElement(const wchar_t* tagName) {
  // Null is taken as an empty name, since no string can be built from a null pointer.
  return Make<Element>(dom::Utf8Of(tagName == nullptr ? L"" : tagName));
}

Text* Document::createTextNode(const wchar_t* data) { return Make<Text>(dom::Utf8Of(data == nullptr ? L"" : data)); }

Text* Document::createTextNode(std::wstring_view data) { return Make<Text>(dom::Utf8Of(data)); }

// The name is already UTF-8 and is passed on without conversion.
Element* Document::createElementUtf8(std::string_view tagName) { return Make<Element>(tagName); }

Text* Document::createTextNodeUtf8(std::string_view data) { return Make<Text>(data); }

Comment* Document::createComment(const std::wstring& data) { return Make<Comment>(data); }

ProcessingInstruction* Document::createProcessingInstruction(const std::wstring& target, const std::wstring& data) {
  return Make<ProcessingInstruction>(target, data);
}

DocumentType* Document::createDocumentType(const std::wstring& name, const std::wstring& publicId,
                                           const std::wstring& systemId) {
  return Make<DocumentType>(name, publicId, systemId);
}

namespace {

template <class Char>
int CreateNodes(Document& document, std::basic_string_view<Char> text, Node& target, bool replaceContent) {
  // Clearing comes before the test for empty text, so empty text with replaceContent still empties
  // the target and returns 0. The first child is fetched anew each round because the last one has
  // just been removed.
  if (replaceContent)
    while (Node* child = target.getFirstChild()) target.removeChild(child);
  if (text.empty()) return 0;
  return dom::ParseInto(document, target, text, document.isHTML());
}

}  // namespace

int Document::createNodes(const wchar_t* text, int length, Node* parent, bool replaceContent) {
  std::wstring_view wide;
  // A null text or a length of zero or less gives an empty view, not an error.
  if (text != nullptr && length > 0) wide = std::wstring_view(text, static_cast<size_t>(length));
  // Without a parent the nodes go into the document itself.
  return CreateNodes(*this, wide, parent != nullptr ? *parent : *this, replaceContent);
}

int Document::createNodesUtf8(std::string_view text, Node* parent, bool replaceContent) {
  return CreateNodes(*this, text, parent != nullptr ? *parent : *this, replaceContent);
}

// Passes over whatever stands before the root, such as a document type or comments; null when the
// document has no element child.
Element* Document::getDocumentElement() const {
  for (Node* node = getFirstChild(); node != nullptr; node = node->getNextSibling())
    if (node->getNodeType() == ELEMENT_NODE) return static_cast<Element*>(node);
  return nullptr;
}

// Without deep, from is ignored and only the root element's own children are looked at. With deep
// the search starts at from, or at the document when from is null.
Element* Document::getBODYElement(Node* from, bool deep) const {
  if (!deep) {
    Element* root = getDocumentElement();
    for (Node* node = root != nullptr ? root->getFirstChild() : nullptr; node != nullptr; node = node->getNextSibling())
      if (dom::IsElementNamed(node, L"BODY")) return static_cast<Element*>(node);
    return nullptr;
  }
  return dom::FirstElementNamed(from != nullptr ? from : const_cast<Document*>(this), L"BODY");
}

// Only detaches the node: its memory stays in the arena, so pointers to it remain valid until the
// document goes. False for null or for a node without a parent.
bool Document::deleteNodes(Node* node) {
  if (node == nullptr || node->getParentNode() == nullptr) return false;
  node->getParentNode()->removeChild(node);
  return true;
}

// Joins neighbouring text nodes into the first of them: siblings "a", "b", "c" become one node
// "abc". A sibling of another type ends the run.
bool Document::prepareOutput() {
  for (Node* node = getFirstChild(); node != nullptr; node = dom::NextInOrder(node, this)) {
    if (node->getNodeType() != TEXT_NODE) continue;
    auto* text = static_cast<Text*>(node);
    while (Node* following = text->getNextSibling()) {
      if (following->getNodeType() != TEXT_NODE) break;
      text->appendUtf8(static_cast<Text*>(following)->dataUtf8());
      // The following node is removed, not the current one, so the walk can go on from a node that
      // is still in the tree.
      text->getParentNode()->removeChild(following);
    }
  }
  return true;
}

DOM::~DOM() = default;

// The object is made on the first call whatever the setting says, but the setting is read on every
// call, so the result can change between null and the same object.
DOM* DOM::getDOM() {
  static DOM* globalDom = new DOM;  // lives as long as the process
  return host::CurrentSettings().hasGlobalDom ? globalDom : nullptr;
}

// The document's nodes go with it, so no pointer to one may be used afterwards.
void DOM::deleteDocument(Document* document) { delete document; }

// The caller owns the document, which deleteDocument releases.
Document* DOMImpl::createDocument(const std::wstring& name) { return new Document(name); }
