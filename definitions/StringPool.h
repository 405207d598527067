// The texts of definition files that repeat from file to file (field names,
// labels, types, choices): each distinct text is decoded once, and every
// record holding it shares its characters.
#pragma once

#include "stdafx.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "SearchRecords.h"

class CStringPool {
 public:
  // The CString of UTF-8 bytes, decoded the first time they are seen.
  const CString& Get(std::string_view utf8);
  // The two choices of a select text, split the first time the text is
  // seen; null when it does not split.
  const SELECTDATA* Choice(const CString& select);
  // Forgets every text; the records keep theirs.
  void Clear();

 private:
  template <class Char>
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::basic_string_view<Char> text) const {
      return std::hash<std::basic_string_view<Char>>()(text);
    }
  };
  std::unordered_map<std::string, CString, Hash<char>, std::equal_to<>> strings_;
  std::unordered_map<std::wstring, std::optional<SELECTDATA>, Hash<wchar_t>, std::equal_to<>> choices_;
};

// UTF-8 bytes, as the DOM keeps them, as a CString.
CString DecodedString(std::string_view utf8);
