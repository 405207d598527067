// The authoring application's object: the commands a plug-in's dialogs
// leave unhandled end here.
#pragma once

#include <afxwin.h>

class CHostApp : public CWinApp {
 protected:
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};
