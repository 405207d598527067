// The host toolkit's message box.
#pragma once

#include <afx.h>

#include "HostApi.h"

namespace vly {

// Shows text in a modal box with an OK button through the active front end
// and returns when it is closed.
HOST_API int afxMessageBox(LPCTSTR text, UINT type, UINT helpId);

}  // namespace vly
