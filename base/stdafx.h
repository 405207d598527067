// Precompiled-header stand-in: the class library as every source of the
// plug-in uses it.
#pragma once

#include <afxwin.h>
#include <afxdllx.h>
#include <afxtempl.h>
