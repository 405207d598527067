/*
 * Checks one definition file as the loader would take it, and reports what would be passed over,
 * left empty or shown wrongly. CheckDefinition decodes the bytes, parses the text into a Document
 * while turning the parser's complaints into findings, and hands the tree to DefinitionChecker.
 * The checker numbers the elements in document order and uses those numbers to find their start
 * tags in the source text, which gives findings their line and column. The rows of the visible
 * fields go back to the caller for comparison across files.
 */
#include "DefinitionCheck.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>

#include <DefinitionRules.h>
#include <Dom.h>
#include <standin/lettercase.h>
#include <standin/text.h>

#include "CodePages.h"
#include "ParserComplaints.h"
#include "SourcePositions.h"
#include "Suggestion.h"
#include "TemplateLinks.h"

namespace check {
namespace {

namespace fs = std::filesystem;

std::string Utf8(std::wstring_view text) { return standin::EncodeUtf8(text); }

// A value as the author wrote it, on one line.
std::string Quoted(std::wstring_view value) {
  std::string shown = "\"";
  for (wchar_t ch : value) {
    if (ch == L'\n')
      shown += "\\n";
    else if (ch == L'\t')
      shown += "\\t";
    else if (ch == L'\r')
      shown += "\\r";
    else
      shown += Utf8(std::wstring_view(&ch, 1));
  }
  return shown + "\"";
}

bool Named(Node* node, const wchar_t* name) { return definition_rules::isElementNamed(node, name); }

// The element's text as the loader takes it; none when the loader takes none.
std::optional<std::wstring> TextOf(Element* element) {
  std::string_view text;
  // No text and blank text are different answers: in Keep, only the first lets the text of an
  // earlier element stand.
  if (!definition_rules::elementText(element, text)) return std::nullopt;
  return standin::DecodeUtf8(text);
}

// Empty text counts as blank. The ideographic space does not, so a label made of it passes as
// text.
bool IsBlank(std::wstring_view text) { return text.find_first_not_of(L" \t\r\n") == std::wstring_view::npos; }

std::string DidYouMean(const std::wstring& meant, const char* open = "", const char* close = "") {
  // Without a suggestion nothing is added, so callers append the result unconditionally. The open
  // and close strings put an element name in angle brackets.
  if (meant.empty()) return "";
  return "; did you mean " + std::string(open) + Utf8(meant) + close + "?";
}

// The query of an address: what lies between '?' and '#'.
std::wstring QueryOf(const std::wstring& url) {
  size_t mark = url.find(L'?');
  if (mark == std::wstring::npos) return {};
  size_t end = url.find(L'#');
  // A '?' after '#' belongs to the fragment and starts no query. In "a?x=1#t" the marks stand at 1
  // and 5, so three characters from 2 on are taken: "x=1".
  if (end != std::wstring::npos && end < mark) return {};
  return url.substr(mark + 1, end == std::wstring::npos ? std::wstring::npos : end - mark - 1);
}

int HexDigit(wchar_t ch) {
  if (ch >= L'0' && ch <= L'9') return ch - L'0';
  if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
  if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
  return -1;
}

// The path a relative address names in the folder of the page holding it,
// as browsers resolve it: segments, with "." and ".." taken and %XX
// decoded. None for an address that is not relative to that folder (a
// scheme, "/" or "//" first) or leads out of it.
std::optional<std::vector<std::string>> PathInPageFolder(const std::wstring& url) {
  // An address with a scheme names nothing in the folder, so there is no path to resolve.
  if (!definition_rules::schemeOf(url.c_str()).IsEmpty()) return std::nullopt;
  // Browsers pass over the spaces and controls around it, and tabs and line breaks in it.
  size_t begin = 0;
  while (begin < url.size() && url[begin] <= L' ') ++begin;
  // The query and the fragment name no file, so the path ends at the first of them, or at the end
  // of the address when there is neither.
  size_t end = std::min(url.find_first_of(L"?#", begin), url.size());
  std::string path;
  for (size_t i = begin; i < end; ++i) {
    wchar_t ch = url[i];
    if (ch == L'\t' || ch == L'\r' || ch == L'\n') continue;
    // Both digits must lie before end, or the '%' is kept as it stands. The decoded byte goes in
    // raw, so %E3%81%82 puts together the three UTF-8 bytes of one character, as a file name holds
    // them.
    if (ch == L'%' && i + 2 < end && HexDigit(url[i + 1]) >= 0 && HexDigit(url[i + 2]) >= 0) {
      path += static_cast<char>(HexDigit(url[i + 1]) * 16 + HexDigit(url[i + 2]));
      i += 2;
    } else {
      path += Utf8(std::wstring_view(&ch, 1));
    }
  }
  while (!path.empty() && static_cast<unsigned char>(path.back()) <= ' ') path.pop_back();
  // An address with only a query or fragment, such as "?a=1", leaves an empty path and names no
  // file either.
  if (path.empty() || path[0] == '/' || path[0] == '\\') return std::nullopt;
  std::vector<std::string> segments;
  size_t start = 0;
  // The bound is <= so that a closing slash gives a last, empty segment: "sub/" becomes "sub" and
  // "", which CheckCopied counts as two parts and so as below the top level. "a/../b" becomes "b"
  // alone, and "." gives no segment.
  for (size_t slash; start <= path.size(); start = slash + 1) {
    slash = path.find_first_of("/\\", start);
    if (slash == std::string::npos) slash = path.size();
    std::string segment = path.substr(start, slash - start);
    if (segment == "..") {
      // With nothing left to take back, ".." leads out of the folder.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (segment != ".") {
      segments.push_back(segment);
    }
  }
  return segments;
}

// Why a select gives no two choices, as far as it can be told.
std::string WhySelectFails(const std::wstring& select) {
  // The order of the tests matters. Full-width punctuation comes first, because a select written
  // with it may have no ordinary colon and would get the vaguer reason below. "Yes;No" has no
  // colon and is told that label:value is needed, "a:1;b:2" that only ',' separates, and "a:1"
  // that it gives one choice.
  if (select.empty()) return "it is empty";
  if (select.find(L'\uFF0C') != std::wstring::npos)
    return "the comma between the choices is the full-width '，', not ','";
  if (select.find(L'\uFF1A') != std::wstring::npos) return "a colon is the full-width '：', not ':'";
  if (select.find(L':') == std::wstring::npos) {
    if (select.find(L';') != std::wstring::npos || select.find(L',') != std::wstring::npos)
      return "each choice needs a label and a value, label:value, the two separated by ','";
    return "it gives no choice";
  }
  if (select.find(L';') != std::wstring::npos || select.find(L'\u3001') != std::wstring::npos)
    return "the choices are separated by ',' only";
  return "it gives one choice";
}

// Examines the tree of one parsed file. The text given must be the one that was parsed, since
// elements are matched to their start tags by number alone. Check is meant to be called once for
// each object: it numbers the elements before anything asks for a place, and moves the rows out at
// the end.
class DefinitionChecker {
 public:
  DefinitionChecker(const std::string& path, std::wstring_view text, const fs::path& templateFolder, Report& report)
      : path_(path), positions_(text), templateFolder_(templateFolder), report_(report) {}

