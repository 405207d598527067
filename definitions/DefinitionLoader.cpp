// Reading the definition files into sites: one XML file per search site.
// A file that yields no site is passed over without a word to the user;
// the debug output says why, for whoever writes definition files.
#include "stdafx.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <ArraySort.h>
#include <DefinitionRules.h>
#include <Dom.h>
#include <KzcCommon.h>
#include <KzcFileFind.h>
#include <KzcFileUtil.h>
#include <MarkupLimits.h>

#include "DocumentScope.h"
#include "VlySearchRegist.h"

namespace {

// The node as the element its type says it is; NULL when it is none.
Element* asElement(Node* node) {
  return node != NULL && node->getNodeType() == Node::ELEMENT_NODE ? static_cast<Element*>(node) : NULL;
}

void readElementText(Node* element, CString& target) {
  std::string_view text;
  if (definition_rules::elementText(element, text)) target = DecodedString(text);
}

void readElementText(Node* element, CString& target, CStringPool& pool) {
  std::string_view text;
  if (definition_rules::elementText(element, text)) target = pool.Get(text);
}

CString attributeOf(Element* element, const wchar_t* name) { return DecodedString(element->getAttributeUtf8(name)); }

// An address of the site's row: http, https or relative. Any other scheme
// (javascript:, data:, ...) would run or show what the definition carries
// when the user clicks the site's button, so the address stays empty.
CString addressOf(Element* element, const wchar_t* name, const CString& fileName) {
  CString url = attributeOf(element, name);
  if (definition_rules::isPublishedAddress(url)) return url;
  TRACE(L"searchreg: %s: %s=\"%s\" left empty: only http, https and relative addresses are published\n",
        fileName.GetString(), name, url.GetString());
  return CString();
}

// True when the ANSI code page decodes the bytes into the very text they
// are the UTF-8 of.
bool decodesAsUtf8(std::string_view bytes) {
  return GetACP() == CP_UTF8 && (bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                                      static_cast<int>(bytes.size()), NULL, 0) != 0);
}

void tracePassedOver(const CString& fileName, const wchar_t* reason) {
  TRACE(L"searchreg: %s: passed over: %s\n", fileName.GetString(), reason);
}

void traceLoaded(const CString& fileName, SEARCHINFO* site) {
  INT_PTR fields = site->fields.GetSize();
  TRACE(L"searchreg: %s: loaded \"%s\", %d field%s\n", fileName.GetString(), site->siteName.GetString(),
        static_cast<int>(fields), fields == 1 ? L"" : L"s");
}

// Holds a site until the catalogue has taken it, so that an exception on the
// way (an allocation failing) frees it.
struct SiteDeleter {
  void operator()(SEARCHINFO* site) const { CVlySearchRegist::deleteSite(site); }
};
using SiteHolder = std::unique_ptr<SEARCHINFO, SiteDeleter>;

}  // namespace

int CVlySearchRegist::loadDefinitions() {
  CString templateFolder = CKzcCommon::getProductFolder(CKzcCommon::templateFolder, CKzcCommon::defaultPriority);
  // Without a template folder "data\" would name a folder of whatever the
  // current folder is: nothing is loaded instead.
  if (templateFolder.IsEmpty()) return 0;
  CString folder = templateFolder + L"data\\";

  CKzcFileFind finder;
  if (!finder.FindFile(folder + L"*.xml", 0)) return 0;
  CStringArray names;
  BOOL more = TRUE;
  while (more) {
    more = finder.FindNextFile();
    CString name = finder.GetFileName();
    if (definition_rules::isSkippedFileName(name))
      tracePassedOver(name, L"skipped by name");
    else
      names.Add(name);
  }
  ArraySort::Sort(names);
  for (INT_PTR i = 0; i < names.GetSize(); i++) {
    SiteHolder site(loadDefinition(folder, names[i]));
    if (site == NULL) continue;
    sites.Add(site.get());
    site.release();  // the catalogue's now
  }
  finder.Close();
  fieldTexts.Clear();
  return static_cast<int>(sites.GetSize());
}

SEARCHINFO* CVlySearchRegist::loadDefinition(CString folder, CString fileName) {
  if (folder.IsEmpty() || fileName.IsEmpty()) return NULL;
  CFile file;
  if (!file.Open(folder + fileName, CFile::modeRead)) {
    tracePassedOver(fileName, is_file(folder + fileName) ? L"cannot be read" : L"not a regular file");
    return NULL;
  }
  DOM* dom = DOM::getDOM();
  if (dom == NULL) return NULL;
  Document* document = DOMImpl::createDocument(L"searchregist");
  if (document == NULL) return NULL;
  CDocumentScope scope(dom, document);
  document->enableRecord(false);
  if (!readDocument(file, fileName, document)) return NULL;
  Element* root = findRoot(document);
  if (root == NULL) {
    tracePassedOver(fileName, L"no searchregist root");
    return NULL;
  }
  SiteHolder site(readSite(root, fileName));
  traceLoaded(fileName, site.get());
  return site.release();
}

