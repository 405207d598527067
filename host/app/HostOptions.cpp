#include "HostOptions.h"

#include <getopt.h>

#include <standin/text.h>

const char* const usageText =
    "Usage: searchreg-host [OPTION]...\n"
    "Plays the authoring application: loads the search-site registration plug-in\n"
    "and runs it for one site.\n"
    "\n"
    "  --template DIR        template folder (default: the bundled sample site)\n"
    "  --output DIR          output folder, created when missing (default: ./searchreg-site)\n"
    "  --url TEXT            the site's URL\n"
    "  --alternate-url TEXT  the URL used when --url is empty\n"
    "  --comment TEXT        the site's comment\n"
    "  --no-site             run without a site object\n"
    "  --plugin FILE         the plug-in module (default: the one beside this program)\n"
    "  --registry FILE       where remembered values are kept\n"
    "                        (default: $XDG_CONFIG_HOME/searchreg/registry.sqlite3)\n"
    "  --codepage NAME       ANSI code page of definition files and of pages that\n"
    "                        declare no charset, an iconv name such as CP932\n"
    "                        (default: the locale's)\n"
    "  --open-with PROGRAM   program that opens the start page, run with its path\n"
    "                        (default: xdg-open when installed; empty: print the path)\n"
    "  --ui gui|tty|script   front end of the dialog: gui shows it as a window\n"
    "                        (default: gui when a display is set and the gui front\n"
    "                        end is installed, else tty on a terminal, else script;\n"
    "                        script when --script is given or the input is a file\n"
    "                        or a pipe)\n"
    "  --script FILE         actions for the script front end (default: standard input)\n"
    "  --verbose             tell on standard error why definition files were passed\n"
    "                        over, what the parser complained of, and what loaded\n"
    "  --check               check every definition file of the template folder and\n"
    "                        print FILE:LINE:COLUMN: error|warning: TEXT lines and a\n"
    "                        summary; no dialog, nothing published. For example:\n"
    "                          mysites/data/a.xml:10:56: error: hiden is not an\n"
    "                          attribute of <param> and is passed over; did you\n"
    "                          mean hidden?\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Exit status: 0 after a run, 1 when the host fails, 2 for bad usage or a\n"
    "script line that cannot be carried out, 128 + N when signal N ended the run.\n"
    "With --check: 0 without errors, 1 with one.\n";

namespace {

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

// The plug-in names folders in Windows' way, where '\\' separates, and the
// stand-in hands them to the file system in UTF-8: a path that is not given
// back byte for byte would name another folder than the one checked here.
bool NamesOneFolder(const std::string& path) {
  return path.find('\\') == std::string::npos && standin::EncodeUtf8(standin::DecodeUtf8(path)) == path;
}

}  // namespace

ParseOutcome ParseOptions(int argc, char** argv, HostOptions& options, std::string& error) {
  opterr = 0;
  optind = 1;
  for (;;) {
    int previous = optind;
    int id = getopt_long(argc, argv, ":", longOptions, nullptr);
    if (id == -1) break;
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
        if (options.ui != "gui" && options.ui != "tty" && options.ui != "script") {
          error = "--ui takes gui, tty or script, not " + standin::EscapeControls(options.ui);
          return ParseOutcome::usageError;
        }
        break;
      case scriptId: options.script = optarg; break;
      case verboseId: options.verbose = true; break;
      case checkId: options.check = true; break;
      case openWithId:
        options.openerGiven = true;
        options.opener = optarg;
        break;
      case helpId: return ParseOutcome::help;
      case versionId: return ParseOutcome::version;
      case ':':
        error = "option " + standin::EscapeControls(argv[previous]) + " needs a value";
        return ParseOutcome::usageError;
      default: error = "unknown option " + standin::EscapeControls(argv[previous]); return ParseOutcome::usageError;
    }
  }
  if (optind < argc) {
    error = "unexpected argument " + standin::EscapeControls(argv[optind]);
    return ParseOutcome::usageError;
  }
  for (auto [option, path] : {std::pair{"--template", &options.templateFolder}, {"--output", &options.outputFolder}}) {
    if (NamesOneFolder(*path)) continue;
    error = std::string(option) + " takes a folder path without '\\' and in UTF-8";
    return ParseOutcome::usageError;
  }
  return ParseOutcome::run;
}
