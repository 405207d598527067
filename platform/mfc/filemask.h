// A file mask read once and matched against the many names of a search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileMask {
 public:
  explicit FileMask(std::wstring_view mask);

  // Not const: the rows of match states are kept from one name to the next.
  bool Matches(std::wstring_view name);

 private:
  enum class Wildcard { literal, star, starToLastDot, optionalChar, dotOrEnd };
  struct Token {
    Wildcard kind;
    wchar_t upper;  // a literal's character, upper-case
  };

  void AddEmptyMatches(std::wstring_view name, size_t at);

  // A mask of "*." and an extension without wildcards or dots, as most
  // searches give, matches the names whose part after their last dot is
  // that extension: what the tokens would find, without walking them.
  bool byExtension_ = false;
  bool matchesAll_ = false;  // "*" (or "*.*")
  std::wstring extension_;
  std::vector<Token> tokens_;
  // states_[k]: the name's first characters so far can be matched by the
  // first k tokens. Bytes, not bits: a name is matched row by row.
  std::vector<char> states_;
  std::vector<char> next_;
};
