// The two entry points the plug-in hands to the host.
#pragma once

class CHostSite;

void runRegistrationForSite(CHostSite* site);
void runRegistration(const CString& defaultUrl, const CString& defaultComment);
