// TXmlDomDocument: a small read-only XML document tree in the shape a DOM offers (document
// element, child nodes, attributes, node names, the text of all descendants). No network, no
// external entities, bounded entity expansion and nesting; whitespace-only text is dropped.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

struct TXmlDomNode {
  String NodeName;  // "#text" for text
  String Value;     // the text of a text node
  std::vector<std::pair<String, String>> Attributes;
  std::vector<std::unique_ptr<TXmlDomNode>> ChildNodes;
  bool IsText() const { return NodeName == u"#text"; }
  // The text of this node and all its descendants, in document order.
  String Text() const;
};

class TXmlDomDocument {
 public:
  // False on a parse error (ErrorCode non-zero, ErrorLine from 1, ErrorReason) or an unreadable file.
  bool Load(const String& FileName);
  bool LoadXML(std::string_view Bytes);
  TXmlDomNode* DocumentElement() const { return FRoot.get(); }
  // The encoding named by the XML declaration ("" without one).
  String DeclaredEncoding;
  Integer ErrorCode = 0;
  Integer ErrorLine = 0;
  String ErrorReason;
  static constexpr Integer MaxDepth = 256;

 private:
  std::unique_ptr<TXmlDomNode> FRoot;
};
