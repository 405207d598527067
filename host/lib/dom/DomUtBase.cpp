// Finding elements by tag identifier.
#include <DomUtBase.h>

#include "Walk.h"

// The block's first byte caches the identifier. With the namedByTagId bit set it is returned
// without that bit; while it is unknown it is looked up by name and stored, so even this const
// call may write to the element.
int Element::tagId() const {
  auto& found = reinterpret_cast<unsigned char&>(block_.data()[0]);
  if ((found & namedByTagId) != 0) return found & ~namedByTagId;
  if (found == unknownTagId) found = static_cast<unsigned char>(HtmlTagIdOf(getNodeName()));
  return found;
}

DomUtBase::DomUtBase(Document* document) : document_(document) {}

DomUtBase::~DomUtBase() = default;

// Searches below the root in document order, never matching the root itself. Matches are added to
// what found already holds, and the result counts only those added by this call.
int DomUtBase::getElementByTagId(CTypedPtrArray<CPtrArray, Element*>& found, int tagId, bool firstOnly, Node* from) {
  Node* root = from != nullptr ? from : document_;
  if (root == nullptr || tagId == TAG_UNKNOWN) return 0;
  int added = 0;
  for (Node* node = root->getFirstChild(); node != nullptr; node = dom::NextInOrder(node, root)) {
    if (node->getNodeType() != Node::ELEMENT_NODE || static_cast<Element*>(node)->tagId() != tagId) continue;
    found.Add(static_cast<Element*>(node));
    ++added;
    if (firstOnly) break;
  }
  return added;
}
