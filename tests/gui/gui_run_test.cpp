// The plug-in's own dialog as a window: searchreg-host with the gui front
// end, driven with QTest under Qt's offscreen platform, gives the same
// dialog states, messages, pages and remembered values as the same actions
// given as a script.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "HostRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* listId = "24016";  // the field list, whose window text shows nowhere

class GuiRun : public HostRun {
 protected:
  void UseSample() { fs::copy(SAMPLE_TEMPLATES, folder_ / "templates", fs::copy_options::recursive); }

  // searchreg-host's command line for the gui front end, the driver to do
  // the actions, and the environment that has Qt load it.
  std::vector<std::string> GuiArguments(const std::string& actions, std::vector<std::string>& environment) {
    fs::create_directories(folder_ / "templates/data");
    fs::create_directories(folder_ / "runtime");
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    fs::path file = folder_.Write("actions.txt", actions);
    environment.insert(
        environment.end(),
        {"QT_PLUGIN_PATH=" DRIVER_PLUGINS, "QT_QPA_GENERIC_PLUGINS=searchregdriver:" + file.string(),
         "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "LSAN_OPTIONS=suppressions=" LEAK_SUPPRESSIONS});
    std::vector<std::string> args = Arguments(file);
    *std::find(args.begin(), args.end(), "script") = "gui";
    return args;
  }

  ProgramResult RunGui(const std::string& actions, std::vector<std::string> environment = {}) {
    std::vector<std::string> args = GuiArguments(actions, environment);
    return RunProgram(args, environment);
  }

  static std::vector<std::string> Offscreen() { return {"QT_QPA_PLATFORM=offscreen"}; }

  // A shell command that runs searchreg-host on the sample with the front
  // end it chooses (no --ui, no --script) and the options given.
  std::string DefaultRunCommand(const std::vector<std::string>& options, std::vector<std::string>& environment) {
    std::vector<std::string> args = GuiArguments("dump\n", environment);
    args.erase(std::find(args.begin(), args.end(), "--ui"), args.end() - 2);
    args.insert(args.end(), options.begin(), options.end());
    std::string command = "exec";
    for (const std::string& arg : args) command += " '" + arg + "'";
    return command;
  }

  // The run on a terminal of its own, 80 x 24, the controlling terminal of
  // a session of its own, where a person presses Escape once the screen
  // has changed to the dialog's; what the terminal was sent.
  std::string RunOnTerminal(const std::string& command, const std::vector<std::string>& environment,
                            ProgramResult& run) {
    int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal, 0);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return "";
    winsize size{24, 80, 0, 0};
    ioctl(terminal, TIOCSWINSZ, &size);
    std::string shown;
    std::atomic<bool> ended = false;
    std::thread person([&] {
      bool pressed = false;
      char buffer[4096];
      for (pollfd ready{terminal, POLLIN, 0}; !ended || poll(&ready, 1, 0) > 0;) {
        if (poll(&ready, 1, 100) <= 0) continue;
        ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) break;  // every side of the terminal closed
        shown.append(buffer, got);
        if (!pressed && shown.find("\x1b[?1049h") != std::string::npos) pressed = write(terminal, "\x1b", 1) == 1;
      }
    });
    std::vector<std::string> withTerminal = environment;
    withTerminal.insert(withTerminal.end(), {"TERM=xterm", "ESCDELAY=25"});
    run = RunProgram(
        {"/usr/bin/timeout", "30", "/usr/bin/setsid", "--wait", "/bin/sh", "-c", command + " <" + ptsname(terminal)},
        withTerminal);
    ended = true;
    person.join();
    close(terminal);
    return shown;
  }

