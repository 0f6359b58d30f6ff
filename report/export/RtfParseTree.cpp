/*
 * Parses RTF text into a tree of groups, control words, hex characters, symbols and plain text,
 * and writes the tree back as RTF. Parsed nodes hold offsets into the document's text, so they
 * depend on their TGmlRtf staying alive; a string set later takes the place of the offsets. The
 * constructor parses first and then collects fonts and colours from the finished tree, since both
 * searches go through parent links and sibling order. Malformed input ends in an Exception.
 * Walking and writing use explicit stacks, so nesting depth does not use up the call stack.
 */
#include "report/export/RtfParseTree.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/Formatting.h"

namespace {

// Plain ASCII ranges, independent of the locale: a byte of a UTF-8 sequence is not a letter and
// ends a control word.
bool GmlIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool GmlIsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a character that is no hex digit; ParseNumber relies on that to reject the
// sequence.
Integer GmlHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void GmlRaise(const std::string& Message) { throw Exception(FromAscii(Message)); }

// Fmt may use nothing but %lld for its arguments, as they are all passed as long long. A message
// longer than 159 characters is cut.
std::string GmlPrintf(const char* Fmt, long long A, long long B = 0, long long C = 0, long long D = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, Fmt, A, B, C, D);
  return buf;
}

// The longest control-word name; longer runs of letters go on as text.
constexpr Integer GmlMaxNameLength = 32;
// The most digits a parameter may have; the rest go on as text.
constexpr Integer GmlMaxParamDigits = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGmlNode

TGmlNode::~TGmlNode() = default;

// From here on the stored string replaces the range in the source text, even when Value is empty:
// Copy looks at HasData, not at the length.
void TGmlNode::SetHeader(std::string Value) {
  FHeader.Data = std::move(Value);
  FHeader.HasData = true;
}

void TGmlNode::SetBody(std::string Value) {
  FBody.Data = std::move(Value);
  FBody.HasData = true;
}

// Sets the parent link of the nodes below this one. The node's own parent stays as it was.
void TGmlNode::UpdateParent() {
  // Iterative: the depth of a tree is bounded by the parser, but this costs nothing.
  std::vector<TGmlNode*> todo{this};
  while (!todo.empty()) {
    TGmlNode* n = todo.back();
    todo.pop_back();
    for (auto& s : n->FSubNodes) {
      s->FParent = n;
      todo.push_back(s.get());
    }
  }
}

// Searches the parent's list from the start, so the cost grows with the number of siblings. A node
// without a parent gives -1.
Integer TGmlNode::SelfSubIndex() const {
  if (!FParent) return -1;
  const auto& list = FParent->FSubNodes;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return Integer(i);
  GmlRaise("RTF node is not contained in the list of parent's subnodes");
}

// Last is inclusive, and -1 stands for the last subnode. A node without subnodes raises even for
// (0, -1), because Last becomes -1 and lies before First, so callers check for that first. The
// pointers returned are borrowed from the tree.
TGmlNodeList TGmlNode::Select(Integer First, Integer Last) const {
  if (Last == -1) Last = NodesCount() - 1;
  if (First < 0 || Last < First || Last >= NodesCount())
    GmlRaise(GmlPrintf("Invalid range of subnodes [%lld, %lld]", First, Last));
  TGmlNodeList out;
  for (Integer i = First; i <= Last; ++i) out.push_back(static_cast<TGmlRtfNode*>(FSubNodes[i].get()));
  return out;
}

// Takes the node out of its parent's list, which moves later siblings down by one. With
// DestroyItself the node is deleted here and the result is null, so the caller must not touch it
// again; otherwise ownership passes to the caller. A node without a parent has no owner to take it
// from: nothing is deleted and the result is null.
std::unique_ptr<TGmlNode> TGmlNode::Remove(bool DestroyItself) {
  std::unique_ptr<TGmlNode> self;
  if (FParent) {
    auto& list = FParent->FSubNodes;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
    FParent = nullptr;
  }
  if (DestroyItself) self.reset();
  return self;
}

// ---------------------------------------------------------------------------------------------
// TGmlRtfNode and the node kinds

std::string TGmlRtfNode::Header() const { return FDoc->Copy(FHeader); }
std::string TGmlRtfNode::Body() const { return FDoc->Copy(FBody); }

TGmlRtfNode* TGmlRtfNode::Node(Integer Index) const {
  if (Index < 0 || Index >= NodesCount()) return nullptr;
  return static_cast<TGmlRtfNode*>(FSubNodes[Index].get());
}

