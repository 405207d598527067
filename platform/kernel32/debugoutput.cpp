// The debug output: a stream of the host's choosing stands for the debugger.
#include <standin/debugoutput.h>
#include <standin/text.h>

namespace {

std::FILE* debugOutput = nullptr;

void Write(std::string_view bytes, bool ended) {
  std::string shown = standin::EscapeControls(bytes);
  if (ended) shown += '\n';
  std::fputs(shown.c_str(), debugOutput);
  std::fflush(debugOutput);
}

}  // namespace

// The text goes to a terminal as often as not: what it holds of file names
// and definitions (an escape sequence in a name) is escaped, all but the
// line break that ends a message.
void WINAPI OutputDebugStringW(LPCWSTR text) {
  if (debugOutput == nullptr || text == nullptr) return;
  std::string bytes = standin::EncodeUtf8(text);
  bool ended = !bytes.empty() && bytes.back() == '\n';
  if (ended) bytes.pop_back();
  Write(bytes, ended);
}

namespace standin {

void SetDebugOutput(std::FILE* stream) { debugOutput = stream; }

bool DebugOutputOn() { return debugOutput != nullptr; }

void OutputDebugLine(std::string_view bytes) {
  if (debugOutput != nullptr) Write(bytes, true);
}

}  // namespace standin
