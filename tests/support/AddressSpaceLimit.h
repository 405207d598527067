// Runs under a limit on address space (RLIMIT_AS), as ulimit -v, systemd's
// LimitAS= and batch systems set one.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempFolder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEARCHREG_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SEARCHREG_TEST_SANITIZED 1
#endif

// The sanitizers reserve terabytes of shadow memory, more than any such
// limit allows.
#ifdef SEARCHREG_TEST_SANITIZED
inline constexpr bool addressSpaceLimitsApply = false;
#else
inline constexpr bool addressSpaceLimitsApply = true;
#endif

// The address space this process has mapped now.
inline size_t MappedBytes() {
  size_t pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// This process from now on.
inline bool LimitAddressSpace(size_t bytes) {
  rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// The program run as RunProgram runs it, with no input and its address
// space limited to bytes.
inline ProgramResult RunWithAddressSpace(const std::vector<std::string>& args, size_t bytes) {
  TempFolder scratch;
  std::filesystem::path outPath = scratch / "stdout";
  std::filesystem::path errPath = scratch / "stderr";
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  ProgramResult result;
  pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    rlimit limit{bytes, bytes};
    if (in >= 0 && out >= 0 && err >= 0 && dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(err, 2) == 2 &&
        setrlimit(RLIMIT_AS, &limit) == 0)
      execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}
