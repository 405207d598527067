// The host's file finder.
#pragma once

#include <afx.h>

#include "HostApi.h"

class HOST_API CKzcFileFind : public CFileFind {
 public:
  CKzcFileFind();
  ~CKzcFileFind() override;
  // The full path of the current entry.
  CString GetFilePath() const override;
};
