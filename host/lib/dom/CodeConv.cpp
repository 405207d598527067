// Encoding markup for a file.
#include <CodeConv.h>

#include <standin/text.h>

namespace {

// The line ends that take one byte more when written as CR LF, so that
// UTF-8 bytes are made in a buffer of their final size: grown by doubling,
// a page's bytes would briefly be held twice over.
size_t LoneLineEnds(std::wstring_view text, int newline) {
  if (newline != CodeConv::newlineCrLf) return 0;
  size_t lone = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
      ++i;
    else if (text[i] == L'\n' || text[i] == L'\r')
      ++lone;
  }
  return lone;
}

}  // namespace

const char* CodeConv::Export(const wchar_t* text, int length, int charset, int newline) {
  bytes_.clear();
  std::wstring_view source(text == nullptr ? L"" : text,
                           text == nullptr || length < 0 ? 0 : static_cast<size_t>(length));
  if (charset == charsetUtf8) bytes_.reserve(standin::Utf8Size(source) + LoneLineEnds(source, newline));
  // Runs of characters are encoded at once, line ends written between them.
  size_t start = 0;
  auto flush = [&](size_t end) {
    std::wstring_view run = source.substr(start, end - start);
    if (charset == charsetUtf8) {
      standin::AppendUtf8(bytes_, run);
      return;
    }
    for (wchar_t c : run)
      if (!standin::EncodeAnsiChar(c, bytes_)) bytes_ += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
  };
  if (newline == newlineCrLf) {
    for (size_t i = 0; i < source.size(); ++i) {
      if (source[i] != L'\n' && source[i] != L'\r') continue;
      flush(i);
      if (source[i] == L'\r' && i + 1 < source.size() && source[i + 1] == L'\n') ++i;  // one line end
      bytes_ += "\r\n";
      start = i + 1;
    }
  }
  flush(source.size());
  return bytes_.c_str();
}
