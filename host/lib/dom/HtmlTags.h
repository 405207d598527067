// HTML 4.01's element names and their tag identifiers (DomUtBase.h).
#pragma once

#include <array>
#include <string_view>

namespace dom {

// In alphabetical order: an element's identifier is its place here plus
// firstTagId.
inline constexpr std::array<std::string_view, 91> htmlTags = {
    "A",        "ABBR",       "ACRONYM", "ADDRESS",  "APPLET", "AREA",    "B",      "BASE",     "BASEFONT", "BDO",
    "BIG",      "BLOCKQUOTE", "BODY",    "BR",       "BUTTON", "CAPTION", "CENTER", "CITE",     "CODE",     "COL",
    "COLGROUP", "DD",         "DEL",     "DFN",      "DIR",    "DIV",     "DL",     "DT",       "EM",       "FIELDSET",
    "FONT",     "FORM",       "FRAME",   "FRAMESET", "H1",     "H2",      "H3",     "H4",       "H5",       "H6",
    "HEAD",     "HR",         "HTML",    "I",        "IFRAME", "IMG",     "INPUT",  "INS",      "ISINDEX",  "KBD",
    "LABEL",    "LEGEND",     "LI",      "LINK",     "MAP",    "MENU",    "META",   "NOFRAMES", "NOSCRIPT", "OBJECT",
    "OL",       "OPTGROUP",   "OPTION",  "P",        "PARAM",  "PRE",     "Q",      "S",        "SAMP",     "SCRIPT",
    "SELECT",   "SMALL",      "SPAN",    "STRIKE",   "STRONG", "STYLE",   "SUB",    "SUP",      "TABLE",    "TBODY",
    "TD",       "TEXTAREA",   "TFOOT",   "TH",       "THEAD",  "TITLE",   "TR",     "TT",       "U",        "UL",
    "VAR"};
inline constexpr int firstTagId = 5;

// The identifier of an element named exactly as the table spells it;
// TAG_UNKNOWN for any other name.
int HtmlTagIdOfUpperName(std::string_view utf8Name);

inline std::string_view HtmlTagNameOf(int tagId) { return htmlTags[static_cast<size_t>(tagId - firstTagId)]; }

}  // namespace dom
