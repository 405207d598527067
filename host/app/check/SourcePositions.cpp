/*
 * Lists a text's start tags and attributes in order, each with its line and column. The
 * constructor does all the scanning: line starts come first, since At needs them, then Scan finds
 * each start tag and ScanStartTag records it and returns where to go on. The lookups afterwards
 * read only the finished lists, not the text.
 */
#include "SourcePositions.h"

#include <algorithm>

#include "dom/Ascii.h"

namespace check {
namespace {

bool EndsName(wchar_t ch) { return dom::IsXmlSpace(ch) || ch == L'>' || ch == L'/' || ch == L'='; }

}  // namespace

SourcePositions::SourcePositions(std::wstring_view text) : text_(text) {
  lineStarts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == L'\n') lineStarts_.push_back(i + 1);
  Scan();
}

Position SourcePositions::At(size_t offset) const {
  auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  size_t line = static_cast<size_t>(next - lineStarts_.begin());
  return {static_cast<int>(line), static_cast<int>(offset - lineStarts_[line - 1] + 1)};
}

TagPosition SourcePositions::Tag(size_t index) const {
  if (tags_.empty()) return {};
  return tags_[std::min(index, tags_.size() - 1)];
}

Position SourcePositions::Attribute(size_t index, std::wstring_view name) const {
  TagPosition tag = Tag(index);
  for (const auto& [attribute, at] : tag.attributes)
    if (attribute == name) return at;
  return tag.at;
}

// Markup that holds no start tag is passed over whole: comments, CDATA
// sections, processing instructions, declarations and end tags.
void SourcePositions::Scan() {
  // These are tried before the bare "<!" below, which would end a comment at a '>' inside it. One
  // left unclosed takes the rest of the text.
  const std::pair<std::wstring_view, std::wstring_view> skipped[] = {
      {L"<!--", L"-->"}, {L"<![CDATA[", L"]]>"}, {L"<?", L"?>"}, {L"</", L">"}};
  size_t i = 0;
  while ((i = text_.find(L'<', i)) != std::wstring_view::npos) {
    bool passed = false;
    for (const auto& [open, close] : skipped) {
      if (text_.substr(i, open.size()) != open) continue;
      size_t end = text_.find(close, i + open.size());
      i = end == std::wstring_view::npos ? text_.size() : end + close.size();
      passed = true;
      break;
    }
    if (passed) continue;
    if (text_.substr(i, 2) == L"<!") {
      // A document type declaration, with its internal subset in brackets.
      int brackets = 0;
      // A '>' within the brackets belongs to an inner declaration: in <!DOCTYPE a [<!ELEMENT a
      // ANY>]> the first is met at depth 1 and passed over, the last at depth 0.
      for (++i; i < text_.size(); ++i) {
        if (text_[i] == L'[') ++brackets;
        if (text_[i] == L']') --brackets;
        if (text_[i] == L'>' && brackets <= 0) break;
      }
      continue;
    }
    // A '<' before anything else begins no element: the parser complains of it.
    if (i + 1 < text_.size() && dom::IsXmlNameStart(text_[i + 1]))
      i = ScanStartTag(i);
    else
      ++i;
  }
}

size_t SourcePositions::ScanStartTag(size_t from) {
  TagPosition tag;
  tag.at = At(from);
  size_t i = from + 1;
  while (i < text_.size() && !EndsName(text_[i])) ++i;
  for (;;) {
    while (i < text_.size() && (dom::IsXmlSpace(text_[i]) || text_[i] == L'/')) ++i;
    // A '<' here ends an unclosed tag and is left for Scan, so "<a <b>" gives two tags.
    if (i >= text_.size() || text_[i] == L'>' || text_[i] == L'<') break;
    size_t nameStart = i;
    while (i < text_.size() && !EndsName(text_[i]) && text_[i] != L'<') ++i;
    // Only '=' can stand here; without the step past it the loop would never end.
    if (i == nameStart) {
      ++i;  // a stray '='
      continue;
    }
    tag.attributes.emplace_back(std::wstring(text_.substr(nameStart, i - nameStart)), At(nameStart));
    while (i < text_.size() && dom::IsXmlSpace(text_[i])) ++i;
    if (i >= text_.size() || text_[i] != L'=') continue;
    ++i;
    while (i < text_.size() && dom::IsXmlSpace(text_[i])) ++i;
    if (i < text_.size() && (text_[i] == L'"' || text_[i] == L'\'')) {
      // Searching for the same quote keeps a '>' or '/' in the value from ending the tag.
      size_t end = text_.find(text_[i], i + 1);
      i = end == std::wstring_view::npos ? text_.size() : end + 1;
    } else {
      while (i < text_.size() && !dom::IsXmlSpace(text_[i]) && text_[i] != L'>') ++i;
    }
  }
  tags_.push_back(std::move(tag));
  return i;
}

}  // namespace check
