// The class library's core: strings, exceptions, files, tracing.
#pragma once

#include <windows.h>

#include <standin/debugoutput.h>

#include "afxexcept.h"
#include "afxfile.h"
#include "afxstr.h"

// Formats as CString::Format does and sends the text to OutputDebugString.
// Kept in every build, unlike the class library's release builds: whether
// anyone sees it is the host's choice (standin/debugoutput.h). When nobody
// does, TRACE's arguments are not even worked out, as in a release build.
STANDIN_API void AfxTrace(LPCTSTR format, ...);
#define TRACE                      \
  if (!standin::DebugOutputOn()) { \
  } else                           \
    AfxTrace
