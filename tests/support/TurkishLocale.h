// The process under a Turkish locale for as long as the object lives, where
// the C library's towlower(L'I') is U+0131 (dotless i). When the machine has
// no such locale, localedef builds one into a temporary LOCPATH, once.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempFolder.h"

class TurkishLocale {
 public:
  static constexpr const char* name = "tr_TR.UTF-8";

  TurkishLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, name) != nullptr) return;
    setenv("LOCPATH", BuiltLocales().c_str(), 1);
    std::setlocale(LC_ALL, name);
  }
  ~TurkishLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  bool active() const { return std::string(std::setlocale(LC_ALL, nullptr)) == name; }

  // The environment a child process needs to run under this locale.
  static std::vector<std::string> Environment() {
    std::vector<std::string> environment = {std::string("LC_ALL=") + name};
    if (const char* path = std::getenv("LOCPATH")) environment.push_back(std::string("LOCPATH=") + path);
    return environment;
  }

 private:
  static const std::string& BuiltLocales() {
    static const TempFolder folder;  // kept until the process ends, for the child processes too
    static const std::string path = [] {
      std::string command =
          std::string("localedef -i tr_TR -f UTF-8 '") + (folder / name).string() + "' >/dev/null 2>&1";
      (void)!std::system(command.c_str());  // warnings give a non-zero status with a usable locale
      return folder.path().string();
    }();
    return path;
  }

  std::string previous_;
};
