// The class library as a windowed module sees it.
#pragma once

#include "afx.h"
#include "afxcoll.h"

// Initialises the class library for the process: allocation failures from
// then on throw CMemoryException*.
STANDIN_API BOOL AfxWinInit();

#define MB_OK 0x00000000L

// Shows text in a modal box with an OK button through the active front end;
// returns the button that closed it.
STANDIN_API int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
