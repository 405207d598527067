// The texts of definition files that repeat from file to file (field names,
// labels, types, choices): each distinct text is decoded once, and every
// record holding it shares its characters.
#pragma once

#include "stdafx.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class CStringPool {
 public:
  // The CString of UTF-8 bytes, decoded the first time they are seen.
  const CString& Get(std::string_view utf8);
  // Forgets every text; the records keep theirs.
  void Clear();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, CString, Hash, std::equal_to<>> strings_;
};

// UTF-8 bytes, as the DOM keeps them, as a CString.
CString DecodedString(std::string_view utf8);
