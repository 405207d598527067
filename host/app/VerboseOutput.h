// --verbose: the debug output on standard error, each line about a file
// starting with the file's path, and the parser's complaints with
// FILE:LINE:COLUMN, as compilers and --check print them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct ComplaintLine;

class VerboseOutput {
 public:
  // The folders as the user named them.
  VerboseOutput(const std::filesystem::path& templateFolder, const std::filesystem::path& outputFolder);
  VerboseOutput(const VerboseOutput&) = delete;
  VerboseOutput& operator=(const VerboseOutput&) = delete;
  // Prints what is still held and gives the debug output up.
  ~VerboseOutput();

 private:
  static ssize_t Write(void* self, const char* data, size_t size);
  void Line(const std::string& line);
  std::string PathOf(const std::string& name) const;
  void PrintComplaint(const std::string& path, const ComplaintLine& complaint);
  void PrintHeld(const std::string& path);

  std::filesystem::path templateFolder_;
  std::filesystem::path outputFolder_;
  std::string templateWhole_;  // absolute, normalised, ending in '/'
  std::FILE* stream_;
  std::string partial_;
  // The loader names a definition file after the parser has read it.
  std::vector<std::string> heldComplaints_;
};
