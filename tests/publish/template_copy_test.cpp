// The template folder's files copied into the output folder: a copy that
// fails leaves what was there before.
#include <set>

#include "HostRun.h"

namespace {

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class TemplateCopy : public HostRun {};

// /proc/self/mem opens as a regular file, and its first read fails (EIO):
// the copy stops part-way.
TEST_F(TemplateCopy, AReadErrorLeavesTheOldFileWholeAndNoTemporary) {
  AddSite("a.xml", Site("A", Param("url", "URL")));
  std::filesystem::create_symlink("/proc/self/mem", folder_ / "templates/regist.gif");
  folder_.Write("templates/other.gif", "a picture");
  folder_.Write("out/regist.gif", "the picture of the last run");
  Run("select 0\ntype https://e.example.org/\nclick 1\n");
  EXPECT_EQ(ReadFile(folder_ / "out/regist.gif"), "the picture of the last run");
  EXPECT_EQ(ReadFile(folder_ / "out/other.gif"), "a picture");
  EXPECT_EQ(Names(folder_ / "out"), (std::set<std::string>{"other.gif", "regist.gif", "regist.htm"}));
}

}  // namespace
