// The navigation page's limits, as the host's HTML parser reads a page.
#include <algorithm>

#include <gtest/gtest.h>

#include <Dom.h>
#include <standin/text.h>

#include "PageLimits.h"

namespace {

// The most attributes an element of the page has once the HTML parser has
// read it.
size_t MostAttributesParsed(const Node* node) {
  size_t most = 0;
  if (const auto* element = dynamic_cast<const Element*>(node))
    for ([[maybe_unused]] const auto& attribute : element->attributes()) ++most;
  for (const Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    most = std::max(most, MostAttributesParsed(child));
  return most;
}

// A page is refused where the parser reads a tag of too many attributes,
// whatever stands before it (the parser ends a processing instruction, a
// declaration, a comment, a script or a name elsewhere than XML does), and
// not for words the parser reads as a value or as text.
TEST(PageLimits, APageIsRefusedWhereTheHtmlParserReadsATagOfTooManyAttributes) {
  auto words = [](int count, const std::string& separator = " ") {
    std::string text;
    for (int i = 0; i < count; ++i) text += separator + "a" + std::to_string(i);
    return text;
  };
  auto tag = [&](int attributes, const std::string& separator = " ") {
    return "<P" + words(attributes, separator) + ">";
  };
  // One name of 1001 times the parser's longest: each part of it an attribute.
  std::string oneLongName = "<P ";
  for (int i = 0; i < maxAttributesPerTag + 1; ++i) {
    std::string part = "a" + std::to_string(i);
    oneLongName += part + std::string(100 - part.size(), 'x');
  }
  oneLongName += ">";
  std::string tooMany = tag(maxAttributesPerTag + 1);
  std::string spelled;  // the words of the tag, spaced by references
  for (int i = 0; i <= maxAttributesPerTag; ++i) spelled += "&#32;a" + std::to_string(i);
  struct Case {
    std::string page;
    bool tooMany;
  };
  const Case cases[] = {
      {tag(maxAttributesPerTag), false},
      {tooMany, true},
      {tag(maxAttributesPerTag + 1, "\t"), true},
      {"<?x>" + tooMany, true},
      {"<![CDATA[x>" + tooMany, true},
      {"<? x>" + tooMany, true},
      {"<!x>" + tooMany, true},
      {"</ x>" + tooMany, true},
      {"<</>" + tooMany.substr(1), false},
      {"<!-- x --!>" + tooMany + "-->", true},
      {"<SCRIPT><!--</SCRIPT>" + tooMany + "-->", true},
      {"<A x!=\">" + tooMany + "\">", true},
      {"<A =\">" + tooMany + "\">", true},
      {"<A x=\"1\"y='>'" + tooMany + "'>", true},
      {oneLongName, true},
      {"<P title=\"" + words(maxAttributesPerTag + 1) + "\">", false},
      {"<P title='>" + words(maxAttributesPerTag + 1, "\n") + "'>", false},
      {"<&#80;" + words(maxAttributesPerTag + 1) + ">", false},
      {"<P title=x" + spelled + ">", false},
      {"<P ==\"x" + spelled + "\">", false},
      {"<" + std::string(100, 'P') + "b=\">\"" + spelled + ">", false},
  };
  for (const Case& c : cases) {
    std::wstring page = standin::DecodeUtf8("<HTML><BODY>" + c.page + "</BODY></HTML>");
    std::string shown = c.page.substr(0, 40);
    EXPECT_EQ(hasHtmlTagOfTooManyAttributes(page.c_str(), static_cast<int>(page.size())), c.tooMany) << shown;
    Document* document = DOMImpl::createDocument(L"HTML");
    document->createNodes(page.c_str(), static_cast<int>(page.size()), nullptr, false);
    EXPECT_EQ(MostAttributesParsed(document) > static_cast<size_t>(maxAttributesPerTag), c.tooMany) << shown;
    DOM::getDOM()->deleteDocument(document);
  }
}

}  // namespace
