/*
 * A file finder that passes straight through to CFileFind.
 */
#include <KzcFileFind.h>

CKzcFileFind::CKzcFileFind() = default;

CKzcFileFind::~CKzcFileFind() = default;

CString CKzcFileFind::GetFilePath() const { return CFileFind::GetFilePath(); }
