// searchreg-host --verbose over a catalogue with one file of each kind the
// loader passes over: each is named with its reason on standard error,
// with the parser's complaints and what loaded. Without it, not a word.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostRun.h"

namespace {

class Verbose : public HostRun {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::path data = folder_ / "templates/data";
    AddSite("InfoSeek.xml", Site("skipped", ""));
    fs::create_directories(data / "folder.xml");
    ASSERT_EQ(mkfifo((data / "fifo.xml").c_str(), 0600), 0);
    fs::create_symlink(folder_ / "missing", data / "dangling.xml");
    // Refused even to root: the kernel keeps this file write-only.
    fs::create_symlink("/proc/sys/vm/drop_caches", data / "locked.xml");
    AddSite("empty.xml", "");
    AddSite("other.xml", "<sites><name>x</name></sites>");
    AddSite("amp.xml", "<searchregist>\n<name>A & B</name>\n</searchregist>\n");
    AddSite("unclosed.xml", "<searchregist><name>\n Open\n</name><paramlist>" + Param("a", "A") + "<param>\n");
    AddSite("good.xml", Site("Good", Param("url", "URL") + Param("comment", "Comment")));
  }
};

TEST_F(Verbose, NamesEveryFilePassedOverWithItsReason) {
  ProgramResult run = Run("", {"--verbose"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "end\t2\n");
  // Each line starts with the file's path; the parser's complaints come with
  // their line and column, before the line of the file they are about.
  std::string data = (folder_ / "templates/data/").string();
  EXPECT_EQ(run.err, data + "InfoSeek.xml: passed over: skipped by name\n" +  //
                         data + "amp.xml:2:9: bare & kept as a literal & (write &amp;)\n" + data +
                         "amp.xml: loaded \"A & B\", 0 fields\n" +  //
                         data + "dangling.xml: passed over: not a regular file\n" + data +
                         "empty.xml: passed over: empty\n" +  //
                         data + "fifo.xml: passed over: not a regular file\n" + data +
                         "folder.xml: passed over: not a regular file\n" + data +
                         "good.xml: loaded \"Good\", 2 fields\n" + data + "locked.xml: passed over: cannot be read\n" +
                         data + "other.xml: passed over: no searchregist root\n" + data +
                         "unclosed.xml:4:1: Premature end of data in tag param line 3\n" + data +
                         "unclosed.xml: loaded \"\\n Open\\n\", 2 fields\n");
}

// One byte is not an empty file: it is read, and found to hold no site.
class VerboseShortFiles : public HostRun {};

TEST_F(VerboseShortFiles, OneByteHasNoSearchregistRootAndOnlyNothingIsEmpty) {
  struct Case {
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"", "/templates/data/f.xml: passed over: empty\n"},
      {"x", "/templates/data/f.xml: passed over: no searchregist root\n"},
      {"<", "/templates/data/f.xml: passed over: no searchregist root\n"},
      {std::string(1, '\0'), "/templates/data/f.xml: passed over: no searchregist root\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::filesystem::remove_all(folder_ / "templates");
    AddSite("f.xml", c.bytes);
    ProgramResult run = Run("", {"--verbose"});
    EXPECT_EQ(run.status, 0);
    // The parser's complaints, if any, come first.
    EXPECT_TRUE(run.err.ends_with(c.said)) << run.err;
  }
}

// A line as long as a definition file makes it (a site name, an address, a
// tag name the parser quotes) is printed whole, and the run goes on.
class VerboseLongLines : public HostRun {
 protected:
  // Whether the run ended as one that printed said; a line this long is
  // shown only by its length and its ends when it did not.
  static testing::AssertionResult Printed(const ProgramResult& run, const std::string& said) {
    if (run.status == 0 && run.out == "end\t2\n" && run.err == said) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "status " << run.status << ", out " << testing::PrintToString(run.out) << ", "
                                       << run.err.size() << " bytes on standard error, not " << said.size() << ": "
                                       << run.err.substr(0, 200) << " ... "
                                       << run.err.substr(run.err.size() - std::min<size_t>(run.err.size(), 200));
  }
};

TEST_F(VerboseLongLines, ArePrintedWhole) {
  const std::string cgi = "<cgiurl href=\"http://127.0.0.1/\" method=\"post\"/>";
  struct Case {
    std::string definition;
    std::vector<std::string> said;  // each line after the file's path
  };
  const Case cases[] = {
      {Site(std::string(30000, 'A'), Param("url", "URL")), {": loaded \"" + std::string(30000, 'A') + "\", 1 field"}},
      {Site(std::string(100000, 'A'), Param("url", "URL")), {": loaded \"" + std::string(100000, 'A') + "\", 1 field"}},
      {"<searchregist><name href=\"javascript:" + std::string(30000, 'A') + "\">x</name>" + cgi + "</searchregist>",
       {": href=\"javascript:" + std::string(30000, 'A') +
            "\" left empty: only http, https and relative addresses are published",
        ": loaded \"x\", 0 fields"}},
      {"<searchregist><name>x</name><" + std::string(40000, 'A') + "></B></searchregist>",
       {":1:40035: Opening and ending tag mismatch: " + std::string(40000, 'A') + " line 1 and B",
        ": loaded \"x\", 0 fields"}},
  };
  std::string file = (folder_ / "templates/data/f.xml").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition.substr(0, 60));
    AddSite("f.xml", c.definition);
    std::string said;
    for (const std::string& line : c.said) said += file + line + "\n";
    EXPECT_TRUE(Printed(Run("", {"--verbose"}), said));
  }
}

