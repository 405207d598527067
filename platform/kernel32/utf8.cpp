// UTF-8, the encoding of file names and of the host's parser input.
#include <standin/text.h>

#include <cstdint>
#include <cstring>
#include <iterator>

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

// Whether the eight bytes at p are all ASCII: most of the text this
// program handles is markup, so runs of it are taken eight at a time.
bool AllAscii(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Decodes the sequence at bytes[i] into c; returns the bytes it takes. A
// sequence that does not decode becomes one U+FFFD.
size_t DecodeOne(std::string_view bytes, size_t i, char32_t& c) {
  auto lead = static_cast<unsigned char>(bytes[i]);
  int length = SequenceLength(lead);
  c = length == 0 ? 0 : lead & (0x7F >> length);
  int taken = 1;
  while (taken < length && i + taken < bytes.size() && (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
    ++taken;
  }
  bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (length == 0 || taken < length || overlong || !IsScalarValue(c)) {
    c = replacement;
    return length == 0 ? 1 : static_cast<size_t>(taken);
  }
  return static_cast<size_t>(length);
}

}  // namespace

size_t DecodeUtf8Prefix(std::string_view& bytes, wchar_t* out, size_t capacity) {
  size_t i = 0;
  size_t written = 0;
  while (i < bytes.size() && written < capacity) {
    if (i + 8 <= bytes.size() && written + 8 <= capacity && AllAscii(bytes.data() + i)) {
      for (int k = 0; k < 8; ++k) out[written++] = static_cast<unsigned char>(bytes[i++]);
      continue;
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out[written++] = static_cast<unsigned char>(bytes[i++]);
      continue;
    }
    char32_t c;
    i += DecodeOne(bytes, i, c);
    out[written++] = static_cast<wchar_t>(c);
  }
  bytes.remove_prefix(i);
  return written;
}

std::wstring DecodeUtf8(std::string_view bytes) {
  std::wstring text(bytes.size(), L'\0');  // never more characters than bytes
  text.resize(DecodeUtf8Prefix(bytes, text.data(), text.size()));
  return text;
}

void AppendDecodedUtf8(std::wstring& text, std::string_view bytes) {
  // Through a small buffer, so that text grows only by what it takes.
  wchar_t chunk[512];
  while (!bytes.empty()) text.append(chunk, DecodeUtf8Prefix(bytes, chunk, std::size(chunk)));
}

size_t Utf8Size(std::wstring_view text) {
  // Without branches, so that the loop runs at the speed of memory.
  size_t size = text.size();
  for (wchar_t ch : text) {
    auto c = static_cast<char32_t>(ch);
    size += (c >= 0x80) + (c >= 0x800) + (c >= 0x10000 && c <= 0x10FFFF);
  }
  return size;
}

void AppendUtf8(std::string& bytes, std::wstring_view text) {
  // Counted first, so that a long text takes its exact size and no more.
  size_t size = Utf8Size(text);
  size_t start = bytes.size();
  bytes.resize(start + size);
  char* out = bytes.data() + start;
  if (size == text.size()) {  // all ASCII
    for (wchar_t ch : text) *out++ = static_cast<char>(ch);
    return;
  }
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
