// Documents under a limit on address space that refuses a document's region
// whole: they are mapped as they grow, and running out is the class
// library's memory exception.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Dom.h>
#include <afxwin.h>

#include "AddressSpaceLimit.h"

namespace {

// Room beyond what the test process has mapped: enough for a few
// documents of some megabytes each.
constexpr size_t headroom = size_t{96} << 20;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::_Exit(1);
}

// A BODY holding count paragraphs, paragraph i holding the text i: some
// megabytes of nodes and bytes, past each area's first mapped step.
Element* Paragraphs(Document* document, int count) {
  Element* body = document->createElement(L"BODY");
  document->appendChild(body);
  for (int i = 0; i < count; ++i) {
    Element* paragraph = document->createElementUtf8("P");
    paragraph->setAttributeUtf8("id", std::to_string(i));
    paragraph->appendChild(document->createTextNodeUtf8(std::to_string(i)));
    body->appendChild(paragraph);
  }
  return body;
}

void ExpectParagraphs(Document* document, Element* body, int count) {
  int i = 0;
  for (Node* child = body->getFirstChild(); child != nullptr; child = child->getNextSibling(), ++i) {
    auto* paragraph = static_cast<Element*>(child);
    if (paragraph->getOwnerDocument() != document || paragraph->getAttributeUtf8(L"id") != std::to_string(i) ||
        static_cast<Text*>(paragraph->getFirstChild())->dataUtf8() != std::to_string(i))
      Fail("paragraph " + std::to_string(i) + " lost what it held");
  }
  if (i != count) Fail(std::to_string(i) + " paragraphs instead of " + std::to_string(count));
}

// Grows one text until the document can have no more, which must come as
// the class library's memory exception.
void ExpectRunningOut(Document* document) {
  Text* text = document->createTextNodeUtf8("");
  const std::string megabyte(size_t{1} << 20, 'x');
  try {
    for (size_t grown = 0; grown < 2 * headroom; grown += megabyte.size()) text->appendUtf8(megabyte);
  } catch (CMemoryException* e) {
    e->Delete();
    return;
  } catch (const std::bad_alloc&) {
    Fail("std::bad_alloc instead of CMemoryException*");
  }
  Fail("a text grew past the limit on address space");
}

void DocumentsUnderALimit() {
  AfxWinInit();
  if (!LimitAddressSpace(MappedBytes() + headroom)) Fail("setrlimit refused the limit");
  constexpr int paragraphs = 100000;
  std::vector<std::pair<Document*, Element*>> documents;
  for (int i = 0; i < 3; ++i) {
    Document* document = DOMImpl::createDocument(L"HTML");
    documents.emplace_back(document, Paragraphs(document, paragraphs));
  }
  for (const auto& [document, body] : documents) ExpectParagraphs(document, body, paragraphs);

  Document* full = DOMImpl::createDocument(L"HTML");
  ExpectRunningOut(full);
  DOM::getDOM()->deleteDocument(full);
  // What the full document had mapped came back with it.
  Document* next = DOMImpl::createDocument(L"HTML");
  ExpectParagraphs(next, Paragraphs(next, paragraphs), paragraphs);
  DOM::getDOM()->deleteDocument(next);
  for (const auto& [document, body] : documents) DOM::getDOM()->deleteDocument(document);
  std::_Exit(0);
}

TEST(DomUnderAddressSpaceLimit, DocumentsGrowWhereTheyAreAndRunOutAsTheClassLibrarySays) {
  if (!addressSpaceLimitsApply) GTEST_SKIP() << "the sanitizers' shadow memory is beyond any such limit";
  EXPECT_EXIT(DocumentsUnderALimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
