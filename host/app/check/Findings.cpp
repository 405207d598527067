#include "Findings.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <tuple>

#include <standin/text.h>

namespace check {
namespace {

// A line that keeps to itself on a terminal: control characters from a
// file's name or text are written as \xHH, so that none can move the
// cursor, clear the screen or set a title.
std::string Printable(const std::string& text) {
  std::wstring shown;
  for (wchar_t ch : standin::DecodeUtf8(text)) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
      wchar_t escaped[8];
      std::swprintf(escaped, 8, L"\\x%02x", static_cast<unsigned>(ch));
      shown += escaped;
    } else {
      shown += ch;
    }
  }
  return standin::EncodeUtf8(shown);
}

}  // namespace

std::string Describe(const Place& place) {
  if (place.line == 0) return place.file;
  return place.file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
}

void Report::Add(const Place& place, Severity severity, const std::string& text) {
  findings_.push_back({place, severity, text});
}

void Report::Print(std::FILE* out) const {
  std::map<std::string, size_t> fileOrder;
  for (const Finding& finding : findings_) fileOrder.emplace(finding.place.file, fileOrder.size());
  std::vector<const Finding*> sorted;
  for (const Finding& finding : findings_) sorted.push_back(&finding);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Finding* a, const Finding* b) {
    return std::tuple(fileOrder.at(a->place.file), a->place.line, a->place.column) <
           std::tuple(fileOrder.at(b->place.file), b->place.line, b->place.column);
  });
  for (const Finding* finding : sorted)
    std::fprintf(out, "%s\n",
                 Printable(Describe(finding->place) + ": " +
                           (finding->severity == Severity::error ? "error: " : "warning: ") + finding->text)
                     .c_str());
}

int Report::Count(Severity severity) const {
  return static_cast<int>(
      std::count_if(findings_.begin(), findings_.end(), [&](const Finding& f) { return f.severity == severity; }));
}

}  // namespace check
