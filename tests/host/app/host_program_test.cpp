// searchreg-host as a user meets it: options, exit statuses and messages.
#include <sys/stat.h>

#include <tuple>

#include <gtest/gtest.h>

#include "RunProgram.h"

namespace {

// Runs the built host program as a child process and checks it from outside, by its exit status,
// its two output streams and what it leaves on disk. The fake plug-in stands where the real one
// would be and prints the folders and site it was handed, which shows how the options were
// understood. googletest builds a new fixture for each test, so folder_ is not shared between
// them.
class HostProgram : public ::testing::Test {
 protected:
  // The test's folder is the template folder too: a catalogue there, though
  // the fake plug-in loads none, keeps the run from warning of its absence.
  HostProgram() { std::filesystem::create_directory(folder_ / "data"); }

  // The arguments come by value because the program's path is put in front of them. The mode
  // travels in the environment, where the plug-in reads it; an empty one matches none of its
  // failure modes, so it prints what it was given.
  ProgramResult Run(std::vector<std::string> args, const std::string& mode = "") {
    args.insert(args.begin(), HOST_PROGRAM);
    return RunProgram(args, {"FAKE_PLUGIN_MODE=" + mode});
  }
  // The pairs go after the caller's options. A case about an option that lacks its value therefore
  // cannot use this: "--plugin" would follow that option.
  std::vector<std::string> WithFakePlugin(std::vector<std::string> args) {
    args.insert(args.end(), {"--plugin", FAKE_PLUGIN, "--template", folder_.path().string(), "--output",
                             (folder_ / "out").string()});
    return args;
  }

  // The program with these arguments, as a shell command.
  static std::string Command(const std::vector<std::string>& args) {
    // exec puts the program in the shell's place, so the status seen is the program's own. Single
    // quotes keep backslashes and odd bytes as they are; an argument must not itself hold a single
    // quote.
    std::string command = std::string("exec '") + HOST_PROGRAM + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    return command;
  }

