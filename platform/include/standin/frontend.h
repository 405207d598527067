// The hooks through which the active front end shows what the windows
// model asks to show.
#pragma once

#include <afxwin.h>

namespace standin {

// Shows a message box and returns the id of the button that closed it.
typedef int (*MessageBoxHandler)(LPCTSTR text, UINT type);

// Installs the front end's handler; null restores the default, which writes
// the text to standard error and answers IDOK.
STANDIN_API void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace standin
