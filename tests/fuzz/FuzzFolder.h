// A scratch folder for a fuzz target's files, made once per process.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <afx.h>
#include <standin/text.h>

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/searchreg-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return folder;
}

inline void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(FuzzFolder() + name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline CString FuzzFolderSetting() { return standin::DecodeUtf8(FuzzFolder()).c_str(); }
