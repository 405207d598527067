// The rules of the definition format that both the loader and the
// catalogue checker apply, so that the checker finds what the loader does.
#pragma once

#include <string_view>

#include <Dom.h>
#include <afx.h>

namespace definition_rules {

// An element of that name, letters of either case alike.
inline bool isElementNamed(Node* node, const wchar_t* name) {
  return node != NULL && node->getNodeType() == Node::ELEMENT_NODE && static_cast<Element*>(node)->hasTagName(name);
}

// The element's text: its first child when that is text, in UTF-8; false,
// and text untouched, when it is not.
inline bool elementText(Node* element, std::string_view& text) {
  Node* first = element->getFirstChild();
  if (first == NULL || first->getNodeType() != Node::TEXT_NODE) return false;
  text = static_cast<Text*>(first)->dataUtf8();
  return true;
}

// A file of this name is never loaded.
inline bool isSkippedFileName(const CString& name) { return name.CompareNoCase(L"infoseek.xml") == 0; }

inline bool isHiddenValue(const CString& value) {
  return value.CompareNoCase(L"yes") == 0 || value.CompareNoCase(L"true") == 0;
}

inline bool isTwoChoiceType(const CString& type) { return type.CompareNoCase(L"radio") == 0; }

// The scheme a browser reads at the start of an address; empty for a
// relative address. As browsers do, leading spaces and controls
// are skipped, and tabs and line breaks anywhere are not counted.
inline CString schemeOf(const CString& url) {
  int i = 0;
  while (i < url.GetLength() && url[i] <= L' ') i++;
  int start = i;
  int taken = 0;  // the scheme's characters so far
  for (; i < url.GetLength(); i++) {
    WCHAR ch = url[i];
    if (ch == L'\t' || ch == L'\r' || ch == L'\n') continue;
    if (ch == L':') break;
    bool letter = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
    bool later = (ch >= L'0' && ch <= L'9') || ch == L'+' || ch == L'-' || ch == L'.';
    if (!letter && (taken == 0 || !later)) return CString();
    taken++;
  }
  if (i == url.GetLength()) return CString();
  CString scheme = url.Mid(start, i - start);  // made once, not a character at a time
  if (scheme.GetLength() == taken) return scheme;
  CString kept;
  for (int k = 0; k < scheme.GetLength(); k++)
    if (scheme[k] != L'\t' && scheme[k] != L'\r' && scheme[k] != L'\n') kept += scheme[k];
  return kept;
}

// http, https or relative. Any other scheme (javascript:, data:, ...) would
// run or show what the definition carries when the user clicks the site's
// button, so such an address is not published.
inline bool isPublishedAddress(const CString& url) {
  CString scheme = schemeOf(url);
  return scheme.IsEmpty() || scheme.CompareNoCase(L"http") == 0 || scheme.CompareNoCase(L"https") == 0;
}

struct SelectParts {
  CString label1, value1, label2, value2;
};

// "label:value,label:value": everything after the second colon is the
// second value; nothing is trimmed. False when the text gives no two choices.
inline bool splitSelect(const CString& select, SelectParts& parts) {
  int firstColon = select.Find(L':');
  if (firstColon < 0) return false;
  int comma = select.Find(L',', firstColon + 1);
  if (comma < 0) return false;
  int secondColon = select.Find(L':', comma + 1);
  if (secondColon < 0) return false;
  parts.label1 = select.Left(firstColon);
  parts.value1 = select.Mid(firstColon + 1, comma - firstColon - 1);
  parts.label2 = select.Mid(comma + 1, secondColon - comma - 1);
  parts.value2 = select.Mid(secondColon + 1);
  return true;
}

}  // namespace definition_rules
