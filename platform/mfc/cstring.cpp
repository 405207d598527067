// CString.
#include <algorithm>
#include <cwchar>
#include <vector>

#include <afx.h>
#include <standin/lettercase.h>
#include <standin/text.h>

namespace {

std::wstring_view View(LPCWSTR text) { return text == nullptr ? L"" : text; }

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

CString::CString(LPCWSTR text) : m_text(text == nullptr ? L"" : text) {}

CString::CString(LPCWSTR text, int length) {
  if (length < 0) AfxThrowInvalidArgException();
  if (text != nullptr) m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(WCHAR ch, int repeat) : m_text(static_cast<size_t>(repeat < 0 ? 0 : repeat), ch) {}

CString::CString(LPCSTR text) : m_text(text == nullptr ? L"" : standin::DecodeAnsi(text)) {}

CString::CString(LPCSTR text, int length) {
  if (length < 0) AfxThrowInvalidArgException();
  if (text != nullptr) m_text = standin::DecodeAnsi(std::string_view(text, static_cast<size_t>(length)));
}

CString& CString::operator=(LPCWSTR text) {
  m_text = text == nullptr ? L"" : text;
  return *this;
}

CString& CString::operator=(LPCSTR text) { return *this = CString(text); }

CString& CString::operator=(WCHAR ch) {
  m_text.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& text) {
  m_text += text.m_text;
  return *this;
}

CString& CString::operator+=(LPCWSTR text) {
  if (text != nullptr) m_text += text;
  return *this;
}

CString& CString::operator+=(WCHAR ch) {
  m_text += ch;
  return *this;
}

WCHAR CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, WCHAR ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  m_text[static_cast<size_t>(index)] = ch;
}

int CString::Insert(int index, WCHAR ch) {
  m_text.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, ch);
  return GetLength();
}

int CString::Delete(int index, int count) {
  int first = std::clamp(index, 0, GetLength());
  m_text.erase(static_cast<size_t>(first), static_cast<size_t>(std::clamp(count, 0, GetLength() - first)));
  return GetLength();
}

int CString::Compare(LPCWSTR text) const { return Sign(m_text.compare(text == nullptr ? L"" : text)); }

int CString::CompareNoCase(LPCWSTR text) const { return standin::CompareNoCase(m_text, View(text)); }

int CString::Collate(LPCWSTR text) const { return Sign(std::wcscoll(m_text.c_str(), text == nullptr ? L"" : text)); }

int CString::CollateNoCase(LPCWSTR text) const {
  return Sign(std::wcscoll(standin::UpperCase(m_text).c_str(), standin::UpperCase(View(text)).c_str()));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0) start = 0;
  size_t at = m_text.find(ch, static_cast<size_t>(start));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR sub, int start) const {
  if (sub == nullptr || start < 0 || start > GetLength()) return -1;
  size_t at = m_text.find(sub, static_cast<size_t>(start));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
  size_t at = m_text.rfind(ch);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first > GetLength()) first = GetLength();
  if (count > GetLength() - first) count = GetLength() - first;
  return CString(m_text.c_str() + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count > GetLength()) count = GetLength();
  return Mid(GetLength() - count, count);
}

CString& CString::MakeUpper() {
  m_text = standin::UpperCase(m_text);
  return *this;
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
  int replaced = 0;
  for (wchar_t& ch : m_text) {
    if (ch != oldCh) continue;
    ch = newCh;
    ++replaced;
  }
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
  // vswprintf gives no length on overflow: grow until the text fits. A
  // format that fails at 16M characters fails for another reason.
  for (size_t size = 256; size <= (size_t{1} << 24); size *= 2) {
    std::vector<wchar_t> buffer(size);
    va_list copy;
    va_copy(copy, args);
    int written = std::vswprintf(buffer.data(), size, cFormat.c_str(), copy);
    va_end(copy);
    if (written >= 0) {
      m_text.assign(buffer.data(), static_cast<size_t>(written));
      return;
    }
  }
  AfxThrowInvalidArgException();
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
