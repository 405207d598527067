// Parsing with libxml2 into our nodes: what each parser keeps, implies, refuses
// and complains of.
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <Dom.h>
#include <standin/debugoutput.h>
#include <standin/text.h>

#include "DomTest.h"
#include "TempFolder.h"

namespace {

TEST(DomParser, XmlKeepsNamesAndWalksChildrenAndSiblings) {
  Doc doc(
      L"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><!-- a site --><SearchRegist><NAME img=\"b.gif\" "
      L"HREF=\"h\"> サイト <b/></NAME><ParamList><PARAM name=\"url\"/><![CDATA[x<y]]>tail</ParamList>"
      L"</SearchRegist>",
      L"searchregist");
  EXPECT_FALSE(doc->isHTML());
  Node* first = doc->getFirstChild();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getNodeType(), Node::COMMENT_NODE);
  Element* root = doc->getDocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(first->getNextSibling(), root);
  EXPECT_EQ(root->getNodeName(), L"SearchRegist");

  auto* name = dynamic_cast<Element*>(root->getFirstChild());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getNodeName(), L"NAME");
  EXPECT_EQ(name->getAttribute(L"img"), L"b.gif");
  EXPECT_EQ(name->getAttribute(L"href"), L"");  // XML attribute names keep their case
  EXPECT_EQ(name->getAttribute(L"missing"), L"");
  auto* text = dynamic_cast<Text*>(name->getFirstChild());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getNodeType(), Node::TEXT_NODE);
  EXPECT_EQ(text->getTextData(), L" サイト ");

  Node* list = name->getNextSibling();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getNodeName(), L"ParamList");
  Node* param = list->getFirstChild();
  EXPECT_EQ(param->getNodeName(), L"PARAM");
  auto* merged = dynamic_cast<Text*>(param->getNextSibling());
  ASSERT_NE(merged, nullptr);  // CDATA and the text after it are one text node
  EXPECT_EQ(merged->getTextData(), L"x<ytail");
  EXPECT_EQ(merged->getNextSibling(), nullptr);
  EXPECT_EQ(list->getNextSibling(), nullptr);
}

TEST(DomParser, HtmlNamesUpperAttributesLowerCommentsAndDoctypeKept) {
  Doc doc(
      L"<!DOCTYPE html><html><head><meta CHARSET=utf-8></head><body onLoad='go()'><!-- note --><br><p>a<b>b</b>"
      L"</p><script>if (a < b && c) {}</script></body></html>");
  EXPECT_EQ(doc->getMarkup(),
            L"<!DOCTYPE html>\n<HTML><HEAD><META charset=\"utf-8\"></HEAD><BODY onload=\"go()\"><!-- note --><BR><P>a"
            L"<B>b</B></P><SCRIPT>if (a < b && c) {}</SCRIPT></BODY></HTML>\n");
  EXPECT_EQ(doc->getBODYElement(nullptr, true)->getAttribute(L"ONLOAD"), L"go()");
}

TEST(DomParser, ExternalEntitiesAreNotExpanded) {
  TempFolder folder;
  std::filesystem::path secret = folder.Write("secret.txt", "TOP-SECRET");
  std::wstring xml = L"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY leak SYSTEM \"file://" +
                     standin::DecodeUtf8(secret.string()) + L"\"><!ENTITY % p SYSTEM \"file://" +
                     standin::DecodeUtf8(secret.string()) + L"\"> %p;]><r a=\"&leak;\">&leak;</r>";
  Doc doc(xml, L"searchregist");
  EXPECT_EQ(doc->getMarkup().find(L"TOP-SECRET"), std::wstring::npos);
  ASSERT_NE(doc->getDocumentElement(), nullptr);
}

// Each thread keeps one XML parser for document after document; one that
// has just read a large text reads the next as any other.
TEST(DomParser, XmlDocumentsReadOneAfterAnotherWhateverTheirSize) {
  for (size_t size : {size_t{10}, size_t{3} << 20, size_t{10}, size_t{3} << 20, size_t{10}}) {
    SCOPED_TRACE(size);
    std::wstring text(size, L'x');
    Doc doc(L"<a><b k=\"v\">" + text + L"</b><c/></a>", L"searchregist");
    Element* root = doc->getDocumentElement();
    ASSERT_NE(root, nullptr);
    auto* b = dynamic_cast<Element*>(root->getFirstChild());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getAttribute(L"k"), L"v");
    auto* content = dynamic_cast<Text*>(b->getFirstChild());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->getTextData() == text);
    ASSERT_NE(b->getNextSibling(), nullptr);
    EXPECT_EQ(b->getNextSibling()->getNodeName(), L"c");
  }
}