  std::vector<RowField> Check(Document& document) {
    NumberElements(document);
    Element* root = nullptr;
    // Siblings at the top level are tried too, and the first searchregist among them is the only
    // one examined.
    for (Node* node = document.getDocumentElement(); node != nullptr && root == nullptr; node = node->getNextSibling())
      if (Named(node, L"searchregist")) root = dynamic_cast<Element*>(node);
    if (root == nullptr) {
      Node* first = document.getDocumentElement();
      // A file without any element has no tag to point at, so the finding goes to its first
      // character.
      Error(first == nullptr ? Place{path_, 1, 1} : PlaceOf(first),
            "no <searchregist> root element: the file gives no site and is passed over");
      return {};
    }
    CheckRoot(root);
    return std::move(rows_);
  }

 private:
  void NumberElements(Document& document) {
    // In document order, as the start tags stand in the text.
    std::vector<Node*> pending{document.getFirstChild()};
    while (!pending.empty()) {
      Node* node = pending.back();
      pending.pop_back();
      if (node == nullptr) continue;
      // The sibling is pushed before the child, so the child is popped first and the numbers
      // follow the start tags: in <a><b/></a><c/>, a gets 0, b 1 and c 2. The stack stands in for
      // recursion, so deep nesting does not use up the call stack.
      pending.push_back(node->getNextSibling());
      // Text and comments take no number, but their siblings have already been pushed, so the walk
      // goes on past them.
      if (node->getNodeType() != Node::ELEMENT_NODE) continue;
      order_.emplace(node, order_.size());
      pending.push_back(node->getFirstChild());
    }
  }

