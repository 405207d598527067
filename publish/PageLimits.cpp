#include "PageLimits.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace {

// The HTML parser's reading of a start tag. Whether a '<' opens one depends
// on all that comes before it (a comment, a script, a quoted value, a
// processing instruction the parser ends elsewhere than XML does), so each
// is read as though it did; readings that meet in the same state go on as
// one, with the most attributes either has counted.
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
  auto c = static_cast<char32_t>(ch);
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
  if (page.size() < shortestOfTooManyAttributes) return false;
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

}  // namespace

bool hasHtmlTagOfTooManyAttributes(const wchar_t* text, int length) {
  return text != NULL && length > 0 && hasTooMany(std::wstring_view(text, static_cast<size_t>(length)));
}
