// The text of a definition's element, as the loader and the checker take it.
#pragma once

#include <string_view>

#include <Dom.h>

namespace definition_rules {

// The element's first child when that is text, in UTF-8; false, and text
// untouched, when it is not. A later name or agreement without text so
// keeps the text of the one before it, while its attributes replace theirs.
inline bool elementText(Node* element, std::string_view& text) {
  Node* first = element->getFirstChild();
  if (first == nullptr || first->getNodeType() != Node::TEXT_NODE) return false;
  text = static_cast<Text*>(first)->dataUtf8();
  return true;
}

}  // namespace definition_rules
