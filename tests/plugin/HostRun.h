// Scripted runs of searchreg-host with the real plug-in, over a template
// folder and a registry file of the test's own.
#pragma once

#include <map>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TempFolder.h"

// A definition file with the given name element and params.
inline std::string Site(const std::string& name, const std::string& params) {
  // The text is joined as it stands, with no escaping. The name lands both in the name element and
  // in the address, so it must be valid in each, and params must be well-formed elements, such as
  // Param makes.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><searchregist><name>" + name +
         "</name><cgiurl href=\"http://127.0.0.1/" + name + "\" method=\"post\"/><paramlist>" + params +
         "</paramlist></searchregist>";
}

// Param("q", "Word") gives a param named q with the value post_q and the label Word. The extra
// text is put inside the start tag after one space, so it must be whole attributes with their
// quotes.
inline std::string Param(const std::string& name, const std::string& label, const std::string& extra = "") {
  return "<param name=\"" + name + "\" value=\"post_" + name + "\"" + (extra.empty() ? "" : " " + extra) + ">" + label +
         "</param>";
}

using Lines = std::vector<std::vector<std::string>>;

// A test sets up its files with AddSite and Remember, calls Run, then takes the printed output
// apart with the static readers or looks at the registry file with Remembered. Runs within one
// test share the folder and the registry, so a later run sees what an earlier one stored.
class HostRun : public ::testing::Test {
 protected:
  void AddSite(const std::string& file, const std::string& definition) {
    folder_.Write("templates/data/" + file, definition);
  }

  ProgramResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    // A test that adds no site still gets an existing, empty data folder. For a folder already
    // there this does nothing.
    std::filesystem::create_directories(folder_ / "templates/data");
    std::vector<std::string> args = Arguments(folder_.Write("script.txt", script));
    // The extra arguments come after the complete standard command line.
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }

  // searchreg-host's command line over the test's folders and a script file.
  std::vector<std::string> Arguments(const std::filesystem::path& scriptFile) const {
    // Apart from the program in front, the entries are pairs of an option and its value, so they
    // must be added or removed two at a time.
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
      // Empty fields are kept: a line "a", tab, tab, "b" gives "a", "" and "b". The piece after
      // the last tab is added below, so even an empty line yields one field and the readers can
      // use line[0] unchecked.
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      lines.push_back(fields);
    }
    return lines;
  }

  // The rows of the last dump: label, value, "selected" or "".
  static std::vector<std::vector<std::string>> DumpRows(const std::string& out, int dump = -1) {
    // A "dialog" line opens a new dump and the "row" lines after it belong to it. A negative
    // number picks the last dump, while 0 picks the first; a number given must be below the count
    // of dumps in the output.
    Lines lines = Split(out);
    std::vector<std::vector<std::vector<std::string>>> dumps;
    for (const auto& line : lines) {
      if (line[0] == "dialog") dumps.emplace_back();
      if (line[0] == "row" && !dumps.empty())
        dumps.back().push_back({line[2], line[3], line.size() > 4 ? line[4] : ""});
    }
    // Output without a dump gives no rows, and this also keeps the size minus one below from
    // wrapping around.
    if (dumps.empty()) return {};
    return dumps[dump < 0 ? dumps.size() - 1 : static_cast<size_t>(dump)];
  }

  // A control's text and flags in the last dump.
  static std::pair<std::string, std::string> Control(const std::string& out, int id) {
    std::pair<std::string, std::string> found;
    // Later matches overwrite earlier ones, which is what makes this the last dump. A control that
    // was not printed gives two empty strings.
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
    // The file is looked for first because sqlite3_open would create a missing one. No file means
    // nothing was remembered, so the map is empty.
    if (!std::filesystem::exists(registry_) || sqlite3_open(registry_.c_str(), &db) != SQLITE_OK) return values;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, value FROM registry WHERE key = ?1", -1, &select, nullptr);
    // SQLITE_STATIC lets SQLite use the text without copying it, which suits a constant that
    // outlives the statement.
    sqlite3_bind_text(select, 1, settingsKey, -1, SQLITE_STATIC);
    while (sqlite3_step(select) == SQLITE_ROW)
      values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
  }

  void Remember(const std::map<std::string, std::string>& values) {
    sqlite3* db = nullptr;
    // Opening creates the file if needed, so values can be planted before the first run. A failed
    // ASSERT leaves this method but not the test that called it.
    ASSERT_EQ(sqlite3_open(registry_.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);  // as the host keeps it
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS registry(key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE "
                 "NOCASE, value TEXT NOT NULL, PRIMARY KEY(key, name))",
                 nullptr, nullptr, nullptr);
    for (const auto& [name, value] : values) {
      sqlite3_stmt* insert = nullptr;
      // The primary key ignores case, so storing "Name" replaces a value held as "name". Values
      // under names not given here stay as they were.
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO registry VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
      sqlite3_bind_text(insert, 1, settingsKey, -1, SQLITE_STATIC);
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
      sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, value.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_finalize(insert);
    }
    sqlite3_close(db);
  }

  static constexpr const char* settingsKey = "Software\\searchreg-host\\PageWizard\\searchReg";
  // Must stay declared before registry_, whose initial value is built from it: members are
  // initialised in the order of their declaration.
  TempFolder folder_;
  std::filesystem::path registry_ = folder_ / "registry.sqlite3";
};