  // Where xvfb-run is, or empty.
  static std::string XvfbRun() {
    std::string path = RunProgram({"/bin/sh", "-c", "command -v xvfb-run"}).out;
    while (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
  }

  // The actions on a real X server of the run's own (and its own
  // authority file), from a server number few others start at.
  ProgramResult RunOnXServer(const std::string& actions, std::vector<std::string> environment) {
    std::vector<std::string> args = GuiArguments(actions, environment);
    std::vector<std::string> xvfb = {XvfbRun(), "-a",
                                     "-n",      std::to_string(200 + getpid() % 500),
                                     "-f",      (folder_ / "Xauthority").string(),
                                     "-s",      "-screen 0 1600x1200x24"};
    xvfb.insert(xvfb.end(), args.begin(), args.end());
    // libxkbcommon-x11 gives strndup a buffer without a NUL after the
    // length, as strndup allows; a sanitizer's strict string checks take
    // that for an overflow.
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string sanitizer = given != nullptr ? given : "";
    setenv("ASAN_OPTIONS", (sanitizer + ":strict_string_checks=0").c_str(), 1);
    ProgramResult run = RunProgram(xvfb, environment);
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    return run;
  }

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
      {"the list's keys; arrows on a choice check the other",
       "key End\ndump\nkey Home\nkey Down\nkey Down\nkey Down\nkey Down\ndump\nclick 24022\nkey Right\ndump\n"
       "key Left\ndump\nkey Escape\n",
       nullptr},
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

// A signal that asks the program to end closes the dialog (a message box
// over it first) as its close box would: nothing is published, the status
// is 128 and the signal's number, and no action after it reaches a window.
TEST_F(GuiRun, ASignalClosesTheWindowAsItsCloseBoxWould) {
  struct Case {
    const char* what;
    const char* actions;
    int status;
  };
  const Case cases[] = {
      {"over the dialog", "select 0\ntype https://x.example/\nsignal SIGINT\ndump\n", 128 + SIGINT},
      {"over a message box", "click 1\nsignal SIGTERM\ndump\n", 128 + SIGTERM},
  };
  UseSample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramResult run = RunGui(c.actions, Offscreen());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.find("dialog\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("end\t2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("ended the dialog: nothing was published or remembered"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "out"));
  }
}

// Rows the list reads when it shows them, thousands of them, and text from
// the definitions as it is: an & is no mnemonic in a choice's label, nor in
// a row's or the prompt's.
TEST_F(GuiRun, ALongListAndTextsWithAmpersandsShowAsTheScriptHasThem) {
  std::string params = Param("choice", "部門 & 課", "type=\"radio\" select=\"R&amp;D:rd,S&amp;&amp;M:sm\"");
  for (int i = 0; i < 10000; ++i) params += Param("p" + std::to_string(i), "項目 " + std::to_string(i));
  AddSite("a.xml", Site("A", params));
  const char* actions = "select 0\nclick 24023\ndump\nselect 10000\ntype 最後 & 値\nselect 5000\nclick 1\ndump\n";
  Outcome script = Take(Run(actions));
  ProgramResult guiRun = RunGui(actions, Offscreen());
  Outcome gui = Take(guiRun);
  EXPECT_EQ(gui.status, 0) << guiRun.err;
  EXPECT_EQ(gui.printed, script.printed);
  EXPECT_NE(gui.printed.find("control\t24023\tS&&M\tchecked,focused\n"), std::string::npos);
  EXPECT_NE(gui.printed.find("row\t10000\t項目 9999\t最後 & 値\n"), std::string::npos);
}

// A text longer than a Qt line edit holds by default shows whole, and
// editing it in the window keeps the rest: the window shows the model's
// text and never cuts it.
TEST_F(GuiRun, ATextLongerThanQtsDefaultLimitIsShownAndEditedWhole) {
  AddSite("a.xml", Site("A", Param("url", "URL")));
  const std::string stored = std::string(40000, 'x') + "Z";
  const char* actions = "select 0\nkey Tab\nkey End\nkey Backspace\ndump\nclick 1\n";
  Remember({{"url", stored}});
  Outcome script = Take(Run(actions));
  Remember({{"url", stored}});
  ProgramResult guiRun = RunGui(actions, Offscreen());
  Outcome gui = Take(guiRun);
  EXPECT_EQ(gui.status, 0) << guiRun.err;
  ASSERT_EQ(script.remembered["url"], std::string(40000, 'x'));
  // Sizes first: a difference of 40,000 characters would drown the report.
  EXPECT_EQ(gui.remembered["url"].size(), script.remembered["url"].size());
  EXPECT_TRUE(gui == script);
}

// The test dialog's code, which logs every notification, hears the same from
// the window as from a script: what it changes itself comes back as
// nothing more. A second dialog and a message box after the first was
// closed with its close box still run.
TEST(GuiDialog, ItsCodeHearsFromTheWindowWhatItHearsFromAScript) {
  TempFolder folder;
  const char* both = "select 0\nclick 1003\nkey Tab\ndump\ntype 名前 & co\nkey Backspace\nclick 1004\ndump\n";
  std::string script = std::string(both) + "key Escape\nselect 1\ntype 二つ目\nclick 1\n";
  std::string gui = std::string(both) + "close\nselect 1\ntype 二つ目\nclick 1\n";
  fs::path scriptFile = folder.Write("script.txt", script), guiFile = folder.Write("gui.txt", gui);
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all);
  ProgramResult scripted = RunProgram({DIALOG_RUNNER, "script", scriptFile.string()});
  ProgramResult windowed =
      RunProgram({DIALOG_RUNNER, "gui"},
                 {"QT_QPA_PLATFORM=offscreen", "QT_PLUGIN_PATH=" DRIVER_PLUGINS,
                  "QT_QPA_GENERIC_PLUGINS=searchregdriver:" + guiFile.string(),
                  "XDG_RUNTIME_DIR=" + (folder / "runtime").string(), "LSAN_OPTIONS=suppressions=" LEAK_SUPPRESSIONS});
  ASSERT_EQ(scripted.status, 0) << scripted.err;
  ASSERT_EQ(windowed.status, 0) << windowed.err;
  std::string listText = "control\t1000\tList1\t";  // the list's window text shows nowhere
  for (size_t at; (at = scripted.out.find(listText)) != std::string::npos;)
    scripted.out.replace(at, listText.size(), "control\t1000\t\t");
  EXPECT_EQ(windowed.out, scripted.out);
  EXPECT_NE(windowed.out.find("round\t2\t1\t二つ目\n"), std::string::npos);
}

