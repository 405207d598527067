// Loads the module with the test dialog's resources for each test, and runs
// dialogs under the script front end.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <standin/frontend.h>
#include <standin/modules.h>
#include <standin/text.h>

#include "TestDialog.h"

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(standin::DecodeUtf8(DIALOG_MODULE).c_str());
    ASSERT_NE(module_, nullptr) << standin::LastLoadError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    standin::UseScriptFrontEnd(nullptr, stdout);
  }

  // Runs the dialog with a script; returns what the front end printed.
  std::string RunScript(CTestDialog& dialog, const std::string& script, INT_PTR& result) {
    std::FILE* input = fmemopen(const_cast<char*>(script.data()), script.size(), "r");
    char* printed = nullptr;
    size_t size = 0;
    std::FILE* output = open_memstream(&printed, &size);
    standin::UseScriptFrontEnd(script.empty() ? nullptr : input, output);
    result = dialog.DoModal();
    std::fclose(output);
    std::fclose(input);
    std::string text(printed, size);
    free(printed);
    return text;
  }

  HMODULE module_ = nullptr;
};
