// The host's common services: copying, naming, opening, sorting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ArraySort.h>
#include <DOMEngineer.h>
#include <KzcFileFind.h>
#include <KzcFileUtil.h>
#include <KzcShellSv.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "TempFolder.h"
#include "TurkishLocale.h"

namespace {

// Runs the host's services on real files in temporary folders, and its sorting and DOM arrangement
// in memory. Wide decodes a path's UTF-8 into the CString the services take, while results are
// mostly checked through std::filesystem, stat and ReadFile rather than by the service's own
// answer. host::CurrentSettings() is shared by the tests of one process, so the opener and DOM
// tests set what they need first and finish with no opener and with the global DOM held.
CString Wide(const std::filesystem::path& path) { return standin::DecodeUtf8(path.string()).c_str(); }

// An ordinary user cannot open a 0444 file for writing, but replacing it by rename needs only a
// writable folder.
TEST(VlyCopyFile, ReplacesAReadOnlyDestinationAndKeepsTheSourceMode) {
  TempFolder folder;
  std::filesystem::path source = folder.Write("templates/navi.htm", "new content");
  chmod(source.c_str(), 0640);
  std::filesystem::path destination = folder.Write("out/navi.htm", "old");
  chmod(destination.c_str(), 0444);
  EXPECT_TRUE(VlyCopyFile(Wide(source), Wide(destination), 0, 0));
  EXPECT_EQ(ReadFile(destination), "new content");
  EXPECT_EQ(ModeBits(destination), 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), 1);  // no temporary left

  // A folder as source, a missing source and a missing destination folder must each give false; a
  // failed copy must not leave an empty destination either.
  EXPECT_FALSE(VlyCopyFile(Wide(folder / "templates"), Wide(folder / "out/templates"), 0, 0));
  EXPECT_FALSE(VlyCopyFile(Wide(folder / "missing"), Wide(folder / "out/missing"), 0, 0));
  EXPECT_FALSE(VlyCopyFile(Wide(source), Wide(folder / "no-such-folder/navi.htm"), 0, 0));
  EXPECT_FALSE(std::filesystem::exists(folder / "out/missing"));
}

TEST(VlyCopyFile, KeepsOnlyThePermissionBits) {
  TempFolder folder;
  std::filesystem::path source = folder.Write("templates/run.cgi", "#!/bin/sh\n");
  // Setuid, setgid and sticky bits are dropped and the lower nine stay: 04755 & 0777 is 0755, and
  // 06700 & 0777 is 0700.
  const std::pair<mode_t, mode_t> modes[] = {{04755, 0755}, {02750, 0750}, {01777, 0777}, {06700, 0700}};
  for (const auto& [given, kept] : modes) {
    ASSERT_EQ(chmod(source.c_str(), given), 0);
    // The mode in decimal is the name, 04755 giving "2541", so each copy makes a new file and
    // cannot inherit the mode of an earlier one.
    std::filesystem::path destination = folder / "out" / std::to_string(given);
    std::filesystem::create_directories(destination.parent_path());
    EXPECT_TRUE(VlyCopyFile(Wide(source), Wide(destination), 0, 0));
    EXPECT_EQ(ModeBits(destination), kept) << std::oct << given;
  }
}

