// The host's text encoder: markup into the bytes of a file, and a page's
// bytes into text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "HostApi.h"

class Document;

class HOST_API CodeConv {
 public:
  enum Charset { charsetAnsi = 0, charsetUtf8 = 4 };
  enum Newline { newlineAsIs = 0, newlineCrLf = 4 };

  // NUL-terminated bytes, valid until the encoder goes or encodes again. In
  // the ANSI code page a character it cannot hold is written as a numeric
  // character reference.
  const char* Export(const wchar_t* text, int length, int charset, int newline);
  // The same bytes of a document's markup, handed to piece a part at a time
  // (about Document::markupPiece bytes each, without the terminating zero)
  // as it is written, so that a page is never held whole in any form.
  void Export(const Document& document, int charset, int newline, const std::function<void(std::string_view)>& piece);

  // A page's bytes as NUL-terminated text, valid until the encoder goes or
  // converts again. A byte-order mark (UTF-8, UTF-16) decides how they are
  // read, else the charset the page's META declares, looked up among the
  // Encoding Standard's labels as browsers look it up; the ANSI code page
  // when it declares none, or one the standard does not list, and
  // windows-1252 when the bytes are not the code page's. Without a UTF-16
  // mark the text ends at the first zero byte.
  const wchar_t* Import(const char* bytes, int length);

 private:
  std::string bytes_;
  std::wstring text_;
};
