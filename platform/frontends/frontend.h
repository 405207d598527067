// A front end shows the window model and turns a person's or a script's
// actions into the messages the windows would get.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "../user32/activefrontend.h"

namespace standin {

std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::FILE* input, std::FILE* output);

// The tty and gui front ends live in modules of their own (ncursesw, Qt),
// so that a run loads only the one it shows. Each exports a maker under
// the name below: a front end, or null with the reason why it cannot show
// dialogs.
using MakeFrontEndProc = FrontEnd* (*)(std::string& reason);
inline constexpr char makeTtyFrontEndName[] = "StandinMakeTtyFrontEnd";
inline constexpr char makeGuiFrontEndName[] = "StandinMakeGuiFrontEnd";

}  // namespace standin
