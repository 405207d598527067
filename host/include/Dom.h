// The host's document object model. A Document owns every node it made or
// parsed, until DOM::deleteDocument frees it with all of them; detaching a
// node (deleteNodes) frees nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HostApi.h"

class Document;

class HOST_API Node {
 public:
  enum NodeType : unsigned short {
    ELEMENT_NODE = 1,
    TEXT_NODE = 3,
    PROCESSING_INSTRUCTION_NODE = 7,
    COMMENT_NODE = 8,
    DOCUMENT_NODE = 9,
    DOCUMENT_TYPE_NODE = 10
  };

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node();

  virtual Document* getOwnerDocument() const { return owner_; }
  virtual std::wstring getNodeName() const = 0;
  virtual unsigned short getNodeType() const = 0;
  // Makes child the last child, taking it from wherever it was; returns it.
  virtual Node* appendChild(Node* child);
  virtual Node* insertBefore(Node* child, Node* before);
  // Takes child out of this node; returns it, or null when it is not a child.
  virtual Node* removeChild(Node* child);

  Node* getParentNode() const { return parent_; }
  Node* getFirstChild() const { return firstChild_; }
  Node* getLastChild() const { return lastChild_; }
  Node* getNextSibling() const { return next_; }
  Node* getPreviousSibling() const { return previous_; }

 protected:
  explicit Node(Document* owner) : owner_(owner) {}

 private:
  void Detach();

  Document* owner_;
  Node* parent_ = nullptr;
  Node* firstChild_ = nullptr;
  Node* lastChild_ = nullptr;
  Node* next_ = nullptr;
  Node* previous_ = nullptr;
};

// Names, attribute values and text are kept in UTF-8 inside the tree, a
// quarter of their wide size; the operations take and give wide strings.
class HOST_API Element : public Node {
 public:
  using Attribute = std::pair<std::string_view, std::string_view>;

  // The attributes in the order set, as views into the element, valid
  // until an attribute is set.
  class HOST_API Attributes {
   public:
    class Iterator {
     public:
      explicit Iterator(const char* at) : at_(at) {}
      Attribute operator*() const;
      Iterator& operator++();
      bool operator!=(const Iterator& other) const { return at_ != other.at_; }

     private:
      const char* at_;
    };
    Attributes(const char* begin, const char* end) : begin_(begin), end_(end) {}
    Iterator begin() const { return Iterator(begin_); }
    Iterator end() const { return Iterator(end_); }

   private:
    const char* begin_;
    const char* end_;
  };

  Element(Document* owner, std::string_view utf8TagName);
  ~Element() override;

  std::wstring getNodeName() const override;
  unsigned short getNodeType() const override { return ELEMENT_NODE; }
  // An attribute keeps its place when set again.
  virtual void setAttribute(const std::wstring& name, const std::wstring& value);
  // Empty when absent. HTML attribute names are matched without regard to case.
  virtual std::wstring getAttribute(const std::wstring& name) const;
  virtual bool hasAttribute(const std::wstring& name) const;

  // In UTF-8, for the parser and the serializer.
  void setAttributeUtf8(std::string_view name, std::string_view value);
  // Gives an element that has no attributes yet all of its own: a name
  // given twice keeps its first place and takes its last value, as setting
  // them one by one would, without searching the list for each. The list
  // is merged in place.
  void setAttributesUtf8(std::vector<Attribute>& list);
  std::string_view tagNameUtf8() const;
  Attributes attributes() const;
  // The HTML tag identifier of the element's name (DomUtBase.h), found once.
  int tagId() const;

 private:
  bool SameName(std::string_view a, std::string_view b) const;
  bool NameLess(std::string_view a, std::string_view b) const;
  bool MayRepeatName(const std::vector<Attribute>& list) const;
  void MergeRepeatedNames(std::vector<Attribute>& list) const;
  // Where the attribute starts in the block, null when absent.
  const char* Find(std::string_view utf8Name) const;
  void Replace(size_t from, size_t to, const std::vector<Attribute>& with);

  // One block: the tag name, then each attribute's name and value, each
  // text after its length. An element costs one allocation however many
  // attributes it has, and no spare room.
  std::unique_ptr<char[]> block_;
  uint32_t blockSize_ = 0;
  mutable int tagId_ = -1;
};

class HOST_API Text : public Node {
 public:
  Text(Document* owner, std::string utf8Data) : Node(owner), data_(std::move(utf8Data)) {}

