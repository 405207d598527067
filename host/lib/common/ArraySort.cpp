#include <ArraySort.h>

#include <algorithm>
#include <vector>

void ArraySort::Sort(CStringArray& names) {
  std::vector<CString> sorted;
  sorted.reserve(static_cast<size_t>(names.GetSize()));
  for (INT_PTR i = 0; i < names.GetSize(); ++i) sorted.push_back(names[i]);
  std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) {
    int folded = a.CompareNoCase(b);
    return folded != 0 ? folded < 0 : a.Compare(b) < 0;
  });
  for (size_t i = 0; i < sorted.size(); ++i) names[static_cast<INT_PTR>(i)] = sorted[i];
}
