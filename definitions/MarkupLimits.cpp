#include "MarkupLimits.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>

namespace {

// The markup's characters as numbers: a UTF-8 byte beyond ASCII counts as
// a name's, as the character it is part of does.
char32_t code(wchar_t ch) { return static_cast<char32_t>(ch); }
char32_t code(char ch) { return static_cast<unsigned char>(ch); }

template <typename Char>
bool isSpace(Char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f';
}

template <typename Char>
bool startsName(Char ch) {
  char32_t c = code(ch);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// The position after the first end found from at, or the text's end.
template <typename Char>
size_t after(std::basic_string_view<Char> text, size_t at, const char* end) {
  std::basic_string<Char> wanted(end, end + std::char_traits<char>::length(end));
  size_t found = text.find(wanted, at);
  return found == std::basic_string_view<Char>::npos ? text.size() : found + wanted.size();
}

template <typename Char>
bool startsWith(std::basic_string_view<Char> text, const char* start) {
  size_t length = std::char_traits<char>::length(start);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; i++)
    if (code(text[i]) != static_cast<unsigned char>(start[i])) return false;
  return true;
}

// Counts the attributes of the start tag whose name begins at i; stops
// counting past the limit. Leaves i after the tag.
template <typename Char>
int countAttributes(std::basic_string_view<Char> text, size_t& i) {
  while (i < text.size() && !isSpace(text[i]) && text[i] != '>' && text[i] != '/') i++;
  int count = 0;
  while (i < text.size() && text[i] != '>' && count <= maxAttributesPerTag) {
    Char ch = text[i];
    if (isSpace(ch) || ch == '/') {
      i++;
    } else if (ch == '=') {
      i++;
      while (i < text.size() && isSpace(text[i])) i++;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        size_t close = text.find(text[i], i + 1);
        i = close == std::basic_string_view<Char>::npos ? text.size() : close + 1;
      } else {
        while (i < text.size() && !isSpace(text[i]) && text[i] != '>') i++;
      }
    } else {
      count++;  // a name, with or without a value
      while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/') i++;
    }
  }
  return count;
}

// The shortest markup holding a start tag of more attributes than the
// limit: "<", a name's first character, then each attribute a separator and
// a character. Shorter markup, as a definition file mostly is, is not read.
const size_t shortestOfTooMany = 2 + 2 * (maxAttributesPerTag + 1);

template <typename Char>
bool hasTooMany(std::basic_string_view<Char> markup) {
  if (markup.size() < shortestOfTooMany) return false;
  for (size_t i = markup.find('<'); i < markup.size(); i = markup.find('<', i)) {
    std::basic_string_view<Char> rest = markup.substr(i);
    if (startsWith(rest, "<!--")) {
      i = after(markup, i + 4, "-->");
    } else if (startsWith(rest, "<![CDATA[")) {
      i = after(markup, i + 9, "]]>");
    } else if (startsWith(rest, "<?")) {
      i = after(markup, i + 2, "?>");
    } else if (rest.size() > 1 && startsName(rest[1])) {
      i++;
      if (countAttributes(markup, i) > maxAttributesPerTag) return true;
    } else {
      i++;  // an end tag, a declaration or a lone '<': nothing counted
    }
  }
  return false;
}

