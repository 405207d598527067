// How the last modal dialog of the process ended.
#pragma once

#include <windows.h>

namespace standin {

// The result the last modal dialog ended with (IDOK, IDCANCEL, ...), -1
// when it could not be created, 0 while none has ended.
STANDIN_API INT_PTR LastModalResult();

}  // namespace standin
