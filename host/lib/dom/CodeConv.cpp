// Encoding markup for a file.
#include <CodeConv.h>

#include <standin/text.h>

const char* CodeConv::Export(const wchar_t* text, int length, int charset, int newline) {
  bytes_.clear();
  std::wstring_view source(text == nullptr ? L"" : text,
                           text == nullptr || length < 0 ? 0 : static_cast<size_t>(length));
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