  // The element must have been numbered: operator[] would add an unknown node with 0, the number
  // of the first start tag, and point the finding there.
  Place PlaceOf(Node* element) {
    Position at = positions_.Tag(order_[element]).at;
    return {path_, at.line, at.column};
  }

  Place PlaceOf(Node* element, const wchar_t* attribute) {
    Position at = positions_.Attribute(order_[element], attribute);
    return {path_, at.line, at.column};
  }

  void Error(const Place& place, const std::string& text) { report_.Add(place, Severity::error, text); }
  void Warning(const Place& place, const std::string& text) { report_.Add(place, Severity::warning, text); }

  // Attributes the loader does not read are passed over, so a misspelt
  // one changes what the field is without a word.
  void CheckAttributes(Element* element, std::initializer_list<const wchar_t*> known) {
    std::wstring owner = element->getNodeName();
    for (auto [nameUtf8, value] : element->attributes()) {
      std::wstring name = standin::DecodeUtf8(nameUtf8);
      bool isKnown = false;
      // Names are compared exactly, letter case included, so Href is reported where href is known.
      for (const wchar_t* k : known) isKnown = isKnown || name == k;
      if (isKnown) continue;
      Error(PlaceOf(element, name.c_str()), Utf8(name) + " is not an attribute of <" + Utf8(owner) +
                                                "> and is passed over" + DidYouMean(Closest(name, known)));
    }
  }

  void CheckAddress(Element* element, const wchar_t* attribute) {
    CString url = element->getAttribute(attribute).c_str();
    if (definition_rules::isPublishedAddress(url)) return;
    Error(PlaceOf(element, attribute), Utf8(attribute) + "=" + Quoted(url.GetString()) +
                                           " is left empty: only http:, https: and relative addresses are published");
  }

  // The pages are written to the output folder, where the template folder's
  // top-level files alone are copied (a link only when it leads inside it):
  // a banner's relative address must name one. A link may lead to the user's own pages there, so it is named only
  // when it names a file below the template folder, which is not copied.
  void CheckCopied(Element* element, const wchar_t* attribute, bool image) {
    std::wstring url = element->getAttribute(attribute);
    std::optional<std::vector<std::string>> path = PathInPageFolder(url);
    // An address with a scheme, from the root or leading out of the folder cannot name a template
    // file, so there is nothing to compare.
    if (!path) return;
    fs::path named = templateFolder_;
    for (const std::string& segment : *path) named /= segment;
    std::error_code error;
    // A banner passes only as a top-level file. A link is let through more easily: "terms.htm" is
    // never reported, since the page may already be in the output folder, while "sub/terms.htm" is
    // reported when the template folder holds it, because it will not be copied.
    bool topLevel =
        path->size() == 1 && fs::is_regular_file(named, error) && host::LinkLeadingOutside(named.string()).empty();
    // No part at all ("." or "sub/..") is the output folder itself.
    if (topLevel || (!image && (path->size() <= 1 || !fs::exists(named, error)))) return;
    Warning(
        PlaceOf(element, attribute),
        Utf8(attribute) + "=" + Quoted(url) +
            (image ? " names no top-level file of the template folder" : " names a file below the template folder") +
            ": relative addresses resolve against the output folder, where only the template folder's top-level "
            "files are copied");
  }

  void CheckLooseText(Node* node, const char* where) {
    Text* text = dynamic_cast<Text*>(node);
    if (text == nullptr || IsBlank(text->getTextData())) return;
    // Text has no number of its own, so the finding points at the element just before it, or else
    // at the parent. The lookup uses count because operator[] would add a node that is not an
    // element.
    Node* before = node->getPreviousSibling();
    Place place = before != nullptr && order_.count(before) ? PlaceOf(before) : PlaceOf(node->getParentNode());
    Warning(place, std::string("text ") + where + " is passed over: " + Quoted(text->getTextData()));
  }

