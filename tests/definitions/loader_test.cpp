// The definition loader over small folders of the tests' own.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <Dom.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "MarkupLimits.h"
#include "TempFolder.h"
#include "TurkishLocale.h"
#include "VlySearchRegist.h"

namespace {

// Writes definition files into a temporary template folder, constructs a catalogue over them and
// compares its records with what the files say. Constructing the catalogue is what loads the
// files, so the files and the code page have to be in place before it. The fixture makes its
// folder the host's template folder, and Add writes into the data folder beneath, where
// definitions are looked for. Later tests call the parts on their own: parseSelect, xmlOverLimits
// and isElementNamed. The last one loads a copy of the sample templates.
std::string Definition(const std::string& siteName, const std::string& params = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchregist><name>" + siteName + "</name><paramlist>" + params +
         "</paramlist></searchregist>\n";
}

class Loader : public ::testing::Test {
 protected:
  // The slash at the end matters: folder names such as data are appended to this text as it
  // stands.
  void SetUp() override {
    host::CurrentSettings().templateFolder = standin::DecodeUtf8(folder_.path().string() + "/").c_str();
  }
  // Some tests switch the code page; without this the tests after them would read their files in
  // it.
  void TearDown() override { standin::SetAnsiCodePage("UTF-8"); }

  void Add(const std::string& name, const std::string& bytes) { folder_.Write("data/" + name, bytes); }

  // The site names the catalogue loaded, in its order.
  std::vector<std::string> SiteNames() {
    // A fresh catalogue on each call, so the names reflect the folder as it is at that moment.
    CVlySearchRegist catalogue;
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < catalogue.sites.GetSize(); ++i)
      names.push_back(standin::EncodeUtf8(catalogue.sites[i]->siteName.GetString()));
    return names;
  }

  TempFolder folder_;
};

TEST_F(Loader, InfoseekIsNeverLoadedWhereverItSorts) {
  using Names = std::vector<std::string>;
  struct Case {
    Names files;
    Names sites;
  };
  // The whole file name is compared, in any letter case: infoseek.xml.xml and xinfoseek.xml merely
  // contain the name and are loaded. The skipped file stands alone, first, and between others, so
  // that skipping it loses none of its neighbours.
  const Case cases[] = {
      {{"infoseek.xml"}, {}},
      {{"InfoSeek.XML", "b.xml"}, {"b"}},
      {{"a.xml", "INFOSEEK.xml"}, {"a"}},
      {{"a.xml", "infoSEEK.Xml", "z.xml"}, {"a", "z"}},
      {{"infoseek.xml.xml", "xinfoseek.xml"}, {"infoseek.xml", "xinfoseek"}},
  };
  for (const Case& c : cases) {
    // The cases share one folder, so the files of the case before have to go first.
    std::filesystem::remove_all(folder_ / "data");
    // The site is named after its file less the four characters of the extension: infoseek.xml.xml
    // gives infoseek.xml.
    for (const std::string& file : c.files) Add(file, Definition(file.substr(0, file.size() - 4)));
    EXPECT_EQ(SiteNames(), c.sites) << c.files.front();
  }
}

TEST_F(Loader, NoMatchingFileGivesNoSite) {
  // Nothing has been added yet, so the data folder itself does not exist here.
  CVlySearchRegist withoutFolder;
  EXPECT_EQ(withoutFolder.loadDefinitions(), 0);
  Add("readme.txt", Definition("not a definition"));
  // The extension has to end the name; an .xml in the middle does not count.
  Add("site.xml.bak", Definition("backup"));
  CVlySearchRegist catalogue;
  EXPECT_EQ(catalogue.sites.GetSize(), 0);
  // Loading again by hand returns the same zero as the load made on construction.
  EXPECT_EQ(catalogue.loadDefinitions(), 0);
}

