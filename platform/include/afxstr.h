// CString: the class library's wide string. wchar_t is UTF-32 here, so a
// length is a count of wchar_t units. As MFC's, a copy shares the
// characters until one of the two is changed, and the object is one pointer:
// records of many strings stay small and are copied cheaply.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include <windows.h>

class STANDIN_API CString {
 public:
  CString() : m_data(EmptyData()) {}
  CString(const CString& other);
  CString(CString&& other) noexcept : m_data(other.m_data) { other.m_data = EmptyData(); }
  CString(LPCWSTR text);
  CString(LPCWSTR text, int length);
  explicit CString(WCHAR ch, int repeat = 1);
  // Narrow text is taken in the ANSI code page, up to its first zero byte.
  CString(LPCSTR text);
  CString(LPCSTR text, int length);
  ~CString() { Release(m_data); }

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(LPCWSTR text);
  CString& operator=(LPCSTR text);
  CString& operator=(WCHAR ch);

  CString& operator+=(const CString& text);
  CString& operator+=(LPCWSTR text);
  CString& operator+=(WCHAR ch);

  operator LPCWSTR() const { return m_data->chars; }
  LPCWSTR GetString() const { return m_data->chars; }

  int GetLength() const { return m_data->length; }
  BOOL IsEmpty() const { return m_data->length == 0; }
  void Empty();

  // Index outside 0..length-1 throws CInvalidArgException*.
  WCHAR GetAt(int index) const;
  WCHAR operator[](int index) const { return GetAt(index); }
  void SetAt(int index, WCHAR ch);
  // Edit in place; positions and counts are clamped, as MFC does. Both
  // return the new length.
  int Insert(int index, WCHAR ch);
  int Delete(int index, int count = 1);

  // Ordinal comparisons, code unit by code unit; NoCase takes each letter as
  // its upper-case letter first, whatever the locale (standin/lettercase.h).
  int Compare(LPCWSTR text) const;
  int CompareNoCase(LPCWSTR text) const;
  // Comparisons under the process's collation locale; NoCase folds letter
  // case as above.
  int Collate(LPCWSTR text) const;
  int CollateNoCase(LPCWSTR text) const;

  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;

  // Out-of-range positions and counts are clamped, as MFC does.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  CString& MakeUpper();
  int Replace(WCHAR oldCh, WCHAR newCh);

  // printf-style formatting with the Unicode build's conventions: %s and %c
  // take wide arguments, %S and %C narrow ones.
  void Format(LPCWSTR format, ...);
  void FormatV(LPCWSTR format, va_list args);

  // Loads a string resource along the chain of resource modules; FALSE,
  // and no change, when none has it.
  BOOL LoadString(UINT id);

  friend STANDIN_API CString operator+(const CString& a, const CString& b);
  friend STANDIN_API CString operator+(const CString& a, LPCWSTR b);
  friend STANDIN_API CString operator+(LPCWSTR a, const CString& b);
  friend STANDIN_API CString operator+(const CString& a, WCHAR b);
  friend bool operator==(const CString& a, const CString& b) { return a.View() == b.View(); }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }

 private:
  // The shared block: a count of the strings holding it, the length, the
  // room, then the characters and their terminating zero.
  struct Data {
    std::atomic<int> refs;
    int length;
    int capacity;
    wchar_t chars[1];
  };

  static Data* EmptyData();
  static Data* Allocate(size_t capacity);
  static void Release(Data* data);

  std::wstring_view View() const { return {m_data->chars, static_cast<size_t>(m_data->length)}; }
  void Assign(std::wstring_view text);
  // Makes the block this string's own, with room for length characters, and
  // sets that length; the characters before it are kept.
  wchar_t* Reserve(size_t length);
  void Append(std::wstring_view text);

  Data* m_data;
};
