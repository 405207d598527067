// Which links among the template files are copied: one leading to a file in
// its own folder or below. The copy keeps to it, and --check tells by it.
#pragma once

#include <string>

#include <HostApi.h>

namespace host {

// Where the link at path leads when that is outside the link's folder;
// empty when path is no link, leads nowhere, or is a link the copy follows.
HOST_API std::string LinkLeadingOutside(const std::string& path);

}  // namespace host
