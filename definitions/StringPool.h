// The texts of definition files that repeat from file to file (field names,
// labels, types, choices): each distinct text is decoded once, and every
// record holding it shares its characters.
#pragma once

#include "stdafx.h"

#include <afxtempl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  // A copy of the bytes that stays where it is until Clear.
  std::string_view Keep(std::string_view utf8);
  // A file can hold hundreds of thousands of texts seen once: their bytes
  // lie one after another in a few large blocks, not in a string each.
  static constexpr size_t blockBytes = 1 << 16;
  // Where each text's CString lies in texts_, by the text's kept bytes.
  CMap<std::string_view, std::string_view, UINT, UINT> places_;
  std::vector<CString> texts_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* top_ = nullptr;  // where the last block's free room starts
  size_t room_ = 0;
  CString unpooled_;
  std::unordered_map<std::wstring, std::optional<SELECTDATA>, Hash<wchar_t>, std::equal_to<>> choices_;
};

// UTF-8 bytes, as the DOM keeps them, as a CString.
CString DecodedString(std::string_view utf8);
