// The serializer behind getMarkup: escaping, the document type, raw text, XML
// written back as it was read.
#include <string>

#include <gtest/gtest.h>

#include <Dom.h>
#include <standin/text.h>

#include "DomTest.h"

namespace {

// Compares getMarkup with exact strings and feeds the result to a second parse, so that both the
// written form and its meaning are checked. Trees are either built by hand through the Doc or read
// from a page, and the kind passed to Doc selects HTML or XML rules. Where a form is expected to
// be stable, the second document must give the same markup as the first.
TEST(DomMarkup, HostileTextSurvivesMarkupAndParseExactly) {
  // The literal &amp; must come back as five characters, so its ampersand has to be escaped again,
  // as &amp;amp;. The blank after 1F600 ends the hex escape.
  const std::wstring hostile = L"\" < > & ' &amp; 日本語 \x1F600 ]]> <!-- -->";
  Doc built(L"<HTML><BODY></BODY></HTML>");
  Element* form = built->createElement(L"FORM");
  form->setAttribute(L"action", hostile);
  form->appendChild(built->createTextNode(hostile));
  built->getBODYElement(nullptr, true)->appendChild(form);
  built->prepareOutput();

  Doc parsed(built->getMarkup());
  Element* body = parsed->getBODYElement(nullptr, true);
  ASSERT_NE(body, nullptr);
  auto* again = dynamic_cast<Element*>(body->getFirstChild());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getAttribute(L"action"), hostile);
  auto* text = dynamic_cast<Text*>(again->getFirstChild());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getTextData(), hostile);
}

// Comment text that would end its comment early, or hold its end, is
// written with a space that keeps it one comment when read again.
TEST(DomMarkup, ACommentIsWrittenSoThatItReadsBackAsOne) {
  // Each pair is the comment's data and its markup. Without the added blank, "->x" would give
  // <!--->x-->, which a browser ends at the first >, leaving x--> as visible text.
  const std::wstring texts[][2] = {
      {L"->x", L"<!-- ->x-->"}, {L">x", L"<!-- >x-->"}, {L"a--b", L"<!--a- -b-->"}, {L"a-", L"<!--a- -->"}};
  for (const auto& [data, markup] : texts) {
    Doc built(L"<HTML><BODY></BODY></HTML>");
    built->getBODYElement(nullptr, true)->appendChild(built->createComment(data));
    built->getBODYElement(nullptr, true)->appendChild(built->createTextNode(L"after"));
    built->prepareOutput();
    std::wstring written = built->getMarkup();
    // Searching for the markup joined to "after" also proves that nothing was written between the
    // comment's end and the text.
    EXPECT_NE(written.find(markup + L"after"), std::wstring::npos) << standin::EncodeUtf8(written);

    Doc parsed(written);
    Node* comment = parsed->getBODYElement(nullptr, true)->getFirstChild();
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->getNodeType(), Node::COMMENT_NODE) << standin::EncodeUtf8(written);
    // The comment's next sibling being the last child means BODY holds just two nodes, so no part
    // of the comment leaked out as extra text.
    EXPECT_EQ(comment->getNextSibling(), parsed->getBODYElement(nullptr, true)->getLastChild());
  }
}

