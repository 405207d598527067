// CString: the class library's wide string. wchar_t is UTF-32 here, so a
// length is a count of wchar_t units. As MFC's, a copy shares the
// characters until one of the two is changed, so records of many strings
// stay small and copies are cheap. Each string keeps its own length: the
// one that ends where the block's characters end may append in place while
// shared, as the others' characters stay as they were, unless a pointer to
// the characters has been handed out, which must keep reading what it read.
// So text typed at the end and copied after every character costs the same
// however long it is.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include <windows.h>

class STANDIN_API CString {
 public:
  CString() : m_data(EmptyData()), m_length(0) {}
  CString(const CString& other);
  CString(CString&& other) noexcept : m_data(other.m_data), m_length(other.m_length) {
    other.m_data = EmptyData();
    other.m_length = 0;
  }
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

  operator LPCWSTR() const { return Terminated(); }
  LPCWSTR GetString() const { return Terminated(); }

  int GetLength() const { return m_length; }
  BOOL IsEmpty() const { return m_length == 0; }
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
  // The shared block: a count of the strings holding it (with pointedTo
  // once its characters have been handed out), how many characters are in
  // use (a zero follows them), the room, the characters.
  static constexpr int pointedTo = 1 << 30;
  struct Data {
    std::atomic<int> refs;
    std::atomic<int> used;
    int capacity;
    wchar_t chars[1];
  };

  static Data* EmptyData();
  static Data* Allocate(size_t capacity);
  static void Release(Data* data);

  std::wstring_view View() const { return {m_data->chars, static_cast<size_t>(m_length)}; }
  bool Own() const;
  // A string shorter than its block's characters is followed by another's,
  // not by a zero: it takes a block of its own before it is handed out.
  LPCWSTR Terminated() const {
    if (m_length != m_data->used.load(std::memory_order_acquire)) return Detach();
    if ((m_data->refs.load(std::memory_order_relaxed) & pointedTo) == 0)
      m_data->refs.fetch_or(pointedTo, std::memory_order_relaxed);
    return m_data->chars;
  }
  LPCWSTR Detach() const;
  void Assign(std::wstring_view text);
  // Narrow text in the ANSI code page.
  void AssignAnsi(std::string_view bytes);
  // Makes the block this string's own, with room for length characters, and
  // sets that length; the characters before it are kept.
  wchar_t* Reserve(size_t length);
  void Append(std::wstring_view text);

  mutable Data* m_data;
  mutable int m_length;
};
