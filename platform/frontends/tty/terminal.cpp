// What the terminal's description says of it, from terminfo.
#include "terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace standin {
namespace {

// A name from the environment, printable whatever it holds.
std::string Printable(const char* name) {
  std::string printed;
  for (const char* c = name; *c != 0; ++c) {
    auto byte = static_cast<unsigned char>(*c);
    if (byte >= 0x20 && byte != 0x7F) {
      printed += *c;
      continue;
    }
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    printed += code;
  }
  return printed;
}

}  // namespace

// Checked as ncurses will find it: the controlling terminal, else standard
// input, described by TERM in the terminfo database, able to move its
// cursor.
std::string TtyRefusal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  bool opened = fd >= 0;
  if (!opened && isatty(STDIN_FILENO)) fd = STDIN_FILENO;
  if (fd < 0)
    return "the terminal cannot show the dialog: there is none (standard input is not a terminal and /dev/tty "
           "cannot be opened); --ui script takes the actions from a script";
  const char* type = std::getenv("TERM");
  std::string refusal;
  int found = 0;
  if (type == nullptr || *type == 0) {
    refusal = "the terminal cannot show the dialog: TERM is not set, so its type is unknown";
  } else if (setupterm(type, fd, &found) != OK) {
    refusal = "the terminal " + Printable(type) + " cannot show the dialog: " +
              (found == 1   ? "it cannot move its cursor"
               : found == 0 ? "this system has no terminfo description of it (the package ncurses-term has more; "
                              "or set TERM to a type it also understands, such as xterm-256color)"
                            : "no terminfo database was found");
  } else {
    const char* cup = tigetstr("cup");
    if (cup == nullptr || cup == reinterpret_cast<char*>(-1) || tigetflag("hc") > 0)
      refusal = "the terminal " + Printable(type) + " cannot show the dialog: it cannot move its cursor";
    del_curterm(cur_term);
  }
  if (opened) close(fd);
  return refusal;
}

bool HasAlternateScreen() { return exit_ca_mode != nullptr && *exit_ca_mode != 0; }

}  // namespace standin
