// Where each start tag and its attributes stand in a file's text: the
// host's document keeps no positions, and its elements come in the order
// of their start tags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace check {

struct Position {
  int line = 1;
  int column = 1;
};

struct TagPosition {
  Position at;  // the '<'
  std::vector<std::pair<std::wstring, Position>> attributes;
};

class SourcePositions {
 public:
  explicit SourcePositions(std::wstring_view text);

  // The index-th start tag of the text (from 0); the last one when the
  // parser's recovery made more elements than there are tags.
  TagPosition Tag(size_t index) const;
  // Where the attribute of that name stands in the tag; the tag's place
  // when it has none.
  Position Attribute(size_t index, std::wstring_view name) const;
  Position At(size_t offset) const;

 private:
  void Scan();
  size_t ScanStartTag(size_t from);

  std::wstring_view text_;
  std::vector<size_t> lineStarts_;
  std::vector<TagPosition> tags_;
};

}  // namespace check
