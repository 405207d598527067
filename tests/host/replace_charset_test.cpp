// The declaration a page's charset is replaced in: http-equiv is matched in
// any letter case, so that a page never ends up declaring two charsets.
#include <gtest/gtest.h>

#include <Dom.h>
#include <SiteManager.h>
#include <standin/text.h>

namespace {

// Parses a small page once for each spelling of the http-equiv value, replaces its charset and
// checks the markup that comes out. Count turns that markup into numbers: a declaration added
// beside the old one would give 2 where 1 is expected.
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
    Document* document = DOMImpl::createDocument(L"HTML");
    document->enableRecord(false);
    document->createNodes(page.c_str(), static_cast<int>(page.size()), nullptr, false);
    EXPECT_TRUE(ReplaceCharset(document, L"UTF-8", true));
    std::wstring markup = document->getMarkup();
    EXPECT_EQ(Count(markup, L"<META"), 1u) << standin::EncodeUtf8(markup);
    EXPECT_EQ(Count(markup, L"charset="), 1u) << standin::EncodeUtf8(markup);
    // The tag must stay where it was, straight after the title, and keep the page's own spelling
    // of the value; just the charset differs.
    EXPECT_NE(markup.find(L"<TITLE>t</TITLE><META http-equiv=\"" + std::wstring(equiv) +
                          L"\" content=\"text/html; charset=UTF-8\">"),
              std::wstring::npos)
        << standin::EncodeUtf8(markup);
    // Reached even after a failed check, since EXPECT does not leave the test.
    DOM::getDOM()->deleteDocument(document);
  }
}

}  // namespace
