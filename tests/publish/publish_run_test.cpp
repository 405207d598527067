// Whole runs of searchreg-host that publish: the output folder's files, the
// opener, and file errors reported by the host program.
#include <csignal>
#include <sys/stat.h>
#include <set>

#include "HostRun.h"

namespace {

// Starts the host as a separate program and judges it by what it leaves behind: exit status,
// standard output and error, the pages in out and the remembered values. SetUp lays down the
// templates and one site; a test then changes the definitions, the output folder or the shell
// around the host before starting it. Within one test the folder and the registry outlive a run,
// so a later run meets the pages and values of an earlier one unless the test removes them.
const char* const urlAndOk = "select 0\ntype https://e.example.org/\nclick 1\n";

class PublishRun : public HostRun {
 protected:
  // The hidden pad field puts 100000 characters into regist.htm without adding a row to the
  // dialog. That alone carries the page past the 65536 bytes RunWithSmallFiles allows, while url
  // stays row 0 for the scripts.
  void SetUp() override {
    folder_.Write("templates/index.htm", "<HTML><FRAMESET><FRAME name=result></FRAMESET></HTML>");
    folder_.Write("templates/navi.htm", "<HTML><BODY><TABLE><TR><TD>old</TD></TR></TABLE></BODY></HTML>");
    AddSite("a.xml", Site("A", Param("url", "URL") +
                                   Param("pad", "P", "hidden=\"yes\" default=\"" + std::string(100000, 'x') + "\"")));
  }

  // A run of the script by the shell, after the prelude, with its output
  // redirected.
  ProgramResult RunByShell(const std::string& prelude, const std::string& script, const std::string& redirection = "") {
    // With exec the host takes the shell's place, so the status or signal seen is its own, and it
    // inherits the prelude's limits and ignored signals. Arguments stand in single quotes and so
    // must hold none themselves; the redirection stays unquoted for the shell to interpret.
    std::string command = prelude + "exec";
    for (const std::string& arg : Arguments(folder_.Write("shell.txt", script))) command += " '" + arg + "'";
    return RunProgram({"/bin/bash", "-c", command + " " + redirection});
  }

  // OK on a run whose files may not grow past 64 KiB: the registry, the copy
  // and navi.htm fit, regist.htm does not. The prelude decides what SIGXFSZ does.
  ProgramResult RunWithSmallFiles(const std::string& prelude) {
    // bash counts ulimit -f in blocks of 1024 bytes, so 64 means 65536 bytes; a shell that counts
    // in 512 would halve the limit.
    return RunByShell(prelude + "ulimit -f 64; ", urlAndOk);
  }

