// How much of a page the plug-in hands the host's HTML parser: the
// definition files' limits (MarkupLimits.h), read as that parser reads.
#pragma once

#include "stdafx.h"

#include <MarkupLimits.h>

// The largest navigation page read, in bytes.
const ULONGLONG maxPageBytes = 64 * 1024 * 1024;

// True when a start tag, as the HTML parser reads the page, holds more than
// maxAttributesPerTag attributes. One pass that passes over nothing: each
// '<' that can open a start tag is read as one.
bool hasHtmlTagOfTooManyAttributes(const wchar_t* text, int length);
