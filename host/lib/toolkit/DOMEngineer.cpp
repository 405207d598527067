/*
 * Hands out one shared engine, or null, as the host settings choose.
 */
#include <DOMEngineer.h>

#include "HostSettings.h"

CDOMEngineer* CDOMEngineer::getInstance() {
  static auto* engineer = new CDOMEngineer;  // lives as long as the process
  // The settings are read on every call, so a pointer handed out earlier sees m_pDOM change too.
  switch (host::CurrentSettings().engineer) {
    case host::Engineer::none: return nullptr;
    case host::Engineer::holdingGlobalDom: engineer->m_pDOM = DOM::getDOM(); break;
    case host::Engineer::withoutDom: engineer->m_pDOM = nullptr; break;
  }
  return engineer;
}
