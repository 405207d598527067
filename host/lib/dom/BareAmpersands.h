// An '&' that begins no complete reference stays a literal '&' in XML, as
// HTML readers keep it; libxml2's recovery would drop it with the text after.
#pragma once

#include <string>
#include <string_view>

namespace dom {

// The text with each such '&' written as "&amp;", and reported with its line
// and column as a parser message; comments, CDATA sections and processing
// instructions are left as they are.
std::string EscapeBareAmpersands(std::string_view xml);

}  // namespace dom
