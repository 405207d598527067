// What the host program checks of its two folders before the dialog, and
// what it makes of them nothing: a run that ends in Cancel leaves no trace.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// What the plug-in opens or links to in the template folder, by these names.
inline constexpr const char* templateStartPage = "index.htm";
inline constexpr const char* templateNavigationPage = "navi.htm";
inline constexpr const char* templateButton = "regist.gif";
inline constexpr const char* templateDataFolder = "data";

// The entries of folder whose name is name but for letter case.
std::vector<std::string> NamedButForCase(const std::filesystem::path& folder, const std::string& name);

// Why the plug-in would name another file or folder than path, empty when it
// names that one: it takes '\\' for a separator, and the stand-in hands its
// names to the file system in UTF-8.
std::string PathNamingFault(const std::string& path);

// Why publishing could not make or write the output folder, empty when it
// could; the folder is made only when publishing.
std::string OutputFolderRefusal(const std::filesystem::path& folder, const std::string& shown);

// The files and folders the plug-in asks the template folder for that are
// there only in another letter case, said as the file found and the name
// needed: names are matched exactly, as a browser on Linux would match them.
std::vector<std::string> TemplateNamesInAnotherCase(const std::filesystem::path& folder);

// Why a path that is there could not be looked at, empty when it is simply
// absent: the plug-in finds nothing there either way.
std::string Unreadable(const std::error_code& error);

// Why a folder that is there cannot be listed, empty when it can or is absent.
std::string FolderUnreadable(const std::filesystem::path& folder);

// Why the plug-in will load no site from the template folder's data folder:
// it cannot be listed, or there is none (one in another letter case is said
// by TemplateNamesInAnotherCase). Empty when it can be listed.
std::string DataFolderWarning(const std::filesystem::path& folder);
