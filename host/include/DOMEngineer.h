// The host toolkit's DOM engineer: when the host has one, it decides which
// DOM service pages are built with.
#pragma once

#include "Dom.h"

class HOST_API CDOMEngineer {
 public:
  // The engineer, or null when the host has none.
  static CDOMEngineer* getInstance();

  DOM* m_pDOM = nullptr;
};
