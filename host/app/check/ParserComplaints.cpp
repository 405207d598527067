#include "ParserComplaints.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <regex>
#include <sstream>

#include <standin/debugoutput.h>

namespace check {
namespace {

// "xml: line 3, column 37: Premature end of data ..."
std::vector<Complaint> ReadComplaints(const std::string& output) {
  static const std::regex complaint(R"(^[a-z]+: line (\d+), column (\d+): (.*)$)");
  std::vector<Complaint> complaints;
  std::istringstream lines(output);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line))
    if (std::regex_match(line, match, complaint))
      complaints.push_back({std::stoi(match[1]), std::stoi(match[2]), match[3]});
  return complaints;
}

// The debug output goes to a buffer while this lives.
class CapturedDebugOutput {
 public:
  CapturedDebugOutput() : stream_(open_memstream(&data_, &size_)) {
    if (stream_ == nullptr) throw std::bad_alloc();
    standin::SetDebugOutput(stream_);
  }
  CapturedDebugOutput(const CapturedDebugOutput&) = delete;
  CapturedDebugOutput& operator=(const CapturedDebugOutput&) = delete;
  ~CapturedDebugOutput() {
    standin::SetDebugOutput(nullptr);
    std::fclose(stream_);
    std::free(data_);
  }

  std::string Text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

}  // namespace

std::vector<Complaint> ParseCollectingComplaints(Document& document, const std::wstring& text) {
  CapturedDebugOutput output;
  document.createNodes(text.c_str(), static_cast<int>(text.size()), nullptr, false);
  return ReadComplaints(output.Text());
}

}  // namespace check
