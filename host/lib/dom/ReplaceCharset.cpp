// The charset a page declares, in its HEAD's META elements.
#include <SiteManager.h>

#include <algorithm>
#include <standin/lettercase.h>

#include "Walk.h"

namespace {

// Letter case is ignored, so the "Content-Type" META that ReplaceCharset inserts is found and
// updated by a later call.
bool IsContentTypeMeta(const Element& meta) {
  return standin::EqualNoCase(meta.getAttribute(L"http-equiv"), L"content-type");
}

// HEAD, made at the start of HTML when the page has none.
Element* HeadOf(Document& document) {
  if (Element* head = dom::FirstElementNamed(&document, L"head")) return head;
  Element* html = dom::FirstElementNamed(&document, L"html");
  if (html == nullptr) return nullptr;
  Element* head = document.createElement(L"HEAD");
  html->insertBefore(head, html->getFirstChild());
  return head;
}

}  // namespace

// True when a declaration was set or inserted; false for null arguments, a document that isn't
// HTML, or nothing declared with insert off.
bool ReplaceCharset(Document* document, const wchar_t* charset, bool insert) {
  if (document == nullptr || charset == nullptr || !document->isHTML()) return false;
  std::wstring contentType = L"text/html; charset=" + std::wstring(charset);
  bool declared = false;
  // Every declaration is set, so that none contradicts another.
  Element* head = dom::FirstElementNamed(document, L"head");
  // Only direct children of HEAD are visited, so a META nested deeper keeps its value; without a
  // HEAD the loop is skipped.
  for (Node* node = head != nullptr ? head->getFirstChild() : nullptr; node != nullptr; node = node->getNextSibling()) {
    if (!dom::IsElementNamed(node, L"meta")) continue;
    auto* meta = static_cast<Element*>(node);
    if (IsContentTypeMeta(*meta)) {
      meta->setAttribute(L"content", contentType);
      declared = true;
    }
    // Not an else: a META carrying both forms gets both set, "utf-8" here and "text/html;
    // charset=utf-8" in content.
    if (meta->hasAttribute(L"charset")) {
      meta->setAttribute(L"charset", charset);
      declared = true;
    }
  }
  if (declared || !insert) return declared;
  head = HeadOf(*document);
  if (head == nullptr) return false;
  Element* meta = document->createElement(L"META");
  meta->setAttribute(L"http-equiv", L"Content-Type");
  meta->setAttribute(L"content", contentType);
  // Placed first, the declaration precedes any text in HEAD, such as the title.
  head->insertBefore(meta, head->getFirstChild());
  return true;
}
