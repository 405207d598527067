// A module's resources: the compiled resource file (.res) that the build
// puts into the module's ".rsrc" section, as a Windows module has them in
// its own. The section is found through the file's section headers and
// read where the module is mapped.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <standin/modules.h>

#include "module.h"

namespace {

bool ReadAt(int fd, off_t offset, void* buffer, size_t size) {
  return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Where ".rsrc" lies in the image, relative to its load address.
bool FindSection(const std::string& path, ElfW(Addr) & address, size_t& size) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ElfW(Ehdr) header;
  bool found = false;
  if (ReadAt(fd, 0, &header, sizeof header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
      header.e_shentsize == sizeof(ElfW(Shdr)) && header.e_shstrndx < header.e_shnum) {
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (ReadAt(fd, static_cast<off_t>(header.e_shoff), sections.data(), sections.size() * sizeof(ElfW(Shdr)))) {
      const ElfW(Shdr)& names = sections[header.e_shstrndx];
      std::vector<char> text(names.sh_size + 1, 0);
      if (ReadAt(fd, static_cast<off_t>(names.sh_offset), text.data(), names.sh_size)) {
        for (const ElfW(Shdr) & section : sections) {
          if (section.sh_name >= names.sh_size || std::strcmp(&text[section.sh_name], ".rsrc") != 0) continue;
          if ((section.sh_flags & SHF_ALLOC) == 0) break;
          address = section.sh_addr;
          size = section.sh_size;
          found = true;
          break;
        }
      }
    }
  }
  close(fd);
  return found;
}

}  // namespace

namespace standin {

std::string_view ModuleResources(HMODULE module) {
  if (module == NULL) return {};
  if (module->resourcesRead) return module->resources;
  module->resourcesRead = true;
  link_map* map = nullptr;
  ElfW(Addr) address = 0;
  size_t size = 0;
  // The file the loader found, which a name without a folder may not be.
  if (dlinfo(module->library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
      FindSection(map->l_name[0] != '\0' ? map->l_name : module->path, address, size))
    module->resources = std::string_view(reinterpret_cast<const char*>(map->l_addr + address), size);
  return module->resources;
}

}  // namespace standin
