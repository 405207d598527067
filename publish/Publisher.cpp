// The publishing sequence, the flat copy of the template folder and the
// read-only attribute of pages about to be rewritten.
#include "stdafx.h"

#include <DOMEngineer.h>
#include <Dom.h>
#include <KzcCommon.h>
#include <KzcFileFind.h>
#include <KzcFileUtil.h>
#include <KzcFolderLock.h>
#include <KzcShellSv.h>

#include "PageWriter.h"
#include "VlySearchRegist.h"

namespace {

void copyEntry(CKzcFileFind& finder, const CString& destination) {
  CString path = finder.GetFilePath();
  if (path.IsEmpty() || finder.IsDots() || finder.IsDirectory()) return;
  VlyCopyFile(path, destination + getBaseName(path), 0, 0);
}

}  // namespace

DOM* CVlySearchRegist::selectDomService() {
  CDOMEngineer* engineer = CDOMEngineer::getInstance();
  if (engineer != NULL) return engineer->m_pDOM;
  return DOM::getDOM();
}

void CVlySearchRegist::publish() {
  CString folder = outputFolder();
  // Two runs publishing at once could leave the pages of both.
  CKzcFolderLock folderLock;
  if (!folderLock.Lock(folder)) return;
  copyTemplateFiles();
  updateNavigationPage();
  DOM* dom = selectDomService();
  if (dom == NULL) return;
  // The forms of an earlier run would send its values: they are not shown.
  if (!writeRegistrationPage(dom)) return;
  // The opener may stay until the browser closes: other runs need not wait.
  folderLock.Unlock();
  CString startPage = folder + L"index.htm";
  if (is_file(startPage)) CKzcShellSv::exec(startPage, NULL);
}

void CVlySearchRegist::copyTemplateFiles() {
  CString templateFolder = CKzcCommon::getProductFolder(CKzcCommon::templateFolder, CKzcCommon::defaultPriority);
  CString destination = outputFolder();
  CKzcFileFind finder;
  // Every copy synced with the others before any takes its place; all in
  // place when this returns, before the pages are read.
  CKzcCopyBatch batch;
  // Without a template folder the mask would name the current folder.
  if (!templateFolder.IsEmpty() && finder.FindFile(templateFolder + L"*.*", 0)) {
    while (finder.FindNextFile()) copyEntry(finder, destination);
    copyEntry(finder, destination);  // the call that returned zero moved to the last entry
  }
  finder.Close();
}

void CVlySearchRegist::clearReadOnly(LPCTSTR path) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}
