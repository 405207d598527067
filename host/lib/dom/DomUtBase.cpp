// Finding elements by tag identifier.
#include <DomUtBase.h>

#include <algorithm>
#include <array>
#include <standin/lettercase.h>

#include "Walk.h"

namespace {

// HTML 4.01's elements in alphabetical order; an element's identifier is its
// place here plus firstTagId.
constexpr std::array<std::wstring_view, 91> htmlTags = {
    L"A",        L"ABBR",   L"ACRONYM",    L"ADDRESS",  L"APPLET",   L"AREA",   L"B",        L"BASE",     L"BASEFONT",
    L"BDO",      L"BIG",    L"BLOCKQUOTE", L"BODY",     L"BR",       L"BUTTON", L"CAPTION",  L"CENTER",   L"CITE",
    L"CODE",     L"COL",    L"COLGROUP",   L"DD",       L"DEL",      L"DFN",    L"DIR",      L"DIV",      L"DL",
    L"DT",       L"EM",     L"FIELDSET",   L"FONT",     L"FORM",     L"FRAME",  L"FRAMESET", L"H1",       L"H2",
    L"H3",       L"H4",     L"H5",         L"H6",       L"HEAD",     L"HR",     L"HTML",     L"I",        L"IFRAME",
    L"IMG",      L"INPUT",  L"INS",        L"ISINDEX",  L"KBD",      L"LABEL",  L"LEGEND",   L"LI",       L"LINK",
    L"MAP",      L"MENU",   L"META",       L"NOFRAMES", L"NOSCRIPT", L"OBJECT", L"OL",       L"OPTGROUP", L"OPTION",
    L"P",        L"PARAM",  L"PRE",        L"Q",        L"S",        L"SAMP",   L"SCRIPT",   L"SELECT",   L"SMALL",
    L"SPAN",     L"STRIKE", L"STRONG",     L"STYLE",    L"SUB",      L"SUP",    L"TABLE",    L"TBODY",    L"TD",
    L"TEXTAREA", L"TFOOT",  L"TH",         L"THEAD",    L"TITLE",    L"TR",     L"TT",       L"U",        L"UL",
    L"VAR"};
constexpr int firstTagId = 5;

constexpr int IdOf(std::wstring_view upperName) {
  for (size_t i = 0; i < htmlTags.size(); ++i)
    if (htmlTags[i] == upperName) return static_cast<int>(i) + firstTagId;
  return TAG_UNKNOWN;
}
static_assert(std::is_sorted(htmlTags.begin(), htmlTags.end()), "looked up by binary search");
static_assert(IdOf(L"TABLE") == TAG_TABLE && IdOf(L"TBODY") == TAG_TBODY);

}  // namespace

int Element::tagId() const {
  auto& found = reinterpret_cast<unsigned char&>(block_.data()[0]);
  if (found == unknownTagId) found = static_cast<unsigned char>(HtmlTagIdOf(getNodeName()));
  return found;
}

int HtmlTagIdOf(const std::wstring& tagName) {
  std::wstring upper = standin::UpperCase(tagName);
  auto at = std::lower_bound(htmlTags.begin(), htmlTags.end(), std::wstring_view(upper));
  return at != htmlTags.end() && *at == upper ? static_cast<int>(at - htmlTags.begin()) + firstTagId : TAG_UNKNOWN;
}

DomUtBase::DomUtBase(Document* document) : document_(document) {}

DomUtBase::~DomUtBase() = default;

int DomUtBase::getElementByTagId(CTypedPtrArray<CPtrArray, Element*>& found, int tagId, bool firstOnly, Node* from) {
  Node* root = from != nullptr ? from : document_;
  if (root == nullptr || tagId == TAG_UNKNOWN) return 0;
  int added = 0;
  for (Node* node = root->getFirstChild(); node != nullptr; node = dom::NextInOrder(node, root)) {
    if (node->getNodeType() != Node::ELEMENT_NODE || static_cast<Element*>(node)->tagId() != tagId) continue;
    found.Add(static_cast<Element*>(node));
    ++added;
    if (firstOnly) break;
  }
  return added;
}