  std::wstring getNodeName() const override { return L"#text"; }
  unsigned short getNodeType() const override { return TEXT_NODE; }
  virtual std::wstring getTextData() const;
  virtual void appendData(const std::wstring& data);

  void appendUtf8(std::string_view data) { data_ += data; }
  const std::string& dataUtf8() const { return data_; }

 private:
  std::string data_;
};

class HOST_API Comment : public Node {
 public:
  Comment(Document* owner, std::wstring data) : Node(owner), data_(std::move(data)) {}

  std::wstring getNodeName() const override { return L"#comment"; }
  unsigned short getNodeType() const override { return COMMENT_NODE; }
  virtual std::wstring getData() const { return data_; }

 private:
  std::wstring data_;
};

class HOST_API ProcessingInstruction : public Node {
 public:
  ProcessingInstruction(Document* owner, std::wstring target, std::wstring data)
      : Node(owner), target_(std::move(target)), data_(std::move(data)) {}

  std::wstring getNodeName() const override { return target_; }
  unsigned short getNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
  virtual std::wstring getData() const { return data_; }

 private:
  std::wstring target_;
  std::wstring data_;
};

class HOST_API DocumentType : public Node {
 public:
  DocumentType(Document* owner, std::wstring name, std::wstring publicId, std::wstring systemId)
      : Node(owner), name_(std::move(name)), publicId_(std::move(publicId)), systemId_(std::move(systemId)) {}

  std::wstring getNodeName() const override { return name_; }
  unsigned short getNodeType() const override { return DOCUMENT_TYPE_NODE; }
  virtual std::wstring getPublicId() const { return publicId_; }
  virtual std::wstring getSystemId() const { return systemId_; }

 private:
  std::wstring name_;
  std::wstring publicId_;
  std::wstring systemId_;
};

class HOST_API Document : public Node {
 public:
  // "HTML" makes an HTML document; any other name an XML one.
  explicit Document(const std::wstring& name);
  ~Document() override;

  std::wstring getNodeName() const override { return L"#document"; }
  unsigned short getNodeType() const override { return DOCUMENT_NODE; }
  virtual std::wstring getMarkup() const;
  // Hands the text getMarkup returns to piece a part at a time, each about
  // markupPiece characters long, so that it is never held whole.
  virtual void writeMarkup(const std::function<void(std::wstring_view)>& piece) const;
  static constexpr size_t markupPiece = 1 << 16;
  // The same markup as UTF-8 bytes, pieces of about markupPiece bytes.
  void writeMarkupUtf8(const std::function<void(std::string_view)>& piece) const;
  // About how many bytes the markup takes in UTF-8.
  virtual size_t estimatedMarkupBytes() const;
  // Merges adjacent text nodes, so that the tree is what a parse of its
  // markup gives back.
  virtual bool prepareOutput();
  virtual bool isHTML() const { return html_; }

  // Change recording for undo; nothing is recorded here either way.
  void enableRecord(bool on) { recording_ = on; }

  // Parses text and appends what it holds to parent (the document when
  // null); replaceContent first removes the parent's children. Malformed
  // input gives whatever could be parsed. Returns the number of nodes added
  // at the top.
  int createNodes(const wchar_t* text, int length, Node* parent, bool replaceContent);

  Element* getDocumentElement() const;
  // The first BODY element below from (the document when null), in
  // document order; with deep false only among the document element's children.
  Element* getBODYElement(Node* from, bool deep) const;
  Element* createElement(const std::wstring& tagName);
  Text* createTextNode(const std::wstring& data);
  Element* createElementUtf8(std::string_view tagName);
  Text* createTextNodeUtf8(std::string data);
  Comment* createComment(const std::wstring& data);
  ProcessingInstruction* createProcessingInstruction(const std::wstring& target, const std::wstring& data);
  DocumentType* createDocumentType(const std::wstring& name, const std::wstring& publicId,
                                   const std::wstring& systemId);
  // Takes the node out of the tree with its descendants; false when it was
  // not in a tree. The node stays allocated until the document goes.
  bool deleteNodes(Node* node);

 private:
  template <class T, class... Args>
  T* Make(Args&&... args);

  bool html_;
  bool recording_ = true;
  std::vector<std::unique_ptr<Node>> nodes_;
};

class HOST_API DOM {
 public:
  // The host's DOM service, or null when the host has none.
  static DOM* getDOM();
  virtual ~DOM();
  virtual void deleteDocument(Document* document);
};

class HOST_API DOMImpl {
 public:
  static Document* createDocument(const std::wstring& name);
};
