/*
 * Walks a template folder, gathers what it finds in one Report, prints that and turns the number
 * of errors into the exit status. CheckCatalogue drives the rest: the two pages first, then the
 * data folder, then the definition files in sorted order, whose bytes ReadDefinition fetches and
 * CheckDefinition examines. The rows the files give are compared after the last file, because a
 * key may be shared between files. A finding does not stop the run; it only drops the page or file
 * concerned.
 */
#include "CatalogueCheck.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <iterator>
#include <map>

#include <ArraySort.h>
#include <DefinitionRules.h>
#include <KzcFileFind.h>
#include <MarkupLimits.h>
#include <standin/text.h>

#include "../Folders.h"
#include "DefinitionCheck.h"
#include "TemplateLinks.h"

namespace fs = std::filesystem;

namespace check {
namespace {

// The first entry of folder whose name is name but for letter case, if any.
std::string OneNamedButForCase(const fs::path& folder, const std::string& name) {
  std::vector<std::string> found = NamedButForCase(folder, name);
  return found.empty() ? "" : found.front();
}

// A page the plug-in opens by its name, which must be in lower case.
void CheckPage(const fs::path& folder, const std::string& name, const std::string& without, Report& report) {
  std::error_code error;
  // This comes before the regular-file test, which follows links and would accept one that leads
  // outside the folder.
  if (std::string target = host::LinkLeadingOutside((folder / name).string()); !target.empty()) {
    report.Add({(folder / name).string()}, Severity::error,
               "leads to " + target + ", outside the template folder, and is not copied: " + without);
    return;
  }
  if (fs::is_regular_file(folder / name, error)) return;
  // An empty cause means the page is simply not there, and goes on to the report below, which also
  // looks for the name in another letter case.
  if (std::string cause = Unreadable(error); !cause.empty()) {
    report.Add({(folder / name).string()}, Severity::error, "cannot be read: " + cause + ": " + without);
    return;
  }
  std::string other = OneNamedButForCase(folder, name);
  report.Add({(folder / name).string()}, Severity::error,
             "no " + name + ": " + without +
                 (other.empty() ? "" : " (" + other + " is there: the name must be " + name + ", in lower case)"));
}

// The definition files as the loader lists them: *.xml in any letter case,
// infoseek.xml left out, in the host's order.
std::vector<std::string> DefinitionFiles(const fs::path& data, Report& report) {
  CKzcFileFind finder;
  CStringArray names;
  std::string folder = fs::absolute(data).string() + "/";
  if (finder.FindFile(standin::DecodeUtf8(folder).c_str() + CString(L"*.xml"), 0)) {
    for (BOOL more = TRUE; more;) {
      // FindNextFile moves to an entry and tells whether another follows, as in MFC, so the name
      // is taken even when it returns false. Testing its result first would lose the last file.
      more = finder.FindNextFile();
      CString name = finder.GetFileName();
      if (definition_rules::isSkippedFileName(name))
        report.Add({(data / standin::EncodeUtf8(name.GetString())).string()}, Severity::warning,
                   "infoseek.xml is never loaded: it is passed over by its name");
      else
        names.Add(name);
    }
  }
  finder.Close();
  // The order matters beyond the printing: it decides which file's field counts as the first for a
  // key in CheckKeysAgree.
  ArraySort::Sort(names);
  std::vector<std::string> files;
  for (INT_PTR i = 0; i < names.GetSize(); i++) files.push_back(standin::EncodeUtf8(names[i].GetString()));
  return files;
}

void PassedOver(const fs::path& path, const CString& reason, Report& report) {
  report.Add({path.string()}, Severity::error, standin::EncodeUtf8(reason.GetString()) + ": passed over");
}

// The bytes of a definition file, or why the loader passes it over.
bool ReadDefinition(const fs::path& path, std::string& bytes, Report& report) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    report.Add({path.string()}, Severity::error, "not a regular file: passed over");
    return false;
  }
  // The size is looked at before reading, so an oversized file is never taken into memory. A file
  // of exactly maxDefinitionBytes passes, and a failure to get the size is left to the read below.
  if (std::uintmax_t size = fs::file_size(path, error); !error && size > maxDefinitionBytes) {
    PassedOver(path, tooLargeReason(maxDefinitionBytes), report);
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream neither good nor at its end, while an empty
  // one opens well and is caught by the next test.
  if (!file.good() && !file.eof()) {
    report.Add({path.string()}, Severity::error, "cannot be read: passed over");
    return false;
  }
  if (bytes.empty()) {
    report.Add({path.string()}, Severity::error, "empty: passed over");
    return false;
  }
  // The text as the loader reads it: up to the first zero byte, in the code page.
  std::wstring text = standin::DecodeAnsi(std::string_view(bytes).substr(0, bytes.find('\0')));
  // An empty reason means the text is within the limits. Since false keeps the caller from
  // CheckDefinition, a text over them does not reach the parser.
  CString overLimits = xmlOverLimits(text.c_str(), static_cast<int>(text.size()));
  if (!overLimits.IsEmpty()) {
    PassedOver(path, overLimits, report);
    return false;
  }
  return true;
}

// A key is one row in the dialog however many sites use it, shown as the
// first site's field: a two-choice field and a text field cannot share it.
void CheckKeysAgree(const std::vector<RowField>& rows, Report& report) {
  // The pointers lead into rows, which must not change while the map is in use.
  std::map<std::wstring, const RowField*> first;
  for (const RowField& row : rows) {
    // emplace leaves an earlier entry in place, so each row is compared with the first of its key,
    // not with the one before it. Of a text, a two-choice and a text field under one key, only the
    // second is reported.
    auto [earlier, added] = first.emplace(row.key, &row);
    if (added || earlier->second->twoChoice == row.twoChoice) continue;
    auto kind = [](const RowField& field) { return field.twoChoice ? "a two-choice field" : "a text field"; };
    report.Add(row.place, Severity::warning,
               "the key \"" + standin::EncodeUtf8(row.key) + "\" is " + kind(row) + " here but " +
                   kind(*earlier->second) + " at " + Describe(earlier->second->place) +
                   ": the one row they share is shown as that one");
  }
}

std::string Counted(int count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

int CheckCatalogue(const fs::path& templateFolder, std::FILE* out) {
  Report report;
  if (std::string cause = FolderUnreadable(templateFolder); !cause.empty())
    report.Add({templateFolder.string()}, Severity::error,
               "cannot be read: " + cause + ": its files cannot be published");
  CheckPage(templateFolder, templateStartPage, "the start page is not there to open after publishing", report);
  CheckPage(templateFolder, templateNavigationPage, "the summary of the values entered is not written", report);

  fs::path data = templateFolder / templateDataFolder;
  std::vector<std::string> files;
  std::error_code error;
  if (std::string cause = FolderUnreadable(data); !cause.empty()) {
    report.Add({data.string()}, Severity::error, "cannot be read: " + cause + ": no site is loaded");
  } else if (!fs::is_directory(data, error)) {
    std::string other = OneNamedButForCase(templateFolder, templateDataFolder);
    report.Add({data.string()}, Severity::error,
               "no data folder, so no site is loaded" +
                   (other.empty() ? std::string(": the definition files go in data/")
                                  : ": " + other + "/ is there, and the folder's name must be data, in lower case"));
  } else {
    files = DefinitionFiles(data, report);
    if (files.empty()) report.Add({data.string()}, Severity::error, "no definition files (*.xml): no site is loaded");
  }

  std::vector<RowField> rows;
  for (const std::string& name : files) {
    std::string bytes;
    // A file passed over gives no rows but still counts in the summary, which takes its number
    // from the list of names.
    if (!ReadDefinition(data / name, bytes, report)) continue;
    std::vector<RowField> fileRows = CheckDefinition((data / name).string(), bytes, templateFolder, report);
    rows.insert(rows.end(), fileRows.begin(), fileRows.end());
  }
  CheckKeysAgree(rows, report);

  report.Print(out);
  int errors = report.Count(Severity::error);
  std::fprintf(out, "%s and %s in %s of %s\n", Counted(errors, "error").c_str(),
               Counted(report.Count(Severity::warning), "warning").c_str(),
               Counted(static_cast<int>(files.size()), "definition file").c_str(), templateFolder.string().c_str());
  // Warnings leave the status alone: no errors and three warnings give 0.
  return errors == 0 ? 0 : 1;
}

}  // namespace check