// Which front end a run takes: a script given or piped in is a script; a
// display, the window (when it can be opened); no display, the terminal
// or, with no terminal either, a script of nothing.
TEST_F(GuiRun, TheWindowIsTheDefaultWhereADisplayIsAndAskedForSaysWhyItCannotBe) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> environment;
    const char* input;  // a shell redirection of standard input
    int status;
    const char* printedStart;  // what standard output starts with
    const char* error;         // a part of standard error
  };
  const Case cases[] = {
      {"--ui gui without a display",
       {"--ui", "gui"},
       {},
       "</dev/null",
       1,
       "",
       "searchreg-host: cannot show the dialog as a window: no display: neither WAYLAND_DISPLAY nor DISPLAY is set"},
      {"--ui gui with a display no server answers",
       {"--ui", "gui"},
       {"DISPLAY=:4093"},
       "</dev/null",
       1,
       "",
       "cannot open the X display :4093"},
      {"a display, no script: the window",
       {},
       {"DISPLAY=:4093", "QT_QPA_PLATFORM=offscreen"},
       "</dev/null",
       0,
       "dialog\t",
       ""},
      {"a display that cannot be opened: as before", {}, {"DISPLAY=:4093"}, "</dev/null", 0, "end\t2", ""},
      {"platforms for Qt to try in turn: the first that can show the window",
       {"--ui", "gui"},
       {"DISPLAY=:4093", "QT_QPA_PLATFORM=xcb;bogus;linuxfb:fb=/nonexistent/fb;vnc:port=0;offscreen"},
       "</dev/null",
       0,
       "dialog\t",
       "QVncServer created"},  // what Qt's VNC platform says when it starts
      {"a display and a piped script: the script",
       {},
       {"DISPLAY=:4093", "QT_QPA_PLATFORM=offscreen"},
       "<<'END'\nclick 2\nEND",
       0,
       "end\t2",
       ""},
      {"no display: as before", {}, {}, "</dev/null", 0, "end\t2", ""},
  };
  UseSample();
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> environment = c.environment;
    std::string command = DefaultRunCommand(c.options, environment);
    ProgramResult run = RunProgram({"/bin/sh", "-c", command + " " + c.input}, environment);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.substr(0, std::string(c.printedStart).size()), c.printedStart) << run.out;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

