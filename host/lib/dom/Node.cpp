// The node tree: links between nodes and the attributes of elements.
#include <Dom.h>

#include <algorithm>
#include <standin/lettercase.h>
#include <standin/text.h>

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

std::wstring Element::getNodeName() const { return standin::DecodeUtf8(tagName_); }

ptrdiff_t Element::IndexOf(const std::string& utf8Name) const {
  bool html = getOwnerDocument() != nullptr && getOwnerDocument()->isHTML();
  for (size_t i = 0; i < attributes_.size(); ++i)
    if (html ? standin::EqualNoCaseUtf8(attributes_[i].first, utf8Name) : attributes_[i].first == utf8Name)
      return static_cast<ptrdiff_t>(i);
  return -1;
}

void Element::setAttributeUtf8(std::string name, std::string value) {
  ptrdiff_t index = IndexOf(name);
  if (index < 0)
    attributes_.emplace_back(std::move(name), std::move(value));
  else
    attributes_[static_cast<size_t>(index)].second = std::move(value);
}

void Element::setAttribute(const std::wstring& name, const std::wstring& value) {
  setAttributeUtf8(standin::EncodeUtf8(name), standin::EncodeUtf8(value));
}

std::wstring Element::getAttribute(const std::wstring& name) const {
  ptrdiff_t index = IndexOf(standin::EncodeUtf8(name));
  return index < 0 ? std::wstring() : standin::DecodeUtf8(attributes_[static_cast<size_t>(index)].second);
}

bool Element::hasAttribute(const std::wstring& name) const { return IndexOf(standin::EncodeUtf8(name)) >= 0; }

std::wstring Text::getTextData() const { return standin::DecodeUtf8(data_); }

void Text::appendData(const std::wstring& data) { standin::AppendUtf8(data_, data); }
