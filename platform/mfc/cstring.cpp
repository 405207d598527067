// CString.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>

#include <afx.h>
#include <standin/lettercase.h>
#include <standin/text.h>

namespace {

std::wstring_view ViewOf(LPCWSTR text) { return text == nullptr ? L"" : text; }

int Sign(int value) { return (value > 0) - (value < 0); }

// Rewrites a Unicode-build format for the C library, where %s and %c are
// narrow: %s/%c become %ls/%lc, %S/%C become %s/%c.
std::wstring CLibraryFormat(LPCWSTR format) {
  std::wstring out;
  for (const wchar_t* p = format; *p != 0; ++p) {
    out += *p;
    if (*p != L'%') continue;
    ++p;
    while (*p != 0 && std::wcschr(L"-+ #0123456789.*", *p) != nullptr) out += *p++;
    bool sized = false;
    while (*p != 0 && std::wcschr(L"hlLqjzt", *p) != nullptr) {
      out += *p++;
      sized = true;
    }
    if (*p == 0) break;
    if (!sized && (*p == L's' || *p == L'c')) out += L'l';
    out += *p == L'S' ? L's' : *p == L'C' ? L'c' : *p;
  }
  return out;
}

}  // namespace

CString::Data* CString::EmptyData() {
  // Shared by every empty string and never freed; its count is not kept.
  static Data empty{{1}, {0}, 0, {0}};
  return &empty;
}

CString::Data* CString::Allocate(size_t capacity) {
  if (capacity > static_cast<size_t>(INT_MAX)) AfxThrowMemoryException();  // lengths are ints
  void* memory = ::operator new(sizeof(Data) + capacity * sizeof(wchar_t));
  return new (memory) Data{{1}, {0}, static_cast<int>(capacity), {0}};
}

