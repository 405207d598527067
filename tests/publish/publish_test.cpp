// Publishing on the plug-in's own sources: the copy, the two pages as the
// files hold them (parsed again), and the DOM-service choice.
#include <dirent.h>
#include <set>

#include <gtest/gtest.h>

#include <DomUtBase.h>
#include <Dom.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "TempFolder.h"
#include "VlySearchRegist.h"

namespace {

// Expected strings in these tests are narrow literals holding UTF-8, so wide text from the tree is
// encoded before it is compared.
std::string Utf8(const std::wstring& text) { return standin::EncodeUtf8(text); }

// A compact picture of a subtree: NAME[attr=value,...](children), text in quotes.
std::string Shape(const Node* node) {
  // The quotes tell text from an element of the same name: the text HR gives "HR" and the element
  // gives HR. Quotes inside the text are not escaped.
  if (node->getNodeType() == Node::TEXT_NODE) return "\"" + Utf8(static_cast<const Text*>(node)->getTextData()) + "\"";
  std::string shape = Utf8(node->getNodeName());
  // A node that is not an Element makes the cast null and shows only its name and children.
  if (const auto* element = dynamic_cast<const Element*>(node)) {
    std::string attributes;
    // Attributes appear in the order the tree gives them, so an expected string must list them in
    // that order too.
    for (const auto& [name, value] : element->attributes())  // UTF-8 as the tree keeps them
      attributes += (attributes.empty() ? "" : ",") + std::string(name) + "=" + std::string(value);
    if (!attributes.empty()) shape += "[" + attributes + "]";
  }
  // An empty text child would still add a pair of quotes, so a bare TD in an expected string means
  // the cell has no child at all.
  std::string children;
  for (const Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    children += (children.empty() ? "" : ",") + Shape(child);
  return children.empty() ? shape : shape + "(" + children + ")";
}

// One string per direct child, in document order, so a failed comparison shows which child
// differs.
std::vector<std::string> ChildShapes(const Node* node) {
  std::vector<std::string> shapes;
  for (const Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    shapes.push_back(Shape(child));
  return shapes;
}

// A written page, parsed again.
class Page {
 public:
  // Keeps the raw bytes beside the parsed tree: the tree shows structure, while escaping and the
  // charset declaration can only be checked in the bytes.
  explicit Page(const std::filesystem::path& file) : document_(DOMImpl::createDocument(L"HTML")) {
    bytes_ = ReadFile(file);
    std::wstring text = standin::DecodeUtf8(bytes_);
    document_->createNodes(text.c_str(), static_cast<int>(text.size()), nullptr, false);
  }
  ~Page() { DOM::getDOM()->deleteDocument(document_); }
  // The elements still belong to the page's document, so use them only while the Page lives;
  // TableBody turns them into strings before its Page goes.
  std::vector<Element*> ByTag(int tag) const {
    CTypedPtrArray<CPtrArray, Element*> found;
    DomUtBase(document_).getElementByTagId(found, tag, false, nullptr);
    std::vector<Element*> elements;
    for (INT_PTR i = 0; i < found.GetSize(); ++i) elements.push_back(found[i]);
    return elements;
  }
  Document* document() const { return document_; }
  const std::string& bytes() const { return bytes_; }

 private:
  Document* document_;
  std::string bytes_;
};

// Each test gets a fresh fixture and so its own folder, but host::CurrentSettings() is shared by
// the whole process. SetUp therefore points it at this test's folders before the test body runs.
class Publish : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "templates");
    std::filesystem::create_directories(folder_ / "out");
    host::Settings& settings = host::CurrentSettings();
    // The slash at the end of "templates/" survives the path join, so both folder settings end in
    // a separator.
    settings.templateFolder = standin::DecodeUtf8((folder_ / "templates/").string()).c_str();
    settings.outputFolder = standin::DecodeUtf8((folder_ / "out/").string()).c_str();
    settings.engineer = host::Engineer::holdingGlobalDom;
    settings.hasGlobalDom = true;
    std::filesystem::path opener = folder_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    chmod(opener.c_str(), 0755);
    settings.hasOpener = true;
    settings.opener = opener.string();
  }
  // Puts back the two settings that the DOM-service test changes, even when an assertion ends a
  // test early.
  void TearDown() override {
    host::CurrentSettings().engineer = host::Engineer::holdingGlobalDom;
    host::CurrentSettings().hasGlobalDom = true;
  }

