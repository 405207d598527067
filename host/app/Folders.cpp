/*
 * Answers, before a run commits to them, whether the template and output folders will serve. Each
 * check hands back text instead of throwing its finding: an empty string or list means nothing to
 * report, and the caller chooses between failing and warning. OutputFolderRefusal tests an
 * existing folder by writing to it, but only predicts for a missing one. The template checks share
 * NamedButForCase, so a name present in another letter case is reported once, with the name it was
 * found under.
 */
#include "Folders.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

#include <standin/lettercase.h>
#include <standin/temporaryfiles.h>
#include <standin/text.h>

namespace fs = std::filesystem;

namespace {

// Every name the plug-in asks the template folder for.
const char* const namesThePluginNeeds[] = {templateStartPage, templateNavigationPage, templateButton,
                                           templateDataFolder};

// The folder as a path without a trailing separator, so that its parents
// are its ancestors.
fs::path WithoutTrailingSeparator(const fs::path& folder) {
  // The size test keeps the root: "/" stays "/", while "/srv/out/" becomes "/srv/out".
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string FolderRefusal(const fs::path& folder, const std::string& shown) {
  // The pages' temporary names must fit beside them.
  std::string probe;
  // Creating a file really tries the write; errno is read before close and unlink can change it.
  int probeFd = standin::CreateTemporaryBeside((folder / "index.htm").string(), probe);
  if (probeFd < 0) return "cannot write to the output folder " + shown + ": " + std::strerror(errno);
  close(probeFd);
  unlink(probe.c_str());
  return "";
}

}  // namespace

// A folder that cannot be opened gives an empty list, the same as no match.
std::vector<std::string> NamedButForCase(const fs::path& folder, const std::string& name) {
  std::vector<std::string> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::string other = entry.path().filename().string();
    if (other != name && standin::EqualNoCaseUtf8(other, name)) found.push_back(other);
  }
  return found;
}

std::string PathNamingFault(const std::string& path) {
  if (path.find('\\') != std::string::npos) return "its path holds a backslash";
  if (!standin::IsWellFormedUtf8(path)) return "its path holds bytes that are not UTF-8";
  return "";
}

std::string OutputFolderRefusal(const fs::path& folder, const std::string& shown) {
  fs::path wanted = WithoutTrailingSeparator(folder);
  std::error_code error;
  if (fs::is_directory(wanted, error)) return FolderRefusal(wanted, shown);
  auto cannotCreate = [&](int cause) {
    return "cannot create the output folder " + shown + ": " + std::strerror(cause);
  };
  // PATH_MAX counts the ending null, hence >=. The name adds 21 bytes and a separator: with a
  // limit of 4096, a 4073-byte folder passes and 4074 is refused.
  if ((wanted / ".searchreg-XXXXXX.tmp").string().size() >= PATH_MAX) return cannotCreate(ENAMETOOLONG);
  for (const fs::path& part : wanted)
    if (part.string().size() > NAME_MAX) return cannotCreate(ENAMETOOLONG);
  // Climbs to the nearest ancestor that exists: for /srv/a/b with only /srv there, that is /srv.
  // The path must be absolute, so that the climb ends at the root. A dangling link counts as
  // existing here and is then refused as no directory.
  fs::path existing = wanted;
  while (!fs::exists(fs::symlink_status(existing, error))) existing = existing.parent_path();
  if (!fs::is_directory(existing, error)) return cannotCreate(ENOTDIR);
  // Making an entry in a folder takes both write and search permission on it.
  if (access(existing.c_str(), W_OK | X_OK) != 0) return cannotCreate(errno);
  return "";
}

std::vector<std::string> TemplateNamesInAnotherCase(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const char* name : namesThePluginNeeds) {
    // An exact match settles the name, even if Index.htm lies beside index.htm.
    if (fs::exists(fs::symlink_status(folder / name, error))) continue;
    for (const std::string& other : NamedButForCase(folder, name))
      found.push_back((folder / other).string() + " is not taken for " + name +
                      ": the plug-in asks for that name in its letter case");
  }
  return found;
}

std::string Unreadable(const std::error_code& error) {
  if (!error || error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return "";
  return error.message();
}

std::string FolderUnreadable(const fs::path& folder) {
  std::error_code error;
  // The iterator is opened only for the error it leaves.
  if (fs::is_directory(folder, error)) fs::directory_iterator entries(folder, error);
  return Unreadable(error);
}

std::string DataFolderWarning(const fs::path& folder) {
  fs::path data = folder / "data";
  if (std::string cause = FolderUnreadable(data); !cause.empty())
    return data.string() + " cannot be read: " + cause + ": no site is loaded";
  std::error_code error;
  // Another spelling, such as Data, is left to TemplateNamesInAnotherCase, so the user is not told
  // twice.
  if (fs::is_directory(data, error) || !NamedButForCase(folder, "data").empty()) return "";
  return data.string() + " does not exist or is not a folder, so no site is loaded: the definition files go in data/";
}
