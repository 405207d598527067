// The node tree: links between nodes and the attributes of elements.
#include <Dom.h>

#include <algorithm>
#include <cstring>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "HtmlTags.h"
#include "Utf8Of.h"

Node::~Node() = default;

NodeArena& Node::arena() const { return Owner()->arena_; }

void Node::Detach() {
  Node* parent = At(parent_);
  if (parent == nullptr) return;
  Node* first = At(parent->firstChild_);
  Node* next = At(next_);
  if (this == first)
    parent->firstChild_ = next_;
  else
    At(previous_)->next_ = next_;
  // The node after takes this one's previous; without one, the last child
  // is now the one before this, which the first child points to.
  if (next != nullptr)
    next->previous_ = previous_;
  else if (this != first)
    first->previous_ = previous_;
  parent_ = next_ = previous_ = 0;
}

Node* Node::appendChild(Node* child) { return insertBefore(child, nullptr); }

Node* Node::insertBefore(Node* child, Node* before) {
  if (child == nullptr || child == before || (before != nullptr && before->parent_ != LinkTo(this))) return nullptr;
  // A node stays in the document that made it, which frees it.
  if (child->Owner() != Owner()) return nullptr;
  // A node cannot become its own descendant; only one with children can
  // have this below it.
  if (child == this) return nullptr;
  if (child->firstChild_ != 0)
    for (Node* ancestor = At(parent_); ancestor != nullptr; ancestor = ancestor->At(ancestor->parent_))
      if (ancestor == child) return nullptr;
  if (child->parent_ != 0) child->Detach();
  Link linked = LinkTo(child);
  child->parent_ = LinkTo(this);
  child->next_ = LinkTo(before);
  if (firstChild_ == 0) {
    firstChild_ = child->previous_ = linked;
    return child;
  }
  // Before the first child, or at the end, child's previous is the last child.
  Node* first = At(firstChild_);
  child->previous_ = before != nullptr ? before->previous_ : first->previous_;
  if (before == first)
    firstChild_ = linked;
  else
    At(child->previous_)->next_ = linked;
  (before != nullptr ? before : first)->previous_ = linked;
  return child;
}

Node* Node::removeChild(Node* child) {
  if (child == nullptr || child->parent_ != LinkTo(this)) return nullptr;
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

// Where the stored text at ends.
const char* After(const char* at) { return at + sizeof(uint32_t) + LengthAt(at); }

char* Store(char* out, std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  std::memcpy(out, &length, sizeof length);
  if (!text.empty()) std::memcpy(out + sizeof length, text.data(), text.size());
  return out + StoredSize(text);
}

}  // namespace

Element::Attribute Element::Attributes::Iterator::operator*() const { return {TextAt(at_), TextAt(After(at_))}; }

Element::Attributes::Iterator& Element::Attributes::Iterator::operator++() {
  at_ = After(After(at_));
  return *this;
}

Element::Element(std::string_view utf8TagName) {
  if (int tagId = dom::HtmlTagIdOfUpperName(utf8TagName)) {
    arena().Resize(block_, 1)[0] = static_cast<char>(namedByTagId | tagId);
    return;
  }
  char* block = arena().Resize(block_, 1 + StoredSize(utf8TagName));
  block[0] = static_cast<char>(unknownTagId);
  Store(block + 1, utf8TagName);
}

std::string_view Element::tagNameUtf8() const {
  const char* block = block_.data();
  auto first = static_cast<unsigned char>(block[0]);
  return (first & namedByTagId) != 0 ? dom::HtmlTagNameOf(first & ~namedByTagId) : TextAt(block + 1);
}

Element::Attributes Element::attributes() const {
  const char* block = block_.data();
  const char* first = (static_cast<unsigned char>(block[0]) & namedByTagId) != 0 ? block + 1 : After(block + 1);
  return {first, block + block_.size()};
}

bool Element::hasTagName(const wchar_t* name) const { return standin::EqualNoCaseUtf8(tagNameUtf8(), name); }

std::wstring Element::getNodeName() const { return standin::DecodeUtf8(tagNameUtf8()); }

bool Element::IsHtml() const { return getOwnerDocument()->isHTML(); }