// Takes ownership and returns a plain pointer, which stays valid while the node is in the tree,
// even when the list of subnodes grows.
TGmlRtfNode* TGmlRtfNode::Add(std::unique_ptr<TGmlRtfNode> Node) {
  Node->FParent = this;
  FSubNodes.push_back(std::move(Node));
  return static_cast<TGmlRtfNode*>(FSubNodes.back().get());
}

namespace {

bool GmlHeaderIs(const TGmlRtfNode* N, std::string_view Hdr) { return N->Header() == Hdr; }

// Pre-order walk without recursion; Visit returns false to stop.
template <class F>
void GmlWalk(TGmlRtfNode* From, bool IncludeSelf, F Visit) {
  // Each entry is a node and the index of its next child, so the stack is as deep as the tree and
  // not as long as the document.
  std::vector<std::pair<TGmlRtfNode*, Integer>> stack;
  if (IncludeSelf && !Visit(From)) return;
  stack.emplace_back(From, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->NodesCount()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before the child is pushed, because emplace_back may move the entries and
    // leave node and next dangling.
    TGmlRtfNode* child = node->Node(next++);
    if (!Visit(child)) return;
    if (!child->Empty()) stack.emplace_back(child, 0);
  }
}

}  // namespace

// Looks below this node and not at the node itself, and stops at the first match in document
// order.
TGmlRtfNode* TGmlRtfNode::Find(std::string_view Hdr) const {
  TGmlRtfNode* found = nullptr;
  GmlWalk(const_cast<TGmlRtfNode*>(this), false, [&](TGmlRtfNode* n) {
    if (GmlHeaderIs(n, Hdr)) found = n;
    return found == nullptr;
  });
  return found;
}

// Unlike Find, this includes the node itself; RemapRichText needs that to catch an \f standing
// directly among the paragraphs. An empty Hdr matches every node, and a MaxCount below 1 means no
// limit.
TGmlNodeList TGmlRtfNode::FindAll(std::string_view Hdr, Integer MaxCount) {
  TGmlNodeList out;
  GmlWalk(this, true, [&](TGmlRtfNode* n) {
    if (Hdr.empty() || GmlHeaderIs(n, Hdr)) out.push_back(n);
    return MaxCount < 1 || Integer(out.size()) < MaxCount;
  });
  return out;
}

// A plain node, such as the root, writes its children without braces; TGmlRtfGroup adds them.
void TGmlRtfNode::Serialize(std::string& Out) const { SerializeSubNodes(Out, 0, -1); }

void TGmlRtfNode::Serialize(TStream* Stream) const {
  std::string s;
  Serialize(s);
  Stream->WriteBuffer(s.data(), Int64(s.size()));
}

namespace {

// Writes one node of a list; a text that follows a control word is set off by one space (the
// delimiter the reader drops again). A text that writes nothing leaves the need for the space to
// whatever follows it.
void GmlSerializeItem(const TGmlRtfNode* Node, std::string& Out, bool& AfterControl) {
  if (dynamic_cast<const TGmlRtfText*>(Node)) {
    const size_t at = Out.size();
    Node->Serialize(Out);
    // The text is written first and the space put in front of it afterwards, since only then is it
    // known whether anything came out. The control word \b and the text "Hi" become "\b Hi";
    // without the space they would read as one word, \bHi.
    if (Out.size() > at && AfterControl) {
      Out.insert(at, 1, ' ');
      AfterControl = false;
    }
    return;
  }
  Node->Serialize(Out);
  // Hex characters and symbols start with a backslash, which ends a control word by itself, so
  // they need no space and clear the flag.
  AfterControl = dynamic_cast<const TGmlRtfControl*>(Node) != nullptr;
}

}  // namespace

void TGmlRtfNode::SerializeList(std::string& Out, const TGmlNodeList& Nodes) {
  bool afterControl = false;
  for (const TGmlRtfNode* n : Nodes) GmlSerializeItem(n, Out, afterControl);
}

void TGmlRtfNode::SerializeSubNodes(std::string& Out, Integer First, Integer Last) const {
  // An empty node writes nothing. Without this return, Select would raise for it.
  if (Empty()) return;
  if (Last == -1) Last = NodesCount() - 1;
  if (First < 0 || Last >= NodesCount() || Last < First)
    GmlRaise(GmlPrintf("Invalid range [%lld, %lld] for serialization", First, Last));
  SerializeList(Out, Select(First, Last));
}

