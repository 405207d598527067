#include "XmlReferences.h"

#include <algorithm>

#include <standin/text.h>

#include "Ascii.h"
#include "CharacterReferences.h"
#include "Parser.h"

namespace dom {
namespace {

// The name of the complete reference ("&name;", "&#digits;" or "&#xhex;")
// that text starts with, "#" for a numeric one; empty when it begins none.
std::string_view CompleteReference(std::string_view text) {
  size_t i = 1;
  if (i < text.size() && text[i] == '#') {
    bool hex = i + 1 < text.size() && text[i + 1] == 'x';
    i += hex ? 2 : 1;
    size_t digits = i;
    while (i < text.size() && (hex ? IsAsciiHexDigit(text[i]) : IsAsciiDigit(text[i]))) ++i;
    return i > digits && i < text.size() && text[i] == ';' ? "#" : "";
  }
  if (i >= text.size() || !IsXmlNameStart(text[i])) return {};
  while (i < text.size() && IsXmlNameChar(text[i])) ++i;
  return i < text.size() && text[i] == ';' ? text.substr(1, i - 1) : "";
}

// The general entities the document type declares, sorted.
std::vector<std::string_view> DeclaredEntities(std::string_view xml) {
  std::vector<std::string_view> names;
  for (size_t at = xml.find("<!ENTITY"); at != std::string_view::npos; at = xml.find("<!ENTITY", at + 8)) {
    size_t i = at + 8;
    while (i < xml.size() && IsXmlSpace(xml[i])) ++i;
    if (i < xml.size() && xml[i] == '%') continue;  // a parameter entity
    size_t start = i;
    while (i < xml.size() && IsXmlNameChar(xml[i])) ++i;
    names.push_back(xml.substr(start, i - start));
  }
  std::sort(names.begin(), names.end());
  return names;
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
    return close == std::string_view::npos ? xml.size() : close + literal.close.size();
  }
  return std::string_view::npos;
}

// Line and column of a position, counted as the parser counts them (from 1,
// in characters); each call goes on from where the last one stopped.
class Position {
 public:
  explicit Position(std::string_view text) : text_(text) {}
  void MoveTo(size_t at) {
    for (; counted_ < at; ++counted_) {
      auto c = static_cast<unsigned char>(text_[counted_]);
      if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((c & 0xC0) != 0x80) {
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

class Mender {
 public:
  Mender(std::string_view xml, std::string_view prefix, ColumnShifts& shifts)
      : xml_(xml), declared_(DeclaredEntities(xml)), position_(xml), shifts_(shifts) {
    if (prefix.empty()) return;
    out_.reserve(prefix.size() + xml.size());
    out_.append(prefix);
    Shift(static_cast<int>(prefix.size()));
  }

  std::string Mend() {
    for (size_t at = xml_.find_first_of("<&"); at != std::string_view::npos; at = xml_.find_first_of("<&", at)) {
      if (xml_[at] == '&') {
        at = Ampersand(at, false);
      } else if (size_t end = EndOfLiteralMarkup(xml_, at); end != std::string_view::npos) {
        at = end;
      } else {
        at = at + 1 < xml_.size() && IsXmlNameStart(xml_[at + 1]) ? StartTag(at) : at + 1;
      }
    }
    if (!changed_) return std::string();
    return std::move(out_.append(xml_, copied_, std::string_view::npos));
  }

 private:
  // The '&' at xml[at], in an attribute value or not; returns where to go on.
  size_t Ampersand(size_t at, bool inAttribute) {
    std::string_view rest = xml_.substr(at);
    std::string_view name = CompleteReference(rest);
    if (name == "#" || IsXmlEntity(name)) return at + 1;
    size_t length = rest[1] == '#' ? 0 : ReadReference(rest, inAttribute, characters_);
    if (length > 0) {
      written_.clear();
      for (wchar_t c : standin::DecodeUtf8(characters_)) written_ += "&#" + std::to_string(c) + ";";
      Report(at, "&" + std::string(rest.substr(1, length - 1)) + " read as HTML reads it (write " + written_ + ")");
      Replace(at, at + length, written_);
      return at + length;
    }
    if (!name.empty()) return at + 1;  // undeclared, and not HTML's: libxml2 leaves it out
    Report(at, "bare & kept as a literal & (write &amp;)");
    Replace(at, at + 1, "&amp;");
    return at + 1;
  }

  bool IsXmlEntity(std::string_view name) const {
    for (std::string_view predefined : {"amp", "lt", "gt", "quot", "apos"})
      if (name == predefined) return true;
    return std::binary_search(declared_.begin(), declared_.end(), name);
  }

  // Reads a start tag to its '>', taking each '&' in a quoted value as one
  // in an attribute value; returns where the tag ends.
  size_t StartTag(size_t at) {
    char quote = 0;
    size_t i = at + 1;
    for (; i < xml_.size(); ++i) {
      char c = xml_[i];
      if (quote != 0) {
        if (c == quote)
          quote = 0;
        else if (c == '&')
          i = Ampersand(i, true) - 1;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>' || c == '<') {
        break;
      }
    }
    return i;
  }

  void Report(size_t at, const std::string& message) {
    position_.MoveTo(at);
    ReportParserMessage("xml", position_.line(), position_.column(), message);
  }

  // Puts what lies between the last change and from, then with, in place
  // of the text from..to (ASCII, on one line, as a reference is).
  void Replace(size_t from, size_t to, std::string_view with) {
    if (out_.empty()) out_.reserve(xml_.size() + xml_.size() / 8);
    out_.append(xml_, copied_, from - copied_).append(with);
    copied_ = to;
    position_.MoveTo(to);
    Shift(static_cast<int>(with.size()) - static_cast<int>(to - from));
  }

  void Shift(int by) {
    changed_ = true;
    if (position_.line() != line_) {
      line_ = position_.line();
      lineShift_ = 0;
    }
    lineShift_ += by;
    shifts_.Add(line_, position_.column() + lineShift_, lineShift_);
  }

  std::string_view xml_;
  std::vector<std::string_view> declared_;
  Position position_;
  ColumnShifts& shifts_;
  std::string out_;
  size_t copied_ = 0;
  bool changed_ = false;
  int line_ = 1;
  int lineShift_ = 0;
  std::string characters_;
  std::string written_;
};

}  // namespace

void ColumnShifts::Add(int line, int column, int shift) { shifts_.push_back({line, column, shift}); }

int ColumnShifts::AuthorColumn(int line, int column) const {
  auto after = std::upper_bound(shifts_.begin(), shifts_.end(), std::make_pair(line, column),
                                [](const std::pair<int, int>& at, const Shift& s) {
                                  return at.first < s.line || (at.first == s.line && at.second < s.column);
                                });
  if (after == shifts_.begin() || std::prev(after)->line != line) return column;
  return std::max(1, column - std::prev(after)->shift);
}

std::string MendReferences(std::string_view xml, std::string_view prefix, ColumnShifts& shifts) {
  return Mender(xml, prefix, shifts).Mend();
}

}  // namespace dom
