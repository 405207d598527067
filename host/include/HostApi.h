// Visibility of the host libraries' interface.
#pragma once

#define HOST_API __attribute__((visibility("default")))
