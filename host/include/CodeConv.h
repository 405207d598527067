// The host's text encoder: markup into the bytes of a file.
#pragma once

#include <string>

#include "HostApi.h"

class HOST_API CodeConv {
 public:
  enum Charset { charsetAnsi = 0, charsetUtf8 = 4 };
  enum Newline { newlineAsIs = 0, newlineCrLf = 4 };

  // NUL-terminated bytes, valid until the encoder goes or encodes again. In
  // the ANSI code page a character it cannot hold is written as a numeric
  // character reference.
  const char* Export(const wchar_t* text, int length, int charset, int newline);

 private:
  std::string bytes_;
};
