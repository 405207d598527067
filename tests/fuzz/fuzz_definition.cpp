// Bytes of a definition file through the loader.
#include "FuzzFolder.h"
#include "HostSettings.h"
#include "VlySearchRegist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::CurrentSettings().templateFolder = L"";  // the catalogue itself loads nothing
  WriteFuzzFile("site.xml", data, size);
  CVlySearchRegist catalogue;
  if (SEARCHINFO* site = catalogue.loadDefinition(FuzzFolderSetting(), L"site.xml")) catalogue.sites.Add(site);
  return 0;
}
