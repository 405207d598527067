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

// Where a document keeps its nodes and their texts: one region of address
// space of its own, on an address its size divides, which the document
// opens and which is given back all at once with it. It is reserved whole,
// or, under a limit on address space that refuses that, mapped only as far
// as the document uses it. A node finds its document from its own address,
// and a link to a node or to bytes is the low half of their address, so
// that nodes stay small; making a node costs no allocation of its own.
// What is kept here has no destructor to run.
class NodeArena {
 public:
  static constexpr uintptr_t regionSize = uintptr_t{1} << 32;
  using Offset = uint32_t;

  // Bytes that can grow, such as an element's block or a text's data,
  // held by a node of the region they lie in.
  class Bytes {
   public:
    // Bytes never given a block are empty at the region's start.
    char* data() const { return reinterpret_cast<char*>(BaseOf(this) | offset_); }
    size_t size() const { return size_ & sizeMask; }
    std::string_view view() const { return {data(), size()}; }

   private:
    friend class NodeArena;
    // A block that had to move keeps its room in the word before it, so
    // that it grows where it is for a while; one carved as it was asked
    // for has no more room than it holds, but the last block carved can
    // grow at the region's top.
    static constexpr uint32_t movedMark = uint32_t{1} << 31;
    static constexpr uint32_t sizeMask = movedMark - 1;
    size_t room() const;

    Offset offset_ = 0;
    uint32_t size_ = 0;
  };

  static uintptr_t BaseOf(const void* inRegion) { return reinterpret_cast<uintptr_t>(inRegion) & ~(regionSize - 1); }
  static Offset OffsetOf(const void* inRegion) { return static_cast<Offset>(reinterpret_cast<uintptr_t>(inRegion)); }
  static Document* OwnerOf(const void* node) { return reinterpret_cast<Document*>(BaseOf(node) | documentOffset); }

  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena();

  // The arena of the document being made, whose region holds the document:
  // see Document::operator new.
  explicit NodeArena(Document* owner);
  // Room for a node.
  void* AllocateNode(size_t size, size_t alignment);
  // A region and the document at its start, and their return.
  static void* AllocateDocument(size_t size);
  static void FreeDocument(void* memory);
  // Makes the bytes size long, keeping what they hold up to there; the
  // block may move. Returns where they are.
  char* Resize(Bytes& bytes, size_t size);
  std::wstring_view Keep(std::wstring_view text);

 private:
  struct Area {
    char* top;
    char* committed;
    char* limit;
  };
  // Nothing lies at the region's first offset, which is a link to nothing.
  static constexpr uintptr_t documentOffset = 64;

  char* CarveBytes(size_t size, size_t alignment);
  void Commit(Area& area, char* needed) {
    if (needed > area.committed) CommitMore(area, needed);
  }
  void CommitMore(Area& area, char* needed);
  char* Move(Bytes& bytes, size_t size, size_t room);
  static void Abandon(char* from, size_t size);