bool CVlySearchRegist::readDocument(CFile& file, const CString& fileName, Document* document) {
  std::vector<char> buffer;
  UINT read = 0;
  // A read can fail after the open (EIO, or EINVAL from a link into /sys):
  // such a file is passed over like one that cannot be opened.
  try {
    ULONGLONG length = file.GetLength();
    if (length > maxDefinitionBytes) {
      tracePassedOver(fileName, tooLargeReason(maxDefinitionBytes));
      return false;
    }
    buffer.resize(static_cast<size_t>(length) + 1);
    read = file.Read(buffer.data(), static_cast<UINT>(length));
  } catch (CFileException* e) {
    e->Delete();
    tracePassedOver(fileName, L"cannot be read");
    return false;
  }
  if (read == 0) {
    tracePassedOver(fileName, L"empty");
    return false;
  }
  buffer[read] = 0;
  // The file's text in the ANSI code page, up to its first zero byte. When
  // that decodes into the very text the bytes are the UTF-8 of, the parser
  // takes them as they are instead of through a wide copy.
  std::string_view bytes(buffer.data(), strlen(buffer.data()));
  bool asItself = decodesAsUtf8(bytes);
  CString text;
  if (!asItself) text = buffer.data();
  CString overLimits = asItself ? xmlOverLimits(bytes) : xmlOverLimits(text, text.GetLength());
  if (!overLimits.IsEmpty()) {
    tracePassedOver(fileName, overLimits);
    return false;
  }
  if (asItself)
    document->createNodesUtf8(bytes, NULL, false);
  else
    document->createNodes(text, text.GetLength(), NULL, false);
  std::vector<char>().swap(buffer);
  return true;
}

Element* CVlySearchRegist::findRoot(Document* document) {
  for (Node* node = document->getDocumentElement(); node != NULL; node = node->getNextSibling()) {
    if (isElementNamed(node, L"searchregist")) return asElement(node);
  }
  return NULL;
}

SEARCHINFO* CVlySearchRegist::readSite(Element* root, const CString& fileName) {
  SiteHolder site(new SEARCHINFO);
  for (Node* child = root->getFirstChild(); child != NULL; child = child->getNextSibling()) {
    if (isElementNamed(child, L"name")) {
      Element* name = asElement(child);
      site->bannerUrl = addressOf(name, L"img", fileName);
      site->homeUrl = addressOf(name, L"href", fileName);
      readElementText(name, site->siteName);
    } else if (isElementNamed(child, L"cgiurl")) {
      Element* cgi = asElement(child);
      site->actionUrl = addressOf(cgi, L"href", fileName);
      site->formMethod = fieldTexts.Get(cgi->getAttributeUtf8(L"method"));
    } else if (isElementNamed(child, L"agreement")) {
      Element* agreement = asElement(child);
      site->agreementUrl = addressOf(agreement, L"href", fileName);
      readElementText(agreement, site->agreementText, fieldTexts);
    } else if (isElementNamed(child, L"paramlist")) {
      readFields(child, site.get());
    }
  }
  return site.release();
}

void CVlySearchRegist::readFields(Node* paramList, SEARCHINFO* site) {
  for (Node* item = paramList->getFirstChild(); item != NULL; item = item->getNextSibling()) {
    if (!isElementNamed(item, L"param")) continue;
    Element* param = asElement(item);
    std::unique_ptr<SEARCHFIELD> field(new SEARCHFIELD);
    readElementText(param, field->label, fieldTexts);
    // One pass over the attributes, each name matched as an XML document
    // matches it, exactly; an element holds each name once.
    std::string_view select;
    for (const Element::Attribute& attribute : param->attributes()) {
      const auto& [name, value] = attribute;
      if (name == "name")
        field->name = fieldTexts.Get(value);
      else if (name == "value")
        field->postName = fieldTexts.Get(value);
      else if (name == "default")
        field->defaultValue = fieldTexts.Get(value);
      else if (name == "hidden")
        field->hidden = definition_rules::isHiddenValue(fieldTexts.Get(value));
      else if (name == "type")
        field->type = fieldTexts.Get(value);
      else if (name == "select")
        select = value;
    }
    if (!select.empty()) parseSelect(fieldTexts.Get(select), field.get());  // an empty text gives no choices
    site->fields.Add(field.get());
    field.release();  // the site's now
  }
}

bool CVlySearchRegist::isElementNamed(Node* node, const wchar_t* name) {
  return definition_rules::isElementNamed(node, name);
}

// Most fields choose nothing; the others mostly share their choices, whose
// parts each file would otherwise hold a copy of.
void CVlySearchRegist::parseSelect(CString select, SEARCHFIELD* field) {
  if (select.IsEmpty()) return;
  if (const SELECTDATA* choice = fieldTexts.Choice(select)) field->choice = *choice;
}
