// What the host program was told at start: the settings behind the host
// services. Absolute folders end in a separator.
#pragma once

#include <afx.h>

#include <HostApi.h>

namespace host {

struct Settings {
  CString templateFolder;
  CString outputFolder;
};

HOST_API Settings& CurrentSettings();

}  // namespace host
