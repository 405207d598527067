// TRACE: formatted text on the debug output.
#include <afx.h>
#include <standin/debugoutput.h>

void AfxTrace(LPCTSTR format, ...) {
  if (!standin::DebugOutputOn()) return;  // nobody reads it: not even formatted
  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  OutputDebugString(text);
}