  // Elements inside one whose text is read are passed over.
  void CheckLeafChildren(Element* element, const char* consequence) {
    for (Node* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling())
      if (child->getNodeType() == Node::ELEMENT_NODE)
        Warning(PlaceOf(child), "<" + Utf8(child->getNodeName()) + "> inside <" + Utf8(element->getNodeName()) +
                                    "> is passed over" + consequence);
  }

  // What the loader keeps of an element given more than once: the last
  // one's attributes, and the text of the last one that has text.
  struct Kept {
    // The last element given, whose attributes count.
    Element* element = nullptr;
    // The last element that had text, which may be an earlier one than element. It stays null when
    // none had any.
    Element* withText = nullptr;
    std::wstring text;
  };

  // Must be called in document order. After <name>A</name> and then a <name> without text, element
  // is the second, while withText and text still belong to the first. For an element whose text is
  // not read, readsText is false and the second simply replaces the first.
  void Keep(Kept& kept, Element* element, bool readsText = true) {
    std::optional<std::wstring> text = readsText ? TextOf(element) : std::nullopt;
    if (kept.element != nullptr) {
      // The place of the earlier element is taken here, before the assignment below forgets it.
      Position at = positions_.Tag(order_[kept.element]).at;
      std::string second = "a second <" + Utf8(element->getNodeName()) + "> ";
      std::string line = std::to_string(at.line);
      Warning(PlaceOf(element), text || !readsText
                                    ? second + "replaces the one on line " + line
                                    : second + "without text replaces the attributes of the one on line " + line +
                                          "; the text given before stays");
    }
    kept.element = element;
    if (text) {
      kept.withText = element;
      kept.text = *text;
    }
  }

  // Works in two stages. The loop checks each child on its own, even one that a later child
  // replaces, and notes through Keep what remains. What concerns the site as a whole is judged
  // after the loop, from what was kept.
  void CheckRoot(Element* root) {
    CheckAttributes(root, {});
    Kept name;
    Kept cgi;
    Kept agreement;
    for (Node* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      Element* element = dynamic_cast<Element*>(child);
      if (element == nullptr) {
        CheckLooseText(child, "outside the elements of a site");
      } else if (Named(element, L"name")) {
        Keep(name, element);
        CheckName(element);
      } else if (Named(element, L"cgiurl")) {
        Keep(cgi, element, false);
        CheckCgiUrl(element);
      } else if (Named(element, L"agreement")) {
        Keep(agreement, element);
        CheckAgreement(element);
      } else if (Named(element, L"paramlist")) {
        CheckParamList(element);
      } else if (Named(element, L"param")) {
        Error(PlaceOf(element), "<param> outside a <paramlist> is passed over: the field is not loaded");
      } else {
        // Only the unknown element itself is reported. Its children are not examined, as they are
        // passed over with it.
        std::wstring meant =
            Closest(element->getNodeName(), {L"name", L"cgiurl", L"agreement", L"paramlist", L"param"});
        Error(PlaceOf(element), "<" + Utf8(element->getNodeName()) +
                                    "> is not an element of a site and is passed over with what it holds" +
                                    DidYouMean(meant, "<", ">"));
      }
    }
    // Whether a name, an address or an agreement is missing can be told only now, when all the
    // children have been seen.
    if (name.element == nullptr)
      Error(PlaceOf(root), "the site has no <name>: its form on the registration page has no caption");
    else
      CheckNameText(name);
    if (agreement.element != nullptr) CheckAgreementLink(agreement);
    if (cgi.element == nullptr)
      Error(PlaceOf(root), "the site has no <cgiurl>: its form would be sent to regist.htm itself");
  }

  void CheckName(Element* name) {
    CheckAttributes(name, {L"img", L"href"});
    CheckAddress(name, L"img");
    CheckAddress(name, L"href");
    CheckCopied(name, L"img", true);
    CheckCopied(name, L"href", false);
    CheckLeafChildren(name, "");
  }

  void CheckNameText(const Kept& name) {
    // Points at the element whose text is shown, which need not be the last one. The caller makes
    // sure that name.element is set, so there is a place even when no element had text.
    Place place = PlaceOf(name.withText != nullptr ? name.withText : name.element);
    const std::wstring& text = name.text;
    // The tests after this one rely on it: text that is not blank has at least one character, so
    // taking the last one stays in range.
    if (IsBlank(text))
      Error(place, "the site has no name: its form on the registration page has no caption");
    else if (IsBlank(text.substr(0, 1)) || IsBlank(text.substr(text.size() - 1)))
      Warning(place, "the name " + Quoted(text) + " starts or ends with spaces or line breaks, which are kept");
  }

