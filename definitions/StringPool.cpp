// Decoding the DOM's UTF-8 into records, once for each text that repeats.
#include "stdafx.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "StringPool.h"

// Turns repeated UTF-8 texts into shared CStrings, and repeated select texts into split choices,
// so that a repeat costs a lookup. Get finds in places_ an index into texts_; on a miss it decodes
// the text, appends it and files its index under the copy of the bytes that Keep makes, because
// the map's key only points at characters. Choice works from a map of its own, and Clear empties
// all three stores.
const CString& CStringPool::Get(std::string_view utf8) {
  UINT place;
  if (places_.Lookup(utf8, place)) return texts_[place];
  // Beyond what the map can number the text is decoded each time.
  if (texts_.size() >= UINT32_MAX - 1) {
    unpooled_ = DecodedString(utf8);
    return unpooled_;
  }
  texts_.push_back(DecodedString(utf8));
  places_.SetAt(Keep(utf8), static_cast<UINT>(texts_.size() - 1));
  return texts_.back();
}

std::string_view CStringPool::Keep(std::string_view utf8) {
  if (utf8.empty()) return std::string_view();
  // A text that does not fit opens a new block and gives up the rest of the old one: with room_ at
  // 100, 150 bytes open a block of 65536 and leave 65386.
  if (utf8.size() > room_) {
    size_t size = std::max(blockBytes, utf8.size());
    std::unique_ptr<char[]> block(new char[size]);
    blocks_.push_back(std::move(block));
    top_ = blocks_.back().get();
    room_ = size;
  }
  std::string_view kept(static_cast<const char*>(std::memcpy(top_, utf8.data(), utf8.size())), utf8.size());
  top_ += utf8.size();
  room_ -= utf8.size();
  return kept;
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
    // A text that does not split is stored too, as an empty optional, so it is not tried again.
    found = choices_.emplace(std::wstring(text), std::move(choice)).first;
  }
  return found->second ? &*found->second : nullptr;
}

void CStringPool::Clear() {
  // The keys point into blocks_, so they go first. Swapping with a temporary also releases the
  // capacity that clear() would keep.
  places_.RemoveAll();
  decltype(texts_)().swap(texts_);
  decltype(blocks_)().swap(blocks_);
  top_ = nullptr;
  room_ = 0;
  decltype(choices_)().swap(choices_);
}

CString DecodedString(std::string_view utf8) {
  // Never more characters than bytes: most texts decode on the stack.
  if (utf8.empty()) return CString();
  int length = static_cast<int>(utf8.size());
  wchar_t chars[256];
  if (utf8.size() <= std::size(chars))
    return CString(chars, MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, chars, length));
  std::unique_ptr<wchar_t[]> text(new wchar_t[utf8.size()]);
  return CString(text.get(), MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.get(), length));
}
