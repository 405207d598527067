// Bytes in an ANSI code page through CString's conversion: never a crash,
// only Unicode scalar values out, and valid UTF-8 comes back unchanged.
#include <cstdlib>
#include <string>

#include <afx.h>
#include <standin/text.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const codePages[] = {"UTF-8", "CP932", "EUC-JP", "ISO-8859-1", "CP1252", "ISO-2022-JP"};
  if (size == 0) return 0;
  const char* codePage = codePages[data[0] % (sizeof codePages / sizeof codePages[0])];
  if (!standin::SetAnsiCodePage(codePage)) std::abort();
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CString text(bytes.c_str(), static_cast<int>(bytes.size()));
  for (int i = 0; i < text.GetLength(); ++i) {
    auto c = static_cast<char32_t>(text[i]);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
  }
  std::wstring decoded = standin::DecodeUtf8(bytes);
  if (std::string(codePage) == "UTF-8" && decoded.find(L'\xFFFD') == std::wstring::npos &&
      standin::EncodeUtf8(decoded) != bytes)
    std::abort();
  return 0;
}
