// File masks as Windows' file search matches them. Windows first rewrites a
// mask into its DOS wildcards: '?' is a character that may be left out at a
// dot or at the end of the name (so "a?" matches "a"); '*' before a dot
// stops at the name's last dot; a dot before '?', '*' or the end of the mask
// also matches the end of the name (so "*." matches names without an
// extension). Letter case is ignored.
#include <afx.h>
#include <standin/lettercase.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

enum class Wildcard { literal, star, starToLastDot, optionalChar, dotOrEnd };

struct Token {
  Wildcard kind;
  wchar_t ch;
};

std::vector<Token> Tokens(std::wstring_view mask) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < mask.size(); ++i) {
    wchar_t next = i + 1 < mask.size() ? mask[i + 1] : L'\0';
    switch (mask[i]) {
      case L'?': tokens.push_back({Wildcard::optionalChar, 0}); break;
      case L'*': tokens.push_back({next == L'.' ? Wildcard::starToLastDot : Wildcard::star, 0}); break;
      case L'.':
        tokens.push_back({next == L'?' || next == L'*' || next == 0 ? Wildcard::dotOrEnd : Wildcard::literal, L'.'});
        break;
      default: tokens.push_back({Wildcard::literal, mask[i]}); break;
    }
  }
  return tokens;
}

// Adds the tokens that can match nothing at position `at` of the name.
void AddEmptyMatches(const std::vector<Token>& tokens, std::wstring_view name, size_t at, std::vector<char>& states) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (!states[k]) continue;
    Wildcard kind = tokens[k].kind;
    bool atDotOrEnd = at == name.size() || name[at] == L'.';
    if (kind == Wildcard::star || kind == Wildcard::starToLastDot || (kind == Wildcard::optionalChar && atDotOrEnd) ||
        (kind == Wildcard::dotOrEnd && at == name.size()))
      states[k + 1] = true;
  }
}

}  // namespace

bool AfxMatchesFileMask(LPCWSTR name, LPCWSTR mask) {
  std::wstring_view text(name);
  std::wstring_view pattern(mask);
  if (pattern == L"*.*") pattern = L"*";
  std::vector<Token> tokens = Tokens(pattern);
  size_t lastDot = text.rfind(L'.');
  // states[k]: the first `at` characters can be matched by the first k tokens.
  // Bytes, not bits: a name is matched character by character, row by row.
  std::vector<char> states(tokens.size() + 1, false);
  std::vector<char> next(tokens.size() + 1);
  states[0] = true;
  for (size_t at = 0; at < text.size(); ++at) {
    AddEmptyMatches(tokens, text, at, states);
    std::fill(next.begin(), next.end(), false);
    wchar_t ch = text[at];
    bool beforeLastDot = lastDot == std::wstring_view::npos || at < lastDot;
    for (size_t k = 0; k < tokens.size(); ++k) {
      if (!states[k]) continue;
      switch (tokens[k].kind) {
        case Wildcard::literal:
          if (standin::UpperCase(tokens[k].ch) == standin::UpperCase(ch)) next[k + 1] = true;
          break;
        case Wildcard::star: next[k] = true; break;
        case Wildcard::starToLastDot:
          if (beforeLastDot) next[k] = true;
          break;
        case Wildcard::optionalChar:
          if (ch != L'.') next[k + 1] = true;
          break;
        case Wildcard::dotOrEnd:
          if (ch == L'.') next[k + 1] = true;
          break;
      }
    }
    states.swap(next);
  }
  AddEmptyMatches(tokens, text, text.size(), states);
  return states[tokens.size()];
}
