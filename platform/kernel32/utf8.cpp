// UTF-8, the encoding of file names and of the host's parser input.
#include <standin/text.h>

#include <algorithm>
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

// Most of the text this program handles is ASCII markup around short runs
// of Japanese: runs of ASCII are taken sixteen bytes or eight characters at
// a time, and well-formed three-byte sequences have a path of their own.
constexpr size_t byteRun = 16;
constexpr size_t charRun = 8;

bool AllAscii(const unsigned char* p) {
  uint64_t low;
  uint64_t high;
  std::memcpy(&low, p, sizeof low);
  std::memcpy(&high, p + sizeof low, sizeof high);
  return ((low | high) & 0x8080808080808080u) == 0;
}

bool AllAscii(const wchar_t* p) {
  uint32_t bits = 0;
  for (size_t k = 0; k < charRun; ++k) bits |= static_cast<uint32_t>(p[k]);
  return bits < 0x80;
}

// A run is copied through local arrays: a char pointer may alias anything,
// so straight from one buffer to the other the compiler would move one
// character at a time.
void Widen(const unsigned char* p, wchar_t* out) {
  unsigned char run[byteRun];
  std::memcpy(run, p, sizeof run);
  for (size_t k = 0; k < byteRun; ++k) out[k] = run[k];
}

void Narrow(const wchar_t* p, char* out) {
  wchar_t run[charRun];
  std::memcpy(run, p, sizeof run);
  char bytes[charRun];
  for (size_t k = 0; k < charRun; ++k) bytes[k] = static_cast<char>(run[k]);
  std::memcpy(out, bytes, sizeof bytes);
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

// The three bytes at p as one well-formed sequence, what DecodeOne would
// make of them; false leaves anything else to DecodeOne. Inlined: it is
// most of the work for Japanese text.
[[gnu::always_inline]] inline bool DecodeThree(const unsigned char* p, char32_t& c) {
  if ((p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
  c = (static_cast<char32_t>(p[0] & 0x0F) << 12) | (static_cast<char32_t>(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
  return c >= 0x800 && IsScalarValue(c);
}

// The bytes beyond the first that a character takes in UTF-8; a lone
// surrogate or a value beyond U+10FFFF takes U+FFFD's three.
unsigned ExtraBytes(wchar_t ch) {
  auto c = static_cast<char32_t>(ch);
  return (c >= 0x80) + (c >= 0x800) + (c - 0x10000 <= 0x10FFFF - 0x10000);
}

char* EncodeOne(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
    return out;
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
  return out;
}

// Writes the text's UTF-8 at out, which has room for it; returns its end.
char* Encode(std::wstring_view text, char* out) {
  const wchar_t* p = text.data();
  size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    while (size - i >= charRun && AllAscii(p + i)) {
      Narrow(p + i, out);
      out += charRun;
      i += charRun;
    }
    while (i < size && static_cast<char32_t>(p[i]) < 0x80) *out++ = static_cast<char>(p[i++]);
    while (i < size && static_cast<char32_t>(p[i]) >= 0x80) out = EncodeOne(static_cast<char32_t>(p[i++]), out);
  }
  return out;
}

// True when bytes are well-formed UTF-8; counts their characters into
// chars as it reads.
bool CountWellFormed(std::string_view bytes, size_t& chars) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  size_t i = 0;
  size_t extra = 0;  // the bytes beyond each character's first
  while (i < size) {
    while (size - i >= byteRun && AllAscii(p + i)) i += byteRun;
    while (i < size && p[i] < 0x80) ++i;
    while (i < size && p[i] >= 0x80) {
      char32_t c;
      if (size - i >= 3 && DecodeThree(p + i, c)) {
        i += 3;
        extra += 2;
        continue;
      }
      // What DecodeOne takes whole without a U+FFFD; one in the text is
      // only ever the three bytes above.
      auto length = static_cast<size_t>(SequenceLength(p[i]));
      if (length < 2 || size - i < length || DecodeOne(bytes, i, c) != length || c == replacement) return false;
      i += length;
      extra += length - 1;
    }
  }
  chars = size - extra;
  return true;
}

}  // namespace

size_t DecodeUtf8Prefix(std::string_view& bytes, wchar_t* out, size_t capacity) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  size_t i = 0;
  size_t written = 0;
  while (i < size && written < capacity) {
    while (size - i >= byteRun && capacity - written >= byteRun && AllAscii(p + i)) {
      Widen(p + i, out + written);
      i += byteRun;
      written += byteRun;
    }
    while (i < size && written < capacity && p[i] < 0x80) out[written++] = p[i++];
    while (i < size && written < capacity && p[i] >= 0x80) {
      char32_t c;
      i += size - i >= 3 && DecodeThree(p + i, c) ? 3 : DecodeOne(bytes, i, c);
      out[written++] = static_cast<wchar_t>(c);
    }
  }
  bytes.remove_prefix(i);
  return written;
}

bool IsWellFormedUtf8(std::string_view bytes) {
  size_t chars;
  return CountWellFormed(bytes, chars);
}

std::wstring DecodeUtf8(std::string_view bytes) {
  // Never more characters than bytes; the room is filled a stretch at a
  // time, so that what a large text does not use is never touched.
  constexpr size_t stretch = 1 << 16;
  std::wstring text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    size_t at = text.size();
    text.resize(at + std::min(bytes.size(), stretch));
    text.resize(at + DecodeUtf8Prefix(bytes, text.data() + at, text.size() - at));
  }
  return text;
}

