// One registration run: the catalogue, the settings dialog, publishing.
#include "stdafx.h"

#include <HostSite.h>

#include "RegistrationRun.h"
#include "VlySearchRegist.h"
#include "VlySearchRegistDlg.h"

// Starts the dialog with the host site's address, or its alternate address when that is empty, and
// its comment; a null site leaves both empty. Only on OK are inputs applied to the fields and then
// published.
void runRegistrationForSite(CHostSite* site) {
  CString url;
  CString comment;
  if (site != NULL) {
    url = site->getUrl();
    if (url.GetLength() == 0) url = site->getAlternateUrl();
    comment = site->getComment();
  }
  runRegistration(url, comment);
}

void runRegistration(const CString& defaultUrl, const CString& defaultComment) {
  CVlySearchRegist catalogue;
  CVlySearchRegistDlg dialog(&catalogue, defaultUrl, defaultComment, NULL);
  if (dialog.DoModal() == IDOK) {
    catalogue.applyInputs();
    catalogue.publish();
  }
}
