// How much markup the plug-in hands the host's parser: libxml2 checks an
// element's attributes against each other, so a start tag of very many
// attributes costs time in the square of their number, and a file is read
// whole into memory. Real definition files and pages are far below these.
#pragma once

#include "stdafx.h"

#include <string_view>

// The most attributes a start tag may hold.
const int maxAttributesPerTag = 1000;
// The largest definition file read, in bytes.
const ULONGLONG maxDefinitionBytes = 16 * 1024 * 1024;
// The largest navigation page read, in bytes.
const ULONGLONG maxPageBytes = 64 * 1024 * 1024;

// True when a start tag in the XML text holds more than maxAttributesPerTag
// attributes. One pass; comments, CDATA sections, declarations and
// processing instructions are passed over as the XML parser passes them.
bool hasTagOfTooManyAttributes(const wchar_t* text, int length);
// The same for UTF-8 text.
bool hasTagOfTooManyAttributes(std::string_view text);
// The same for a page the HTML parser reads. One pass that passes over
// nothing: each '<' that can open a start tag is read as one.
bool hasHtmlTagOfTooManyAttributes(const wchar_t* text, int length);
