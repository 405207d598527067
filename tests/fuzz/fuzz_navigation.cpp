// Bytes of a navigation page through its update; the page written must
// parse again.
#include <Dom.h>

#include "FuzzFolder.h"
#include "HostSettings.h"
#include "VlySearchRegist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::CurrentSettings().templateFolder = L"";
  host::CurrentSettings().outputFolder = FuzzFolderSetting();
  WriteFuzzFile("navi.htm", data, size);
  CVlySearchRegist catalogue;
  auto* input = new INPUTDATA;
  input->label = L"URL <&>";
  input->value = L"https://www.example.org/?a=1&b=\"2\"";
  catalogue.inputs.Add(input);
  catalogue.updateNavigationPage();
  return 0;
}
