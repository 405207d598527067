// The host DOM: parsing with libxml2 into our nodes, the serializer, and
// the helpers pages are built with.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <CodeConv.h>
#include <DomUtBase.h>
#include <Dom.h>
#include <SiteManager.h>
#include <standin/debugoutput.h>
#include <standin/text.h>

#include "TempFolder.h"

namespace {

// The smallest page with a table body to fill. The first test pins its length and its parse, and
// the encoding test further down grows its BODY.
const std::wstring skeleton =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><TITLE></TITLE></HEAD><BODY "
    L"bgcolor=\"#ffffcc\"><TABLE border=\"0\"><TBODY></TBODY></TABLE></BODY></HTML>";

// A document freed when the test ends.
struct Doc {
  // The kind picks the parser: "HTML" gives an HTML document, while the other kinds used here,
  // such as "searchregist", give XML. With a null parent the parsed nodes go below the document
  // itself, and an empty text leaves an empty document for a test to build on.
  explicit Doc(const std::wstring& text, const wchar_t* kind = L"HTML") : document(DOMImpl::createDocument(kind)) {
    document->enableRecord(false);
    document->createNodes(text.c_str(), static_cast<int>(text.size()), nullptr, false);
  }
  // The nodes belong to the document, so a node pointer taken from it must not be used once its
  // Doc has gone out of scope.
  ~Doc() { DOM::getDOM()->deleteDocument(document); }
  Document* operator->() const { return document; }
  Document* document;
};

// Copies the result of getElementByTagId into a vector, in the order found. With no starting node
// it searches the whole document.
std::vector<Element*> ByTag(Document* document, int tagId, Node* from = nullptr) {
  CTypedPtrArray<CPtrArray, Element*> found;
  DomUtBase util(document);
  int count = util.getElementByTagId(found, tagId, false, from);
  std::vector<Element*> elements;
  for (INT_PTR i = 0; i < found.GetSize(); ++i) elements.push_back(found[i]);
  // The returned count and the filled array are two reports of one result, so every test that uses
  // this helper also checks that they agree.
  EXPECT_EQ(count, static_cast<int>(elements.size()));
  return elements;
}

TEST(Dom, TheSkeletonParsesAndItsTableBodyIsFound) {
  // The parser is given an explicit length, so a slip in the literal is caught here first rather
  // than showing up as a puzzling difference in the markup.
  ASSERT_EQ(skeleton.size(), 176u);
  Doc doc(skeleton);
  std::vector<Element*> bodies = ByTag(doc.document, TAG_TBODY);
  // ASSERT rather than EXPECT: the lines below index the first element, which an empty result
  // would not have.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->getNodeName(), L"TBODY");
  EXPECT_EQ(bodies[0]->getFirstChild(), nullptr);
  EXPECT_EQ(ByTag(doc.document, TAG_TABLE).size(), 1u);
  Element* body = doc->getBODYElement(nullptr, true);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getAttribute(L"bgcolor"), L"#ffffcc");
  EXPECT_EQ(doc->getDocumentElement()->getNodeName(), L"HTML");
  // The markup is the input plus two line feeds, one after the document type and one at the end.
  // Expected strings throughout this file carry that final line feed.
  EXPECT_EQ(doc->getMarkup(),
            L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD><TITLE></TITLE></HEAD>"
            L"<BODY bgcolor=\"#ffffcc\"><TABLE border=\"0\"><TBODY></TBODY></TABLE></BODY></HTML>\n");
}

TEST(Dom, XmlKeepsNamesAndWalksChildrenAndSiblings) {
  // The declaration names Shift_JIS although the text is already wide. It must not cause a second
  // decoding, which the katakana checked below would show.
  Doc doc(
      L"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><!-- a site --><SearchRegist><NAME img=\"b.gif\" "
      L"HREF=\"h\"> サイト <b/></NAME><ParamList><PARAM name=\"url\"/><![CDATA[x<y]]>tail</ParamList>"
      L"</SearchRegist>",
      L"searchregist");
  EXPECT_FALSE(doc->isHTML());
  // The XML declaration makes no node, so the comment is the first child and the root element is
  // its next sibling.
  Node* first = doc->getFirstChild();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getNodeType(), Node::COMMENT_NODE);
  Element* root = doc->getDocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(first->getNextSibling(), root);
  EXPECT_EQ(root->getNodeName(), L"SearchRegist");

  // A cast to the wrong node type gives null, so the ASSERT after it checks the type as well as
  // the presence of the node.
  auto* name = dynamic_cast<Element*>(root->getFirstChild());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getNodeName(), L"NAME");
  EXPECT_EQ(name->getAttribute(L"img"), L"b.gif");
  EXPECT_EQ(name->getAttribute(L"href"), L"");  // XML attribute names keep their case
  EXPECT_EQ(name->getAttribute(L"missing"), L"");
  auto* text = dynamic_cast<Text*>(name->getFirstChild());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getNodeType(), Node::TEXT_NODE);
  // The spaces around the word are kept: XML text is not trimmed.
  EXPECT_EQ(text->getTextData(), L" サイト ");

  Node* list = name->getNextSibling();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getNodeName(), L"ParamList");
  Node* param = list->getFirstChild();
  EXPECT_EQ(param->getNodeName(), L"PARAM");
  auto* merged = dynamic_cast<Text*>(param->getNextSibling());
  ASSERT_NE(merged, nullptr);  // CDATA and the text after it are one text node
  // "x<y" from the CDATA section and "tail" after it join to "x<ytail", with the < held as a plain
  // character.
  EXPECT_EQ(merged->getTextData(), L"x<ytail");
  EXPECT_EQ(merged->getNextSibling(), nullptr);
  EXPECT_EQ(list->getNextSibling(), nullptr);
}

