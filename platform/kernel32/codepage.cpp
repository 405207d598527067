// The process's ANSI code page, converted through iconv.
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <iterator>
#include <langinfo.h>
#include <map>
#include <mutex>
#include <strings.h>

#include <standin/text.h>

namespace standin {
namespace {

constexpr wchar_t replacement = 0xFFFD;
const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);

bool IsUtf8(const std::string& name) { return name == "UTF-8" || name == "utf-8" || name == "UTF8"; }

// The number of a code page iconv names as Windows does (CP932,
// WINDOWS-1252); 0 for another name.
UINT WindowsNumberOf(const std::string& name) {
  for (const char* prefix : {"CP", "WINDOWS-"}) {
    size_t length = std::strlen(prefix);
    if (name.size() <= length || strncasecmp(name.c_str(), prefix, length) != 0) continue;
    std::string digits = name.substr(length);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<UINT>(std::stoul(digits));
  }
  return 0;
}

// Whether the decoder holds a character back until the next shows whether
// a combining mark follows (glibc's CP1255, CP1258, TCVN and TSCII do): a
// byte that alone gives nothing until flushed. Such a decoder has to be
// flushed, and has no shift state a flush would end.
bool ProbeHoldsBack(iconv_t decoder) {
  for (int byte = 0; byte < 256; ++byte) {
    char alone = static_cast<char>(byte);
    char* in = &alone;
    size_t inLeft = 1;
    wchar_t decoded[8];
    char* out = reinterpret_cast<char*>(decoded);
    size_t outLeft = sizeof decoded;
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    if (iconv(decoder, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || outLeft != sizeof decoded) continue;
    iconv(decoder, nullptr, nullptr, &out, &outLeft);
    if (outLeft != sizeof decoded) return true;
  }
  return false;
}

// The same, probed once for each code page name: a probe's 500 calls of
// iconv cost far more than opening the decoder.
bool HoldsBack(const std::string& name, iconv_t decoder) {
  static std::mutex lock;
  static auto* known = new std::map<std::string, bool>;  // lives as long as the process
  std::lock_guard guard(lock);
  auto [entry, fresh] = known->try_emplace(name);
  if (fresh) entry->second = ProbeHoldsBack(decoder);
  return entry->second;
}

// One pair of converters, opened for the code page in force and reset
// before every use.
struct CodePage {
  std::mutex lock;
  std::string name;
  iconv_t decoder = noConverter;
  bool decoderHoldsBack = false;
  iconv_t encoder = noConverter;

  void Open(const std::string& newName, iconv_t newDecoder, iconv_t newEncoder) {
    if (decoder != noConverter) iconv_close(decoder);
    if (encoder != noConverter) iconv_close(encoder);
    name = newName;
    decoder = newDecoder;
    decoderHoldsBack = newDecoder != noConverter && HoldsBack(newName, newDecoder);
    encoder = newEncoder;
  }

  void OpenDefaultIfUnset() {
    if (!name.empty()) return;
    std::string codeset = nl_langinfo(CODESET);
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || IsUtf8(codeset)) {
      Open("UTF-8", noConverter, noConverter);
      return;
    }
    iconv_t d = iconv_open("WCHAR_T", codeset.c_str());
    iconv_t e = iconv_open(codeset.c_str(), "WCHAR_T");
    if (d == noConverter || e == noConverter) {
      if (d != noConverter) iconv_close(d);
      if (e != noConverter) iconv_close(e);
      Open("UTF-8", noConverter, noConverter);
      return;
    }
    Open(codeset, d, e);
  }
};

CodePage& Current() {
  static CodePage* codePage = new CodePage;  // lives as long as the process
  return *codePage;
}

// Hands the decoded text to put a piece at a time. A decoder that holds
// back is flushed before a bad byte and at the end; a bad byte is skipped,
// the state kept, so that ISO-2022 text reads on in the set it was in.
template <class Put>
void DecodeWith(iconv_t decoder, bool holdsBack, std::string_view bytes, Put put) {
  iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  wchar_t chunk[1024];
  // Returns 0 or iconv's error; flushes when in is null.
  auto convert = [&](char** in, size_t* inLeft) {
    char* out = reinterpret_cast<char*>(chunk);
    size_t outLeft = sizeof chunk;
    size_t result = iconv(decoder, in, inLeft, &out, &outLeft);
    int error = errno;
    put(chunk, (sizeof chunk - outLeft) / sizeof(wchar_t));
    return result == static_cast<size_t>(-1) ? error : 0;
  };
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    int error = convert(&in, &inLeft);
    if (error == 0) break;
    if (error == E2BIG) continue;
    if (holdsBack) convert(nullptr, nullptr);
    put(&replacement, 1);
    if (error == EINVAL) break;  // a sequence cut off by the end
    ++in;
    --inLeft;
  }
  if (holdsBack) convert(nullptr, nullptr);
}

