// How much markup the plug-in hands the host's parser: libxml2 checks an
// element's attributes against each other, so a start tag of very many
// attributes costs time in the square of their number, and a file is read
// whole into memory. Real definition files and pages are far below these.
// The loader and the catalogue checker apply the same limits.
#pragma once

#include <string_view>

#include <afx.h>

// The most attributes a start tag may hold.
const int maxAttributesPerTag = 1000;
// The largest definition file read, in bytes.
const ULONGLONG maxDefinitionBytes = 16 * 1024 * 1024;
// The shortest markup holding a start tag of more attributes than the
// limit: "<", a name's first character, then each attribute a separator and
// a character. Shorter markup, as a definition file mostly is, is not read.
const size_t shortestOfTooManyAttributes = 2 + 2 * (maxAttributesPerTag + 1);

// Comments hold "--" only as a fault, which libxml2 names each time with a
// copy of the comment so far: past this many bytes copied, the faults would
// cost time in the square of the comment's length.
const ULONGLONG maxDoubleHyphenCopies = 64 * 1024 * 1024;

// Why the XML text is not handed to the parser: a start tag of more than
// maxAttributesPerTag attributes, or comments that would copy more than
// maxDoubleHyphenCopies; empty when neither. One pass; CDATA sections,
// declarations and processing instructions are passed over as the XML
// parser passes them.
CString xmlOverLimits(const wchar_t* text, int length);
// The same for UTF-8 text.
CString xmlOverLimits(std::string_view text);

// Why markup over a limit is not read: "larger than N MB" for a limit of
// whole megabytes, and "a start tag holds more than N attributes".
CString tooLargeReason(ULONGLONG limit);
CString tooManyAttributesReason();