TEST(Dom, AttributesKeepTheirOrderAndAreReplacedInPlace) {
  Doc doc(L"<HTML><BODY></BODY></HTML>");
  Element* input = doc->createElement(L"INPUT");
  input->setAttribute(L"name", L"url");
  input->setAttribute(L"value", L"1");
  input->setAttribute(L"type", L"hidden");
  // The second value replaces the first at its old place, so the order stays name, value, type
  // rather than moving value to the end.
  input->setAttribute(L"value", L"2");
  doc->getBODYElement(nullptr, true)->appendChild(input);
  // BR is written without an end tag, as HTML has none for it.
  Element* br = doc->createElement(L"BR");
  doc->getBODYElement(nullptr, true)->appendChild(br);
  EXPECT_EQ(doc->getMarkup(), L"<HTML><BODY><INPUT name=\"url\" value=\"2\" type=\"hidden\"><BR></BODY></HTML>\n");
}

// A node never becomes its own descendant: the tree stays as it was.
TEST(Dom, ANodeIsNotPutBelowItself) {
  Doc doc(L"<HTML><BODY><DIV><P><B>x</B></P></DIV><I></I></BODY></HTML>");
  const std::wstring before = doc->getMarkup();
  Element* body = doc->getBODYElement(nullptr, true);
  Node* div = body->getFirstChild();
  Node* p = div->getFirstChild();
  Node* b = p->getFirstChild();
  Node* text = b->getFirstChild();
  Node* i = div->getNextSibling();
  const struct {
    Node* parent;
    Node* child;
  } refused[] = {{div, div}, {p, div}, {b, div}, {text, text}, {b, body}, {i, i}};
  for (const auto& r : refused) {
    EXPECT_EQ(r.parent->appendChild(r.child), nullptr);
    EXPECT_EQ(r.parent->insertBefore(r.child, r.parent->getFirstChild()), nullptr);
  }
  // A refusal must come before anything is unlinked. If the child were taken out first, the null
  // returned above would hide a lost subtree that this comparison shows.
  EXPECT_EQ(doc->getMarkup(), before);
  // Both moves are legal and take the node from its old parent. First I, still beside DIV, takes
  // the text and leaves B empty; then B takes I, which gives B, I, x nested in that order.
  EXPECT_EQ(i->appendChild(text), text);  // a leaf, moved beside its ancestors
  EXPECT_EQ(b->appendChild(i), i);
  EXPECT_EQ(doc->getMarkup(), L"<HTML><BODY><DIV><P><B><I>x</I></B></P></DIV></BODY></HTML>\n");
}

// A wide name is matched against the names kept in UTF-8 by the same rule
// as a UTF-8 one: ASCII letters without regard to case in HTML, every other
// letter too, and exactly in XML.
TEST(Dom, AttributesAreFoundByWideNamesAsByTheirUtf8) {
  const struct {
    const wchar_t* kind;
    const char* stored;
    // A wstring rather than a pointer, so that a name can hold a zero character. "a" followed by
    // zero must not match "a", which means lengths count and not just the characters before a
    // zero.
    std::wstring asked;
    bool found;
  } cases[] = {
      {L"HTML", "onload", L"ONLOAD", true},
      {L"HTML", "onload", L"onloa", false},
      {L"HTML", "onload", L"onloadx", false},
      {L"HTML", "onload", L"onlo@d", false},
      {L"HTML", "café", L"CAFÉ", true},
      {L"HTML", "café", L"CAFE", false},
      {L"HTML", "s", L"\x17F", true},
      {L"HTML", "ſ", L"S", true},
      {L"HTML", "a", std::wstring(L"a\0", 2), false},
      {L"HTML", "x", L"\xD800", false},
      {L"searchregist", "img", L"Img", false},
      {L"searchregist", "img", L"img", true},
      {L"searchregist", "名前", L"名前", true},
      {L"searchregist", "名前", L"名", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + standin::EncodeUtf8(c.asked));
    Doc doc(L"", c.kind);
    Element* element = doc->createElement(L"P");
    // An attribute placed ahead of the tested one lets the final check tell a replacement in place
    // from a removal and an addition at the end.
    element->setAttributeUtf8("first", "1");
    element->setAttributeUtf8(c.stored, "v");
    EXPECT_EQ(element->hasAttribute(c.asked), c.found);
    EXPECT_EQ(element->getAttribute(c.asked), c.found ? L"v" : L"");
    // Setting must agree with looking up. Stored "onload" set as ONLOAD keeps its stored spelling
    // and gives "first=1 onload=w", while "onloa" finds nothing and is added last, giving "first=1
    // onload=v onloa=w".
    element->setAttribute(c.asked, L"w");
    std::string names;
    for (const auto& [name, value] : element->attributes()) names += std::string(name) + "=" + std::string(value) + " ";
    EXPECT_EQ(names, c.found ? "first=1 " + std::string(c.stored) + "=w "
                             : "first=1 " + std::string(c.stored) + "=v " + standin::EncodeUtf8(c.asked) + "=w ");
  }
}

