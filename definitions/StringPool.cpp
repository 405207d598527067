// Decoding the DOM's UTF-8 into records, once for each text that repeats.
#include "stdafx.h"

#include <iterator>

#include <standin/text.h>

#include "StringPool.h"

const CString& CStringPool::Get(std::string_view utf8) {
  slots_.MakeRoom(texts_.size());
  auto hash = static_cast<uint32_t>(std::hash<std::string_view>()(utf8));
  size_t slot = slots_.Probe(hash, [&](size_t place) { return Bytes(texts_[place]) == utf8; });
  if (!slots_.Empty(slot)) return texts_[slots_.Place(slot)].decoded;
  // Beyond what a slot's half can count the text is decoded each time.
  if (bytes_.size() + utf8.size() > UINT32_MAX || texts_.size() >= UINT32_MAX - 1) {
    unpooled_ = DecodedString(utf8);
    return unpooled_;
  }
  texts_.push_back({DecodedString(utf8), static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(utf8.size())});
  bytes_.append(utf8);
  slots_.Fill(slot, hash, texts_.size() - 1);
  return texts_.back().decoded;
}

std::string_view CStringPool::Bytes(const Text& text) const {
  return std::string_view(bytes_.data() + text.bytesAt, text.length);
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
  slots_.Clear();
  decltype(texts_)().swap(texts_);
  decltype(bytes_)().swap(bytes_);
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
