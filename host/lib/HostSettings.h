// What the host program was told at start: the settings behind the host
// services, and what they report back to it.
#pragma once

#include <string>
#include <vector>

#include <afx.h>

#include <HostApi.h>

namespace host {

enum class Engineer { none, holdingGlobalDom, withoutDom };

// What opens the start page when no --open-with is given, if it is on PATH.
inline constexpr const char* defaultOpener = "xdg-open";

struct Settings {
  CString templateFolder;  // absolute, ending in a separator
  CString outputFolder;    // absolute, ending in a separator
  CString pageWizardKey = L"Software\\searchreg-host\\PageWizard";
  std::string registryFile;          // empty: the per-user default
  int registryBusyTimeoutMs = 5000;  // how long a run waits in all for other processes' locks
  int publishLockTimeoutMs = 5000;   // how long publishing waits for another run's
  bool hasOpener = true;
  std::string opener = defaultOpener;
  bool hasGlobalDom = true;
  Engineer engineer = Engineer::holdingGlobalDom;
};

HOST_API Settings& CurrentSettings();

// Why the last write key's values were not stored, empty when they were
// (or none was written since the last call): the values of the last OK count.
// Reporting moves the text in and allocates nothing, so that a key can
// report a reason it made beforehand when memory has run out.
HOST_API std::string TakeRegistryWriteError();
HOST_API void ReportRegistryWrite(std::string error) noexcept;

// What publishing could not do, said to the user when the run is over.
HOST_API void ReportPublishingFailure(const std::string& message);
// The same about one file: what was said of it before gives way (a page
// that was neither copied nor written is named once).
HOST_API void ReportFileFailure(const std::string& file, const std::string& message);
// The same for a failure found when memory had run out: the message lives
// as long as the process, and reporting it allocates nothing.
HOST_API void ReportPublishingFailureWithoutAllocating(const char* message) noexcept;
HOST_API std::vector<std::string> TakePublishingFailures();

// What the user should know of that did not fail the run (a template file
// left out on purpose), said when the run is over.
HOST_API void ReportWarning(const std::string& message);
HOST_API std::vector<std::string> TakeWarnings();

// What became of a run, gathered from the host services and the front end
// once the plug-in has returned.
struct RunOutcome {
  bool scriptFailed = false;  // a script line could not be carried out
  int scriptReadError = 0;    // the errno of a read of the script that failed
  bool confirmed = false;     // the last dialog ended with OK
  bool dialogNotCreated = false;
  int endingSignal = 0;  // the signal that ended the dialog, 0 for none
  std::vector<std::string> warnings;
  std::vector<std::string> publishingFailures;
  std::string registryWriteError;  // why the last OK's values were not stored
  bool valuesRemembered = false;   // some OK stored values, a refused one too
};
HOST_API RunOutcome TakeRunOutcome();

// Where the registry lives when no file is set: under $XDG_CONFIG_HOME or
// ~/.config, the home folder from the password database when HOME is not
// an absolute path; empty when there is no home folder at all.
HOST_API std::string DefaultRegistryFile();

}  // namespace host
