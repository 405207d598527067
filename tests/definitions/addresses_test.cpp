// The addresses a definition file gives its site: each attribute is held to
// the scheme rule on its own, and a scheme is read as a browser reads it.
#include <gtest/gtest.h>

#include <standin/text.h>

#include "HostSettings.h"
#include "TempFolder.h"
#include "VlySearchRegist.h"

namespace {

struct Addresses {
  std::string banner, home, action, agreement;
};

// The four addresses of the one site a definition file with these
// attribute values yields.
Addresses Loaded(const Addresses& written) {
  TempFolder folder;
  folder.Write("data/site.xml", "<searchregist><name img=\"" + written.banner + "\" href=\"" + written.home +
                                    "\">S</name><cgiurl href=\"" + written.action +
                                    "\" method=\"post\"/><agreement href=\"" + written.agreement +
                                    "\">T</agreement></searchregist>");
  host::CurrentSettings().templateFolder = standin::DecodeUtf8(folder.path().string() + "/").c_str();
  CVlySearchRegist catalogue;
  if (catalogue.sites.GetSize() != 1) return {};
  SEARCHINFO* site = catalogue.sites[0];
  auto utf8 = [](const CString& text) { return standin::EncodeUtf8(text.GetString()); };
  return {utf8(site->bannerUrl), utf8(site->homeUrl), utf8(site->actionUrl), utf8(site->agreementUrl)};
}

TEST(DefinitionAddresses, EachAttributeIsHeldToTheSchemeRuleOnItsOwn) {
  const std::string good = "https://www.example.com/";
  const std::string bad = "javascript:alert(1)";
  struct Case {
    const char* what;
    Addresses written, loaded;
  };
  const Case cases[] = {
      {"all good", {good, good, good, good}, {good, good, good, good}},
      {"the home link alone", {good, bad, good, good}, {good, "", good, good}},
      {"the banner alone", {bad, good, good, good}, {"", good, good, good}},
      {"the form alone", {good, good, bad, good}, {good, good, "", good}},
      {"the agreement alone", {good, good, good, bad}, {good, good, good, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Addresses loaded = Loaded(c.written);
    EXPECT_EQ(loaded.banner, c.loaded.banner);
    EXPECT_EQ(loaded.home, c.loaded.home);
    EXPECT_EQ(loaded.action, c.loaded.action);
    EXPECT_EQ(loaded.agreement, c.loaded.agreement);
  }
}

// A browser drops tabs and line breaks anywhere in an address before it
// reads the scheme, so "java<CR>script:" runs as javascript: does.
TEST(DefinitionAddresses, TabsAndLineBreaksInsideASchemeAreSkippedAsBrowsersSkipThem) {
  const char* refused[] = {"java&#13;script:alert(1)", "java&#10;script:alert(1)", "java&#9;script:alert(1)",
                           "&#13;&#10;javascript:alert(1)", "ja&#13;va&#9;scr&#10;ipt:alert(1)"};
  for (const char* written : refused) {
    SCOPED_TRACE(written);
    Addresses loaded = Loaded({written, written, written, written});
    EXPECT_EQ(loaded.banner, "");
    EXPECT_EQ(loaded.home, "");
    EXPECT_EQ(loaded.action, "");
    EXPECT_EQ(loaded.agreement, "");
  }
  // The same characters in an http address leave it published as written.
  Addresses kept = Loaded({"ht&#13;tp://x.example/", "ht&#13;tp://x.example/", "ht&#13;tp://x.example/", "a.htm"});
  EXPECT_EQ(kept.home, "ht\rtp://x.example/");
  EXPECT_EQ(kept.agreement, "a.htm");
}

}  // namespace