// The HTML parser's reading of a start tag. Whether a '<' opens one depends
// on all that comes before it (a comment, a script, a quoted value, a
// processing instruction the parser ends elsewhere than XML does), so each
// is read as though it did; readings that meet in the same state go on as
// one, with the most attributes either has counted.
namespace html {

enum State {
  tagName,
  between,  // before an attribute or the tag's end
  name,
  afterName,
  afterEquals,
  doubleQuoted,
  singleQuoted,
  unquoted,
  bogus,  // what begins no name: passed over up to a blank or the tag's end
  stateCount,
};

// The parser's longest name: the characters after it begin the next
// attribute's, or the first attribute's when the tag's name is longer.
const size_t nameChunk = 100;

template <typename Char>
bool isBlank(Char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';  // not '\f'
}

template <typename Char>
bool isLetter(Char ch) {
  char32_t c = code(ch);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Char>
bool startsName(Char ch) {
  return isLetter(ch) || ch == '_' || ch == ':' || ch == '.';
}

template <typename Char>
bool inName(Char ch) {
  return startsName(ch) || (ch >= '0' && ch <= '9') || ch == '-';
}

// Where a reading goes from state on ch, and how many attributes that
// begins. stateCount when the tag ends there.
struct Step {
  State to;
  int begun;
};

// The reading after a name ends on a character that is neither a blank nor
// '=', and where the reading between attributes goes.
template <typename Char>
Step attributeOrEnd(Char ch, bool endsTag) {
  if (ch == '>' || endsTag) return {stateCount, 0};
  if (startsName(ch)) return {name, 1};
  return {bogus, 0};
}

// A name goes on; at each nameChunk of it a name begins again.
template <typename Char>
Step inNameStep(State state, Char ch, bool chunkEnds) {
  if (!chunkEnds) return {state, 0};
  return startsName(ch) ? Step{name, 1} : Step{bogus, 0};
}

template <typename Char>
Step step(State state, Char ch, bool endsTag, bool chunkEnds) {
  switch (state) {
    case tagName:
      if (inName(ch)) return inNameStep(state, ch, chunkEnds);
      if (isBlank(ch)) return {between, 0};
      return ch == '>' || endsTag ? Step{stateCount, 0} : Step{bogus, 0};
    case between:
      if (isBlank(ch)) return {between, 0};
      return attributeOrEnd(ch, endsTag);
    case name:
      if (inName(ch)) return inNameStep(state, ch, chunkEnds);
      [[fallthrough]];
    case afterName:
      if (isBlank(ch)) return {afterName, 0};
      if (ch == '=') return {afterEquals, 0};
      return attributeOrEnd(ch, endsTag);
    case afterEquals:
      if (isBlank(ch)) return {afterEquals, 0};
      if (ch == '"') return {doubleQuoted, 0};
      if (ch == '\'') return {singleQuoted, 0};
      return ch == '>' ? Step{stateCount, 0} : Step{unquoted, 0};  // a '/' is the value's
    case doubleQuoted: return {ch == '"' ? between : doubleQuoted, 0};
    case singleQuoted: return {ch == '\'' ? between : singleQuoted, 0};
    case unquoted:
      if (isBlank(ch)) return {between, 0};
      return ch == '>' ? Step{stateCount, 0} : Step{unquoted, 0};
    case bogus:
      if (isBlank(ch)) return {between, 0};
      return ch == '>' || endsTag ? Step{stateCount, 0} : Step{bogus, 0};
    case stateCount: break;
  }
  return {stateCount, 0};
}

// The readings under way: the most attributes counted in each state.
struct Readings {
  int counted[stateCount];
  unsigned under = 0;  // the states some reading is in, a bit each
  int most = 0;

  void take(State state, int count) {
    if (state == stateCount) return;
    unsigned bit = 1u << state;
    if (!(under & bit) || counted[state] < count) counted[state] = count;
    under |= bit;
    most = std::max(most, count);
  }
};

template <typename Char>
bool hasTooMany(std::basic_string_view<Char> page) {
  if (page.size() < shortestOfTooMany) return false;
  Readings now;
  size_t nameStart = 0;  // where the run of name characters at i began
  for (size_t i = 0; i < page.size(); i++) {
    if (now.under == 0) {
      i = page.find('<', i);  // no reading begins before it
      if (i == std::basic_string_view<Char>::npos) break;
    }
    Char ch = page[i];
    bool named = inName(ch);
    if (named && !inName(page[i - 1])) nameStart = i;  // i > 0: readings begin after a "<"
    bool chunkEnds = named && i > nameStart && (i - nameStart) % nameChunk == 0;
    bool endsTag = ch == '/' && i + 1 < page.size() && page[i + 1] == '>';
    Readings next;
    for (unsigned under = now.under; under != 0; under &= under - 1) {
      int state = std::countr_zero(under);
      Step to = step(static_cast<State>(state), ch, endsTag, chunkEnds);
      next.take(to.to, now.counted[state] + to.begun);
    }
    if (ch == '<' && i + 1 < page.size() && isLetter(page[i + 1])) next.take(tagName, 0);
    if (next.most > maxAttributesPerTag) return true;
    now = next;
  }
  return false;
}

}  // namespace html

}  // namespace

bool hasTagOfTooManyAttributes(const wchar_t* text, int length) {
  return text != NULL && length > 0 && hasTooMany(std::wstring_view(text, static_cast<size_t>(length)));
}

bool hasTagOfTooManyAttributes(std::string_view text) { return hasTooMany(text); }

bool hasHtmlTagOfTooManyAttributes(const wchar_t* text, int length) {
  return text != NULL && length > 0 && html::hasTooMany(std::wstring_view(text, static_cast<size_t>(length)));
}