TEST_F(Loader, SitesFollowTheSortedNamesNotTheListing) {
  for (const char* name : {"m.xml", "B.xml", "a.XML", "c.xml", "_first.xml"}) Add(name, Definition(name));
  // The order ignores letter case, so a, B and c follow each other. The underscore, 0x5F, comes
  // last because names compare as upper case: M is 0x4D and sorts before it, while a lower-case m,
  // 0x6D, would sort after it.
  EXPECT_EQ(SiteNames(), (std::vector<std::string>{"a.XML", "B.xml", "c.xml", "m.xml", "_first.xml"}));
}

TEST_F(Loader, LetterCaseIsTheSameUnderATurkishLocale) {
  TurkishLocale turkish;
  // Without the locale in force the checks below would pass and prove nothing.
  ASSERT_TRUE(turkish.active());
  Add("InfoSeek.XML", Definition("infoseek"));
  for (const char* name : {"j.xml", "I.xml", "h.xml"})
    Add(name, std::string("<SEARCHREGIST><NAME>") + name +
                  "</NAME><PARAMLIST><PARAM name=\"kind\" type=\"RADIO\" select=\"A:1,B:2\">Kind</PARAM>"
                  "</PARAMLIST></SEARCHREGIST>");
  CVlySearchRegist catalogue;
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < catalogue.sites.GetSize(); ++i) {
    SEARCHINFO* site = catalogue.sites[i];
    names.push_back(standin::EncodeUtf8(site->siteName.GetString()));
    ASSERT_EQ(site->fields.GetSize(), 1) << names.back();
    EXPECT_TRUE(site->fields[0]->isTwoChoice()) << names.back();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"h.xml", "I.xml", "j.xml"}));
}

// Element names are matched by the one letter-case rule, beyond ASCII too:
// dotless ı and long ſ are upper-cased to I and S.
TEST_F(Loader, ElementNamesMatchByTheLetterCaseRuleBeyondAscii) {
  // Upper-cased, the dotless letter turns this name into PARAMLIST, so the list is read and its
  // one field is found.
  Add("a.xml",
      "<SEARCHREGIST><NAME>a</NAME><PARAMLıST><PARAM name=\"n\" value=\"v\">l</PARAM></PARAMLıST>"
      "</SEARCHREGIST>");
  Add("b.xml", "<searchregiſt><name>b</name></searchregiſt>");
  // An accented é stays a letter of its own in either case, so this element is no param and the
  // site ends up without fields.
  Add("c.xml", "<searchregist><name>c</name><paramlist><paramé name=\"p\"/></paramlist></searchregist>");
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 3);
  EXPECT_EQ(catalogue.sites[0]->fields.GetSize(), 1);
  EXPECT_EQ(catalogue.sites[0]->fields[0]->postName, L"v");
  EXPECT_EQ(catalogue.sites[1]->siteName, L"b");
  EXPECT_EQ(catalogue.sites[2]->fields.GetSize(), 0);
}

