// The site object the host program builds from its options.
#pragma once

#include <HostSite.h>

class COptionSite : public CHostSite {
 public:
  COptionSite(CString url, CString alternateUrl, CString comment)
      : m_url(std::move(url)), m_alternateUrl(std::move(alternateUrl)), m_comment(std::move(comment)) {}

  CString getAlternateUrl() override { return m_alternateUrl; }
  CString getUrl() override { return m_url; }
  CString getComment() override { return m_comment; }

 private:
  CString m_url;
  CString m_alternateUrl;
  CString m_comment;
};