  void CheckCgiUrl(Element* cgi) {
    CheckAttributes(cgi, {L"href", L"method"});
    if (cgi->getAttribute(L"href").empty())
      Error(PlaceOf(cgi), "<cgiurl> has no href: the site's form would be sent to regist.htm itself");
    else
      CheckAddress(cgi, L"href");
    // A missing method and an empty one look the same here and get the same finding.
    std::wstring method = cgi->getAttribute(L"method");
    if (method.empty())
      Error(PlaceOf(cgi), "<cgiurl> has no method: write method=\"post\" or method=\"get\", as the site expects");
    else if (!standin::EqualNoCase(method, L"get") && !standin::EqualNoCase(method, L"post"))
      Warning(PlaceOf(cgi, L"method"), "method=" + Quoted(method) + ": browsers send a form by get or post only");
    // Sending by get, which browsers do for any method but post, they put
    // the form's fields in place of the action's query.
    std::wstring href = cgi->getAttribute(L"href");
    // For href="s.cgi?mode=add" sent by get, mode=add would be lost. A missing or unknown method
    // counts as get, so such an element may get this finding besides the one about its method.
    if (std::wstring query = QueryOf(href); !query.empty() && !standin::EqualNoCase(method, L"post"))
      Warning(PlaceOf(cgi, L"href"), "href=" + Quoted(href) + " holds a query, " + Quoted(query) +
                                         ", which browsers drop when they send the form by get: give each of its "
                                         "fields as a hidden <param>");
    CheckLeafChildren(cgi, "");
  }

  void CheckAgreement(Element* agreement) {
    CheckAttributes(agreement, {L"href"});
    CheckAddress(agreement, L"href");
    CheckCopied(agreement, L"href", false);
    CheckLeafChildren(agreement, "");
  }

  void CheckAgreementLink(const Kept& agreement) {
    // The two sides differ just when one of href and text is given without the other; both or
    // neither pass in silence. The href is that of the last agreement, but the text may come from
    // an earlier one.
    if (agreement.element->getAttribute(L"href").empty() != IsBlank(agreement.text))
      Warning(PlaceOf(agreement.element),
              "the link to the site's terms is shown only when both its href and its text are given");
  }

  void CheckParamList(Element* list) {
    CheckAttributes(list, {});
    for (Node* child = list->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      Element* element = dynamic_cast<Element*>(child);
      if (element == nullptr)
        CheckLooseText(child, "between the fields");
      else if (Named(element, L"param"))
        CheckParam(element);
      else
        Error(PlaceOf(element), "<" + Utf8(element->getNodeName()) + "> is not a field (<param>) and is passed over" +
                                    DidYouMean(Closest(element->getNodeName(), {L"param"}), "<", ">"));
    }
  }

