#include "HtmlSource.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <libxml/parserInternals.h>

#include <standin/text.h>

#include "CharacterReferences.h"

namespace dom {
namespace {

// Characters compared as numbers: the text's are bytes or wide characters,
// the names looked for ASCII.
template <class Char>
long Lower(Char c) {
  long value = static_cast<long>(c);
  return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
}

template <class Char>
bool IsAsciiLetter(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <class Char>
bool IsSpace(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

template <class A, class B>
bool EqualNoCase(std::basic_string_view<A> a, std::basic_string_view<B> b) {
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

template <class Char>
Content ContentOf(std::basic_string_view<Char> tagName) {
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

// Whether the text holds the ASCII text at at.
template <class Char>
bool HoldsAt(std::basic_string_view<Char> text, size_t at, std::string_view ascii) {
  return at <= text.size() && text.size() - at >= ascii.size() &&
         std::equal(ascii.begin(), ascii.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
}

// The first a or b at or after from; npos when there is none.
template <class Char>
size_t FindEither(std::basic_string_view<Char> text, size_t from, Char a, Char b) {
  for (size_t at = from; at < text.size(); ++at)
    if (text[at] == a || text[at] == b) return at;
  return std::basic_string_view<Char>::npos;
}

// Whether "<", or "</" for an end tag, then the name in any letter case and
// a space, '/', '>' or the text's end start the text at at.
template <class Char, class NameChar>
bool TagAt(std::basic_string_view<Char> text, size_t at, std::basic_string_view<NameChar> name, bool end) {
  size_t from = at + (end ? 2 : 1);
  size_t after = from + name.size();
  if (after > text.size() || !HoldsAt(text, at, end ? "</" : "<") || !EqualNoCase(text.substr(from, name.size()), name))
    return false;
  return after == text.size() || IsSpace(text[after]) || text[after] == '/' || text[after] == '>';
}

// How much of the text a comment it starts with ("<!--") takes: "<!-->"
// and "<!--->" are empty ones, any other ends at "-->" or "--!>".
template <class Char>
size_t CommentLength(std::basic_string_view<Char> text) {
  for (std::string_view empty : {"<!-->", "<!--->"})
    if (HoldsAt(text, 0, empty)) return empty.size();
  for (size_t at = 4; at < text.size(); ++at) {
    if (HoldsAt(text, at, "-->")) return at + 3;
    if (HoldsAt(text, at, "--!>")) return at + 4;
  }
  return text.size();
}

// Where a script's text ends: at its end tag, but for one inside "<!--"
// after a "<script" tag, which browsers read as text until "</script" or
// "-->" follows; once "-->" is read, tags count again.
template <class Char>
size_t ScriptEnd(std::basic_string_view<Char> text) {
  constexpr std::string_view script = "script";
  enum class State { data, escaped, doubleEscaped } state = State::data;
  for (size_t at = 0; at < text.size(); ++at) {
    at = state == State::data ? text.find(Char('<'), at) : FindEither(text, at, Char('<'), Char('>'));
    if (at == std::basic_string_view<Char>::npos) break;
    if (text[at] == '>') {
      if (text[at - 1] == '-' && text[at - 2] == '-') state = State::data;  // after "<!--" at least
      continue;
    }
    bool endTag = TagAt(text, at, script, true);
    if (endTag && state != State::doubleEscaped) return at;
    if ((state == State::data && HoldsAt(text, at, "<!--")) || (state == State::doubleEscaped && endTag)) {
      state = State::escaped;
    } else if (state == State::escaped && TagAt(text, at, script, false)) {
      state = State::doubleEscaped;
    }
  }
  return text.size();
}

// Where the text of the element named, which the text starts with, ends:
// at its end tag or the text's end; 0 for an element of markup.
template <class Char, class NameChar>
size_t TextEnd(std::basic_string_view<Char> text, std::basic_string_view<NameChar> name) {
  Content content = ContentOf(name);
  if (content == Content::markup) return 0;
  if (content == Content::plainText) return text.size();
  if (EqualNoCase(name, std::string_view("script"))) return ScriptEnd(text);
  for (size_t at = text.find(Char('<')); at != std::basic_string_view<Char>::npos; at = text.find(Char('<'), at + 1))
    if (TagAt(text, at, name, true)) return at;
  return text.size();
}

void Put(std::string& out, std::string_view text) { out.append(text); }
void Put(std::string& out, std::wstring_view text) { standin::AppendUtf8(out, text); }

// What a reference must not give the parser raw in text.
bool IsMarkup(char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '\''; }

// What a reference must not give the parser raw in an attribute's value: a
// blank would end an unquoted value, and where the parser reads no value
// (after what it takes for no name), a blank, '=' or a name's character
// would make attributes of their own, which the plug-in, counting them in
// the page before it is parsed, could not see.
bool ReadByTheTag(char c) { return c == '\t' || c == '\n' || (c >= ' ' && c <= '~'); }

void PutReference(std::string& out, unsigned char c) {
  out += "&#";
  if (c >= 100) out += static_cast<char>('0' + c / 100);
  if (c >= 10) out += static_cast<char>('0' + c / 10 % 10);
  out += static_cast<char>('0' + c % 10);
  out += ';';
}

// The most characters of a name libxml2's HTML parser reads as one, and
// what they are.
constexpr size_t parserNameLength = 100;

template <class Char>
bool IsParserNameCharacter(Char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_' || c == '.';
}

// Whether libxml2's HTML parser begins a name with the first character of
// the text.
bool StartsParserName(char32_t c) {
  return c < 0x80 ? IsAsciiLetter(c) || c == '_' || c == ':' : xmlIsLetter(static_cast<int>(c)) != 0;
}
bool StartsParserName(std::wstring_view text) { return StartsParserName(static_cast<char32_t>(text[0])); }
bool StartsParserName(std::string_view text) {
  wchar_t c = 0;
  return standin::DecodeUtf8Prefix(text, &c, 1) == 1 && StartsParserName(static_cast<char32_t>(c));
}

// What a byte order mark at the start of the text takes of it.
size_t MarkLength(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? 3 : 0; }
size_t MarkLength(std::wstring_view text) { return text.starts_with(L'\xFEFF') ? 1 : 0; }

// What stands for a '<' of SCRIPT or STYLE text that libxml2 would read as
// markup: a private character, which pages hardly hold (one that does is
// given twice).
constexpr std::string_view rawLessThan = "\xF4\x8F\xBF\xBD";  // U+10FFFD
constexpr std::string_view twoRawLessThan = "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD";

size_t RawLessThanLength(std::string_view text, size_t at) {
  return HoldsAt(text, at, rawLessThan) ? rawLessThan.size() : 0;
}
size_t RawLessThanLength(std::wstring_view text, size_t at) { return text[at] == L'\U0010FFFD' ? 1 : 0; }

// The character a rawLessThan starts with.
template <class Char>
constexpr Char rawLessThanStart = Char(0x10FFFD);
template <>
constexpr char rawLessThanStart<char> = rawLessThan[0];

}  // namespace

class HtmlSource::Reader {
 public:
  virtual ~Reader() = default;
  // Appends what is read next to out until it holds at least want bytes
  // or all is read.
  virtual void Fill(std::string& out, size_t want) = 0;
};

namespace {

// Reads the text a step at a time: each step reads on to the next change
// it makes (a reference, an escaped character), which waits, with the text
// before it, until the parser asks for them. Where a step stops inside a
// tag or an element read as text, the state says how reading goes on.
template <class Char>
class ReaderOf final : public HtmlSource::Reader {
 public:
  using View = std::basic_string_view<Char>;

  explicit ReaderOf(View in) : in_(in), at_(MarkLength(in)), copied_(at_) {}

  void Fill(std::string& out, size_t want) override {
    while (out.size() < want) {
      // The text before stop is read: it goes as it is.
      size_t stop = changing_ ? changeFrom_ : state_ == State::done ? in_.size() : at_;
      if (copied_ < stop) {
        PutText(out, std::min(stop, copied_ + (want - out.size())));
      } else if (changing_) {
        out.append(change_);
        copied_ = changeTo_;
        changing_ = false;
      } else if (state_ == State::done) {
        return;
      } else {
        Step();
      }
    }
  }

 private:
  enum class State {
    text,     // markup
    tag,      // a start tag's attributes
    value,    // an attribute's value, up to regionEnd_
    escaped,  // text to escape up to regionEnd_
    raw,      // SCRIPT or STYLE text, up to regionEnd_
    bogus,    // a comment's text, up to its end at regionEnd_
    done,
  };

  // Reads on until a change is found or the text ends.
  void Step() {
    while (!changing_) {
      switch (state_) {
        case State::text: ReadText(); break;
        case State::tag: ReadAttribute(); break;
        case State::value: ReadValue(); break;
        case State::escaped: ReadEscaped(); break;
        case State::raw: ReadRaw(); break;
        case State::bogus: ReadBogusEnd(); break;
        case State::done: return;
      }
    }
  }

  // Puts in_ from copied_ to end with its line ends as line feeds: browsers
  // read CR LF and CR as LF, so that a CR the parser is given is one a
  // reference gave. A change never starts at an LF: the LF of a CR LF is
  // passed over even where it lies at end.
  void PutText(std::string& out, size_t end) {
    while (copied_ < end) {
      size_t cr = Find(Char('\r'), copied_, end);
      Put(out, in_.substr(copied_, cr - copied_));
      copied_ = cr;
      if (cr == end) return;
      out += '\n';
      copied_ = cr + 1 < in_.size() && in_[cr + 1] == '\n' ? cr + 2 : cr + 1;
    }
  }

  // The first c at or after from, before to; to when there is none.
  size_t Find(Char c, size_t from, size_t to) const {
    if (from >= to) return to;
    const Char* found = std::char_traits<Char>::find(in_.data() + from, to - from, c);
    return found == nullptr ? to : static_cast<size_t>(found - in_.data());
  }

  // The first '<' or '&' at or after from, before to; to when there is none.
  size_t FindMarkup(size_t from, size_t to) const {
    for (size_t at = from; at < to; ++at)
      if (in_[at] == '<' || in_[at] == '&') return at;
    return std::max(from, to);
  }

  bool StartsWith(size_t at, std::string_view text) const { return HoldsAt(in_, at, text); }

  bool StartsWithNoCase(size_t at, std::string_view text) const {
    return in_.size() - at >= text.size() && EqualNoCase(in_.substr(at, text.size()), text);
  }

  size_t Past(size_t found, size_t length) const { return found == View::npos ? in_.size() : found + length; }

  void ReadText() {
    at_ = FindMarkup(at_, in_.size());
    if (at_ >= in_.size()) {
      state_ = State::done;
    } else if (in_[at_] == '&') {
      at_ = Reference(at_, false);
    } else {
      Markup();
    }
  }

  void Markup() {
    if (StartsWith(at_, "<!--")) {
      Comment();
    } else if (in_.size() - at_ > 1 && IsAsciiLetter(in_[at_ + 1])) {
      StartTag();
    } else if (StartsWith(at_, "</")) {
      EndTagOpen();
    } else if (StartsWith(at_, "<!")) {
      Declaration();
    } else if (StartsWith(at_, "<?")) {
      Instruction();
    } else {
      ++at_;  // a '<' that begins no tag is text
    }
  }

  // libxml2 reads "<!-->" and "<!--->" as the start of a comment that runs
  // on, browsers as an empty one.
  void Comment() {
    size_t length = CommentLength(in_.substr(at_));
    if (StartsWith(at_, "<!-->") || StartsWith(at_, "<!--->")) Change(at_, at_ + length, "<!---->");
    at_ += length;
  }

  // libxml2 reads "</" before anything but a letter as text, dropping the
  // "</"; browsers read "</>" as nothing, "</" that ends the page as text
  // and any other as a comment.
  void EndTagOpen() {
    if (at_ + 2 == in_.size()) {
      Change(at_, at_ + 2, "&lt;/");
      at_ += 2;
    } else if (IsAsciiLetter(in_[at_ + 2])) {
      at_ = Past(in_.find(Char('>'), at_), 1);
    } else if (in_[at_ + 2] == '>') {
      // Dropped, it must not join a '<' read as text to what follows.
      bool afterLessThan = at_ > copied_ && in_[at_ - 1] == '<';
      Change(afterLessThan ? at_ - 1 : at_, at_ + 3, afterLessThan ? "&lt;" : "");
      at_ += 3;
    } else {
      BogusComment(at_ + 2);
    }
  }

  // libxml2 reads a document type; every other "<!" it reads as text, where
  // browsers read a comment, a CDATA section too. In SVG and MathML a CDATA
  // section is text: where an element of theirs began before, it is left
  // to libxml2 as it was, since only a browser's whole tree tells whether
  // it is still open.
  void Declaration() {
    bool cdata = StartsWith(at_, "<![CDATA[");
    if (StartsWithNoCase(at_ + 2, "doctype") || (cdata && foreignBegun_)) {
      at_ = Past(in_.find(Char('>'), at_), 1);
    } else {
      BogusComment(at_ + 2);
    }
  }

  // libxml2 reads an instruction where a name follows "<?" and a '>' ends
  // it, as browsers hide it; else it drops the "<?" and reads the rest as
  // text, where browsers read a comment that keeps the '?'.
  void Instruction() {
    size_t end = in_.find(Char('>'), at_ + 2);
    if (at_ + 2 < in_.size() && StartsParserName(in_.substr(at_ + 2)) && end != View::npos) {
      at_ = end + 1;
    } else {
      BogusComment(at_ + 1);
    }
  }

  // The markup from at_ up to the first '>' after from, or to the end, as a
  // comment of the text from there: its '<' and what follows that are not
  // the comment's become "<!--", its '>' "-->".
  void BogusComment(size_t from) {
    Change(at_, from, "<!--");
    Region(State::bogus, from, Find(Char('>'), from, in_.size()));
  }

  void ReadBogusEnd() {
    size_t end = std::min(regionEnd_ + 1, in_.size());
    Change(regionEnd_, end, "-->");
    ReadOnAt(end);
  }

  void StartTag() {
    size_t i = at_ + 1;
    while (i < in_.size() && i - at_ - 1 < parserNameLength && IsParserNameCharacter(in_[i])) ++i;
    // The parser ends a longer name there and reads on as an attribute's:
    // so does this reader, or a '>' in that attribute's quoted value would
    // end the tag here and leave the rest of it read as text.
    if (i - at_ - 1 < parserNameLength)
      while (i < in_.size() && !IsSpace(in_[i]) && in_[i] != '/' && in_[i] != '>') ++i;
    tagName_ = in_.substr(at_ + 1, i - at_ - 1);
    content_ = ContentOf(tagName_);
    foreignBegun_ = foreignBegun_ || EqualNoCase(tagName_, std::string_view("svg")) ||
                    EqualNoCase(tagName_, std::string_view("math"));
    at_ = i;
    state_ = State::tag;
  }

  // Reads the next attribute of the tag, or its '>'.
  void ReadAttribute() {
    size_t i = at_;
    while (i < in_.size() && (IsSpace(in_[i]) || in_[i] == '/')) ++i;
    if (i >= in_.size()) {
      state_ = State::done;
      return;
    }
    if (in_[i] == '>') {
      ReadContent(i + 1);
      return;
    }
    ++i;  // an attribute's name starts with any character, even '='
    while (i < in_.size() && !IsSpace(in_[i]) && in_[i] != '/' && in_[i] != '>' && in_[i] != '=') ++i;
    while (i < in_.size() && IsSpace(in_[i])) ++i;
    at_ = i;
    if (i >= in_.size() || in_[i] != '=') return;
    ++i;
    while (i < in_.size() && IsSpace(in_[i])) ++i;
    if (i < in_.size() && (in_[i] == '"' || in_[i] == '\'')) {
      size_t end = Find(in_[i], i + 1, in_.size());
      Region(State::value, i + 1, end);
      resume_ = end + 1;
    } else {
      size_t end = i;
      while (end < in_.size() && !IsSpace(in_[end]) && in_[end] != '>') ++end;
      Region(State::value, i, end);
      resume_ = end;
    }
  }

  void Region(State state, size_t from, size_t to) {
    state_ = state;
    at_ = from;
    regionEnd_ = to;
  }

  void ReadOnAt(size_t at) {
    state_ = State::text;
    at_ = at;
  }

  void ReadContent(size_t at) {
    if (content_ == Content::markup) {
      ReadOnAt(at);
      return;
    }
    Region(content_ == Content::rawText ? State::raw : State::escaped, at, at + TextEnd(in_.substr(at), tagName_));
    rawFrom_ = at;
  }

  void ReadValue() {
    size_t at = Find(Char('&'), at_, regionEnd_);
    if (at >= regionEnd_) {
      state_ = State::tag;
      at_ = resume_;
      return;
    }
    at_ = Reference(at, true);
  }

  // libxml2 ends SCRIPT and STYLE at "</" and their name, whatever follows,
  // and reads "</" that starts them as an end tag: such a '<' is given as
  // rawLessThan, and rawLessThan itself twice, until the text is restored.
  void ReadRaw() {
    for (size_t at = FindEither(in_, at_, Char('<'), rawLessThanStart<Char>); at < regionEnd_;
         at = FindEither(in_, at + 1, Char('<'), rawLessThanStart<Char>)) {
      bool misread =
          HoldsAt(in_, at, "</") && (at == rawFrom_ || EqualNoCase(in_.substr(at + 2, tagName_.size()), tagName_));
      size_t escape = RawLessThanLength(in_, at);
      if (misread || escape != 0) {
        Change(at, at + (misread ? 1 : escape), misread ? rawLessThan : twoRawLessThan);
        at_ = at + (misread ? 1 : escape);
        return;
      }
    }
    ReadOnAt(regionEnd_);
  }

  // The text up to regionEnd_ read as text: '<' escaped, and '&' too unless
  // references count in it.
  void ReadEscaped() {
    size_t at = FindMarkup(at_, regionEnd_);
    if (at >= regionEnd_) {
      ReadOnAt(regionEnd_);
    } else if (in_[at] == '&' && content_ == Content::replaceable) {
      at_ = Reference(at, false);
    } else {
      Change(at, at + 1, in_[at] == '<' ? "&lt;" : "&amp;");
      at_ = at + 1;
    }
  }

  // The reference at the '&' at, decoded; returns where reading goes on.
  size_t Reference(size_t at, bool inAttribute) {
    size_t length = ReadReference(in_.substr(at), inAttribute, characters_);
    if (length == 0) {
      Change(at, at + 1, "&amp;");
      return at + 1;
    }
    Change(at, at + length, "");
    // A letter after a '<' that began no tag would begin one.
    bool afterLessThan = at > 0 && in_[at - 1] == '<';
    for (char c : characters_) {
      if (c == '\r' || (inAttribute || afterLessThan ? ReadByTheTag(c) : IsMarkup(c))) {  // a raw CR: a line end
        PutReference(change_, static_cast<unsigned char>(c));
      } else {
        change_ += c;
      }
    }
    return at + length;
  }

  // The text from..to is read as with.
  void Change(size_t from, size_t to, std::string_view with) {
    changing_ = true;
    changeFrom_ = from;
    changeTo_ = to;
    change_.assign(with);
  }

  View in_;
  State state_ = State::text;
  size_t at_;      // where reading goes on
  size_t copied_;  // how much of the text the parser was given
  size_t regionEnd_ = 0;
  size_t resume_ = 0;   // where a tag's attributes go on after a value
  size_t rawFrom_ = 0;  // where the text of the element read last starts
  View tagName_;
  Content content_ = Content::markup;
  bool foreignBegun_ = false;  // an SVG or MathML start tag was read
  bool changing_ = false;
  size_t changeFrom_ = 0;
  size_t changeTo_ = 0;
  std::string change_;
  std::string characters_;
};

// What a read of the parser takes at most from the reader at once.
constexpr size_t pieceSize = 1 << 16;

}  // namespace

size_t CommentEnd(std::string_view text) { return CommentLength(text); }

size_t TextElementEnd(std::string_view text, std::string_view name) { return TextEnd(text, name); }

size_t TextElementEnd(std::wstring_view text, std::string_view name) { return TextEnd(text, name); }

bool RestoreRawText(std::string_view given, std::string& text) {
  if (given.find(rawLessThan) == std::string_view::npos) return false;
  text.clear();
  for (size_t at = 0; at < given.size();) {
    size_t found = given.find(rawLessThan, at);
    text.append(given.substr(at, found - at));
    if (found == std::string_view::npos) break;
    at = found + rawLessThan.size();
    if (HoldsAt(given, at, rawLessThan)) {
      text.append(rawLessThan);
      at += rawLessThan.size();
    } else {
      text += '<';
    }
  }
  return true;
}

HtmlSource::HtmlSource(std::string_view utf8) : reader_(std::make_unique<ReaderOf<char>>(utf8)) {}

HtmlSource::HtmlSource(std::wstring_view text) : reader_(std::make_unique<ReaderOf<wchar_t>>(text)) {}

HtmlSource::~HtmlSource() = default;

// libxml2's parser peeks past what it has read without asking for more,
// so that a piece ending inside a tag or a reference could be parsed as
// though the page ended there: a piece ends before a '<' where it can, so
// that the parser sees each tag whole, as when it is given the whole text,
// else before a '&', so that it sees each reference whole.
size_t HtmlSource::Read(char* buffer, size_t size) {
  if (size == 0) return 0;
  piece_.erase(0, given_);
  given_ = 0;
  while (piece_.size() <= size) {
    size_t before = piece_.size();
    reader_->Fill(piece_, piece_.size() + pieceSize);
    if (piece_.size() == before) break;
  }
  size_t taken = std::min(size, piece_.size());
  if (taken < piece_.size()) {
    // Not much shorter than asked: the parser reads the page's first
    // bytes for a byte order mark in its first piece.
    for (char before : {'<', '&'}) {
      size_t at = piece_.find_last_of(before, taken);
      if (at != std::string::npos && at >= size / 2) {
        taken = at;
        break;
      }
    }
  }
  std::memcpy(buffer, piece_.data(), taken);
  given_ = taken;
  return taken;
}

}  // namespace dom
