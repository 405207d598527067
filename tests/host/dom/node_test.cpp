// The nodes of a document: attributes, texts, and where a node may be put.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Dom.h>
#include <standin/text.h>

#include "DomTest.h"

namespace {

TEST(DomNodes, AttributesKeepTheirOrderAndAreReplacedInPlace) {
  Doc doc(L"<HTML><BODY></BODY></HTML>");
  Element* input = doc->createElement(L"INPUT");
  input->setAttribute(L"name", L"url");
  input->setAttribute(L"value", L"1");
  input->setAttribute(L"type", L"hidden");
  input->setAttribute(L"value", L"2");
  doc->getBODYElement(nullptr, true)->appendChild(input);
  Element* br = doc->createElement(L"BR");
  doc->getBODYElement(nullptr, true)->appendChild(br);
  EXPECT_EQ(doc->getMarkup(), L"<HTML><BODY><INPUT name=\"url\" value=\"2\" type=\"hidden\"><BR></BODY></HTML>\n");
}

// An element keeps its name as given, whether or not it is an HTML tag's
// own spelling, and its attributes after it; the tag identifier ignores case.
TEST(DomNodes, AnElementKeepsItsNameAsGiven) {
  const struct {
    const wchar_t* name;
    int tagId;
  } cases[] = {{L"TBODY", TAG_TBODY},
               {L"tbody", TAG_TBODY},
               {L"TBody", TAG_TBODY},
               {L"TABLE", TAG_TABLE},
               {L"TBODYX", TAG_UNKNOWN},
               {L"BLOCKQUOTE", 16},
               {L"A", 5},
               {L"VAR", 95},
               {L"X", TAG_UNKNOWN},
               {L"T\u00c4", TAG_UNKNOWN},
               {L"searchregist", TAG_UNKNOWN},
               {L"", TAG_UNKNOWN}};
  for (const bool html : {true, false}) {
    Doc doc(L"", html ? L"HTML" : L"searchregist");
    for (const auto& c : cases) {
      SCOPED_TRACE(standin::EncodeUtf8(c.name));
      Element* element = doc->createElement(c.name);
      element->setAttribute(L"k", L"v");
      EXPECT_EQ(element->getNodeName(), c.name);
      EXPECT_EQ(element->getAttribute(L"k"), L"v");
      EXPECT_EQ(element->tagId(), c.tagId);
    }
  }
}

// A node never becomes its own descendant: the tree stays as it was.
TEST(DomNodes, ANodeIsNotPutBelowItself) {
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
  EXPECT_EQ(doc->getMarkup(), before);
  EXPECT_EQ(i->appendChild(text), text);  // a leaf, moved beside its ancestors
  EXPECT_EQ(b->appendChild(i), i);
  EXPECT_EQ(doc->getMarkup(), L"<HTML><BODY><DIV><P><B><I>x</I></B></P></DIV></BODY></HTML>\n");
}

// A wide name is matched against the names kept in UTF-8 by the same rule
// as a UTF-8 one: ASCII letters without regard to case in HTML, every other
// letter too, and exactly in XML.
TEST(DomNodes, AttributesAreFoundByWideNamesAsByTheirUtf8) {
  const struct {
    const wchar_t* kind;
    const char* stored;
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
    element->setAttributeUtf8("first", "1");
    element->setAttributeUtf8(c.stored, "v");
    EXPECT_EQ(element->hasAttribute(c.asked), c.found);
    EXPECT_EQ(element->getAttribute(c.asked), c.found ? L"v" : L"");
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
TEST(DomNodes, AttributesAndTextKeepTheirContentWhileTheirRoomChanges) {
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
    if (steps[i].otherNodeFirst) doc->createElement(L"BR")->setAttribute(L"id", L"x");
    std::wstring value(steps[i].length, static_cast<wchar_t>(L'a' + i));
    element->setAttribute(L"v", value);
    element->setAttribute(L"n" + std::to_wstring(i), value.substr(0, 7));
    text->appendData(value + L"日");
    expectedText += value + L"日";
    EXPECT_EQ(element->getAttribute(L"v"), value);
    std::string names;
    for (const auto& [name, ignored] : element->attributes()) names += std::string(name) + " ";
    std::string expectedNames = "v ";
    for (size_t k = 0; k <= i; ++k) expectedNames += "n" + std::to_string(k) + " ";
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(element->getAttribute(L"n0"), std::wstring(1, L'a'));
    EXPECT_EQ(text->getTextData(), expectedText);
  }
  // A value or text given as a view of the node's own is copied before the room moves.
  for (int i = 0; i < 3; ++i) {
    element->setAttributeUtf8("w" + std::to_string(i), (*element->attributes().begin()).second);
    text->appendUtf8(text->dataUtf8());
  }
  EXPECT_EQ(element->getAttribute(L"w2"), element->getAttribute(L"v"));
  EXPECT_EQ(text->getTextData(), expectedText + expectedText + expectedText + expectedText + expectedText +
                                     expectedText + expectedText + expectedText);
}

// The children read the same forwards and backwards after every way of
// putting a node in or taking it out, the ends included.
TEST(DomNodes, ChildrenReadTheSameBothWaysAfterEveryChange) {
  Doc doc(L"<HTML><BODY></BODY></HTML>");
  Element* body = doc->getBODYElement(nullptr, true);
  Node* n[4];
  for (int i = 0; i < 4; ++i) n[i] = doc->createTextNode(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
  auto names = [](const Node* parent, bool backwards) {
    std::wstring seen;
    for (const Node* node = backwards ? parent->getLastChild() : parent->getFirstChild(); node != nullptr;
         node = backwards ? node->getPreviousSibling() : node->getNextSibling())
      seen += static_cast<const Text*>(node)->getTextData();
    if (backwards) seen = std::wstring(seen.rbegin(), seen.rend());
    return seen;
  };
  enum Step { append, insertBeforeN1, insertBeforeN2, remove };
  const struct {
    Step step;
    int node;
    std::wstring children;
  } steps[] = {
      {append, 0, L"a"},          {remove, 0, L""},    {append, 1, L"b"},
      {insertBeforeN1, 0, L"ab"}, {append, 2, L"abc"}, {insertBeforeN2, 3, L"abdc"},
      {remove, 2, L"abd"},        {append, 0, L"bda"}, {insertBeforeN1, 3, L"dba"},
      {remove, 1, L"da"},         {append, 1, L"dab"}, {insertBeforeN1, 0, L"dab"},
      {remove, 3, L"ab"},         {remove, 1, L"a"},   {remove, 0, L""},
  };
  for (const auto& s : steps) {
    Node* node = n[s.node];
    switch (s.step) {
      case append: EXPECT_EQ(body->appendChild(node), node); break;
      case insertBeforeN1: EXPECT_EQ(body->insertBefore(node, n[1]), node); break;
      case insertBeforeN2: EXPECT_EQ(body->insertBefore(node, n[2]), node); break;
      case remove: EXPECT_EQ(body->removeChild(node), node); break;
    }
    EXPECT_EQ(names(body, false), s.children) << "step to " << std::string(s.children.begin(), s.children.end());
    EXPECT_EQ(names(body, true), s.children) << "step to " << std::string(s.children.begin(), s.children.end());
    if (s.step == remove) {
      EXPECT_EQ(node->getParentNode(), nullptr);
      EXPECT_EQ(node->getNextSibling(), nullptr);
      EXPECT_EQ(node->getPreviousSibling(), nullptr);
    }
  }
  EXPECT_EQ(body->getLastChild(), nullptr);
}

// A document takes only the nodes it made: one of another document would
// be freed under it.
TEST(DomNodes, ANodeOfAnotherDocumentIsRefused) {
  Doc mine(L"<HTML><BODY><P>x</P></BODY></HTML>");
  Doc other(L"<HTML><BODY></BODY></HTML>");
  const std::wstring before = mine->getMarkup();
  Element* body = mine->getBODYElement(nullptr, true);
  Node* foreign[] = {other->createElement(L"B"), other->createTextNode(L"t"), other->getBODYElement(nullptr, true)};
  for (Node* node : foreign) {
    EXPECT_EQ(body->appendChild(node), nullptr);
    EXPECT_EQ(body->insertBefore(node, body->getFirstChild()), nullptr);
    EXPECT_EQ(mine->appendChild(node), nullptr);
  }
  EXPECT_EQ(mine->getMarkup(), before);
  EXPECT_EQ(other->getMarkup(), L"<HTML><BODY></BODY></HTML>\n");
}

// Nodes find their document from the memory they lie in: so they do for
// more than the first part of that memory holds, made by two documents in turn.
TEST(DomNodes, EveryNodeKnowsItsDocumentHoweverManyThereAre) {
  Doc first(L"<HTML><BODY></BODY></HTML>");
  Doc second(L"<HTML><BODY></BODY></HTML>");
  Element* firstBody = first->getBODYElement(nullptr, true);
  Element* secondBody = second->getBODYElement(nullptr, true);
  std::vector<Node*> made[2];
  for (int i = 0; i < 40000; ++i) {
    Element* element = first->createElement(L"B");
    element->setAttribute(L"title", std::to_wstring(i));
    made[0].push_back(element);
    made[1].push_back(second->createTextNode(std::to_wstring(i)));
  }
  for (Node* node : made[0]) {
    EXPECT_EQ(node->getOwnerDocument(), first.document);
    EXPECT_EQ(secondBody->appendChild(node), nullptr);
    EXPECT_EQ(firstBody->appendChild(node), node);
  }
  for (Node* node : made[1]) {
    EXPECT_EQ(node->getOwnerDocument(), second.document);
    EXPECT_EQ(firstBody->appendChild(node), nullptr);
    EXPECT_EQ(secondBody->appendChild(node), node);
  }
  EXPECT_EQ(first->getOwnerDocument(), first.document);
  EXPECT_EQ(static_cast<Element*>(made[0].back())->getAttribute(L"title"), L"39999");
  EXPECT_EQ(static_cast<Text*>(secondBody->getLastChild())->getTextData(), L"39999");
}

// A document lies in memory of its own, not the allocator's: a document
// alive at the end, with all it holds, is not taken for a leak.
TEST(DomNodes, ADocumentAliveAtExitHoldsWhatItMade) {
  static Document* kept = DOMImpl::createDocument(L"HTML");
  Element* body = kept->createElement(L"BODY");
  kept->appendChild(body);
  body->appendChild(kept->createTextNode(std::wstring(20000, L'x')));
  body->setAttribute(L"class", std::wstring(10000, L'y'));
  EXPECT_EQ(kept->getDocumentElement(), body);
}

}  // namespace
