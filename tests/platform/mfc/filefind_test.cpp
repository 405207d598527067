// CFileFind: masks without regard to letter case, both separators, and the
// idiom in which the call that returns zero has moved to the last entry.
#include <set>

#include <gtest/gtest.h>

#include <afx.h>
#include <standin/text.h>

#include "TempFolder.h"

namespace {

CString Wide(const std::filesystem::path& path) { return standin::DecodeUtf8(path.string()).c_str(); }

// Every entry the idiom visits, the last one included.
std::multiset<std::wstring> Visit(CFileFind& finder, LPCWSTR pattern) {
  // Order is left open, but an entry visited twice would show, which a plain set would hide.
  std::multiset<std::wstring> names;
  if (!finder.FindFile(pattern)) return names;
  BOOL more = TRUE;
  while (more) {
    // FindFile alone gives no current entry, so this call comes before the name is read. With two
    // matches it returns TRUE and then FALSE, and the name is taken after both. Stopping at FALSE
    // first would lose the last one.
    more = finder.FindNextFile();
    names.insert(finder.GetFileName().GetString());
  }
  return names;
}

TEST(FileMask, MatchesLikeWindows) {
  struct Case {
    const wchar_t* name;
    const wchar_t* mask;
    bool matches;
  };
  // A '?' never stands for a dot, so "a.b" fails "a?b". Letters are compared one for one, so ß is
  // not SS. In "abcabd" the star must go past the first "ab", which leaves too much, and try the
  // second.
  const Case cases[] = {
      {L"a.xml", L"*.xml", true},
      {L"A.XML", L"*.xml", true},
      {L"a.Xml", L"*.XML", true},
      {L".xml", L"*.xml", true},
      {L"a.xmlx", L"*.xml", false},
      {L"a.xml.bak", L"*.xml", false},
      {L".xml", L"*.xml", true},
      {L"a.xml.", L"*.xml", false},
      {L"a.b.XmL", L"*.xml", true},
      {L"a.xm", L"*.xml", false},
      {L"a.xmlx", L"*.xml", false},
      {L"ınfo.ıNFO", L"*.info", true},  // dotless i is upper-case I, as in every locale
      {L"axml", L"*.xml", false},
      {L"README", L"*.*", true},
      {L"a.b.c", L"*.*", true},
      {L"ab", L"a?", true},
      {L"a", L"a?", true},  // '?' may match nothing at the end or before a dot
      {L"a", L"a??", true},
      {L"abc", L"a?", false},
      {L"a.txt", L"a?.txt", true},
      {L"ab.txt", L"a?.txt", true},
      {L"a.b", L"a?b", false},
      {L"README", L"*.", true},  // names without an extension
      {L"a.txt", L"*.", false},
      {L"a.b.c", L"*.", false},
      {L"a", L"a.*", true},
      {L"a.b.xml", L"*.b.xml", true},
      {L"ınfo.xml", L"INFO.XML", true},  // dotless i is upper-case I, as in every locale
      {L"straße.xml", L"STRASSE.XML", false},
      {L"日本.XML", L"*.xml", true},
      {L"infoseek.xml", L"INFOSEEK.XML", true},
      {L"abcabd", L"*ab?", true},
      {L"x", L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AfxMatchesFileMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(CFileFind, VisitsEveryMatchIncludingTheLastWithEitherSeparator) {
  TempFolder folder;
  folder.Write("data/b.xml", "b");
  folder.Write("data/A.XML", "a");
  folder.Write("data/notes.txt", "n");
  std::string base = folder.path().string();
  for (std::wstring separator : {L"/", L"\\"}) {
    CFileFind finder;
    // The separator under test stands both before the folder and before the mask.
    CString pattern = Wide(base) + separator.c_str() + L"data" + separator.c_str() + L"*.xml";
    EXPECT_EQ(Visit(finder, pattern), (std::multiset<std::wstring>{L"A.XML", L"b.xml"}));
  }
}

TEST(CFileFind, ReportsPathsDirectoriesAndDots) {
  TempFolder folder;
  folder.Write("only.htm", "x");
  std::filesystem::create_directory(folder / "data");
  CFileFind finder;
  CString root = Wide(folder.path()) + L"\\";
  // "*.*" also takes names without a dot, such as data, and the two dot entries of the folder.
  EXPECT_EQ(Visit(finder, root + L"*.*"), (std::multiset<std::wstring>{L".", L"..", L"data", L"only.htm"}));

  ASSERT_TRUE(finder.FindFile(root + L"ONLY.HTM"));
  EXPECT_FALSE(finder.FindNextFile());  // moved to the last and only entry
  // The name comes as it is spelled on disk, not as in the pattern.
  EXPECT_EQ(finder.GetFileName(), CString(L"only.htm"));
  // The path keeps the folder part as the pattern gave it, backslash included.
  EXPECT_EQ(finder.GetFilePath(), root + L"only.htm");
  EXPECT_EQ(finder.GetFileTitle(), CString(L"only"));
  EXPECT_EQ(finder.GetLength(), 1u);
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_FALSE(finder.IsDots());

  ASSERT_TRUE(finder.FindFile(root + L"data"));
  // The result is FALSE, since this is the only match, and the entry is current all the same.
  finder.FindNextFile();
  EXPECT_TRUE(finder.IsDirectory());
  finder.Close();
  // After Close there is no current entry, and the name is empty rather than the last one found.
  EXPECT_TRUE(finder.GetFileName().IsEmpty());
}

TEST(CFileFind, PassesOverNamesThatWouldOpenAnotherFile) {
  TempFolder folder;
  folder.Write("ok.xml", "ok");
  // As a backslash counts as a separator, opening this name would reach s.xml in the folder data2
  // instead.
  folder.Write("data2\\s.xml", "a name holding a backslash");
  folder.Write("data2/s.xml", "the subfolder's file");
  // These bytes are not UTF-8. Decoding puts U+FFFD in their place, and encoding that again gives
  // a different name from the one on disk.
  folder.Write("\x93\xfa\x96\x7b.xml", "a name in Shift_JIS bytes");
  // This name really consists of U+FFFD, so it survives the conversion both ways and has to be
  // visited.
  folder.Write("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.xml", "a name of three U+FFFD, in UTF-8");
  CFileFind finder;
  EXPECT_EQ(Visit(finder, Wide(folder.path()) + L"/*.xml"),
            (std::multiset<std::wstring>{L"ok.xml", L"\xFFFD\xFFFD\xFFFD.xml"}));
}

TEST(CFileFind, NothingToFind) {
  TempFolder folder;
  folder.Write("a.txt", "x");
  CFileFind finder;
  // With no match FindFile itself fails, so a caller must not enter the loop.
  EXPECT_FALSE(finder.FindFile(Wide(folder.path()) + L"/*.xml"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(finder.FindFile(Wide(folder.path()) + L"/missing/*.xml"));
  // After a failed FindFile there is nothing to move to, and the call just returns zero.
  EXPECT_FALSE(finder.FindNextFile());
}

}  // namespace