  // Initialised before the constructor's body runs, which already makes a folder in it.
  TempFolder folder_;
};

// The values are given both as "--url VALUE" and as "--alternate-url=VALUE". The Japanese comment
// shows that text beyond ASCII survives the way into the site object's wide strings and back to
// UTF-8.
TEST_F(HostProgram, PassesItsSiteObjectFromTheOptions) {
  ProgramResult run = Run(WithFakePlugin({"--url", "https://www.example.org/",
                                          "--alternate-url=https://alt.example.org/", "--comment", "日本語のサイト"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // Both folders were passed without a final slash, so the slashes expected here are the host's
  // work.
  EXPECT_EQ(run.out, "template=" + folder_.path().string() + "/ output=" + (folder_ / "out/").string() +
                         "\nurl=https://www.example.org/ alternate=https://alt.example.org/ comment=日本語のサイト\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));  // made only by publishing, which this plug-in does not

  // With no site the plug-in's entry is called with a null pointer, which it reports as "site:
  // none".
  run = Run(WithFakePlugin({"--no-site"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nsite: none\n"), std::string::npos);
}

// Status 1 stands for a run that failed, 2 for a command line that was refused. The first cases
// fail inside the plug-in: by the code it returns on connection, or by an exception that has to
// cross from the plug-in to the host and become a message there.
TEST_F(HostProgram, ReportsFailuresWithTheirCause) {
  struct Case {
    const char* mode;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string usage = "\nTry 'searchreg-host --help'.\n";
  const Case cases[] = {
      {"refuse", WithFakePlugin({}), 1, "searchreg-host: the plug-in refused the connection (code 3)\n"},
      {"invalid-arg", WithFakePlugin({}), 1, "searchreg-host: invalid argument (an index or a value out of range)\n"},
      {"file-error", WithFakePlugin({}), 1, "searchreg-host: /out/regist.htm: the disk is full\n"},
      {"std-error", WithFakePlugin({}), 1, "searchreg-host: something broke\n"},
      {"",
       {"--plugin", "/nonexistent/searchreg.so"},
       1,
       "searchreg-host: cannot load the plug-in: /nonexistent/searchreg.so: cannot open shared object file: No such "
       "file or directory\n"},
      {"", {"--frobnicate"}, 2, "searchreg-host: unknown option --frobnicate\nTry 'searchreg-host --help'.\n"},
      {"", {"--url"}, 2, "searchreg-host: option --url needs a value\nTry 'searchreg-host --help'.\n"},
      {"", {"stray"}, 2, "searchreg-host: unexpected argument stray\nTry 'searchreg-host --help'.\n"},
      // Named to the loader in Windows' way, a\b.so would open a/b.so.
      {"",
       {"--plugin", "/nonexistent/a\\b.so"},
       1,
       "searchreg-host: cannot load the plug-in /nonexistent/a\\\\b.so: its path holds a backslash\n"},
      // Where an empty value means nothing, it is not taken for the default.
      {"", {"--template", ""}, 2, "searchreg-host: option --template needs a value, not an empty one" + usage},
      {"", {"--output="}, 2, "searchreg-host: option --output needs a value, not an empty one" + usage},
      {"", {"--plugin", ""}, 2, "searchreg-host: option --plugin needs a value, not an empty one" + usage},
      {"", {"--registry", ""}, 2, "searchreg-host: option --registry needs a value, not an empty one" + usage},
      {"", {"--codepage", ""}, 2, "searchreg-host: option --codepage needs a value, not an empty one" + usage},
      {"", {"--script", ""}, 2, "searchreg-host: option --script needs a value, not an empty one" + usage},
  };
  for (const Case& c : cases) {
    ProgramResult run = Run(c.args, c.mode);
    EXPECT_EQ(run.status, c.status) << c.message;
    // The whole of standard error is compared, so one extra warning fails the case. That is why
    // the constructor makes the data folder.
    EXPECT_EQ(run.err, c.message);
  }
}

TEST_F(HostProgram, FoldersAreAbsoluteWithATrailingSeparator) {
  std::filesystem::create_directories(folder_ / "work/tpl");
  // Both folders are relative and spelled untidily. From the folder work, "tpl/" becomes work/tpl/
  // and "./out/../site" becomes work/site/; work/out is never made, so the path has to be resolved
  // without it.
  std::vector<std::string> args = {HOST_PROGRAM, "--plugin", FAKE_PLUGIN,    "--template",
                                   "tpl/",       "--output", "./out/../site"};
  std::string script = "cd '" + (folder_ / "work").string() + "' && exec";
  for (const std::string& arg : args) script += " '" + arg + "'";
  ProgramResult run = RunProgram({"/bin/sh", "-c", script}, {"FAKE_PLUGIN_MODE="});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string work = (folder_ / "work").string();
  // Only the first line of the output holds the folders; the site's line after it is cut off.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "template=" + work + "/tpl/ output=" + work + "/site/");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "work/site"));  // made only by publishing
}

TEST_F(HostProgram, UnknownCodePageIsBadUsage) {
  ProgramResult run = Run(WithFakePlugin({"--codepage", "NO-SUCH-PAGE"}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "searchreg-host: unknown code page NO-SUCH-PAGE\nTry 'searchreg-host --help'.\n");
}

TEST_F(HostProgram, OutputFolderThatCannotBeCreated) {
  // A regular file where a parent folder should be: no folder can be made below it, whatever the
  // user's permissions.
  folder_.Write("file", "x");
  ProgramResult run = Run({"--plugin", FAKE_PLUGIN, "--output", (folder_ / "file/out").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("searchreg-host: cannot create the output folder"), std::string::npos) << run.err;
}

TEST_F(HostProgram, AnOutputFolderThatIsTheTemplateFolderIsRefused) {
  // The folder sub has to exist, or the system could not follow "tpl/sub/.." back to tpl.
  std::filesystem::create_directories(folder_ / "tpl/sub");
  std::filesystem::create_directory_symlink(folder_ / "tpl", folder_ / "link");
  // Different spellings of one folder. Comparing text, even tidied, would miss "link" and
  // "./link/", which lead to tpl only when the symbolic link is followed.
  const std::string same[] = {"tpl", "tpl/", "tpl/sub/..", "link", "./link/"};
  for (const std::string& output : same) {
    // The output stands unquoted in the command, so these spellings must stay free of spaces and
    // shell characters.
    std::string script = "cd '" + folder_.path().string() + "' && exec '" + HOST_PROGRAM + "' --plugin '" +
                         FAKE_PLUGIN + "' --template tpl --output " + output;
    ProgramResult run = RunProgram({"/bin/sh", "-c", script}, {"FAKE_PLUGIN_MODE="});
    EXPECT_EQ(run.status, 2) << output;
    // The message repeats both folders as they were typed, not as they were resolved.
    EXPECT_EQ(run.err, "searchreg-host: the output folder " + output + " is the template folder tpl\n");
    EXPECT_EQ(run.out, "");  // refused before the plug-in runs
  }
}

TEST_F(HostProgram, FolderPathsThatWouldNameAnotherFolderAreBadUsage) {
  std::filesystem::create_directories(folder_ / "work");
  const std::string usage = "\nTry 'searchreg-host --help'.\n";
  // Each row pairs the arguments with the option the message must name. Were backslashes taken as
  // separators, the first value would read ./../victim and lead out of work to a folder beside it.
  // The bytes \xff and a leading \x93 cannot occur so in UTF-8.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--output", ".\\..\\victim"}, "--output"}, {{"--output", "O\\x"}, "--output"},
      {{"--output", "site-\xff\xfe"}, "--output"}, {{"--template", "tpl\\data2"}, "--template"},
      {{"--template", "\x93\xfa"}, "--template"},
  };
  for (const auto& [args, option] : cases) {
    std::string script =
        "cd '" + (folder_ / "work").string() + "' && exec '" + HOST_PROGRAM + "' --plugin '" + FAKE_PLUGIN + "'";
    for (const std::string& arg : args) script += " '" + arg + "'";
    ProgramResult run = RunProgram({"/bin/sh", "-c", script}, {"FAKE_PLUGIN_MODE="});
    EXPECT_EQ(run.status, 2) << args[1];
    EXPECT_EQ(run.err, "searchreg-host: " + option + " takes a folder path without '\\' and in UTF-8" + usage);
    EXPECT_EQ(run.out, "");
  }
  // Where the first row would have landed with its backslashes read as separators. The check below
  // covers the rows that would have made something inside work.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "victim"));
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "work"));
}

// Text in another encoding (EUC-JP here) would be published and remembered
// as U+FFFD: it is refused, as the folders are.
TEST_F(HostProgram, TextOptionsThatAreNotUtf8AreBadUsage) {
  for (const char* option : {"--url", "--alternate-url", "--comment"}) {
    // Neither folder is given: the text is refused before the plug-in prints anything.
    ProgramResult run =
        RunProgram({HOST_PROGRAM, "--plugin", FAKE_PLUGIN, option, "\xc6\xfc\xcb\xdc"}, {"FAKE_PLUGIN_MODE="});
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_EQ(run.err,
              "searchreg-host: " + std::string(option) + " takes text in UTF-8\nTry 'searchreg-host --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

// The working folder is part of each path the plug-in is given: one holding
// '\\' or bytes that are not UTF-8 would have it name another folder.
TEST_F(HostProgram, FoldersAreCheckedWithTheWorkingFolderTheyLieIn) {
  namespace fs = std::filesystem;
  fs::create_directories(folder_ / "tpl/data");
  // An absolute path built on base does not depend on the working folder, so each failing row can
  // leave just one folder relative and expect the message to name that one.
  const std::string base = folder_.path().string(), tpl = base + "/tpl", out = base + "/out";
  const std::string backslash = ": its path holds a backslash\n",
                    notUtf8 = ": its path holds bytes that are not UTF-8\n";
  // The field work is the folder, below the test's own, in which the program is started.
  struct Case {
    std::string work;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // When --output is absent the output folder is searchreg-site in the working folder, which is
  // what the rows without it trip over. Messages show the odd bytes escaped: the folder wd\x on
  // disk appears with two backslashes, and the byte 0xff as the four characters \xff. In the last
  // row "../tpl" from wd\x reduces to tpl beside it, so the odd name drops out and the run
  // succeeds.
  const Case cases[] = {
      {"wd\\x",
       {"--template", tpl},
       2,
       "searchreg-host: the output folder " + base + "/wd\\\\x/searchreg-site cannot be named to the plug-in" +
           backslash},
      {"wd\\x",
       {"--template", "tpl", "--output", out},
       2,
       "searchreg-host: the template folder " + base + "/wd\\\\x/tpl cannot be named to the plug-in" + backslash},
      {"nu\xffx",
       {"--template", tpl},
       2,
       "searchreg-host: the output folder " + base + "/nu\\xffx/searchreg-site cannot be named to the plug-in" +
           notUtf8},
      {"nu\xffx",
       {"--template", "tpl", "--output", out, "--check"},
       2,
       "searchreg-host: the template folder " + base + "/nu\\xffx/tpl cannot be named to the plug-in" + notUtf8},
      // Taken away by name, the working folder is not named at all.
      {"wd\\x", {"--template", "../tpl", "--output", "../site"}, 0, ""},
  };
  for (const Case& c : cases) {
    // Several rows share a working folder; create_directories accepts one that is already there.
    fs::create_directories(folder_ / c.work / "tpl");
    std::string script =
        "cd '" + (folder_ / c.work).string() + "' && exec '" + HOST_PROGRAM + "' --plugin '" + FAKE_PLUGIN + "'";
    for (const std::string& arg : c.args) script += " '" + arg + "'";
    ProgramResult run = RunProgram({"/bin/sh", "-c", script}, {"FAKE_PLUGIN_MODE="});
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.err, c.message);
    // Only the row that succeeds reaches the plug-in; for the others its output must be empty.
    EXPECT_EQ(run.out,
              c.status == 0 ? "template=" + tpl + "/ output=" + base + "/site/\nurl= alternate= comment=\n" : "");
  }
  // Nothing was made where the plug-in would have gone.
  EXPECT_FALSE(fs::exists(folder_ / "wd"));
  // The name that the folder with the byte 0xff would get if that byte were replaced by U+FFFD on
  // the way.
  EXPECT_FALSE(fs::exists(folder_ / "nu\uFFFDx"));
  EXPECT_TRUE(fs::is_empty(folder_ / "wd\\x" / "tpl"));
}

TEST_F(HostProgram, TheOutputFolderIsCheckedAsThePluginNamesIt) {
  // Through a link, ".." leads elsewhere than the plug-in's lexical path does.
  std::filesystem::create_directories(folder_ / "deep/inner");
  // For the system link/../site is deep/site, since ".." is taken from the link's target. Worked
  // out on the text alone it is site in the test's folder, and that is the path the plug-in must
  // be given.
  std::filesystem::create_directory_symlink(folder_ / "deep/inner", folder_ / "link");
  ProgramResult run = Run({"--plugin", FAKE_PLUGIN, "--template", folder_.path().string(), "--output",
                           (folder_ / "link/../site").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("output=" + (folder_ / "site/").string()), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "site"));  // made only by publishing
  // Had the host tried the path as the system follows it, traces would show here.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "deep/site"));
}

TEST_F(HostProgram, AnOutputPathWithNoRoomForThePagesIsRefusedBeforeTheDialog) {
  // Folders that fit, but whose pages' temporary names pass PATH_MAX.
  std::filesystem::path deep = folder_.path();
  while (deep.string().size() < 4060) deep /= std::string(std::min<size_t>(200, 4075 - deep.string().size()), 'd');
  // The loop stops with a path of 4060 to 4076 bytes: a last name of 4075 minus the current size,
  // plus its slash, gives 4076. That is below Linux's PATH_MAX of 4096, so the folder itself can
  // be made, but a longer file name no longer fits. Names of at most 200 bytes keep each part
  // within the limit for a single name.
  std::filesystem::create_directories(deep);
  ProgramResult run = Run({"--plugin", FAKE_PLUGIN, "--template", folder_.path().string(), "--output", deep.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: cannot write to the output folder " + deep.string() + ": File name too long\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(HostProgram, ATemplateFolderThatDoesNotExistIsSaidBeforeTheDialog) {
  folder_.Write("file", "x");
  // A path that is absent and one that is a regular file get the same message.
  for (const std::string& missing : {(folder_ / "missing").string(), (folder_ / "file").string()}) {
    ProgramResult run = Run({"--plugin", FAKE_PLUGIN, "--template", missing, "--output", (folder_ / "out").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "searchreg-host: the template folder " + missing + " does not exist or is not a folder\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

// Lost output is a failure, whoever printed it: the launcher, the program or
// the plug-in.
TEST_F(HostProgram, StandardOutputThatCannotBeWrittenFailsTheRun) {
  // A first --help or --version is answered by the launcher, a --version after another option by
  // the program, and the last command's text is printed by the plug-in.
  const std::vector<std::string> commands[] = {
      {"--help"}, {"--version"}, {"--url", "x", "--version"}, {"--check"}, WithFakePlugin({})};
  const std::string pipe = (folder_ / "pipe").string();
  // Needed before the shell commands run: without the fifo, the redirections would create a
  // regular file of that name and the writes would succeed.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A full device fails on writing, and ">&-" leaves no descriptor 1 at all. For the pipe, "3<>"
  // opens both ends without waiting, which lets "4>" open the writing end at once; closing 3 then
  // takes away the last reader, and 4 becomes standard output.
  const std::pair<std::string, std::string> outputs[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
      {"3<>" + pipe + " 4>" + pipe + " 3<&- >&4", "Broken pipe"},  // a pipe nobody reads any more
  };
  for (const std::vector<std::string>& args : commands)
    for (const auto& [redirection, reason] : outputs) {
      ProgramResult run = RunProgram({"/bin/sh", "-c", Command(args) + " " + redirection}, {"FAKE_PLUGIN_MODE="});
      // A plain status 1 with a message also means that the broken pipe's signal did not end the
      // program.
      EXPECT_EQ(run.status, 1) << Command(args) << redirection;
      EXPECT_EQ(run.err, "searchreg-host: cannot write to standard output: " + reason + "\n");
    }
}

// Only what lies in a working folder that was removed cannot be found.
TEST_F(HostProgram, AWorkingFolderThatWasRemovedIsSaid) {
  const std::string gone = " is relative to a working folder that cannot be named: No such file or directory\n";
  // Each failing row leaves one path relative and makes the others absolute or unneeded, so the
  // message can name only that one. The output folder in the third row is the relative default.
  const std::tuple<std::vector<std::string>, int, std::string> cases[] = {
      {{"--check"}, 0, ""},  // the bundled sample site; no output folder
      {{"--check", "--template", "tpl"}, 1, "searchreg-host: the template folder tpl" + gone},
      {{"--plugin", FAKE_PLUGIN, "--template", folder_.path().string()},
       1,
       "searchreg-host: the output folder searchreg-site" + gone},
      {{"--plugin", "searchreg.so", "--template", folder_.path().string(), "--output", (folder_ / "out").string()},
       1,
       "searchreg-host: the plug-in searchreg.so" + gone},
      {{"--plugin", FAKE_PLUGIN, "--template", folder_.path().string(), "--output", (folder_ / "out").string(),
        "--registry", "r.db"},
       1,
       "searchreg-host: the registry r.db" + gone},
  };
  const std::string work = (folder_ / "work").string();
  for (const auto& [args, status, message] : cases) {
    // The shell makes the folder, enters it and removes it, so the program starts in a folder that
    // no longer has a name. As it is gone again afterwards, the next row's mkdir succeeds.
    ProgramResult run = RunProgram(
        {"/bin/sh", "-c", "mkdir '" + work + "' && cd '" + work + "' && rmdir '" + work + "' && " + Command(args)},
        {"FAKE_PLUGIN_MODE="});
    EXPECT_EQ(run.status, status) << Command(args);
    EXPECT_EQ(run.err, message);
    if (status == 0) {
      EXPECT_NE(run.out.find(" errors and "), std::string::npos) << run.out;
    }
  }
}

// The first --help or --version met before a fault is answered, and the
// rest not read: wherever it stands, and however it is shortened, the same
// text, so the launcher's answer to a first one is the program's.
TEST_F(HostProgram, HelpAndVersionAreAnsweredWhereverTheyStand) {
  const std::string version = "searchreg-host " SEARCHREG_VERSION "\n";
  // The expected help is taken from a real run rather than written out here. The check that
  // follows makes sure it is the help, since an empty text would otherwise match other empty ones.
  const std::string help = Run({"--help"}).out;
  EXPECT_NE(help.find("\n  --template DIR "), std::string::npos) << help;
  // The rows put faults behind the option: "stray", "--frobnicate" and a --url without its value
  // would each end with status 2 if they were read. "--vers" is long enough to be told from
  // "--verbose".
  const std::pair<std::vector<std::string>, std::string> answered[] = {
      {{"--help"}, help},
      {{"--hel"}, help},
      {{"--url", "x", "--help", "stray"}, help},
      {{"--help", "--version", "--frobnicate"}, help},
      {{"--version"}, version},
      {{"--vers"}, version},
      {{"--verbose", "--version"}, version},
      {{"--version", "--help", "--url"}, version},
  };
  for (const auto& [args, out] : answered) {
    ProgramResult run = Run(args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.out, out) << args[0];
    EXPECT_EQ(run.err, "");
  }
  // A fault before it is said instead.
  ProgramResult fault = Run({"--frobnicate", "--version"});
  // The reverse order of the rows above: the unknown option comes first, so no version is printed.
  EXPECT_EQ(fault.status, 2);
  EXPECT_EQ(fault.out, "");
}

// An installation that lacks a module: the executable alone still says what
// it is, and a run says which piece did not load.
TEST_F(HostProgram, AMissingModuleIsNamed) {
  namespace fs = std::filesystem;
  // An installation in small: the launcher in bin looks for its modules in ../lib/searchreg, seen
  // from its own place. That folder stays empty at first.
  fs::create_directories(folder_ / "bin");
  fs::create_directories(folder_ / "lib/searchreg");
  fs::path launcher = folder_ / "bin/searchreg-host";
  fs::copy_file(HOST_PROGRAM, launcher);
  for (const char* answered : {"--help", "--version"}) {
    ProgramResult run = RunProgram({launcher.string(), answered});
    EXPECT_EQ(run.status, 0) << answered << ": " << run.err;
    // The lone launcher must give the same text as the complete program.
    EXPECT_EQ(run.out, Run({answered}).out);
  }

  // The ".." stays in the path because joining does not tidy it, and the launcher's messages,
  // compared letter by letter, show it in this form.
  std::string module = (folder_ / "bin/../lib/searchreg/searchreg-host.so").string();
  ProgramResult missing = RunProgram({launcher.string(), "--url", "https://www.example.org/"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "searchreg-host: cannot load the host program: " + module +
                             ": cannot open shared object file: No such file or directory\n");

  // A module of another kind where the program should be: the plug-in, with the libraries it needs.
  fs::path built = fs::path(PLUGIN_PATH).parent_path();
  // Without these libraries the loader would already fail on the plug-in's dependencies, and the
  // check for the missing export would not be reached.
  for (const char* library : {"libhostsvc.so", "libwinmfc.so"})
    fs::copy_file(built / library, folder_ / "lib/searchreg" / library);
  fs::copy_file(PLUGIN_PATH, module);
  ProgramResult other = RunProgram({launcher.string()});
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "searchreg-host: " + module + " does not export SearchregHostMain\n");
  EXPECT_EQ(other.out, "");

  // The program, but no terminal front end.
  fs::copy_file(built / "searchreg-host.so", module, fs::copy_options::overwrite_existing);
  // The template folder has to exist, or the run would end on that complaint before it loads a
  // front end.
  fs::create_directories(folder_ / "tpl");
  ProgramResult noTerminal =
      RunProgram({launcher.string(), "--ui", "tty", "--plugin", FAKE_PLUGIN, "--template", (folder_ / "tpl").string(),
                  "--output", (folder_ / "out").string(), "--registry", (folder_ / "registry.sqlite3").string()});
  EXPECT_EQ(noTerminal.status, 1);
  EXPECT_EQ(noTerminal.err, "searchreg-host: cannot load the terminal front end: " +
                                (fs::path(module).parent_path() / "searchreg-tty.so").string() +
                                ": cannot open shared object file: No such file or directory\n");
}

// Installed under a folder whose path the plug-in's names cannot give back,
// the program's own plug-in and sample are said to be there, not missing.
TEST_F(HostProgram, AnInstallationUnderAFolderThatCannotBeNamedSaysSo) {
  namespace fs = std::filesystem;
  fs::path built = fs::path(PLUGIN_PATH).parent_path();
  fs::create_directories(folder_ / "tpl/data");
  struct Prefix {
    std::string name, shown, cause;
  };
  // The fields are the folder's name on disk, the way messages write it, and the reason given. The
  // second name is split into two literals because a hex escape takes in every hex digit after it:
  // in one piece, the f of "fix" would become part of it.
  const Prefix prefixes[] = {
      {"pre\\fix", "pre\\\\fix", "its path holds a backslash"},
      {"pre\xff"
       "fix",
       "pre\\xfffix", "its path holds bytes that are not UTF-8"},
  };
  for (const Prefix& prefix : prefixes) {
    fs::path root = folder_ / prefix.name;
    fs::create_directories(root / "bin");
    fs::create_directories(root / "lib/searchreg");
    fs::create_directories(root / "share/searchreg/templates");
    fs::copy_file(HOST_PROGRAM, root / "bin/searchreg-host");
    for (const char* module : {"searchreg-host.so", "libhostsvc.so", "libwinmfc.so", "searchreg.so"})
      fs::copy_file(built / module, root / "lib/searchreg" / module);
    // Neither --plugin nor --template is given, so the program must find its own plug-in and
    // sample from where it is installed, below the odd name.
    std::vector<std::string> args = {
        (root / "bin/searchreg-host").string(), "--ui", "script", "--output", (folder_ / "out").string(), "--registry",
        (folder_ / "registry.sqlite3").string()};
    std::string shown = folder_.path().string() + "/" + prefix.shown;
    ProgramResult sample = RunProgram(args);
    EXPECT_EQ(sample.status, 2) << prefix.shown;
    // The sample's path appears without "bin/..", while the plug-in's path below keeps it.
    EXPECT_EQ(sample.err, "searchreg-host: the template folder " + shown +
                              "/share/searchreg/templates cannot be named to the plug-in: " + prefix.cause + "\n");
    // With a template folder that can be named, the run gets past the first refusal and comes to
    // the plug-in, which lies under the same prefix. That is a failed load with status 1, not a
    // refused folder with status 2.
    args.insert(args.end(), {"--template", (folder_ / "tpl").string()});
    ProgramResult plugin = RunProgram(args);
    EXPECT_EQ(plugin.status, 1) << prefix.shown;
    EXPECT_EQ(plugin.err, "searchreg-host: cannot load the plug-in " + shown +
                              "/bin/../lib/searchreg/searchreg.so: " + prefix.cause + "\n");
  }
  // If the backslash were read as a separator, pre\fix would turn into a folder fix inside pre.
  EXPECT_FALSE(fs::exists(folder_ / "pre"));
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

}  // namespace