TEST_F(Loader, FilesThatYieldNoSiteArePassedOver) {
  // Only 05 and 08 of these yield a site: a comment and a processing instruction may precede the
  // root, but the root itself has to be searchregist, not an element inside another. The length 44
  // in 06 is the zero byte and 43 characters of markup; without it the string would end at the
  // zero and be empty.
  const std::pair<const char*, std::string> files[] = {
      {"01-empty.xml", ""},
      {"02-other-root.xml", "<sites><name>x</name></sites>"},
      {"03-nested.xml", "<wrapper><searchregist><name>nested</name></searchregist></wrapper>"},
      {"04-garbage.xml", "\x01\x02\xff\xfe garbage"},
      {"05-good.xml", Definition("good")},
      {"06-zero-first.xml", std::string("\0<searchregist><name>z</name></searchregist>", 44)},
      {"07-text-only.xml", "just text"},
      {"08-root-late.xml", "<!-- c --><?pi x?><SEARCHREGIST><NAME>late</NAME></SEARCHREGIST>"},
  };
  for (const auto& [name, bytes] : files) Add(name, bytes);
  std::filesystem::create_directory(folder_ / "data/09-folder.xml");
  // Opening a fifo for reading waits for a writer, and none ever comes: a loader that opened it in
  // the ordinary way would hang here.
  ASSERT_EQ(mkfifo((folder_ / "data/10-fifo.xml").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder_ / "missing.xml", folder_ / "data/11-dangling.xml");
  // A link to itself can never be resolved, so opening it fails, as it does for the link to a
  // missing file above.
  std::filesystem::create_symlink("12-loop.xml", folder_ / "data/12-loop.xml");
  // Sorts after all the others, so its presence in the result shows that no failure ended the
  // loading early.
  Add("13-last.xml", Definition("last"));
  EXPECT_EQ(SiteNames(), (std::vector<std::string>{"good", "late", "last"}));
}

TEST_F(Loader, ElementNamesIgnoreCaseAndOnlyTheDocumentedPlacesCount) {
  // Three params here must not become fields: one directly under the root, one a level too deep
  // inside a list, and one in a list that is not the root's own child.
  Add("site.xml",
      "<SearchRegist>"
      "<NAME img=\"https://img.example.com/b.gif\" href=\"https://www.example.com/\">Example 検索</NAME>"
      "<CgiUrl href=\"https://www.example.com/add\" method=\"POST\"/>"
      "<Agreement href=\"https://www.example.com/terms\">規約</Agreement>"
      "<param name=\"outside\">outside any list</param>"
      "<ParamList><PARAM name=\"url\" value=\"u\">URL</PARAM><other name=\"x\"/>"
      "<group><param name=\"deep\">too deep</param></group></ParamList>"
      "<unknown><paramlist><param name=\"deeper\"/></paramlist></unknown>"
      "<paramlist><Param name=\"comment\" value=\"c\">コメント</Param></paramlist>"
      "</SearchRegist>");
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 1);
  SEARCHINFO* site = catalogue.sites[0];
  EXPECT_EQ(site->siteName, CString(L"Example 検索"));
  EXPECT_EQ(site->bannerUrl, CString(L"https://img.example.com/b.gif"));
  EXPECT_EQ(site->homeUrl, CString(L"https://www.example.com/"));
  EXPECT_EQ(site->actionUrl, CString(L"https://www.example.com/add"));
  EXPECT_EQ(site->formMethod, CString(L"POST"));
  EXPECT_EQ(site->agreementUrl, CString(L"https://www.example.com/terms"));
  EXPECT_EQ(site->agreementText, CString(L"規約"));
  ASSERT_EQ(site->fields.GetSize(), 2);  // both lists add up; nothing else counts
  EXPECT_EQ(site->fields[0]->name, CString(L"url"));
  EXPECT_EQ(site->fields[0]->label, CString(L"URL"));
  EXPECT_EQ(site->fields[1]->name, CString(L"comment"));
  // The name attribute becomes the field's name, by which inputs are matched; the value attribute
  // becomes the name the form posts.
  EXPECT_EQ(site->fields[1]->postName, CString(L"c"));
}

