// Message boxes, shown by the active front end.
#include <cstdio>

#include <standin/frontend.h>
#include <standin/text.h>

namespace {

// Message boxes go through one replaceable handler; until a front end sets its own, the default
// prints the text as UTF-8 to standard error and answers IDOK.
int WriteToStandardError(LPCTSTR text, UINT) {
  std::fprintf(stderr, "%s\n", standin::EncodeUtf8(text == nullptr ? L"" : text).c_str());
  return IDOK;
}

standin::MessageBoxHandler handler = WriteToStandardError;

}  // namespace

namespace standin {

void SetMessageBoxHandler(MessageBoxHandler newHandler) {
  // Null restores the default.
  handler = newHandler != nullptr ? newHandler : WriteToStandardError;
}

}  // namespace standin

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return handler(text, type); }
