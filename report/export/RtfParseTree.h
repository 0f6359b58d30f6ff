// TGmlRtf parses a rich text (8-bit RTF) into a tree of nodes that can be searched, edited in
// place and written back: the RTF export uses it to cut the paragraphs out of a rich-text
// object and renumber its fonts and colours onto the document's own tables.
//
// Nodes keep slices of the document text instead of copies; a header or body that has been
// overwritten keeps its own text. The document owns the whole tree; lists returned by Select and
// FindAll are views.
//
// Rich text comes from report files and is not trusted: nesting deeper than MaxGroupDepth, a
// parameter outside 32 bits, an unclosed group, a stray closing brace or a lone backslash at
// the end raise Exception with a message naming the place, never a crash.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/rtl/System.h"

class TGmlRtf;

// A slice [Pos, Pos + Len) of the document text, or Data when that has been set.
struct TGmlStr {
  Integer Pos = 0;
  Integer Len = 0;
  std::string Data;
  bool HasData = false;
};

class TGmlRtfNode;
using TGmlNodeList = std::vector<TGmlRtfNode*>;

class TGmlNode {
 public:
  virtual ~TGmlNode();
  TGmlNode(const TGmlNode&) = delete;
  TGmlNode& operator=(const TGmlNode&) = delete;

  virtual std::string Header() const = 0;
  virtual std::string Body() const = 0;
  void SetHeader(std::string Value);
  void SetBody(std::string Value);

  Integer NodesCount() const { return Integer(FSubNodes.size()); }
  bool Empty() const { return FSubNodes.empty(); }
  TGmlNode* Parent() const { return FParent; }
  // Links every sub-node, at every level, to its parent.
  void UpdateParent();
  // The position among the parent's sub-nodes; -1 without a parent.
  Integer SelfSubIndex() const;
  // A view of sub-nodes First..Last (Last -1: the last one).
  TGmlNodeList Select(Integer First, Integer Last) const;
  // Takes the node out of its parent; the node is returned to the caller, or destroyed with its
  // sub-tree when DestroyItself is set (then the result is empty).
  std::unique_ptr<TGmlNode> Remove(bool DestroyItself);
  void DestroyTree() { FSubNodes.clear(); }

 protected:
  TGmlNode() = default;
  friend class TGmlRtf;
  friend class TGmlRtfNode;

  TGmlStr FHeader;
  TGmlStr FBody;
  TGmlNode* FParent = nullptr;
  std::vector<std::unique_ptr<TGmlNode>> FSubNodes;
};

class TGmlRtfNode : public TGmlNode {
 public:
  explicit TGmlRtfNode(TGmlRtf* Doc) : FDoc(Doc) {}

  std::string Header() const override;
  std::string Body() const override;
  TGmlRtf* Document() const { return FDoc; }

  // The sub-node at Index, nil outside 0..NodesCount - 1.
  TGmlRtfNode* Node(Integer Index) const;
  // Pre-order search below this node (the node itself excluded) for a header equal to Hdr.
  TGmlRtfNode* Find(std::string_view Hdr) const;
  // Every node of the sub-tree, this node included, in pre-order whose header is Hdr (every
  // node for an empty Hdr); at most MaxCount of them when MaxCount >= 1.
  TGmlNodeList FindAll(std::string_view Hdr, Integer MaxCount = 0);

  virtual void Serialize(std::string& Out) const;
  void Serialize(TStream* Stream) const;
  // Sub-nodes First..Last (Last -1: the last one); a space after a control word that a text
  // follows.
  void SerializeSubNodes(std::string& Out, Integer First, Integer Last) const;
  // A list of nodes of one parent, written in order with the same spacing rule.
  static void SerializeList(std::string& Out, const TGmlNodeList& Nodes);

  // A sub-node appended at the end (owned by this node).
  TGmlRtfNode* Add(std::unique_ptr<TGmlRtfNode> Node);

 protected:
  TGmlRtf* FDoc;
};

class TGmlRtfGroup : public TGmlRtfNode {
 public:
  using TGmlRtfNode::TGmlRtfNode;
  void Serialize(std::string& Out) const override;
};

