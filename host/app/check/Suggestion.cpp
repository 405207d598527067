/*
 * Picks the known name that takes the fewest edits to reach. Closest compares upper-cased copies
 * through Distance but returns the candidate in its own spelling.
 */
#include "Suggestion.h"

#include <algorithm>
#include <vector>

#include <standin/lettercase.h>

namespace check {
namespace {

// Edits (insert, delete, replace, swap of neighbours) from a to b.
size_t Distance(const std::wstring& a, const std::wstring& b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap counts as one edit, not two replacements: NAEM to NAME is 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::wstring Closest(std::wstring_view name, std::initializer_list<const wchar_t*> known) {
  std::wstring folded = standin::UpperCase(name);
  std::wstring best;
  size_t bestDistance = 0;
  for (const wchar_t* candidate : known) {
    std::wstring text = candidate;
    size_t distance = Distance(folded, standin::UpperCase(text));
    // Two slips in a long name, one in a short one.
    size_t allowed = text.size() >= 5 ? 2 : 1;
    // bestDistance means nothing until best is set. On a tie the earlier candidate stays, so the
    // order of known matters.
    if (distance > allowed || (!best.empty() && distance >= bestDistance)) continue;
    best = text;
    bestDistance = distance;
  }
  return best;
}

}  // namespace check
