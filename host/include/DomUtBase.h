// DOM utilities bound to one document; tag identifiers for HTML elements.
#pragma once

#include <afxtempl.h>

#include "Dom.h"

// HTML 4.01's elements are numbered in alphabetical order from 5 (A); 0 is
// an element the table does not know.
enum HtmlTagId { TAG_UNKNOWN = 0, TAG_TABLE = 83, TAG_TBODY = 84 };

HOST_API int HtmlTagIdOf(const std::wstring& tagName);

class HOST_API DomUtBase {
 public:
  explicit DomUtBase(Document* document);
  virtual ~DomUtBase();

  // Adds every element with that tag below from (the whole document when
  // null) in document order, only the first one with firstOnly; returns the
  // number added.
  int getElementByTagId(CTypedPtrArray<CPtrArray, Element*>& found, int tagId, bool firstOnly, Node* from);

 private:
  Document* document_;
};
