// The class library as a windowed module sees it.
#pragma once

#include "afx.h"
#include "afxcoll.h"

// Initialises the class library for the process: allocation failures from
// then on throw CMemoryException*.
STANDIN_API BOOL AfxWinInit();
