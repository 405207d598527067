// The host toolkit's list control.
#pragma once

#include <afxcmn.h>

#include "HostApi.h"

class HOST_API CVlyAccListCtrl : public CListCtrl {
 public:
  CVlyAccListCtrl();
  ~CVlyAccListCtrl() override;
};