  // The returned pointer is the entry the catalogue holds, so a test can still change the site
  // before the page is written.
  static SEARCHINFO* AddSite(CVlySearchRegist& catalogue, const wchar_t* name) {
    auto* site = new SEARCHINFO;
    site->siteName = name;
    site->actionUrl = L"http://127.0.0.1/add";
    site->formMethod = L"post";
    catalogue.sites.Add(site);
    return site;
  }
  // The current and default values are given separately so that a test can tell which one was
  // sent: a hidden field with "entered" and "ja" must send "ja".
  static SEARCHFIELD* AddField(SEARCHINFO* site, const wchar_t* postName, const wchar_t* current,
                               const wchar_t* defaultValue = L"", bool hidden = false) {
    auto* field = new SEARCHFIELD;
    field->postName = postName;
    field->currentValue = current;
    field->defaultValue = defaultValue;
    field->hidden = hidden;
    site->fields.Add(field);
    return field;
  }
  // A choice label that is not empty is shown in the summary in place of the value, as 法人 is for
  // the value c.
  static void AddInput(CVlySearchRegist& catalogue, const wchar_t* label, const wchar_t* value,
                       const wchar_t* choiceLabel = L"") {
    auto* input = new INPUTDATA;
    input->label = label;
    input->value = value;
    input->choiceLabel = choiceLabel;
    catalogue.inputs.Add(input);
  }

  // A page without a TBODY gives a marker string, so it cannot pass for a page whose TBODY is
  // empty, which gives an empty vector. Only the first TBODY is looked at.
  std::vector<std::string> TableBody(const char* page = "out/regist.htm") {
    Page written(folder_ / page);
    std::vector<Element*> bodies = written.ByTag(TAG_TBODY);
    return bodies.empty() ? std::vector<std::string>{"(no TBODY)"} : ChildShapes(bodies.front());
  }
  // The tests read an empty result as "nothing was opened", including when the log does not exist.
  std::string Opened() { return ReadFile(folder_ / "opener.log"); }

  TempFolder folder_;
};

// The image button comes first in each site's form, before the hidden inputs.
const char* const button = "INPUT[type=image,src=regist.gif]";
const char* const separator = "TR(TD[colspan=2](HR))";

