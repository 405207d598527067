// The debug output: a stream of the host's choosing stands for the debugger.
#include <standin/debugoutput.h>
#include <standin/text.h>

namespace {
std::FILE* debugOutput = nullptr;
}

void WINAPI OutputDebugStringW(LPCWSTR text) {
  if (debugOutput == nullptr || text == nullptr) return;
  std::fputs(standin::EncodeUtf8(text).c_str(), debugOutput);
  std::fflush(debugOutput);
}

namespace standin {

void SetDebugOutput(std::FILE* stream) { debugOutput = stream; }

bool DebugOutputOn() { return debugOutput != nullptr; }

}  // namespace standin
