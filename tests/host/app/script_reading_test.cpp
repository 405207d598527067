// A script searchreg-host cannot read is no script that ran out: the run
// fails with the cause, the dialog cancelled, nothing published or
// remembered.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "HostRun.h"

namespace {

namespace fs = std::filesystem;

class ScriptReading : public HostRun {
 protected:
  void SetUp() override { AddSite("a.xml", Site("A", Param("url", "URL"))); }

  // The host's command line without the --script pair: the script comes on
  // standard input.
  std::vector<std::string> FromInput() const {
    std::vector<std::string> args = Arguments(folder_ / "unused");
    auto script = std::find(args.begin(), args.end(), "--script");
    args.erase(script, script + 2);
    return args;
  }

  void ExpectNothingKept(const ProgramResult& run) {
    EXPECT_TRUE(run.out.ends_with("end\t2\n")) << run.out;
    EXPECT_FALSE(fs::exists(folder_ / "out"));
    EXPECT_TRUE(Remembered().empty());
  }
};

TEST_F(ScriptReading, AFolderForAScriptFailsTheRun) {
  fs::path folder = folder_ / "a folder";
  fs::create_directories(folder);
  std::string fromInput = "exec";
  for (const std::string& arg : FromInput()) fromInput += " '" + arg + "'";
  struct Case {
    const char* what;
    std::vector<std::string> command;
    std::string error;
  };
  const Case cases[] = {
      {"--script FOLDER", Arguments(folder),
       "searchreg-host: cannot read the script " + folder.string() + ": Is a directory\n"},
      {"< FOLDER",
       {"/bin/sh", "-c", fromInput + " < '" + folder.string() + "'"},
       "searchreg-host: cannot read the script on standard input: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramResult run = RunProgram(c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.error);
    ExpectNothingKept(run);
  }
}

// A terminal whose other side closes fails reads from then on: the lines
// read before it were carried out, the dialog is cancelled there.
TEST_F(ScriptReading, AReadFailingMidwayFailsTheRun) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  fs::path outPath = folder_ / "stdout", errPath = folder_ / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Not the program's controlling terminal: the close sends it no SIGHUP.
  posix_spawn_file_actions_addopen(&actions, 0, ptsname(terminal), O_RDONLY | O_NOCTTY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = FromInput();
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  std::string lines = "select 0\ntype https://x.example/\ndump\n";
  ASSERT_EQ(write(terminal, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  // The dump's last line says the lines were read; a while for it, then
  // the terminal's other side closes.
  for (int waited = 0; waited < 2000 && ReadFile(outPath).find("control\t-1\t") == std::string::npos; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(outPath),
                    ReadFile(errPath)};

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: cannot read the script on standard input: Input/output error\n");
  EXPECT_EQ(DumpRows(run.out), (Rows{{"URL", "https://x.example/", "selected"}})) << run.out;
  ExpectNothingKept(run);
}

}  // namespace