namespace {

// Groups are written without recursion: deep trees come from untrusted text.
void GmlSerializeGroup(const TGmlRtfNode* Group, std::string& Out) {
  // Every open group keeps its own position and its own pending space, so that writing resumes
  // correctly once an inner group is closed.
  struct TFrame {
    const TGmlRtfNode* Node;
    Integer Next;
    bool AfterControl;
  };
  std::vector<TFrame> stack{{Group, 0, false}};
  Out += '{';
  while (!stack.empty()) {
    TFrame& f = stack.back();
    if (f.Next >= f.Node->NodesCount()) {
      Out += '}';
      stack.pop_back();
      continue;
    }
    // Next is advanced, and AfterControl cleared below, before push_back, which may move the
    // frames and invalidate f.
    const TGmlRtfNode* child = f.Node->Node(f.Next++);
    if (dynamic_cast<const TGmlRtfGroup*>(child)) {
      f.AfterControl = false;
      Out += '{';
      stack.push_back({child, 0, false});
      continue;
    }
    GmlSerializeItem(child, Out, f.AfterControl);
  }
}

}  // namespace

void TGmlRtfGroup::Serialize(std::string& Out) const { GmlSerializeGroup(this, Out); }

void TGmlRtfText::Serialize(std::string& Out) const {
  // Bare line breaks carry no meaning in RTF; a break in the text itself is a control word such as
  // \par.
  for (char c : Body())
    if (c != '\r' && c != '\n') Out += c;
}

void TGmlRtfControl::Serialize(std::string& Out) const {
  Out += '\\';
  Out += Header();
  // The parameter is written whenever there is one, zero included: \b0 switches bold off, while \b
  // switches it on.
  if (FArg) Out += std::to_string(FArgValue);
}

// Raises when there is no parameter, so callers ask HasValue first.
Integer TGmlRtfControl::Value() const {
  if (!FArg) GmlRaise("RTF control word doesn't have a value");
  return FArgValue;
}

void TGmlRtfNumber::Serialize(std::string& Out) const {
  char buf[16];
  // Two digits are required, so 10 is written as \'0a.
  std::snprintf(buf, sizeof buf, "\\'%02x", unsigned(FValue));
  Out += buf;
}

void TGmlRtfSymbol::Serialize(std::string& Out) const {
  Out += '\\';
  Out += Symbol;
}

// A font group without a numbered \f gives -1.
Integer TGmlRtfFont::Index() const {
  auto* f = dynamic_cast<TGmlRtfControl*>(FGroup->Find("f"));
  return f && f->HasValue() ? f->Value() : -1;
}

Integer TGmlRtfFont::Charset() const {
  auto* c = dynamic_cast<TGmlRtfControl*>(FGroup->Find("fcharset"));
  return c && c->HasValue() ? c->Value() : 0;
}

// Takes the first text directly inside the group and skips nested groups: {\f0\fnil Arial;} gives
// "Arial". One closing semicolon is cut off, and a group without text gives an empty name.
std::string TGmlRtfFont::Name() const {
  for (Integer i = 0; i < FGroup->NodesCount(); ++i)
    if (auto* t = dynamic_cast<TGmlRtfText*>(FGroup->Node(i))) {
      std::string name = t->Body();
      if (!name.empty() && name.back() == ';') name.pop_back();
      return name;
    }
  return std::string();
}

std::string TGmlRtfColor::Serialize() const {
  // The three pointers are set and have values, because BuildColorList files a colour only after
  // checking both.
  return "\\red" + std::to_string(R->Value()) + "\\green" + std::to_string(G->Value()) + "\\blue" +
         std::to_string(B->Value());
}

// ---------------------------------------------------------------------------------------------
// TGmlRtf

TGmlRtf::TGmlRtf(std::string Text) : FText(std::move(Text)) {
  // Offsets and lengths in the nodes are 32-bit, so a longer text could not be addressed.
  if (FText.size() > size_t(INT32_MAX)) GmlRaise("RTF text is too long");
  FRoot = std::make_unique<TGmlRtfNode>(this);
  FRoot->FBody.Pos = 0;
  FRoot->FBody.Len = Length();
  Parse();
  if (!FRoot->Empty()) {
    BuildFontList();
    BuildColorList();
  }
}

TGmlRtf::~TGmlRtf() = default;

char TGmlRtf::Char(Integer Pos) const {
  if (Pos < 0 || Pos >= Length())
    GmlRaise(GmlPrintf("The specified index %lld is out of bounds [%lld, %lld]", Pos, 0, Length() - 1));
  return FText[size_t(Pos)];
}

