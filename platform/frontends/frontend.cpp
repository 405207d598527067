// Choosing the front end.
#include <standin/frontend.h>

#include "frontend.h"
#include "terminal.h"

namespace standin {
namespace {

// Until a program chooses, dialogs and message boxes go to the script front
// end with no actions, which prints them on standard output.
[[maybe_unused]] const bool scriptUntilChosen = (InstallFrontEnd(MakeScriptFrontEnd(nullptr, stdout)), true);

}  // namespace

void UseScriptFrontEnd(std::FILE* input, std::FILE* output) { InstallFrontEnd(MakeScriptFrontEnd(input, output)); }

std::string UseTtyFrontEnd() {
  std::string refusal = TtyRefusal();
  if (refusal.empty()) InstallFrontEnd(MakeTtyFrontEnd());
  return refusal;
}

bool ScriptFailed() { return ActiveFrontEnd().Failed(); }

}  // namespace standin