namespace {

bool SameName(bool html, std::string_view a, std::string_view b) {
  return html ? standin::EqualNoCaseUtf8(a, b) : a == b;
}

// The same rule for a wide name: ASCII, the usual case, is compared where it
// is, as EqualNoCaseUtf8 compares it; anything else goes through UTF-8.
bool SameName(bool html, std::string_view stored, std::wstring_view wanted) {
  // Every character takes at least a byte.
  if (stored.size() < wanted.size()) return false;
  for (size_t i = 0;; ++i) {
    if (i == stored.size() || i == wanted.size()) return i == stored.size() && i == wanted.size();
    auto byte = static_cast<unsigned char>(stored[i]);
    auto ch = static_cast<char32_t>(wanted[i]);
    if (byte >= 0x80 || ch >= 0x80) return SameName(html, stored, standin::EncodeUtf8(wanted));
    if (byte != ch && !(html && standin::UpperCase(byte) == standin::UpperCase(wanted[i]))) return false;
  }
}

bool NameLess(bool html, std::string_view a, std::string_view b) {
  return html ? standin::CompareNoCaseUtf8(a, b) < 0 : a < b;
}

// Checked pair by pair when there are few, the usual case, which costs less
// than sorting; many are merged by sorting, repeated or not.
bool MayRepeatName(bool html, const std::vector<Element::Attribute>& list) {
  if (list.size() > 8) return true;
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (SameName(html, list[i].first, list[j].first)) return true;
  return false;
}

// Sorting by name, then by place, brings each name's attributes together in
// the order given: the first keeps its place, the last gives the value.
void MergeRepeatedNames(bool html, std::vector<Element::Attribute>& list) {
  std::vector<size_t> order(list.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return NameLess(html, list[a].first, list[b].first) || (!NameLess(html, list[b].first, list[a].first) && a < b);
  });
  std::vector<bool> dropped(list.size());
  for (size_t i = 0; i < order.size();) {
    size_t last = i;
    while (last + 1 < order.size() && SameName(html, list[order[i]].first, list[order[last + 1]].first))
      dropped[order[++last]] = true;
    list[order[i]].second = list[order[last]].second;
    i = last + 1;
  }
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (!dropped[i]) list[kept++] = list[i];
  list.resize(kept);
}

// Whether text lies in the bytes, which may move when they grow.
bool Within(const NodeArena::Bytes& bytes, std::string_view text) {
  const char* data = bytes.data();
  return !text.empty() && text.data() >= data && text.data() < data + bytes.size();
}

}  // namespace

template <class Name>
const char* Element::Find(Name name) const {
  bool html = IsHtml();
  Attributes all = attributes();
  const char* end = all.end().position();
  for (const char* at = all.begin().position(); at != end; at = After(After(at)))
    if (SameName(html, TextAt(at), name)) return at;
  return nullptr;
}

// Inline: it is most of the work of setting an attribute.
inline char* Element::Splice(size_t from, size_t to, size_t size) {
  size_t old = block_.size();
  size_t total = old - (to - from) + size;
  char* block = total > old ? arena().Resize(block_, total) : block_.data();
  std::memmove(block + from + size, block + to, old - to);
  if (total < old) arena().Resize(block_, total);
  return block + from;
}

// Set again, the attribute keeps its place and the name it was first given.
void Element::SetValueAt(const char* at, std::string_view value) {
  const char* old = After(at);
  const char* block = block_.data();
  Store(Splice(static_cast<size_t>(old - block), static_cast<size_t>(After(old) - block), StoredSize(value)), value);
}

void Element::Append(std::string_view name, std::string_view value) {
  size_t end = block_.size();
  Store(Store(Splice(end, end, StoredSize(name) + StoredSize(value)), name), value);
}

void Element::setAttributeUtf8(std::string_view name, std::string_view value) {
  if (Within(block_, name) || Within(block_, value)) {
    setAttributeUtf8(std::string(name), std::string(value));
    return;
  }
  if (const char* at = Find(name))
    SetValueAt(at, value);
  else
    Append(name, value);
}

void Element::setAttributesUtf8(std::vector<Attribute>& list) {
  if (MayRepeatName(IsHtml(), list)) MergeRepeatedNames(IsHtml(), list);
  size_t added = 0;
  for (const auto& [name, value] : list) added += StoredSize(name) + StoredSize(value);
  size_t end = block_.size();
  char* out = Splice(end, end, added);
  for (const auto& [name, value] : list) out = Store(Store(out, name), value);
}

void Element::setAttribute(const std::wstring& name, const std::wstring& value) { SetWide(name, value); }

void Element::SetWide(std::wstring_view name, std::wstring_view value) {
  dom::Utf8Of bytes(value);
  if (const char* at = Find(name))
    SetValueAt(at, bytes);
  else
    Append(dom::Utf8Of(name), bytes);
}

std::wstring Element::getAttribute(const std::wstring& name) const { return ValueOf(name); }

std::wstring Element::getAttribute(const wchar_t* name) const { return ValueOf(name == nullptr ? L"" : name); }

std::wstring Element::ValueOf(std::wstring_view name) const { return standin::DecodeUtf8(ValueUtf8(name)); }

std::string_view Element::getAttributeUtf8(const wchar_t* name) const {
  return ValueUtf8(name == nullptr ? L"" : name);
}

std::string_view Element::ValueUtf8(std::wstring_view name) const {
  const char* at = Find(name);
  return at == nullptr ? std::string_view() : TextAt(After(at));
}

bool Element::hasAttribute(const std::wstring& name) const { return Find(std::wstring_view(name)) != nullptr; }

Text::Text(std::string_view utf8Data) { appendUtf8(utf8Data); }

void Text::appendUtf8(std::string_view data) {
  if (Within(data_, data)) {
    appendUtf8(std::string(data));
    return;
  }
  size_t old = data_.size();
  char* bytes = arena().Resize(data_, old + data.size());
  if (!data.empty()) std::memcpy(bytes + old, data.data(), data.size());
}

std::wstring Text::getTextData() const { return standin::DecodeUtf8(dataUtf8()); }

void Text::appendData(const std::wstring& data) { appendUtf8(dom::Utf8Of(data)); }
