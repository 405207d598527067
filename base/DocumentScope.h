// Hands a document back to its DOM service on every way out of the scope
// that made it, exceptions included.
#pragma once

#include <Dom.h>

class CDocumentScope {
 public:
  CDocumentScope(DOM* dom, Document* document) : dom_(dom), document_(document) {}
  ~CDocumentScope() { dom_->deleteDocument(document_); }
  CDocumentScope(const CDocumentScope&) = delete;
  CDocumentScope& operator=(const CDocumentScope&) = delete;

 private:
  DOM* dom_;
  Document* document_;
};