TEST(DomMarkup, TextAndAttributeValuesAreEscapedToTheseExactCharacters) {
  struct Case {
    const wchar_t* kind;
    const wchar_t* page;
    // These are wstrings built with a length where they hold a NUL; a plain pointer would stop at
    // it.
    std::wstring text, value, markup;
  };
  // A quote is escaped in the attribute value but left alone in text, while > is escaped in both.
  // NUL has no written form and becomes U+FFFD.
  const Case cases[] = {
      {L"HTML", L"<HTML><BODY></BODY></HTML>", L"a>b<c&d\"e", L"a>b<c&d\"e",
       L"<HTML><BODY><P title=\"a&gt;b&lt;c&amp;d&quot;e\">a&gt;b&lt;c&amp;d\"e</P></BODY></HTML>\n"},
      {L"HTML", L"<HTML><BODY></BODY></HTML>", std::wstring(L"x\0y", 3), L"v",
       L"<HTML><BODY><P title=\"v\">x\xFFFDy</P></BODY></HTML>\n"},
      {L"searchregist", L"<r/>", L"]]>", std::wstring(L"\0>", 2), L"<r><P title=\"\xFFFD&gt;\">]]&gt;</P></r>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.page, c.kind);
    Element* p = doc->createElement(L"P");
    p->setAttribute(L"title", c.value);
    p->appendChild(doc->createTextNode(c.text));
    Node* parent = doc->isHTML() ? static_cast<Node*>(doc->getBODYElement(nullptr, true)) : doc->getDocumentElement();
    parent->appendChild(p);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

TEST(DomMarkup, AnXmlDocumentTypeWithOnlyAPublicIdIsWrittenSoTheNextParseKeepsReferences) {
  Doc built(L"", L"searchregist");
  built->appendChild(built->createDocumentType(L"r", L"-//x//y", L""));
  Element* root = built->createElement(L"r");
  root->appendChild(built->createTextNode(L"a>b&c"));
  built->appendChild(root);
  // XML requires a system identifier after a public one, so an empty "" is written; HTML allows
  // the public one alone, as the last check shows.
  const std::wstring markup = L"<!DOCTYPE r PUBLIC \"-//x//y\" \"\">\n<r>a&gt;b&amp;c</r>\n";
  EXPECT_EQ(built->getMarkup(), markup);
  Doc parsed(markup, L"searchregist");
  EXPECT_EQ(parsed->getMarkup(), markup);
  Doc html(L"<!DOCTYPE HTML PUBLIC \"-//x//y\"><HTML></HTML>");
  EXPECT_EQ(html->getMarkup(), L"<!DOCTYPE HTML PUBLIC \"-//x//y\">\n<HTML></HTML>\n");
}

TEST(DomMarkup, ScriptAndStyleAreWrittenAsTheTextTheyHold) {
  // libxml2 drops a tag's prefix after reading it as an ordinary tag, so
  // these hold elements, whose tags HTML would read as the script's text.
  struct Case {
    const wchar_t* page;
    const wchar_t* markup;
  };
  // Child elements add only their text, so a, b and c become abc. In the fourth page "</scr" and
  // "ipt>" join into an end tag that would close the script, so that text is escaped; </table>
  // cannot close it and stays raw.
  const Case cases[] = {
      {L"<x:script>a<r>b</r>c</x:script>", L"<HTML><BODY><SCRIPT>abc</SCRIPT></BODY></HTML>\n"},
      {L"<y:style>p<b>{}</b></y:style>", L"<HTML><BODY><STYLE>p{}</STYLE></BODY></HTML>\n"},
      {L"<g:script><table><script></table><r>", L"<HTML><BODY><SCRIPT></table><r></SCRIPT></BODY></HTML>\n"},
      {L"<x:script>&lt;/scr<b>ipt></b></x:script>", L"<HTML><BODY><SCRIPT>&lt;/script&gt;</SCRIPT></BODY></HTML>\n"},
      {L"<x:script>&lt;/table>x</x:script>", L"<HTML><BODY><SCRIPT></table>x</SCRIPT></BODY></HTML>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.page);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.page);
    // A script's references are not decoded on reading, so &lt; is now four plain characters and
    // is written unchanged. The markup is stable here, not the text in the tree.
    Doc again(c.markup);
    EXPECT_EQ(again->getMarkup(), c.markup) << standin::EncodeUtf8(c.page);
  }
  // A script's text put in the tree is written as it is where browsers read
  // it back whole, and else escaped; either way it reads back as written.
  const std::pair<const wchar_t*, const wchar_t*> texts[] = {
      {L"<!-- w('<script></script>') -->", L"<!-- w('<script></script>') -->"},
      {L"</p>x", L"</p>x"},
      {L"<!--<script>", L"&lt;!--&lt;script&gt;"},
  };
  // After <!--<script> a browser takes the next </script> as the inner script's end, so the real
  // end tag would be swallowed. The first text closes its inner script and its comment, and can
  // stay raw.
  for (const auto& [text, written] : texts) {
    Doc doc(L"<HTML><BODY></BODY></HTML>");
    Element* script = doc->createElement(L"SCRIPT");
    script->appendChild(doc->createTextNode(text));
    doc->getBODYElement(nullptr, true)->appendChild(script);
    std::wstring markup = L"<HTML><BODY><SCRIPT>" + std::wstring(written) + L"</SCRIPT></BODY></HTML>\n";
    EXPECT_EQ(doc->getMarkup(), markup);
    EXPECT_EQ(Doc(markup)->getMarkup(), markup);
  }
}

// XML is written so that reading it again gives what was read: line ends
// and tabs given as references, and namespace declarations.
TEST(DomMarkup, XmlIsWrittenBackAsItWasRead) {
  struct Case {
    std::wstring text, markup;
  };
  // A literal tab in an attribute is read as a blank, so d changes, while a tab given as a
  // reference must be written as one to survive. In text only the carriage return needs this,
  // since a raw one is read as a line feed. Decimal references come back in hexadecimal.
  const Case cases[] = {
      {L"<r a=\"x&#10;y\" b=\"x&#9;y\" c=\"x&#13;y\" d=\"x\ty\"/>",
       L"<r a=\"x&#xA;y\" b=\"x&#x9;y\" c=\"x&#xD;y\" d=\"x y\"/>\n"},
      {L"<r>a&#13;b\nc\td</r>", L"<r>a&#xD;b\nc\td</r>\n"},
      {L"<r xmlns=\"urn:a\" xmlns:p=\"urn:p\" p:k=\"v\"><p:c xmlns:q=\"urn:q\" q:z=\"1\"/></r>",
       L"<r xmlns=\"urn:a\" xmlns:p=\"urn:p\" p:k=\"v\"><p:c xmlns:q=\"urn:q\" q:z=\"1\"/></r>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.text, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
    Doc again(doc->getMarkup(), L"searchregist");
    EXPECT_EQ(again->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
  Doc built(L"<r/>", L"searchregist");
  // Values set through the tree follow the same rules: the attribute needs references for all
  // three characters, but the text only for its carriage return, or "\r\n" would be read back as a
  // single line feed.
  built->getDocumentElement()->setAttribute(L"v", L"1\r\n2\t3");
  built->getDocumentElement()->appendChild(built->createTextNode(L"a\r\nb"));
  EXPECT_EQ(built->getMarkup(), L"<r v=\"1&#xD;&#xA;2&#x9;3\">a&#xD;\nb</r>\n");
}

}  // namespace
