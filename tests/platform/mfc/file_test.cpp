// CFile: opening fails by return value, Windows-like, only files open.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <afx.h>
#include <standin/text.h>

#include "ExpectThrows.h"
#include "TempFolder.h"

namespace {

// Paths are taken as UTF-8 bytes. The CString makes its own copy, so the decoded temporary may go.
CString Wide(const std::filesystem::path& path) { return standin::DecodeUtf8(path.string()).c_str(); }

TEST(CFile, WritesReadsAndTruncates) {
  TempFolder folder;
  CString path = Wide(folder / "page.htm");
  {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    file.Write("first version", 13);
    file.Close();
  }
  {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    // There is no Close here: leaving the block normally closes the file and puts the new content
    // in place.
    file.Write("second", 6);
  }
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeRead));
  // 6 and not 13, so nothing of the longer first version is left behind.
  EXPECT_EQ(file.GetLength(), 6u);
  // Zeroed and larger than the content, so the 6 bytes read end in a zero for the comparison as a
  // string.
  char bytes[16] = {};
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 6u);
  EXPECT_STREQ(bytes, "second");
  // At the end of the file Read returns 0 and does not throw.
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 0u);
}

TEST(CFile, ARewriteReplacesTheFileOnlyWhenItCloses) {
  TempFolder folder;
  std::filesystem::path page = folder.Write("navi.htm", "old page");
  // An unusual mode, so that the check further down shows the new file took over the permissions
  // of the one it replaced.
  chmod(page.c_str(), 0640);
  CString path = Wide(page);
  try {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    file.Write("half a", 6);
    EXPECT_EQ(ReadFile(page), "old page");  // the new page is written beside it
    // Thrown while the file is open, so the CFile is destroyed by the exception without a Close.
    // The half-written page must then be dropped, unlike a block that is left normally.
    AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, path);
  } catch (CFileException* e) {
    // MFC exceptions are thrown as pointers, and whoever catches one has to delete it.
    e->Delete();
  }
  EXPECT_EQ(ReadFile(page), "old page");
  {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    file.Write("new page", 8);
    file.Close();
  }
  EXPECT_EQ(ReadFile(page), "new page");
  EXPECT_EQ(ModeBits(page), 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // nothing left beside it

  chmod(page.c_str(), 0444);  // read-only: refused, even to root, as Windows refuses it
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(path, CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  EXPECT_EQ(ReadFile(page), "new page");
}

TEST(CFile, ARenameThatFailsWhenTheRewriteClosesIsThrown) {
  TempFolder folder;
  CString path = Wide(folder / "regist.htm");
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
  file.Write("new page", 8);
  // The page's name is still free while the file is open, because the content waits under another
  // name. A folder made there now lets the writing succeed and only the rename in Close fail.
  std::filesystem::create_directories(folder / "regist.htm/taken");  // a folder came in the page's place
  // Kept outside the try block, so that a Close that throws nothing is noticed and the exception
  // can be examined before it is deleted.
  CFileException* thrown = nullptr;
  try {
    file.Close();
  } catch (CFileException* e) {
    thrown = e;
  }
  ASSERT_NE(thrown, nullptr) << "the page was not written, and nothing said so";
  EXPECT_EQ(thrown->m_cause, CFileException::accessDenied);
  EXPECT_EQ(thrown->m_strFileName, path);
  thrown->Delete();
  EXPECT_TRUE(std::filesystem::is_directory(folder / "regist.htm/taken"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // nor is the new one left
}

// The hidden names in a folder.
std::vector<std::string> HiddenIn(const std::filesystem::path& folder) {
  // The directory iterator passes over . and .. itself, so these are real entries only.
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string()[0] == '.') hidden.push_back(entry.path().filename().string());
  return hidden;
}

TEST(CFile, ARewriteGoesToOneFormOfTemporaryWhateverTheNameAndReplacesALink) {
  TempFolder folder;
  std::filesystem::path target = folder.Write("target.htm", "the link's target");
  chmod(target.c_str(), 0444);
  // 255 bytes is the longest file name Linux allows, so a temporary name made by adding to it
  // could not be created.
  const std::string names[] = {"navi.htm", std::string(255, 'n'), "link.htm"};
  std::filesystem::create_symlink(target, folder / "link.htm");
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    CFile file;
    ASSERT_TRUE(file.Open(Wide(folder / name), CFile::modeCreate | CFile::modeWrite));
    // Looked up while the file is still open, as the temporary is gone once it closes.
    std::vector<std::string> others = HiddenIn(folder.path());
    ASSERT_EQ(others.size(), 1u);
    // 11 characters of ".searchreg-", 6 that vary, and 4 of ".tmp", which therefore begins at 17.
    EXPECT_EQ(others[0].size(), 21u);
    EXPECT_EQ(others[0].rfind(".searchreg-", 0), 0u);
    EXPECT_EQ(others[0].substr(17), ".tmp");
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(ReadFile(folder / name), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / name));
  }
  // The rename replaced the link itself. Writing through it would have changed this file, which is
  // also read-only.
  EXPECT_EQ(ReadFile(target), "the link's target");
}

