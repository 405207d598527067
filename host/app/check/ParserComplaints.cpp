/*
 * Turns the debug output of one parse into a list of complaints. ParseCollectingComplaints
 * redirects that output to a memory buffer, parses, and hands the buffered text to ReadComplaints,
 * which drops the lines that ReadComplaintLine does not recognise.
 */
#include "ParserComplaints.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>

#include <standin/debugoutput.h>

#include "../ComplaintLine.h"

namespace check {
namespace {

// "xml: line 3, column 37: Premature end of data ..."
std::vector<Complaint> ReadComplaints(const std::string& output) {
  std::vector<Complaint> complaints;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line))
    if (std::optional<ComplaintLine> complaint = ReadComplaintLine(line))
      complaints.push_back({std::stoi(std::string(complaint->line)), std::stoi(std::string(complaint->column)),
                            std::string(complaint->text)});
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
  // The redirection ends before the stream closes, so that nothing is written to a closed one. The
  // buffer is freed last because fclose may still write to it.
  ~CapturedDebugOutput() {
    standin::SetDebugOutput(nullptr);
    std::fclose(stream_);
    std::free(data_);
  }

  std::string Text() {
    // open_memstream brings data_ and size_ up to date only at a flush or close.
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  // Declared last: initialised earlier, its buffer would be lost to the defaults of data_ and
  // size_.
  std::FILE* stream_;
};

}  // namespace

std::vector<Complaint> ParseCollectingComplaints(Document& document, const std::wstring& text) {
  CapturedDebugOutput output;
  document.createNodes(text.c_str(), static_cast<int>(text.size()), nullptr, false);
  return ReadComplaints(output.Text());
}

}  // namespace check
