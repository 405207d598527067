// Which front end searchreg-host shows the dialog with.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "HostRun.h"

namespace {

class FrontEndChoice : public HostRun {
 protected:
  void SetUp() override { AddSite("a.xml", Site("A", Param("url", "URL"))); }

  // The host's command line without the --ui pair.
  std::vector<std::string> WithoutUi(const std::filesystem::path& scriptFile) const {
    std::vector<std::string> args = Arguments(scriptFile);
    auto ui = std::find(args.begin(), args.end(), "--ui");
    args.erase(ui, ui + 2);
    return args;
  }
};

// A script named on the command line is what the user asked for, even
// from a terminal. Were the terminal taken instead, the dialog would wait
// there for keys until the time-out ends it.
TEST_F(FrontEndChoice, AScriptFileIsUsedWhenStandardInputIsATerminal) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  std::string command = "exec";
  for (const std::string& arg : WithoutUi(folder_.Write("script.txt", "select 0\ndump\n"))) command += " '" + arg + "'";
  command += std::string(" < ") + ptsname(terminal);
  // setsid: a terminal of the test's own caller is none of the program's.
  ProgramResult run = RunProgram({"/usr/bin/setsid", "--wait", "/usr/bin/timeout", "20", "/bin/sh", "-c", command});
  close(terminal);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DumpRows(run.out), (Rows{{"URL", "http://", "selected"}})) << run.out;
  EXPECT_EQ(Split(run.out).back(), (std::vector<std::string>{"end", "2"}));
}

TEST_F(FrontEndChoice, AnUnknownFrontEndIsBadUsage) {
  for (const char* ui : {"frobnicate", "", "TTY", "script "}) {
    SCOPED_TRACE(ui);
    std::vector<std::string> args = WithoutUi(folder_.Write("script.txt", "dump\n"));
    args.insert(args.end(), {"--ui", ui});
    ProgramResult run = RunProgram(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("searchreg-host: --ui ", 0), 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nTry 'searchreg-host --help'.\n")) << run.err;
    EXPECT_EQ(run.out, "");  // refused before the dialog
  }
}

}  // namespace
