// One process at a time publishes into a folder: an advisory lock on the
// folder, held while the object lives.
#pragma once

#include <afx.h>

#include "HostApi.h"

class HOST_API CKzcFolderLock {
 public:
  CKzcFolderLock();
  ~CKzcFolderLock();
  CKzcFolderLock(const CKzcFolderLock&) = delete;
  CKzcFolderLock& operator=(const CKzcFolderLock&) = delete;

  // Takes the folder, making it when missing, waiting a bounded time while
  // another process holds it, then removes the temporary files a killed run
  // left there. FALSE when it cannot be made or the wait ran out; the host
  // says so when the run is over.
  BOOL Lock(LPCTSTR folder);
  // Lets the folder go before the object does.
  void Unlock();

 private:
  int m_fd;
};
