// The class library's core: strings, exceptions, files.
#pragma once

#include <windows.h>

#include "afxexcept.h"
#include "afxfile.h"
#include "afxstr.h"