TEST(VlyCopyFile, TakesADestinationNameOfTheLongestAFolderHolds) {
  TempFolder folder;
  std::filesystem::path source = folder.Write("templates/page.htm", "content");
  // 255 bytes is the usual limit of one file name on Linux; a temporary named by adding a suffix
  // to the destination's name would exceed it.
  std::filesystem::path destination = folder / "out" / std::string(255, 'n');
  std::filesystem::create_directories(folder / "out");
  EXPECT_TRUE(VlyCopyFile(Wide(source), Wide(destination), 0, 0));
  EXPECT_EQ(ReadFile(destination), "content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), 1);
}

// A file of holes is copied as one: its holes, its end too, stay holes.
TEST(VlyCopyFile, KeepsHolesHoles) {
  TempFolder folder;
  std::filesystem::path source = folder / "templates/sparse.dat";
  std::filesystem::create_directories(source.parent_path());
  int fd = open(source.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Four bytes at 4 MiB leave a hole before them, and the ftruncate to 16 MiB adds one after them
  // that no later write ends.
  ASSERT_EQ(pwrite(fd, "data", 4, 4 << 20), 4);
  ASSERT_EQ(ftruncate(fd, 16 << 20), 0);
  close(fd);
  std::filesystem::path destination = folder / "out/sparse.dat";
  std::filesystem::create_directories(destination.parent_path());
  ASSERT_TRUE(VlyCopyFile(Wide(source), Wide(destination), 0, 0));
  struct stat copied;
  ASSERT_EQ(stat(destination.c_str(), &copied), 0);
  EXPECT_EQ(copied.st_size, 16 << 20);
  // st_blocks counts units of 512 bytes whatever the file system's block size. The four data bytes
  // need only a block or so, far below the 1 MiB allowed.
  EXPECT_LT(copied.st_blocks * 512, 1 << 20);  // 16 MB of zeros would take 16 MB
  EXPECT_EQ(ReadFile(destination), ReadFile(source));
}

// Copies made while a batch lives take their places together when it goes,
// as whole and as durable as copies made one by one; any number of them.
TEST(VlyCopyFile, ABatchPlacesItsCopiesWhenItGoes) {
  for (int count : {3, 40}) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "out");
    {
      // VlyCopyFile is not handed the batch: its being alive is enough to hold the copies back,
      // and the closing brace places them.
      CKzcCopyBatch batch;
      for (int i = 0; i < count; ++i) {
        std::filesystem::path source =
            folder.Write("templates/page" + std::to_string(i), "content " + std::to_string(i));
        // Modes run from 0600 to 0607 and start again, page8 having 0600 like page0, so a copy
        // given its neighbour's mode is noticed.
        chmod(source.c_str(), 0600 + i % 8);
        EXPECT_TRUE(VlyCopyFile(Wide(source), Wide(folder / "out" / source.filename()), 0, 0));
      }
      // The copies have already returned TRUE here, so under a batch that result does not yet mean
      // the destination exists.
      EXPECT_FALSE(std::filesystem::exists(folder / "out/page0")) << count;
    }
    for (int i = 0; i < count; ++i) {
      std::filesystem::path destination = folder / "out" / ("page" + std::to_string(i));
      EXPECT_EQ(ReadFile(destination), "content " + std::to_string(i));
      EXPECT_EQ(ModeBits(destination), 0600u + i % 8);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), count);  // no temporary left
  }
}

TEST(FileNames, BaseNamesAndFiles) {
  EXPECT_EQ(getBaseName(L"C:\\site\\templates\\index.htm"), CString(L"index.htm"));
  EXPECT_EQ(getBaseName(L"/site/templates/regist.gif"), CString(L"regist.gif"));
  // Both separators count, and the last of either kind ends the folder part; a path ending in one
  // has an empty base name.
  EXPECT_EQ(getBaseName(L"/site\\mixed/navi.htm"), CString(L"navi.htm"));
  EXPECT_EQ(getBaseName(L"plain.htm"), CString(L"plain.htm"));
  EXPECT_EQ(getBaseName(L"/trailing/"), CString(L""));

  TempFolder folder;
  EXPECT_NE(is_file(Wide(folder.Write("index.htm", "x"))), 0);
  // Named like a page, so an answer based on the extension would be wrong.
  std::filesystem::create_directory(folder / "folder.htm");
  EXPECT_EQ(is_file(Wide(folder / "folder.htm")), 0);
  EXPECT_EQ(is_file(Wide(folder / "missing.htm")), 0);
}

TEST(KzcFileFind, GivesFullPaths) {
  TempFolder folder;
  folder.Write("data/a.xml", "x");
  CKzcFileFind finder;
  ASSERT_TRUE(finder.FindFile(Wide(folder.path()) + L"/data\\*.xml", 0));
  // As with MFC's CFileFind, FindFile only starts the search; the first match can be asked about
  // after FindNextFile.
  finder.FindNextFile();
  EXPECT_EQ(finder.GetFilePath(), Wide(folder.path()) + L"/data\\a.xml");
  finder.Close();
}

