// What the host's parser complains of while it reads a text: the
// complaints it sends to the debug output, taken from there.
#pragma once

#include <string>
#include <vector>

#include <Dom.h>

namespace check {

struct Complaint {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses text into document as the loader does, and gives the complaints.
std::vector<Complaint> ParseCollectingComplaints(Document& document, const std::wstring& text);

}  // namespace check