TEST(CFile, RefusesWhatIsNotAFileWithoutBlocking) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "folder.xml");
  // Opening a fifo that has no other end normally waits for one, so an Open that did so would hang
  // the test.
  ASSERT_EQ(mkfifo((folder / "fifo.xml").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "missing", folder / "dangling.xml");
  struct Case {
    const char* name;
    int cause;
  };
  const Case cases[] = {
      {"missing.xml", CFileException::fileNotFound},       {"folder.xml", CFileException::accessDenied},
      {"fifo.xml", CFileException::accessDenied},          {"dangling.xml", CFileException::fileNotFound},
      {"missing/below.xml", CFileException::fileNotFound},
  };
  for (const Case& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Wide(folder / c.name), CFile::modeRead, &error)) << c.name;
    EXPECT_EQ(error.m_cause, c.cause) << c.name;
    EXPECT_EQ(error.m_strFileName, Wide(folder / c.name));
  }
  // Creating is no way round it: a folder or a fifo is not replaced by a new file.
  for (const char* name : {"folder.xml", "fifo.xml"}) {
    CFile file;
    EXPECT_FALSE(file.Open(Wide(folder / name), CFile::modeCreate | CFile::modeWrite)) << name;
  }
}

// Once a file is open there is no return value to carry a failure, so using it against its mode,
// or without having opened it, throws.
TEST(CFile, ErrorsAfterOpeningThrowFileExceptions) {
  TempFolder folder;
  CString path = Wide(folder.Write("page.htm", "x"));
  CFile reader;
  ASSERT_TRUE(reader.Open(path, CFile::modeRead));
  EXPECT_THROWS_MFC(reader.Write("x", 1), CFileException);
  CFile writer;
  ASSERT_TRUE(writer.Open(path, CFile::modeWrite));
  char byte;
  EXPECT_THROWS_MFC(writer.Read(&byte, 1), CFileException);
  CFile closed;
  EXPECT_THROWS_MFC(closed.Read(&byte, 1), CFileException);
}

TEST(CFileException, MessageNamesTheFileAndTheCause) {
  CFileException error(CFileException::diskFull, ERROR_DISK_FULL, L"/out/regist.htm");
  TCHAR text[128];
  ASSERT_TRUE(error.GetErrorMessage(text, 128));
  EXPECT_EQ(CString(text), CString(L"/out/regist.htm: the disk is full"));
  // Room for four characters and the closing zero. The message is cut to fit and the call still
  // succeeds.
  TCHAR small[5];
  ASSERT_TRUE(error.GetErrorMessage(small, 5));
  EXPECT_EQ(CString(small), CString(L"/out"));
}

}  // namespace
