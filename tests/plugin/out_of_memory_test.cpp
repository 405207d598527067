// Runs of searchreg-host in which memory runs out at one call of operator
// new after another, through OK and publishing: each ends with status 0, or
// 1 and the host's message, never in std::terminate, and leaves no
// temporary file behind.
#include <filesystem>
#include <string>
#include <vector>

#include <standin/temporaryfiles.h>

#include "HostRun.h"

namespace {

const char* const fill = "select 0\ntype https://e.example.org/\nselect 1\ntype 紹介\nselect 2\ntype 題名\n";

class OutOfMemory : public HostRun {
 protected:
  void SetUp() override {
    // Every page the plug-in asks for, so that the host says nothing of names in another case.
    folder_.Write("templates/index.htm", "<HTML><FRAMESET><FRAME name=result></FRAMESET></HTML>");
    folder_.Write("templates/navi.htm", "<HTML><BODY><TABLE><TR><TD>old</TD></TR></TABLE></BODY></HTML>");
    folder_.Write("templates/regist.gif", "GIF89a");
    folder_.Write("templates/style.css", "body { margin: 0 }\n");
    AddSite("good.xml", Site("良い", Param("url", "URL") + Param("comment", "紹介") + Param("title", "題名")));
  }

  // A run from a fresh output folder and store; with a folder where the
  // copy of style.css goes, that copy fails as it takes its place.
  ProgramResult RunWith(const std::string& script, bool copyFails, std::vector<std::string> environment) {
    std::filesystem::remove_all(folder_ / "out");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(registry_.string() + suffix);
    if (copyFails) folder_.Write("out/style.css/kept", "");
    environment.push_back("LD_PRELOAD=" FAIL_NTH_NEW);
    return RunProgram(Arguments(folder_.Write("script.txt", script)), environment);
  }

  // How many times a run calls operator new.
  long Calls(const std::string& script, bool copyFails) {
    std::filesystem::path count = folder_ / "calls";
    RunWith(script, copyFails, {"SEARCHREG_COUNT_NEW_INTO=" + count.string()});
    return std::stol(ReadFile(count));
  }

  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> found;
    for (const std::filesystem::path& folder : {folder_.path(), folder_ / "out"})
      for (const auto& entry : std::filesystem::directory_iterator(folder, ignored_))
        if (std::string name = entry.path().filename().string();
            standin::IsTemporaryName(name) || name.starts_with(".searchreg-store-"))  // a page's or the store's
          found.push_back(entry.path().string());
    return found;
  }

  mutable std::error_code ignored_;
};

TEST_F(OutOfMemory, EachRunEndsWithAMessageAndLeavesNoTemporaryFile) {
#ifdef SEARCHREG_SANITIZED
  GTEST_SKIP() << "the sanitizer's runtime must come first and its operator new takes the place of a preloaded one";
#endif
  for (bool copyFails : {false, true}) {
    SCOPED_TRACE(copyFails ? "a copy that cannot take its place" : "every copy placed");
    // From near the end of a run that cancels instead: OK, storing the
    // values, publishing, and what the host says.
    long cancelled = Calls(fill, copyFails);
    long first = cancelled - cancelled / 10;
    long last = Calls(std::string(fill) + "click 1\n", copyFails);
    ASSERT_LT(first, last);
    int wrong = 0;
    for (long n = first; n <= last && wrong < 5; ++n) {
      ProgramResult run =
          RunWith(std::string(fill) + "click 1\n", copyFails, {"SEARCHREG_FAIL_NEW_AT=" + std::to_string(n)});
      bool said = run.status == 0 || (run.status == 1 && run.err.find("searchreg-host: ") != std::string::npos);
      std::vector<std::string> left = TemporaryFiles();
      if (said && left.empty()) continue;
      ++wrong;
      ADD_FAILURE() << "call " << n << " of " << last << " failing: status " << run.status << ", "
                    << (left.empty() ? "" : left.front() + " left, ") << "said:\n"
                    << run.err;
    }
  }
}

}  // namespace
