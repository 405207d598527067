// What the tests of the host DOM share: documents freed when a test ends, the
// page skeleton, and the parser's complaints as text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <DomUtBase.h>
#include <Dom.h>
#include <standin/debugoutput.h>

inline const std::wstring skeleton =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><TITLE></TITLE></HEAD><BODY "
    L"bgcolor=\"#ffffcc\"><TABLE border=\"0\"><TBODY></TBODY></TABLE></BODY></HTML>";

// A document freed when the test ends.
struct Doc {
  explicit Doc(const std::wstring& text, const wchar_t* kind = L"HTML") : document(DOMImpl::createDocument(kind)) {
    document->enableRecord(false);
    document->createNodes(text.c_str(), static_cast<int>(text.size()), nullptr, false);
  }
  ~Doc() { DOM::getDOM()->deleteDocument(document); }
  Document* operator->() const { return document; }
  Document* document;
};

inline std::vector<Element*> ByTag(Document* document, int tagId, Node* from = nullptr) {
  CTypedPtrArray<CPtrArray, Element*> found;
  DomUtBase util(document);
  int count = util.getElementByTagId(found, tagId, false, from);
  std::vector<Element*> elements;
  for (INT_PTR i = 0; i < found.GetSize(); ++i) elements.push_back(found[i]);
  EXPECT_EQ(count, static_cast<int>(elements.size()));
  return elements;
}

// What the parser complains of, on the debug output, one line each.
inline std::string ParserMessages(const std::wstring& text, const wchar_t* kind) {
  std::FILE* stream = std::tmpfile();
  standin::SetDebugOutput(stream);
  { Doc doc(text, kind); }
  standin::SetDebugOutput(nullptr);
  std::rewind(stream);
  std::string messages;
  for (int ch; (ch = std::fgetc(stream)) != EOF;) messages += static_cast<char>(ch);
  std::fclose(stream);
  return messages;
}

// The markup of a page: what a parse of the text gives, written back.
inline std::wstring PageMarkup(const std::wstring& page) {
  Doc doc(page);
  return doc->getMarkup();
}

inline const std::wstring bodyOpen = L"<HTML><BODY>";

inline const std::wstring bodyClose = L"</BODY></HTML>\n";

// A text of many references to one large entity, which libxml2's own
// checks let through when no tree of its own is built.
inline std::wstring EntityFlood(int references) {
  std::wstring xml =
      L"<!DOCTYPE searchregist [<!ENTITY big \"" + std::wstring(100 * 1024, L'x') + L"\">]><searchregist><name>";
  for (int i = 0; i < references; ++i) xml += L"&big;";
  return xml + L"</name></searchregist>";
}
