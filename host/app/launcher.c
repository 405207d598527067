// searchreg-host: answers what the program says of itself at once, and loads
// the host program proper, a module beside the plug-in, for everything else.
// It is C and needs only the C library: asking for the version costs what
// starting a C program costs, and what a run needs (the C++ runtime, the
// platform and host libraries with libxml2, ICU and SQLite) is loaded only
// for a run.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "HostMain.h"
#include "Usage.h"

enum { exitRun = 0, exitHostFailure = 1 };

// Installed or in the build tree, the module lies at the same place relative
// to the program's own folder, symbolic links followed as $ORIGIN follows
// them. False, with errno, when that place cannot be told.
static int ModulePath(char* path, size_t size) {
  char program[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program);
  if (length < 0) return 0;
  if ((size_t)length == sizeof program) return errno = ENAMETOOLONG, 0;
  size_t folder = (size_t)length;
  while (folder > 0 && program[folder - 1] != '/') --folder;
  int written = snprintf(path, size, "%.*s%s", (int)folder, program, SEARCHREG_HOST_MODULE_FROM_PROGRAM);
  if (written < 0 || (size_t)written >= size) return errno = ENAMETOOLONG, 0;
  return 1;
}

// The answer is only given when it was written; the host program checks
// its own output the same way.
static int Answer(const char* text) {
  // A reader gone away is a write that failed, said as any other.
  signal(SIGPIPE, SIG_IGN);
  if (fputs(text, stdout) != EOF && fclose(stdout) == 0) return exitRun;
  fprintf(stderr, "searchreg-host: cannot write to standard output: %s\n", strerror(errno));
  return exitHostFailure;
}

int main(int argc, char** argv) {
  // The program reads its options in order and answers the first --help or
  // --version it meets before a fault; first, nothing comes before it.
  if (argc > 1 && strcmp(argv[1], "--help") == 0) return Answer(usageText);
  if (argc > 1 && strcmp(argv[1], "--version") == 0) return Answer(versionText);

  char path[PATH_MAX];
  if (!ModulePath(path, sizeof path)) {
    fprintf(stderr, "searchreg-host: cannot tell where the program is installed: %s\n", strerror(errno));
    return exitHostFailure;
  }
  // Each library binds as it would for an executable, when its own flags
  // say (ours at once, -z now): RTLD_NOW would bind every function of the
  // system's libraries too. Never closed: the program's objects live until
  // the process ends.
  void* program = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
  if (program == NULL) {
    fprintf(stderr, "searchreg-host: cannot load the host program: %s\n", dlerror());
    return exitHostFailure;
  }
  // ISO C has no cast from an object pointer to a function pointer.
  union {
    void* symbol;
    SearchregHostMainProc run;
  } entry = {dlsym(program, searchregHostMainName)};
  if (entry.run == NULL) {
    fprintf(stderr, "searchreg-host: %s does not export %s\n", path, searchregHostMainName);
    return exitHostFailure;
  }
  return entry.run(argc, argv);
}
