// The host's shell: opening a file with its default program.
#pragma once

#include <afx.h>

#include "HostApi.h"

class HOST_API CKzcShellSv {
 public:
  // Runs the host's opener with the path as its one argument, never
  // through a shell, and waits for it; parameters are unused. Without an
  // opener it prints "open: PATH". TRUE when the opener ran and succeeded.
  static BOOL exec(LPCTSTR path, LPCTSTR parameters);
};