// An element's attributes and a text's data grow and shrink where they are
// kept, or move when other nodes were made after them; long ones are kept
// apart. Each step sets a value of the length given, then checks them all.
TEST(Dom, AttributesAndTextKeepTheirContentWhileTheirRoomChanges) {
  // The lengths swing both ways, from 20000 down to 5 and from 2 up to 70000, so the room is tried
  // growing, shrinking and empty.
  const struct {
    size_t length;
    bool otherNodeFirst;
  } steps[] = {{1, false},   {40, false}, {0, true},     {3, false},   {20000, false}, {5, true},
               {9000, true}, {2, false},  {70000, true}, {100, false}, {8190, true}};
  Doc doc(L"<HTML><BODY></BODY></HTML>");
  Element* element = doc->createElement(L"P");
  Text* text = doc->createTextNode(L"");
  std::wstring expectedText;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // This BR is never put into the tree. It exists so that another node has been made after the
    // element and the text before they change size.
    if (steps[i].otherNodeFirst) doc->createElement(L"BR")->setAttribute(L"id", L"x");
    // A different letter for each step, 'a' for step 0 and 'd' for step 3, so content left over
    // from an earlier step cannot pass for the new one.
    std::wstring value(steps[i].length, static_cast<wchar_t>(L'a' + i));
    element->setAttribute(L"v", value);
    // One short attribute is added per step while "v" changes size ahead of it, so after step i
    // there are i + 2 attributes. A wrong shift of those that follow "v" would damage their names
    // or values.
    element->setAttribute(L"n" + std::to_wstring(i), value.substr(0, 7));
    // The text only grows, by the step's length plus one character, to 107352 characters after the
    // eleven steps.
    text->appendData(value + L"日");
    expectedText += value + L"日";
    EXPECT_EQ(element->getAttribute(L"v"), value);
    std::string names;
    for (const auto& [name, ignored] : element->attributes()) names += std::string(name) + " ";
    std::string expectedNames = "v ";
    for (size_t k = 0; k <= i; ++k) expectedNames += "n" + std::to_string(k) + " ";
    EXPECT_EQ(names, expectedNames);
    // "n0" was set once, in step 0, from a value of length 1. Reading it again in every step shows
    // that later moves carry old attributes along intact.
    EXPECT_EQ(element->getAttribute(L"n0"), std::wstring(1, L'a'));
    EXPECT_EQ(text->getTextData(), expectedText);
  }
  // A value or text given as a view of the node's own is copied before the room moves.
  for (int i = 0; i < 3; ++i) {
    // "v" is the first attribute, so this passes a view of its value back into the same element
    // while a new attribute is being added.
    element->setAttributeUtf8("w" + std::to_string(i), (*element->attributes().begin()).second);
    // Appending the text to itself doubles it, so three passes give the eight copies compared
    // below.
    text->appendUtf8(text->dataUtf8());
  }
  EXPECT_EQ(element->getAttribute(L"w2"), element->getAttribute(L"v"));
  EXPECT_EQ(text->getTextData(), expectedText + expectedText + expectedText + expectedText + expectedText +
                                     expectedText + expectedText + expectedText);
}

// Recovered XML keeps a repeated attribute name; set again it keeps its
// first place and takes the last value, few attributes or many.
TEST(Dom, ARepeatedAttributeKeepsItsFirstPlaceAndTakesTheLastValue) {
  std::wstring many, manyMerged;
  // The attributes run from a0="0" to a11="11", twelve in all, which makes a list far longer than
  // the three of the "few" case.
  for (int i = 0; i < 12; ++i) many += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
  manyMerged = many;
  // Builds the expected markup by changing a1 where it stands. The closing quote in the search
  // text and the "=" after a1 keep a10 and a11 from matching, and 6 is the length of a1="1".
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
  // For the "few" row, x is read as 1, y as 2 and x again as 3. The result has x="3" first and
  // y="2" second, with no second x.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Doc doc(c.xml, L"searchregist");
    EXPECT_EQ(doc->getMarkup(), c.markup);
  }
}

TEST(Dom, HtmlAttributesSetAtOnceMergeNamesWithoutRegardToCase) {
  Doc doc(L"<HTML><BODY></BODY></HTML>");
  // Fourteen names in two clashing pairs, ID with id and class with CLASS, so twelve attributes
  // remain when all are set. The first clash is among the first three names, the second spans the
  // whole list.
  std::vector<std::string> names = {"ID", "class", "id"};
  for (int i = 0; i < 10; ++i) names.push_back("data-" + std::to_string(i));
  names.push_back("CLASS");
  std::vector<Element::Attribute> list;
  // The list is filled after names is complete, because its entries are given views of those
  // strings and further growth of names could move them. The first three values repeat their own
  // names, so the value kept tells which spelling was set last.
  for (size_t i = 0; i < names.size(); ++i)
    list.emplace_back(names[i], i < 3 ? std::string_view(names[i]) : std::string_view("v"));
  // The same list is set short and long, since both sizes must merge alike.
  for (size_t count : {size_t{3}, list.size()}) {
    SCOPED_TRACE(count);
    std::vector<Element::Attribute> some(list.begin(), list.begin() + static_cast<ptrdiff_t>(count));
    Element* p = doc->createElementUtf8("P");
    p->setAttributesUtf8(some);
    // The value is that of the later "id", while the order checked below keeps the earlier
    // spelling, ID, in first place.
    EXPECT_EQ(p->getAttribute(L"id"), L"id");
    EXPECT_EQ(p->getAttribute(L"class"), count == 3 ? L"class" : L"v");
    std::string order;
    for (const auto& [name, value] : p->attributes()) order += std::string(name) + " ";
    EXPECT_EQ(order.substr(0, 9), "ID class ");
    // "ID class " has 9 characters, and each of the ten names from "data-0" to "data-9" adds 7
    // with its space, so the long list gives 79.
    EXPECT_EQ(order.size(), count == 3 ? 9u : 9u + 10 * 7);
  }
}

TEST(Dom, HostileTextSurvivesMarkupAndParseExactly) {
  // Holds what could end an attribute, a tag, a comment or a CDATA section, and a ready-made
  // "&amp;". The last must be written as "&amp;amp;", or the second parse would turn it into a
  // bare &.
  const std::wstring hostile = L"\" < > & ' &amp; 日本語 \x1F600 ]]> <!-- -->";
  Doc built(L"<HTML><BODY></BODY></HTML>");
  Element* form = built->createElement(L"FORM");
  form->setAttribute(L"action", hostile);
  form->appendChild(built->createTextNode(hostile));
  built->getBODYElement(nullptr, true)->appendChild(form);
  built->prepareOutput();

  // Comparing the strings of a second parse, instead of the markup, tests writer and reader
  // together: a value goes out escaped and must come back as the same characters.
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

TEST(Dom, TextAndAttributeValuesAreEscapedToTheseExactCharacters) {
  struct Case {
    const wchar_t* kind;
    const wchar_t* page;
    std::wstring text, value, markup;
  };
  // A quote is escaped in an attribute value but left alone in text, where it ends nothing. A zero
  // character is written as U+FFFD in both kinds of document, and the > of "]]>" is escaped in XML
  // text, where that sequence may not stand.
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
    // A page takes content in its BODY, while the XML document here has only its root element.
    Node* parent = doc->isHTML() ? static_cast<Node*>(doc->getBODYElement(nullptr, true)) : doc->getDocumentElement();
    parent->appendChild(p);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.text);
  }
}

