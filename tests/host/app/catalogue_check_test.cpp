// searchreg-host --check over template folders holding the mistakes authors
// make: each is named at its file, line and column, in the form editors
// and compilers use, and nothing is shown or published.
#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

#include "RunProgram.h"

namespace {

namespace fs = std::filesystem;

// A site that needs nothing: each case changes one part of it.
std::string Site(const std::string& params,
                 const std::string& head = "<name>S</name>\n<cgiurl href=\"/add\" method=\"post\"/>\n") {
  return "<searchregist>\n" + head + "<paramlist>\n" + params + "</paramlist>\n</searchregist>\n";
}

// A test builds a template folder with Folder, runs the program on it with Check, and builds the
// expected text from the path Folder returned, since findings begin with that path. googletest
// makes a new fixture object for each test, so neither files nor the folder count carry over from
// one test to the next.
class CatalogueCheck : public ::testing::Test {
 protected:
  // A template folder with its pages and the given files below it.
  fs::path Folder(const std::map<std::string, std::string>& files, bool pages = true) {
    // The count goes up before it is used, so the first folder of a test is t1 and the next t2. A
    // new folder per call keeps one case's files out of the next case's check. The link test at
    // the end names t1 outright and needs its Folder call to be the first.
    std::string folder = "t" + std::to_string(++folders_);
    fs::create_directories(folder_ / folder);
    // With pages false the folder gets no index.htm or navi.htm, so a case can leave one out,
    // spell its name differently or put a link in its place.
    if (pages) {
      folder_.Write(folder + "/index.htm", "<HTML></HTML>\n");
      folder_.Write(folder + "/navi.htm", "<HTML></HTML>\n");
    }
    for (const auto& [name, bytes] : files) folder_.Write(folder + "/" + name, bytes);
    return folder_ / folder;
  }

  // The fixed options go in front, so what a caller passes, such as --codepage UTF-8, ends up
  // after them. Registry and output are named inside the temporary folder, where a test can look
  // whether the run created them.
  ProgramResult Check(const fs::path& folder, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {HOST_PROGRAM, "--check", "--template", folder.string(), "--registry",
                               (folder_ / "registry.sqlite3").string(), "--output", (folder_ / "out").string()});
    // The text handed over is a click command such as a publishing script holds. A check must
    // still print just its findings and summary, which the tests comparing the whole output would
    // notice.
    return RunProgram(args, {}, "click 1\n");
  }

  TempFolder folder_;
  // Holds the number of the last folder made, 0 before the first.
  int folders_ = 0;
};

