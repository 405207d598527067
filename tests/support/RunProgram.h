// Runs a program to its end and collects what it printed and its status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TempFolder.h"

// Starts a child with its three standard streams redirected to files in a scratch folder, waits
// for it, then reads the output files back. Since these are files and not pipes, a child that
// prints a lot cannot stall on a full pipe while the parent waits. The folder goes on return, so
// the result carries copies of the text.
extern char** environ;

struct ProgramResult {
  // Stays -1 when the spawn fails.
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// environment entries ("NAME=value") are added to this process's own;
// input, when given, is the program's standard input.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                                const std::string& input = "") {
  TempFolder scratch;
  std::filesystem::path inPath = scratch.Write("stdin", input);
  std::filesystem::path outPath = scratch / "stdout";
  std::filesystem::path errPath = scratch / "stderr";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.insert(env.end(), environment.begin(), environment.end());
  // Both arrays point into the strings of args and env, so env must be complete by now: growing it
  // later could move them.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  ProgramResult result;
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] must be a path.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 3 gives 3; death by SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}
