/*
 * Loads an XML file through libxml2, copies the parsed document into a tree of its own, and
 * answers automation calls from that copy. A load runs from the document object through the file
 * reader and the parser to the tree builder, and comes back as one result holding either a tree or
 * an error code and line. Load failures are thus data the caller asks for, while wrong use of a
 * member goes to FailAutomationCall. Node and list objects pair a shared reference to the tree
 * with a raw pointer into it, so the tree must stay unchanged once it is published.
 */
#include "platform/os/XmlDom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

const String XmlDomProgID = u"Microsoft.XMLDOM";

namespace {

// ---- The tree ----------------------------------------------------------------------------------

struct TXmlNode {
  Integer Type = XmlNodeElement;
  String Name;   // "#text" for text
  String Value;  // the text of a text or attribute node
  std::vector<std::unique_ptr<TXmlNode>> Children;
  std::vector<std::unique_ptr<TXmlNode>> Attributes;

  // Walks depth first in document order, so <a>x<b>y</b>z</a> gives "xyz". Attributes are not
  // visited.
  void AppendText(String& Out) const {
    if (Type != XmlNodeElement) Out += Value;
    for (const auto& c : Children) c->AppendText(Out);
  }
  String Text() const {
    if (Type != XmlNodeElement) return Value;
    String s;
    AppendText(s);
    return s;
  }
};

// A loaded document; node and list objects share it so it outlives a later load of the same
// document object.
struct TXmlTree {
  std::unique_ptr<TXmlNode> Root;
};
using TTreeRef = std::shared_ptr<const TXmlTree>;

// Tree is set only when ErrorCode is 0. The default state, before any load, has neither an error
// nor a tree, so code 0 alone does not promise a tree.
struct TLoadResult {
  TTreeRef Tree;
  Integer ErrorCode = 0;
  Integer ErrorLine = 0;
};

String FromXml(const xmlChar* s) { return s ? UTF8Decode(reinterpret_cast<const char*>(s)) : String(); }

// Keeps the prefix as written and drops the namespace URI. A default namespace has no prefix, so
// its elements get the bare name.
String QualifiedName(const xmlChar* Name, const xmlNs* Ns) {
  String n = FromXml(Name);
  if (Ns && Ns->prefix) n = FromXml(Ns->prefix) + u":" + n;
  return n;
}

// Only the four XML white space characters count; a no-break space is content. An empty string is
// blank.
bool Blank(const String& s) {
  for (Char c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// Copies the parser's tree into ours, expanding references to the document's own internal
// entities within a budget; a reference to an external or undeclared entity fails the load.
class TTreeBuilder {
 public:
  // The budget is 1 MiB plus eight times the input: a 1000-byte document may spend 1,048,576 +
  // 8,000 = 1,056,576 units on expansion.
  TTreeBuilder(xmlDocPtr ADoc, size_t InputSize) : FDoc(ADoc), FBudget((size_t(1) << 20) + InputSize * 8) {}

  std::unique_ptr<TXmlNode> Build(xmlNodePtr Root) {
    auto n = Element(Root, 0);
    return Failed() ? nullptr : std::move(n);
  }
  bool Failed() const { return FErrorCode != 0; }
  Integer ErrorCode() const { return FErrorCode; }
  Integer ErrorLine() const { return FErrorLine; }

 private:
  // The first failure wins, so the code and line name the original cause even if callers fail
  // again while unwinding. An unknown line is reported as 0.
  void Stop(Integer Code, xmlNodePtr At) {
    if (Failed()) return;
    FErrorCode = Code;
    FErrorLine = At ? Integer(xmlGetLineNo(At)) : 0;
    if (FErrorLine < 0) FErrorLine = 0;
  }
  // Counts what entity expansion adds; the document's own text is bounded by the file size.
  bool Spend(size_t n, xmlNodePtr At) {
    if (FEntityDepth == 0) return true;
    // Each piece costs one more than its length, so entities that expand to nothing still use up
    // the budget. Comparing before subtracting keeps the unsigned budget from wrapping below zero.
    if (n + 1 > FBudget) {
      Stop(XML_ERR_ENTITY_LOOP, At);
      return false;
    }
    FBudget -= n + 1;
    return true;
  }
  // The internal entity a reference names, or nullptr after failing.
  xmlEntityPtr Entity(xmlNodePtr Ref) {
    // The depth limit of 16 nested references also ends an entity that refers to itself, directly
    // or through others.
    xmlEntityPtr e = xmlGetDocEntity(FDoc, Ref->name);
    if (!e) Stop(XML_ERR_UNDECLARED_ENTITY, Ref);
    else if (e->etype != XML_INTERNAL_GENERAL_ENTITY && e->etype != XML_INTERNAL_PREDEFINED_ENTITY)
      Stop(XML_ERR_ENTITY_IS_EXTERNAL, Ref);
    else if (FEntityDepth >= 16)
      Stop(XML_ERR_ENTITY_LOOP, Ref);
    else
      return e;
    return nullptr;
  }

  std::unique_ptr<TXmlNode> Element(xmlNodePtr N, Integer Depth) {
    // The root has depth 0, so elements at depths 0 to 255 are accepted. The limit bounds the
    // recursion here and in the later walks and release of the tree.
    if (Depth >= XmlDomMaxDepth) {
      Stop(XML_ERR_INTERNAL_ERROR, N);
      return nullptr;
    }
    auto e = std::make_unique<TXmlNode>();
    e->Name = QualifiedName(N->name, N->ns);
    if (!Spend(e->Name.size(), N)) return nullptr;
    // libxml2 keeps namespace declarations apart from the properties, so xmlns attributes do not
    // show up among the attributes.
    for (xmlAttrPtr a = N->properties; a; a = a->next) {
      auto at = std::make_unique<TXmlNode>();
      at->Type = XmlNodeAttribute;
      at->Name = QualifiedName(a->name, a->ns);
      if (!AttributeText(a->children, at->Value, N) || !Spend(at->Name.size(), N)) return nullptr;
      e->Attributes.push_back(std::move(at));
    }
    if (!Children(N->children, *e, Depth + 1)) return nullptr;
    // Blank text between elements is layout; the blank text of a leaf is its value.
    bool hasElements = false;
    // This has to wait until all children are copied, since a later element can turn earlier blank
    // text into layout. <a> <b/> </a> keeps only b, while <a> </a> keeps its space.
    for (const auto& k : e->Children) hasElements = hasElements || k->Type == XmlNodeElement;
    if (hasElements)
      std::erase_if(e->Children, [](const auto& k) { return k->Type == XmlNodeText && Blank(k->Value); });
    return e;
  }

  // An attribute value is a list of text and entity reference nodes, joined here into one string;
  // an empty list leaves the value empty. Owner is the element, used to give failures a line.
  bool AttributeText(xmlNodePtr First, String& Out, xmlNodePtr Owner) {
    for (xmlNodePtr n = First; n; n = n->next) {
      if (n->type == XML_TEXT_NODE) {
        const String t = FromXml(n->content);
        if (!Spend(t.size(), Owner)) return false;
        Out += t;
      } else if (n->type == XML_ENTITY_REF_NODE) {
        xmlEntityPtr e = Entity(n);
        if (!e) return false;
        // The depth is raised before the entity's content is read because Spend charges nothing at
        // depth 0, and lowered before the result is tested so that it stays balanced on failure.
        ++FEntityDepth;
        const bool ok = e->children ? AttributeText(e->children, Out, Owner) : Spend(0, Owner);
        --FEntityDepth;
        if (!ok) return false;
      }
    }
    return true;
  }

  void AddText(TXmlNode& Into, String t) {
    // Text split by entity references or CDATA sections is one text node.
    if (!Into.Children.empty() && Into.Children.back()->Type == XmlNodeText) {
      // Skipped nodes add nothing to the list, so text on both sides of a comment is joined too:
      // a<!--c-->b becomes one node "ab".
      Into.Children.back()->Value += t;
      return;
    }
    auto n = std::make_unique<TXmlNode>();
    n->Type = XmlNodeText;
    n->Name = u"#text";
    n->Value = std::move(t);
    Into.Children.push_back(std::move(n));
  }

  // Appends in document order to Into, which for an entity reference is still the enclosing
  // element, so expanded content looks as if written in place. False means that Stop has recorded
  // the reason.
  bool Children(xmlNodePtr First, TXmlNode& Into, Integer Depth) {
    for (xmlNodePtr n = First; n; n = n->next) {
      switch (n->type) {
        case XML_ELEMENT_NODE: {
          auto e = Element(n, Depth);
          if (!e) return false;
          Into.Children.push_back(std::move(e));
          break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: {
          String t = FromXml(n->content);
          if (!Spend(t.size(), n)) return false;
          AddText(Into, std::move(t));
          break;
        }
        case XML_ENTITY_REF_NODE: {
          xmlEntityPtr e = Entity(n);
          if (!e) return false;
          if (!e->children && e->content && *e->content) {
            // Content the parser left unparsed (the reference was never checked): refuse
            // rather than guess at its markup.
            Stop(XML_ERR_ENTITY_PROCESSING, n);
            return false;
          }
          ++FEntityDepth;
          // An entity level also uses up a level of element depth, so elements nested by way of
          // entities meet the same limit.
          const bool ok = Spend(0, n) && Children(e->children, Into, Depth + 1);
          --FEntityDepth;
          if (!ok) return false;
          break;
        }
        default:
          break;  // comments, processing instructions
      }
    }
    return true;
  }

  // Borrowed: ParseXml owns the document and keeps it alive while the builder runs.
  xmlDocPtr FDoc;
  size_t FBudget;
  Integer FEntityDepth = 0;
  Integer FErrorCode = 0;
  Integer FErrorLine = 0;
};

// Called from both server start and each parse, so a document made without the registry also finds
// the parser initialised.
void InitParser() {
  static std::once_flag Once;
  std::call_once(Once, [] { xmlInitParser(); });
}

// The parser goes on after some errors; the first one is what the document gets wrong.
struct TFirstError {
  Integer Code = 0;
  Integer Line = 0;
};

// The record of the parse under way on this thread.
thread_local TFirstError* CurrentFirstError = nullptr;

void KeepFirstError(void*, xmlErrorPtr Error) {
  TFirstError* first = CurrentFirstError;
  // Warnings are ignored. Code 0 means nothing is recorded yet, which is why an error without a
  // code is stored as an internal error below.
  if (!first || !Error || Error->level < XML_ERR_ERROR || first->Code != 0) return;
  first->Code = Error->code ? Error->code : XML_ERR_INTERNAL_ERROR;
  first->Line = std::max(0, Error->line);
}

// Reports that reach no parser context (the encoders') go nowhere: failures are in the result.
void Quiet(void*, const char*, ...) {}

TLoadResult ParseXml(const std::string& Bytes) {
  InitParser();
  xmlSetGenericErrorFunc(nullptr, Quiet);
  TLoadResult r;
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) {
    r.ErrorCode = XML_ERR_NO_MEMORY;
    return r;
  }
  TFirstError first;
  CurrentFirstError = &first;
  // Clears the pointer on every way out, before first goes out of scope. The parser context is
  // freed later still, and a report from there finds null and is dropped.
  struct TReset {
    ~TReset() { CurrentFirstError = nullptr; }
  } reset;
  ctxt->sax->serror = KeepFirstError;
  // No XML_PARSE_NOENT (entities stay references, expanded above within a budget), no
  // XML_PARSE_DTDLOAD, no XML_PARSE_HUGE (the parser's own limits on depth and sizes hold).
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
  // The cast to int holds because LoadFile admits at most 256 MiB, 268,435,456 bytes. With no
  // encoding passed, the parser determines it from the bytes.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlCtxtReadMemory(ctxt.get(), Bytes.data(), int(Bytes.size()), nullptr, nullptr, options), xmlFreeDoc);
  if (!doc || !ctxt->wellFormed) {
    const xmlError* e = xmlCtxtGetLastError(ctxt.get());
    // The recorded first error is preferred, then the context's last one, then a general code, so
    // a failed parse does not end up with code 0, which would read as success.
    r.ErrorCode = first.Code ? first.Code : e && e->code ? e->code : XML_ERR_INTERNAL_ERROR;
    r.ErrorLine = first.Code ? first.Line : e ? std::max(0, e->line) : 0;
    return r;
  }
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  if (!root) {
    r.ErrorCode = XML_ERR_DOCUMENT_EMPTY;
    return r;
  }
  // The builder copies names and text, so nothing in the finished tree points into the libxml2
  // document that is freed on return.
  TTreeBuilder b(doc.get(), Bytes.size());
  auto tree = std::make_shared<TXmlTree>();
  tree->Root = b.Build(root);
  if (b.Failed()) {
    r.ErrorCode = b.ErrorCode();
    r.ErrorLine = b.ErrorLine();
    return r;
  }
  r.Tree = std::move(tree);
  return r;
}

TLoadResult LoadFile(const String& FileName) {
  TLoadResult r;
  r.ErrorCode = XML_IO_LOAD_ERROR;
  // Opening at the end makes tellg give the file size, which is checked before memory is taken for
  // it.
  std::ifstream in(UTF8Encode(FileName), std::ios::binary | std::ios::ate);
  if (!in) return r;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > XmlDomMaxFileSize) return r;
  std::string bytes(size_t(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return r;
  return ParseXml(bytes);
}

// ---- The automation objects --------------------------------------------------------------------

class TDomPart : public TAutomationObject {
 protected:
  String Source() const override { return u"XML DOM"; }
  static void ReadOnly(const TAutomationCall& C) {
    C.ExpectProperty();
    if (C.IsPut()) FailAutomationCall(C.Member() + u" is read-only", E_INVALIDARG);
  }
};

// Declared ahead because lists create node objects and node objects create lists.
Variant NodeObject(const TTreeRef& Tree, const TXmlNode* Node);

// The child nodes or the attributes of a node.
class TNodeListObject : public TDomPart {
 public:
  TNodeListObject(TTreeRef ATree, const std::vector<std::unique_ptr<TXmlNode>>* AItems)
      : FTree(std::move(ATree)), FItems(AItems) {}
  AUTOMATION_MEMBERS(u"length", u"item")
  Variant Call(Integer M, const TAutomationCall& C) override {
    if (M == 0) {
      ReadOnly(C);
      return Variant(Integer(FItems->size()));
    }
    C.Expect(1, 1);
    if (C.IsPut()) FailAutomationCall(u"item is read-only", E_INVALIDARG);
    const Variant& a = C.Arg(0);
    if (!VarIsNumeric(a)) FailAutomationCall(u"The index of item must be a number", DISP_E_TYPEMISMATCH);
    const double i = a.AsDouble();
    // Written as a negated range test so that NaN fails as well. The range is tested before the
    // conversion to Int64, which is undefined for values that do not fit. In a list of 3, the
    // indexes 0 and 2 pass while 3 and 1.5 are refused.
    if (!(i >= 0 && i < double(FItems->size())) || i != double(Int64(i)))
      FailAutomationCall(u"Index " + VarToStr(a) + u" is outside the list of " + IntToStr(Integer(FItems->size())) + u" nodes",
           E_INVALIDARG);
    return NodeObject(FTree, (*FItems)[size_t(i)].get());
  }

 private:
  TTreeRef FTree;
  // Points into the tree that FTree holds, and is valid only as long as that reference is.
  const std::vector<std::unique_ptr<TXmlNode>>* FItems;
};

class TNodeObject : public TDomPart {
 public:
  TNodeObject(TTreeRef ATree, const TXmlNode* ANode) : FTree(std::move(ATree)), FNode(ANode) {}
  AUTOMATION_MEMBERS(u"nodeName", u"nodeType", u"text", u"childNodes", u"attributes", u"hasChildNodes")
  Variant Call(Integer M, const TAutomationCall& C) override {
    if (M == 5) {
      C.ExpectProperty();
      return Variant(!FNode->Children.empty());
    }
    ReadOnly(C);
    switch (M) {
      case 0: return Variant(FNode->Name);
      case 1: return Variant(FNode->Type);
      case 2: return Variant(FNode->Text());
      // Text and attribute nodes have no children and give an empty list here, not Null as for
      // attributes.
      case 3: return Variant(static_cast<IDispatch*>(new TNodeListObject(FTree, &FNode->Children)));
      default:
        // Only elements have an attribute collection.
        if (FNode->Type != XmlNodeElement) return Null();
        return Variant(static_cast<IDispatch*>(new TNodeListObject(FTree, &FNode->Attributes)));
    }
  }

 private:
  TTreeRef FTree;
  const TXmlNode* FNode;
};

Variant NodeObject(const TTreeRef& Tree, const TXmlNode* Node) {
  return Variant(static_cast<IDispatch*>(new TNodeObject(Tree, Node)));
}

// Holds copies of the two numbers, so an error object already handed out does not change with the
// next load.
class TParseErrorObject : public TDomPart {
 public:
  TParseErrorObject(Integer ACode, Integer ALine) : FCode(ACode), FLine(ALine) {}
  AUTOMATION_MEMBERS(u"errorCode", u"line")
  Variant Call(Integer M, const TAutomationCall& C) override {
    ReadOnly(C);
    return Variant(M == 0 ? FCode : FLine);
  }

 private:
  Integer FCode, FLine;
};

class TDocumentObject : public TDomPart {
 public:
  AUTOMATION_MEMBERS(u"load", u"parseError", u"documentElement")
  Variant Call(Integer M, const TAutomationCall& C) override {
    switch (M) {
      case 0: {
        C.Expect(1, 1);
        if (C.IsPut()) FailAutomationCall(u"load is a method", E_INVALIDARG);
        if (!VarIsStr(C.Arg(0))) FailAutomationCall(u"load takes a file name", DISP_E_TYPEMISMATCH);
        // Replaces tree, code and line together. After a failed load the previous document is gone
        // from this object, but nodes obtained from it keep their tree alive.
        FLoaded = LoadFile(C.Arg(0).AsString());
        return Variant(FLoaded.ErrorCode == 0);
      }
      case 1:
        ReadOnly(C);
        return Variant(static_cast<IDispatch*>(new TParseErrorObject(FLoaded.ErrorCode, FLoaded.ErrorLine)));
      default:
        ReadOnly(C);
        // True before the first load and after a failed one.
        if (!FLoaded.Tree) return Null();
        return NodeObject(FLoaded.Tree, FLoaded.Tree->Root.get());
    }
  }

 private:
  TLoadResult FLoaded;
};

}  // namespace

Variant CreateXmlDomDocument() { return Variant(static_cast<IDispatch*>(new TDocumentObject)); }

void InitXmlDomServer() {
  InitParser();
  // Each call of the factory gives a separate document object, so clients do not share a loaded
  // document.
  RegisterAutomationServer(XmlDomProgID, [] { return new TDocumentObject; });
}

void DoneXmlDomServer() { UnregisterAutomationServer(XmlDomProgID); }