TEST_F(Loader, TextIsTheFirstChildUntrimmedAndLaterElementsOverwrite) {
  // Attributes and text of a repeated element are replaced separately. An absent attribute empties
  // what the earlier element set, while the text is replaced only when the later element has a
  // text as its first child.
  Add("site.xml",
      "<searchregist>"
      "<name img=\"first.gif\" href=\"first/\">\n  First  \n</name>"
      "<name img=\"second.gif\"><b>bold</b> text after</name>"
      "<agreement href=\"t1\">Terms</agreement><agreement>  </agreement>"
      "<cgiurl href=\"a1\" method=\"get\"/><cgiurl href=\"a2\"/>"
      "<paramlist><param name=\"p\"><!-- c -->label after a comment</param><param name=\"q\"/></paramlist>"
      "</searchregist>");
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 1);
  SEARCHINFO* site = catalogue.sites[0];
  EXPECT_EQ(site->siteName, CString(L"\n  First  \n"));  // the later name's first child is an element
  EXPECT_EQ(site->bannerUrl, CString(L"second.gif"));
  EXPECT_EQ(site->homeUrl, CString(L""));
  // The second agreement has no href, which clears t1, while its two blanks count as text and
  // replace Terms.
  EXPECT_EQ(site->agreementUrl, CString(L""));
  EXPECT_EQ(site->agreementText, CString(L"  "));
  EXPECT_EQ(site->actionUrl, CString(L"a2"));
  // The second cgiurl has no method, so the get of the first is gone too.
  EXPECT_EQ(site->formMethod, CString(L""));
  ASSERT_EQ(site->fields.GetSize(), 2);
  // The first child here is the comment, so the text after it is not taken as the label.
  EXPECT_EQ(site->fields[0]->label, CString(L""));
  EXPECT_EQ(site->fields[1]->label, CString(L""));
}

TEST_F(Loader, ParamAttributesAndTheHiddenValues) {
  struct Case {
    const char* hidden;  // null: no attribute
    bool isHidden;
  };
  // Only yes and true hide a field, in any letter case and without trimming: " yes" with its
  // leading blank does not, nor does 1.
  const Case cases[] = {{"yes", true}, {"true", true}, {"TRUE", true},  {"Yes", true},   {"1", false},
                        {"no", false}, {"", false},    {" yes", false}, {nullptr, false}};
  std::string params;
  for (const Case& c : cases)
    params += std::string("<param name=\"n\" value=\"post\" default=\"d\" type=\"Radio\" select=\"A:1,B:2\"") +
              (c.hidden != nullptr ? std::string(" hidden=\"") + c.hidden + "\"" : "") + ">ラベル</param>";
  // A param without attributes still makes a field, which is why the list is one longer than the
  // cases: 9 + 1 = 10.
  params += "<param>bare</param>";
  Add("site.xml", Definition("s", params));
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 1);
  SEARCHINFO* site = catalogue.sites[0];
  ASSERT_EQ(site->fields.GetSize(), static_cast<INT_PTR>(std::size(cases)) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SEARCHFIELD* field = site->fields[static_cast<INT_PTR>(i)];
    EXPECT_EQ(field->hidden, cases[i].isHidden) << (cases[i].hidden ? cases[i].hidden : "(absent)");
    EXPECT_EQ(field->name, CString(L"n"));
    EXPECT_EQ(field->postName, CString(L"post"));
    EXPECT_EQ(field->defaultValue, CString(L"d"));
    EXPECT_EQ(field->type, CString(L"Radio"));
    EXPECT_EQ(field->label, CString(L"ラベル"));
    EXPECT_EQ(field->choice.value2, CString(L"2"));
    // No attribute in these files touches this one, so it keeps the value a new record starts
    // with.
    EXPECT_TRUE(field->required);
    EXPECT_TRUE(field->currentValue.IsEmpty());
  }
  SEARCHFIELD* bare = site->fields[static_cast<INT_PTR>(std::size(cases))];
  EXPECT_TRUE(bare->name.IsEmpty() && bare->postName.IsEmpty() && bare->type.IsEmpty() && !bare->hidden);
  EXPECT_TRUE(bare->choice.label1.IsEmpty());
}

