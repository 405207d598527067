// Decoding the DOM's UTF-8 into records, once for each text that repeats.
#include "stdafx.h"

#include <iterator>

#include <standin/text.h>

#include "StringPool.h"

const CString& CStringPool::Get(std::string_view utf8) {
  auto found = strings_.find(utf8);
  if (found == strings_.end()) found = strings_.emplace(std::string(utf8), DecodedString(utf8)).first;
  return found->second;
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
  decltype(strings_)().swap(strings_);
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