void AppendDecodedUtf8(std::wstring& text, std::string_view bytes) {
  // Through a small buffer, so that text grows only by what it takes.
  wchar_t chunk[512];
  while (!bytes.empty()) text.append(chunk, DecodeUtf8Prefix(bytes, chunk, std::size(chunk)));
}

size_t Utf8Size(std::wstring_view text) {
  // Without branches and a run at a time, so that the compiler takes several
  // characters at once.
  const wchar_t* p = text.data();
  size_t size = text.size();
  size_t i = 0;
  for (; text.size() - i >= charRun; i += charRun) {
    unsigned extra = 0;
    for (size_t k = 0; k < charRun; ++k) extra += ExtraBytes(p[i + k]);
    size += extra;
  }
  for (; i < text.size(); ++i) size += ExtraBytes(p[i]);
  return size;
}

void AppendUtf8(std::string& bytes, std::wstring_view text) {
  // A short text is written in one pass beside and then appended; a longer
  // one is counted first, so that it takes its exact size and no more.
  constexpr size_t shortText = 1024;
  if (text.size() <= shortText) {
    char written[shortText * 4];
    bytes.append(written, Encode(text, written));
    return;
  }
  size_t start = bytes.size();
  bytes.resize(start + Utf8Size(text));
  Encode(text, bytes.data() + start);
}

char* EncodeUtf8(std::wstring_view text, char* out) { return Encode(text, out); }

std::string EncodeUtf8(std::wstring_view text) {
  std::string bytes;
  AppendUtf8(bytes, text);
  return bytes;
}

std::string EscapeControls(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  auto code = [&](unsigned value) { shown.append("\\x").append(1, hex[value >> 4]).append(1, hex[value & 0xF]); };
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = static_cast<unsigned char>(bytes[i]);
    size_t taken = c < 0x80 ? 1 : DecodeOne(bytes, i, c);  // DecodeOne takes the lead bytes of longer sequences
    bool undecoded = c == replacement && bytes.substr(i, taken) != "\xEF\xBF\xBD";
    if (undecoded) {
      for (size_t k = 0; k < taken; ++k) code(static_cast<unsigned char>(bytes[i + k]));
    } else if (c == U'\\') {
      shown += "\\\\";
    } else if (c == U'\t') {
      shown += "\\t";
    } else if (c == U'\n') {
      shown += "\\n";
    } else if (c == U'\r') {
      shown += "\\r";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      code(static_cast<unsigned>(c));
    } else {
      shown.append(bytes.substr(i, taken));
    }
    i += taken;
  }
  return shown;
}

}  // namespace standin

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int length, LPWSTR out, int capacity) {
  if (codePage != CP_UTF8 || bytes == nullptr || length == 0 || length < -1 || capacity < 0 ||
      (capacity > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view text(bytes, length == -1 ? std::strlen(bytes) + 1 : static_cast<size_t>(length));
  size_t chars = 0;
  if ((flags & MB_ERR_INVALID_CHARS) != 0 && !standin::CountWellFormed(text, chars)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (capacity == 0) {
    if ((flags & MB_ERR_INVALID_CHARS) != 0) return static_cast<int>(chars);
    wchar_t chunk[512];
    while (!text.empty()) chars += standin::DecodeUtf8Prefix(text, chunk, std::size(chunk));
    return static_cast<int>(chars);
  }
  size_t written = standin::DecodeUtf8Prefix(text, out, static_cast<size_t>(capacity));
  if (!text.empty()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(written);
}
