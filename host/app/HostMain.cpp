// The host program proper: plays the authoring application around the
// plug-in. The searchreg-host launcher loads it for a run.
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <HostFunctionTable.h>
#include <afxwin.h>
#include <standin/frontend.h>
#include <standin/modules.h>
#include <standin/output.h>
#include <standin/signals.h>
#include <standin/text.h>

#include "Folders.h"
#include "HostApp.h"
#include "HostMain.h"
#include "HostOptions.h"
#include "HostSettings.h"
#include "OptionSite.h"
#include "Usage.h"
#include "VerboseOutput.h"
#include "check/CatalogueCheck.h"
#include "common/RegistryStore.h"

namespace fs = std::filesystem;

namespace {

enum ExitStatus { exitRun = 0, exitHostFailure = 1, exitUsage = 2 };

// Messages carry names from the data (files, sites, the plug-in's own
// words): a control character in one reaches the terminal escaped.
int Fail(const std::string& message, int status = exitHostFailure) {
  std::fprintf(stderr, "searchreg-host: %s\n", standin::EscapeControls(message).c_str());
  return status;
}

// A command line the program cannot run: what is wrong in it, and where help is.
int FailUsage(const std::string& message) {
  std::fprintf(stderr, "searchreg-host: %s\nTry 'searchreg-host --help'.\n", message.c_str());
  return exitUsage;
}

void Warn(const std::string& message) {
  std::fprintf(stderr, "searchreg-host: warning: %s\n", standin::EscapeControls(message).c_str());
}

std::string Utf8(const CString& text) { return standin::EncodeUtf8(text.GetString()); }

CString Wide(const std::string& text) { return standin::DecodeUtf8(text).c_str(); }

fs::path ProgramFolder() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : program.parent_path();
}

// A folder as the plug-in will name it: absolute, with `.` and `..` taken
// away by name, not by where links lead. A relative one fails when the
// working folder has been removed.
fs::path AsNamed(const fs::path& folder, std::error_code& error) {
  fs::path absolute = fs::absolute(folder, error);
  return error ? fs::path() : absolute.lexically_normal();
}

std::string NoWorkingFolder(const std::string& what, const std::error_code& error) {
  return what + " is relative to a working folder that cannot be named: " + error.message();
}

// An absolute folder ending in a separator, as the host services hand it out.
CString FolderSetting(const fs::path& asNamed) {
  std::string absolute = asNamed.string();
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  return Wide(absolute);
}

