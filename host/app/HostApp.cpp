#include "HostApp.h"

namespace {

const wchar_t helpText[] =
    L"Search-site registration\n"
    L"\n"
    L"Each row of the list is one value sent to the search sites. Pick a row and type its value in the "
    L"edit box under the list; for a row with two choices, press one of the two buttons. Every row needs "
    L"a value, and the URL row more than http://.\n"
    L"\n"
    L"OK remembers the values and publishes the registration pages. Cancel closes the dialog and "
    L"publishes nothing.\n"
    L"\n"
    L"Keys: Tab and Shift-Tab move between the controls; Up, Down, PageUp, PageDown, Home and End move "
    L"in the list; in the edit box Left, Right, Home and End move (with Shift they select), Backspace "
    L"and Delete erase; Space or Enter press the focused button; Enter elsewhere presses OK; Escape "
    L"cancels.";

}  // namespace

BEGIN_MESSAGE_MAP(CHostApp, CWinApp)
ON_COMMAND(ID_HELP, &CHostApp::OnHelp)
END_MESSAGE_MAP()

void CHostApp::OnHelp() { AfxMessageBox(helpText); }
