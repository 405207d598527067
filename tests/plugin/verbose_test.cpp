// searchreg-host --verbose over a catalogue with one file of each kind the
// loader passes over: each is named with its reason on standard error,
// with the parser's complaints and what loaded. Without it, not a word.
#include <sys/stat.h>
#include <unistd.h>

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
  EXPECT_EQ(run.err,
            "searchreg: InfoSeek.xml: passed over: skipped by name\n"
            "xml: line 2, column 9: bare & kept as a literal & (write &amp;)\n"
            "searchreg: amp.xml: loaded \"A & B\", 0 fields\n"
            "searchreg: dangling.xml: passed over: not a regular file\n"
            "searchreg: empty.xml: passed over: empty\n"
            "searchreg: fifo.xml: passed over: not a regular file\n"
            "searchreg: folder.xml: passed over: not a regular file\n"
            "searchreg: good.xml: loaded \"Good\", 2 fields\n"
            "searchreg: locked.xml: passed over: cannot be read\n"
            "searchreg: other.xml: passed over: no searchregist root\n"
            "xml: line 4, column 1: Premature end of data in tag param line 3\n"
            "searchreg: unclosed.xml: loaded \"\\n Open\\n\", 2 fields\n");
}

// One byte is not an empty file: it is read, and found to hold no site.
class VerboseShortFiles : public HostRun {};

TEST_F(VerboseShortFiles, OneByteHasNoSearchregistRootAndOnlyNothingIsEmpty) {
  struct Case {
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"", "searchreg: f.xml: passed over: empty\n"},
      {"x", "searchreg: f.xml: passed over: no searchregist root\n"},
      {"<", "searchreg: f.xml: passed over: no searchregist root\n"},
      {std::string(1, '\0'), "searchreg: f.xml: passed over: no searchregist root\n"},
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

TEST_F(Verbose, WithoutItTheLoaderPassesOverSilently) {
  ProgramResult run = Run("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "end\t2\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
