// The host program's command line.
#pragma once

#include <string>

struct HostOptions {
  std::string templateFolder;
  std::string outputFolder = "searchreg-site";
  std::string url;
  std::string alternateUrl;
  std::string comment;
  bool noSite = false;
  std::string plugin;
  std::string registry;
  std::string codepage;
  bool openerGiven = false;
  std::string opener;
  std::string ui;      // "gui", "tty", "script", or empty: chosen by what is there
  std::string script;  // empty: standard input
  bool verbose = false;
  bool check = false;  // check the definition files instead of running
};

enum class ParseOutcome { run, help, version, usageError };

// Fills options from argv; on usageError, error says why.
ParseOutcome ParseOptions(int argc, char** argv, HostOptions& options, std::string& error);
