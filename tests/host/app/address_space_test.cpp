// A whole run under a limit on address space, as ulimit -v, systemd's
// LimitAS= and batch systems set: far more than a run uses, far less than
// a document's region reserved whole.
#include <filesystem>
#include <string>
#include <vector>

#include "AddressSpaceLimit.h"
#include "HostRun.h"

namespace {

constexpr size_t limit = size_t{256} << 20;

class AddressSpace : public HostRun {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "templates/data");
    for (const char* page : {"index.htm", "navi.htm", "regist.gif"})
      std::filesystem::copy_file(std::filesystem::path(SOURCE_FOLDER) / "templates" / page,
                                 folder_ / "templates" / page);
    AddSite("a.xml", Site("A", Param("url", "URL") + Param("comment", "Comment")));
    AddSite("b.xml", Site("B", Param("url", "URL") + Param("name", "Name")));
  }

  // The run's arguments, publishing into the folder named.
  std::vector<std::string> Publishing(const std::string& output) {
    std::vector<std::string> args = Arguments(folder_.Write(
        "script.txt", "select 0\ntype https://www.example.org/\nselect 1\ntype c\nselect 2\ntype n\nclick 1\n"));
    *(std::find(args.begin(), args.end(), "--output") + 1) = (folder_ / output).string();
    return args;
  }

  std::string Page(const std::string& output, const char* page) { return ReadFile(folder_ / output / page); }
};

TEST_F(AddressSpace, ARunUnderALimitPublishesTheSamePages) {
  if (!addressSpaceLimitsApply) GTEST_SKIP() << "the sanitizers' shadow memory is beyond any such limit";
  ProgramResult free = RunProgram(Publishing("free"));
  ASSERT_EQ(free.status, 0) << free.err;
  ProgramResult limited = RunWithAddressSpace(Publishing("limited"), limit);
  ASSERT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, "end\t1\nopen: " + (folder_ / "limited/index.htm").string() + "\n");
  for (const char* page : {"index.htm", "navi.htm", "regist.htm", "regist.gif"}) {
    SCOPED_TRACE(page);
    EXPECT_FALSE(Page("limited", page).empty());
    EXPECT_EQ(Page("limited", page), Page("free", page));
  }
}

}  // namespace
