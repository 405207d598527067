// The host's site object: what the plug-in asks of the web site being
// registered. The three queries follow the destructor in the virtual table.
#pragma once

#include <afx.h>

class CHostSite {
 public:
  virtual ~CHostSite() = default;
  virtual CString getAlternateUrl() = 0;
  virtual CString getUrl() = 0;
  virtual CString getComment() = 0;
};
