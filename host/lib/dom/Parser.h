// Parsing text into a document with libxml2.
#pragma once

#include <string_view>

#include <Dom.h>

namespace dom {

// Parses UTF-8 text as HTML or XML (in recovery mode) and appends the nodes
// to parent; returns how many went directly below it.
int ParseInto(Document& document, Node& parent, std::string_view utf8, bool html);
// The same for wide text; HTML is read from it a piece at a time.
int ParseInto(Document& document, Node& parent, std::wstring_view text, bool html);

// Sends one complaint of the parser ("xml" or "html") about the text, with
// where it was found, to the debug output.
void ReportParserMessage(std::string_view parser, int line, int column, std::string_view message);

}  // namespace dom
