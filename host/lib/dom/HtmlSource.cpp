#include "HtmlSource.h"

#include <array>

#include "CharacterReferences.h"

namespace dom {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// How the content of an element is read.
enum class Content {
  markup,
  rawText,      // SCRIPT, STYLE: libxml2 reads it as text already
  escapedText,  // read as text by browsers, as markup by libxml2
  plainText,    // PLAINTEXT: the rest of the page is its text
  replaceable,  // TITLE, TEXTAREA: text in which references count
};

Content ContentOf(std::string_view tagName) {
  struct Kind {
    std::string_view name;
    Content content;
  };
  static constexpr std::array<Kind, 9> kinds = {{{"script", Content::rawText},
                                                 {"style", Content::rawText},
                                                 {"xmp", Content::escapedText},
                                                 {"iframe", Content::escapedText},
                                                 {"noembed", Content::escapedText},
                                                 {"noframes", Content::escapedText},
                                                 {"plaintext", Content::plainText},
                                                 {"title", Content::replaceable},
                                                 {"textarea", Content::replaceable}}};
  for (const Kind& kind : kinds)
    if (EqualNoCase(tagName, kind.name)) return kind.content;
  return Content::markup;
}

class Reader {
 public:
  explicit Reader(std::string_view html) : in_(html) {}

  std::string Read() {
    for (size_t at = 0; at < in_.size();) {
      at = in_.find_first_of("<&", at);
      if (at == std::string_view::npos) break;
      at = in_[at] == '&' ? Reference(at, false) : Markup(at);
    }
    if (!changed_) return std::string();
    out_.append(in_, copied_, std::string_view::npos);
    return std::move(out_);
  }

 private:
  // Puts what lies between the last change and from, then with, in place
  // of the text from..to.
  void Replace(size_t from, size_t to, std::string_view with) {
    if (!changed_) out_.reserve(in_.size() + in_.size() / 8);
    changed_ = true;
    out_.append(in_, copied_, from - copied_).append(with);
    copied_ = to;
  }

  // The reference at the '&' at, decoded; returns where reading goes on.
  size_t Reference(size_t at, bool inAttribute) {
    size_t length = ReadReference(in_.substr(at), inAttribute, characters_);
    if (length == 0) {
      Replace(at, at + 1, "&amp;");
      return at + 1;
    }
    written_.clear();
    for (char c : characters_) {
      switch (c) {
        case '&': written_ += "&#38;"; break;
        case '<': written_ += "&#60;"; break;
        case '>': written_ += "&#62;"; break;
        case '"': written_ += "&#34;"; break;
        case '\'': written_ += "&#39;"; break;
        case '\r': written_ += "&#13;"; break;  // a raw one would be a line end
        default: written_ += c; break;
      }
    }
    Replace(at, at + length, written_);
    return at + length;
  }

  size_t Markup(size_t at) {
    std::string_view rest = in_.substr(at);
    if (rest.starts_with("<!--")) return Past(in_.find("-->", at + 4), 3);
    if (rest.size() > 1 && IsAsciiLetter(rest[1])) return StartTag(at);
    if (rest.starts_with("<!") || rest.starts_with("<?") || rest.starts_with("</")) return Past(in_.find('>', at), 1);
    return at + 1;  // a '<' that begins no tag is text
  }

  size_t Past(size_t found, size_t length) const {
    return found == std::string_view::npos ? in_.size() : found + length;
  }

  size_t StartTag(size_t at) {
    size_t i = at + 1;
    while (i < in_.size() && !IsSpace(in_[i]) && in_[i] != '/' && in_[i] != '>') ++i;
    std::string_view name = in_.substr(at + 1, i - at - 1);
    Content content = ContentOf(name);
    i = Attributes(i);
    if (i >= in_.size()) return i;
    ++i;  // the '>'
    switch (content) {
      case Content::markup: return i;
      case Content::rawText: return EndTagAfter(i, name);
      case Content::plainText: return EscapeText(i, in_.size(), false);
      case Content::escapedText: return EscapeText(i, EndTagAfter(i, name), false);
      case Content::replaceable: return EscapeText(i, EndTagAfter(i, name), true);
    }
    return i;
  }

  // Reads the attributes from at to the tag's '>'; returns where that is.
  size_t Attributes(size_t at) {
    size_t i = at;
    for (;;) {
      while (i < in_.size() && (IsSpace(in_[i]) || in_[i] == '/')) ++i;
      if (i >= in_.size() || in_[i] == '>') return i;
      ++i;  // an attribute's name starts with any character, even '='
      while (i < in_.size() && !IsSpace(in_[i]) && in_[i] != '/' && in_[i] != '>' && in_[i] != '=') ++i;
      while (i < in_.size() && IsSpace(in_[i])) ++i;
      if (i >= in_.size() || in_[i] != '=') continue;
      ++i;
      while (i < in_.size() && IsSpace(in_[i])) ++i;
      if (i < in_.size() && (in_[i] == '"' || in_[i] == '\'')) {
        char quote = in_[i];
        size_t end = in_.find(quote, i + 1);
        if (end == std::string_view::npos) end = in_.size();
        DecodeValue(i + 1, end);
        i = end + 1;
      } else {
        size_t end = i;
        while (end < in_.size() && !IsSpace(in_[end]) && in_[end] != '>') ++end;
        DecodeValue(i, end);
        i = end;
      }
    }
  }

  void DecodeValue(size_t from, size_t to) {
    for (size_t at = in_.find('&', from); at < to; at = in_.find('&', at)) at = Reference(at, true);
  }

  // Where the end tag of the named element starts, at or after from: "</",
  // the name in any letter case, then a space, '/' or '>'.
  size_t EndTagAfter(size_t from, std::string_view name) const {
    for (size_t at = in_.find("</", from); at != std::string_view::npos; at = in_.find("</", at + 2)) {
      size_t after = at + 2 + name.size();
      if (after > in_.size() || !EqualNoCase(in_.substr(at + 2, name.size()), name)) continue;
      if (after == in_.size() || IsSpace(in_[after]) || in_[after] == '/' || in_[after] == '>') return at;
    }
    return in_.size();
  }

  // The text from..to read as text: '<' escaped, and '&' too unless
  // references count in it.
  size_t EscapeText(size_t from, size_t to, bool references) {
    for (size_t at = in_.find_first_of("<&", from); at < to; at = in_.find_first_of("<&", at)) {
      if (in_[at] == '&' && references) {
        at = Reference(at, false);
        continue;
      }
      Replace(at, at + 1, in_[at] == '<' ? "&lt;" : "&amp;");
      ++at;
    }
    return to;
  }

  std::string_view in_;
  std::string out_;
  size_t copied_ = 0;
  bool changed_ = false;
  std::string characters_;
  std::string written_;
};

// Browsers read a line end, CR LF or CR, as LF: a CR that the text still
// holds then is one a reference gave.
std::string WithLineFeeds(std::string_view html) {
  std::string text;
  text.reserve(html.size());
  for (size_t at = 0; at < html.size(); ++at) {
    if (html[at] != '\r') {
      text += html[at];
      continue;
    }
    text += '\n';
    if (at + 1 < html.size() && html[at + 1] == '\n') ++at;
  }
  return text;
}

}  // namespace

std::string AsBrowsersRead(std::string_view html) {
  if (html.find('\r') == std::string_view::npos) return Reader(html).Read();
  std::string text = WithLineFeeds(html);
  std::string read = Reader(text).Read();
  return read.empty() ? text : read;
}

}  // namespace dom
