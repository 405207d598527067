/* What a resource script of the class library's applications includes. */
#ifndef STANDIN_AFXRES_H
#define STANDIN_AFXRES_H

#include "winresrc.h"

#define IDC_STATIC (-1)
#define IDOK 1
#define IDCANCEL 2
#define ID_HELP 0xE146

#endif