TEST_F(Publish, TheRegistrationPageHasTwoRowsPerSite) {
  struct Case {
    const char* what;
    const wchar_t *banner, *home, *agreementUrl, *agreementText;
    std::string cell;
  };
  // The cases pin which parts depend on each other. A banner shows with or without a home address,
  // but a home address alone adds nothing. An agreement link needs both its address and its text.
  // Each part that shows is preceded by a BR.
  const Case cases[] = {
      {"name only", L"", L"", L"", L"", "TD[align=center](\"S\")"},
      {"banner and home", L"b.gif", L"https://h.example.com/", L"", L"",
       "TD[align=center](\"S\",BR,A[href=https://h.example.com/,target=_blank](IMG[src=b.gif,border=0]))"},
      {"banner alone", L"b.gif", L"", L"", L"", "TD[align=center](\"S\",BR,IMG[src=b.gif,border=0])"},
      {"home alone", L"", L"https://h.example.com/", L"", L"", "TD[align=center](\"S\")"},
      {"agreement", L"", L"", L"t.html", L"規約", "TD[align=center](\"S\",BR,A[href=t.html,target=_blank](\"規約\"))"},
      {"agreement without text", L"", L"", L"t.html", L"", "TD[align=center](\"S\")"},
      {"agreement without address", L"", L"", L"", L"規約", "TD[align=center](\"S\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new catalogue for each case keeps the sites of earlier cases out of the page, which is
    // written to the same file every time.
    CVlySearchRegist catalogue;
    SEARCHINFO* site = AddSite(catalogue, L"S");
    site->bannerUrl = c.banner;
    site->homeUrl = c.home;
    site->agreementUrl = c.agreementUrl;
    site->agreementText = c.agreementText;
    catalogue.writeRegistrationPage(DOM::getDOM());
    EXPECT_EQ(TableBody(),
              (std::vector<std::string>{
                  "TR(" + c.cell + ",TD(FORM[action=http://127.0.0.1/add,method=post,target=result](" + button + ")))",
                  separator}));
  }
}

TEST_F(Publish, EveryFieldIsAHiddenInputAndHiddenFieldsSendTheirDefault) {
  CVlySearchRegist catalogue;
  SEARCHINFO* first = AddSite(catalogue, L"一");
  AddField(first, L"u", L"https://e.example.org/");
  AddField(first, L"lang", L"entered", L"ja", true);
  AddField(first, L"empty", L"");
  // These characters have meaning in HTML. Since the page is parsed again, the value compares
  // equal only if it was written so that it reads back unchanged.
  AddField(first, L"q", L"\" < > & ' 日本");
  SEARCHINFO* second = AddSite(catalogue, L"二");
  // Empty method and action must still appear as empty attributes, and a site without fields keeps
  // its form and button.
  second->formMethod = L"";
  second->actionUrl = L"";
  catalogue.writeRegistrationPage(DOM::getDOM());
  EXPECT_EQ(
      TableBody(),
      (std::vector<std::string>{
          std::string("TR(TD[align=center](\"一\"),TD(FORM[action=http://127.0.0.1/add,method=post,target=result](") +
              button +
              ",INPUT[name=u,value=https://e.example.org/,type=hidden],INPUT[name=lang,value=ja,type=hidden],"
              "INPUT[name=empty,value=,type=hidden],INPUT[name=q,value=\" < > & ' 日本,type=hidden])))",
          separator,
          std::string("TR(TD[align=center](\"二\"),TD(FORM[action=,method=,target=result](") + button + ")))",
          separator}));
}

TEST_F(Publish, AnEmptyCatalogueGivesTheSkeletonInUtf8WithCrLf) {
  CVlySearchRegist catalogue;
  catalogue.writeRegistrationPage(DOM::getDOM());
  EXPECT_EQ(TableBody(), std::vector<std::string>{});
  // Compared as bytes because Shape shows neither the document type, the quoting of attributes nor
  // the line ends.
  EXPECT_EQ(ReadFile(folder_ / "out/regist.htm"),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<HTML><HEAD><META "
            "http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><TITLE></TITLE></HEAD><BODY "
            "bgcolor=\"#ffffcc\"><TABLE border=\"0\"><TBODY></TBODY></TABLE></BODY></HTML>\r\n");
}

// Holds a table inside a table, an empty table and paragraphs between them, and declares no
// charset. After an update both paragraphs remain in order, the tables are gone and the summary
// stands last.
const char* const naviTemplate =
    "<HTML><HEAD><TITLE>ナビ</TITLE></HEAD><BODY><P>前</P>"
    "<TABLE id=layout><TR><TD><TABLE id=inner><TR><TD>x</TD></TR></TABLE></TD></TR></TABLE>"
    "<P>後</P><TABLE id=last></TABLE></BODY></HTML>";

TEST_F(Publish, TheNavigationPageKeepsOnlyTheSummary) {
  folder_.Write("out/navi.htm", naviTemplate);
  CVlySearchRegist catalogue;
  AddInput(catalogue, L"URL", L"https://e.example.org/");
  AddInput(catalogue, L"種類", L"c", L"法人");
  AddInput(catalogue, L"空", L"");
  AddInput(catalogue, L"記号", L"<&>");
  // A null entry must be skipped: the expected table has four rows for the five entries.
  catalogue.inputs.Add(nullptr);
  catalogue.updateNavigationPage();
  catalogue.updateNavigationPage();  // a second update leaves one summary
  Page page(folder_ / "out/navi.htm");
  EXPECT_EQ(
      ChildShapes(page.document()->getBODYElement(nullptr, true)),
      (std::vector<std::string>{
          "P(\"前\")", "P(\"後\")",
          "TABLE[border=1](TBODY(TR(TD[width=150](\"URL\"),TD(\"https://e.example.org/\")),TR(TD[width=150](\"種類\")"
          ",TD(\"法人\")),TR(TD[width=150](\"空\"),TD),TR(TD[width=150](\"記号\"),TD(\"<&>\"))))"}));
  EXPECT_NE(page.bytes().find("charset=UTF-8"), std::string::npos);
  // The parsed tree shows <&> whether or not it was escaped, so the escaping is checked in the
  // bytes.
  EXPECT_NE(page.bytes().find("<TD>&lt;&amp;&gt;</TD>"), std::string::npos) << page.bytes();
}

TEST_F(Publish, NavigationPageCases) {
  struct Case {
    const char* what;
    const char* page;  // null: no navi.htm
    std::string after;
  };
  // With no inputs the old table still gives way to an empty summary. The frameset page gains the
  // charset META but no table, and an empty file gains nothing, not even the META.
  const Case cases[] = {
      {"no values: an empty summary", "<HTML><BODY><TABLE><TR><TD>x</TD></TR></TABLE></BODY></HTML>",
       "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD><BODY><TABLE "
       "border=\"1\"><TBODY></TBODY></TABLE></BODY></HTML>\r\n"},
      {"a frameset has no body: no summary comes", "<HTML><FRAMESET><FRAME src=\"a.htm\"></FRAMESET></HTML>",
       "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD><FRAMESET><FRAME "
       "src=\"a.htm\"></FRAMESET></HTML>\r\n"},
      {"an empty page stays", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("out/navi.htm", c.page);
    CVlySearchRegist catalogue;
    catalogue.updateNavigationPage();
    EXPECT_EQ(ReadFile(folder_ / "out/navi.htm"), c.after);
  }
  // A missing page is not created by the update.
  std::filesystem::remove(folder_ / "out/navi.htm");
  CVlySearchRegist catalogue;
  catalogue.updateNavigationPage();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/navi.htm"));
}

// The pages become read-only in different ways: navi.htm is copied from a 0444 template, while
// regist.htm already lies in the output folder as 0444. Both must end as 0644 with new content.
TEST_F(Publish, ReadOnlyPagesAreMadeWritableAndRewritten) {
  folder_.Write("templates/navi.htm", naviTemplate);
  chmod((folder_ / "templates/navi.htm").c_str(), 0444);
  std::filesystem::path regist = folder_.Write("out/regist.htm", "old");
  chmod(regist.c_str(), 0444);
  CVlySearchRegist catalogue;
  AddInput(catalogue, L"URL", L"u");
  catalogue.publish();
  EXPECT_EQ(ModeBits(folder_ / "out/navi.htm"), 0644u);
  EXPECT_EQ(ModeBits(regist), 0644u);
  EXPECT_NE(ReadFile(folder_ / "out/navi.htm").find("<TD width=\"150\">URL</TD>"), std::string::npos);
  EXPECT_NE(ReadFile(regist).find("<TBODY></TBODY>"), std::string::npos);
}

// Leaves one file in the folder, named so that the listing gives it after
// "." and "..": the finder returns it last, whatever order the file system
// keeps. Empty when no name tried comes last.
std::string OneFileListedLast(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 100; ++i) {
    std::string name = "only" + std::to_string(i) + ".gif";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is listed.
    std::ofstream(folder / name) << "GIF89a";
    std::string last;
    // The order of readdir is up to the file system, so the loop keeps the last name it sees and
    // compares it with the file just made.
    DIR* listing = opendir(folder.c_str());
    while (dirent* entry = readdir(listing)) last = entry->d_name;
    closedir(listing);
    if (last == name) return name;
    // A name that did not come last is removed before the next try, so the folder never holds more
    // than one file.
    std::filesystem::remove(folder / name);
  }
  return "";
}

TEST_F(Publish, TheCopyIsFlatAndTheStartPageOpenedWhenItIsAFile) {
  folder_.Write("templates/index.htm", "<HTML></HTML>");
  folder_.Write("templates/.hidden", "h");
  folder_.Write("templates/data/site.xml", "<searchregist/>");
  CVlySearchRegist catalogue;
  catalogue.publish();
  std::set<std::string> copied;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out"))
    copied.insert(entry.path().filename().string());
  // A dot file is copied like the others, while the data folder and its contents are not.
  // regist.htm is generated, and no navi.htm appears because the templates have none.
  EXPECT_EQ(copied, (std::set<std::string>{".hidden", "index.htm", "regist.htm"}));
  EXPECT_EQ(Opened(), (folder_ / "out/index.htm").string() + "\n");

  std::filesystem::remove_all(folder_ / "templates");
  std::filesystem::remove_all(folder_ / "out");
  // A folder takes the start page's name, so the path exists but is not a file. This call also
  // recreates the output folder.
  std::filesystem::create_directories(folder_ / "out/index.htm");
  std::string only = OneFileListedLast(folder_ / "templates");
  ASSERT_FALSE(only.empty()) << "no file name came after . and .. in the listing";
  catalogue.publish();
  EXPECT_EQ(ReadFile(folder_ / "out" / only), "GIF89a");
  // The log is kept from the first publish, so a second opening would have added a second line.
  EXPECT_EQ(Opened(), (folder_ / "out/index.htm").string() + "\n");  // the folder was not opened
}

TEST_F(Publish, ATemplateNameThatIsNotGivenBackByteForByteIsNotCopied) {
  // On this file system the backslash is part of the file name. Read as a separator, the same name
  // would lead to the inner file below, so neither text may reach the output.
  folder_.Write("templates/data2\\s.txt", "outer");
  folder_.Write("templates/data2/s.txt", "inner");
  // The byte 0x93 alone is not valid UTF-8 and decodes to U+FFFD, which encodes as EF BF BD, the
  // name of the next file. The two would meet under one name, so the content is checked as well as
  // the name.
  folder_.Write("templates/\x93.htm", "a name in Shift_JIS bytes, which reads as U+FFFD");
  folder_.Write("templates/\xef\xbf\xbd.htm", "U+FFFD name");
  CVlySearchRegist catalogue;
  catalogue.publish();
  std::set<std::string> copied;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out"))
    copied.insert(entry.path().filename().string());
  EXPECT_EQ(copied, (std::set<std::string>{"\xef\xbf\xbd.htm", "regist.htm"}));
  EXPECT_EQ(ReadFile(folder_ / "out/\xef\xbf\xbd.htm"), "U+FFFD name");
}

TEST_F(Publish, APageThatCannotBeWrittenIsReportedAndAStaleRegistrationPageNeverOpened) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;  // standing in the pages' place
    bool opened;
  };
  // A folder in a page's place makes writing fail even for root, whom file modes would not stop.
  // The start page is held back only when regist.htm fails; a failed navi.htm is reported, but the
  // start page still opens. The names under "both" stand in the order the failures are reported.
  const Case cases[] = {
      {"regist.htm", {"regist.htm"}, false},
      {"navi.htm", {"navi.htm"}, true},
      {"both", {"navi.htm", "regist.htm"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_ / "out");
    // The opener appends, so the log must go between cases; remove does nothing when there is no
    // log.
    std::filesystem::remove(folder_ / "opener.log");
    folder_.Write("templates/index.htm", "<HTML></HTML>");
    folder_.Write("templates/navi.htm", naviTemplate);
    std::vector<std::string> reported;
    for (const std::string& page : c.folders) {
      std::filesystem::create_directories(folder_ / "out" / page);
      reported.push_back((folder_ / "out" / page).string() + " was not written: access denied");
    }
    CVlySearchRegist catalogue;
    AddSite(catalogue, L"S");
    catalogue.publish();
    // An exact match in each round also shows that failures taken in one case do not return in the
    // next.
    EXPECT_EQ(host::TakePublishingFailures(), reported);
    for (const std::string& page : c.folders) EXPECT_TRUE(std::filesystem::is_directory(folder_ / "out" / page));
    EXPECT_EQ(Opened(), c.opened ? (folder_ / "out/index.htm").string() + "\n" : "");
  }
}

