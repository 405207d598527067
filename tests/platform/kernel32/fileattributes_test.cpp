// The read-only attribute stands for the owner's write permission; checked
// on the mode bits, since root may write read-only files anyway.
#include <gtest/gtest.h>

#include <windows.h>
#include <standin/text.h>

#include "TempFolder.h"

namespace {

// The file system library gives the path as bytes, taken here as UTF-8, while the functions under
// test want wide text.
std::wstring Wide(const std::filesystem::path& path) { return standin::DecodeUtf8(path.string()); }

TEST(FileAttributes, ReadOnlySetAndClearedOnTheModeBits) {
  TempFolder folder;
  std::filesystem::path page = folder.Write("navi.htm", "x");
  // Setting the mode explicitly makes the starting point independent of the umask.
  chmod(page.c_str(), 0664);
  std::wstring path = Wide(page);

  EXPECT_EQ(GetFileAttributesW(path.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  // Setting read-only removes the group's write bit along with the owner's: 0664 becomes 0444. The
  // old mode is not remembered, so clearing the attribute cannot bring the group's bit back.
  EXPECT_EQ(ModeBits(page), 0444u);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));

  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ModeBits(page), 0644u);  // the owner's write permission only
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST(FileAttributes, FoldersAndMissingPaths) {
  TempFolder folder;
  std::wstring path = Wide(folder.path());
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  std::wstring missing = path + L"\\missing.htm";
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  // The error code is read before the next call, which may replace it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetFileAttributesW(missing.c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(FileAttributes, ALinkHasItsOwnAttributesNotItsTargets) {
  TempFolder folder;
  std::filesystem::path target = folder.Write("target.htm", "x");
  // With a read-only target, an answer that followed the link would contain
  // FILE_ATTRIBUTE_READONLY and fail the comparison.
  chmod(target.c_str(), 0444);
  std::filesystem::create_symlink(target, folder / "file-link");
  std::filesystem::create_directory_symlink(folder.path(), folder / "folder-link");
  // A link to nothing still has attributes of its own, whereas a missing path gives
  // INVALID_FILE_ATTRIBUTES.
  std::filesystem::create_symlink(folder / "missing", folder / "dangling");
  struct Case {
    const char* link;
    DWORD attributes;
  };
  const Case cases[] = {
      {"file-link", FILE_ATTRIBUTE_REPARSE_POINT},  // not read-only: the target's mode is not the link's
      {"folder-link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
      {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileAttributesW(Wide(folder / c.link).c_str()), c.attributes) << c.link;
}

TEST(FileAttributes, ClearingReadOnlyOnALinkLeavesItsTargetAlone) {
  TempFolder folder;
  std::filesystem::path target = folder.Write("target.htm", "x");
  chmod(target.c_str(), 0444);
  std::filesystem::create_symlink(target, folder / "navi.htm");
  // Clearing read-only on a link reports success but changes nothing behind it, while setting it
  // is refused. The target stays at 0444 both times.
  EXPECT_TRUE(SetFileAttributesW(Wide(folder / "navi.htm").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ModeBits(target), 0444u);
  EXPECT_FALSE(SetFileAttributesW(Wide(folder / "navi.htm").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ModeBits(target), 0444u);
}

}  // namespace
