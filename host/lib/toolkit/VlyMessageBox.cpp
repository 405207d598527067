/*
 * Forwards to MFC's AfxMessageBox, passing the arguments and the result through unchanged.
 */
#include <VlyMessageBox.h>

#include <afxwin.h>

namespace vly {

int afxMessageBox(LPCTSTR text, UINT type, UINT helpId) { return AfxMessageBox(text, type, helpId); }

}  // namespace vly