// The loader reads a file up to 16 MiB: its name and a site name filling it
// make a line of more than 2^24 characters.
TEST_F(VerboseLongLines, ASiteAsLargeAsTheLoaderReadsIsTracedWhole) {
  const std::string head = "<searchregist><name>";
  const std::string tail = "</name><cgiurl href=\"http://127.0.0.1/\" method=\"post\"/></searchregist>";
  const std::string name(16 * 1024 * 1024 - head.size() - tail.size(), 'A');
  const std::string file = std::string(200, 'f') + ".xml";
  AddSite(file, head + name + tail);
  const std::string line = ": loaded \"" + name + "\", 0 fields\n";
  ASSERT_GT(("searchreg: " + file + line).size(), size_t{1} << 24);
  EXPECT_TRUE(Printed(Run("", {"--verbose"}), (folder_ / "templates/data" / file).string() + line));
}

TEST_F(Verbose, WithoutItTheLoaderPassesOverSilently) {
  ProgramResult run = Run("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "end\t2\n");
  EXPECT_EQ(run.err, "");
}

// A name no wide text can carry is passed over by the file finder, which
// names it whole, as its bytes, in the folder it lies in.
TEST_F(VerboseShortFiles, ANameThatIsNotUtf8OrHoldsABackslashIsShownInItsFolderAsItsBytes) {
  AddSite("good.xml", Site("Good", Param("url", "URL")));
  AddSite("bad\xff.xml", Site("Bad", ""));
  AddSite("back\\slash.xml", Site("Back", ""));
  folder_.Write("templates/top\xfe.css", "");
  ProgramResult run = Run("select 0\ntype https://e.example.org/\nclick 1\n", {"--verbose"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.err.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  std::string templates = (folder_ / "templates/").string();
  const std::string reason = ": passed over: the name is not UTF-8 or holds a backslash";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       templates + "data/back\\\\slash.xml" + reason, templates + "data/bad\\xff.xml" + reason,
                       templates + "data/good.xml: loaded \"Good\", 1 field", templates + "top\\xfe.css" + reason}));
}

// As the plug-in names it, link/../templates is ./templates, wherever the
// link leads: its files are the ones named.
class VerboseThroughALink : public HostRun {};

TEST_F(VerboseThroughALink, NamesTheFilesOfTheFolderAsThePluginNamesIt) {
  AddSite("empty.xml", "");
  std::filesystem::create_directories(folder_ / "deep/inner/templates/data");
  std::filesystem::create_directory_symlink(folder_ / "deep/inner", folder_ / "link");
  std::vector<std::string> args = Arguments(folder_.Write("script.txt", ""));
  args[4] = "link/../templates";
  args.push_back("--verbose");
  std::string script = "cd '" + folder_.path().string() + "' && exec";
  for (const std::string& arg : args) script += " '" + arg + "'";
  ProgramResult run = RunProgram({"/bin/sh", "-c", script});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "templates/data/empty.xml: passed over: empty\n");
}

}  // namespace