TEST_F(Publish, TheDomServiceDecidesWhatIsGenerated) {
  struct Case {
    const char* what;
    host::Engineer engineer;
    bool globalDom;
    bool pages;
  };
  // The global DOM serves only when there is no engineer or the engineer holds it; an engineer
  // without DOM ends the search, though a global one exists.
  const Case cases[] = {
      {"engineer with the global DOM", host::Engineer::holdingGlobalDom, true, true},
      {"no engineer, a global DOM", host::Engineer::none, true, true},
      {"an engineer without DOM: the global one is not asked", host::Engineer::withoutDom, true, false},
      {"no engineer, no global DOM", host::Engineer::none, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_ / "out");
    std::filesystem::remove(folder_ / "opener.log");
    std::filesystem::create_directories(folder_ / "out");
    folder_.Write("templates/index.htm", "<HTML></HTML>");
    folder_.Write("templates/navi.htm", naviTemplate);
    host::CurrentSettings().engineer = c.engineer;
    host::CurrentSettings().hasGlobalDom = c.globalDom;
    CVlySearchRegist catalogue;
    catalogue.publish();
    EXPECT_EQ(std::filesystem::exists(folder_ / "out/regist.htm"), c.pages);
    // The template is copied in every case. Without a DOM service it stays byte for byte as
    // copied; with one, the update changes it, so equality must be the opposite of c.pages.
    EXPECT_EQ(ReadFile(folder_ / "out/navi.htm") == naviTemplate, !c.pages);
    EXPECT_EQ(Opened().empty(), !c.pages);
  }
}

}  // namespace
