/*
 * Walks the text from one '<' or '&' to the next. Comments, CDATA sections and processing
 * instructions are jumped over whole, while an '&' anywhere else, attribute values included, is
 * tested for a complete reference by its form alone. One that fails the test is reported and gets
 * "amp;" after it. Text between such places is copied in ranges, and the line and column count
 * only moves forward along with the scan.
 */
#include "BareAmpersands.h"

#include "Parser.h"

namespace dom {
namespace {

// Takes an unsigned char because a signed one would make bytes from 0x80 up negative and fail the
// last test.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsDigit(unsigned char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// True when xml[at] is the '&' of "&name;", "&#digits;" or "&#xhex;".
bool BeginsReference(std::string_view xml, size_t at) {
  size_t i = at + 1;
  if (i < xml.size() && xml[i] == '#') {
    // Only a lower-case x marks hex, as in XML: in "&#X41;" the X is no decimal digit, so no
    // digits are found and the '&' is bare.
    bool hex = i + 1 < xml.size() && xml[i + 1] == 'x';
    i += hex ? 2 : 1;
    size_t digits = i;
    while (i < xml.size() && IsDigit(static_cast<unsigned char>(xml[i]), hex)) ++i;
    return i > digits && i < xml.size() && xml[i] == ';';
  }
  if (i >= xml.size() || !IsNameStart(static_cast<unsigned char>(xml[i]))) return false;
  while (i < xml.size() && IsNameChar(static_cast<unsigned char>(xml[i]))) ++i;
  return i < xml.size() && xml[i] == ';';
}

// Where the markup starting at xml[at] ends when it is one whose text is
// taken literally; npos otherwise.
size_t EndOfLiteralMarkup(std::string_view xml, size_t at) {
  struct Literal {
    std::string_view open, close;
  };
  static constexpr Literal literals[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (const Literal& literal : literals) {
    if (xml.substr(at, literal.open.size()) != literal.open) continue;
    size_t close = xml.find(literal.close, at + literal.open.size());
    // Markup that is never closed runs to the end of the text, so no '&' after its opening is
    // changed.
    return close == std::string_view::npos ? xml.size() : close + literal.close.size();
  }
  return std::string_view::npos;
}

// Line and column of a position, counted as the parser counts them (from 1,
// in characters); each call goes on from where the last one stopped.
class Position {
 public:
  explicit Position(std::string_view text) : text_(text) {}
  // Positions must be asked for in rising order; an earlier one leaves the count where it is.
  void MoveTo(size_t at) {
    for (; counted_ < at; ++counted_) {
      auto c = static_cast<unsigned char>(text_[counted_]);
      if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((c & 0xC0) != 0x80) {
        // UTF-8 continuation bytes add no column: an '&' after a two-byte letter at the start of a
        // line is at column 2.
        ++column_;
      }
    }
  }
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  std::string_view text_;
  size_t counted_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::string EscapeBareAmpersands(std::string_view xml) {
  std::string escaped;
  escaped.reserve(xml.size());
  Position position(xml);
  size_t copied = 0;
  for (size_t at = xml.find_first_of("<&"); at != std::string_view::npos; at = xml.find_first_of("<&", at)) {
    if (xml[at] == '<') {
      size_t end = EndOfLiteralMarkup(xml, at);
      // Past an ordinary tag's '<' the scan goes on inside the tag, so its attribute values are
      // examined too.
      at = end == std::string_view::npos ? at + 1 : end;
      continue;
    }
    if (!BeginsReference(xml, at)) {
      position.MoveTo(at);
      ReportParserMessage("xml", position.line(), position.column(), "bare & kept as a literal & (write &amp;)");
      // The range copied includes the '&' itself: for "a & b" this appends "a &" and "amp;", and
      // the rest, " b", follows later.
      escaped.append(xml, copied, at + 1 - copied).append("amp;");
      copied = at + 1;
    }
    ++at;
  }
  return escaped.append(xml, copied, std::string_view::npos);
}

}  // namespace dom
