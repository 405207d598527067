// Opening a file with the host's opener.
#include <KzcShellSv.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include <standin/output.h>
#include <standin/paths.h>
#include <standin/signals.h>
#include <standin/text.h>

#include "HostSettings.h"

extern char** environ;

namespace {

// The program ignores SIGPIPE to hear of a closed output as an error; the
// opener, and the browser it starts, are to die of it as programs do.
int Spawn(pid_t& child, const std::string& opener, char** argv) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  int error = posix_spawnp(&child, opener.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  return error;
}

// How an opener that ran ended, when that was not a success.
std::string Failure(const std::string& opener, int status) {
  if (WIFSIGNALED(status)) return opener + " was killed by " + standin::SignalName(WTERMSIG(status));
  return opener + " exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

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
    standin::FlushOutput(stdout);
    return TRUE;
  }
  std::string opener = settings.opener;
  char* argv[] = {opener.data(), file.data(), nullptr};
  pid_t child = 0;
  standin::FlushOutput(stdout);
  int error = Spawn(child, opener, argv);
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return TRUE;
  host::ReportPublishingFailure("the start page " + file + " was not opened: " + Failure(opener, status));
  return FALSE;
}
