// What XML leaves out and HTML readers keep: an '&' that begins no complete
// reference stays a literal '&' (libxml2's recovery would drop it with the
// text after), and an HTML named reference the document does not declare
// stands for what it stands for in HTML (libxml2 would drop it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dom {

// Where the columns of the text given to the parser differ from the
// author's, line by line, so that a complaint names the author's column.
class ColumnShifts {
 public:
  // From column on (in the parser's text), the line's columns lie shift
  // further than the author's.
  void Add(int line, int column, int shift);
  int AuthorColumn(int line, int column) const;

 private:
  struct Shift {
    int line, column, shift;
  };
  std::vector<Shift> shifts_;  // in text order
};

// The text with each such '&' written as "&amp;" and each such reference as
// the numeric references of its characters, each reported with its line
// and column as a parser message; comments, CDATA sections and processing
// instructions are left as they are. The text is put after prefix, which
// counts as written on its first line. Empty when it is the text as given.
std::string MendReferences(std::string_view xml, std::string_view prefix, ColumnShifts& shifts);

}  // namespace dom