TEST(ShellExec, PassesThePathAsOneArgumentWithoutAShell) {
  TempFolder folder;
  std::filesystem::path record = folder / "record";
  // The script records its argument count and first argument beside itself, so a path split at its
  // spaces would show a count above 1.
  std::filesystem::path opener = folder.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.record\"\n");
  chmod(opener.c_str(), 0755);
  host::Settings& settings = host::CurrentSettings();
  settings.hasOpener = true;
  settings.opener = opener.string();

  std::string hostile = (folder / "a page; $(touch pwned) `touch pwned2` 'q' \"dq\" & x.htm").string();
  EXPECT_TRUE(CKzcShellSv::exec(Wide(hostile), nullptr));
  // Read straight after exec, so exec must not return before the opener has finished writing.
  EXPECT_EQ(ReadFile(opener.string() + ".record"), "1\n" + hostile + "\n");
  // A shell would run the touch commands in the working directory, hence the relative names.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));

  EXPECT_TRUE(CKzcShellSv::exec(L"C:\\out\\index.htm", nullptr));  // the platform's separators
  EXPECT_EQ(ReadFile(opener.string() + ".record"), "1\nC:/out/index.htm\n");

  settings.opener = (folder / "no-such-opener").string();
  // Taking the failures also empties the list, which the exact comparison below depends on.
  host::TakePublishingFailures();  // what tests before this one in the process left
  EXPECT_FALSE(CKzcShellSv::exec(L"/out/index.htm", nullptr));
  EXPECT_EQ(host::TakePublishingFailures(),
            std::vector<std::string>{"cannot start " + settings.opener + ": No such file or directory"});

  // Without an opener the path is printed to standard output instead, and that counts as success.
  settings.hasOpener = false;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CKzcShellSv::exec(L"/out/index.htm", nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "open: /out/index.htm\n");
}

TEST(ArraySort, OrdinalIgnoringCaseTiesInOrdinalOrder) {
  CStringArray names;
  // "a.xml" is added before "A.xml" but must come out after it, so a stable sort that only ignores
  // case would fail. Digits go by character, putting "10" before "9".
  for (const wchar_t* name : {L"b.xml", L"a.xml", L"c.xml", L"B.XML", L"A.xml", L"_x.xml", L"10.xml", L"9.xml"})
    names.Add(name);
  ArraySort::Sort(names);
  std::vector<std::wstring> sorted;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) sorted.push_back(names[i].GetString());
  // Letters are compared as upper case, as Windows does: '_' comes after them.
  EXPECT_EQ(sorted, (std::vector<std::wstring>{L"10.xml", L"9.xml", L"A.xml", L"a.xml", L"B.XML", L"b.xml", L"c.xml",
                                               L"_x.xml"}));
}

TEST(ArraySort, TheOrderIsTheSameUnderATurkishLocale) {
  TurkishLocale turkish;
  // Without the locale in force the test would pass while proving nothing.
  ASSERT_TRUE(turkish.active());
  CStringArray names;
  for (const wchar_t* name : {L"j.xml", L"ı.xml", L"I.xml", L"h.xml", L"i.xml"}) names.Add(name);
  ArraySort::Sort(names);
  std::vector<std::wstring> sorted;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) sorted.push_back(names[i].GetString());
  // I, i and ı all have the upper case I, so they tie and fall into ordinal order before j.
  // Turkish rules would turn i into İ (U+0130), which sorts after J.
  EXPECT_EQ(sorted, (std::vector<std::wstring>{L"h.xml", L"I.xml", L"i.xml", L"ı.xml", L"j.xml"}));
}

TEST(DomServices, TheHostArrangesEngineerAndGlobalDom) {
  host::Settings& settings = host::CurrentSettings();
  settings.engineer = host::Engineer::holdingGlobalDom;
  settings.hasGlobalDom = true;
  ASSERT_NE(CDOMEngineer::getInstance(), nullptr);
  EXPECT_EQ(CDOMEngineer::getInstance()->m_pDOM, DOM::getDOM());
  // The engineer and the global DOM are set independently: an engineer may hold no DOM while the
  // global one exists.
  settings.engineer = host::Engineer::withoutDom;
  EXPECT_EQ(CDOMEngineer::getInstance()->m_pDOM, nullptr);
  EXPECT_NE(DOM::getDOM(), nullptr);
  settings.engineer = host::Engineer::none;
  EXPECT_EQ(CDOMEngineer::getInstance(), nullptr);
  settings.hasGlobalDom = false;
  EXPECT_EQ(DOM::getDOM(), nullptr);
  // Put back for later tests in the same process, which share these settings.
  settings.hasGlobalDom = true;
  settings.engineer = host::Engineer::holdingGlobalDom;
}

}  // namespace