TEST(DomParser, XmlTakesWhatTheDocumentTypeDeclaresOnlyWhereItIsReferenced) {
  struct Case {
    std::wstring text, markup;
  };
  const Case cases[] = {
      // An entity's elements and text, at every reference, joining the text around them.
      {L"<!DOCTYPE r [<!ENTITY a \"A\"><!ENTITY b \"&a;<c k='v'>&a;</c>\">]><r>x&b;y&b;</r>",
       L"<!DOCTYPE r>\n<r>xA<c k=\"v\">A</c>yA<c k=\"v\">A</c></r>\n"},
      {L"<!DOCTYPE r [<!ENTITY a \"A&#10;\">]><r t=\"&a;-&a;\"/>", L"<!DOCTYPE r>\n<r t=\"A -A \"/>\n"},
      // Defaults, comments and instructions of the document type are not the document's.
      {L"<!DOCTYPE r [<!ATTLIST r d CDATA 'x'><!-- dtd --><?pi dtd?>]><r/>", L"<!DOCTYPE r>\n<r/>\n"},
      {L"<!--a--><?p q?><!DOCTYPE r SYSTEM \"r.dtd\"><r>&undeclared;t</r> after",
       L"<!--a--><?p q?><!DOCTYPE r SYSTEM \"r.dtd\">\n<r>t</r>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.text, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

// Recovery reads on after a fault; the references of what follows keep
// what they stand for, next to the fault or further on.
TEST(DomParser, XmlReferencesAfterAFaultKeepWhatTheyStandFor) {
  struct Case {
    std::wstring text, markup;
  };
  const std::wstring type = L"<!DOCTYPE r [<!ENTITY co \"Co\"><!ENTITY b \"<b>&co;</b>\">]>";
  const Case cases[] = {
      {L"<r><a k=\"1\" k=\"2\"/>R &amp; D &lt;b&gt; &quot;&apos;&#38;</r>",
       L"<r><a k=\"2\"/>R &amp; D &lt;b&gt; \"'&amp;</r>\n"},
      {L"<r><a></c>&amp;&lt;</r>", L"<r><a/>&amp;&lt;</r>\n"},
      {L"<r>&bogus;&amp;&#0;&lt;\x01&gt;</r>", L"<r>&amp;&lt;&gt;</r>\n"},
      {type + L"<r><a k=\"1\" k=\"2\"/>&co;&b; &amp;&b;<c t=\"&lt;&co;\"/></r>",
       L"<!DOCTYPE r>\n<r><a k=\"2\"/>Co<b>Co</b> &amp;<b>Co</b><c t=\"&lt;Co\"/></r>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.text, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

TEST(DomParser, AnXmlStartTagLeftUnfinishedEndsItsElementThere) {
  struct Case {
    std::wstring text, markup;
  };
  const Case cases[] = {
      {L"<r><a x=\"1\"<b/>t</r>", L"<r><a x=\"1\"/><b/>t</r>\n"},
      {L"<r><a<?pi?><!--c-->t</r>", L"<r><a/><?pi ?><!--c-->t</r>\n"},
      {L"<a<r/>", L"<a/>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.text, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

TEST(DomParser, EntityExpansionBombStaysBounded) {
  // Each entity holds ten of the one below: fully expanded, 10^20 copies.
  std::wstring xml = L"<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY e0 \"ha\">";
  for (int level = 1; level <= 20; ++level) {
    xml += L"<!ENTITY e" + std::to_wstring(level) + L" \"";
    for (int k = 0; k < 10; ++k) xml += L"&e" + std::to_wstring(level - 1) + L";";
    xml += L"\">";
  }
  xml += L"]><b>&e20;</b>";
  Doc doc(xml, L"searchregist");
  EXPECT_LT(doc->getMarkup().size(), 50u * 1024 * 1024);
}

TEST(DomParser, HtmlGetsTheElementsABrowserWouldImply) {
  Doc loose(L"<!-- c -->just <b>text</b>");
  EXPECT_EQ(loose->getMarkup(), L"<!-- c --><HTML><BODY>just <B>text</B></BODY></HTML>\n");
  Doc frames(L"<HTML><HEAD></HEAD><FRAMESET><FRAME src=\"navi.htm\"></FRAMESET></HTML>");
  EXPECT_EQ(frames->getBODYElement(nullptr, true), nullptr);
}

TEST(DomParser, AnAmpersandThatBeginsNoReferenceIsKept) {
  struct Case {
    const wchar_t* kind;
    std::wstring text, markup;
  };
  const Case cases[] = {
      {L"searchregist", L"<r a=\"cgi?a=1&b=2\">R & D</r>", L"<r a=\"cgi?a=1&amp;b=2\">R &amp; D</r>\n"},
      {L"searchregist", L"<r>&amp; &lt; &#65; &#x42; &#; &#x; &#xZ; &a b; & end&</r>",
       L"<r>&amp; &lt; A B &amp;#; &amp;#x; &amp;#xZ; &amp;a b; &amp; end&amp;</r>\n"},
      {L"searchregist", L"<r s=\"A&B:1,C:2\"><!--a&b--><![CDATA[c&d]]><?pi e&f?></r>",
       L"<r s=\"A&amp;B:1,C:2\"><!--a&b-->c&amp;d<?pi e&f?></r>\n"},
      {L"HTML", L"<P title=\"a=1&b=2\">R & D</P>",
       L"<HTML><BODY><P title=\"a=1&amp;b=2\">R &amp; D</P></BODY></HTML>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.text, c.kind);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

TEST(DomParser, MalformedInputGivesWhatCouldBeParsed) {
  const std::wstring inputs[] = {
      L"<a><b></a>",
      L"<<<>>>&&&",
      std::wstring(L"x\0y", 3),
      L"<p attr=\"unterminated>",
      L"\xFFFE\xD800",
      L"",
      L"</only-an-end-tag>",
      // First bytes that read as UTF-16 or UCS-4, whose conversion fails.
      std::wstring(L"\0\0\0<\0\0\0r\0\0\0>hello", 17),
      std::wstring(L"<\0?\0x\0m\0l\0>\0<r>hello</r>", 24),
  };
  for (const wchar_t* kind : {L"HTML", L"searchregist"})
    for (const std::wstring& input : inputs) {
      Doc doc(input, kind);
      doc->getMarkup();
    }
  std::wstring deep;
  for (int i = 0; i < 20000; ++i) deep += L"<div>";
  Doc html(deep);
  EXPECT_FALSE(html->getMarkup().empty());
  Doc xml(deep, L"searchregist");
  xml->getMarkup();
}

TEST(DomParser, ParserComplaintsGoToTheDebugOutputWithLineAndColumn) {
  EXPECT_EQ(ParserMessages(L"<searchregist>\n<name>A & B</name>\n<paramlist><param>x</paramlist>\n</searchregist>",
                           L"searchregist"),
            "xml: line 2, column 9: bare & kept as a literal & (write &amp;)\n"
            "xml: line 3, column 32: Opening and ending tag mismatch: param line 3 and paramlist\n"
            "xml: line 4, column 16: Opening and ending tag mismatch: paramlist line 3 and searchregist\n"
            "xml: line 4, column 16: Premature end of data in tag searchregist line 1\n");
  EXPECT_EQ(ParserMessages(L"<searchregist><名前>", L"searchregist"),
            "xml: line 1, column 19: Premature end of data in tag 名前 line 1\n");
  EXPECT_EQ(ParserMessages(L"<a b=\"日本&x\">\n&amp; &#65; &\n</a>", L"searchregist"),
            "xml: line 1, column 9: bare & kept as a literal & (write &amp;)\n"
            "xml: line 2, column 13: bare & kept as a literal & (write &amp;)\n");
  EXPECT_EQ(ParserMessages(L"<P>a</I>", L"HTML"), "html: line 1, column 9: Unexpected end tag : i\n");
  EXPECT_EQ(ParserMessages(L"<searchregist><name>ok</name></searchregist>", L"searchregist"), "");
}

// Character references are read as browsers read them, in text and in
// attribute values, and written back as the characters they stand for.
TEST(DomParser, HtmlCharacterReferencesAreReadAsBrowsersReadThem) {
  struct Case {
    std::wstring page, body;
  };
  const Case cases[] = {
      {L"<P>&copy 2024</P>", L"<P>© 2024</P>"},                           // a legacy name without ';'
      {L"<P>&check; &bigtriangleup;&Afr;</P>", L"<P>✓ △\U0001D504</P>"},  // names HTML 4 does not have
      {L"<P>&#150;&#146;&#x80;&#129;</P>", L"<P>–’€\x81</P>"},            // 128 to 159 as windows-1252
      {L"<P>&#0;|&#x110000;|&#xD800;|&#99999999999;</P>", L"<P>\xFFFD|\xFFFD|\xFFFD|\xFFFD</P>"},
      {L"<P>&notit; &notin; &ampx &amp &AMP;</P>", L"<P>¬it; ∉ &amp;x &amp; &amp;</P>"},  // the longest name
      {L"<P>&#65&#x42 &#; &#x; &nosuch; & x</P>", L"<P>AB &amp;#; &amp;#x; &amp;nosuch; &amp; x</P>"},
      {L"<P>&lt;b&gt; &#60;i> &nvlt; &quot;</P>", L"<P>&lt;b&gt; &lt;i&gt; &lt;\x20D2 \"</P>"},  // never markup
      {L"<P>a&#13;b&NewLine;c</P>", L"<P>a&#xD;b\nc</P>"},
      {L"<P>a<&#98;c <&fjlig;</P>", L"<P>a&lt;bc &lt;fj</P>"},  // no tag after the '<'
      // In an attribute value a legacy name before '=' or a letter or digit is text.
      {L"<A href=\"?a=1&copy=2&copyx&copy;x&copy.\">x</A>", L"<A href=\"?a=1&amp;copy=2&amp;copyx©x©.\">x</A>"},
      {L"<P title='&quot;&#39;&lt;' lang=&amp;x>y</P>", L"<P title=\"&quot;'&lt;\" lang=\"&amp;x\">y</P>"},
      // A blank, '=' or a name's character a reference gives is the value's.
      {L"<P title=x&#32;y&Tab;z lang=a&equals;&#x62;>y</P>", L"<P title=\"x y\tz\" lang=\"a=b\">y</P>"},
      // Script, style and comments hold no references.
      {L"<P>p</P><SCRIPT>a&copy;b</SCRIPT><!-- &copy; -->", L"<P>p</P><SCRIPT>a&copy;b</SCRIPT><!-- &copy; -->"},
  };
  for (const Case& c : cases) {
    std::wstring page = c.page;
    EXPECT_EQ(PageMarkup(page), bodyOpen + c.body + bodyClose) << standin::EncodeUtf8(c.page);
  }
}

// What browsers read as text stays text: written raw where they read it
// raw, escaped where references count in it, never read as markup.
TEST(DomParser, RawAndTextOnlyElementsKeepTheirText) {
  struct Case {
    std::wstring page, markup;
  };
  const Case cases[] = {
      {L"<XMP>a < b && c &amp;</XMP>", bodyOpen + L"<XMP>a < b && c &amp;</XMP>" + bodyClose},
      {L"<P><IFRAME src=a.htm><b>x</b></IFRAME>",
       bodyOpen + L"<P><IFRAME src=\"a.htm\"><b>x</b></IFRAME></P>" + bodyClose},
      {L"<NOEMBED><i>n</i></NOEMBED><NOFRAMES><i>f</i></noframes>",
       bodyOpen + L"<NOEMBED><i>n</i></NOEMBED><NOFRAMES><i>f</i></NOFRAMES>" + bodyClose},
      // PLAINTEXT takes the rest of the page, and is written as XMP so that what follows it ends it.
      {L"<P>p</P><PLAINTEXT>a<b>c</b></BODY>&amp;", bodyOpen + L"<P>p</P><XMP>a<b>c</b></BODY>&amp;</XMP>" + bodyClose},
      {L"<HTML><HEAD><TITLE>A <b> B &amp; &copy</TITLE></HEAD></HTML>",
       L"<HTML><HEAD><TITLE>A &lt;b&gt; B &amp; ©</TITLE></HEAD></HTML>\n"},
      {L"<TEXTAREA name=t><table><tr><td>x</td></tr></table></TEXTAREA>",
       bodyOpen +
           L"<TEXTAREA name=\"t\">&lt;table&gt;&lt;tr&gt;&lt;td&gt;x&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</TEXTAREA>" +
           bodyClose},
      // Their end tag in any letter case ends them; a longer name does not.
      {L"<xmp>a</b>b</XmP>c", bodyOpen + L"<XMP>a</b>b</XMP>c" + bodyClose},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageMarkup(c.page), c.markup) << standin::EncodeUtf8(c.page);
    // Read again, the page stays as it was written.
    EXPECT_EQ(PageMarkup(c.markup), c.markup) << standin::EncodeUtf8(c.page);
  }
  // Put into such an element, an element adds its text alone.
  Doc doc(L"<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><XMP>x</XMP></BODY></HTML>");
  Node* title = doc->getDocumentElement()->getFirstChild()->getFirstChild();
  Node* xmp = doc->getBODYElement(nullptr, true)->getFirstChild();
  for (Node* element : {title, xmp}) {
    Element* bold = doc->createElement(L"B");
    bold->appendChild(doc->createTextNode(L"<b>"));
    element->appendChild(bold);
  }
  EXPECT_EQ(doc->getMarkup(), L"<HTML><HEAD><TITLE>t&lt;b&gt;</TITLE></HEAD><BODY><XMP>x<b></XMP></BODY></HTML>\n");
}

// The first comment at or under node; nullptr when there is none.
const Comment* FirstComment(const Node* node) {
  if (node->getNodeType() == Node::COMMENT_NODE) return static_cast<const Comment*>(node);
  for (const Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    if (const Comment* found = FirstComment(child)) return found;
  return nullptr;
}

// What browsers read as a comment, libxml2 as text, is a comment, with the
// text browsers give it; "</>" is nothing. Written back (with "--" kept
// apart) and read again, the page stays as it was written. The texts are
// those headless Chromium gives.
TEST(DomParser, WhatBrowsersReadAsACommentIsOne) {
  struct Case {
    std::wstring page, body;
    std::optional<std::wstring> comment;  // the first comment's text
  };
  const Case cases[] = {
      {L"<DIV>before<![CDATA[ secret note ]]>after</DIV>", L"<DIV>before<!--[CDATA[ secret note ]]-->after</DIV>",
       L"[CDATA[ secret note ]]"},
      {L"<DIV>a<![CDATA[x>y]]>b</DIV>", L"<DIV>a<!--[CDATA[x-->y]]&gt;b</DIV>", L"[CDATA[x"},
      {L"<DIV>a<![cdata[x]]>b</DIV>", L"<DIV>a<!--[cdata[x]]-->b</DIV>", L"[cdata[x]]"},
      {L"<DIV>a<!x y>b</DIV>", L"<DIV>a<!--x y-->b</DIV>", L"x y"},
      {L"<DIV>a<!ELEMENT br EMPTY>b</DIV>", L"<DIV>a<!--ELEMENT br EMPTY-->b</DIV>", L"ELEMENT br EMPTY"},
      {L"<DIV>a<!>b<!->c</DIV>", L"<DIV>a<!---->b<!--- -->c</DIV>", L""},
      {L"<DIV>a<!x--y>b</DIV>", L"<DIV>a<!--x- -y-->b</DIV>", L"x--y"},
      {L"<DIV>a<!x&amp;<b>y>c</DIV>", L"<DIV>a<!--x&amp;<b-->y&gt;c</DIV>", L"x&amp;<b"},  // no references
      {L"<DIV>a</ b>c</DIV>", L"<DIV>a<!-- b-->c</DIV>", L" b"},
      {L"<DIV>a</\r\nb>c</DIV>", L"<DIV>a<!--\nb-->c</DIV>", L"\nb"},
      {L"<DIV>a</1 x>c</DIV>", L"<DIV>a<!--1 x-->c</DIV>", L"1 x"},
      {L"<DIV>a</>c</DIV>", L"<DIV>ac</DIV>", std::nullopt},
      {L"<DIV>a<</>b>c</DIV>", L"<DIV>a&lt;b&gt;c</DIV>", std::nullopt},  // the '<' begins no tag
      {L"<DIV>a<? x>b<?>c</DIV>", L"<DIV>a<!--? x-->b<!--?-->c</DIV>", L"? x"},
      {L"<DIV>a<?\x30FBx>b</DIV>", L"<DIV>a<!--?\x30FBx-->b</DIV>", L"?\x30FBx"},
      {L"<DIV>a<!-->b<!--->c</DIV>", L"<DIV>a<!---->b<!---->c</DIV>", L""},
      {L"<DIV>a<!--x--!>b&check;-->c</DIV>", L"<DIV>a<!--x-->b\x2713--&gt;c</DIV>", L"x"},
      // Where the page ends.
      {L"<DIV>a<!x", L"<DIV>a<!--x--></DIV>", L"x"},
      {L"<DIV>a<![CDATA[x", L"<DIV>a<!--[CDATA[x--></DIV>", L"[CDATA[x"},
      {L"<DIV>a</", L"<DIV>a&lt;/</DIV>", std::nullopt},
      // Instructions libxml2 reads are left to it: browsers hide them too.
      {L"<DIV>a<?x y>b<?\xE9>c</DIV>", L"<DIV>a<?x y>b<?\xE9 >c</DIV>", std::nullopt},
      // Inside SVG a CDATA section is text, which libxml2 cannot give, and
      // only a browser's tree tells where SVG ends: after it, one is left as
      // it was rather than hidden.
      {L"<DIV>a<![CDATA[x]]>b</DIV><svg><text><![CDATA[y]]></text></svg><![CDATA[z]]>",
       L"<DIV>a<!--[CDATA[x]]-->b</DIV><SVG><TEXT>&lt;![CDATA[y]]&gt;</TEXT></SVG>&lt;![CDATA[z]]&gt;", L"[CDATA[x]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(standin::EncodeUtf8(c.page));
    std::wstring markup = bodyOpen + c.body + bodyClose;
    Doc doc(c.page);
    EXPECT_EQ(doc->getMarkup(), markup);
    const Comment* comment = FirstComment(doc.document);
    EXPECT_EQ(comment == nullptr ? std::nullopt : std::optional(comment->getData()), c.comment);
    EXPECT_EQ(PageMarkup(markup), markup);
  }
}

// Browsers imply no paragraph around loose text, make an empty one of a
// "</p>" that ends none, and read a line end, CR LF or CR, as a line feed.
TEST(DomParser, LooseTextParagraphEndsAndLineEndsAreReadAsBrowsersReadThem) {
  struct Case {
    std::wstring page, markup;
  };
  const Case cases[] = {
      {L"<HTML><HEAD><TITLE>t</TITLE></HEAD>x<BODY>y</BODY></HTML>",
       L"<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>xy</BODY></HTML>\n"},
      {L"<P>a<UL><LI>b</UL>c</P>d", bodyOpen + L"<P>a</P><UL><LI>b</LI></UL>c<P></P>d" + bodyClose},
      {L"<DIV></P></DIV><P></P>", bodyOpen + L"<DIV><P></P></DIV><P></P>" + bodyClose},
      {L"<P><B>x</P>y<P><I>a<B>b</P>", bodyOpen + L"<P><B>x</B></P>y<P><I>a<B>b</B></I></P>" + bodyClose},
      {L"<HTML><HEAD></P></HEAD><BODY>b</BODY></HTML>", L"<HTML><HEAD></HEAD><BODY>b</BODY></HTML>\n"},
      {L"<PRE>a\r\nb\rc&#13;d</PRE>", bodyOpen + L"<PRE>a\nb\nc&#xD;d</PRE>" + bodyClose},
      {L"<P title=\"a\r\nb\">x</P>", bodyOpen + L"<P title=\"a\nb\">x</P>" + bodyClose},
  };
  for (const Case& c : cases) EXPECT_EQ(PageMarkup(c.page), c.markup) << standin::EncodeUtf8(c.page);
}

// Browsers put what follows the page's end at the end of its BODY; a
// comment there stays after the page.
TEST(DomParser, WhatFollowsThePagesEndGoesToTheEndOfBody) {
  struct Case {
    std::wstring page, markup;
  };
  const Case cases[] = {
      {L"<HTML><BODY><P>a</P></BODY></HTML><SCRIPT>count()</SCRIPT><IMG src=c.gif>",
       L"<HTML><BODY><P>a</P><SCRIPT>count()</SCRIPT><IMG src=\"c.gif\"></BODY></HTML>\n"},
      {L"<html><body>a</body></html>\n<html><body><p>b</p></body></html>", L"<HTML><BODY>a<P>b</P></BODY></HTML>\n"},
      {L"<HTML><BODY>a</BODY></HTML>t<!-- c -->", L"<HTML><BODY>at<!-- c --></BODY></HTML>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.page);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.page);
    Element* body = doc->getBODYElement(nullptr, true);
    ASSERT_NE(body, nullptr);
    Element* table = doc->createElement(L"TABLE");
    body->appendChild(table);
    Doc again(doc->getMarkup());
    std::vector<Element*> tables = ByTag(again.document, TAG_TABLE);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], again->getBODYElement(nullptr, true)->getLastChild());
  }
}

// A document type goes first, before comments ahead of it, even where the
// page has it late; what follows the page's end then goes to BODY as well.
TEST(DomParser, ADocumentTypeGoesFirstWhereverThePageHasIt) {
  struct Case {
    std::wstring page, markup;
  };
  const Case cases[] = {
      {L"<!-- a --><!DOCTYPE html><html><body>x</body></html><p>y</p><!-- z -->",
       L"<!DOCTYPE html>\n<!-- a --><HTML><BODY>x<P>y</P></BODY></HTML><!-- z -->\n"},
      {L"<html><body>x<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">y <b>z</b> </body></html><p>w</p>",
       L"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<HTML><BODY>xy <B>z</B> <P>w</P></BODY></HTML>\n"},
      {L"<!DOCTYPE html><html><body><p>a</p></body></html>b<!-- c --><html><body>d</body></html>",
       L"<!DOCTYPE html>\n<HTML><BODY><P>a</P>bd</BODY></HTML><!-- c -->\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageMarkup(c.page), c.markup) << standin::EncodeUtf8(c.page);
}

// A large page reaches the parser a piece at a time: a piece must never
// end where the parser would read a tag, a reference or a line end cut in
// two. Each copy of the block, wherever the pieces end in it, reads as the
// block alone does.
TEST(DomParser, ALargePageReadsAsItsPartsDo) {
  std::wstring block =
      L"<P title=\"&amp;a=1&#38;b=2&copy=3&#x26;&notit;&lt;\" lang=x&amp;y>日本語 &amp; &#0000000000065;&#x3042;\r\n"
      L"&lt;&#60;&#13;x</P>\r<TEXTAREA>a<b>&amp;c&copy</TEXTAREA><!-- <b>&amp; -->\r\n<!x <b>&amp;></ y><? "
      L"z><SCRIPT>if (a<b && c) "
      L"d(\"</p>\");</SCRIPT><DIV class=\"";
  // Stretches longer than a piece without a tag, then without a reference.
  for (int i = 0; i < 600; ++i) block += L"&#38;&amp;";
  block += L"x\"><B>&amp</B>";
  for (int i = 0; i < 700; ++i) block += L"日本\r\n";
  block += L"</DIV>\r\n";
  auto inner = [](const std::wstring& markup) {
    size_t from = markup.find(L"<BODY>") + 6;
    return markup.substr(from, markup.rfind(L"</BODY>") - from);
  };
  std::wstring one = inner(PageMarkup(L"<HTML><BODY>" + block + L"</BODY></HTML>"));
  std::wstring page = L"<HTML><BODY>";
  std::wstring expected;
  for (int i = 0; i < 200; ++i) {
    page += block;
    expected += one;
  }
  std::wstring markup = inner(PageMarkup(page + L"</BODY></HTML>"));
  ASSERT_EQ(markup.size(), expected.size());
  EXPECT_TRUE(markup == expected);
}

TEST(DomParser, APageWithATextOfOverTenMillionBytesReadsToItsEnd) {
  std::wstring text(12'000'000, L'w');
  for (const wchar_t* element : {L"P", L"SCRIPT"}) {
    SCOPED_TRACE(testing::PrintToString(element));
    std::wstring whole = std::wstring(L"<") + element + L">" + text + L"</" + element + L">";
    std::wstring markup = PageMarkup(L"<HTML><BODY>" + whole + L"<P>after</P></BODY></HTML>");
    EXPECT_NE(markup.find(whole), std::wstring::npos);
    EXPECT_NE(markup.find(L"<P>after</P>"), std::wstring::npos);
  }
}

TEST(DomParser, EntityReferencesMayAddABoundedAmountOfText) {
  std::string messages = ParserMessages(EntityFlood(2000), L"searchregist");
  EXPECT_NE(messages.find("entity references expand the document past"), std::string::npos) << messages;
  Doc flooded(EntityFlood(2000), L"searchregist");
  EXPECT_EQ(flooded->getFirstChild(), nullptr);  // nothing of it is kept
  Doc fine(EntityFlood(4), L"searchregist");
  auto* name = dynamic_cast<Element*>(fine->getDocumentElement()->getFirstChild());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getFirstChild()->getNodeType(), Node::TEXT_NODE);
  EXPECT_EQ(static_cast<Text*>(name->getFirstChild())->dataUtf8().size(), 4u * 100 * 1024);
}

// Parsed below a parent, a fragment adds what it holds, without the
// elements a page would have around it.
TEST(DomParser, AFragmentParsedBelowAParentAddsWhatItHolds) {
  struct Case {
    const wchar_t* kind;
    std::wstring page, fragment, markup;
    int added;
  };
  const Case cases[] = {
      {L"HTML", L"<HTML><BODY><DIV>a</DIV></BODY></HTML>", L"<B>b</B> c<I>d</I>",
       L"<HTML><BODY><DIV>a<B>b</B> c<I>d</I></DIV></BODY></HTML>\n", 3},
      {L"HTML", L"<HTML><BODY><DIV></DIV></BODY></HTML>", L"<TITLE>t</TITLE><P>p</P>",
       L"<HTML><BODY><DIV><TITLE>t</TITLE><P>p</P></DIV></BODY></HTML>\n", 2},
      {L"searchregist", L"<r><list/></r>", L"<a/>t<b k=\"1\">&amp;</b><!--c-->",
       L"<r><list><a/>t<b k=\"1\">&amp;</b><!--c--></list></r>\n", 4},
  };
  for (const Case& c : cases) {
    Doc doc(c.page, c.kind);
    Node* parent = doc->isHTML() ? doc->getBODYElement(nullptr, true)->getFirstChild()
                                 : doc->getDocumentElement()->getFirstChild();
    EXPECT_EQ(doc->createNodes(c.fragment.c_str(), static_cast<int>(c.fragment.size()), parent, false), c.added);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.fragment);
  }
}

// A definition file's author writes references as in HTML: those the file
// does not declare stand for what they stand for there.
TEST(DomParser, XmlReadsUndeclaredHtmlReferencesAsHtmlDoes) {
  struct Case {
    std::wstring text, markup;
  };
  const Case cases[] = {
      {L"<name>R&nbsp;D&copy;</name>",
       L"<name>R\xA0"
       L"D©</name>\n"},
      {L"<name>&copy 2024 &check; &amp &lt; &#150;</name>", L"<name>© 2024 ✓ &amp; &lt; \x96</name>\n"},
      {L"<p a=\"?x=1&copy=2&copy;&nbsp;&copyx\"/>", L"<p a=\"?x=1&amp;copy=2©\xA0&amp;copyx\"/>\n"},
      // What the document declares keeps its meaning; an unknown name is left out, as before.
      {L"<!DOCTYPE r [<!ENTITY nbsp \"N\"><!ENTITY % copy \"P\">]><r>&nbsp;&copy;&unknown;</r>",
       L"<!DOCTYPE r>\n<r>N©</r>\n"},
      {L"<r><!-- &copy; --><![CDATA[&copy;]]><?pi &copy;?></r>", L"<r><!-- &copy; -->&amp;copy;<?pi &copy;?></r>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.text, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

// The parser's complaints name the line and column in the author's text,
// however the references before them on the line were mended.
TEST(DomParser, ParserComplaintsNameTheAuthorsColumn) {
  EXPECT_EQ(ParserMessages(L"<r>\n<a>A & B &nbsp; C</b>\n</r>", L"searchregist"),
            "xml: line 2, column 6: bare & kept as a literal & (write &amp;)\n"
            "xml: line 2, column 10: &nbsp; read as HTML reads it (write &#160;)\n"
            "xml: line 2, column 22: Opening and ending tag mismatch: a line 2 and b\n");
  std::FILE* stream = std::tmpfile();
  standin::SetDebugOutput(stream);
  {
    Doc doc(L"<r><list/></r>", L"searchregist");
    const std::wstring fragment = L"<a>&amp;</b>";
    doc->createNodes(fragment.c_str(), static_cast<int>(fragment.size()), doc->getDocumentElement(), false);
  }
  standin::SetDebugOutput(nullptr);
  std::rewind(stream);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  std::fclose(stream);
  EXPECT_STREQ(line, "xml: line 1, column 13: Opening and ending tag mismatch: a line 1 and b\n");
}

TEST(DomParser, HtmlAttributesSetAtOnceMergeNamesWithoutRegardToCase) {
  Doc doc(L"<HTML><BODY></BODY></HTML>");
  std::vector<std::string> names = {"ID", "class", "id"};
  for (int i = 0; i < 10; ++i) names.push_back("data-" + std::to_string(i));
  names.push_back("CLASS");
  std::vector<Element::Attribute> list;
  for (size_t i = 0; i < names.size(); ++i)
    list.emplace_back(names[i], i < 3 ? std::string_view(names[i]) : std::string_view("v"));
  for (size_t count : {size_t{3}, list.size()}) {
    SCOPED_TRACE(count);
    std::vector<Element::Attribute> some(list.begin(), list.begin() + static_cast<ptrdiff_t>(count));
    Element* p = doc->createElementUtf8("P");
    p->setAttributesUtf8(some);
    EXPECT_EQ(p->getAttribute(L"id"), L"id");
    EXPECT_EQ(p->getAttribute(L"class"), count == 3 ? L"class" : L"v");
    std::string order;
    for (const auto& [name, value] : p->attributes()) order += std::string(name) + " ";
    EXPECT_EQ(order.substr(0, 9), "ID class ");
    EXPECT_EQ(order.size(), count == 3 ? 9u : 9u + 10 * 7);
  }
}

// Recovered XML keeps a repeated attribute name; set again it keeps its
// first place and takes the last value, few attributes or many.
TEST(DomParser, ARepeatedAttributeKeepsItsFirstPlaceAndTakesTheLastValue) {
  std::wstring many, manyMerged;
  for (int i = 0; i < 12; ++i) many += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
  manyMerged = many;
  manyMerged.replace(manyMerged.find(L"a1=\"1\""), 6, L"a1=\"x\"");
  const struct {
    const char* what;
    std::wstring xml;
    std::wstring markup;
  } cases[] = {
      {"few", L"<a x=\"1\" y=\"2\" x=\"3\"/>", L"<a x=\"3\" y=\"2\"/>\n"},
      {"many, none repeated", L"<a" + many + L"/>", L"<a" + many + L"/>\n"},
      {"many, one repeated", L"<a" + many + L" a1=\"x\"/>", L"<a" + manyMerged + L"/>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Doc doc(c.xml, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup);
  }
}

}  // namespace
