// What the catalogue check finds, printed as compilers print diagnostics:
// FILE:LINE:COLUMN: error: TEXT.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace check {

enum class Severity { error, warning };

// Line 0 names the file (or folder) as a whole.
struct Place {
  std::string file;
  int line = 0;
  int column = 0;
};

std::string Describe(const Place& place);

class Report {
 public:
  void Add(const Place& place, Severity severity, const std::string& text);
  // File by file in the order each was first named, each by line and column.
  void Print(std::FILE* out) const;
  int Count(Severity severity) const;

 private:
  struct Finding {
    Place place;
    Severity severity;
    std::string text;
  };
  std::vector<Finding> findings_;
};

}  // namespace check