// Platforms QT_QPA_PLATFORM names (Qt tries a list of them in turn) where
// none can show the window here, the way each fails: asked for, the window
// is refused with the cause; by default the terminal shows the dialog, as
// where there is no display. Qt itself would end the process.
TEST_F(GuiRun, APlatformNamedForQtThatCannotShowTheWindowIsRefusedWithItsCause) {
  struct Case {
    const char* platforms;
    const char* cause;  // a part of the refusal
  };
  const Case cases[] = {
      {"xcb", ": cannot open the X display :4093"},
      {"wayland;xcb", "; cannot open the X display :4093"},  // with or without Qt's Wayland support
      {"bogus", ": Qt has no platform bogus (it has "},
      {"linuxfb:fb=/nonexistent/fb",
       ": the Qt platform linuxfb cannot show a window here: Failed to open framebuffer /nonexistent/fb"},
      {"vkkhrdisplay",
       ": the Qt platform vkkhrdisplay cannot show a window here: "
       "vkkhrdisplay platform plugin only supports QWindow with surfaceType == VulkanSurface"},
      {";", " names no platform"},
  };
  UseSample();
  unsetenv("WAYLAND_DISPLAY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platforms);
    std::vector<std::string> environment = {"DISPLAY=:4093", std::string("QT_QPA_PLATFORM=") + c.platforms};
    std::string command = DefaultRunCommand({"--ui", "gui"}, environment);
    ProgramResult asked = RunProgram({"/bin/sh", "-c", command + " </dev/null"}, environment);
    EXPECT_EQ(asked.status, 1) << asked.err;
    EXPECT_EQ(asked.err.rfind(
                  std::string("searchreg-host: cannot show the dialog as a window: QT_QPA_PLATFORM=") + c.platforms, 0),
              0u)
        << asked.err;
    EXPECT_NE(asked.err.find(c.cause), std::string::npos) << asked.err;
    EXPECT_EQ(asked.out, "");

    environment = {"DISPLAY=:4093", std::string("QT_QPA_PLATFORM=") + c.platforms};
    ProgramResult run;
    std::string shown = RunOnTerminal(DefaultRunCommand({}, environment), environment, run);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(shown.find("\x1b[?1049h"), std::string::npos) << "the terminal was sent: " << shown;
    EXPECT_EQ(run.out, "");  // no script of nothing instead
  }
}

struct Box {
  int x, y, width, height;
  bool Overlaps(const Box& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};

// The width and height a PNG file gives in its header.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto word = [&header](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return {word(16), word(20)};
}