// Texts are shared between fields and files: thousands of distinct ones,
// close to each other, some empty, some seen again in the next file, each
// read back as written.
TEST_F(Loader, ManyDistinctTextsEachReadBackAsWritten) {
  const int count = 5000;
  // Neighbours differ by little: 3 gives 名前3, 4 gives n4 and 5 gives 5n, while 0, 997 and each
  // further multiple of 997 give an empty text.
  auto text = [](int i) {
    if (i % 997 == 0) return std::string();
    std::string digits = std::to_string(i);
    return i % 3 == 0 ? "名前" + digits : i % 3 == 1 ? "n" + digits : digits + "n";
  };
  // Each text turns up in three roles: text 2 is the label of field 0, the posted name of field 1
  // and the name of field 2. A mix-up between shared texts would therefore show in the
  // neighbouring fields.
  auto params = [&](int first) {
    std::string all;
    for (int i = first; i < first + count; ++i)
      all += "<param name=\"" + text(i) + "\" value=\"" + text(i + 1) + "\">" + text(i + 2) + "</param>";
    return all;
  };
  // A form without a method has an empty one, from a text that is absent.
  auto definition = [&](const std::string& site, int first) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchregist><name>" + site +
           "</name><cgiurl href=\"x\"/><paramlist>" + params(first) + "</paramlist></searchregist>\n";
  };
  Add("a.xml", definition("a", 0));
  // Starts at 2500, so the first half of this file repeats texts already seen in a.xml and the
  // second half brings mostly new ones.
  Add("b.xml", definition("b", count / 2));
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 2);
  for (INT_PTR s = 0; s < 2; ++s) {
    SEARCHINFO* site = catalogue.sites[s];
    EXPECT_TRUE(site->formMethod.IsEmpty());
    ASSERT_EQ(site->fields.GetSize(), count);
    for (int i = 0; i < count; ++i) {
      // The number the field was written from: field 0 of the second site is 0 + 1 x 2500 = 2500.
      int k = i + static_cast<int>(s) * (count / 2);
      SEARCHFIELD* field = site->fields[i];
      ASSERT_EQ(standin::EncodeUtf8(field->name.GetString()), text(k)) << s << " " << i;
      ASSERT_EQ(standin::EncodeUtf8(field->postName.GetString()), text(k + 1)) << s << " " << i;
      ASSERT_EQ(standin::EncodeUtf8(field->label.GetString()), text(k + 2)) << s << " " << i;
    }
  }
}

TEST_F(Loader, ABareAmpersandIsKeptAsWritten) {
  // Strict XML would reject the bare ampersands. Here they stay in attributes and in text alike,
  // while the proper &amp; is still decoded to a single character.
  Add("site.xml",
      "<searchregist><cgiurl href=\"http://x/cgi?a=1&b=2\"/><paramlist>"
      "<param name=\"k\" type=\"radio\" select=\"A&B:1,C:2\">R & D &amp; Co</param>"
      "</paramlist></searchregist>");
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 1);
  EXPECT_EQ(catalogue.sites[0]->actionUrl, CString(L"http://x/cgi?a=1&b=2"));
  SEARCHFIELD* field = catalogue.sites[0]->fields[0];
  EXPECT_EQ(field->label, CString(L"R & D & Co"));
  EXPECT_EQ(field->choice.label1, CString(L"A&B"));
  EXPECT_EQ(field->choice.label2, CString(L"C"));
}

TEST_F(Loader, ARootWithoutChildrenIsASiteWithNothing) {
  // A root with nothing in it still gives a record, unlike the files with another root or none.
  Add("empty-site.xml", "<searchregist/>");
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 1);
  EXPECT_TRUE(catalogue.sites[0]->siteName.IsEmpty());
  EXPECT_EQ(catalogue.sites[0]->fields.GetSize(), 0);
}

TEST_F(Loader, BytesAreTakenInTheAnsiCodePageWhateverTheDeclarationSays) {
  // "検索" and "サイト名" in CP932, declared as UTF-8.
  Add("sjis.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><searchregist><name>\x8c\x9f\x8d\xf5</name><paramlist>"
      "<param name=\"title\">\x83\x54\x83\x43\x83\x67\x96\xbc</param></paramlist></searchregist>");
  // The code page only has to be set before the catalogue is constructed; the file holds raw bytes
  // and was written without regard to it.
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 1);
  EXPECT_EQ(catalogue.sites[0]->siteName, CString(L"検索"));
  EXPECT_EQ(catalogue.sites[0]->fields[0]->label, CString(L"サイト名"));
}