class TGmlRtfText : public TGmlRtfNode {
 public:
  using TGmlRtfNode::TGmlRtfNode;
  void Serialize(std::string& Out) const override;
};

class TGmlRtfControl : public TGmlRtfNode {
 public:
  using TGmlRtfNode::TGmlRtfNode;
  void Serialize(std::string& Out) const override;
  bool HasValue() const { return FArg; }
  // Raises Exception "RTF control word doesn't have a value" without a parameter.
  Integer Value() const;
  void SetValue(Integer V) {
    FArg = true;
    FArgValue = V;
  }

 private:
  friend class TGmlRtf;
  bool FArg = false;
  Integer FArgValue = 0;
};

class TGmlRtfNumber : public TGmlRtfNode {
 public:
  using TGmlRtfNode::TGmlRtfNode;
  void Serialize(std::string& Out) const override;
  Integer Value() const { return FValue; }

 private:
  friend class TGmlRtf;
  Integer FValue = 0;
};

class TGmlRtfSymbol : public TGmlRtfNode {
 public:
  using TGmlRtfNode::TGmlRtfNode;
  void Serialize(std::string& Out) const override;
  char Symbol = 0;
};

// A font-table entry: a group of the font table read through this interface.
class TGmlRtfFont {
 public:
  explicit TGmlRtfFont(TGmlRtfNode* Group) : FGroup(Group) {}
  // The parameter of the first "f" (-1 without one).
  Integer Index() const;
  // The parameter of the first "fcharset" (0 without one).
  Integer Charset() const;
  // The first text among the group's own sub-nodes, without one trailing ";".
  std::string Name() const;
  TGmlRtfNode* Group() const { return FGroup; }

 private:
  TGmlRtfNode* FGroup;
};

// A colour-table entry; the three controls belong to the tree.
class TGmlRtfColor {
 public:
  TGmlRtfControl* R = nullptr;
  TGmlRtfControl* G = nullptr;
  TGmlRtfControl* B = nullptr;
  // "\red%d\green%d\blue%d".
  std::string Serialize() const;
};

class TGmlRtf {
 public:
  // Deeper nesting of groups is refused.
  static constexpr Integer MaxGroupDepth = 400;

  explicit TGmlRtf(std::string Text);
  ~TGmlRtf();
  TGmlRtf(const TGmlRtf&) = delete;
  TGmlRtf& operator=(const TGmlRtf&) = delete;

  TGmlRtfNode* Root() const { return FRoot.get(); }
  Integer Length() const { return Integer(FText.size()); }
  const std::string& Text() const { return FText; }
  // Raises "The specified index %d is out of bounds [%d, %d]" outside the text.
  char Char(Integer Pos) const;
  // The slice, cut to the text's end; empty when nothing is left.
  std::string Copy(Integer Pos, Integer Len) const;
  std::string Copy(const TGmlStr& Str) const;

  std::string Serialize() const;
  void Serialize(TStream* Stream) const;

  Integer FontsCount() const { return Integer(FFontList.size()); }
  // The font-table entry i; nil outside 0..FontsCount - 1.
  const TGmlRtfFont* Font(Integer i) const;
  Integer ColorsCount() const { return Integer(FColorList.size()); }
  // Entry i is the colour the text calls i + 1; nil outside the list.
  const TGmlRtfColor* Color(Integer i) const;

 private:
  void Parse();
  [[noreturn]] void Fail(const char* What, Integer Pos) const;
  std::unique_ptr<TGmlRtfNode> ParseControl();
  std::unique_ptr<TGmlRtfNode> ParseNumber();
  std::unique_ptr<TGmlRtfNode> ParseSymbol();
  std::unique_ptr<TGmlRtfNode> ParseText();
  void SetDocument(TGmlNode* Node);
  void BuildFontList();
  void BuildColorList();

  std::string FText;
  std::unique_ptr<TGmlRtfNode> FRoot;
  Integer FPos = 0;
  std::vector<TGmlRtfFont> FFontList;
  std::vector<TGmlRtfColor> FColorList;
};