  // Lists whatever lies in out, temporary files included, as a set because directory order is not
  // fixed. The folder must exist, or the iterator throws.
  std::set<std::string> OutputFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out"))
      names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(PublishRun, OkPublishesThePagesAndOpensTheStartPage) {
  ProgramResult run = Run(urlAndOk);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "end\t1\nopen: " + (folder_ / "out/index.htm").string() + "\n");
  EXPECT_NE(ReadFile(folder_ / "out/navi.htm").find("https://e.example.org/"), std::string::npos);
  EXPECT_NE(ReadFile(folder_ / "out/regist.htm").find("value=\"https://e.example.org/\""), std::string::npos);
}

TEST_F(PublishRun, UnderAnotherCodePageThePagesAreUtf8AndDeclareIt) {
  // "検索" and "名前" in CP932, the code page definition files are read in;
  // "ナビ" in a navigation page that declares no charset, so is read in it too.
  AddSite("a.xml", Site("\x8c\x9f\x8d\xf5", Param("url", "URL") + Param("name", "\x96\xbc\x91\x4f")));
  folder_.Write("templates/navi.htm", "<HTML><HEAD><TITLE>\x83\x69\x83\x72</TITLE></HEAD><BODY></BODY></HTML>");
  // The script's 和菓子 is UTF-8 although the code page is CP932: the option governs the definition
  // and template files, not the script.
  ProgramResult run =
      Run("select 0\ntype https://e.example.org/\nselect 1\ntype 和菓子\nclick 1\n", {"--codepage", "CP932"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string navi = ReadFile(folder_ / "out/navi.htm");
  EXPECT_NE(navi.find("charset=UTF-8\""), std::string::npos) << navi;
  EXPECT_NE(navi.find("<TITLE>ナビ</TITLE>"), std::string::npos) << navi;
  EXPECT_NE(navi.find("<TD width=\"150\">名前</TD><TD>和菓子</TD>"), std::string::npos) << navi;
  std::string regist = ReadFile(folder_ / "out/regist.htm");
  EXPECT_NE(regist.find("charset=UTF-8\""), std::string::npos) << regist;
  EXPECT_NE(regist.find("<TD align=\"center\">検索</TD>"), std::string::npos) << regist;
  EXPECT_NE(regist.find("name=\"post_name\" value=\"和菓子\""), std::string::npos) << regist;
}

TEST_F(PublishRun, AnOpenerThatCannotBeStartedFailsTheRun) {
  std::string opener = (folder_ / "no-such-browser").string();
  ProgramResult run = Run("select 0\ntype https://e.example.org/\nclick 1\n", {"--open-with", opener});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: cannot start " + opener + ": No such file or directory\n");
  EXPECT_EQ(run.out, "end\t1\n");
  // Publishing comes before the opener is started, so the page is complete even though the run
  // fails.
  EXPECT_NE(ReadFile(folder_ / "out/regist.htm").find("value=\"https://e.example.org/\""), std::string::npos);
}

// An opener that ran and failed did not open the page either.
TEST_F(PublishRun, AnOpenerThatFailsFailsTheRun) {
  const std::string page =
      "searchreg-host: the start page " + (folder_ / "out/index.htm").string() + " was not opened: ";
  // Started with SIGPIPE as programs expect it, though the host ignores it.
  const std::pair<std::string, std::string> openers[] = {
      {"exit 0", ""},
      {"exit 3", "exited with status 3"},
      {"kill -TERM $$", "was killed by SIGTERM"},
      {"kill -PIPE $$; exit 0", "was killed by SIGPIPE"},
  };
  // An empty failure marks the one opener that succeeds. In the last case the shell signals itself
  // before exit 0: were SIGPIPE still ignored in the opener, the kill would do nothing and the
  // opener would count as successful.
  for (const auto& [body, failure] : openers) {
    std::filesystem::path opener = folder_.Write("opener", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ProgramResult run = Run(urlAndOk, {"--open-with", opener.string()});
    EXPECT_EQ(run.status, failure.empty() ? 0 : 1) << body;
    EXPECT_EQ(run.err, failure.empty() ? "" : page + opener.string() + " " + failure + "\n");
    EXPECT_EQ(run.out, "end\t1\n");
  }
}

// The run goes on to publish; only then is the lost output said.
TEST_F(PublishRun, OutputThatCannotBeWrittenFailsTheRunAfterPublishing) {
  const std::string pipe = (folder_ / "pipe").string();
  mkfifo(pipe.c_str(), 0600);
  // Redirections apply from left to right. Opening a FIFO for writing alone would block until a
  // reader came, so descriptor 3 opens it both ways first, 4 then opens at once, and closing 3
  // leaves standard output on a pipe without a reader.
  const std::pair<std::string, std::string> outputs[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
      // A pipe nobody reads any more.
      {"3<>" + pipe + " 4>" + pipe + " 3<&- >&4", "Broken pipe"},
  };
  for (const auto& [redirection, reason] : outputs) {
    // Removing the pages and the registry of the previous case makes the checks below prove that
    // this very run published and remembered.
    std::filesystem::remove_all(folder_ / "out");
    std::filesystem::remove(registry_);
    ProgramResult run = RunByShell("", urlAndOk, redirection);
    EXPECT_EQ(run.status, 1) << redirection;
    EXPECT_EQ(run.err, "searchreg-host: cannot write to standard output: " + reason + "\n");
    EXPECT_NE(ReadFile(folder_ / "out/regist.htm").find("value=\"https://e.example.org/\""), std::string::npos);
    EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");
  }
  // A status already failing stays what it was.
  ProgramResult run = RunByShell("", "dump\nfrobnicate\n", ">/dev/full");
  // The dump supplies output to lose, and the unknown action alone gives status 2. Lost output
  // would give 1 by itself; here it only adds its message after the script's.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "script: line 2: unknown action frobnicate\nsearchreg-host: cannot write to standard output: No space left "
            "on device\n");
}

TEST_F(PublishRun, CancelPublishesNothing) {
  // The row is filled in, so nothing but the button differs from a run that publishes; cancelling
  // still counts as success.
  ProgramResult run = Run("select 0\ntype https://e.example.org/\nclick 2\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "end\t2\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));  // not even made
}

TEST_F(PublishRun, AWriteThatFailsAfterTheOpenIsReported) {
  // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the host,
  // which can then name the file and end with status 1.
  ProgramResult run = RunWithSmallFiles("trap '' XFSZ; ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: " + (folder_ / "out/regist.htm").string() + ": the file is too large\n");
  EXPECT_EQ(run.out, "end\t1\n");  // the start page was not opened
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");
}

TEST_F(PublishRun, ARunKilledWhileWritingLeavesNothingBehindTheNext) {
  ProgramResult killed = RunWithSmallFiles("");  // SIGXFSZ ends it in the middle of regist.htm
  ASSERT_EQ(killed.status, 128 + SIGXFSZ) << killed.err;
  // The leftover's name is not fixed, so only the count is checked: more than the two finished
  // pages. Without a leftover here, the exact set expected after the next run would prove nothing
  // about cleaning up.
  ASSERT_GT(OutputFiles().size(), 2u) << "the half-written page is left beside index.htm and navi.htm";
  ProgramResult next = Run(urlAndOk);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(OutputFiles(), (std::set<std::string>{"index.htm", "navi.htm", "regist.htm"}));
}

TEST_F(PublishRun, APageNotWrittenFailsTheRunAndIsNamed) {
  // A directory standing under a page's name cannot be replaced by a file. Blocking both pages
  // shows that failing on navi.htm does not keep the run from trying, and naming, regist.htm.
  std::filesystem::create_directories(folder_ / "out/navi.htm");
  std::filesystem::create_directories(folder_ / "out/regist.htm");
  ProgramResult run = Run(urlAndOk);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: " + (folder_ / "out/navi.htm").string() +
                         " was not written: access denied\nsearchreg-host: " + (folder_ / "out/regist.htm").string() +
                         " was not written: access denied\n");
  EXPECT_EQ(run.out, "end\t1\n");  // the start page was not opened
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");
}

TEST_F(PublishRun, ALinkedNavigationPageIsReplacedNotReadThrough) {
  // With the template gone, the link in out is the only navi.htm left, so TOP-SECRET would turn up
  // in the new page if the run read through it.
  std::filesystem::remove(folder_ / "templates/navi.htm");
  std::filesystem::path secret = folder_.Write("secret.htm", "<HTML><BODY>TOP-SECRET</BODY></HTML>");
  chmod(secret.c_str(), 0444);
  std::filesystem::create_directories(folder_ / "out");
  std::filesystem::create_symlink(secret, folder_ / "out/navi.htm");
  ProgramResult run = Run(urlAndOk);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::is_symlink(folder_ / "out/navi.htm"));
  std::string page = ReadFile(folder_ / "out/navi.htm");
  EXPECT_EQ(page.find("TOP-SECRET"), std::string::npos);
  EXPECT_NE(page.find("<TD>https://e.example.org/</TD>"), std::string::npos) << page;
  // Writing through the link would change this text, and making the target writable first would
  // change its mode; replacing the link itself touches neither.
  EXPECT_EQ(ReadFile(secret), "<HTML><BODY>TOP-SECRET</BODY></HTML>");
  EXPECT_EQ(ModeBits(secret), 0444u);
}

