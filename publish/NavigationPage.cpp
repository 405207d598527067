// navi.htm: its tables give way to a summary of the entered values.
#include "stdafx.h"

#include <vector>

#include <CodeConv.h>
#include <DomUtBase.h>
#include <KzcFileUtil.h>

#include "DocumentScope.h"
#include "PageLimits.h"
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

// What stands in the output folder under the page's name.
enum PageSource { pageAbsent, pageRead, pageLinked, pageRefused };

// Reads the page's bytes. A page that is a link is not read through: what
// it points to is not the site's, and a page is written afresh in its place.
// One that is there and cannot be read is reported.
PageSource readPage(const CString& path, std::vector<char>& bytes) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return pageLinked;
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareExclusive, &error)) {
    if (error.m_cause != CFileException::fileNotFound) VlyReportFileError(&error);
    return pageAbsent;
  }
  ULONGLONG length = file.GetLength();
  if (length > maxPageBytes) {
    VlyReportFileRefusal(path, L"it is " + tooLargeReason(maxPageBytes));
    return pageRefused;
  }
  bytes.resize(static_cast<size_t>(length) + 1);
  bytes.resize(file.Read(bytes.data(), static_cast<UINT>(length)));
  file.Close();
  return pageRead;
}

// The page a link is replaced with: the summary alone.
const wchar_t blankPage[] = L"<HTML><BODY></BODY></HTML>";

}  // namespace

void CVlySearchRegist::updateNavigationPage() {
  CString path = outputFolder() + L"navi.htm";
  std::vector<char> bytes;
  PageSource source = readPage(path, bytes);
  if (source == pageAbsent || source == pageRefused) return;
  DOM* dom = selectDomService();
  if (dom == NULL) return;
  if (source == pageRead && bytes.empty()) return;
  Document* document = DOMImpl::createDocument(L"HTML");
  CDocumentScope scope(dom, document);
  if (source == pageLinked) {
    document->createNodes(blankPage, static_cast<int>(wcslen(blankPage)), NULL, false);
  } else {
    // The page's own mark or declaration says how its bytes are read.
    CodeConv decoder;
    const wchar_t* text = decoder.Import(bytes.data(), static_cast<int>(bytes.size()));
    // The bytes go before the text is parsed: a large page is then never
    // held as its bytes, its text and its tree at once.
    std::vector<char>().swap(bytes);
    int length = static_cast<int>(wcslen(text));
    if (hasHtmlTagOfTooManyAttributes(text, length)) {
      VlyReportFileRefusal(path, tooManyAttributesReason());
      return;
    }
    document->createNodes(text, length, NULL, false);
  }

  Element* body = document->getBODYElement(NULL, true);
  DomUtBase util(document);
  CTypedPtrArray<CPtrArray, Element*> tables;
  util.getElementByTagId(tables, TAG_TABLE, false, NULL);
  for (INT_PTR i = 0; i < tables.GetSize(); i++) document->deleteNodes(tables[i]);
  if (body != NULL) body->appendChild(summaryTable(document, inputs));

  writePage(document, path);
}