  // Nodes from the region's start, bytes from its middle.
  Area nodes_;
  Area bytes_;
};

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

  virtual Document* getOwnerDocument() const { return Owner(); }
  virtual std::wstring getNodeName() const = 0;
  virtual unsigned short getNodeType() const = 0;
  // Makes child the last child, taking it from wherever it was; returns it.
  // Null, and nothing changes, when child is this node or holds it, or was
  // made by another document.
  virtual Node* appendChild(Node* child);
  virtual Node* insertBefore(Node* child, Node* before);
  // Takes child out of this node; returns it, or null when it is not a child.
  virtual Node* removeChild(Node* child);

  Node* getParentNode() const { return At(parent_); }
  Node* getFirstChild() const { return At(firstChild_); }
  Node* getLastChild() const { return firstChild_ != 0 ? At(At(firstChild_)->previous_) : nullptr; }
  Node* getNextSibling() const { return At(next_); }
  Node* getPreviousSibling() const {
    return parent_ != 0 && At(parent_)->firstChild_ != LinkTo(this) ? At(previous_) : nullptr;
  }

 protected:
  // Made in the memory of a document's arena (Document::Make).
  Node() = default;
  Document* Owner() const { return NodeArena::OwnerOf(this); }
  NodeArena& arena() const;

 private:
  using Link = NodeArena::Offset;
  static Link LinkTo(const Node* node) { return node == nullptr ? 0 : NodeArena::OffsetOf(node); }
  // The node linked to lies in this node's region.
  Node* At(Link link) const { return link == 0 ? nullptr : reinterpret_cast<Node*>(NodeArena::BaseOf(this) | link); }
  void Detach();

  Link parent_ = 0;
  Link firstChild_ = 0;
  Link next_ = 0;
  // The sibling before; the first child's is the last child, so that a
  // node needs no link of its own to its last child.
  Link previous_ = 0;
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
      // Where the attribute's name is stored in the element's block.
      const char* position() const { return at_; }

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

  std::wstring getNodeName() const override;
  unsigned short getNodeType() const override { return ELEMENT_NODE; }
  // An attribute keeps its place when set again.
  virtual void setAttribute(const std::wstring& name, const std::wstring& value);
  // The same for a name given as characters and a value of any kind of
  // wide text, as callers mostly give them: no string is made of either.
  void setAttribute(const wchar_t* name, std::wstring_view value) { SetWide(name, value); }
  void setAttribute(const wchar_t* name, const std::wstring& value) { SetWide(name, value); }
  void setAttribute(const wchar_t* name, const wchar_t* value) { SetWide(name, value); }
  // Empty when absent. HTML attribute names are matched without regard to case.
  virtual std::wstring getAttribute(const std::wstring& name) const;
  // The same for a name given as characters, as callers mostly give it: no
  // string is made of it.
  std::wstring getAttribute(const wchar_t* name) const;
  // The same value as the UTF-8 the element keeps, valid until an
  // attribute is set: nothing is decoded or allocated.
  std::string_view getAttributeUtf8(const wchar_t* name) const;
  virtual bool hasAttribute(const std::wstring& name) const;

  // In UTF-8, for the parser and the serializer.
  void setAttributeUtf8(std::string_view name, std::string_view value);
  // Gives an element that has no attributes yet all of its own: a name
  // given twice keeps its first place and takes its last value, as setting
  // them one by one would, without searching the list for each. The list
  // is merged in place; its texts are not views into this element.
  void setAttributesUtf8(std::vector<Attribute>& list);
  std::string_view tagNameUtf8() const;
  // Whether the tag name is name, letters of either case alike: nothing is
  // decoded.
  bool hasTagName(const wchar_t* name) const;
  Attributes attributes() const;
  // The HTML tag identifier of the element's name (DomUtBase.h), found once.
  int tagId() const;

 private:
  friend class Document;
  explicit Element(std::string_view utf8TagName);

  bool IsHtml() const;
  // Where the attribute starts in the block, null when absent; the name in
  // UTF-8 or wide.
  template <class Name>
  const char* Find(Name name) const;
  std::wstring ValueOf(std::wstring_view name) const;
  void SetWide(std::wstring_view name, std::wstring_view value);
  std::string_view ValueUtf8(std::wstring_view name) const;
  void SetValueAt(const char* at, std::string_view value);
  void Append(std::string_view name, std::string_view value);
  // The bytes from..to (offsets) of the block become size bytes, what
  // follows them moved; returns where they start.
  char* Splice(size_t from, size_t to, size_t size);

  // The block's first byte until the tag identifier is found.
  static constexpr unsigned char unknownTagId = 0x7f;
  // Marks a first byte whose identifier's name, as the table of HTML tags
  // spells it, is the tag name, which the block then leaves out.
  static constexpr unsigned char namedByTagId = 0x80;
  // One block in the document's arena: the tag identifier once found, the
  // tag name unless the identifier gives it, then each attribute's name and
  // value, each text after its length.
  NodeArena::Bytes block_;
};

class HOST_API Text : public Node {
 public:
  std::wstring getNodeName() const override { return L"#text"; }
  unsigned short getNodeType() const override { return TEXT_NODE; }
  virtual std::wstring getTextData() const;
  virtual void appendData(const std::wstring& data);

  void appendUtf8(std::string_view data);
  std::string_view dataUtf8() const { return data_.view(); }

 private:
  friend class Document;
  explicit Text(std::string_view utf8Data);

  NodeArena::Bytes data_;
};

class HOST_API Comment : public Node {
 public:
  std::wstring getNodeName() const override { return L"#comment"; }
  unsigned short getNodeType() const override { return COMMENT_NODE; }
  virtual std::wstring getData() const { return std::wstring(data_); }

 private:
  friend class Document;
  explicit Comment(std::wstring_view data) : data_(arena().Keep(data)) {}

  std::wstring_view data_;
};

