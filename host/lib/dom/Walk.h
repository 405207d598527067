// Walking a subtree in document order without recursion, so that any depth
// is safe.
#pragma once

#include <Dom.h>

namespace dom {

// The node after this one in document order, staying below root; null
// after the last.
template <class NodeType>
NodeType* NextInOrder(NodeType* node, const Node* root) {
  if (node->getFirstChild() != nullptr) return node->getFirstChild();
  while (node != root && node->getNextSibling() == nullptr) node = node->getParentNode();
  return node == root ? nullptr : node->getNextSibling();
}

// Whether the node is an element of that name, letters of either case alike.
inline bool IsElementNamed(const Node* node, const wchar_t* name) {
  return node->getNodeType() == Node::ELEMENT_NODE && static_cast<const Element*>(node)->hasTagName(name);
}

// The first element of that name below root, in document order.
inline Element* FirstElementNamed(Node* root, const wchar_t* name) {
  for (Node* node = root->getFirstChild(); node != nullptr; node = NextInOrder(node, root))
    if (IsElementNamed(node, name)) return static_cast<Element*>(node);
  return nullptr;
}

}  // namespace dom
