// The active front end.
#include <standin/frontend.h>

#include <afxwin.h>

#include "frontend.h"
#include "terminal.h"

namespace standin {
namespace {

std::unique_ptr<FrontEnd>& Active() {
  static auto* active = new std::unique_ptr<FrontEnd>;  // lives as long as the process
  return *active;
}

}  // namespace

FrontEnd& ActiveFrontEnd() {
  if (!Active()) Active() = MakeScriptFrontEnd(nullptr, stdout);
  return *Active();
}

void UseScriptFrontEnd(std::FILE* input, std::FILE* output) { Active() = MakeScriptFrontEnd(input, output); }

std::string UseTtyFrontEnd() {
  std::string refusal = TtyRefusal();
  if (refusal.empty()) Active() = MakeTtyFrontEnd();
  return refusal;
}

bool ScriptFailed() { return Active() && Active()->Failed(); }

}  // namespace standin

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return standin::ActiveFrontEnd().ShowMessage(text, type); }
