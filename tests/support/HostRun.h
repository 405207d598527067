// Scripted runs of searchreg-host with the real plug-in, over a template
// folder and a registry file of the test's own.
#pragma once

#include <map>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <RegistryBase.h>
#include <standin/text.h>

#include "HostSettings.h"

#include "RunProgram.h"
#include "TempFolder.h"

// A definition file with the given name element and params.
inline std::string Site(const std::string& name, const std::string& params) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><searchregist><name>" + name +
         "</name><cgiurl href=\"http://127.0.0.1/" + name + "\" method=\"post\"/><paramlist>" + params +
         "</paramlist></searchregist>";
}

inline std::string Param(const std::string& name, const std::string& label, const std::string& extra = "") {
  return "<param name=\"" + name + "\" value=\"post_" + name + "\"" + (extra.empty() ? "" : " " + extra) + ">" + label +
         "</param>";
}

using Lines = std::vector<std::vector<std::string>>;

// A dump's rows. Asking for a row the dump does not have fails the test
// with a message rather than reading past the end.
class Rows : public std::vector<std::vector<std::string>> {
 public:
  using vector::vector;
  const std::vector<std::string>& operator[](size_t row) const {
    if (row >= size())
      throw std::out_of_range("the dump has no row " + std::to_string(row) + ", only " + std::to_string(size()));
    return vector::operator[](row);
  }
};

class HostRun : public ::testing::Test {
 protected:
  void AddSite(const std::string& file, const std::string& definition) {
    folder_.Write("templates/data/" + file, definition);
  }

  ProgramResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::filesystem::create_directories(folder_ / "templates/data");
    std::vector<std::string> args = Arguments(folder_.Write("script.txt", script));
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }

  // searchreg-host's command line over the test's folders and a script file.
  std::vector<std::string> Arguments(const std::filesystem::path& scriptFile) const {
    return {HOST_PROGRAM,
            "--plugin",
            PLUGIN_PATH,
            "--template",
            (folder_ / "templates").string(),
            "--output",
            (folder_ / "out").string(),
            "--registry",
            registry_.string(),
            "--ui",
            "script",
            "--script",
            scriptFile.string(),
            "--open-with",
            ""};
  }

  // The printed lines, split at tabs.
  static Lines Split(const std::string& out) {
    Lines lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      size_t start = 0;
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      lines.push_back(fields);
    }
    return lines;
  }

  // The rows of the last dump (or of dump number `dump`): label, value,
  // "selected" or "".
  static Rows DumpRows(const std::string& out, int dump = -1) {
    std::vector<Rows> dumps;
    for (const auto& line : Split(out)) {
      if (line[0] == "dialog") dumps.emplace_back();
      if (line[0] == "row" && !dumps.empty())
        dumps.back().push_back({line[2], line[3], line.size() > 4 ? line[4] : ""});
    }
    if (dump < 0) return dumps.empty() ? Rows() : dumps.back();
    if (static_cast<size_t>(dump) >= dumps.size())
      throw std::out_of_range("the output has no dump " + std::to_string(dump) + ", only " +
                              std::to_string(dumps.size()));
    return dumps[static_cast<size_t>(dump)];
  }

  // A control's text and flags in the last dump.
  static std::pair<std::string, std::string> Control(const std::string& out, int id) {
    std::pair<std::string, std::string> found;
    for (const auto& line : Split(out))
      if (line[0] == "control" && line[1] == std::to_string(id)) found = {line[2], line.size() > 3 ? line[3] : ""};
    return found;
  }

  static std::vector<std::string> Messages(const std::string& out) {
    std::vector<std::string> messages;
    for (const auto& line : Split(out))
      if (line[0] == "message") messages.push_back(line[1]);
    return messages;
  }

  // What the registry file holds under the settings key, by name.
  std::map<std::string, std::string> Remembered() {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    if (!std::filesystem::exists(registry_) || sqlite3_open(registry_.c_str(), &db) != SQLITE_OK) return values;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, value FROM registry WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, settingsKey, -1, SQLITE_STATIC);
    while (sqlite3_step(select) == SQLITE_ROW)
      values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
  }

  // Stores values as a run would, through the host's registry key.
  void Remember(const std::map<std::string, std::string>& values) {
    host::CurrentSettings().registryFile = registry_.string();
    {
      CRegistryBase key(standin::DecodeUtf8(settingsKey).c_str(), HKEY_CURRENT_USER, 1, 1, 0);
      for (const auto& [name, value] : values)
        key.SetValueString(standin::DecodeUtf8(name).c_str(), standin::DecodeUtf8(value).c_str());
    }
    ASSERT_EQ(host::TakeRegistryWriteError(), "");
  }

  static constexpr const char* settingsKey = "Software\\searchreg-host\\PageWizard\\searchReg";
  TempFolder folder_;
  std::filesystem::path registry_ = folder_ / "registry.sqlite3";
};
