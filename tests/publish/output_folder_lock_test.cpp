// The lock on the output folder while a run publishes there.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "HostRun.h"

namespace {

const char* const fillAndOk = "select 0\ntype https://e.example.org/\nclick 1\n";

class OutputFolderLock : public HostRun {
 protected:
  void SetUp() override { AddSite("a.xml", Site("A", Param("url", "URL"))); }
};

// Another run holding the folder, even with a shared lock only, keeps this
// one from publishing: two runs never write pages into one folder at once.
TEST_F(OutputFolderLock, AnyLockAnotherRunHoldsKeepsARunOut) {
  for (int held : {LOCK_EX, LOCK_SH}) {
    SCOPED_TRACE(held == LOCK_EX ? "exclusive" : "shared");
    folder_.Write("out/regist.htm", "the other run's page");
    int folder = open((folder_ / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(folder, held), 0);
    ProgramResult run = Run(fillAndOk);
    close(folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("another run is publishing into"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder_ / "out/regist.htm"), "the other run's page");
  }
}

}  // namespace
