// ReplaceCharset: the declaration a page's charset is set in, inserted where
// the page has none; http-equiv is matched in any letter case, so that a
// page never ends up declaring two charsets.
#include <gtest/gtest.h>

#include <Dom.h>
#include <SiteManager.h>
#include <standin/text.h>

#include "DomTest.h"

namespace {

// Each row is parsed into a fresh document, changed once, and checked by both the return value and
// the whole markup. A declaration put in the wrong place, or a second one beside the first,
// therefore fails even where the call returns true.
TEST(ReplaceCharset, InsertsOrReplacesTheDeclaration) {
  struct Case {
    const wchar_t* page;
    // False forbids adding a declaration: the fifth row's empty HEAD stays empty and the call
    // returns false.
    bool insert;
    bool declared;
    const wchar_t* markup;
  };
  const Case cases[] = {
      {L"<HTML><HEAD><TITLE>t</TITLE></HEAD></HTML>", true, true,
       L"<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><TITLE>t</TITLE></HEAD>"
       L"</HTML>\n"},
      {L"<HTML><BODY></BODY></HTML>", true, true,
       L"<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD><BODY></BODY>"
       L"</HTML>\n"},
      {L"<HTML><HEAD><meta http-equiv=content-type content=\"text/html; charset=Shift_JIS\"></HEAD></HTML>", true, true,
       L"<HTML><HEAD><META http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\"></HEAD></HTML>\n"},
      {L"<HTML><HEAD><META charset=\"EUC-JP\"></HEAD></HTML>", true, true,
       L"<HTML><HEAD><META charset=\"UTF-8\"></HEAD></HTML>\n"},
      {L"<HTML><HEAD></HEAD></HTML>", false, false, L"<HTML><HEAD></HEAD></HTML>\n"},
      {L"<HTML><FRAMESET><FRAME src=\"a.htm\"></FRAMESET></HTML>", true, true,
       L"<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD><FRAMESET><FRAME "
       L"src=\"a.htm\"></FRAMESET></HTML>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.page);
    EXPECT_EQ(ReplaceCharset(doc.document, L"UTF-8", c.insert), c.declared) << standin::EncodeUtf8(c.page);
    EXPECT_EQ(doc->getMarkup(), c.markup);
  }
  // An XML document is refused even with insert set.
  Doc xml(L"<r/>", L"searchregist");
  EXPECT_FALSE(ReplaceCharset(xml.document, L"UTF-8", true));
  Doc bare(L"");
  bare->appendChild(bare->createElement(L"P"));
  EXPECT_FALSE(ReplaceCharset(bare.document, L"UTF-8", true));  // no HTML element to put a HEAD in
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t Count(const std::wstring& text, const std::wstring& part) {
  size_t times = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++times;
  return times;
}

TEST(ReplaceCharsetLetterCase, HttpEquivInAnyCaseIsReplacedNotAddedTo) {
  for (const wchar_t* equiv : {L"Content-Type", L"CONTENT-TYPE", L"content-type", L"Content-type", L"cOnTeNt-TyPe"}) {
    SCOPED_TRACE(standin::EncodeUtf8(equiv));
    std::wstring page = L"<HTML><HEAD><TITLE>t</TITLE><META http-equiv=\"" + std::wstring(equiv) +
                        L"\" content=\"text/html; charset=Shift_JIS\"></HEAD><BODY></BODY></HTML>";
    // Made without Doc, so it must be deleted at the end of the pass. The checks in between are
    // EXPECT, which carry on after a failure and so still reach that deletion.
    Document* document = DOMImpl::createDocument(L"HTML");
    document->enableRecord(false);
    document->createNodes(page.c_str(), static_cast<int>(page.size()), nullptr, false);
    EXPECT_TRUE(ReplaceCharset(document, L"UTF-8", true));
    std::wstring markup = document->getMarkup();
    // The serializer writes HTML element names in upper case, so this search also finds a META the
    // page spelled in lower case.
    EXPECT_EQ(Count(markup, L"<META"), 1u) << standin::EncodeUtf8(markup);
    EXPECT_EQ(Count(markup, L"charset="), 1u) << standin::EncodeUtf8(markup);
    // TITLE is part of the text looked for, which shows that the declaration was changed where it
    // stood, after TITLE, and that its http-equiv kept the page's own letter case.
    EXPECT_NE(markup.find(L"<TITLE>t</TITLE><META http-equiv=\"" + std::wstring(equiv) +
                          L"\" content=\"text/html; charset=UTF-8\">"),
              std::wstring::npos)
        << standin::EncodeUtf8(markup);
    DOM::getDOM()->deleteDocument(document);
  }
}

}  // namespace