// Lenient where Char is strict: a start outside the text gives an empty string, and a length past
// the end is cut to what is there.
std::string TGmlRtf::Copy(Integer Pos, Integer Len) const {
  if (Pos < 0 || Pos >= Length() || Len <= 0) return std::string();
  return FText.substr(size_t(Pos), size_t(std::min(Len, Length() - Pos)));
}

std::string TGmlRtf::Copy(const TGmlStr& Str) const { return Str.HasData ? Str.Data : Copy(Str.Pos, Str.Len); }

std::string TGmlRtf::Serialize() const {
  std::string s;
  FRoot->Serialize(s);
  return s;
}

void TGmlRtf::Serialize(TStream* Stream) const { FRoot->Serialize(Stream); }

const TGmlRtfFont* TGmlRtf::Font(Integer i) const {
  return i >= 0 && i < FontsCount() ? &FFontList[size_t(i)] : nullptr;
}

const TGmlRtfColor* TGmlRtf::Color(Integer i) const {
  return i >= 0 && i < ColorsCount() ? &FColorList[size_t(i)] : nullptr;
}

// What must contain exactly one %lld, for the offset.
void TGmlRtf::Fail(const char* What, Integer Pos) const { GmlRaise(GmlPrintf(What, Pos)); }

void TGmlRtf::Parse() {
  // Open groups with the offset of their brace; the root at the bottom.
  std::vector<std::pair<TGmlRtfNode*, Integer>> open{{FRoot.get(), -1}};
  FPos = 0;
  while (FPos < Length()) {
    const char c = FText[size_t(FPos)];
    TGmlRtfNode* into = open.back().first;
    if (c == '{') {
      // The stack also counts the root. With 400 groups open it holds 401 entries, so the next
      // opening brace is refused.
      if (Integer(open.size()) > MaxGroupDepth)
        Fail("RTF groups are nested more than 400 deep at offset %lld", FPos);
      auto* g = into->Add(std::make_unique<TGmlRtfGroup>(this));
      open.emplace_back(g, FPos);
      ++FPos;
    } else if (c == '}') {
      // The root has no brace of its own, so a closing brace that would pop it is an error.
      if (open.size() == 1) Fail("RTF text has a closing brace without an opening one at offset %lld", FPos);
      open.pop_back();
      ++FPos;
    } else if (c == '\\') {
      // The order matters: a control word needs a letter and a hex character a quote with two
      // digits, while ParseSymbol accepts any character left over. The first two return null
      // without moving FPos, so the next one starts at the same backslash.
      std::unique_ptr<TGmlRtfNode> n = ParseControl();
      if (!n) n = ParseNumber();
      if (!n) n = ParseSymbol();
      into->Add(std::move(n));
    } else {
      into->Add(ParseText());
    }
  }
  // The offset reported is that of the innermost group still open.
  if (open.size() > 1) Fail("RTF group opened at offset %lld is not closed", open.back().second);
  SetDocument(FRoot.get());
}

// For "\fs24 x" the header is "fs", the value 24, and the space is swallowed, so the next text is
// "x". Returns null if no letter follows the backslash.
std::unique_ptr<TGmlRtfNode> TGmlRtf::ParseControl() {
  const Integer start = FPos + 1;
  Integer p = start;
  while (p < Length() && p - start < GmlMaxNameLength && GmlIsLetter(FText[size_t(p)])) ++p;
  if (p == start) return nullptr;
  auto node = std::make_unique<TGmlRtfControl>(this);
  node->FHeader.Pos = start;
  node->FHeader.Len = p - start;
  // A minus counts only in front of a digit; otherwise it is text.
  bool negative = false;
  if (p + 1 < Length() && FText[size_t(p)] == '-' && GmlIsDigit(FText[size_t(p + 1)])) {
    negative = true;
    ++p;
  }
  const Integer digits = p;
  long long value = 0;
  // Ten digits cannot overflow a long long, so the 32-bit range can be checked after the loop:
  // 9999999999 is read in full and then refused.
  while (p < Length() && p - digits < GmlMaxParamDigits && GmlIsDigit(FText[size_t(p)]))
    value = value * 10 + (FText[size_t(p++)] - '0');
  if (p > digits) {
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
      GmlRaise("RTF control word \\" + FText.substr(size_t(start), size_t(node->FHeader.Len)) + " has the parameter " +
            std::to_string(value) + ", outside the 32-bit range, at offset " + std::to_string(start - 1));
    node->FArg = true;
    node->FArgValue = Integer(value);
  }
  // Exactly one space is the delimiter. A second one belongs to the text and survives being
  // written back.
  if (p < Length() && FText[size_t(p)] == ' ') ++p;
  FPos = p;
  return node;
}

