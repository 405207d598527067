// The registration run on the plug-in's own sources: the committed inputs
// and applyInputs over every site. The dialog's resources come from the
// real searchreg.so, loaded into the resource chain.
#include <cstdio>

#include <gtest/gtest.h>

#include <standin/frontend.h>
#include <standin/modules.h>
#include <standin/text.h>

#include "HostRun.h"
#include "HostSettings.h"
#include "VlySearchRegistDlg.h"

namespace {

// Runs the dialog inside the test process with a script in place of a user, then inspects the
// catalogue it filled. A test writes its sites and remembered values first, then calls RunDialog,
// whose dialog works on the catalogue the test owns; the committed records can thus be read, and
// applied to the sites, after the dialog is gone. Host settings and the script front end belong to
// the whole process, so SetUp sets the former for each test and TearDown resets the latter.
class Run : public HostRun {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryW(standin::DecodeUtf8(PLUGIN_PATH).c_str());
    ASSERT_NE(resources_, nullptr) << standin::LastLoadError();
    host::CurrentSettings().templateFolder = standin::DecodeUtf8((folder_ / "templates/").string()).c_str();
    host::CurrentSettings().registryFile = registry_.string();
  }
  void TearDown() override {
    // RunDialog has closed the streams it gave the front end, so they are replaced here before
    // anything can use them again.
    standin::UseScriptFrontEnd(nullptr, stdout);
    FreeLibrary(resources_);
  }

  INT_PTR RunDialog(CVlySearchRegist& catalogue, const std::string& script) {
    // The stream reads the string's own memory, so script must live until the fclose below; mode
    // "r" never writes through the const_cast.
    std::FILE* input = fmemopen(const_cast<char*>(script.data()), script.size(), "r");
    std::FILE* output = std::fopen("/dev/null", "w");
    standin::UseScriptFrontEnd(input, output);
    CVlySearchRegistDlg dialog(&catalogue, L"", L"", NULL);
    INT_PTR result = dialog.DoModal();
    std::fclose(input);
    std::fclose(output);
    return result;
  }

  // Keeps commit order and flattens each record to name, label, value and choice label, so one
  // comparison covers count, order and content.
  static std::vector<std::vector<std::string>> Inputs(CVlySearchRegist& catalogue) {
    std::vector<std::vector<std::string>> inputs;
    for (INT_PTR i = 0; i < catalogue.inputs.GetSize(); ++i) {
      INPUTDATA* input = catalogue.inputs[i];
      inputs.push_back({standin::EncodeUtf8(input->name.GetString()), standin::EncodeUtf8(input->label.GetString()),
                        standin::EncodeUtf8(input->value.GetString()),
                        standin::EncodeUtf8(input->choiceLabel.GetString())});
    }
    return inputs;
  }

  static std::string Current(CVlySearchRegist& catalogue, int site, int field) {
    return standin::EncodeUtf8(catalogue.sites[site]->fields[field]->currentValue.GetString());
  }

  HMODULE resources_ = nullptr;
};

TEST_F(Run, OkBuildsOneInputPerRowAndApplyInputsFillsEverySite) {
  // The hidden lang gets no row from A; B's visible one adds it after url, kind and mode, hence
  // select 3 and B's label 言語2.
  AddSite("a.xml", Site("A", Param("url", "URL") + Param("kind", "種類", "type=\"RADIO\" select=\"個人:p,法人:c\"") +
                                 Param("lang", "言語", "hidden=\"yes\" default=\"ja\"") + Param("mode", "方式")));
  AddSite("b.xml", Site("B", Param("url", "URL2") + Param("lang", "言語2") +
                                 Param("mode", "方式2", "type=\"radio\" select=\"a:1,b:2\"")));
  struct Case {
    const char* what;
    std::string kindScript;
    std::string kindValue, kindLabel;
  };
  const Case cases[] = {
      {"the first choice", "click 24022\n", "p", "個人"},
      {"the second choice", "click 24023\n", "c", "法人"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVlySearchRegist catalogue;
    ASSERT_EQ(RunDialog(catalogue, "select 0\ntype https://e.example.org/\nselect 1\n" + c.kindScript +
                                       "select 2\ntype a\nselect 3\ntype en\nclick 1\n"),
              IDOK);
    EXPECT_EQ(Inputs(catalogue), (std::vector<std::vector<std::string>>{
                                     {"url", "URL", "https://e.example.org/", ""},
                                     {"kind", "種類", c.kindValue, c.kindLabel},
                                     {"mode", "方式", "a", ""},  // the first site's text field decides
                                     {"lang", "言語2", "en", ""},
                                 }));
    // Four fields in A and three in B, the hidden one included, make 7.
    EXPECT_EQ(catalogue.applyInputs(), 7);
    EXPECT_EQ(Current(catalogue, 0, 0), "https://e.example.org/");
    EXPECT_EQ(Current(catalogue, 0, 1), c.kindValue);
    EXPECT_EQ(Current(catalogue, 0, 2), "en");  // hidden, matched through B's visible field
    EXPECT_EQ(Current(catalogue, 0, 3), "a");
    EXPECT_EQ(Current(catalogue, 1, 0), "https://e.example.org/");
    EXPECT_EQ(Current(catalogue, 1, 1), "en");
    EXPECT_EQ(Current(catalogue, 1, 2), "a");
  }
}

TEST_F(Run, ARememberedLabelNoLongerOfferedCommitsTheSecondValue) {
  AddSite("a.xml", Site("A", Param("kind", "種類", "type=\"radio\" select=\"個人:p,法人:c\"")));
  Remember({{"kind", "古い"}});
  CVlySearchRegist catalogue;
  // No button is clicked, and 古い is neither 個人 nor 法人: the value comes from the second choice
  // while the label stays the remembered one.
  ASSERT_EQ(RunDialog(catalogue, "click 1\n"), IDOK);
  EXPECT_EQ(Inputs(catalogue), (std::vector<std::vector<std::string>>{{"kind", "種類", "c", "古い"}}));
  EXPECT_EQ(Remembered(), (std::map<std::string, std::string>{{"kind", "古い"}}));
}

TEST_F(Run, AnInterruptedCommitLeavesItsRecordsUntilTheNextOk) {
  AddSite("a.xml", Site("A", Param("one", "一") + Param("two", "二") + Param("three", "三") + Param("four", "四") +
                                 Param("five", "五")));
  std::string fillAllButThree = "select 0\ntype 1\nselect 1\ntype 2\nselect 3\ntype 4\nselect 4\ntype 5\nclick 1\n";
  CVlySearchRegist interrupted;
  // Row 2 is still empty at OK, so the commit stops after the records of one and two; the script
  // then runs out, which ends the dialog as cancelled.
  EXPECT_EQ(RunDialog(interrupted, fillAllButThree), IDCANCEL);
  EXPECT_EQ(interrupted.inputs.GetSize(), 2);  // freed with the catalogue
  CVlySearchRegist completed;
  EXPECT_EQ(RunDialog(completed, fillAllButThree + "select 2\ntype 3\nclick 1\n"), IDOK);
  // The refused OK had already made two records in this catalogue too; 5 rather than 2 + 5 = 7
  // shows that the next OK drops them.
  EXPECT_EQ(completed.inputs.GetSize(), 5);
}

}  // namespace