// A page's text "ナビ" and a backslash in the bytes of an encoding.
std::string Utf16(const std::string& ascii, bool littleEndian) {
  // Works for ASCII only: "<" becomes 3C 00 in little-endian order and 00 3C in big-endian. The
  // braces build two-character strings, which keep the zero byte that a C string literal would end
  // at.
  std::string bytes;
  for (char c : ascii) bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

TEST_F(PublishRun, TheNavigationPageIsReadAsItDeclares) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string head = "<HTML><HEAD><TITLE>";
  const std::string tail = "</TITLE></HEAD><BODY></BODY></HTML>";
  // ナビ is U+30CA U+30D3, hence CA 30 D3 30 after the little-endian mark and 30 CA 30 D3 after the
  // other. In the EUC-JP case the commented-out KOI8-R must not win over the real declaration. The
  // last case holds UTF-8 bytes, which decode because these runs use UTF-8 as their code page.
  const Case cases[] = {
      {"Shift_JIS in http-equiv",
       "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=Shift_JIS\"><TITLE>\x83\x69\x83\x72\\" +
           tail},
      {"EUC-JP in META charset",
       "<HTML><HEAD><!-- <meta charset=\"KOI8-R\"> --><meta charset='euc-jp'><TITLE>"
       "\xA5\xCA\xA5\xD3\\" +
           tail},
      {"a UTF-8 mark", "\xEF\xBB\xBF" + head + "\xE3\x83\x8A\xE3\x83\x93\\" + tail},
      {"a UTF-16LE mark", "\xFF\xFE" + Utf16(head, true) + "\xCA\x30\xD3\x30" + Utf16("\\" + tail, true)},
      {"a UTF-16BE mark", "\xFE\xFF" + Utf16(head, false) + "\x30\xCA\x30\xD3" + Utf16("\\" + tail, false)},
      {"a charset iconv does not know: the code page",
       "<HTML><HEAD><META charset=\"x-no-such\"><TITLE>"
       "\xE3\x83\x8A\xE3\x83\x93\\" +
           tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("templates/navi.htm", c.bytes);
    ProgramResult run = Run(urlAndOk);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string page = ReadFile(folder_ / "out/navi.htm");
    EXPECT_NE(page.find("<TITLE>ナビ\\</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find("UTF-8\""), std::string::npos) << page;  // relabelled as written
  }
}

TEST_F(PublishRun, OnlyHttpHttpsAndRelativeAddressesArePublished) {
  struct Case {
    const char* written;  // as the definition file holds it
    const char* read;     // as it reaches the page when published
    bool published;
  };
  // For refused addresses, read holds only what follows the scheme, so an address published with
  // just its scheme cut off is caught too. The variants cover a leading space, mixed case and a
  // tab inside the scheme name; in page.htm?at=12:30 the colon comes after the question mark and
  // so ends no scheme.
  const Case cases[] = {
      {"https://x.example/a?b=1&amp;c=2", "https://x.example/a?b=1&amp;c=2", true},
      {"HTTP://x.example/", "HTTP://x.example/", true},
      {"banner.gif", "banner.gif", true},
      {"//x.example/a", "//x.example/a", true},
      {"page.htm?at=12:30", "page.htm?at=12:30", true},
      {"javascript:alert(1)", "alert(1)", false},
      {" JavaScript:alert(1)", "alert(1)", false},
      {"java&#9;script:alert(1)", "alert(1)", false},
      {"data:text/html,&lt;b&gt;x", "&lt;b&gt;x", false},
      {"vbscript:msgbox", "msgbox", false},
      {"file:///etc/passwd", "/etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::string url = c.written;
    AddSite("a.xml", "<searchregist><name img=\"" + url + "\" href=\"" + url + "\">サイト</name><cgiurl href=\"" + url +
                         "\" method=\"post\"/><agreement href=\"" + url + "\">規約</agreement><paramlist>" +
                         Param("url", "URL") + "</paramlist></searchregist>");
    ProgramResult run = Run(urlAndOk);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string page = ReadFile(folder_ / "out/regist.htm");
    EXPECT_NE(page.find("<TD align=\"center\">サイト"), std::string::npos);  // the site's row is there
    size_t at = 0;
    int times = 0;
    for (; (at = page.find(c.read, at)) != std::string::npos; at += 1) ++times;
    // The definition uses the address four times: the name's img and href, the cgiurl and the
    // agreement. A refused one must vanish from all four, and its form stays with an empty action.
    EXPECT_EQ(times, c.published ? 4 : 0) << page;
    EXPECT_EQ(page.find("<FORM action=\"\"") != std::string::npos, !c.published) << page;
  }
}

TEST_F(PublishRun, ABareAmpersandInADefinitionIsKept) {
  AddSite("a.xml",
          "<searchregist><name>R & D</name><cgiurl href=\"http://x.example/cgi?a=1&b=2\" method=\"post\"/>"
          "<paramlist>" +
              Param("url", "URL") + Param("kind", "R & D", "type=\"radio\" select=\"A&B:1,C:2\"") +
              "</paramlist></searchregist>");
  // The dump comes while row 1 is selected, so the two buttons carry that row's choices.
  ProgramResult run = Run("select 0\ntype https://e.example.org/\nselect 1\nclick 24022\ndump\nclick 1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DumpRows(run.out)[1][0], "R & D");
  EXPECT_EQ(Control(run.out, 24022).first, "A&B");
  EXPECT_EQ(Control(run.out, 24023).first, "C");
  std::string page = ReadFile(folder_ / "out/regist.htm");
  // The page escapes the ampersand exactly once; escaping it twice would give &amp;amp;, which
  // these searches do not match.
  EXPECT_NE(page.find("<TD align=\"center\">R &amp; D"), std::string::npos) << page;
  EXPECT_NE(page.find("action=\"http://x.example/cgi?a=1&amp;b=2\""), std::string::npos) << page;
}

TEST_F(PublishRun, EachTwoChoiceFieldSendsItsOwnValueForThePickedPosition) {
  // The three kind fields share row 1, below the url row of a.xml. B comes first, so its choices
  // supply the row's value, while C translates the picked position into its own: second gives c
  // for B but business for C.
  AddSite("b.xml", Site("B", Param("kind", "種類", "type=\"radio\" select=\"個人:p,法人:c\"")));
  AddSite("c.xml", Site("C", Param("kind", "運営", "type=\"radio\" select=\"個人のサイト:personal,企業:business\"")));
  AddSite("d.xml", Site("D", Param("kind", "種類の文字")));
  struct Case {
    const char* what;
    const char* button;
    std::vector<std::string> sent;  // B, C, D
  };
  const Case cases[] = {
      {"the first choice", "24022", {"p", "personal", "p"}},
      {"the second choice", "24023", {"c", "business", "c"}},  // a text field takes the row's value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramResult run =
        Run("select 0\ntype https://e.example.org/\nselect 1\nclick " + std::string(c.button) + "\nclick 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string page = ReadFile(folder_ / "out/regist.htm");
    std::vector<std::string> sent;
    for (const char* site : {"B\"", "C\"", "D\""}) {
      size_t form = page.find("action=\"http://127.0.0.1/" + std::string(site));
      // Searching from the site's own form skips the same field in earlier forms; 24 is the length
      // of the searched text, so value starts just inside the quotes.
      size_t value = page.find("name=\"post_kind\" value=\"", form) + 24;
      sent.push_back(page.substr(value, page.find('"', value) - value));
    }
    EXPECT_EQ(sent, c.sent);
  }
}

}  // namespace
