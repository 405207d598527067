// The host's sort of string arrays.
#pragma once

#include <afxcoll.h>

#include "HostApi.h"

class HOST_API ArraySort {
 public:
  // Ordinal order ignoring letter case; names equal but for case in
  // ordinal order.
  static void Sort(CStringArray& names);
};