// XML requires a system identifier after a public one, so an empty pair of quotes is written for
// it. HTML allows the public identifier alone, and the last check shows that nothing is added
// there.
TEST(Dom, AnXmlDocumentTypeWithOnlyAPublicIdIsWrittenSoTheNextParseKeepsReferences) {
  Doc built(L"", L"searchregist");
  built->appendChild(built->createDocumentType(L"r", L"-//x//y", L""));
  Element* root = built->createElement(L"r");
  root->appendChild(built->createTextNode(L"a>b&c"));
  built->appendChild(root);
  const std::wstring markup = L"<!DOCTYPE r PUBLIC \"-//x//y\" \"\">\n<r>a&gt;b&amp;c</r>\n";
  EXPECT_EQ(built->getMarkup(), markup);
  // The markup is parsed and written once more, so a document type the parser rejected would show
  // as changed or missing content.
  Doc parsed(markup, L"searchregist");
  EXPECT_EQ(parsed->getMarkup(), markup);
  Doc html(L"<!DOCTYPE HTML PUBLIC \"-//x//y\"><HTML></HTML>");
  EXPECT_EQ(html->getMarkup(), L"<!DOCTYPE HTML PUBLIC \"-//x//y\">\n<HTML></HTML>\n");
}

TEST(Dom, NestedTablesRemovedOuterFirstThenInner) {
  Doc doc(
      L"<HTML><BODY><TABLE id=outer><TR><TD><TABLE id=inner><TR><TD>x</TD></TR></TABLE></TD></TR></TABLE>"
      L"<P>kept</P><TABLE id=last></TABLE></BODY></HTML>");
  // The pointers are collected before any deletion and used after it, as a caller that clears a
  // page of its tables would do.
  std::vector<Element*> tables = ByTag(doc.document, TAG_TABLE);
  ASSERT_EQ(tables.size(), 3u);
  // Outer before inner shows that the search gives elements in document order.
  EXPECT_EQ(tables[0]->getAttribute(L"id"), L"outer");
  EXPECT_EQ(tables[1]->getAttribute(L"id"), L"inner");
  // deleteNodes takes the subtree out of the tree but the nodes remain usable, since the inner
  // table and the outer one are both passed to it again below.
  EXPECT_TRUE(doc->deleteNodes(tables[0]));
  EXPECT_TRUE(doc->deleteNodes(tables[1]));  // inside the detached outer table
  EXPECT_TRUE(doc->deleteNodes(tables[2]));
  // False means that there was no parent to take the node from. The inner table still had one
  // within the detached subtree, so its removal returned true.
  EXPECT_FALSE(doc->deleteNodes(tables[0]));  // already out
  EXPECT_EQ(doc->getMarkup(), L"<HTML><BODY><P>kept</P></BODY></HTML>\n");
  EXPECT_TRUE(ByTag(doc.document, TAG_TABLE).empty());
}

TEST(Dom, HtmlNamesUpperAttributesLowerCommentsAndDoctypeKept) {
  // The page mixes letter case, quoting and unclosed tags. Element names come out in upper case,
  // attribute names in lower, and the script's < and && stay raw because HTML reads no references
  // there.
  Doc doc(
      L"<!DOCTYPE html><html><head><meta CHARSET=utf-8></head><body onLoad='go()'><!-- note --><br><p>a<b>b</b>"
      L"</p><script>if (a < b && c) {}</script></body></html>");
  EXPECT_EQ(doc->getMarkup(),
            L"<!DOCTYPE html>\n<HTML><HEAD><META charset=\"utf-8\"></HEAD><BODY onload=\"go()\"><!-- note --><BR><P>a"
            L"<B>b</B></P><SCRIPT>if (a < b && c) {}</SCRIPT></BODY></HTML>\n");
  EXPECT_EQ(doc->getBODYElement(nullptr, true)->getAttribute(L"ONLOAD"), L"go()");
}

TEST(Dom, ScriptAndStyleAreWrittenAsTheTextTheyHold) {
  // libxml2 drops a tag's prefix after reading it as an ordinary tag, so
  // these hold elements, whose tags HTML would read as the script's text.
  struct Case {
    const wchar_t* page;
    const wchar_t* markup;
  };
  // In the first row the script holds "a", an element with "b", and "c", and is written as "abc".
  // In the fourth, the end tag appears only once the pieces "</scr" and "ipt>" are joined, so the
  // check has to be made on the joined text. Written with references, it no longer ends the
  // element.
  const Case cases[] = {
      {L"<x:script>a<r>b</r>c</x:script>", L"<HTML><BODY><SCRIPT>abc</SCRIPT></BODY></HTML>\n"},
      {L"<y:style>p<b>{}</b></y:style>", L"<HTML><BODY><STYLE>p{}</STYLE></BODY></HTML>\n"},
      {L"<g:script><table><script></table><r>", L"<HTML><BODY><SCRIPT></SCRIPT></BODY></HTML>\n"},
      {L"<x:script>&lt;/scr<b>ipt></b></x:script>", L"<HTML><BODY><SCRIPT>&lt;/script&gt;</SCRIPT></BODY></HTML>\n"},
      {L"<x:script>&lt;/table>x</x:script>", L"<HTML><BODY><SCRIPT>&lt;/table&gt;x</SCRIPT></BODY></HTML>\n"},
  };
  for (const Case& c : cases) {
    Doc doc(c.page);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.page);
    // The expected markup must parse back to itself, which fails if any script text were read as
    // tags the second time.
    Doc again(c.markup);
    EXPECT_EQ(again->getMarkup(), c.markup) << standin::EncodeUtf8(c.page);
  }
}