// In the UTF-8 code page too the bytes are decoded first: a bad byte is
// U+FFFD, and the text ends at the first zero byte.
TEST_F(Loader, BadBytesAndAZeroByteAreTakenAsTheCodePageTakesThem) {
  ASSERT_TRUE(standin::SetAnsiCodePage("UTF-8"));
  // The byte FF can begin nothing and gives one U+FFFD; E6 97 is the start of a three-byte
  // character cut short by the tag, and the two bytes together give the second.
  Add("a.xml", "<searchregist><name>a\xff\xe6\x97</name></searchregist>");
  // The length covers 43 characters of markup, the zero byte and the 7 of <more/>, 51 in all. What
  // follows the zero would be a second root, but it is never reached.
  Add("b.xml", std::string("<searchregist><name>b</name></searchregist>\0<more/>", 51));
  CVlySearchRegist catalogue;
  ASSERT_EQ(catalogue.sites.GetSize(), 2);
  EXPECT_EQ(catalogue.sites[0]->siteName, CString(L"a\xFFFD\xFFFD"));
  EXPECT_EQ(catalogue.sites[1]->siteName, CString(L"b"));
}

TEST_F(Loader, LoadDefinitionRefusesEmptyArguments) {
  Add("a.xml", Definition("a"));
  CVlySearchRegist catalogue;
  // The folder is handed over with its separator, since the file name is appended to it.
  CString folder = host::CurrentSettings().templateFolder + L"data\\";
  EXPECT_EQ(catalogue.loadDefinition(L"", L"a.xml"), nullptr);
  EXPECT_EQ(catalogue.loadDefinition(folder, L""), nullptr);
  SEARCHINFO* site = catalogue.loadDefinition(folder, L"a.xml");
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->siteName, CString(L"a"));
  // A site loaded this way is not added to the catalogue, so the caller has to delete it.
  delete site;
}

TEST(ParseSelect, EveryShapeOfTheText) {
  struct Case {
    const wchar_t* select;
    const wchar_t* label1;
    const wchar_t* value1;
    const wchar_t* label2;
    const wchar_t* value2;
  };
  // The text is cut at the first colon, at the first comma after it, and at the next colon after
  // that; the rest is the second value. So "Yes, please:y,No:n" keeps the comma in its first
  // label, and "A:1,B:2,C:3" ends with the value "2,C:3". Blanks are kept, and a text lacking any
  // of the three cuts gives nothing.
  const Case cases[] = {
      {L"A:1,B:2", L"A", L"1", L"B", L"2"},
      {L"A:1,B:2,C:3", L"A", L"1", L"B", L"2,C:3"},
      {L"A:1:x,B:2", L"A", L"1:x", L"B", L"2"},
      {L"A:1", L"", L"", L"", L""},
      {L"A,B", L"", L"", L"", L""},
      {L"A:1,B", L"", L"", L"", L""},
      {L":,:", L"", L"", L"", L""},
      {L"A : 1, B : 2", L"A ", L" 1", L" B ", L" 2"},
      {L"", L"", L"", L"", L""},
      {L"個人:personal,企業:business", L"個人", L"personal", L"企業", L"business"},
      {L"A:1,:", L"A", L"1", L"", L""},
      {L"Yes, please:y,No:n", L"Yes, please", L"y", L"No", L"n"},
  };
  CVlySearchRegist catalogue;
  // Twice: a text seen before gives what it gave the first time.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SEARCHFIELD field;
      catalogue.parseSelect(c.select, &field);
      EXPECT_EQ(field.choice.label1, CString(c.label1)) << standin::EncodeUtf8(c.select);
      EXPECT_EQ(field.choice.value1, CString(c.value1)) << standin::EncodeUtf8(c.select);
      EXPECT_EQ(field.choice.label2, CString(c.label2)) << standin::EncodeUtf8(c.select);
      EXPECT_EQ(field.choice.value2, CString(c.value2)) << standin::EncodeUtf8(c.select);
    }
  }
  SEARCHFIELD kept;
  kept.choice.label1 = L"old";
  catalogue.parseSelect(L"A:1,B", &kept);  // a half-parsed text stores nothing
  EXPECT_EQ(kept.choice.label1, CString(L"old"));
}

