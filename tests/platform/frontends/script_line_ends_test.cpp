// Scripts written with CR LF line ends, as Windows editors save them, run as
// the same scripts with LF ends do.
#include "DialogFixture.h"

namespace {

class ScriptLineEnds : public DialogTest {};

TEST_F(ScriptLineEnds, CrLfRunsAsLf) {
  const std::string script = "select 1\ntype abc\n\n# a note\nkey Tab\ndump\ntype\ntype x y\nclick 1\n";
  std::string crlf;
  for (char c : script) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string printed[2];
  INT_PTR results[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    CTestDialog dialog;
    dialog.onInit = [](CTestDialog& d) {
      d.list.InsertItem(0, L"一");
      d.list.InsertItem(1, L"二");
    };
    testing::internal::CaptureStderr();
    printed[i] = RunScript(dialog, i == 0 ? script : crlf, results[i]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << i;
    EXPECT_FALSE(standin::ScriptFailed()) << i;
  }
  EXPECT_EQ(printed[1], printed[0]);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[0], IDOK);
  EXPECT_NE(
      printed[0].find("row\t1\t二\t\tselected\ncontrol\t1000\tList1\t\ncontrol\t1001\t名前:\t\ncontrol\t1002\tabc\t\n"),
      std::string::npos)
      << printed[0];
}

}  // namespace
