// Runs the test dialog on the terminal, for the tty front end's tests;
// prints how it ended. An argument asks for that many more rows in the list,
// or, "throw", for the choice はい to throw the class library's memory
// exception when pressed, which is said as the host program says what
// escapes the plug-in.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <afxwin.h>
#include <standin/frontend.h>
#include <standin/text.h>

#include "TestDialog.h"

namespace {

// The test dialog whose choice はい can throw, as a handler does that runs
// out of memory.
class CRunnerDialog : public CTestDialog {
 public:
  bool throwOnYes = false;

 protected:
  void OnYesPressed() {
    if (throwOnYes) AfxThrowMemoryException();
    OnYes();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRunnerDialog, CTestDialog)
ON_BN_CLICKED(IDC_TEST_YES, &CRunnerDialog::OnYesPressed)
END_MESSAGE_MAP()

}  // namespace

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
  CRunnerDialog dialog;
  dialog.throwOnYes = argc > 1 && std::strcmp(argv[1], "throw") == 0;
  int more = argc > 1 && !dialog.throwOnYes ? std::atoi(argv[1]) : 0;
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
  INT_PTR result = 0;
  try {
    result = dialog.DoModal();
  } catch (CException* e) {
    TCHAR message[256];
    if (!e->GetErrorMessage(message, 256)) message[0] = 0;
    e->Delete();
    std::fprintf(stderr, "dialog_runner: %s\n", standin::EncodeUtf8(message).c_str());
    return 1;
  }
  std::printf("result %d name=%s\n", static_cast<int>(result), standin::EncodeUtf8(dialog.name.GetString()).c_str());
  FreeLibrary(module);
  return 0;
}
