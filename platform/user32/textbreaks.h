// Where text may be divided, by Unicode's rules as ICU implements them:
// between user-perceived characters (grapheme clusters: a letter and its
// combining marks are one), and between lines (UAX #14, with the Japanese
// rules: no 。, 、 or closing bracket at the start of a line).
#pragma once

#include <vector>

#include <afx.h>

namespace standin {

// The boundary of the user-perceived character after (before) the
// position; the text's end (start) at most.
STANDIN_API int NextCharacter(const CString& text, int at);
STANDIN_API int PreviousCharacter(const CString& text, int at);
// The position itself when it is a boundary, else the one before.
STANDIN_API int CharacterStart(const CString& text, int at);

// The text's lines at most width columns wide: broken where the line
// breaking rules allow, within a word wider than a line at a character's
// boundary; a line break starts a new line. Spaces that end a line are
// left out of it.
STANDIN_API std::vector<CString> WrapLines(const CString& text, int width);

}  // namespace standin
