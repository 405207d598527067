// TRACE: formatted text on the debug output.
#include <afx.h>

void AfxTrace(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  OutputDebugString(text);
}
