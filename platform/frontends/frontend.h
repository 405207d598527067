// A front end shows the window model and turns a person's or a script's
// actions into the messages the windows would get.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "../user32/activefrontend.h"

namespace standin {

std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::FILE* input, std::FILE* output);
std::unique_ptr<FrontEnd> MakeTtyFrontEnd();

// The gui front end lives in a module of its own (Qt), which exports this
// maker under the name below: a front end, or null with the reason why the
// windows cannot be shown.
using MakeGuiFrontEndProc = FrontEnd* (*)(std::string& reason);
inline constexpr char makeGuiFrontEndName[] = "StandinMakeGuiFrontEnd";

}  // namespace standin
