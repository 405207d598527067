// Opening a file with the host's opener.
#include <KzcShellSv.h>

#include <cstdio>
#include <cstring>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <standin/signals.h>
#include <standin/text.h>

#include "HostSettings.h"

extern char** environ;

BOOL CKzcShellSv::exec(LPCTSTR path, LPCTSTR) {
  std::string file = standin::NativePath(path);
  const host::Settings& settings = host::CurrentSettings();
  if (int signal = standin::EndingSignal()) {
    host::ReportPublishingFailure("the start page " + file + " was not opened: " + standin::SignalName(signal) +
                                  " came first");
    return FALSE;
  }
  if (!settings.hasOpener) {
    std::printf("open: %s\n", standin::EscapeControls(file).c_str());
    std::fflush(stdout);
    return TRUE;
  }
  std::string opener = settings.opener;
  char* argv[] = {opener.data(), file.data(), nullptr};
  pid_t child = 0;
  std::fflush(stdout);
  int error = posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    // The plug-in goes on without a word: the host says it when the run is over, and fails it.
    host::ReportPublishingFailure("cannot start " + opener + ": " + std::strerror(error));
    return FALSE;
  }
  int status = 0;
  // The opener may stay as long as the browser it started: a signal that
  // ends the program ends the wait, not the opener.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR || standin::EndingSignal() != 0) return FALSE;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
