#include "HostSettings.h"

#include <standin/frontend.h>
#include <standin/modalresult.h>
#include <standin/signals.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace host {
namespace {

// Not allocated: the first report may come when memory has run out.
std::string& RegistryWriteError() {
  static std::string error;
  return error;
}

bool& ValuesRemembered() {
  static bool remembered = false;
  return remembered;
}

// Each with the file it is about, or none.
std::vector<std::pair<std::string, std::string>>& PublishingFailures() {
  static auto* failures = new std::vector<std::pair<std::string, std::string>>;  // lives as long as the process
  return *failures;
}

const char* publishingFailureWithoutMemory = nullptr;  // a text that lives as long as the process

std::vector<std::string>& Warnings() {
  static auto* warnings = new std::vector<std::string>;  // lives as long as the process
  return *warnings;
}

}  // namespace

Settings& CurrentSettings() {
  static auto* settings = new Settings;  // lives as long as the process
  return *settings;
}

std::string TakeRegistryWriteError() { return std::exchange(RegistryWriteError(), std::string()); }

void ReportRegistryWrite(std::string error) noexcept {
  if (error.empty()) ValuesRemembered() = true;
  RegistryWriteError() = std::move(error);
}

void ReportPublishingFailure(const std::string& message) { PublishingFailures().emplace_back("", message); }

void ReportFileFailure(const std::string& file, const std::string& message) {
  auto& failures = PublishingFailures();
  std::erase_if(failures, [&](const auto& failure) { return failure.first == file; });
  failures.emplace_back(file, message);
}

void ReportPublishingFailureWithoutAllocating(const char* message) noexcept {
  publishingFailureWithoutMemory = message;
}

std::vector<std::string> TakePublishingFailures() {
  std::vector<std::string> messages;
  for (auto& failure : std::exchange(PublishingFailures(), {})) messages.push_back(std::move(failure.second));
  if (publishingFailureWithoutMemory != nullptr)
    messages.emplace_back(std::exchange(publishingFailureWithoutMemory, nullptr));
  return messages;
}

void ReportWarning(const std::string& message) { Warnings().push_back(message); }

std::vector<std::string> TakeWarnings() { return std::exchange(Warnings(), {}); }

RunOutcome TakeRunOutcome() {
  RunOutcome outcome;
  outcome.scriptFailed = standin::ScriptFailed();
  outcome.scriptReadError = standin::ScriptReadError();
  outcome.confirmed = standin::LastModalResult() == IDOK;
  outcome.dialogNotCreated = standin::LastModalResult() == -1;
  outcome.endingSignal = standin::EndingSignal();
  outcome.warnings = TakeWarnings();
  outcome.publishingFailures = TakePublishingFailures();
  outcome.registryWriteError = TakeRegistryWriteError();
  outcome.valuesRemembered = std::exchange(ValuesRemembered(), false);
  return outcome;
}

// Only an absolute path: a relative one would put the store wherever the
// program was started from. HOME unset or empty, the password database says.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return "";
  return found->pw_dir;
}

std::string DefaultRegistryFile() {
  // As the XDG Base Directory rule says, a relative XDG_CONFIG_HOME is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder = config != nullptr && config[0] == '/' ? config : "";
  if (folder.empty()) {
    std::string home = HomeFolder();
    if (home.empty()) return "";
    folder = home + "/.config";
  }
  return folder + "/searchreg/registry.sqlite3";
}

}  // namespace host
