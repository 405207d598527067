// Runs the test dialog twice, a message box between, through the front end
// argv[1] names (gui, or script with the actions in argv[2]), and prints the
// notifications each run's code received and how it ended.
#include <clocale>
#include <cstdio>

#include <afxwin.h>
#include <standin/frontend.h>
#include <standin/text.h>

#include "TestDialog.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  AfxWinInit();
  if (argc < 2 || LoadLibraryW(standin::DecodeUtf8(DIALOG_MODULE).c_str()) == nullptr) return 2;
  std::string ui = argv[1];
  std::FILE* script = argc > 2 ? std::fopen(argv[2], "r") : nullptr;
  if (ui == "gui") {
    std::string refusal = standin::UseGuiFrontEnd();
    if (!refusal.empty()) {
      std::fprintf(stderr, "%s\n", refusal.c_str());
      return 1;
    }
  } else {
    standin::UseScriptFrontEnd(script, stdout);
  }
  for (int round = 1; round <= 2; ++round) {
    CTestDialog dialog;
    // The code changes the window as a dialog's OnInitDialog does.
    dialog.onInit = [](CTestDialog& d) {
      d.list.InsertItem(0, L"日本語");
      d.list.SetItemText(0, 1, L"x");
      d.list.InsertItem(1, L"R&D");
      d.list.SetItemText(1, 1, L"y");
      d.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      d.GetDlgItem(IDC_TEST_NAME)->SetWindowText(L"初期");
      d.CheckDlgButton(IDC_TEST_NO, BST_CHECKED);
    };
    INT_PTR result = dialog.DoModal();
    std::printf("round\t%d\t%d\t%s\n", round, static_cast<int>(result),
                standin::EncodeUtf8(dialog.name.GetString()).c_str());
    for (const std::string& line : dialog.log) std::printf("log\t%s\n", line.c_str());
    std::fflush(stdout);
    if (round == 1) AfxMessageBox(L"between");
  }
  return 0;
}
