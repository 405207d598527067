#include "Findings.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace check {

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
    std::fprintf(out, "%s: %s: %s\n", Describe(finding->place).c_str(),
                 finding->severity == Severity::error ? "error" : "warning", finding->text.c_str());
}

int Report::Count(Severity severity) const {
  return static_cast<int>(
      std::count_if(findings_.begin(), findings_.end(), [&](const Finding& f) { return f.severity == severity; }));
}

}  // namespace check
