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

}  // namespace dom
