// The plug-in's own dialog as a window: searchreg-host with the gui front
// end, driven with QTest under Qt's offscreen platform, gives the same
// dialog states, messages, pages and remembered values as the same actions
// given as a script.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "HostRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* listId = "24016";  // the field list, whose window text shows nowhere

class GuiRun : public HostRun {
 protected:
  void UseSample() { fs::copy(SAMPLE_TEMPLATES, folder_ / "templates", fs::copy_options::recursive); }

  // The actions through the gui front end, done by the driver.
  ProgramResult RunGui(const std::string& actions, std::vector<std::string> environment = {}) {
    fs::create_directories(folder_ / "templates/data");
    fs::path file = folder_.Write("actions.txt", actions);
    std::vector<std::string> args = Arguments(file);
    *std::find(args.begin(), args.end(), "script") = "gui";
    fs::create_directories(folder_ / "runtime");
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    environment.insert(
        environment.end(),
        {"QT_PLUGIN_PATH=" DRIVER_PLUGINS, "QT_QPA_GENERIC_PLUGINS=searchregdriver:" + file.string(),
         "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "LSAN_OPTIONS=suppressions=" LEAK_SUPPRESSIONS});
    return RunProgram(args, environment);
  }

  static std::vector<std::string> Offscreen() { return {"QT_QPA_PLATFORM=offscreen"}; }

  // What a run left: what it printed (the list's window text blanked), the
  // pages it published and the values it remembered. The next run starts
  // from nothing.
  struct Outcome {
    int status;
    std::string printed;  // lines, so that a failure shows their difference
    std::map<std::string, std::string> pages;
    std::map<std::string, std::string> remembered;
    bool operator==(const Outcome&) const = default;
  };

  Outcome Take(const ProgramResult& run) {
    Outcome outcome{run.status, {}, {}, Remembered()};
    for (auto& line : Split(run.out)) {
      if (line.size() > 2 && line[0] == "control" && line[1] == listId) line[2].clear();
      for (size_t field = 0; field < line.size(); ++field) outcome.printed += (field > 0 ? "\t" : "") + line[field];
      outcome.printed += "\n";
    }
    if (fs::exists(folder_ / "out"))
      for (const auto& page : fs::directory_iterator(folder_ / "out")) {
        std::ifstream in(page.path(), std::ios::binary);
        outcome.pages[page.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    fs::remove_all(folder_ / "out");
    fs::remove(registry_);
    return outcome;
  }
};

TEST_F(GuiRun, APersonsActionsInTheWindowComeToWhatTheSameScriptGives) {
  struct Case {
    const char* what;
    const char* script;
    const char* gui;  // when it differs from the script
  };
  const Case cases[] = {
      {"filled row by row, then OK",
       "select 0\ntype https://www.example.org/\nselect 1\ntype 和菓子 & 茶\nselect 2\ntype 手作りの店\nselect 3\n"
       "type shop@example.org\nselect 4\nclick 24022\ndump\nselect 5\ntype 和菓子 茶\ndump\nclick 1\n",
       nullptr},
      {"a choice changed, a row left empty: the message, then Cancel",
       "select 4\nclick 24023\ndump\nclick 24022\nselect 0\ntype https://x.example/\nclick 1\ndump\nclick 2\n",
       nullptr},
      {"Tab and Shift-Tab along the controls, Enter on OK",
       "key Tab\ndump\nkey Tab\ndump\nkey Shift-Tab\nkey Shift-Tab\nkey Down\nkey Down\ndump\nkey Tab\nkey Tab\n"
       "key Tab\ndump\nkey Enter\n",
       nullptr},
      {"Japanese through the input method",
       "select 1\ntype 日本語の店\nselect 0\ntype https://ja.example/\ndump\nclick 1\ndump\nkey Escape\n",
       "select 1\nime 日本語の店\nselect 0\ntype https://ja.example/\ndump\nclick 1\ndump\nkey Escape\n"},
      {"Escape cancels", "select 0\ntype https://x.example/\nkey Escape\n", nullptr},
      {"the close box cancels", "select 1\ntype 途中\n", "select 1\ntype 途中\nclose\n"},
      {"Help answered by the host", "click 57670\ndump\nkey Escape\n", nullptr},
  };
  UseSample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome script = Take(Run(c.script));
    ProgramResult guiRun = RunGui(c.gui != nullptr ? c.gui : c.script, Offscreen());
    Outcome gui = Take(guiRun);
    EXPECT_EQ(gui.status, 0) << guiRun.err;
    EXPECT_EQ(gui.printed, script.printed);
    EXPECT_EQ(gui.pages, script.pages);
    EXPECT_EQ(gui.remembered, script.remembered);
  }
}

}  // namespace
