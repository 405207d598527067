// Choosing the front end that shows dialogs and message boxes.
#pragma once

#include <cstdio>
#include <string>

#include <windows.h>

namespace standin {

// Reads actions from input, one per line, and prints what a user would see
// on output. Until a front end is chosen, this one runs with no actions.
STANDIN_API void UseScriptFrontEnd(std::FILE* input, std::FILE* output);
// Shows dialogs on the terminal with ncursesw.
STANDIN_API void UseTtyFrontEnd();
// Shows dialogs as windows (Qt 6 Widgets), from the module installed beside
// this library, loaded now. False, with the reason, when the module cannot
// be loaded or no display can be opened; the front end stays as it was.
STANDIN_API bool UseGuiFrontEnd(std::string& reason);
// True once a script line could not be carried out.
STANDIN_API bool ScriptFailed();

}  // namespace standin
