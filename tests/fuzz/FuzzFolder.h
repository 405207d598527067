// A scratch folder for a fuzz target's files, made once per process and
// removed when it exits (a crashed process leaves it).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <afx.h>
#include <standin/text.h>

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = "/tmp/searchreg-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& FuzzFolder() {
  static const ScratchFolder folder;
  return folder.path();
}

inline void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(FuzzFolder() + name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline CString FuzzFolderSetting() { return standin::DecodeUtf8(FuzzFolder()).c_str(); }
