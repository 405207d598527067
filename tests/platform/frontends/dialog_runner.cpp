// Runs the test dialog on the terminal, for the tty front end's tests;
// prints how it ended. An argument asks for that many more rows in the list.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <afxwin.h>
#include <standin/frontend.h>
#include <standin/text.h>

#include "TestDialog.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  AfxWinInit();
  HMODULE module = LoadLibraryW(standin::DecodeUtf8(DIALOG_MODULE).c_str());
  if (module == nullptr) return 1;
  std::string refusal = standin::UseTtyFrontEnd();
  if (!refusal.empty()) {
    std::fprintf(stderr, "dialog_runner: %s\n", refusal.c_str());
    return 1;
  }
  CTestDialog dialog;
  int more = argc > 1 ? std::atoi(argv[1]) : 0;
  dialog.onInit = [more](CTestDialog& d) {
    d.list.InsertItem(0, L"日本語");
    d.list.SetItemText(0, 1, L"x");
    d.list.InsertItem(1, L"abcdef");
    d.list.SetItemText(1, 1, L"y");
    for (int row = 2; row < 2 + more; ++row) {
      CString label;
      label.Format(L"row %d", row);
      d.list.InsertItem(row, label);
    }
  };
  INT_PTR result = dialog.DoModal();
  std::printf("result %d name=%s\n", static_cast<int>(result), standin::EncodeUtf8(dialog.name.GetString()).c_str());
  FreeLibrary(module);
  return 0;
}
