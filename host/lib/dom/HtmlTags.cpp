// Looking up an HTML 4.01 element's identifier by its name.
#include "HtmlTags.h"

#include <DomUtBase.h>

#include <algorithm>

#include <standin/lettercase.h>
#include <standin/text.h>

namespace {

constexpr int IdOf(std::string_view upperName) {
  for (size_t i = 0; i < dom::htmlTags.size(); ++i)
    if (dom::htmlTags[i] == upperName) return static_cast<int>(i) + dom::firstTagId;
  return TAG_UNKNOWN;
}
static_assert(std::is_sorted(dom::htmlTags.begin(), dom::htmlTags.end()));
static_assert(IdOf("TABLE") == TAG_TABLE && IdOf("TBODY") == TAG_TBODY);

// Every element made looks its name up: a hash of its first, second and
// last letters and its length tells the one name it can be, which no two
// names share (checked below).
constexpr size_t slots = 512;
constexpr size_t longest = 10;

constexpr size_t Slot(std::string_view name) {
  auto at = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(name[i])); };
  return (at(0) * 21 + (name.size() > 1 ? at(1) : 0) * 4 + at(name.size() - 1) * 5 + name.size()) % slots;
}

struct Table {
  std::array<unsigned char, slots> idAt{};
  bool shared = false;
};

constexpr Table MakeTable() {
  Table table;
  for (size_t i = 0; i < dom::htmlTags.size(); ++i) {
    unsigned char& id = table.idAt[Slot(dom::htmlTags[i])];
    table.shared = table.shared || id != 0 || dom::htmlTags[i].size() > longest;
    id = static_cast<unsigned char>(i + dom::firstTagId);
  }
  return table;
}
constexpr Table table = MakeTable();
static_assert(!table.shared, "no two names share a slot");

}  // namespace

namespace dom {

int HtmlTagIdOfUpperName(std::string_view utf8Name) {
  if (utf8Name.empty() || utf8Name.size() > longest) return TAG_UNKNOWN;
  int id = table.idAt[Slot(utf8Name)];
  return id != 0 && HtmlTagNameOf(id) == utf8Name ? id : TAG_UNKNOWN;
}

}  // namespace dom

int HtmlTagIdOf(const std::wstring& tagName) {
  std::wstring upper = standin::UpperCase(tagName);
  for (wchar_t ch : upper)
    if (ch >= 0x80) return TAG_UNKNOWN;
  return dom::HtmlTagIdOfUpperName(standin::EncodeUtf8(upper));
}
