// Preloaded into a program: its Nth call of operator new fails as when
// memory has run out (the new handler is called, else std::bad_alloc is
// thrown), N from SEARCHREG_FAIL_NEW_AT; SEARCHREG_COUNT_NEW_INTO names a
// file that is given the number of calls when the program ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Read at the first call, which may come before this library's statics are made.
long failAt = -1;
long calls = 0;

struct CountAtExit {
  ~CountAtExit() {
    const char* file = std::getenv("SEARCHREG_COUNT_NEW_INTO");
    if (file == nullptr) return;
    char text[32];
    int length = std::snprintf(text, sizeof text, "%ld\n", calls);
    int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (write(fd, text, static_cast<size_t>(length)) < 0) std::perror(file);
    close(fd);
  }
} countAtExit;

}  // namespace

void* operator new(std::size_t size) {
  if (failAt < 0) {
    const char* at = std::getenv("SEARCHREG_FAIL_NEW_AT");
    failAt = at == nullptr ? 0 : std::atol(at);
  }
  if (++calls == failAt) {
    // As when malloc has failed once: the handler may free memory and return.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