TEST(Dom, ExternalEntitiesAreNotExpanded) {
  TempFolder folder;
  // The file really exists with known content, so the absence of that content from the markup
  // means it was not read, not that it could not be found.
  std::filesystem::path secret = folder.Write("secret.txt", "TOP-SECRET");
  // The file is named by two entities: "leak", used in an attribute and in text, and the parameter
  // entity "p", used inside the document type itself.
  std::wstring xml = L"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY leak SYSTEM \"file://" +
                     standin::DecodeUtf8(secret.string()) + L"\"><!ENTITY % p SYSTEM \"file://" +
                     standin::DecodeUtf8(secret.string()) + L"\"> %p;]><r a=\"&leak;\">&leak;</r>";
  Doc doc(xml, L"searchregist");
  EXPECT_EQ(doc->getMarkup().find(L"TOP-SECRET"), std::wstring::npos);
  // Refusing the entities must not cost the rest of the document: the root element is still there.
  ASSERT_NE(doc->getDocumentElement(), nullptr);
}

TEST(Dom, XmlTakesWhatTheDocumentTypeDeclaresOnlyWhereItIsReferenced) {
  struct Case {
    std::wstring text, markup;
  };
  // In the first row b stands for A and an element c holding A, so x followed by it gives "xA" and
  // then c, twice over. In the second, the line feed from the entity becomes a space, as XML reads
  // white space in attribute values. The declarations themselves are not written back.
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

TEST(Dom, AnXmlStartTagLeftUnfinishedEndsItsElementThere) {
  struct Case {
    std::wstring text, markup;
  };
  // In the first row the < comes before the tag of "a" is closed, so "a" ends there with x="1" and
  // no content, and b becomes its sibling. In the third row the element ended this way is the
  // root, so nothing after it is kept.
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

// Passing means that the parse finishes and the markup stays small. What is kept of the document
// is left open.
TEST(Dom, EntityExpansionBombStaysBounded) {
  // Each entity holds ten of the one below: fully expanded, 10^20 copies.
  std::wstring xml = L"<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY e0 \"ha\">";
  for (int level = 1; level <= 20; ++level) {
    xml += L"<!ENTITY e" + std::to_wstring(level) + L" \"";
    // Level n refers to level n - 1, so each level multiplies the copies of "ha" by ten, while the
    // source text itself grows by only a few dozen characters a level.
    for (int k = 0; k < 10; ++k) xml += L"&e" + std::to_wstring(level - 1) + L";";
    xml += L"\">";
  }
  xml += L"]><b>&e20;</b>";
  Doc doc(xml, L"searchregist");
  EXPECT_LT(doc->getMarkup().size(), 50u * 1024 * 1024);
}

TEST(Dom, HtmlGetsTheElementsABrowserWouldImply) {
  // The comment before any content stays outside HTML, while the loose text brings in HTML and
  // BODY around it.
  Doc loose(L"<!-- c -->just <b>text</b>");
  EXPECT_EQ(loose->getMarkup(), L"<!-- c --><HTML><BODY>just <B>text</B></BODY></HTML>\n");
  Doc frames(L"<HTML><HEAD></HEAD><FRAMESET><FRAME src=\"navi.htm\"></FRAMESET></HTML>");
  // A page of frames has no BODY and none is made up for it, so callers must be ready for null.
  EXPECT_EQ(frames->getBODYElement(nullptr, true), nullptr);
}

TEST(Dom, AnAmpersandThatBeginsNoReferenceIsKept) {
  struct Case {
    const wchar_t* kind;
    std::wstring text, markup;
  };
  // "&b=2" has no semicolon to make it a reference and is kept as a literal &, written "&amp;b=2",
  // while "&#65;" becomes A. In comments and instructions the & stands for itself and is written
  // raw; text from a CDATA section becomes ordinary text and is escaped.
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

TEST(Dom, MalformedInputGivesWhatCouldBeParsed) {
  // Strings with zero characters are built with an explicit length, because a plain literal would
  // end at the first zero and hide the rest of the input.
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
  // Every input goes through both parsers, and the markup is not compared: the demand is only that
  // parsing, writing and freeing come to an end.
  for (const wchar_t* kind : {L"HTML", L"searchregist"})
    for (const std::wstring& input : inputs) {
      Doc doc(input, kind);
      doc->getMarkup();
    }
  // Nesting 20000 levels deep tests parsing, writing and freeing a tree that would strain the
  // stack of code that recurses once per level.
  std::wstring deep;
  for (int i = 0; i < 20000; ++i) deep += L"<div>";
  Doc html(deep);
  EXPECT_FALSE(html->getMarkup().empty());
  Doc xml(deep, L"searchregist");
  xml->getMarkup();
}

// What the parser complains of, on the debug output, one line each.
std::string ParserMessages(const std::wstring& text, const wchar_t* kind) {
  // The order below matters: output is switched off the stream before the stream is closed, and
  // the rewind both returns to the start and allows reading after writing on one stream.
  std::FILE* stream = std::tmpfile();
  standin::SetDebugOutput(stream);
  { Doc doc(text, kind); }
  standin::SetDebugOutput(nullptr);
  std::rewind(stream);
  std::string messages;
  // The character is kept as an int, so that EOF differs from a byte of value 0xFF.
  for (int ch; (ch = std::fgetc(stream)) != EOF;) messages += static_cast<char>(ch);
  std::fclose(stream);
  return messages;
}

TEST(Dom, ParserComplaintsGoToTheDebugOutputWithLineAndColumn) {
  EXPECT_EQ(ParserMessages(L"<searchregist>\n<name>A & B</name>\n<paramlist><param>x</paramlist>\n</searchregist>",
                           L"searchregist"),
            "xml: line 2, column 9: bare & kept as a literal & (write &amp;)\n"
            "xml: line 3, column 32: Opening and ending tag mismatch: param line 3 and paramlist\n"
            "xml: line 4, column 16: Opening and ending tag mismatch: paramlist line 3 and searchregist\n"
            "xml: line 4, column 16: Premature end of data in tag searchregist line 1\n");
  // Columns count characters, not UTF-8 bytes: the text has 18 characters and the end is reported
  // at 19, although the two kanji take three bytes each.
  EXPECT_EQ(ParserMessages(L"<searchregist><名前>", L"searchregist"),
            "xml: line 1, column 19: Premature end of data in tag 名前 line 1\n");
  EXPECT_EQ(ParserMessages(L"<a b=\"日本&x\">\n&amp; &#65; &\n</a>", L"searchregist"),
            "xml: line 1, column 9: bare & kept as a literal & (write &amp;)\n"
            "xml: line 2, column 13: bare & kept as a literal & (write &amp;)\n");
  EXPECT_EQ(ParserMessages(L"<P>a</I>", L"HTML"), "html: line 1, column 9: Unexpected end tag : i\n");
  // Clean input must print nothing, so that a message on the debug output means something.
  EXPECT_EQ(ParserMessages(L"<searchregist><name>ok</name></searchregist>", L"searchregist"), "");
}

TEST(ReplaceCharset, InsertsOrReplacesTheDeclaration) {
  struct Case {
    const wchar_t* page;
    bool insert;
    bool declared;
    const wchar_t* markup;
  };
  // An existing declaration keeps its form. The third row keeps its "content-type" spelling and
  // changes only the content value, and the fourth keeps the short charset attribute. The last row
  // has FRAMESET in place of BODY, and the new HEAD goes before it.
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
  Doc xml(L"<r/>", L"searchregist");
  EXPECT_FALSE(ReplaceCharset(xml.document, L"UTF-8", true));
  // The empty text gives a document with no elements, and the P is put in by hand, since the HTML
  // parser would have wrapped it in HTML and BODY.
  Doc bare(L"");
  bare->appendChild(bare->createElement(L"P"));
  EXPECT_FALSE(ReplaceCharset(bare.document, L"UTF-8", true));  // no HTML element to put a HEAD in
}

TEST(CodeConv, ImportsAPageAsItsMarkOrDeclarationSaysElseInTheAnsiCodePage) {
  // The code page is shared by the whole process, so it is set for this test and returned to UTF-8
  // at the end. Otherwise later tests would decode in CP932.
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text;
  };
  // Bytes 83 69 are one katakana in CP932 and invalid in UTF-8, and E3 83 8A is that same katakana
  // in UTF-8. The text that results therefore tells which decoding was used. The row with a zero
  // byte is built with a length so that bytes after the zero are really passed in.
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
  // Holds a lone LF, a CR LF and a lone CR, which must each become one CR LF. The euro sign is not
  // in CP932 and is written there as "&#8364;", so nothing is lost in the page.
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
  // The length limits what is read: three characters give "<P>", though the text goes on.
  EXPECT_STREQ(encoder.Export(text.c_str(), 3, CodeConv::charsetUtf8, CodeConv::newlineAsIs), "<P>");
  // Pairing goes from left to right: "\r\r\n\n" is a CR, a CR LF and an LF, so three line ends. A
  // CR at the very end has nothing after it to pair with and still counts as one.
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
  // Since 40 leaves 1 when divided by 13, the run of kanji is 0, 1, 2 and so on up to 12
  // characters long and then starts over. That shifts the line ends against the piece boundaries,
  // so that they fall in different places.
  for (size_t length = 0; length < 4 * Document::markupPiece; length += 40) {
    // This text ends in CR and the next begins with LF. The two nodes together hold one line end,
    // which must come out as a single CR LF.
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
  // Set as raw bytes, because wide text could not carry them: overlong forms, an encoded
  // surrogate, cut-off sequences and a value past the last code point, mixed with a valid
  // four-byte character and a genuine U+FFFD.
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
  // This script text contains its own end tag, so the branch that cannot write a script raw is
  // taken in the piecewise path too.
  ended->appendChild(marks->createTextNode(L"\"</script>\r"));

  Doc xml(L"", L"root");
  Element* root = xml->createElementUtf8("r\xC3\xA9\xFF");
  // Here the element's name itself ends in a byte that does not decode, so names as well as values
  // and text are covered.
  xml->appendChild(root);
  root->setAttributeUtf8("a\xFF", "\r\n\xE3\x81");
  root->appendChild(xml->createTextNodeUtf8("x\ry\xC3"));
  root->appendChild(xml->createProcessingInstruction(L"pi", L"d\r\n?>"));

  // A document with no nodes at all: both ways must agree on an empty result.
  Doc empty(L"", L"root");
  // With UTF-8 as the code page, the ANSI rows would repeat the UTF-8 ones. CP932 makes them go
  // through a real conversion.
  ASSERT_TRUE(standin::SetAnsiCodePage("CP932"));
  for (Document* document : {page.document, marks.document, xml.document, empty.document}) {
    // The reference result: the markup is built in full as wide text and encoded in one go. Each
    // document is compared with it in four ways, two charsets by two line end modes.
    const std::wstring markup = document->getMarkup();
    for (int charset : {CodeConv::charsetUtf8, CodeConv::charsetAnsi})
      for (int newline : {CodeConv::newlineCrLf, CodeConv::newlineAsIs}) {
        // Two converters, so that the two results compared in one expression do not depend on the
        // same object.
        CodeConv whole;
        CodeConv pieces;
        EXPECT_STREQ(pieces.Export(*document, charset, newline),
                     whole.Export(markup.c_str(), static_cast<int>(markup.size()), charset, newline))
            << charset << " " << newline << " " << standin::EncodeUtf8(markup).substr(0, 200);
      }
  }
  standin::SetAnsiCodePage("UTF-8");
}

}  // namespace

namespace {

// The markup of a page: what a parse of the text gives, written back.
std::wstring PageMarkup(const std::wstring& page) {
  Doc doc(page);
  return doc->getMarkup();
}

// What the parser puts around loose content and the line feed that ends the markup, so that the
// cases below can show just the part that matters.
const std::wstring bodyOpen = L"<HTML><BODY>";
const std::wstring bodyClose = L"</BODY></HTML>\n";

// Character references are read as browsers read them, in text and in
// attribute values, and written back as the characters they stand for.
TEST(Dom, HtmlCharacterReferencesAreReadAsBrowsersReadThem) {
  struct Case {
    std::wstring page, body;
  };
  // In "&notit;" the longest known name is "not", which needs no semicolon, so "it;" remains as
  // text; "&notin;" is a full name and wins over "not". A CR given by reference is written as
  // "&#xD;", since a raw one would be read back as a line feed.
  const Case cases[] = {
      {L"<P>&copy 2024</P>", L"<P>© 2024</P>"},                           // a legacy name without ';'
      {L"<P>&check; &bigtriangleup;&Afr;</P>", L"<P>✓ △\U0001D504</P>"},  // names HTML 4 does not have
      {L"<P>&#150;&#146;&#x80;&#129;</P>", L"<P>–’€\x81</P>"},            // 128 to 159 as windows-1252
      {L"<P>&#0;|&#x110000;|&#xD800;|&#99999999999;</P>", L"<P>\xFFFD|\xFFFD|\xFFFD|\xFFFD</P>"},
      {L"<P>&notit; &notin; &ampx &amp &AMP;</P>", L"<P>¬it; ∉ &amp;x &amp; &amp;</P>"},  // the longest name
      {L"<P>&#65&#x42 &#; &#x; &nosuch; & x</P>", L"<P>AB &amp;#; &amp;#x; &amp;nosuch; &amp; x</P>"},
      {L"<P>&lt;b&gt; &#60;i> &nvlt; &quot;</P>", L"<P>&lt;b&gt; &lt;i&gt; &lt;\x20D2 \"</P>"},  // never markup
      {L"<P>a&#13;b&NewLine;c</P>", L"<P>a&#xD;b\nc</P>"},
      // In an attribute value a legacy name before '=' or a letter or digit is text.
      {L"<A href=\"?a=1&copy=2&copyx&copy;x&copy.\">x</A>", L"<A href=\"?a=1&amp;copy=2&amp;copyx©x©.\">x</A>"},
      {L"<P title='&quot;&#39;&lt;' lang=&amp;x>y</P>", L"<P title=\"&quot;'&lt;\" lang=\"&amp;x\">y</P>"},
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
TEST(Dom, RawAndTextOnlyElementsKeepTheirText) {
  struct Case {
    std::wstring page, markup;
  };
  // XMP, IFRAME, NOEMBED and NOFRAMES are written raw, for their content is not parsed. TITLE and
  // TEXTAREA do read references, so a tag in their text comes out as "&lt;b&gt;" while "&copy"
  // becomes the character.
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
  // The first child of HTML is HEAD, and that of HEAD is TITLE.
  Node* title = doc->getDocumentElement()->getFirstChild()->getFirstChild();
  Node* xmp = doc->getBODYElement(nullptr, true)->getFirstChild();
  // The same B is put into both. Its tags are dropped and its text "<b>" follows the element's own
  // rule: escaped in TITLE, raw in XMP.
  for (Node* element : {title, xmp}) {
    Element* bold = doc->createElement(L"B");
    bold->appendChild(doc->createTextNode(L"<b>"));
    element->appendChild(bold);
  }
  EXPECT_EQ(doc->getMarkup(), L"<HTML><HEAD><TITLE>t&lt;b&gt;</TITLE></HEAD><BODY><XMP>x<b></XMP></BODY></HTML>\n");
}

// Browsers imply no paragraph around loose text, make an empty one of a
// "</p>" that ends none, and read a line end, CR LF or CR, as a line feed.
TEST(Dom, LooseTextParagraphEndsAndLineEndsAreReadAsBrowsersReadThem) {
  struct Case {
    std::wstring page, markup;
  };
  // In the second row UL ends the open P, so the later "</P>" finds none and leaves an empty P
  // before "d". In the fourth, "</P>" also ends the B inside it, so "y" stands outside both. The
  // same end tag in a HEAD is dropped without making anything.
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
TEST(Dom, WhatFollowsThePagesEndGoesToTheEndOfBody) {
  struct Case {
    std::wstring page, markup;
  };
  // In the second row the second page's HTML and BODY tags add nothing, and its P goes into the
  // first BODY. In the third, the text "t" after the end goes back into BODY, and the comment
  // following it lands there as well.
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
    // Appends to BODY and reads the result again: the table is still the last child, so nothing
    // that came after the page's end is left behind it.
    Element* table = doc->createElement(L"TABLE");
    body->appendChild(table);
    Doc again(doc->getMarkup());
    std::vector<Element*> tables = ByTag(again.document, TAG_TABLE);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], again->getBODYElement(nullptr, true)->getLastChild());
  }
}

// XML is written so that reading it again gives what was read: line ends
// and tabs given as references, and namespace declarations.
TEST(Dom, XmlIsWrittenBackAsItWasRead) {
  struct Case {
    std::wstring text, markup;
  };
  // A raw line feed or tab in an attribute value is read as a space, so one that came from a
  // reference must be written as a reference again. The raw tab in "d" shows the difference. In
  // text only the CR needs this; line feeds and tabs there are written raw.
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
  // The same rule for values that came through the DOM instead of a parse: the CR LF in the
  // attribute becomes two references, while in text just the CR does.
  Doc built(L"<r/>", L"searchregist");
  built->getDocumentElement()->setAttribute(L"v", L"1\r\n2\t3");
  built->getDocumentElement()->appendChild(built->createTextNode(L"a\r\nb"));
  EXPECT_EQ(built->getMarkup(), L"<r v=\"1&#xD;&#xA;2&#x9;3\">a&#xD;\nb</r>\n");
}

// A text of many references to one large entity, which libxml2's own
// checks let through when no tree of its own is built.
std::wstring EntityFlood(int references) {
  std::wstring xml =
      L"<!DOCTYPE searchregist [<!ENTITY big \"" + std::wstring(100 * 1024, L'x') + L"\">]><searchregist><name>";
  for (int i = 0; i < references; ++i) xml += L"&big;";
  return xml + L"</name></searchregist>";
}

TEST(Dom, EntityReferencesMayAddABoundedAmountOfText) {
  // The text is parsed twice, once for the complaint and once for the tree, because the helper
  // frees its document before it returns.
  std::string messages = ParserMessages(EntityFlood(2000), L"searchregist");
  EXPECT_NE(messages.find("entity references expand the document past"), std::string::npos) << messages;
  Doc flooded(EntityFlood(2000), L"searchregist");
  EXPECT_EQ(flooded->getFirstChild(), nullptr);  // nothing of it is kept
  Doc fine(EntityFlood(4), L"searchregist");
  auto* name = dynamic_cast<Element*>(fine->getDocumentElement()->getFirstChild());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getFirstChild()->getNodeType(), Node::TEXT_NODE);
  // Four references stay under the limit and give one text node of 409600 bytes: the expansions
  // are joined, not kept as four nodes.
  EXPECT_EQ(static_cast<Text*>(name->getFirstChild())->dataUtf8().size(), 4u * 100 * 1024);
}

// A document takes only the nodes it made: one of another document would
// be freed under it.
TEST(Dom, ANodeOfAnotherDocumentIsRefused) {
  Doc mine(L"<HTML><BODY><P>x</P></BODY></HTML>");
  Doc other(L"<HTML><BODY></BODY></HTML>");
  const std::wstring before = mine->getMarkup();
  Element* body = mine->getBODYElement(nullptr, true);
  // Two nodes that have no parent yet and one that sits in its own tree. The last must also stay
  // where it is, which the final check on the other document shows.
  Node* foreign[] = {other->createElement(L"B"), other->createTextNode(L"t"), other->getBODYElement(nullptr, true)};
  for (Node* node : foreign) {
    EXPECT_EQ(body->appendChild(node), nullptr);
    EXPECT_EQ(body->insertBefore(node, body->getFirstChild()), nullptr);
    // The document itself refuses foreign nodes by the same rule as its elements.
    EXPECT_EQ(mine->appendChild(node), nullptr);
  }
  EXPECT_EQ(mine->getMarkup(), before);
  EXPECT_EQ(other->getMarkup(), L"<HTML><BODY></BODY></HTML>\n");
}

// Parsed below a parent, a fragment adds what it holds, without the
// elements a page would have around it.
TEST(Dom, AFragmentParsedBelowAParentAddsWhatItHolds) {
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
    // The parent is the DIV in the page's BODY, or the list element in the XML root.
    Node* parent = doc->isHTML() ? doc->getBODYElement(nullptr, true)->getFirstChild()
                                 : doc->getDocumentElement()->getFirstChild();
    EXPECT_EQ(doc->createNodes(c.fragment.c_str(), static_cast<int>(c.fragment.size()), parent, false), c.added);
    EXPECT_EQ(doc->getMarkup(), c.markup) << standin::EncodeUtf8(c.fragment);
  }
}

}  // namespace

