// One definition file checked against the format, read as the loader
// reads it: in the code page, parsed by the host's DOM.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Findings.h"

namespace check {

// A field that makes a row in the dialog.
struct RowField {
  std::wstring key;
  bool twoChoice = false;
  Place place;
};

// Checks the bytes of the file shown as path, of the template folder given;
// gives its rows' fields, for what must agree across files.
std::vector<RowField> CheckDefinition(const std::string& path, std::string_view bytes,
                                      const std::filesystem::path& templateFolder, Report& report);

}  // namespace check