std::unique_ptr<TGmlRtfNode> TGmlRtf::ParseNumber() {
  // The length counts from the backslash, so the three characters read after it exist. \'e9 gives
  // 14 * 16 + 9 = 233. A broken sequence is left to ParseSymbol, which takes \' as a symbol and
  // leaves the rest as text.
  if (Length() - FPos < 4 || FText[size_t(FPos + 1)] != '\'') return nullptr;
  const Integer hi = GmlHexDigit(FText[size_t(FPos + 2)]), lo = GmlHexDigit(FText[size_t(FPos + 3)]);
  if (hi < 0 || lo < 0) return nullptr;
  auto node = std::make_unique<TGmlRtfNumber>(this);
  node->FValue = hi * 16 + lo;
  FPos += 4;
  return node;
}

std::unique_ptr<TGmlRtfNode> TGmlRtf::ParseSymbol() {
  if (FPos + 1 >= Length()) Fail("RTF text ends with a lone backslash at offset %lld", FPos);
  auto node = std::make_unique<TGmlRtfSymbol>(this);
  // Escaped braces and backslashes end up here, which keeps \{ from opening a group in Parse.
  node->Symbol = FText[size_t(FPos + 1)];
  FPos += 2;
  return node;
}

std::unique_ptr<TGmlRtfNode> TGmlRtf::ParseText() {
  const Integer start = FPos;
  // Parse calls this at a character that is none of the three, so at least one is consumed and its
  // loop moves on. Line breaks stay in the body and are dropped on writing.
  while (FPos < Length()) {
    const char c = FText[size_t(FPos)];
    if (c == '\\' || c == '{' || c == '}') break;
    ++FPos;
  }
  auto node = std::make_unique<TGmlRtfText>(this);
  node->FBody.Pos = start;
  node->FBody.Len = FPos - start;
  return node;
}

void TGmlRtf::SetDocument(TGmlNode* Node) {
  // Nodes are created for this document already; only the parent links remain.
  Node->UpdateParent();
}

// The fonts are the groups that follow \fonttbl among its siblings. The list refers to nodes of
// the tree, so these groups have to stay in it while the list is in use.
void TGmlRtf::BuildFontList() {
  TGmlRtfNode* table = FRoot->Find("fonttbl");
  if (!table || !table->Parent()) return;
  auto* parent = static_cast<TGmlRtfNode*>(table->Parent());
  for (Integer i = table->SelfSubIndex() + 1; i < parent->NodesCount(); ++i)
    if (auto* g = dynamic_cast<TGmlRtfGroup*>(parent->Node(i))) FFontList.emplace_back(g);
}

// Reads the components that follow \colortbl. In {\colortbl;\red255\green0\blue0;} the semicolons
// are text and are skipped, so the empty first entry is not filed, and red becomes Color(0), the
// colour that \cf1 names.
void TGmlRtf::BuildColorList() {
  TGmlRtfNode* table = FRoot->Find("colortbl");
  if (!table || !table->Parent()) return;
  auto* parent = static_cast<TGmlRtfNode*>(table->Parent());
  TGmlRtfColor c;
  for (Integer i = table->SelfSubIndex() + 1; i < parent->NodesCount(); ++i) {
    auto* w = dynamic_cast<TGmlRtfControl*>(parent->Node(i));
    if (!w) continue;
    const std::string h = w->Header();
    TGmlRtfControl** slot = h == "red" ? &c.R : h == "green" ? &c.G : h == "blue" ? &c.B : nullptr;
    if (!slot) continue;
    // A slot filled twice, or a component without a value, is no colour.
    if (*slot || !w->HasValue()) GmlRaise("Invalid RTF color table");
    *slot = w;
    // A colour is complete once all three components are in, in whatever order they came; the
    // slots are then cleared for the next one.
    if (c.R && c.G && c.B) {
      FColorList.push_back(c);
      c = TGmlRtfColor();
    }
  }
  // A colour left half filled at the end of the table is refused too. RemapRichText turns that
  // exception into the cell's text.
  if (c.R || c.G || c.B) GmlRaise("Invalid RTF color table");
}
