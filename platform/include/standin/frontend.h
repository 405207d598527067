// Choosing the front end that shows dialogs and message boxes.
#pragma once

#include <cstdio>
#include <string>

#include <windows.h>

namespace standin {

// Reads actions from input, one per line, and prints what a user would see
// on output. Until a front end is chosen, this one runs with no actions.
STANDIN_API void UseScriptFrontEnd(std::FILE* input, std::FILE* output);
// Shows dialogs on the terminal with ncursesw. When the terminal cannot
// (there is none, TERM names no type this system describes, or one that
// cannot move its cursor), returns why and leaves the front end as it was.
STANDIN_API std::string UseTtyFrontEnd();
// Shows dialogs as windows (Qt 6 Widgets), from the module installed beside
// this library, loaded now. When it cannot (the module does not load, or no
// display can be opened), returns why and leaves the front end as it was.
STANDIN_API std::string UseGuiFrontEnd();
// True once a script line could not be carried out.
STANDIN_API bool ScriptFailed();
// The errno of a read of the script that failed, 0 when none did: the
// dialog was cancelled there.
STANDIN_API int ScriptReadError();

}  // namespace standin
