#include "HostSettings.h"

#include <cstdlib>
#include <utility>

namespace host {
namespace {

std::string& RegistryWriteError() {
  static auto* error = new std::string;  // lives as long as the process
  return *error;
}

std::vector<std::string>& PublishingFailures() {
  static auto* failures = new std::vector<std::string>;  // lives as long as the process
  return *failures;
}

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

void ReportRegistryWrite(const std::string& error) { RegistryWriteError() = error; }

void ReportPublishingFailure(const std::string& message) { PublishingFailures().push_back(message); }

std::vector<std::string> TakePublishingFailures() { return std::exchange(PublishingFailures(), {}); }

void ReportWarning(const std::string& message) { Warnings().push_back(message); }

std::vector<std::string> TakeWarnings() { return std::exchange(Warnings(), {}); }

std::string DefaultRegistryFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder = config != nullptr && config[0] == '/' ? config : "";
  if (folder.empty()) {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr ? home : ".") + "/.config";
  }
  return folder + "/searchreg/registry.sqlite3";
}

}  // namespace host
