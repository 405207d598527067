// The host's common library: folders and the page-wizard key path.
#pragma once

#include <afx.h>

#include "HostApi.h"

class HOST_API CKzcCommon {
 public:
  enum FolderType { templateFolder = 64, outputFolder = 8 };
  enum FindPriority { defaultPriority = 0 };

  // An absolute folder ending in a path separator, empty for an unknown type.
  static CString getProductFolder(FolderType type, FindPriority priority);
  // The host's page-wizard settings key below HKEY_CURRENT_USER, without a
  // trailing separator.
  static CString getHKCUVlypageWizard();
};
