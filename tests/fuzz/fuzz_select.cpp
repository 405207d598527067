// A select text through parseSelect: either nothing is stored, or the four
// parts put together give the text back.
#include <cstdlib>

#include <standin/text.h>

#include "HostSettings.h"
#include "VlySearchRegist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::CurrentSettings().templateFolder = L"";
  CString select = standin::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size)).c_str();
  CVlySearchRegist catalogue;
  SEARCHFIELD field;
  catalogue.parseSelect(select, &field);
  const SELECTDATA& c = field.choice;
  bool stored = !(c.label1.IsEmpty() && c.value1.IsEmpty() && c.label2.IsEmpty() && c.value2.IsEmpty());
  if (stored && c.label1 + L":" + c.value1 + L"," + c.label2 + L":" + c.value2 != select) std::abort();
  if (stored && (c.label1.Find(L':') >= 0 || c.value1.Find(L',') >= 0 || c.label2.Find(L':') >= 0)) std::abort();
  return 0;
}
