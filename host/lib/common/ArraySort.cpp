#include <ArraySort.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <standin/lettercase.h>

void ArraySort::Sort(CStringArray& names) {
  // Each name folded once: comparing folded names character by character
  // is comparing the names without regard to case.
  struct Sorted {
    std::wstring folded;
    CString name;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(static_cast<size_t>(names.GetSize()));
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    sorted.push_back({standin::UpperCase(std::wstring_view(names[i].GetString(), names[i].GetLength())), names[i]});
  std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    int folded = a.folded.compare(b.folded);
    return folded != 0 ? folded < 0 : a.name.Compare(b.name) < 0;
  });
  for (size_t i = 0; i < sorted.size(); ++i) names[static_cast<INT_PTR>(i)] = sorted[i].name;
}