void CString::Release(Data* data) {
  if (data == EmptyData() || (data->refs.fetch_sub(1, std::memory_order_acq_rel) & ~pointedTo) != 1) return;
  data->~Data();
  // The analyzer does not follow the test above: the empty buffer never gets here.
  ::operator delete(data);  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

bool CString::Own() const {
  return m_data != EmptyData() && (m_data->refs.load(std::memory_order_acquire) & ~pointedTo) == 1;
}

LPCWSTR CString::Detach() const {
  Data* fresh = Allocate(static_cast<size_t>(m_length));
  std::wmemcpy(fresh->chars, m_data->chars, static_cast<size_t>(m_length));
  fresh->chars[m_length] = 0;
  fresh->used = m_length;
  Release(m_data);
  m_data = fresh;
  return fresh->chars;
}

wchar_t* CString::Reserve(size_t length) {
  auto capacity = static_cast<size_t>(m_data->capacity);
  if (!Own() || capacity < length) {
    // A growing string gets room for half as much again, and at least for a
    // short word, so that appending one character at a time costs the same
    // however long it is, and a few characters take one block.
    constexpr size_t shortWord = 15;
    bool grows = length > static_cast<size_t>(m_length);
    size_t room = grows ? std::max({length, shortWord, std::min<size_t>(INT_MAX, capacity + capacity / 2)}) : length;
    Data* fresh = Allocate(room);
    std::wmemcpy(fresh->chars, m_data->chars, std::min(static_cast<size_t>(m_length), length));
    Release(m_data);
    m_data = fresh;
  }
  m_length = static_cast<int>(length);
  m_data->used = m_length;
  m_data->chars[length] = 0;
  return m_data->chars;
}

void CString::Assign(std::wstring_view text) {
  if (text.empty()) {
    Empty();
    return;
  }
  if (Own() && static_cast<size_t>(m_data->capacity) >= text.size()) {
    std::wmemmove(m_data->chars, text.data(), text.size());  // text may be a part of this string
    Reserve(text.size());
    return;
  }
  Data* fresh = Allocate(text.size());
  std::wmemcpy(fresh->chars, text.data(), text.size());
  fresh->chars[text.size()] = 0;
  fresh->used = static_cast<int>(text.size());
  Release(m_data);  // after the copy: text may be a part of it
  m_data = fresh;
  m_length = static_cast<int>(text.size());
}

void CString::Append(std::wstring_view text) {
  if (text.empty()) return;
  if (text.data() >= m_data->chars && text.data() < m_data->chars + m_data->capacity) {
    Append(std::wstring(text));  // a part of this block, which may move
    return;
  }
  auto old = static_cast<size_t>(m_length);
  size_t length = old + text.size();
  int end = m_length;
  // Where this string ends the block's characters, it takes the room after
  // them even when shared, the others keeping their shorter lengths; not
  // when a pointer handed out to another might read on into them.
  bool mayExtend = Own() || (m_data != EmptyData() && (m_data->refs.load(std::memory_order_acquire) & pointedTo) == 0);
  if (mayExtend && length <= static_cast<size_t>(m_data->capacity) &&
      m_data->used.compare_exchange_strong(end, static_cast<int>(length), std::memory_order_acq_rel)) {
    std::wmemcpy(m_data->chars + old, text.data(), text.size());
    m_data->chars[length] = 0;
    m_length = static_cast<int>(length);
    return;
  }
  std::wmemcpy(Reserve(length) + old, text.data(), text.size());
}

CString::CString(const CString& other) : m_data(other.m_data), m_length(other.m_length) {
  if (m_data != EmptyData()) m_data->refs.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(LPCWSTR text) : CString() { Assign(ViewOf(text)); }

CString::CString(LPCWSTR text, int length) : CString() {
  if (length < 0) AfxThrowInvalidArgException();
  if (text != nullptr) Assign(std::wstring_view(text, static_cast<size_t>(length)));
}

CString::CString(WCHAR ch, int repeat) : CString() {
  if (repeat > 0) std::wmemset(Reserve(static_cast<size_t>(repeat)), ch, static_cast<size_t>(repeat));
}

void CString::AssignAnsi(std::string_view bytes) {
  if (bytes.empty()) {
    Empty();
    return;
  }
  // Decoded straight into a block of one character a byte, all the UTF-8
  // code page ever needs, rather than decoded and then copied; a code page
  // that needs more is decoded again into the room it asked for.
  size_t room = bytes.size();
  Data* fresh = Allocate(room);
  size_t length = 0;
  while ((length = standin::DecodeAnsi(bytes, fresh->chars, room)) > room) {
    Release(fresh);
    room = length;
    fresh = Allocate(room);
  }
  fresh->chars[length] = 0;
  fresh->used = static_cast<int>(length);
  Release(m_data);
  m_data = fresh;
  m_length = static_cast<int>(length);
}

CString::CString(LPCSTR text) : CString() {
  if (text != nullptr) AssignAnsi(text);
}

CString::CString(LPCSTR text, int length) : CString() {
  if (length < 0) AfxThrowInvalidArgException();
  if (text != nullptr) AssignAnsi(std::string_view(text, static_cast<size_t>(length)));
}

CString& CString::operator=(const CString& other) {
  Data* old = m_data;
  m_data = other.m_data;
  m_length = other.m_length;
  if (m_data != EmptyData()) m_data->refs.fetch_add(1, std::memory_order_relaxed);
  Release(old);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    Release(m_data);
    m_data = other.m_data;
    m_length = other.m_length;
    other.m_data = EmptyData();
    other.m_length = 0;
  }
  return *this;
}

CString& CString::operator=(LPCWSTR text) {
  Assign(ViewOf(text));
  return *this;
}

CString& CString::operator=(LPCSTR text) { return *this = CString(text); }

CString& CString::operator=(WCHAR ch) {
  Assign(std::wstring_view(&ch, 1));
  return *this;
}

void CString::Empty() {
  Release(m_data);
  m_data = EmptyData();
  m_length = 0;
}

CString& CString::operator+=(const CString& text) {
  if (IsEmpty()) return *this = text;  // shared, not copied
  Append(text.View());
  return *this;
}

CString& CString::operator+=(LPCWSTR text) {
  Append(ViewOf(text));
  return *this;
}

CString& CString::operator+=(WCHAR ch) {
  Append(std::wstring_view(&ch, 1));
  return *this;
}

WCHAR CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  return m_data->chars[index];
}

