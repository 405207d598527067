#include "ComplaintLine.h"

namespace {

// Plain string operations, not a regular expression: a complaint quotes
// the document, so a line may be as long as a file, and libstdc++'s
// matcher recurses once per character of it.

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The leading characters of text from first to last, taken off it.
std::string_view TakeRun(std::string_view& text, char first, char last) {
  size_t end = 0;
  while (end < text.size() && text[end] >= first && text[end] <= last) ++end;
  std::string_view run = text.substr(0, end);
  text.remove_prefix(end);
  return run;
}

}  // namespace

std::optional<ComplaintLine> ReadComplaintLine(std::string_view line) {
  ComplaintLine complaint;
  complaint.parser = TakeRun(line, 'a', 'z');
  if (complaint.parser.empty() || !TakePrefix(line, ": line ")) return std::nullopt;
  complaint.line = TakeRun(line, '0', '9');
  if (complaint.line.empty() || !TakePrefix(line, ", column ")) return std::nullopt;
  complaint.column = TakeRun(line, '0', '9');
  if (complaint.column.empty() || !TakePrefix(line, ": ")) return std::nullopt;
  complaint.text = line;
  return complaint;
}