// Under Xvfb, at 96 dpi, with fonts of twice that and with everything drawn
// twice as large: the controls lie inside the window apart from each other,
// their texts have the room they need, each shown one has a name for a
// screen reader, and the screen shows the window.
TEST_F(GuiRun, OnARealScreenEveryControlHasItsOwnPlaceInsideTheWindow) {
  if (XvfbRun().empty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test installs it)";
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    int scale;  // screen pixels to the window's
  };
  const Case cases[] = {
      {"96 dpi", {}, 1},
      {"fonts at 192 dpi", {"QT_FONT_DPI=192", "QT_ENABLE_HIGHDPI_SCALING=0"}, 1},
      {"drawn at twice the size", {"QT_SCALE_FACTOR=2"}, 2},
  };
  UseSample();
  int width96 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path shot = fs::path(SCREENSHOTS) / (std::string("gui-dialog-") + std::to_string(&c - cases) + ".png");
    // The choice row shows every control there is.
    ProgramResult run =
        RunOnXServer("select 4\nclick 24022\nlayout\nscreenshot " + shot.string() + "\n", c.environment);
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    std::vector<std::pair<std::string, Box>> places;
    std::map<std::string, std::string> names;
    for (const auto& line : Split(run.out)) {
      if (line[0] == "window") width = std::stoi(line[1]), height = std::stoi(line[2]);
      if (line[0] == "place") {
        Box box{std::stoi(line[2]), std::stoi(line[3]), std::stoi(line[4]), std::stoi(line[5])};
        places.emplace_back(line[1], box);
        names[line[1]] = line[7];
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.width > 0 && box.height > 0 && box.x + box.width <= width &&
                    box.y + box.height <= height)
            << "control " << line[1] << " leaves the window";
        if (line[6] == "shown") {
          EXPECT_NE(line[7], "") << "control " << line[1] << " has no accessible name";
        }
      }
      if (line[0] == "text" && std::stoi(line[4]) >= 0) {
        EXPECT_TRUE(std::stoi(line[4]) <= std::stoi(line[2]) && std::stoi(line[5]) <= std::stoi(line[3]))
            << "the text of control " << line[1] << " needs " << line[4] << " x " << line[5] << ", has " << line[2]
            << " x " << line[3];
      }
    }
    EXPECT_EQ(places.size(), 9u);
    // The list is named by its headings, the edit box by the label above it.
    EXPECT_EQ(names["24016"], "設定項目, 設定値");
    EXPECT_EQ(names["24017"], "運営者");
    for (size_t a = 0; a < places.size(); ++a)
      for (size_t b = a + 1; b < places.size(); ++b)
        EXPECT_FALSE(places[a].second.Overlaps(places[b].second))
            << "controls " << places[a].first << " and " << places[b].first << " overlap";
    EXPECT_EQ(PngSize(shot), std::make_pair(width * c.scale, height * c.scale));
    // Dialog units follow the font: twice its size, twice the window.
    if (width96 == 0) width96 = width;
    if (c.environment.size() == 2) {
      EXPECT_NEAR(width, 2 * width96, width96 / 5);  // the base units are whole pixels of a hinted font
    }
  }
}

// Platforms named for Qt to try in turn, the X server answering the last:
// the window is X's.
TEST_F(GuiRun, OnARealScreenTheNamedPlatformThatCanShowTheWindowIsTaken) {
  if (XvfbRun().empty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test installs it)";
  UseSample();
  ProgramResult run = RunOnXServer("dump\n", {"QT_QPA_PLATFORM=wayland;bogus;xcb"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("dialog\t", 0), 0u) << run.out << run.err;
}

// Nothing drives the window: a signal closes it as its close box would,
// whenever it comes, before or after the window shows.
TEST_F(GuiRun, ASignalClosesTheWindowAsCancel) {
  AddSite("a.xml", Site("サイト", Param("url", "URL") + Param("comment", "紹介")));
  std::vector<std::string> args = Arguments(folder_.Write("none.txt", ""));
  *std::find(args.begin(), args.end(), "script") = "gui";
  for (const char* wait : {"1", "3"}) {
    SCOPED_TRACE(wait);
    std::string command = "\"$@\" & sleep " + std::string(wait) + "; kill -TERM $!; wait $!";
    std::vector<std::string> shell = {"/usr/bin/timeout", "-s", "KILL", "60", "/bin/sh", "-c", command, "sh"};
    shell.insert(shell.end(), args.begin(), args.end());
    ProgramResult run =
        RunProgram(shell, {"QT_QPA_PLATFORM=offscreen", "LSAN_OPTIONS=suppressions=" LEAK_SUPPRESSIONS});
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    EXPECT_NE(run.err.find("searchreg-host: SIGTERM ended the dialog: nothing was published or remembered\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "out"));
    EXPECT_FALSE(fs::exists(registry_));
  }
}

}  // namespace
