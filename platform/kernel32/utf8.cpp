// UTF-8, the encoding of file names and of the host's parser input.
#include <standin/text.h>

namespace standin {
namespace {

constexpr wchar_t replacement = 0xFFFD;

bool IsScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// Length of the sequence a lead byte starts, 0 when it cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::wstring DecodeUtf8(std::string_view bytes) {
  std::wstring text(bytes.size(), L'\0');  // never more characters than bytes
  wchar_t* out = text.data();
  size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      *out++ = static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    int length = SequenceLength(lead);
    char32_t c = length == 0 ? 0 : lead & (0x7F >> length);
    int taken = 1;
    while (taken < length && i + taken < bytes.size() &&
           (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
      ++taken;
    }
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (length == 0 || taken < length || overlong || !IsScalarValue(c)) {
      *out++ = replacement;
      i += length == 0 ? 1 : taken;
      continue;
    }
    *out++ = static_cast<wchar_t>(c);
    i += length;
  }
  text.resize(static_cast<size_t>(out - text.data()));
  return text;
}

void AppendUtf8(std::string& bytes, std::wstring_view text) {
  // Counted first, so that a long text takes its exact size and no more.
  size_t size = 0;
  for (wchar_t ch : text) {
    auto c = static_cast<char32_t>(ch);
    size += c < 0x80 ? 1 : c < 0x800 ? 2 : (c < 0x10000 || !IsScalarValue(c)) ? 3 : 4;
  }
  size_t start = bytes.size();
  bytes.resize(start + size);
  char* out = bytes.data() + start;
  for (wchar_t ch : text) {
    auto c = static_cast<char32_t>(ch);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (!IsScalarValue(c)) c = replacement;
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (c >> 18));
      *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string EncodeUtf8(std::wstring_view text) {
  std::string bytes;
  AppendUtf8(bytes, text);
  return bytes;
}

std::string NativePath(LPCWSTR path) {
  std::string native = EncodeUtf8(path == nullptr ? L"" : path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

}  // namespace standin
