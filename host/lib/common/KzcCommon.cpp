/*
 * Answers folder and key queries from the current host settings, read afresh at each call.
 */
#include <KzcCommon.h>

#include "HostSettings.h"

// The priority is ignored; the type alone picks the folder.
CString CKzcCommon::getProductFolder(FolderType type, FindPriority) {
  switch (type) {
    case templateFolder: return host::CurrentSettings().templateFolder;
    case outputFolder: return host::CurrentSettings().outputFolder;
  }
  return CString();
}

CString CKzcCommon::getHKCUVlypageWizard() { return host::CurrentSettings().pageWizardKey; }
