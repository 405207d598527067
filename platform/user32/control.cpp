// What every control class does unless its kind does otherwise.
#include "controls.h"

namespace standin {

void ControlClass::SetText(HWND control, const CString& text) const {
  // Stored before Changed is called, so that whatever it runs finds the new text.
  control->text = text;
  Changed(control, Change::text);
}

void ControlClass::Describe(const HWND__* control, std::vector<DescriptionLine>& lines) const {
  CString flags;
  auto add = [&flags](const wchar_t* flag) {
    if (!flags.IsEmpty()) flags += L',';
    flags += flag;
  };
  if (!control->visible) add(L"hidden");
  if (!control->enabled) add(L"disabled");
  if (control->checked) add(L"checked");
  // A control may have no dialog, so that is tested before its focus is read.
  if (DialogOf(control) != nullptr && DialogOf(control)->focus == control) add(L"focused");
  CString id;
  id.Format(L"%d", control->id);
  // Flags are joined as in "hidden,disabled"; with none set, the fourth field is still there,
  // empty.
  lines.push_back({L"control", id, control->text, flags});
}

}  // namespace standin
