// The catalogue's records and applyInputs, on the plug-in's own sources.
#include <gtest/gtest.h>

#include <standin/text.h>

#include "HostSettings.h"
#include "TempFolder.h"
#include "VlySearchRegist.h"

namespace {

// Checks the catalogue's records directly: what new ones hold, which fields applyInputs overwrites
// and counts, and that deletion frees what was added. The fixture points the host's template
// folder at a temporary folder without definitions, so a catalogue made in a test holds only what
// that test adds. AddField and AddInput allocate records with new, and the site or catalogue they
// are added to owns them from then on.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    host::CurrentSettings().templateFolder = standin::DecodeUtf8(folder_.path().string() + "/").c_str();
  }

  static SEARCHFIELD* AddField(SEARCHINFO* site, LPCWSTR name, LPCWSTR currentValue = L"") {
    auto* field = new SEARCHFIELD;
    field->name = name;
    field->currentValue = currentValue;
    site->fields.Add(field);
    return field;
  }

  static void AddInput(CVlySearchRegist& catalogue, LPCWSTR name, LPCWSTR value) {
    auto* input = new INPUTDATA;
    input->name = name;
    input->value = value;
    catalogue.inputs.Add(input);
  }

  TempFolder folder_;
};

TEST_F(Catalogue, NewRecordsStartEmpty) {
  SEARCHFIELD field;
  EXPECT_FALSE(field.hidden);
  EXPECT_TRUE(field.required);
  for (const CString* text :
       {&field.name, &field.postName, &field.label, &field.defaultValue, &field.currentValue, &field.type,
        &field.choice.label1, &field.choice.label2, &field.choice.value1, &field.choice.value2})
    EXPECT_TRUE(text->IsEmpty());
  INPUTDATA input;
  EXPECT_TRUE(input.name.IsEmpty() && input.label.IsEmpty() && input.value.IsEmpty() && input.choiceLabel.IsEmpty());

  CVlySearchRegist catalogue;  // no definition files
  EXPECT_EQ(catalogue.sites.GetSize(), 0);
  EXPECT_EQ(catalogue.inputs.GetSize(), 0);
  EXPECT_EQ(catalogue.applyInputs(), 0);
}

TEST_F(Catalogue, ApplyInputsMatchesNamesExactlyOnEverySite) {
  struct Input {
    const wchar_t* name;
    const wchar_t* value;
  };
  struct Case {
    const char* what;
    std::vector<Input> inputs;
    int count;
    const wchar_t* urlValue;  // what each site's "url" field ends with
  };
  // The count is of fields written, not of inputs: one url input over three sites gives 3, and two
  // of that name give 2 x 3 = 6, the second overwriting the first.
  const Case cases[] = {
      {"no inputs", {}, 0, L"old"},
      {"one name over three sites", {{L"url", L"https://a.example.com/"}}, 3, L"https://a.example.com/"},
      {"names differing in letter case", {{L"URL", L"x"}, {L"Url", L"y"}}, 0, L"old"},
      {"the same name twice: the later wins, both count", {{L"url", L"first"}, {L"url", L"second"}}, 6, L"second"},
      {"other names", {{L"comment", L"hello"}}, 1, L"old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVlySearchRegist catalogue;
    std::vector<SEARCHFIELD*> urlFields;
    for (int s = 0; s < 3; ++s) {
      auto* site = new SEARCHINFO;
      catalogue.sites.Add(site);
      urlFields.push_back(AddField(site, L"url", L"old"));
    }
    // Only the middle site has this field, so the comment input counts 1.
    SEARCHFIELD* comment = AddField(catalogue.sites[1], L"comment", L"kept");
    for (const Input& input : c.inputs) AddInput(catalogue, input.name, input.value);

    EXPECT_EQ(catalogue.applyInputs(), c.count);
    for (SEARCHFIELD* field : urlFields) EXPECT_EQ(field->currentValue, CString(c.urlValue));
    // One input and a count of 1 occur together only in the last case; the single url input counts
    // 3 and must leave this field alone.
    EXPECT_EQ(comment->currentValue, CString(c.inputs.size() == 1 && c.count == 1 ? L"hello" : L"kept"));
  }
}

TEST_F(Catalogue, DestructionFreesEveryRecordAndSkipsNullEntries) {
  // The sanitizer build's leak check fails this test if anything is left.
  auto* catalogue = new CVlySearchRegist;
  for (int s = 0; s < 2; ++s) {
    auto* site = new SEARCHINFO;
    AddField(site, L"url");
    // The null stands between two real fields, so a destructor that stopped at it would leak the
    // second.
    site->fields.Add(nullptr);
    AddField(site, L"comment");
    catalogue->sites.Add(site);
  }
  catalogue->sites.Add(nullptr);
  AddInput(*catalogue, L"url", L"https://a.example.com/");
  catalogue->inputs.Add(nullptr);
  delete catalogue;
}

}  // namespace
