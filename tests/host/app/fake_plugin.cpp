// A stand-in plug-in for the host program's tests. FAKE_PLUGIN_MODE picks
// what it does: "refuse" answers the connection with 3; "invalid-arg",
// "file-error" and "std-error" throw from the registration entry; anything
// else prints the folders and what the site object said.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <HostFunctionTable.h>
#include <HostSite.h>
#include <KzcCommon.h>
#include <standin/text.h>

namespace {

std::string Mode() {
  const char* mode = std::getenv("FAKE_PLUGIN_MODE");
  return mode == nullptr ? "" : mode;
}

void RunForSite(CHostSite* site) {
  std::string mode = Mode();
  if (mode == "invalid-arg") AfxThrowInvalidArgException();
  if (mode == "file-error") AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, L"/out/regist.htm");
  if (mode == "std-error") throw std::runtime_error("something broke");
  std::printf("template=%s output=%s\n",
              standin::EncodeUtf8(
                  CKzcCommon::getProductFolder(CKzcCommon::templateFolder, CKzcCommon::defaultPriority).GetString())
                  .c_str(),
              standin::EncodeUtf8(
                  CKzcCommon::getProductFolder(CKzcCommon::outputFolder, CKzcCommon::defaultPriority).GetString())
                  .c_str());
  if (site == nullptr) {
    std::puts("site: none");
    return;
  }
  std::printf("url=%s alternate=%s comment=%s\n", standin::EncodeUtf8(site->getUrl().GetString()).c_str(),
              standin::EncodeUtf8(site->getAlternateUrl().GetString()).c_str(),
              standin::EncodeUtf8(site->getComment().GetString()).c_str());
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI FSetFunctionAddress(FARPROC* table, INT_PTR, int, int) {
  if (Mode() == "refuse") return 3;
  table[hostEntryRunRegistrationForSite] = reinterpret_cast<FARPROC>(&RunForSite);
  return 0;
}
