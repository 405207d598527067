#include "VerboseOutput.h"

#include <standin/debugoutput.h>

#include "ComplaintLine.h"

namespace fs = std::filesystem;

namespace {

// The XML parser's complaints belong to the definition file the loader
// names next, the HTML parser's to navi.htm; another's line is passed on.
std::optional<ComplaintLine> ParserComplaint(std::string_view line) {
  std::optional<ComplaintLine> complaint = ReadComplaintLine(line);
  if (complaint && complaint->parser != "xml" && complaint->parser != "html") return std::nullopt;
  return complaint;
}

// "searchreg: NAME: TEXT", from the loader and the file finder; the name
// ends at the first ": " after its first character.
bool ReadAboutFile(std::string_view line, std::string_view& name, std::string_view& text) {
  constexpr std::string_view prefix = "searchreg: ";
  if (!line.starts_with(prefix)) return false;
  size_t end = line.find(": ", prefix.size() + 1);
  if (end == std::string_view::npos) return false;
  name = line.substr(prefix.size(), end - prefix.size());
  text = line.substr(end + 2);
  return true;
}

}  // namespace

VerboseOutput::VerboseOutput(const fs::path& templateFolder, const fs::path& outputFolder)
    : templateFolder_(templateFolder), outputFolder_(outputFolder) {
  std::error_code error;
  fs::path whole = fs::absolute(templateFolder, error);
  if (!error) templateWhole_ = (whole.lexically_normal() / "").string();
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
  if (std::optional<ComplaintLine> complaint = ParserComplaint(line)) {
    // The one page read from a file as HTML is navi.htm, in the output folder.
    if (complaint->parser == "html")
      PrintComplaint((outputFolder_ / "navi.htm").string(), *complaint);
    else
      heldComplaints_.push_back(line);
    return;
  }
  std::string_view name, text;
  if (ReadAboutFile(line, name, text)) {
    std::string path = PathOf(std::string(name));
    PrintHeld(path);
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::string(text).c_str());
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

// A definition file of data/, or a file of the template folder itself; a
// path the file finder gives whole is shown from the folder as named.
std::string VerboseOutput::PathOf(const std::string& name) const {
  if (!templateWhole_.empty() && name.starts_with(templateWhole_))
    return (templateFolder_ / name.substr(templateWhole_.size())).string();
  std::error_code error;
  fs::path inTemplate = templateFolder_ / name;
  if (!fs::exists(templateFolder_ / "data" / name, error) && fs::exists(inTemplate, error)) return inTemplate.string();
  return (templateFolder_ / "data" / name).string();
}

void VerboseOutput::PrintComplaint(const std::string& path, const ComplaintLine& complaint) {
  std::fprintf(stderr, "%s:%s:%s: %s\n", path.c_str(), std::string(complaint.line).c_str(),
               std::string(complaint.column).c_str(), std::string(complaint.text).c_str());
}

void VerboseOutput::PrintHeld(const std::string& path) {
  for (const std::string& held : heldComplaints_) PrintComplaint(path, *ParserComplaint(held));
  heldComplaints_.clear();
}
