#include "VerboseOutput.h"

#include <regex>

#include <standin/debugoutput.h>

namespace fs = std::filesystem;

namespace {

// Compiled when first asked for: the two cost 0.7 million instructions,
// 8 % of a run over the sample, and only --verbose reads the lines.

// "xml: line 3, column 37: TEXT"
const std::regex& Complaint() {
  static const std::regex complaint(R"(^(xml|html): line (\d+), column (\d+): (.*)$)");
  return complaint;
}

// "searchreg: NAME: TEXT", from the loader and the file finder
const std::regex& AboutFile() {
  static const std::regex aboutFile(R"(^searchreg: (.+?): (.*)$)");
  return aboutFile;
}

}  // namespace

VerboseOutput::VerboseOutput(const fs::path& templateFolder, const fs::path& outputFolder)
    : templateFolder_(templateFolder), outputFolder_(outputFolder) {
  stream_ = fopencookie(this, "w", {nullptr, &VerboseOutput::Write, nullptr, nullptr});
  standin::SetDebugOutput(stream_ != nullptr ? stream_ : stderr);
}

VerboseOutput::~VerboseOutput() {
  standin::SetDebugOutput(nullptr);
  if (stream_ != nullptr) std::fclose(stream_);
  if (!partial_.empty()) Line(partial_);
  // Complaints no file's line followed, as the parser gave them.
  for (const std::string& held : heldComplaints_) std::fprintf(stderr, "%s\n", held.c_str());
}

ssize_t VerboseOutput::Write(void* self, const char* data, size_t size) {
  auto* output = static_cast<VerboseOutput*>(self);
  output->partial_.append(data, size);
  for (size_t end; (end = output->partial_.find('\n')) != std::string::npos;) {
    std::string line = output->partial_.substr(0, end);
    output->partial_.erase(0, end + 1);
    output->Line(line);
  }
  return static_cast<ssize_t>(size);
}

void VerboseOutput::Line(const std::string& line) {
  std::smatch match;
  if (std::regex_match(line, match, Complaint())) {
    // The one page read from a file as HTML is navi.htm, in the output folder.
    if (match[1] == "html")
      PrintComplaint((outputFolder_ / "navi.htm").string(), line);
    else
      heldComplaints_.push_back(line);
    return;
  }
  if (std::regex_match(line, match, AboutFile())) {
    std::string path = PathOf(match[1]);
    PrintHeld(path);
    std::fprintf(stderr, "%s: %s\n", path.c_str(), match[2].str().c_str());
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

// A definition file of data/, or a file of the template folder itself.
std::string VerboseOutput::PathOf(const std::string& name) const {
  std::error_code error;
  fs::path inTemplate = templateFolder_ / name;
  if (!fs::exists(templateFolder_ / "data" / name, error) && fs::exists(inTemplate, error)) return inTemplate.string();
  return (templateFolder_ / "data" / name).string();
}

void VerboseOutput::PrintComplaint(const std::string& path, const std::string& line) {
  std::smatch match;
  std::regex_match(line, match, Complaint());
  std::fprintf(stderr, "%s:%s:%s: %s\n", path.c_str(), match[2].str().c_str(), match[3].str().c_str(),
               match[4].str().c_str());
}

void VerboseOutput::PrintHeld(const std::string& path) {
  for (const std::string& held : heldComplaints_) PrintComplaint(path, held);
  heldComplaints_.clear();
}