namespace {

// A definition file's author writes references as in HTML: those the file
// does not declare stand for what they stand for there.
TEST(Dom, XmlReadsUndeclaredHtmlReferencesAsHtmlDoes) {
  struct Case {
    std::wstring text, markup;
  };
  // The first expected string is split after \xA0 because the D that follows is a hexadecimal
  // digit and would be taken into the escape. Unlike in HTML, "&#150;" keeps its own value here.
  // The parameter entity "copy" lives in a separate name space, so "&copy;" still means what HTML
  // says.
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
TEST(Dom, ParserComplaintsNameTheAuthorsColumn) {
  // The end tag closes at column 21 of the author's line, so 22 is reported. Had the literal &
  // been counted as the five characters of "&amp;", it would be 26.
  EXPECT_EQ(ParserMessages(L"<r>\n<a>A & B &nbsp; C</b>\n</r>", L"searchregist"),
            "xml: line 2, column 6: bare & kept as a literal & (write &amp;)\n"
            "xml: line 2, column 10: &nbsp; read as HTML reads it (write &#160;)\n"
            "xml: line 2, column 22: Opening and ending tag mismatch: a line 2 and b\n");
  // Redirects the output by hand because two parses are involved, a page and then a fragment below
  // its root, which the helper for a single text does not cover.
  std::FILE* stream = std::tmpfile();
  standin::SetDebugOutput(stream);
  {
    // The page itself is well formed and prints nothing, so the first line in the stream belongs
    // to the fragment.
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

}  // namespace

namespace {

// A page's declared charset is looked up as browsers look it up; a page
// that declares none and is not in the code page is windows-1252's.
TEST(CodeConv, ImportsAPageByTheEncodingStandardsLabels) {
  struct Case {
    // Set anew for every row, since the outcome for undeclared or unlisted charsets depends on it.
    const char* codePage;
    std::string bytes;
    std::wstring text;
  };
  // In UTF-7 this spells an IMG tag with a script in it. Read as plain ASCII it is harmless text,
  // which is what the row expects.
  const std::string utf7 = "+ADw-img src+AD0-x onerror+AD0-alert(1)+AD4-";
  // In the IBM037 row the label is ignored and bytes C1 C2 are not valid UTF-8, so they are read
  // as windows-1252. A real U+FFFD in valid UTF-8 does not count as a failure, so that page stays
  // UTF-8. The ISO-2022-KR row gives a single U+FFFD for the whole page, its tag included.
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
