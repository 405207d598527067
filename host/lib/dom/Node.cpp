// The node tree: links between nodes and the attributes of elements.
#include <Dom.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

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

namespace {

uint32_t LengthAt(const char* at) {
  uint32_t length;
  std::memcpy(&length, at, sizeof length);
  return length;
}

std::string_view TextAt(const char* at) { return {at + sizeof(uint32_t), LengthAt(at)}; }

size_t StoredSize(std::string_view text) { return sizeof(uint32_t) + text.size(); }

char* Store(char* out, std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  std::memcpy(out, &length, sizeof length);
  if (!text.empty()) std::memcpy(out + sizeof length, text.data(), text.size());
  return out + StoredSize(text);
}

}  // namespace

Element::Attribute Element::Attributes::Iterator::operator*() const {
  std::string_view name = TextAt(at_);
  return {name, TextAt(at_ + StoredSize(name))};
}

Element::Attributes::Iterator& Element::Attributes::Iterator::operator++() {
  const char* value = at_ + StoredSize(TextAt(at_));
  at_ = value + StoredSize(TextAt(value));
  return *this;
}

Element::Element(Document* owner, std::string_view utf8TagName)
    : Node(owner),
      block_(new char[StoredSize(utf8TagName)]),
      blockSize_(static_cast<uint32_t>(StoredSize(utf8TagName))) {
  Store(block_.get(), utf8TagName);
}

Element::~Element() = default;

std::string_view Element::tagNameUtf8() const { return TextAt(block_.get()); }

Element::Attributes Element::attributes() const {
  return {block_.get() + StoredSize(tagNameUtf8()), block_.get() + blockSize_};
}

std::wstring Element::getNodeName() const { return standin::DecodeUtf8(tagNameUtf8()); }

bool Element::SameName(std::string_view a, std::string_view b) const {
  bool html = getOwnerDocument() != nullptr && getOwnerDocument()->isHTML();
  return html ? standin::EqualNoCaseUtf8(a, b) : a == b;
}

const char* Element::Find(std::string_view utf8Name) const {
  Attributes all = attributes();
  for (auto at = all.begin(); at != all.end(); ++at)
    if (SameName((*at).first, utf8Name)) return (*at).first.data() - sizeof(uint32_t);
  return nullptr;
}

// The block with the bytes from..to (offsets) replaced by the attributes given.
void Element::Replace(size_t from, size_t to, const std::vector<Attribute>& with) {
  size_t added = 0;
  for (const auto& [name, value] : with) added += StoredSize(name) + StoredSize(value);
  size_t size = blockSize_ - (to - from) + added;
  if (size > UINT32_MAX) throw std::length_error("element too large");
  std::unique_ptr<char[]> block(new char[size]);
  char* out = std::copy(block_.get(), block_.get() + from, block.get());
  for (const auto& [name, value] : with) out = Store(Store(out, name), value);
  std::copy(block_.get() + to, block_.get() + blockSize_, out);
  block_ = std::move(block);
  blockSize_ = static_cast<uint32_t>(size);
}

void Element::setAttributeUtf8(std::string_view name, std::string_view value) {
  const char* at = Find(name);
  if (at == nullptr) {
    Replace(blockSize_, blockSize_, {{name, value}});
    return;
  }
  // Set again, the attribute keeps its place and the name it was first given.
  std::string_view oldName = TextAt(at);
  size_t from = static_cast<size_t>(at - block_.get());
  Replace(from, from + StoredSize(oldName) + StoredSize(TextAt(at + StoredSize(oldName))), {{oldName, value}});
}

bool Element::NameLess(std::string_view a, std::string_view b) const {
  bool html = getOwnerDocument() != nullptr && getOwnerDocument()->isHTML();
  return html ? standin::CompareNoCaseUtf8(a, b) < 0 : a < b;
}

// Checked pair by pair when there are few, the usual case, which costs less
// than sorting; many are merged by sorting, repeated or not.
bool Element::MayRepeatName(const std::vector<Attribute>& list) const {
  if (list.size() > 8) return true;
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (SameName(list[i].first, list[j].first)) return true;
  return false;
}

// Sorting by name, then by place, brings each name's attributes together in
// the order given: the first keeps its place, the last gives the value.
void Element::MergeRepeatedNames(std::vector<Attribute>& list) const {
  std::vector<size_t> order(list.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return NameLess(list[a].first, list[b].first) || (!NameLess(list[b].first, list[a].first) && a < b);
  });
  std::vector<bool> dropped(list.size());
  for (size_t i = 0; i < order.size();) {
    size_t last = i;
    while (last + 1 < order.size() && SameName(list[order[i]].first, list[order[last + 1]].first))
      dropped[order[++last]] = true;
    list[order[i]].second = list[order[last]].second;
    i = last + 1;
  }
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (!dropped[i]) list[kept++] = list[i];
  list.resize(kept);
}

void Element::setAttributesUtf8(std::vector<Attribute>& list) {
  if (MayRepeatName(list)) MergeRepeatedNames(list);
  Replace(blockSize_, blockSize_, list);
}

void Element::setAttribute(const std::wstring& name, const std::wstring& value) {
  setAttributeUtf8(standin::EncodeUtf8(name), standin::EncodeUtf8(value));
}

std::wstring Element::getAttribute(const std::wstring& name) const {
  const char* at = Find(standin::EncodeUtf8(name));
  return at == nullptr ? std::wstring() : standin::DecodeUtf8(TextAt(at + StoredSize(TextAt(at))));
}

bool Element::hasAttribute(const std::wstring& name) const { return Find(standin::EncodeUtf8(name)) != nullptr; }

std::wstring Text::getTextData() const { return standin::DecodeUtf8(data_); }

void Text::appendData(const std::wstring& data) { standin::AppendUtf8(data_, data); }
