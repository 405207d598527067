// Decoding the DOM's UTF-8 into records, once for each text that repeats.
#include "stdafx.h"

#include <iterator>

#include <standin/text.h>

#include "StringPool.h"

namespace {

constexpr uint64_t upperHalf = ~uint64_t{0xffffffff};

}  // namespace

const CString& CStringPool::Get(std::string_view utf8) {
  if (2 * (texts_.size() + 1) > slots_.size()) Grow();
  uint64_t hash = std::hash<std::string_view>()(utf8);
  size_t mask = slots_.size() - 1;
  size_t at = hash >> shift_;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if ((slots_[at] & upperHalf) != (hash & upperHalf)) continue;
    const Text& text = texts_[(slots_[at] & ~upperHalf) - 1];
    if (std::string_view(bytes_.data() + text.bytesAt, text.length) == utf8) return text.decoded;
  }
  // Beyond what a slot's half can count the text is decoded each time.
  if (bytes_.size() + utf8.size() > UINT32_MAX || texts_.size() >= UINT32_MAX - 1) {
    unpooled_ = DecodedString(utf8);
    return unpooled_;
  }
  texts_.push_back({DecodedString(utf8), static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(utf8.size())});
  bytes_.append(utf8);
  slots_[at] = (hash & upperHalf) | texts_.size();
  return texts_.back().decoded;
}

// The table's place for a hash is its top bits, which a slot keeps: growing
// reads no text again.
void CStringPool::Grow() {
  std::vector<uint64_t> slots(slots_.empty() ? 64 : 2 * slots_.size());
  int shift = slots_.empty() ? 64 - 6 : shift_ - 1;
  size_t mask = slots.size() - 1;
  for (uint64_t slot : slots_) {
    if (slot == 0) continue;
    size_t at = slot >> shift;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = slot;
  }
  slots_.swap(slots);
  shift_ = shift;
}

const SELECTDATA* CStringPool::Choice(const CString& select) {
  std::wstring_view text(select.GetString(), static_cast<size_t>(select.GetLength()));
  auto found = choices_.find(text);
  if (found == choices_.end()) {
    std::optional<SELECTDATA> choice;
    definition_rules::SelectParts parts;
    if (definition_rules::splitSelect(select, parts)) {
      choice.emplace();
      choice->label1 = parts.label1;
      choice->value1 = parts.value1;
      choice->label2 = parts.label2;
      choice->value2 = parts.value2;
    }
    found = choices_.emplace(std::wstring(text), std::move(choice)).first;
  }
  return found->second ? &*found->second : nullptr;
}

void CStringPool::Clear() {
  decltype(slots_)().swap(slots_);
  decltype(texts_)().swap(texts_);
  decltype(bytes_)().swap(bytes_);
  shift_ = 64;
  decltype(choices_)().swap(choices_);
}

CString DecodedString(std::string_view utf8) {
  // Never more characters than bytes: most texts decode on the stack.
  wchar_t chars[256];
  if (utf8.size() <= std::size(chars)) {
    size_t length = standin::DecodeUtf8Prefix(utf8, chars, std::size(chars));
    return CString(chars, static_cast<int>(length));
  }
  std::wstring text = standin::DecodeUtf8(utf8);
  return CString(text.c_str(), static_cast<int>(text.size()));
}