  // Takes the field's attributes together, since what one means depends on the others: default
  // matters to a hidden field, a label and select to a shown one. CheckType settles the kind of
  // field before select is judged.
  void CheckParam(Element* param) {
    CheckAttributes(param, {L"name", L"value", L"default", L"hidden", L"type", L"select"});
    CheckLeafChildren(param, ": the label is the text before it");
    std::wstring key = param->getAttribute(L"name");
    if (key.empty())
      Error(PlaceOf(param), "<param> has no name: every field without one shares a row with an empty key");
    if (param->getAttribute(L"value").empty())
      Error(PlaceOf(param),
            "<param> has no value: the field would be sent as <INPUT name=\"\">, which browsers do not send");

    std::wstring hiddenValue = param->getAttribute(L"hidden");
    // The loader's own rule decides. Any other value shows the field, and only "no" and "false" do
    // so without a warning, as they plainly ask for it.
    bool hidden = definition_rules::isHiddenValue(hiddenValue.c_str());
    if (!hidden && param->hasAttribute(L"hidden") && !standin::EqualNoCase(hiddenValue, L"no") &&
        !standin::EqualNoCase(hiddenValue, L"false"))
      Warning(PlaceOf(param, L"hidden"),
              "hidden=" + Quoted(hiddenValue) + " shows the field: only yes and true (in any letter case) hide it");
    // The question is whether default is there, not whether it holds anything: default="" states
    // an empty value and passes.
    if (hidden && !param->hasAttribute(L"default"))
      Warning(PlaceOf(param), "a hidden field without default sends an empty value");
    if (!hidden && param->hasAttribute(L"default"))
      Warning(PlaceOf(param, L"default"), "default is sent only by a hidden field: this one sends what is entered");
    if (!hidden && IsBlank(TextOf(param).value_or(L"")))
      Warning(PlaceOf(param), "<param> has no label: its row in the dialog is blank");

    // The type is checked for hidden fields as well, so a misspelt one is reported there too. The
    // choices matter only where the dialog shows buttons.
    bool twoChoice = CheckType(param);
    if (!hidden && twoChoice) CheckSelect(param);
    if (!twoChoice && param->hasAttribute(L"select"))
      Warning(PlaceOf(param, L"select"), "select is used only by a two-choice field (type=\"radio\")");
    // Hidden fields have no row in the dialog. Fields without a name are left out because they are
    // already reported as errors and would otherwise be compared with one another under the empty
    // key.
    if (!hidden && !key.empty()) rows_.push_back({key, twoChoice, PlaceOf(param)});
  }

  // Returns what the loader will make of the field, not what the author seems to have meant: a
  // misspelt radio is reported with a suggestion but still gives false, and the rest of the checks
  // treat it as a text field.
  bool CheckType(Element* param) {
    std::wstring type = param->getAttribute(L"type");
    if (definition_rules::isTwoChoiceType(type.c_str())) return true;
    // No type at all is the normal way to write a text field, so it passes without a finding.
    if (!param->hasAttribute(L"type")) return false;
    std::wstring meant = Closest(type, {L"radio"});
    if (!meant.empty())
      Error(PlaceOf(param, L"type"),
            "type=" + Quoted(type) + " is not radio, so the field is a text field" + DidYouMean(meant));
    else
      Warning(PlaceOf(param, L"type"),
              "type=" + Quoted(type) + " is not radio, so the field is a text field (leave type out for one)");
    return false;
  }

  // A row whose choices are blank can never be filled, and OK refuses an
  // empty row: no site could be registered.
  void CheckSelect(Element* param) {
    std::wstring select = param->getAttribute(L"select");
    const std::string consequence = ": both buttons are blank and OK can never succeed";
    // A missing select is told apart from an unusable one, which has an attribute to point at and
    // a value to explain.
    if (!param->hasAttribute(L"select")) {
      Error(PlaceOf(param), "a two-choice field without select" + consequence);
      return;
    }
    definition_rules::SelectParts parts;
    // The parts are read only after the split has succeeded.
    if (!definition_rules::splitSelect(select.c_str(), parts)) {
      Error(PlaceOf(param, L"select"), "select=" + Quoted(select) +
                                           " does not give two choices (label:value,label:value)" + consequence + "; " +
                                           WhySelectFails(select));
      return;
    }
    // Two choices were found, but their labels can still spoil them. With "Yes:1,Yes:0" both
    // buttons say Yes, and 0 is never sent.
    if (parts.label1.IsEmpty() || parts.label2.IsEmpty())
      Error(PlaceOf(param, L"select"), "select=" + Quoted(select) +
                                           " gives a choice without a label: its button is blank, and picking it "
                                           "leaves the row empty, which OK refuses");
    else if (parts.label1 == parts.label2)
      Warning(PlaceOf(param, L"select"),
              "select=" + Quoted(select) + " gives both choices one label: the second choice's value is never sent");
  }

