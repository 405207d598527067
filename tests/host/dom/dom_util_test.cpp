// DomUtBase: elements found by their tag identifiers.
#include <string>

#include <gtest/gtest.h>

#include <DomUtBase.h>
#include <Dom.h>

#include "DomTest.h"

namespace {

// Finds elements by tag identifier and checks that the pointers stay usable while the tree
// changes. Each test parses its own Doc, collects elements with ByTag, then reads or deletes them
// and compares the whole markup, so a stray or lost node shows up as well.
TEST(DomUtBase, TheSkeletonParsesAndItsTableBodyIsFound) {
  ASSERT_EQ(skeleton.size(), 176u);
  Doc doc(skeleton);
  std::vector<Element*> bodies = ByTag(doc.document, TAG_TBODY);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->getNodeName(), L"TBODY");
  EXPECT_EQ(bodies[0]->getFirstChild(), nullptr);
  EXPECT_EQ(ByTag(doc.document, TAG_TABLE).size(), 1u);
  Element* body = doc->getBODYElement(nullptr, true);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getAttribute(L"bgcolor"), L"#ffffcc");
  EXPECT_EQ(doc->getDocumentElement()->getNodeName(), L"HTML");
  EXPECT_EQ(doc->getMarkup(),
            L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD><TITLE></TITLE></HEAD>"
            L"<BODY bgcolor=\"#ffffcc\"><TABLE border=\"0\"><TBODY></TBODY></TABLE></BODY></HTML>\n");
}

TEST(DomUtBase, NestedTablesRemovedOuterFirstThenInner) {
  Doc doc(
      L"<HTML><BODY><TABLE id=outer><TR><TD><TABLE id=inner><TR><TD>x</TD></TR></TABLE></TD></TR></TABLE>"
      L"<P>kept</P><TABLE id=last></TABLE></BODY></HTML>");
  // The list comes in document order, so the inner table follows the outer one that holds it.
  std::vector<Element*> tables = ByTag(doc.document, TAG_TABLE);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0]->getAttribute(L"id"), L"outer");
  EXPECT_EQ(tables[1]->getAttribute(L"id"), L"inner");
  // Deleting outer takes inner out of the page too, yet inner still has its cell as parent, so its
  // own delete succeeds. A second delete of outer fails because it no longer hangs anywhere.
  EXPECT_TRUE(doc->deleteNodes(tables[0]));
  EXPECT_TRUE(doc->deleteNodes(tables[1]));  // inside the detached outer table
  EXPECT_TRUE(doc->deleteNodes(tables[2]));
  EXPECT_FALSE(doc->deleteNodes(tables[0]));  // already out
  EXPECT_EQ(doc->getMarkup(), L"<HTML><BODY><P>kept</P></BODY></HTML>\n");
  EXPECT_TRUE(ByTag(doc.document, TAG_TABLE).empty());
}

}  // namespace
