// What the pages share: the output folder, and records' strings for the DOM.
#pragma once

#include "stdafx.h"

#include <string_view>

#include <Dom.h>
#include <KzcCommon.h>

// The output folder, absolute and ending in a separator.
inline CString outputFolder() {
  return CKzcCommon::getProductFolder(CKzcCommon::outputFolder, CKzcCommon::defaultPriority);
}

inline std::wstring_view wide(const CString& text) {
  return std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

inline Element* createElementWith(Document* document, const wchar_t* tag, const wchar_t* name,
                                  std::wstring_view value) {
  Element* element = document->createElement(tag);
  element->setAttribute(name, value);
  return element;
}
