#include <standin/signals.h>

#include <csignal>
#include <cstring>

namespace standin {
namespace {

volatile std::sig_atomic_t noted = 0;

void Note(int signal) {
  if (noted == 0) noted = signal;
}

}  // namespace

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for a key returns, and the front end
  // sees the signal.
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
  // Output nobody reads any more is no reason to stop before publishing:
  // the write fails, and the program says so as it ends.
  std::signal(SIGPIPE, SIG_IGN);
}

int EndingSignal() { return noted; }

std::string SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name == nullptr ? "signal " + std::to_string(signal) : std::string("SIG") + name;
}

}  // namespace standin
