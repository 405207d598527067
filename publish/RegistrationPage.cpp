// regist.htm: one table row per search site with its name, banner and
// terms, and a form that sends the values as hidden fields.
#include "stdafx.h"

#include <DomUtBase.h>

#include "DocumentScope.h"
#include "PageWriter.h"
#include "VlySearchRegist.h"

namespace {

// Builds regist.htm as a document in memory and hands it to writePage. The skeleton is parsed
// first and its TBODY looked up; each non-null site then appends two rows there, one holding its
// presentation cell beside its form cell, the next a rule across both columns. The forms carry the
// fields' values as they stand, so applyInputs has to run before this.
const wchar_t skeleton[] =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><TITLE></TITLE></HEAD><BODY "
    L"bgcolor=\"#ffffcc\"><TABLE border=\"0\"><TBODY></TBODY></TABLE></BODY></HTML>";
// The parse call below passes the length as a plain 176, so a skeleton edited without that number
// stops the build here.
static_assert(sizeof skeleton / sizeof skeleton[0] - 1 == 176, "the page skeleton is 176 characters");

Element* siteCell(Document* document, SEARCHINFO* site) {
  Element* cell = createElementWith(document, L"TD", L"align", L"center");
  cell->appendChild(document->createTextNode(wide(site->siteName)));
  // The home address is used only around a banner: without a banner it appears nowhere, and
  // without a home address the banner stands unlinked.
  if (!site->bannerUrl.IsEmpty()) {
    Element* banner = createElementWith(document, L"IMG", L"src", wide(site->bannerUrl));
    banner->setAttribute(L"border", L"0");
    cell->appendChild(document->createElement(L"BR"));
    if (!site->homeUrl.IsEmpty()) {
      Element* link = createElementWith(document, L"A", L"href", wide(site->homeUrl));
      link->setAttribute(L"target", L"_blank");
      link->appendChild(banner);
      cell->appendChild(link);
    } else {
      cell->appendChild(banner);
    }
  }
  // Address and text are needed together, since a link without text would give nothing to click.
  if (!site->agreementUrl.IsEmpty() && !site->agreementText.IsEmpty()) {
    Element* link = createElementWith(document, L"A", L"href", wide(site->agreementUrl));
    link->setAttribute(L"target", L"_blank");
    link->appendChild(document->createTextNode(wide(site->agreementText)));
    cell->appendChild(document->createElement(L"BR"));
    cell->appendChild(link);
  }
  return cell;
}

Element* formCell(Document* document, SEARCHINFO* site) {
  Element* cell = document->createElement(L"TD");
  Element* form = createElementWith(document, L"FORM", L"action", wide(site->actionUrl));
  form->setAttribute(L"method", wide(site->formMethod));
  // Every form names the same target, so each answer replaces the last in one window.
  form->setAttribute(L"target", L"result");
  Element* button = createElementWith(document, L"INPUT", L"type", L"image");
  button->setAttribute(L"src", L"regist.gif");
  form->appendChild(button);
  for (INT_PTR i = 0; i < site->fields.GetSize(); i++) {
    SEARCHFIELD* field = site->fields[i];
    Element* input = createElementWith(document, L"INPUT", L"name", wide(field->postName));
    // A hidden field sends the default from its definition; any other sends its current value,
    // which applyInputs fills. Both go out as hidden inputs.
    input->setAttribute(L"value", wide(field->hidden ? field->defaultValue : field->currentValue));
    input->setAttribute(L"type", L"hidden");
    form->appendChild(input);
  }
  cell->appendChild(form);
  return cell;
}

void appendSiteRows(Document* document, Element* tableBody, SEARCHINFO* site) {
  Element* row = document->createElement(L"TR");
  row->appendChild(siteCell(document, site));
  row->appendChild(formCell(document, site));
  tableBody->appendChild(row);

  Element* separator = document->createElement(L"TR");
  Element* cell = createElementWith(document, L"TD", L"colspan", L"2");
  cell->appendChild(document->createElement(L"HR"));
  separator->appendChild(cell);
  tableBody->appendChild(separator);
}

}  // namespace

BOOL CVlySearchRegist::writeRegistrationPage(DOM* dom) {
  Document* document = DOMImpl::createDocument(L"HTML");
  CDocumentScope scope(dom, document);
  DomUtBase util(document);
  document->createNodes(skeleton, 176, NULL, true);

  CTypedPtrArray<CPtrArray, Element*> found;
  // Without a TBODY the page is still written, only with no rows.
  Element* tableBody = util.getElementByTagId(found, TAG_TBODY, false, NULL) > 0 ? found[0] : NULL;
  if (tableBody != NULL) {
    for (INT_PTR i = 0; i < sites.GetSize(); i++) {
      if (sites[i] != NULL) appendSiteRows(document, tableBody, sites[i]);
    }
  }
  return writePage(document, outputFolder() + L"regist.htm");
}