// The shortest start tags of as many attributes as allowed and of one more,
// each attribute one separator and one character: "<p a a ... a>".
TEST(MarkupLimits, TheShortestTagOfTooManyAttributesIsFound) {
  struct Case {
    const char* separator;
    int attributes;
    bool tooMany;
  };
  // A slash or a line break separates attributes just as a blank does, so each has to be counted.
  const Case cases[] = {{" ", maxAttributesPerTag, false},
                        {" ", maxAttributesPerTag + 1, true},
                        {"/", maxAttributesPerTag + 1, true},
                        {"\n", maxAttributesPerTag + 1, true}};
  for (const Case& c : cases) {
    std::string tag = "<p";
    for (int i = 0; i < c.attributes; ++i) tag += std::string(c.separator) + "a";
    // Each tag is tried without its closing bracket too: a tag cut off by the end of the text
    // counts the same.
    for (const std::string& markup : {tag, tag + ">"}) {
      std::wstring wide = standin::DecodeUtf8(markup);
      // An empty reason means the markup is within the limits.
      CString expected = c.tooMany ? tooManyAttributesReason() : CString();
      EXPECT_EQ(xmlOverLimits(markup), expected) << c.attributes << " " << markup.size();
      // The byte and the wide-character forms have to give the same verdict on the same markup.
      EXPECT_EQ(xmlOverLimits(wide.c_str(), static_cast<int>(wide.size())), expected) << c.attributes;
    }
  }
}

// libxml2 names each "--" in a comment with a copy of the comment so far: a
// comment of n hyphens costs n(n-1)/2 bytes, and one of 11,586 is the first
// over the limit. Separator lines stay far below it; what only looks like a
// comment costs nothing.
TEST(MarkupLimits, CommentsThatWouldCostTheParserTooMuchAreFound) {
  auto comment = [](size_t hyphens) { return "<!--" + std::string(hyphens, '-') + "-->"; };
  std::string separators;
  // A line of 60 hyphens costs 60 x 59 / 2 = 1,770 bytes, so even 20,000 of them added up come to
  // 35,400,000.
  for (int i = 0; i < 20000; ++i) separators += comment(60) + "\n";
  // By the formula 11,585 hyphens cost 67,100,320 bytes and 11,586 cost 67,111,905, and the limit
  // lies between the two. The cut at 20,004 characters keeps the four that open the comment and
  // its 20,000 hyphens but drops the end, so an unclosed comment is measured up to the end of the
  // text. In a CDATA section or a quoted value the same characters open no comment.
  const std::pair<std::string, bool> cases[] = {
      {comment(11585), false},
      {comment(11586), true},
      {"<r>" + comment(11586), true},
      {"<r>" + comment(20000).substr(0, 20004), true},  // never closed
      {separators, false},
      {"<r><![CDATA[" + comment(20000) + "]]></r>", false},
      {"<r a=\"" + comment(20000) + "\"/>", false},
  };
  const CString reason = L"its comments hold \"--\" too often for their length";
  for (const auto& [markup, over] : cases) {
    std::wstring wide = standin::DecodeUtf8(markup);
    EXPECT_EQ(xmlOverLimits(markup), over ? reason : CString()) << markup.substr(0, 40);
    EXPECT_EQ(xmlOverLimits(wide.c_str(), static_cast<int>(wide.size())), over ? reason : CString());
  }
}

