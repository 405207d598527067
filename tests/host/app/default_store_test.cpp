// Where searchreg-host remembers the values when no --registry is given:
// moving it would lose every user's values.
#include "HostRun.h"

namespace {

class DefaultStore : public HostRun {
 protected:
  void SetUp() override { AddSite("a.xml", Site("A", Param("url", "URL"))); }
};

TEST_F(DefaultStore, UnderAnAbsoluteXdgConfigHomeElseTheHomesConfigFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> environment;  // for env(1), after HOME and XDG_CONFIG_HOME are taken away
    const char* store;                     // below the test's folder
  };
  const Case cases[] = {
      {"absolute", {"XDG_CONFIG_HOME=" + (folder_ / "xdg").string()}, "xdg/searchreg/registry.sqlite3"},
      {"unset", {}, "home/.config/searchreg/registry.sqlite3"},
      {"empty", {"XDG_CONFIG_HOME="}, "home/.config/searchreg/registry.sqlite3"},
      {"relative: ignored", {"XDG_CONFIG_HOME=xdg"}, "home/.config/searchreg/registry.sqlite3"},
      {"relative with a slash: ignored", {"XDG_CONFIG_HOME=./xdg/"}, "home/.config/searchreg/registry.sqlite3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* made : {"xdg", "home", "work"}) {
      std::filesystem::remove_all(folder_ / made);
      std::filesystem::create_directories(folder_ / made);
    }
    std::string command = "cd '" + (folder_ / "work").string() + "' && exec env -u XDG_CONFIG_HOME HOME='" +
                          (folder_ / "home").string() + "'";
    for (const std::string& setting : c.environment) command += " '" + setting + "'";
    std::vector<std::string> args =
        Arguments(folder_.Write("script.txt", "select 0\ntype https://e.example.org/\nclick 1\n"));
    auto registry = std::find(args.begin(), args.end(), "--registry");
    args.erase(registry, registry + 2);
    for (const std::string& arg : args) command += " '" + arg + "'";
    ProgramResult run = RunProgram({"/bin/sh", "-c", command});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / c.store)) << c.store;
    // Nothing anywhere else: not beside the current folder, not in the other place.
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "work"));
    for (const char* other : {"xdg", "home"}) {
      if (std::string(c.store).rfind(other, 0) == 0) continue;
      EXPECT_TRUE(std::filesystem::is_empty(folder_ / other)) << other;
    }
  }
}

}  // namespace
