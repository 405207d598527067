// HTML as browsers read it, made into what libxml2's HTML parser reads the
// same way: libxml2 knows HTML 4's references only and parses the content
// of elements that browsers read as text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace dom {

// The text as UTF-8, a piece at a time, with its line ends as line feeds,
// every character reference decoded as a browser decodes it (characters
// that markup would read written as numeric references libxml2 decodes
// alike, every other '&' as "&amp;"), and the content of XMP, IFRAME,
// NOEMBED, NOFRAMES, PLAINTEXT, TITLE and TEXTAREA escaped so that it is
// read as text. Markup browsers read as a comment and libxml2 otherwise
// ("<!x>", "</ x>", "<? x>", "<!-->", a CDATA section before any SVG or
// MathML element) is given as that comment, "</>" not at all. SCRIPT and
// STYLE, which libxml2 reads as text too, other comments, instructions and
// tags are left as they are, but for their attribute values and the '<' of
// SCRIPT and STYLE text that libxml2 would read as a tag, which is given as
// RestoreRawText reads it back. SCRIPT, STYLE and the elements read as text
// end where TextElementEnd says. A byte order
// mark that starts the text is left out, as libxml2 leaves out one when it
// is told the text is UTF-8. The text is never copied whole.
// Where browsers end the comment the text starts with ("<!--"): past its
// end, or at the text's end.
size_t CommentEnd(std::string_view text);

// Where browsers end the text of an element they read as text (SCRIPT,
// STYLE, XMP, TITLE, ...) named name, with which the text starts: at the
// '<' of its end tag, else at the text's end; 0 for any other element.
size_t TextElementEnd(std::string_view text, std::string_view name);
size_t TextElementEnd(std::wstring_view text, std::string_view name);

// Puts in text, in UTF-8, the SCRIPT or STYLE text that libxml2 read from
// a source as given, as the page holds it; false when it is given so.
bool RestoreRawText(std::string_view given, std::string& text);

class HtmlSource {
 public:
  explicit HtmlSource(std::string_view utf8);
  explicit HtmlSource(std::wstring_view text);
  ~HtmlSource();
  HtmlSource(const HtmlSource&) = delete;
  HtmlSource& operator=(const HtmlSource&) = delete;

  // Puts up to size bytes of what is read next at buffer; returns how
  // many, 0 once all is read.
  size_t Read(char* buffer, size_t size);

  class Reader;

 private:
  std::unique_ptr<Reader> reader_;
  std::string piece_;
  size_t given_ = 0;  // of piece_
};

}  // namespace dom
