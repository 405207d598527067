// What the terminal sends, read through ncursesw and named: keys, typed
// characters, pastes and mouse events.
#pragma once

#include <cstdio>

#include "../../user32/window.h"

namespace standin {

struct Input {
  enum Kind { nothing, key, character, paste, press, release, wheel, redraw, lost } kind = nothing;
  Key keyValue = Key::escape;
  wchar_t ch = 0;
  CString text;               // a paste
  int row = -1, column = -1;  // the mouse's cell
  int notches = 0;            // the wheel: up negative
};

// Blocks for the next input. Another signal's interruption is nothing; one
// that ends the program (standin/signals.h), or an error, is the terminal
// gone (hung up, at its end, or failing).
Input ReadInput();

// Turns the terminal's bracketed paste on or off, and the mouse's reports.
void ReportPastesAndMouse(std::FILE* terminal, bool on);

}  // namespace standin
