#include "HostSettings.h"

namespace host {

Settings& CurrentSettings() {
  static auto* settings = new Settings;  // lives as long as the process
  return *settings;
}

}  // namespace host