void CString::SetAt(int index, WCHAR ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  Reserve(static_cast<size_t>(m_length))[index] = ch;
}

int CString::Insert(int index, WCHAR ch) {
  size_t at = static_cast<size_t>(std::clamp(index, 0, GetLength()));
  if (at == static_cast<size_t>(m_length)) {
    Append(std::wstring_view(&ch, 1));
    return GetLength();
  }
  auto old = static_cast<size_t>(m_length);
  wchar_t* chars = Reserve(old + 1);
  std::wmemmove(chars + at + 1, chars + at, old - at);
  chars[at] = ch;
  return GetLength();
}

int CString::Delete(int index, int count) {
  int first = std::clamp(index, 0, GetLength());
  int removed = std::clamp(count, 0, GetLength() - first);
  if (removed == 0) return GetLength();
  auto old = static_cast<size_t>(m_length);
  wchar_t* chars = Reserve(old);
  std::wmemmove(chars + first, chars + first + removed, old - static_cast<size_t>(first + removed));
  Reserve(old - static_cast<size_t>(removed));
  return GetLength();
}

int CString::Compare(LPCWSTR text) const { return Sign(View().compare(ViewOf(text))); }

int CString::CompareNoCase(LPCWSTR text) const { return standin::CompareNoCase(View(), ViewOf(text)); }

int CString::Collate(LPCWSTR text) const { return Sign(std::wcscoll(Terminated(), text == nullptr ? L"" : text)); }

int CString::CollateNoCase(LPCWSTR text) const {
  return Sign(std::wcscoll(standin::UpperCase(View()).c_str(), standin::UpperCase(ViewOf(text)).c_str()));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0) start = 0;
  size_t at = View().find(ch, static_cast<size_t>(start));
  return at == std::wstring_view::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR sub, int start) const {
  if (sub == nullptr || start < 0 || start > GetLength()) return -1;
  size_t at = View().find(sub, static_cast<size_t>(start));
  return at == std::wstring_view::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
  size_t at = View().rfind(ch);
  return at == std::wstring_view::npos ? -1 : static_cast<int>(at);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first > GetLength()) first = GetLength();
  if (count > GetLength() - first) count = GetLength() - first;
  if (first == 0 && count == GetLength()) return *this;  // the whole string, shared
  return CString(m_data->chars + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count > GetLength()) count = GetLength();
  return Mid(GetLength() - count, count);
}

CString& CString::MakeUpper() {
  Assign(standin::UpperCase(View()));
  return *this;
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
  auto replaced = static_cast<int>(std::count(View().begin(), View().end(), oldCh));
  if (replaced == 0 || oldCh == newCh) return replaced;
  wchar_t* chars = Reserve(static_cast<size_t>(m_length));
  std::replace(chars, chars + m_length, oldCh, newCh);
  return replaced;
}

void CString::Format(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCWSTR format, va_list args) {
  if (format == nullptr) AfxThrowInvalidArgException();
  std::wstring cFormat = CLibraryFormat(format);
  // A memory stream takes a text of any length, where vswprintf tells no
  // length on overflow: the printing fails only for a fault of the format
  // or of an argument (a narrow text that is not in the locale's code).
  wchar_t* chars = nullptr;
  size_t size = 0;
  std::FILE* stream = open_wmemstream(&chars, &size);
  if (stream == nullptr) AfxThrowMemoryException();
  int written = std::vfwprintf(stream, cFormat.c_str(), args);
  int failure = errno;
  bool flushed = std::fclose(stream) == 0;
  std::unique_ptr<wchar_t, decltype(&std::free)> text(chars, &std::free);
  if (written < 0 && failure != ENOMEM) AfxThrowInvalidArgException();
  if (written < 0 || !flushed) AfxThrowMemoryException();
  Assign(std::wstring_view(text.get(), static_cast<size_t>(written)));
}

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, LPCWSTR b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(LPCWSTR a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, WCHAR b) {
  CString result(a);
  result += b;
  return result;
}