class HOST_API ProcessingInstruction : public Node {
 public:
  std::wstring getNodeName() const override { return std::wstring(target_); }
  unsigned short getNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
  virtual std::wstring getData() const { return std::wstring(data_); }

 private:
  friend class Document;
  ProcessingInstruction(std::wstring_view target, std::wstring_view data)
      : target_(arena().Keep(target)), data_(arena().Keep(data)) {}

  std::wstring_view target_;
  std::wstring_view data_;
};

class HOST_API DocumentType : public Node {
 public:
  std::wstring getNodeName() const override { return std::wstring(name_); }
  unsigned short getNodeType() const override { return DOCUMENT_TYPE_NODE; }
  virtual std::wstring getPublicId() const { return std::wstring(publicId_); }
  virtual std::wstring getSystemId() const { return std::wstring(systemId_); }

 private:
  friend class Document;
  DocumentType(std::wstring_view name, std::wstring_view publicId, std::wstring_view systemId)
      : name_(arena().Keep(name)), publicId_(arena().Keep(publicId)), systemId_(arena().Keep(systemId)) {}

  std::wstring_view name_;
  std::wstring_view publicId_;
  std::wstring_view systemId_;
};

class HOST_API Document : public Node {
 public:
  // "HTML" makes an HTML document; any other name an XML one.
  explicit Document(const std::wstring& name);
  ~Document() override;
  // A document lies at the start of memory its nodes may lie in, and is
  // made only with new (DOMImpl::createDocument).
  static void* operator new(size_t size) { return NodeArena::AllocateDocument(size); }
  static void operator delete(void* memory) { NodeArena::FreeDocument(memory); }

  std::wstring getNodeName() const override { return L"#document"; }
  unsigned short getNodeType() const override { return DOCUMENT_NODE; }
  // The plug-in calls these two as the entries that follow each other in
  // the virtual table: nothing virtual may come between them.
  virtual std::wstring getMarkup() const;
  // Merges adjacent text nodes, so that the tree is what a parse of its
  // markup gives back.
  virtual bool prepareOutput();
  virtual bool isHTML() const { return html_; }

  // Hands the text getMarkup returns to piece a part at a time, each about
  // markupPiece characters long, so that it is never held whole.
  void writeMarkup(const std::function<void(std::wstring_view)>& piece) const;
  static constexpr size_t markupPiece = 1 << 16;
  // The same markup as UTF-8 bytes, pieces of about markupPiece bytes.
  void writeMarkupUtf8(const std::function<void(std::string_view)>& piece) const;

  // Change recording for undo; nothing is recorded here either way.
  void enableRecord(bool on) { recording_ = on; }

  // Parses text and appends what it holds to parent (the document when
  // null); replaceContent first removes the parent's children. Below a
  // parent, HTML adds what the fragment's HEAD and BODY hold, and XML every
  // top-level node. Malformed input gives whatever could be parsed. Returns
  // the number of nodes added at the top.
  int createNodes(const wchar_t* text, int length, Node* parent, bool replaceContent);
  // The same for text already in UTF-8, as the parser reads it.
  int createNodesUtf8(std::string_view text, Node* parent, bool replaceContent);

  Element* getDocumentElement() const;
  // The first BODY element below from (the document when null), in
  // document order; with deep false only among the document element's children.
  Element* getBODYElement(Node* from, bool deep) const;
  Element* createElement(const std::wstring& tagName);
  Text* createTextNode(const std::wstring& data);
  // The same for names and texts given as characters or views.
  Element* createElement(const wchar_t* tagName);
  Text* createTextNode(const wchar_t* data);
  Text* createTextNode(std::wstring_view data);
  Element* createElementUtf8(std::string_view tagName);
  Text* createTextNodeUtf8(std::string_view data);
  Comment* createComment(const std::wstring& data);
  ProcessingInstruction* createProcessingInstruction(const std::wstring& target, const std::wstring& data);
  DocumentType* createDocumentType(const std::wstring& name, const std::wstring& publicId,
                                   const std::wstring& systemId);
  // Takes the node out of the tree with its descendants; false when it was
  // not in a tree. The node stays allocated until the document goes.
  bool deleteNodes(Node* node);

 private:
  friend class Node;
  template <class T, class... Args>
  T* Make(Args&&... args);

  bool html_;
  bool recording_ = true;
  // Every node the document made, freed with it.
  NodeArena arena_{this};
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
