// The node tree: links between nodes and the attributes of elements.
#include <Dom.h>

#include <algorithm>
#include <cwctype>

Node::~Node() = default;

void Node::Detach() {
  if (parent_ == nullptr) return;
  (previous_ != nullptr ? previous_->next_ : parent_->firstChild_) = next_;
  (next_ != nullptr ? next_->previous_ : parent_->lastChild_) = previous_;
  parent_ = next_ = previous_ = nullptr;
}

Node* Node::appendChild(Node* child) { return insertBefore(child, nullptr); }

Node* Node::insertBefore(Node* child, Node* before) {
  if (child == nullptr || child == before || (before != nullptr && before->parent_ != this)) return nullptr;
  // A node cannot become its own descendant.
  for (Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent_)
    if (ancestor == child) return nullptr;
  child->Detach();
  child->parent_ = this;
  child->next_ = before;
  child->previous_ = before != nullptr ? before->previous_ : lastChild_;
  (child->previous_ != nullptr ? child->previous_->next_ : firstChild_) = child;
  (before != nullptr ? before->previous_ : lastChild_) = child;
  return child;
}

Node* Node::removeChild(Node* child) {
  if (child == nullptr || child->parent_ != this) return nullptr;
  child->Detach();
  return child;
}

namespace {

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

}  // namespace

ptrdiff_t Element::IndexOf(const std::wstring& name) const {
  bool html = getOwnerDocument() != nullptr && getOwnerDocument()->isHTML();
  for (size_t i = 0; i < attributes_.size(); ++i)
    if (html ? EqualNoCase(attributes_[i].first, name) : attributes_[i].first == name) return static_cast<ptrdiff_t>(i);
  return -1;
}

void Element::setAttribute(const std::wstring& name, const std::wstring& value) {
  ptrdiff_t index = IndexOf(name);
  if (index < 0)
    attributes_.emplace_back(name, value);
  else
    attributes_[static_cast<size_t>(index)].second = value;
}

std::wstring Element::getAttribute(const std::wstring& name) const {
  ptrdiff_t index = IndexOf(name);
  return index < 0 ? std::wstring() : attributes_[static_cast<size_t>(index)].second;
}

bool Element::hasAttribute(const std::wstring& name) const { return IndexOf(name) >= 0; }
