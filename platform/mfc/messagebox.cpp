// The class library's message box, shown by the window manager's.
#include <afxwin.h>

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return MessageBoxW(nullptr, text, nullptr, type); }
