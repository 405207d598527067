// File masks as Windows' file search matches them. Windows first rewrites a
// mask into its DOS wildcards: '?' is a character that may be left out at a
// dot or at the end of the name (so "a?" matches "a"); '*' before a dot
// stops at the name's last dot; a dot before '?', '*' or the end of the mask
// also matches the end of the name (so "*." matches names without an
// extension). Letter case is ignored.
#include "filemask.h"

#include <afx.h>
#include <standin/lettercase.h>

#include <algorithm>

FileMask::FileMask(std::wstring_view mask) {
  if (mask == L"*.*") mask = L"*";
  matchesAll_ = mask == L"*";
  std::wstring_view extension = mask.substr(std::min<size_t>(mask.size(), 2));
  byExtension_ =
      mask.starts_with(L"*.") && !extension.empty() && extension.find_first_of(L"*?.") == std::wstring_view::npos;
  if (byExtension_) extension_ = extension;
  for (size_t i = 0; i < mask.size(); ++i) {
    wchar_t next = i + 1 < mask.size() ? mask[i + 1] : L'\0';
    switch (mask[i]) {
      case L'?': tokens_.push_back({Wildcard::optionalChar, 0}); break;
      case L'*': tokens_.push_back({next == L'.' ? Wildcard::starToLastDot : Wildcard::star, 0}); break;
      case L'.':
        tokens_.push_back({next == L'?' || next == L'*' || next == 0 ? Wildcard::dotOrEnd : Wildcard::literal, L'.'});
        break;
      default: tokens_.push_back({Wildcard::literal, standin::UpperCase(mask[i])}); break;
    }
  }
  states_.resize(tokens_.size() + 1);
  next_.resize(tokens_.size() + 1);
}

// Adds the tokens that can match nothing at position `at` of the name.
void FileMask::AddEmptyMatches(std::wstring_view name, size_t at) {
  bool atDotOrEnd = at == name.size() || name[at] == L'.';
  for (size_t k = 0; k < tokens_.size(); ++k) {
    if (!states_[k]) continue;
    Wildcard kind = tokens_[k].kind;
    if (kind == Wildcard::star || kind == Wildcard::starToLastDot || (kind == Wildcard::optionalChar && atDotOrEnd) ||
        (kind == Wildcard::dotOrEnd && at == name.size()))
      states_[k + 1] = true;
  }
}

bool FileMask::Matches(std::wstring_view name) {
  if (matchesAll_) return true;
  size_t lastDot = name.rfind(L'.');
  if (byExtension_)
    return lastDot != std::wstring_view::npos && standin::EqualNoCase(name.substr(lastDot + 1), extension_);
  std::fill(states_.begin(), states_.end(), false);
  states_[0] = true;
  for (size_t at = 0; at < name.size(); ++at) {
    AddEmptyMatches(name, at);
    std::fill(next_.begin(), next_.end(), false);
    wchar_t ch = name[at];
    wchar_t upper = standin::UpperCase(ch);
    bool beforeLastDot = lastDot == std::wstring_view::npos || at < lastDot;
    bool any = false;
    for (size_t k = 0; k < tokens_.size(); ++k) {
      if (!states_[k]) continue;
      switch (tokens_[k].kind) {
        case Wildcard::literal:
          if (tokens_[k].upper == upper) next_[k + 1] = any = true;
          break;
        case Wildcard::star: next_[k] = any = true; break;
        case Wildcard::starToLastDot:
          if (beforeLastDot) next_[k] = any = true;
          break;
        case Wildcard::optionalChar:
          if (ch != L'.') next_[k + 1] = any = true;
          break;
        case Wildcard::dotOrEnd:
          if (ch == L'.') next_[k + 1] = any = true;
          break;
      }
    }
    states_.swap(next_);
    if (!any) return false;  // no token can go on
  }
  AddEmptyMatches(name, name.size());
  return states_[tokens_.size()];
}

bool AfxMatchesFileMask(LPCWSTR name, LPCWSTR mask) { return FileMask(mask).Matches(name); }
