// CodeConv: a page's bytes into text, and markup into the bytes of a file.
#include <string>

#include <gtest/gtest.h>

#include <CodeConv.h>
#include <Dom.h>
#include <standin/text.h>

#include "DomTest.h"

namespace {

TEST(CodeConv, ImportsAPageAsItsMarkOrDeclarationSaysElseInTheAnsiCodePage) {
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text;
  };
  const Case cases[] = {
      {"no declaration: the code page", "<P>\x83\x69\x83\x72</P>", L"<P>ナビ</P>"},
      {"a declaration after BODY does not count", "<BODY><META charset=UTF-8>\x83\x69",
       L"<BODY><META charset=UTF-8>ナ"},
      {"UTF-16 declared in ASCII is read as UTF-8", "<META charset=\"utf-16\">\xE3\x83\x8A",
       L"<META charset=\"utf-16\">ナ"},
      {"a zero byte ends the text", std::string("<META charset=UTF-8>\xE3\x83\x8A\0rest", 27),
       L"<META charset=UTF-8>ナ"},
      {"bad bytes for the declared charset", "<META charset=UTF-8>\xFF", L"<META charset=UTF-8>\xFFFD"},
  };
  for (const Case& c : cases) {
    CodeConv decoder;
    EXPECT_EQ(decoder.Import(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text) << c.what;
  }
  standin::SetAnsiCodePage("UTF-8");
}

TEST(CodeConv, EncodesUtf8OrTheAnsiCodePageWithCrLfLineEnds) {
  const std::wstring text = L"<P>日本\n€\r\nx\r</P>";
  CodeConv encoder;
  EXPECT_STREQ(
      encoder.Export(text.c_str(), static_cast<int>(text.size()), CodeConv::charsetUtf8, CodeConv::newlineCrLf),
      "<P>\xe6\x97\xa5\xe6\x9c\xac\r\n\xe2\x82\xac\r\nx\r\n</P>");
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  EXPECT_STREQ(
      encoder.Export(text.c_str(), static_cast<int>(text.size()), CodeConv::charsetAnsi, CodeConv::newlineCrLf),
      "<P>\x93\xfa\x96\x7b\r\n&#8364;\r\nx\r\n</P>");
  standin::SetAnsiCodePage("UTF-8");
  EXPECT_STREQ(encoder.Export(text.c_str(), 3, CodeConv::charsetUtf8, CodeConv::newlineAsIs), "<P>");
  const std::pair<std::wstring, const char*> lineEnds[] = {
      {L"a\n\nb", "a\r\n\r\nb"}, {L"\r\r\n\n", "\r\n\r\n\r\n"}, {L"x\r", "x\r\n"}, {L"\n", "\r\n"}, {L"", ""}};
  for (const auto& [source, bytes] : lineEnds)
    EXPECT_STREQ(
        encoder.Export(source.c_str(), static_cast<int>(source.size()), CodeConv::charsetUtf8, CodeConv::newlineCrLf),
        bytes);
}

// A page is encoded as its markup is written, a piece at a time, straight
// in UTF-8 or through wide text for the ANSI code page: the bytes are those
// of its whole markup, line ends split between pieces included, and text
// the tree holds in bytes that do not decode is written as decoding makes it.
TEST(CodeConv, EncodesADocumentAsItsWholeMarkup) {
  Doc page(skeleton);
  Element* body = page->getBODYElement(nullptr, true);
  for (size_t length = 0; length < 4 * Document::markupPiece; length += 40) {
    body->appendChild(page->createTextNode(L"\n" + std::wstring(length % 13, L'日') + L"a&b\r"));
    body->appendChild(page->createTextNode(L"\n€\r"));
  }
  body->appendChild(page->createTextNode(std::wstring(Document::markupPiece, L'長') + L"\r\n"));  // a piece of its own

  Doc marks(
      L"<!DOCTYPE HTML PUBLIC \"-//x\" \"a\r\nb\"><HTML><HEAD><SCRIPT>if (a < b && c)\r\n x = 1;\r</SCRIPT></HEAD>"
      L"<BODY><!-- a\r\nb\n--c\r --><P title=\"l1\r\nl2\rl3\nl4 &amp; &lt;&gt; &quot;\">t\r\n\r\r\n\n&amp;&lt;&gt;\""
      L"é日€\U0001D11E\uE000\uD7FF\u0800\uFFFD</P><?pi a\r\nb?><BR><IMG src=x></BODY></HTML>\r\n");
  Element* paragraph = marks->createElement(L"P");
  marks->getBODYElement(nullptr, true)->appendChild(paragraph);
  paragraph->setAttribute(L"zero", std::wstring(L"a\0\"\r\n", 5));
  paragraph->setAttributeUtf8(
      "bad", "\xE0\x80\x80|\xED\xA0\x80|\xE3\x81|\x80|\xF4\x90\x80\x80|\xC0\xAF|\xFF|\xF0\x9D\x84\x9E|\xEF\xBF\xBD");
  for (size_t ascii = 0; ascii < 17; ++ascii)  // ASCII runs of every length before a byte that does not decode
    paragraph->setAttributeUtf8("a" + std::to_string(ascii), std::string(ascii, 'x') + "\xE3");
  paragraph->appendChild(marks->createTextNodeUtf8(std::string("\xE3\x81z\0\xED\x9F\xBF\xE0\xA0\x80\xC2", 12)));
  paragraph->appendChild(marks->createComment(L"\xD800 \r"));
  Element* script = marks->createElement(L"SCRIPT");
  paragraph->appendChild(script);
  script->appendChild(marks->createTextNode(std::wstring(L"\na\0<b\r", 7)));
  Element* ended = marks->createElement(L"SCRIPT");
  paragraph->appendChild(ended);
  ended->appendChild(marks->createTextNode(L"\"</script>\r"));

  Doc xml(L"", L"root");
  Element* root = xml->createElementUtf8("r\xC3\xA9\xFF");
  xml->appendChild(root);
  root->setAttributeUtf8("a\xFF", "\r\n\xE3\x81");
  root->appendChild(xml->createTextNodeUtf8("x\ry\xC3"));
  root->appendChild(xml->createProcessingInstruction(L"pi", L"d\r\n?>"));

  Doc empty(L"", L"root");
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  for (Document* document : {page.document, marks.document, xml.document, empty.document}) {
    const std::wstring markup = document->getMarkup();
    for (int charset : {CodeConv::charsetUtf8, CodeConv::charsetAnsi})
      for (int newline : {CodeConv::newlineCrLf, CodeConv::newlineAsIs}) {
        CodeConv whole;
        CodeConv pieces;
        std::string written;
        pieces.Export(*document, charset, newline, [&](std::string_view piece) { written += piece; });
        EXPECT_STREQ(written.c_str(), whole.Export(markup.c_str(), static_cast<int>(markup.size()), charset, newline))
            << charset << " " << newline << " " << standin::EncodeUtf8(markup).substr(0, 200);
      }
  }
  standin::SetAnsiCodePage("UTF-8");
}

// A page's declared charset is looked up as browsers look it up; a page
// that declares none and is not in the code page is windows-1252's.
TEST(CodeConv, ImportsAPageByTheEncodingStandardsLabels) {
  struct Case {
    const char* codePage;
    std::string bytes;
    std::wstring text;
  };
  const std::string utf7 = "+ADw-img src+AD0-x onerror+AD0-alert(1)+AD4-";
  const Case cases[] = {
      // UTF-16 labels in an ASCII META mean UTF-8.
      {"CP932", "<META charset=unicode>\xE3\x83\x8A", L"<META charset=unicode>ナ"},
      {"CP932", "<meta content='text/html; charset=UCS-2'>\xE3\x83\x8A",
       L"<meta content='text/html; charset=UCS-2'>ナ"},
      {"CP932", "<META charset=csunicode>\xE3\x83\x8A", L"<META charset=csunicode>ナ"},
      {"CP932", "<META charset=\"utf-16le\">\xE3\x83\x8A", L"<META charset=\"utf-16le\">ナ"},
      // Labels the standard does not list are not read in: the page is the code page's.
      {"UTF-8", "<META charset=utf-7>" + utf7, L"<META charset=utf-7>" + standin::DecodeUtf8(utf7)},
      {"UTF-8", "<META charset=IBM037>\xC1\xC2", L"<META charset=IBM037>\xC1\xC2"},
      {"UTF-8", "<META charset=ucs-4>abc", L"<META charset=ucs-4>abc"},
      // Listed labels, in any letter case.
      {"UTF-8", "<META charset=LATIN1>caf\xE9 \x80 \x81", L"<META charset=LATIN1>café € \x81"},
      {"UTF-8", "<META charset=x-user-defined>\x96", L"<META charset=x-user-defined>–"},
      {"UTF-8", "<META charset=sjis>\x83\x69", L"<META charset=sjis>ナ"},
      {"UTF-8", "<META charset=iso-2022-jp>\x1B$B%J\x1B(B", L"<META charset=iso-2022-jp>ナ"},
      {"UTF-8", "<META charset=csiso2022kr>\x0E<script>\x0F", L"\xFFFD"},
      // Undeclared: the code page, and windows-1252 when the bytes are not the code page's.
      {"UTF-8", "<P>caf\xC3\xA9 \xEF\xBF\xBD</P>", L"<P>café \xFFFD</P>"},
      {"UTF-8", "<P>caf\xE9 na\xEFve \x93q\x94</P>", L"<P>café naïve “q”</P>"},
      {"CP932", "<P>\x83\x69\x83\x72</P>", L"<P>ナビ</P>"},
      {"CP932", "<P>\xFF\xFD</P>", L"<P>ÿý</P>"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(standin::SetAnsiCodePage(c.codePage));
    CodeConv decoder;
    EXPECT_EQ(decoder.Import(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text) << c.bytes;
  }
  standin::SetAnsiCodePage("UTF-8");
}

}  // namespace