// The option was checked as written; the working folder or the program's,
// taken in here, may hold what it did not.
std::string NamingRefusal(const std::string& which, const fs::path& asNamed) {
  std::string fault = PathNamingFault(asNamed.string());
  if (fault.empty()) return "";
  return "the " + which + " folder " + asNamed.string() + " cannot be named to the plug-in: " + fault;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path == nullptr ? "" : path;
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Turns whatever escaped the plug-in into the message the user reads.
std::string DescribeCurrentException() {
  try {
    throw;
  } catch (CException* e) {
    TCHAR message[1024];
    if (!e->GetErrorMessage(message, 1024)) message[0] = 0;
    e->Delete();
    return Utf8(message);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown exception left the plug-in";
  }
}

struct ModuleDeleter {
  void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<HINSTANCE__, ModuleDeleter>;

// The script as the user gave it: a file, or standard input.
std::string CannotReadScript(const HostOptions& options, int error) {
  std::string script = options.script.empty() ? "on standard input" : options.script;
  return "cannot read the script " + script + ": " + std::strerror(error);
}

bool ScriptOnInput() {
  struct stat input {};
  return fstat(STDIN_FILENO, &input) == 0 && (S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode));
}

// Actions given as a file or piped in mean a script; a display, a window
// (when the gui front end loads); a terminal, the terminal.
std::string DefaultFrontEnd(const HostOptions& options) {
  if (!options.script.empty() || ScriptOnInput()) return "script";
  for (const char* display : {"WAYLAND_DISPLAY", "DISPLAY"})
    if (const char* value = std::getenv(display); value != nullptr && *value != 0) return "gui";
  return isatty(STDIN_FILENO) ? "tty" : "script";
}

int RunPlugin(const HostOptions& options, const fs::path& pluginPath) {
  std::string fault = PathNamingFault(pluginPath.string());
  if (!fault.empty()) return Fail("cannot load the plug-in " + pluginPath.string() + ": " + fault);
  Module plugin(LoadLibraryW(Wide(pluginPath.string())));
  if (!plugin) return Fail("cannot load the plug-in: " + standin::LastLoadError());
  auto connect = reinterpret_cast<SetFunctionAddressProc>(GetProcAddress(plugin.get(), "FSetFunctionAddress"));
  if (connect == nullptr) return Fail(pluginPath.string() + " does not export FSetFunctionAddress");

  FARPROC table[hostFunctionTableSize] = {};
  int refusal = connect(table, 0, hostInterfaceVersion, hostBuild);
  if (refusal != 0) return Fail("the plug-in refused the connection (code " + std::to_string(refusal) + ")");

  auto run = reinterpret_cast<RunRegistrationForSiteProc>(table[hostEntryRunRegistrationForSite]);
  if (run == nullptr) return Fail("the plug-in left its registration entry empty");
  COptionSite site(Wide(options.url), Wide(options.alternateUrl), Wide(options.comment));
  try {
    run(options.noSite ? nullptr : &site);
  } catch (...) {
    return Fail(DescribeCurrentException());
  }
  return exitRun;
}

// Says what became of the run; its exit status.
int Report(const host::RunOutcome& outcome, int status, const HostOptions& options) {
  for (const std::string& warning : outcome.warnings) Warn(warning);
  if (outcome.scriptFailed) return exitUsage;
  // The dialog was cancelled where the reading stopped: nothing published.
  if (outcome.scriptReadError != 0) return Fail(CannotReadScript(options, outcome.scriptReadError));
  if (outcome.dialogNotCreated)
    status = Fail("the dialog could not be created: its template is not among the plug-in's resources");
  // Each page not written, and a folder another run kept, is said and fails the run.
  for (const std::string& failure : outcome.publishingFailures) status = Fail(failure);
  // Only the values of an OK that closed the dialog are to be remembered: a
  // Cancel after a refused OK is no failure.
  const std::string& registryError = outcome.registryWriteError;
  if (!registryError.empty() && outcome.confirmed)
    status = Fail("the values entered were not remembered: " + registryError);
  // The shell's convention: 128 and the signal's number.
  if (int signal = outcome.endingSignal) {
    std::string name = standin::SignalName(signal);
    // A refused OK keeps the values of the rows before the one it refused.
    std::string remembered =
        outcome.valuesRemembered ? ", but the values an OK took before refusing one were remembered" : " or remembered";
    Fail(!outcome.confirmed      ? name + " ended the dialog: nothing was published" + remembered
         : registryError.empty() ? "ended by " + name + " after the values entered were remembered"
                                 : "ended by " + name);
    return 128 + signal;
  }
  return status;
}

int Run(const HostOptions& options) {
  fs::path programFolder = ProgramFolder();
  // Installed or in the build tree, the plug-in and the sample site lie at
  // the same place relative to the program's folder.
  fs::path templateFolder = options.templateFolder.empty() ? programFolder / SEARCHREG_DATA_FROM_PROGRAM / "templates"
                                                           : fs::path(options.templateFolder);
  std::string templateShown = templateFolder.string();
  // The folders are checked as the plug-in will name them, not as written.
  std::error_code error;
  fs::path templateAsNamed = AsNamed(templateFolder, error);
  if (error) return Fail(NoWorkingFolder("the template folder " + templateShown, error));
  host::Settings& settings = host::CurrentSettings();
  settings.templateFolder = FolderSetting(templateAsNamed);
  // Read and shown as named too, a relative one relative: the working folder
  // is named without links, so `..` from it leads where it leads by name.
  fs::path templateRead = templateFolder.lexically_normal();

  std::string refusal = NamingRefusal("template", templateAsNamed);
  if (!refusal.empty()) return Fail(refusal, exitUsage);
  if (!fs::is_directory(templateAsNamed, error))
    return Fail("the template folder " + templateShown + " does not exist or is not a folder");
  // The template folder alone is read: no output folder, no store, no dialog.
  if (options.check) return check::CheckCatalogue(templateRead, stdout);
  // Its pages are found by name, but copying them means listing it.
  if (std::string cause = FolderUnreadable(templateAsNamed); !cause.empty())
    return Fail("the template folder " + templateShown + " cannot be read: " + cause +
                ": its files cannot be published");
  // A file named without a folder is the one in the working folder, not one
  // the loader would look for along the library path.
  fs::path pluginPath = programFolder / SEARCHREG_PLUGIN_FROM_PROGRAM;
  if (!options.plugin.empty()) {
    pluginPath = fs::absolute(options.plugin, error);
    if (error) return Fail(NoWorkingFolder("the plug-in " + options.plugin, error));
  }
  fs::path outputAsNamed = AsNamed(options.outputFolder, error);
  if (error) return Fail(NoWorkingFolder("the output folder " + options.outputFolder, error));
  settings.outputFolder = FolderSetting(outputAsNamed);
  refusal = NamingRefusal("output", outputAsNamed);
  if (!refusal.empty()) return Fail(refusal, exitUsage);
  // Publishing there would strip the template's own navi.htm of its tables.
  if (fs::equivalent(templateAsNamed, outputAsNamed, error))
    return Fail("the output folder " + options.outputFolder + " is the template folder " + templateShown, exitUsage);
  std::string outputRefusal = OutputFolderRefusal(outputAsNamed, options.outputFolder);
  if (!outputRefusal.empty()) return Fail(outputRefusal);
  for (const std::string& warning : TemplateNamesInAnotherCase(templateAsNamed)) host::ReportWarning(warning);
  if (std::string warning = DataFolderWarning(templateAsNamed); !warning.empty()) host::ReportWarning(warning);
  settings.registryFile = options.registry;
  // Found only once OK has taken the values, which would then be lost.
  if (!options.registry.empty()) {
    fs::path named = fs::absolute(options.registry, error);
    if (error) return Fail(NoWorkingFolder("the registry " + options.registry, error));
  }
  if (host::RegistryFile().empty())
    return Fail(
        "no home folder to keep the remembered values in (HOME is not an absolute path, and the password "
        "database names none): give --registry FILE");
  std::string storeRefusal = host::RegistryFileRefusal(host::RegistryFile());
  if (!storeRefusal.empty()) return Fail(storeRefusal);
  settings.opener = options.openerGiven ? options.opener : host::defaultOpener;
  settings.hasOpener = options.openerGiven ? !options.opener.empty() : OnPath(host::defaultOpener);
  std::optional<VerboseOutput> verbose;
  if (options.verbose) verbose.emplace(templateRead, fs::path(options.outputFolder).lexically_normal());

  std::FILE* script = nullptr;
  std::string ui = options.ui.empty() ? DefaultFrontEnd(options) : options.ui;
  if (ui == "gui") {
    std::string windowRefusal = standin::UseGuiFrontEnd();
    if (!windowRefusal.empty() && !options.ui.empty())
      return Fail("cannot show the dialog as a window: " + windowRefusal);
    if (!windowRefusal.empty()) ui = isatty(STDIN_FILENO) ? "tty" : "script";
  }
  if (ui == "tty") {
    std::string terminalRefusal = standin::UseTtyFrontEnd();
    if (!terminalRefusal.empty()) return Fail(terminalRefusal);
  } else if (ui == "script") {
    script = options.script.empty() ? stdin : std::fopen(options.script.c_str(), "r");
    if (script == nullptr) return Fail(CannotReadScript(options, errno));
    standin::UseScriptFrontEnd(script, stdout);
  }

  int status = RunPlugin(options, pluginPath);
  verbose.reset();
  if (script != nullptr && script != stdin) std::fclose(script);
  return Report(host::TakeRunOutcome(), status, options);
}

// What was printed and lost is a failure too; a failure already said keeps its status.
int CloseOutput(int status) {
  int error = standin::CloseStandardOutput();
  if (error == 0) return status;
  Fail("cannot write to standard output" + (error > 0 ? std::string(": ") + std::strerror(error) : ""));
  return status == exitRun ? exitHostFailure : status;
}

int Main(int argc, char** argv) {
  // A run makes and frees a great many small strings. Without fast bins
  // glibc joins freed chunks as they come, not in one long pass each time a
  // large block is freed after many small ones.
  mallopt(M_MXFAST, 0);
  // From the start: a signal before the dialog closes it as soon as it opens.
  standin::CatchEndingSignals();
  std::setlocale(LC_ALL, "");
  AfxWinInit();
  CHostApp app;

  HostOptions options;
  std::string error;
  switch (ParseOptions(argc, argv, options, error)) {
    case ParseOutcome::help: std::fputs(usageText, stdout); return exitRun;
    case ParseOutcome::version: std::fputs(versionText, stdout); return exitRun;
    case ParseOutcome::usageError: return FailUsage(error);
    case ParseOutcome::run: break;
  }
  if (!options.codepage.empty() && !standin::SetAnsiCodePage(options.codepage.c_str()))
    return FailUsage("unknown code page " + standin::EscapeControls(options.codepage));
  try {
    return Run(options);
  } catch (...) {
    return Fail(DescribeCurrentException());
  }
}

}  // namespace

int SearchregHostMain(int argc, char** argv) { return CloseOutput(Main(argc, argv)); }
