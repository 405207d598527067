// Encoding markup for a file.
#include <CodeConv.h>

#include <standin/text.h>

const char* CodeConv::Export(const wchar_t* text, int length, int charset, int newline) {
  bytes_.clear();
  std::wstring_view source(text == nullptr ? L"" : text,
                           text == nullptr || length < 0 ? 0 : static_cast<size_t>(length));
  std::wstring lines;
  if (newline == newlineCrLf) {
    lines.reserve(source.size() + source.size() / 32);
    for (size_t i = 0; i < source.size(); ++i) {
      wchar_t c = source[i];
      if (c == L'\r' && i + 1 < source.size() && source[i + 1] == L'\n') continue;  // the LF writes both
      lines += c == L'\n' || c == L'\r' ? std::wstring_view(L"\r\n") : std::wstring_view(&source[i], 1);
    }
    source = lines;
  }
  if (charset == charsetUtf8) {
    bytes_ = standin::EncodeUtf8(source);
  } else {
    for (wchar_t c : source)
      if (!standin::EncodeAnsiChar(c, bytes_)) bytes_ += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
  }
  return bytes_.c_str();
}
