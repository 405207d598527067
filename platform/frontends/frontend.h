// A front end shows the window model and turns a person's or a script's
// actions into the messages the windows would get.
#pragma once

#include <cstdio>
#include <memory>

#include "../user32/activefrontend.h"

namespace standin {

std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::FILE* input, std::FILE* output);
std::unique_ptr<FrontEnd> MakeTtyFrontEnd();

}  // namespace standin
