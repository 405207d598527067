// Temporary files a run writes into a folder before they take their place.
// Runs write them only while holding the folder's advisory lock, one lock
// for all that writes there, so a run that holds it knows every temporary
// file it finds there for one a killed run left.
#pragma once

#include <string_view>

namespace host {

// Takes the folder's lock unless another run holds it; false with errno
// (EWOULDBLOCK while another run holds it).
bool TryLockFolder(int folder);

// Removes the regular files of the folder whose names isTemporary accepts;
// only while holding the folder's lock.
void RemoveStaleTemporaries(int folder, bool (*isTemporary)(std::string_view name));

}  // namespace host