std::wstring DecodeWith(iconv_t decoder, bool holdsBack, std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  DecodeWith(decoder, holdsBack, bytes, [&text](const wchar_t* piece, size_t length) { text.append(piece, length); });
  return text;
}

}  // namespace

BOOL SetAnsiCodePage(const char* iconvName) {
  std::string name = iconvName == nullptr ? "" : iconvName;
  if (name.empty()) return FALSE;
  CodePage& cp = Current();
  std::lock_guard guard(cp.lock);
  if (IsUtf8(name)) {
    cp.Open("UTF-8", noConverter, noConverter);
    return TRUE;
  }
  iconv_t d = iconv_open("WCHAR_T", name.c_str());
  if (d == noConverter) return FALSE;
  iconv_t e = iconv_open(name.c_str(), "WCHAR_T");
  if (e == noConverter) {
    iconv_close(d);
    return FALSE;
  }
  cp.Open(name, d, e);
  return TRUE;
}

std::string AnsiCodePage() {
  CodePage& cp = Current();
  std::lock_guard guard(cp.lock);
  cp.OpenDefaultIfUnset();
  return cp.name;
}

std::wstring DecodeAnsi(std::string_view bytes) {
  CodePage& cp = Current();
  std::lock_guard guard(cp.lock);
  cp.OpenDefaultIfUnset();
  if (cp.decoder == noConverter) return DecodeUtf8(bytes);
  return DecodeWith(cp.decoder, cp.decoderHoldsBack, bytes);
}

size_t DecodeAnsi(std::string_view bytes, wchar_t* out, size_t capacity) {
  CodePage& cp = Current();
  std::lock_guard guard(cp.lock);
  cp.OpenDefaultIfUnset();
  size_t length = 0;
  if (cp.decoder == noConverter) {
    length = DecodeUtf8Prefix(bytes, out, capacity);
    wchar_t rest[512];
    while (!bytes.empty()) length += DecodeUtf8Prefix(bytes, rest, std::size(rest));
    return length;
  }
  DecodeWith(cp.decoder, cp.decoderHoldsBack, bytes, [&](const wchar_t* piece, size_t pieceLength) {
    if (length + pieceLength <= capacity) std::wmemcpy(out + length, piece, pieceLength);
    length += pieceLength;
  });
  return length;
}

bool DecodeCharset(const char* iconvName, std::string_view bytes, std::wstring& text) {
  if (IsUtf8(iconvName)) {
    text = DecodeUtf8(bytes);
    return true;
  }
  iconv_t decoder = iconv_open("WCHAR_T", iconvName);
  if (decoder == noConverter) return false;
  text = DecodeWith(decoder, HoldsBack(iconvName, decoder), bytes);
  iconv_close(decoder);
  return true;
}

bool EncodeAnsiChar(wchar_t ch, std::string& out) {
  CodePage& cp = Current();
  std::lock_guard guard(cp.lock);
  cp.OpenDefaultIfUnset();
  if (cp.encoder == noConverter) {
    auto c = static_cast<char32_t>(ch);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    out += EncodeUtf8(std::wstring_view(&ch, 1));
    return true;
  }
  iconv(cp.encoder, nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(&ch);
  size_t inLeft = sizeof ch;
  char bytes[16];
  char* o = bytes;
  size_t outLeft = sizeof bytes;
  if (iconv(cp.encoder, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) return false;
  iconv(cp.encoder, nullptr, nullptr, &o, &outLeft);  // shift back to the initial state
  out.append(bytes, o);
  return true;
}

}  // namespace standin

UINT WINAPI GetACP() {
  standin::CodePage& cp = standin::Current();
  std::lock_guard guard(cp.lock);
  cp.OpenDefaultIfUnset();
  return cp.decoder == standin::noConverter ? CP_UTF8 : standin::WindowsNumberOf(cp.name);
}
