// A complaint of the host's parser as it reaches the debug output,
// "xml: line 3, column 37: TEXT", taken apart for --verbose and --check.
#pragma once

#include <optional>
#include <string_view>

struct ComplaintLine {
  std::string_view parser;  // lower-case letters: "xml", "html"
  std::string_view line;    // digits
  std::string_view column;  // digits
  std::string_view text;
};

// The parts of a complaint, which point into the line; nothing when the
// line is not one.
std::optional<ComplaintLine> ReadComplaintLine(std::string_view line);