TEST(IsElementNamed, OnlyElementsWithTheNameInAnyCase) {
  Document* document = DOMImpl::createDocument(L"searchregist");
  std::wstring xml = L"<ParamList>text<!--c--><param/></ParamList>";
  // The markup holds three kinds of child in a row, a text, a comment and an element, which the
  // checks below step through in that order.
  document->createNodes(xml.c_str(), static_cast<int>(xml.size()), nullptr, false);
  CVlySearchRegist catalogue;
  Node* list = document->getDocumentElement();
  EXPECT_TRUE(catalogue.isElementNamed(list, L"paramlist"));
  EXPECT_TRUE(catalogue.isElementNamed(list, L"PARAMLIST"));
  EXPECT_FALSE(catalogue.isElementNamed(list, L"param"));
  Node* text = list->getFirstChild();
  // The name given is the one the DOM has for text nodes, so only the node's kind can make this
  // false; the comment below is the same case.
  EXPECT_FALSE(catalogue.isElementNamed(text, L"#text"));
  EXPECT_FALSE(catalogue.isElementNamed(text->getNextSibling(), L"#comment"));
  EXPECT_TRUE(catalogue.isElementNamed(text->getNextSibling()->getNextSibling(), L"Param"));
  // The nodes belong to the document, so it goes only after the last check on them.
  DOM::getDOM()->deleteDocument(document);
}

}  // namespace

namespace {

TEST(SampleSite, EveryDefinitionLoads) {
  TempFolder copy;
  std::filesystem::copy(SAMPLE_TEMPLATES, copy.path(), std::filesystem::copy_options::recursive);
  host::CurrentSettings().templateFolder = standin::DecodeUtf8(copy.path().string() + "/").c_str();
  CVlySearchRegist catalogue;
  struct Expected {
    const wchar_t* siteName;
    INT_PTR fields;
    int hidden;
  };
  // Each row gives the site's name, its number of fields and how many of those are hidden. The
  // rows follow the sorted file names, not the site names.
  const Expected expected[] = {
      {L"アルファ検索", 5, 1}, {L"ブルーバード・サーチ", 4, 1},   {L"こもれびディレクトリ", 4, 0},
      {L"メイサ・ナビ", 5, 2}, {L"ノーティファイ更新通知", 0, 0}, {L"そらリンク", 6, 1},
  };
  // An assertion that ends the test, because the loop below indexes the sites by the table's
  // length.
  ASSERT_EQ(catalogue.sites.GetSize(), static_cast<INT_PTR>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SEARCHINFO* site = catalogue.sites[static_cast<INT_PTR>(i)];
    EXPECT_EQ(site->siteName, CString(expected[i].siteName));
    EXPECT_FALSE(site->actionUrl.IsEmpty());
    // A site may have no fields at all, as the fifth has, but it still needs an address for its
    // form.
    ASSERT_EQ(site->fields.GetSize(), expected[i].fields) << i;
    int hidden = 0;
    for (INT_PTR f = 0; f < site->fields.GetSize(); ++f) {
      SEARCHFIELD* field = site->fields[f];
      EXPECT_FALSE(field->label.IsEmpty());
      EXPECT_FALSE(field->postName.IsEmpty());
      if (field->hidden) {
        ++hidden;
        // The form sends a hidden field's default and nothing else, so an empty one would post an
        // empty value.
        EXPECT_FALSE(field->defaultValue.IsEmpty());
      }
      if (field->name == L"category") {
        EXPECT_EQ(field->type.CompareNoCase(L"radio"), 0);
        // parseSelect stores all four parts or none, so a first label and a last value together
        // show that the text was parsed.
        EXPECT_FALSE(field->choice.label1.IsEmpty() || field->choice.value2.IsEmpty());
      }
    }
    EXPECT_EQ(hidden, expected[i].hidden) << i;
  }
  // Second site, third field: one known choice is compared in full, where the loop only asks that
  // something is there.
  SEARCHFIELD* category = catalogue.sites[1]->fields[2];
  EXPECT_EQ(category->choice.label1, CString(L"個人のサイト"));
  EXPECT_EQ(category->choice.value2, CString(L"business"));
}

}  // namespace
