/*
 * Creates uniquely named files in a destination's own folder and recognises such names by their
 * shape, both from the same prefix, suffix and unique length.
 */
#include <standin/temporaryfiles.h>

#include <fcntl.h>
#include <stdlib.h>

namespace standin {
namespace {

constexpr std::string_view prefix = ".searchreg-";
constexpr std::string_view suffix = ".tmp";
constexpr size_t uniqueLength = 6;  // mkostemps' XXXXXX

bool IsUniqueChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

int CreateTemporaryBeside(const std::string& destination, std::string& temporary) {
  size_t slash = destination.rfind('/');
  // "dir/a" gives "dir/"; a destination without a slash gives an empty folder part, hence the
  // current directory.
  temporary = destination.substr(0, slash == std::string::npos ? 0 : slash + 1);
  temporary.append(prefix).append(uniqueLength, 'X').append(suffix);
  // Writes the chosen name over the X's in temporary; the caller owns the descriptor, or gets -1
  // with errno set.
  return mkostemps(temporary.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
}

bool IsTemporaryName(std::string_view name) {
  // Exactly 11 + 6 + 4 = 21 characters, which keeps the substr positions below in range.
  if (name.size() != prefix.size() + uniqueLength + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - suffix.size()) != suffix) return false;
  for (char c : name.substr(prefix.size(), uniqueLength))
    if (!IsUniqueChar(c)) return false;
  return true;
}

}  // namespace standin