TEST_F(CatalogueCheck, TheBundledCataloguesAreClean) {
  for (const char* catalogue : {"templates", "catalogues/indexnow"}) {
    fs::path folder = fs::path(SOURCE_FOLDER) / catalogue;
    ProgramResult run = Check(folder);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find(": error: "), std::string::npos) << run.out;
    // The number of definition files is left out of the comparison, so a catalogue may gain or
    // lose files without breaking the test. The text alone would also be found inside "10 errors
    // and 0 warnings in "; the status and the search for ": error: " above rule that out.
    EXPECT_NE(run.out.find("0 errors and 0 warnings in "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CatalogueCheck, PrintsEachFindingWhereItIsAndASummary) {
  fs::path folder =
      Folder({{"data/a.xml", Site("<param name=\"x\" value=\"x\" hiden=\"yes\">X</param>\n"
                                  "<param name=\"k\" value=\"k\" type=\"radio\" select=\"A:a\">K</param>\n")},
              {"data/b.xml", Site("<param name=\"y\" value=\"y\" default=\"1\">Y</param>\n")}});
  ProgramResult run = Check(folder);
  std::string data = (folder / "data").string();
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, which fixes the order of files and findings and the wording of
  // the counts: "2 errors" but "1 warning". Columns count from 1 and point at the attribute's
  // name: after the seven characters up to name, name="x" takes columns 8 to 15 and value="x" 17
  // to 25, so hiden starts at 27. In the second field type="radio" takes 27 to 38, which puts
  // select at 40.
  EXPECT_EQ(run.out,
            data +
                "/a.xml:5:27: error: hiden is not an attribute of <param> and is passed over; did you mean hidden?\n" +
                data +
                "/a.xml:6:40: error: select=\"A:a\" does not give two choices (label:value,label:value): both "
                "buttons are blank and OK can never succeed; it gives one choice\n" +
                data +
                "/b.xml:5:27: warning: default is sent only by a hidden field: this one sends what is entered\n"
                "2 errors and 1 warning in 2 definition files of " +
                folder.string() + "\n");
  EXPECT_EQ(run.err, "");
  // Nothing was shown, created or remembered.
  EXPECT_FALSE(fs::exists(folder_ / "out"));
  // The path is the one Check passes as --registry, so a registry opened for writing by the run
  // would show up here.
  EXPECT_FALSE(fs::exists(folder_ / "registry.sqlite3"));
}

TEST_F(CatalogueCheck, NamesEachMistakeOfAFile) {
  struct Case {
    std::string file;
    // Begins at the colon before the line number and leaves out the final line break, which the
    // loop adds.
    std::string finding;  // after the file's path
  };
  const std::string cgi = "<cgiurl href=\"/add\" method=\"post\"/>\n";
  // Findings about an element point at its opening bracket, those about an attribute at the
  // attribute's name. Parser errors point just past what was read: in the name A&bogus;B the
  // reference takes columns 8 to 14 and the error is at 15, while the warnings for &nbsp; and a
  // bare & are at the ampersand itself. In the last case the start tag fills columns 1 to 40002
  // and the end tag 40003 to 40006, hence 40007. Addresses are quoted decoded, &amp; as &, and the
  // query named stops before the # part.
  const Case cases[] = {
      {"<searchregist>\n<name>S</name>\n" + cgi +
           "<paramlst>\n<param name=\"a\" value=\"a\">A</param>\n</paramlst>\n</searchregist>\n",
       ":4:1: error: <paramlst> is not an element of a site and is passed over with what it holds; did you mean "
       "<paramlist>?"},
      {Site("<parm name=\"a\" value=\"a\">A</parm>\n"),
       ":5:1: error: <parm> is not a field (<param>) and is passed over; did you mean <param>?"},
      {Site("<param name=\"a\" value=\"a\" type=\"radoi\" select=\"A:a,B:b\">A</param>\n"),
       ":5:27: error: type=\"radoi\" is not radio, so the field is a text field; did you mean radio?"},
      {Site("<param NAME=\"a\" value=\"a\">A</param>\n"),
       ":5:8: error: NAME is not an attribute of <param> and is passed over; did you mean name?"},
      {Site("<param value=\"a\">A</param>\n"),
       ":5:1: error: <param> has no name: every field without one shares a row with an empty key"},
      {Site("<param name=\"a\">A</param>\n"),
       ":5:1: error: <param> has no value: the field would be sent as <INPUT name=\"\">, which browsers do not send"},
      {Site("<param name=\"a\" value=\"a\" hidden=\"1\" default=\"x\">A</param>\n"),
       ":5:27: warning: hidden=\"1\" shows the field: only yes and true (in any letter case) hide it"},
      {Site("<param name=\"a\" value=\"a\" type=\"radio\" select=\"個人:p，企業:b\">A</param>\n"),
       ":5:40: error: select=\"個人:p，企業:b\" does not give two choices (label:value,label:value): both buttons are "
       "blank and OK can never succeed; the comma between the choices is the full-width '，', not ','"},
      {Site("<param name=\"a\" value=\"a\" type=\"radio\" select=\"personal;business\">A</param>\n"),
       ":5:40: error: select=\"personal;business\" does not give two choices (label:value,label:value): both buttons "
       "are blank and OK can never succeed; each choice needs a label and a value, label:value, the two separated by "
       "','"},
      {Site("<param name=\"a\" value=\"a\" type=\"Radio\">A</param>\n"),
       ":5:1: error: a two-choice field without select: both buttons are blank and OK can never succeed"},
      {Site("<param name=\"a\" value=\"a\" type=\"radio\" select=\":a,B:b\">A</param>\n"),
       ":5:40: error: select=\":a,B:b\" gives a choice without a label: its button is blank, and picking it leaves the "
       "row "
       "empty, which OK refuses"},
      {Site("", "<name>S</name>\n<cgiurl method=\"get\"/>\n"),
       ":3:1: error: <cgiurl> has no href: the site's form would be sent to regist.htm itself"},
      {Site("", "<name>S</name>\n<cgiurl href=\"/add\"/>\n"),
       ":3:1: error: <cgiurl> has no method: write method=\"post\" or method=\"get\", as the site expects"},
      {Site("", cgi), ":1:1: error: the site has no <name>: its form on the registration page has no caption"},
      {Site("", "<name><b>S</b></name>\n" + cgi),
       ":2:1: error: the site has no name: its form on the registration page has no caption"},
      {Site("", "<name>S</name>\n"),
       ":1:1: error: the site has no <cgiurl>: its form would be sent to regist.htm itself"},
      {Site("", "<name href=\" JavaScript:alert(1)\">S</name>\n" + cgi),
       ":2:7: error: href=\" JavaScript:alert(1)\" is left empty: only http:, https: and relative addresses are "
       "published"},
      {Site("", "<name>S</name>\n<cgiurl href=\"data:text/html,x\" method=\"get\"/>\n"),
       ":3:9: error: href=\"data:text/html,x\" is left empty: only http:, https: and relative addresses are published"},
      {Site("", "<name>S</name>\n<cgiurl href=\"https://b/getq?mode=add&amp;lang=ja#f\" method=\"get\"/>\n"),
       ":3:9: warning: href=\"https://b/getq?mode=add&lang=ja#f\" holds a query, \"mode=add&lang=ja\", which browsers "
       "drop when they send the form by get: give each of its fields as a hidden <param>"},
      {Site("", "<name>S</name>\n<cgiurl href=\"/add?x=1\" method=\" post\"/>\n"),
       ":3:9: warning: href=\"/add?x=1\" holds a query, \"x=1\", which browsers drop when they send the form by get: "
       "give each of its fields as a hidden <param>"},
      {Site("", "<name img=\"images/b.gif\">S</name>\n" + cgi),
       ":2:7: warning: img=\"images/b.gif\" names no top-level file of the template folder: relative addresses "
       "resolve against the output folder, where only the template folder's top-level files are copied"},
      {Site("", "<name>S</name>\n" + cgi + "<param name=\"a\" value=\"a\">A</param>\n"),
       ":4:1: error: <param> outside a <paramlist> is passed over: the field is not loaded"},
      {Site("", "<name>A&bogus;B</name>\n" + cgi),
       ":2:15: error: Entity 'bogus' not defined: the reference does not decode (XML knows &amp; &lt; &gt; &quot; "
       "&apos; and numeric references such as &#160;)"},
      {Site("", "<name>A&nbsp;B</name>\n" + cgi), ":2:8: warning: &nbsp; read as HTML reads it (write &#160;)"},
      {Site("", "<name>A&#0;</name>\n" + cgi),
       ":2:12: error: xmlParseCharRef: invalid xmlChar value 0: the character reference does not decode to a character "
       "XML allows"},
      {Site("", "<name>A & B</name>\n" + cgi), ":2:9: warning: bare & kept as a literal & (write &amp;)"},
      {"<sites><name>x</name></sites>\n",
       ":1:1: error: no <searchregist> root element: the file gives no site and is passed over"},
      {"<searchregist>\n<name>S</name>\n" + cgi + "<paramlist>\n<param name=\"a\" value=\"a\">A\n",
       ":6:1: error: Premature end of data in tag param line 5"},
      // The parser quotes a name however long it is.
      {Site("", "<name>S</name>\n" + cgi + "<" + std::string(40000, 'A') + "></B>\n"),
       ":4:40007: error: Opening and ending tag mismatch: " + std::string(40000, 'A') + " line 4 and B"},
  };
  for (const Case& c : cases) {
    fs::path folder = Folder({{"data/a.xml", c.file}});
    ProgramResult run = Check(folder);
    std::string expected = (folder / "data/a.xml").string() + c.finding + "\n";
    // Searching instead of comparing the whole output lets a file give further findings. The line
    // break at the end of expected still fixes the finding up to its last character.
    EXPECT_NE(run.out.find(expected), std::string::npos) << c.file << "\nexpected: " << expected << "printed:\n"
                                                         << run.out;
    // The expected status is read off the finding's own severity: errors make the run fail,
    // warnings alone leave it at 0. A case expecting a warning must therefore hold no error
    // anywhere in its file, or the status check fails.
    bool error = c.finding.find(": error: ") != std::string::npos;
    EXPECT_EQ(run.status, error ? 1 : 0) << run.out;
  }
}

// A later name or agreement without text keeps the text before it, as the
// loader keeps it; relative addresses are named only where the output folder
// cannot have what they name.
TEST_F(CatalogueCheck, ChecksWhatTheLoaderKeepsAndThePagesReach) {
  fs::path folder = Folder({{"data/a.xml",
                             "<searchregist>\n"
                             "<name img=\"https://b/a.gif\" href=\"https://b/\">First</name>\n"
                             "<cgiurl href=\"https://b/add?a=1&amp;b=2\" method=\"POST\"/>\n"
                             "<agreement href=\"https://b/t\">Terms</agreement>\n"
                             "<name img=\"./b%2Egif?v=2\" href=\"../home.htm\"/>\n"
                             "<agreement href=\"docs/terms.htm\"/>\n"
                             "<paramlist><param name=\"a\" value=\"a\">A</param></paramlist>\n"
                             "</searchregist>\n"},
                            {"b.gif", "GIF89a"},
                            {"docs/terms.htm", "<HTML></HTML>\n"}});
  ProgramResult run = Check(folder);
  std::string file = (folder / "data/a.xml").string();
  EXPECT_EQ(run.out, file +
                         ":5:1: warning: a second <name> without text replaces the attributes of the one on line 2; "
                         "the text given before stays\n" +
                         file +
                         ":6:1: warning: a second <agreement> without text replaces the attributes of the one on "
                         "line 4; the text given before stays\n" +
                         file +
                         ":6:12: warning: href=\"docs/terms.htm\" names a file below the template folder: relative "
                         "addresses resolve against the output folder, where only the template folder's top-level "
                         "files are copied\n"
                         "0 errors and 3 warnings in 1 definition file of " +
                         folder.string() + "\n");
  // Three warnings and no error still count as success.
  EXPECT_EQ(run.status, 0);
  // A link leading out of the template folder is not copied.
  folder_.Write("elsewhere.gif", "GIF89a");
  // The file has to go first, since a link cannot be created at a path that exists. The address in
  // a.xml stays as it was, so the new finding at 5:7 comes from the link alone.
  fs::remove(folder / "b.gif");
  fs::create_symlink(folder_ / "elsewhere.gif", folder / "b.gif");
  EXPECT_NE(Check(folder).out.find(file + ":5:7: warning: img=\"./b%2Egif?v=2\" names no top-level file"),
            std::string::npos);
  // "." and "sub/.." name the output folder itself, which is there.
  fs::path dots =
      Folder({{"data/a.xml", Site("",
                                  "<name href=\"sub/..\">S</name>\n<cgiurl href=\"/add\" method=\"post\"/>\n"
                                  "<agreement href=\".\">T</agreement>\n")},
              {"sub/x.htm", ""}});
  // The file sub/x.htm makes sub a real folder, so "sub/.." is resolved through something that
  // exists. Just the one kind of finding is looked for, and the run may print others.
  ProgramResult dotted = Check(dots);
  EXPECT_EQ(dotted.out.find(" names a file below"), std::string::npos) << dotted.out;
}

TEST_F(CatalogueCheck, NamesWhatTheFolderLacks) {
  struct Case {
    std::map<std::string, std::string> files;
    bool pages;
    std::string finding;  // after the folder's path
  };
  // No fields, but a name and a complete cgiurl, so the findings expected below come from the
  // folder or the file's size and not from the site.
  const std::string good = Site("");
  // What the loader passes over for its size, well-formed as it is.
  std::string tooLarge = "<!--" + std::string(16 * 1024 * 1024, '-') + "->" + good;
  // The loop gives a0 to a1000, which is 1001 attributes, and name and value bring the tag to
  // 1003, past the limit of 1000. Their names differ because XML allows an attribute name once per
  // tag.
  std::string attributes;
  for (int i = 0; i <= 1000; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
  const std::string tooManyAttributes = Site("<param name=\"n\" value=\"v\"" + attributes + ">N</param>\n");
  // Cases about index.htm or navi.htm pass false for pages and list by hand the pages that should
  // be there. Otherwise Folder would write the very page whose absence is tested.
  const Case cases[] = {
      {{{"Data/a.xml", good}},
       true,
       "/data: error: no data folder, so no site is loaded: Data/ is there, and the folder's name must be data, in "
       "lower "
       "case"},
      {{{"index.htm", ""}},
       false,
       "/data: error: no data folder, so no site is loaded: the definition files go in data/"},
      {{{"data/a.txt", good}}, true, "/data: error: no definition files (*.xml): no site is loaded"},
      {{{"data/a.xml", good}, {"INDEX.HTM", "<HTML></HTML>"}, {"navi.htm", "<HTML></HTML>"}},
       false,
       "/index.htm: error: no index.htm: the start page is not there to open after publishing (INDEX.HTM is there: the "
       "name must be index.htm, in lower case)"},
      {{{"data/a.xml", good}, {"index.htm", "<HTML></HTML>"}},
       false,
       "/navi.htm: error: no navi.htm: the summary of the values entered is not written"},
      {{{"data/a.xml", good}, {"data/InfoSeek.xml", good}},
       true,
       "/data/InfoSeek.xml: warning: infoseek.xml is never loaded: it is passed over by its name"},
      {{{"data/a.xml", ""}}, true, "/data/a.xml: error: empty: passed over"},
      {{{"data/a.xml", tooLarge}}, true, "/data/a.xml: error: larger than 16 MB: passed over"},
      {{{"data/a.xml", tooManyAttributes}},
       true,
       "/data/a.xml: error: a start tag holds more than 1000 attributes: passed over"},
  };
  for (const Case& c : cases) {
    fs::path folder = Folder(c.files, c.pages);
    ProgramResult run = Check(folder);
    std::string expected = folder.string() + c.finding + "\n";
    // The status is not checked here, as the table mixes errors with a warning, the one for
    // InfoSeek.xml.
    EXPECT_NE(run.out.find(expected), std::string::npos) << "expected: " << expected << "printed:\n" << run.out;
  }
  fs::path folder = Folder({{"data/a.xml", good}});
  // A folder whose name ends in .xml matches the pattern for definition files, so it has to be
  // reported and not opened as one. The good a.xml beside it keeps the data folder from counting
  // as empty.
  fs::create_directory(folder / "data/b.xml");
  EXPECT_NE(Check(folder).out.find(folder.string() + "/data/b.xml: error: not a regular file: passed over\n"),
            std::string::npos);
  // A page that is a link from outside the folder is not copied by a run.
  fs::path linked = Folder({{"data/a.xml", good}, {"navi.htm", "<HTML></HTML>"}}, false);
  // The link's target is written beside the template folder, inside the temporary folder but
  // outside the folder being checked. Pages were left out above so that the name index.htm is free
  // for the link.
  fs::create_symlink(folder_.Write("elsewhere.htm", "<HTML></HTML>"), linked / "index.htm");
  // The message gives the target with its links resolved, so the expected path is made canonical
  // too; the temporary folder may itself be reached through a link.
  std::string outside = linked.string() + "/index.htm: error: leads to " +
                        fs::canonical(folder_ / "elsewhere.htm").string() +
                        ", outside the template folder, and is not copied: the start page is not there to open after "
                        "publishing\n";
  EXPECT_NE(Check(linked).out.find(outside), std::string::npos) << Check(linked).out;
}

// A folder the user may not read is there, not missing: the check says so.
// Root reads any folder, so as root the folder goes to another owner and
// the check runs where only root is mapped, which overrides nothing else's.
TEST_F(CatalogueCheck, AFolderThatCannotBeReadIsSaidSo) {
  // The probe runs the same unshare command the cases use, and just for root, since other users
  // are stopped by the permissions alone. Some systems forbid user namespaces, and there root
  // would read the folder regardless.
  if (geteuid() == 0 && RunProgram({"/usr/bin/unshare", "--user", "--map-root-user", "/bin/true"}).status != 0)
    GTEST_SKIP() << "this machine gives the test no user namespace";
  struct Case {
    std::string shut;  // the folder made unreadable, below the template folder
    std::vector<std::string> findings;
  };
  // An empty name shuts the template folder itself, which hides both pages and data, so three
  // findings are due. Shutting data leaves the pages readable and gives one.
  const Case cases[] = {
      {"",
       {"/index.htm: error: cannot be read: Permission denied: the start page is not there to open after publishing",
        "/navi.htm: error: cannot be read: Permission denied: the summary of the values entered is not written",
        "/data: error: cannot be read: Permission denied: no site is loaded"}},
      {"data", {"/data: error: cannot be read: Permission denied: no site is loaded"}},
  };
  for (const Case& c : cases) {
    fs::path folder = Folder({{"data/a.xml", Site("")}});
    fs::path shut = c.shut.empty() ? folder : folder / c.shut;
    if (geteuid() == 0) {
      // The owner becomes 65534, an id the namespace does not map. Root's power to override
      // permissions inside a user namespace covers files whose owner is mapped there, so the
      // checked program is refused like an ordinary user. Giving the folder away must come before
      // the run, and a failure ends the test while the permissions are still intact.
      ASSERT_EQ(chown(shut.c_str(), 65534, 65534), 0);
    }
    fs::permissions(shut, fs::perms::none);
    // The command is put together here and not by Check, because for root unshare has to stand
    // before the program's own name.
    std::vector<std::string> args = {HOST_PROGRAM, "--check", "--template", folder.string()};
    if (geteuid() == 0) args.insert(args.begin(), {"/usr/bin/unshare", "--user", "--map-root-user"});
    ProgramResult run = RunProgram(args);
    // Permissions come back before anything is asserted, so the temporary folder can be read and
    // removed again however the checks turn out.
    fs::permissions(shut, fs::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    for (const std::string& finding : c.findings)
      EXPECT_NE(run.out.find(folder.string() + finding + "\n"), std::string::npos)
          << "expected: " << finding << "\nprinted:\n"
          << run.out;
  }
}

TEST_F(CatalogueCheck, SuggestsTheCodePageThatReadsTheFile) {
  // サイト in Shift_JIS, once with a declaration naming it.
  const std::string name =
      "<name>SJIS \x83T\x83"
      "C\x83g</name>\n";
  fs::path folder = Folder({{"data/a.xml", Site("", name + "<cgiurl href=\"/\" method=\"get\"/>\n")},
                            {"data/b.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n" +
                                               Site("", name + "<cgiurl href=\"/\" method=\"get\"/>\n")}});
  // The option decides even for b.xml, whose declaration names Shift_JIS: both files are read as
  // UTF-8 and get the same finding.
  ProgramResult run = Check(folder, {"--codepage", "UTF-8"});
  EXPECT_EQ(run.status, 1);
  for (const char* file : {"/data/a.xml:2:12", "/data/b.xml:3:12"})
    EXPECT_NE(
        run.out.find(folder.string() + file +
                     ": error: bytes not valid in the code page UTF-8 are read as U+FFFD; the file reads as CP932: "
                     "try --codepage CP932\n"),
        std::string::npos)
        << run.out;

  // Following the suggestion on the same folder must leave nothing to report, which shows the
  // advice was right for both files.
  run = Check(folder, {"--codepage", "CP932"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "0 errors and 0 warnings in 2 definition files of " + folder.string() + "\n");
}

// The key is the param's name, compared with its letter case: Kind beside kind draws no warning.
// The files are taken in an order that ignores case, a.xml before B.xml, although a capital B
// sorts before a small a by its bytes. So the finding is placed in B.xml and points back to a.xml.
TEST_F(CatalogueCheck, AKeyIsOneKindOfFieldInEveryFile) {
  fs::path folder =
      Folder({{"data/a.xml", Site("<param name=\"kind\" value=\"k\" type=\"radio\" select=\"P:p,B:b\">Kind</param>\n")},
              {"data/B.xml", Site("<param name=\"kind\" value=\"kind\">Kind</param>\n"
                                  "<param name=\"Kind\" value=\"kind\">Other key</param>\n")}});
  ProgramResult run = Check(folder);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, folder.string() +
                         "/data/B.xml:5:1: warning: the key \"kind\" is a text field here but a two-choice field at " +
                         folder.string() + "/data/a.xml:5:1: the one row they share is shown as that one\n" +
                         "0 errors and 1 warning in 2 definition files of " + folder.string() + "\n");
}

// One control character comes in through a file name, ESC and BEL, the other through an attribute:
// U+009B, which is C2 9B in UTF-8 and which terminals may take for ESC followed by a bracket. The
// literal is split before 2J because 2 would otherwise be read into the escape.
TEST_F(CatalogueCheck, NoControlCharacterOfTheFilesReachesTheTerminal) {
  fs::path folder = Folder({{"data/x\x1b]2;HACKED\x07.xml", ""},
                            {"data/y.xml", Site("<param name=\"a\" value=\"a\" type=\"radio\" select=\"\xc2\x9b"
                                                "2J\">A</param>\n")}});
  ProgramResult run = Check(folder);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\xc2\x9b"), std::string::npos) << run.out;
  // The doubled backslashes stand for one printed backslash: a control character appears as
  // readable text, and U+009B as the single \x9b, by its code point and not its two bytes.
  EXPECT_NE(run.out.find("/data/x\\x1b]2;HACKED\\x07.xml: error: empty: passed over\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("select=\"\\x9b2J\" does not give two choices"), std::string::npos) << run.out;
}

TEST_F(CatalogueCheck, AFolderThatIsNotThereFailsTheRun) {
  ProgramResult run = Check(folder_ / "missing");
  EXPECT_EQ(run.status, 1);
  // The status is 1 as for a check that found errors, so the message on the error stream is what
  // tells a missing folder from a faulty one.
  EXPECT_EQ(run.err, "searchreg-host: the template folder " + (folder_ / "missing").string() +
                         " does not exist or is not a folder\n");
}

// As the plug-in names it, link/../t1 is ./t1, wherever the link leads.
TEST_F(CatalogueCheck, TheFolderCheckedIsTheOneThePluginReads) {
  // Being the first folder of the test, this is t1, and it holds the one mistake the run has to
  // find.
  fs::path read = Folder({{"data/a.xml", Site("<param name=\"x\" value=\"x\" hiden=\"yes\">X</param>\n")}});
  fs::create_directories(folder_ / "deep/inner");
  // The system follows link into deep/inner before going up, so to it link/../t1 is deep/t1.
  // Worked out on the text alone, link/.. cancels and leaves t1.
  fs::create_directory_symlink(folder_ / "deep/inner", folder_ / "link");
  fs::copy(folder_ / "t1", folder_ / "deep/t1", fs::copy_options::recursive);
  // The copy in deep loses its mistake, so a run that followed the link would report no errors
  // instead of one.
  folder_.Write("deep/t1/data/a.xml", Site(""));
  // The shell changes folder first because the path under test has to be relative. With exec the
  // program takes the shell's place, so the status received is its own.
  std::string script =
      "cd '" + folder_.path().string() + "' && exec '" + HOST_PROGRAM + "' --check --template link/../t1 --output out";
  ProgramResult run = RunProgram({"/bin/sh", "-c", script});
  EXPECT_EQ(run.status, 1) << run.out;
  // The findings and the summary name the folder as t1, the shortened path, not as it was typed.
  EXPECT_EQ(run.out,
            "t1/data/a.xml:5:27: error: hiden is not an attribute of <param> and is passed over; did you mean hidden?\n"
            "1 error and 0 warnings in 1 definition file of t1\n");
}

}  // namespace
