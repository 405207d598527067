/*
 * Turns the command line into a HostOptions and a ParseOutcome, printing nothing itself.
 * getopt_long walks the arguments and each value is stored as it is met, so a repeated option
 * keeps its last value. Checks of a single value stop the walk at once; leftover arguments, text
 * encoding and folder names are checked after it. On a usage error the options may be partly
 * filled, and only the error text is meant to be used.
 */
#include "HostOptions.h"

#include <getopt.h>

#include <standin/text.h>

#include "Folders.h"

namespace {

// Starting at 256 keeps the ids clear of the character codes getopt_long returns itself, ':' and
// '?'.
enum OptionId {
  templateId = 256,
  outputId,
  urlId,
  alternateUrlId,
  commentId,
  noSiteId,
  pluginId,
  registryId,
  codepageId,
  openWithId,
  uiId,
  scriptId,
  verboseId,
  checkId,
  helpId,
  versionId
};

// clang-format off
const option longOptions[] = {
    {"template", required_argument, nullptr, templateId},
    {"output", required_argument, nullptr, outputId},
    {"url", required_argument, nullptr, urlId},
    {"alternate-url", required_argument, nullptr, alternateUrlId},
    {"comment", required_argument, nullptr, commentId},
    {"no-site", no_argument, nullptr, noSiteId},
    {"plugin", required_argument, nullptr, pluginId},
    {"registry", required_argument, nullptr, registryId},
    {"codepage", required_argument, nullptr, codepageId},
    {"open-with", required_argument, nullptr, openWithId},
    {"ui", required_argument, nullptr, uiId},
    {"script", required_argument, nullptr, scriptId},
    {"verbose", no_argument, nullptr, verboseId},
    {"check", no_argument, nullptr, checkId},
    {"help", no_argument, nullptr, helpId},
    {"version", no_argument, nullptr, versionId},
    {nullptr, 0, nullptr, 0},
};
// clang-format on

// Options whose empty value would mean nothing, not the default.
bool TakesNoEmptyValue(int id) {
  // The options left out accept an empty value; an empty --open-with, for one, differs from
  // leaving it out.
  return id == templateId || id == outputId || id == pluginId || id == registryId || id == codepageId || id == scriptId;
}

}  // namespace

ParseOutcome ParseOptions(int argc, char** argv, HostOptions& options, std::string& error) {
  // Silences getopt's own messages, since the caller prints the error text.
  opterr = 0;
  optind = 1;
  for (;;) {
    int previous = optind;
    int index = 0;
    // No short options exist. The leading colon makes a missing value come back as ':' instead of
    // '?', which gives it a message of its own.
    int id = getopt_long(argc, argv, ":", longOptions, &index);
    if (id == -1) break;
    // The id is tested first because optarg is null after an option without a value, such as
    // --verbose.
    if (TakesNoEmptyValue(id) && *optarg == 0) {
      // The name comes from the table, so an abbreviated --temp is reported as --template.
      error = "option --" + std::string(longOptions[index].name) + " needs a value, not an empty one";
      return ParseOutcome::usageError;
    }
    switch (id) {
      case templateId: options.templateFolder = optarg; break;
      case outputId: options.outputFolder = optarg; break;
      case urlId: options.url = optarg; break;
      case alternateUrlId: options.alternateUrl = optarg; break;
      case commentId: options.comment = optarg; break;
      case noSiteId: options.noSite = true; break;
      case pluginId: options.plugin = optarg; break;
      case registryId: options.registry = optarg; break;
      case codepageId: options.codepage = optarg; break;
      case uiId:
        options.ui = optarg;
        // An empty value is refused here too; only leaving --ui out lets the program choose.
        if (options.ui != "gui" && options.ui != "tty" && options.ui != "script") {
          error = "--ui takes gui, tty or script, not " + standin::EscapeControls(options.ui);
          return ParseOutcome::usageError;
        }
        break;
      case scriptId: options.script = optarg; break;
      case verboseId: options.verbose = true; break;
      case checkId: options.check = true; break;
      case openWithId:
        // Records that the option was there, so an empty program can mean no opener instead of the
        // default one.
        options.openerGiven = true;
        options.opener = optarg;
        break;
      // Returns at once, so order counts: "--help --bogus" shows the help, "--bogus --help" is a
      // usage error.
      case helpId: return ParseOutcome::help;
      case versionId: return ParseOutcome::version;
      case ':':
        error = "option " + standin::EscapeControls(argv[previous]) + " needs a value";
        return ParseOutcome::usageError;
      default: error = "unknown option " + standin::EscapeControls(argv[previous]); return ParseOutcome::usageError;
    }
  }
  // getopt_long leaves optind at the first argument that is no option; the program takes none.
  if (optind < argc) {
    error = "unexpected argument " + standin::EscapeControls(argv[optind]);
    return ParseOutcome::usageError;
  }
  // Typed as it comes, a byte that is not UTF-8 would be published and
  // remembered as U+FFFD.
  for (auto [option, text] : {std::pair{"--url", &options.url},
                              {"--alternate-url", &options.alternateUrl},
                              {"--comment", &options.comment}}) {
    // Options not given are empty strings, which pass.
    if (standin::IsWellFormedUtf8(*text)) continue;
    error = std::string(option) + " takes text in UTF-8";
    return ParseOutcome::usageError;
  }
  for (auto [option, path] : {std::pair{"--template", &options.templateFolder}, {"--output", &options.outputFolder}}) {
    // As written; the folders as the plug-in names them are checked before the run.
    if (PathNamingFault(*path).empty()) continue;
    error = std::string(option) + " takes a folder path without '\\' and in UTF-8";
    return ParseOutcome::usageError;
  }
  return ParseOutcome::run;
}
