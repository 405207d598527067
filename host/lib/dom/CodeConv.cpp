// Encoding markup for a file.
#include <CodeConv.h>

#include <Dom.h>

#include <standin/text.h>

#include <algorithm>
#include <string>

namespace {

// Finds CR and LF with memchr or wmemchr, which are vectorised: a page is a
// few long lines. Each is looked for again only once passed, so a text is
// scanned once for each.
template <class Char>
class LineEnds {
 public:
  explicit LineEnds(std::basic_string_view<Char> text) : text_(text), nextCr_(Find('\r', 0)), nextLf_(Find('\n', 0)) {}

  // The first CR or LF at or after from; the text's size when none.
  size_t Next(size_t from) {
    if (nextCr_ < from) nextCr_ = Find(L'\r', from);
    if (nextLf_ < from) nextLf_ = Find(L'\n', from);
    return std::min(nextCr_, nextLf_);
  }

 private:
  size_t Find(Char c, size_t from) const {
    const Char* found = std::char_traits<Char>::find(text_.data() + from, text_.size() - from, c);
    return found == nullptr ? text_.size() : static_cast<size_t>(found - text_.data());
  }

  std::basic_string_view<Char> text_;
  size_t nextCr_;
  size_t nextLf_;
};

// The length of the line end at text[at], CR LF counting as one.
template <class Char>
size_t LineEndLength(std::basic_string_view<Char> text, size_t at) {
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The line ends that take one byte more when written as CR LF, so that
// UTF-8 bytes are made in a buffer of their final size: grown by doubling,
// a page's bytes would briefly be held twice over.
size_t LoneLineEnds(std::wstring_view text, int newline) {
  if (newline != CodeConv::newlineCrLf) return 0;
  size_t lone = 0;
  LineEnds<wchar_t> ends(text);
  for (size_t at = ends.Next(0); at < text.size(); at = ends.Next(at + LineEndLength(text, at)))
    lone += LineEndLength(text, at) == 1;
  return lone;
}

void PutRun(std::wstring_view run, int charset, std::string& bytes) {
  if (charset == CodeConv::charsetUtf8) {
    standin::AppendUtf8(bytes, run);
    return;
  }
  for (wchar_t c : run)
    if (!standin::EncodeAnsiChar(c, bytes)) bytes += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
}

// Markup written as UTF-8 is in its charset already.
void PutRun(std::string_view utf8, int /*charset*/, std::string& bytes) { bytes.append(utf8); }

// Appends text's bytes, runs of characters at once with line ends between
// them. afterCr says the text before ended in a CR, whose line end an LF
// starting this text completes; it is updated for the text after.
template <class Char>
void Encode(std::basic_string_view<Char> text, int charset, int newline, bool& afterCr, std::string& bytes) {
  if (newline != CodeConv::newlineCrLf) {
    PutRun(text, charset, bytes);
    return;
  }
  size_t start = afterCr && !text.empty() && text.front() == '\n' ? 1 : 0;
  if (!text.empty()) afterCr = text.back() == '\r';
  LineEnds<Char> ends(text);
  for (size_t at = ends.Next(start); at < text.size(); at = ends.Next(start)) {
    PutRun(text.substr(start, at - start), charset, bytes);
    bytes += "\r\n";
    start = at + LineEndLength(text, at);
  }
  PutRun(text.substr(start), charset, bytes);
}

}  // namespace

const char* CodeConv::Export(const wchar_t* text, int length, int charset, int newline) {
  bytes_.clear();
  std::wstring_view source(text == nullptr ? L"" : text,
                           text == nullptr || length < 0 ? 0 : static_cast<size_t>(length));
  if (charset == charsetUtf8) bytes_.reserve(standin::Utf8Size(source) + LoneLineEnds(source, newline));
  bool afterCr = false;
  Encode(source, charset, newline, afterCr, bytes_);
  return bytes_.c_str();
}

void CodeConv::Export(const Document& document, int charset, int newline,
                      const std::function<void(std::string_view)>& piece) {
  std::string bytes;
  bytes.reserve(Document::markupPiece + Document::markupPiece / 4);
  bool afterCr = false;
  auto encode = [&](auto text) {
    bytes.clear();
    Encode(text, charset, newline, afterCr, bytes);
    if (!bytes.empty()) piece(bytes);
  };
  if (charset == charsetUtf8)
    document.writeMarkupUtf8(encode);
  else
    document.writeMarkup(encode);
}
