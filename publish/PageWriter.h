// What both pages share: records' strings for the DOM, and a document's
// encoded markup written to an open file.
#pragma once

#include "stdafx.h"

#include <string>
#include <string_view>

#include <CodeConv.h>
#include <Dom.h>

inline std::wstring_view wide(const CString& text) {
  return std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

inline Element* createElementWith(Document* document, const wchar_t* tag, const wchar_t* name,
                                  std::wstring_view value) {
  Element* element = document->createElement(tag);
  element->setAttribute(name, value);
  return element;
}

// Writes the markup in UTF-8 (charset 4) or the ANSI code page (0), with
// CR LF line ends, up to the encoder's first zero byte, a piece at a time.
inline void writeMarkup(CFile& file, const Document* document, int charset) {
  CodeConv encoder;
  bool ended = false;
  encoder.Export(*document, charset, 4, [&](std::string_view bytes) {
    if (ended) return;
    size_t zero = bytes.find('\0');
    ended = zero != std::string_view::npos;
    file.Write(bytes.data(), static_cast<UINT>(ended ? zero : bytes.size()));
  });
  file.Close();
}
