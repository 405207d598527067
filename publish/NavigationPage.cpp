// navi.htm: its tables give way to a summary of the entered values.
#include "stdafx.h"

#include <vector>

#include <DomUtBase.h>
#include <KzcCommon.h>
#include <SiteManager.h>

#include "DocumentScope.h"
#include "PageWriter.h"
#include "VlySearchRegist.h"

namespace {

Element* summaryTable(Document* document, CTypedPtrArray<CPtrArray, INPUTDATA*>& inputs) {
  Element* table = createElementWith(document, L"TABLE", L"border", L"1");
  Element* tableBody = document->createElement(L"TBODY");
  for (INT_PTR i = 0; i < inputs.GetSize(); i++) {
    INPUTDATA* input = inputs[i];
    if (input == NULL) continue;
    Element* row = document->createElement(L"TR");
    Element* labelCell = createElementWith(document, L"TD", L"width", L"150");
    labelCell->appendChild(document->createTextNode(wide(input->label)));
    row->appendChild(labelCell);
    Element* valueCell = document->createElement(L"TD");
    valueCell->appendChild(
        document->createTextNode(wide(!input->choiceLabel.IsEmpty() ? input->choiceLabel : input->value)));
    row->appendChild(valueCell);
    tableBody->appendChild(row);
  }
  table->appendChild(tableBody);
  return table;
}

}  // namespace

void CVlySearchRegist::updateNavigationPage() {
  CString path = CKzcCommon::getProductFolder(CKzcCommon::outputFolder, CKzcCommon::defaultPriority) + L"navi.htm";
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareExclusive)) return;
  DOM* dom = selectDomService();
  if (dom == NULL) {
    file.Close();
    return;
  }
  Document* document = DOMImpl::createDocument(L"HTML");
  CDocumentScope scope(dom, document);

  UINT length = static_cast<UINT>(file.GetLength());
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  UINT read = file.Read(buffer.data(), length);
  file.Close();
  if (read == 0) return;
  buffer[read] = 0;
  CString text(buffer.data());
  document->createNodes(text, text.GetLength(), NULL, false);
  std::vector<char>().swap(buffer);

  Element* body = document->getBODYElement(NULL, true);
  DomUtBase util(document);
  CTypedPtrArray<CPtrArray, Element*> tables;
  util.getElementByTagId(tables, 83, false, NULL);
  for (INT_PTR i = 0; i < tables.GetSize(); i++) document->deleteNodes(tables[i]);
  if (body != NULL) body->appendChild(summaryTable(document, inputs));

  document->prepareOutput();
  int charset = ReplaceCharset(document, L"UTF-8", true) ? 4 : 0;
  std::wstring markup = document->getMarkup();
  clearReadOnly(path);
  if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive)) return;
  writeMarkup(file, markup, charset);
}
