// HTML as browsers read it, made into what libxml2's HTML parser reads the
// same way: libxml2 knows HTML 4's references only and parses the content
// of elements that browsers read as text.
#pragma once

#include <string>
#include <string_view>

namespace dom {

// The text with its line ends as line feeds, every character reference decoded as a browser decodes it
// (characters that markup would read written as numeric references libxml2
// decodes alike, every other '&' as "&amp;"), and the content of XMP,
// IFRAME, NOEMBED, NOFRAMES, PLAINTEXT, TITLE and TEXTAREA escaped so that
// it is read as text. SCRIPT and STYLE, which libxml2 reads as text too,
// comments and tags are left as they are, but for their attribute values.
// Empty when nothing changes.
std::string AsBrowsersRead(std::string_view html);

}  // namespace dom
