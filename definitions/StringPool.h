// The texts of definition files that repeat from file to file (field names,
// labels, types, choices): each distinct text is decoded once, and every
// record holding it shares its characters.
#pragma once

#include "stdafx.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <standin/hashslots.h>

#include "SearchRecords.h"

class CStringPool {
 public:
  // The CString of UTF-8 bytes, decoded the first time they are seen; the
  // reference holds until the next call.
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
  // A file can hold hundreds of thousands of texts seen once: they are
  // kept in a few flat arrays, not as a node each.
  struct Text {
    CString decoded;
    uint32_t bytesAt;
    uint32_t length;
  };
  std::string_view Bytes(const Text& text) const;
  standin::HashSlots slots_;
  std::vector<Text> texts_;
  std::string bytes_;  // every text's UTF-8, one after another
  CString unpooled_;
  std::unordered_map<std::wstring, std::optional<SELECTDATA>, Hash<wchar_t>, std::equal_to<>> choices_;
};

// UTF-8 bytes, as the DOM keeps them, as a CString.
CString DecodedString(std::string_view utf8);
