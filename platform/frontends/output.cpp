#include <standin/output.h>

#include <cerrno>

namespace standin {
namespace {

int firstFailure = 0;

void Note(std::FILE* stream, int error) {
  if (stream == stdout && firstFailure == 0) firstFailure = error;
}

}  // namespace

void FlushOutput(std::FILE* stream) {
  if (std::fflush(stream) != 0) Note(stream, errno);
}

int CloseStandardOutput() {
  FlushOutput(stdout);
  bool failed = std::ferror(stdout) != 0;
  // A standard output closed before the program started, never written to,
  // has lost nothing.
  if (std::fclose(stdout) != 0 && errno != EBADF) {
    Note(stdout, errno);
    failed = true;
  }
  if (!failed) return 0;
  return firstFailure != 0 ? firstFailure : -1;
}

}  // namespace standin