  std::string path_;
  // Finds tags and attributes in the source text by the numbers in order_.
  SourcePositions positions_;
  fs::path templateFolder_;
  Report& report_;
  // The number of each element's start tag, counted from 0 in document order. The keys are nodes
  // of the Document given to Check, which must stay alive while they are used.
  std::unordered_map<const Node*, size_t> order_;
  // One entry for each visible field with a name, in document order, so that the first use of a
  // key comes first.
  std::vector<RowField> rows_;
};

// The parser's own words, with what they mean for an author where that
// is not plain.
void ReportComplaint(const std::string& path, const Complaint& complaint, Report& report) {
  Place place{path, complaint.line, complaint.column};
  // The kind of complaint is told by its wording alone, so a parser message worded differently
  // falls through to the last branch and is reported as a plain error. The comparisons of rfind
  // with 0 ask whether the message starts with the words.
  const std::string& message = complaint.message;
  // What the parser kept or read the way a browser would works, if not as XML asks.
  if (message.rfind("bare & kept", 0) == 0 || message.find(" read as HTML reads it") != std::string::npos) {
    report.Add(place, Severity::warning, message);
  } else if (message.rfind("Entity '", 0) == 0 && message.find("not defined") != std::string::npos) {
    report.Add(place, Severity::error,
               message +
                   ": the reference does not decode (XML knows &amp; &lt; &gt; &quot; &apos; and "
                   "numeric references such as &#160;)");
  } else if (message.rfind("xmlParseCharRef", 0) == 0) {
    report.Add(place, Severity::error, message + ": the character reference does not decode to a character XML allows");
  } else {
    report.Add(place, Severity::error, message);
  }
}

bool HasNonAscii(std::string_view bytes) {
  // The cast is needed where char is signed: bytes from 0x80 up would be negative there and never
  // pass the comparison.
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0x80) return true;
  return false;
}

// The text the loader reads: the bytes up to the first zero, in the code page.
void CheckCodePage(const std::string& path, std::string_view bytes, const std::wstring& text, Report& report) {
  SourcePositions positions(text);
  std::string codePage = standin::AnsiCodePage();
  std::string declared = DeclaredEncoding(bytes);
  // Bytes that fail are reported alone, without the warning about the declaration. That warning
  // needs a byte beyond ASCII, because plain ASCII reads the same in either code page.
  if (std::optional<size_t> bad = FirstUndecodable(bytes, text)) {
    Position at = positions.At(*bad);
    // The code page suggested has been tried on these very bytes. When none reads them, the advice
    // is to save the file anew instead.
    std::string reads = CodePageThatReads(bytes, declared);
    report.Add({path, at.line, at.column}, Severity::error,
               "bytes not valid in the code page " + codePage + " are read as U+FFFD" +
                   (reads.empty() ? "; save the file in " + codePage
                                  : "; the file reads as " + reads + ": try --codepage " + reads));
  } else if (!declared.empty() && HasNonAscii(bytes) && !SameEncoding(declared, codePage)) {
    report.Add({path, 1, 1}, Severity::warning,
               "the file declares encoding=\"" + declared + "\" but is read in the code page " + codePage +
                   " (--codepage), whatever it declares");
  }
}

}  // namespace

std::vector<RowField> CheckDefinition(const std::string& path, std::string_view bytes, const fs::path& templateFolder,
                                      Report& report) {
  // Must come before the cut at the first zero byte. In UTF-16 the character '<' is the bytes 3C
  // and 00 in one order or the other, so the cut would leave next to nothing and the findings
  // would miss the real cause.
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    report.Add({path, 1, 1}, Severity::error,
               "the file is in UTF-16, which the loader cannot read: save it in UTF-8 (or in the code page)");
    return {};
  }
  // Without a zero byte, find gives npos and the whole file is taken.
  std::string_view read = bytes.substr(0, bytes.find('\0'));
  std::wstring text = standin::DecodeAnsi(read);
  if (read.size() < bytes.size()) {
    // The end of the decoded text is where the zero byte stands, so its position serves for the
    // finding.
    Position at = SourcePositions(text).At(text.size());
    report.Add({path, at.line, at.column}, Severity::warning, "a zero byte: the loader reads the file only up to here");
  }
  CheckCodePage(path, read, text, report);

  // The tree must outlive the checker, which keeps pointers to its nodes; it is freed when this
  // function returns.
  std::unique_ptr<Document> document(DOMImpl::createDocument(L"searchregist"));
  for (const Complaint& complaint : ParseCollectingComplaints(*document, text))
    ReportComplaint(path, complaint, report);
  // The same text goes to the parser and to the checker. With another one the element numbers
  // would lead to the wrong tags.
  return DefinitionChecker(path, text, templateFolder, report).Check(*document);
}

}  // namespace check
