#include "platform/os/XmlDom.h"

#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/rtl/CodePages.h"

namespace {

String FromQ(const QStringView s) { return String(reinterpret_cast<const Char*>(s.utf16()), size_t(s.size())); }

void AppendText(const TXmlDomNode& N, String& Out) {
  if (N.IsText()) Out += N.Value;
  for (const auto& c : N.ChildNodes) AppendText(*c, Out);
}

bool Blank(const String& s) {
  for (Char c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

}  // namespace

String TXmlDomNode::Text() const {
  String s;
  AppendText(*this, s);
  return s;
}

bool TXmlDomDocument::Load(const String& FileName) {
  std::ifstream in(UTF8Encode(FileName), std::ios::binary);
  if (!in) {
    ErrorCode = 2;
    ErrorLine = 0;
    ErrorReason = u"Cannot open file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return LoadXML(ss.str());
}

bool TXmlDomDocument::LoadXML(std::string_view Bytes) {
  FRoot.reset();
  ErrorCode = 0;
  ErrorLine = 0;
  ErrorReason.clear();
  DeclaredEncoding.clear();
  QXmlStreamReader r(QByteArray(Bytes.data(), qsizetype(Bytes.size())));
  r.setNamespaceProcessing(false);
  r.setEntityExpansionLimit(4096);
  std::unique_ptr<TXmlDomNode> root;
  std::vector<TXmlDomNode*> open;
  auto fail = [&](Integer Code, const String& Why) {
    ErrorCode = Code;
    ErrorLine = Integer(r.lineNumber());
    ErrorReason = Why;
    return false;
  };
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartDocument) DeclaredEncoding = FromQ(r.documentEncoding());
    if (t == QXmlStreamReader::StartElement) {
      if (Integer(open.size()) >= MaxDepth) return fail(3, u"Elements nested too deeply");
      auto n = std::make_unique<TXmlDomNode>();
      n->NodeName = FromQ(r.qualifiedName());
      for (const QXmlStreamAttribute& a : r.attributes())
        n->Attributes.emplace_back(FromQ(a.qualifiedName()), FromQ(a.value()));
      TXmlDomNode* raw = n.get();
      if (open.empty()) root = std::move(n);
      else open.back()->ChildNodes.push_back(std::move(n));
      open.push_back(raw);
    } else if (t == QXmlStreamReader::EndElement) {
      // Blank text between elements is layout; the blank text of a leaf is its value.
      auto& kids = open.back()->ChildNodes;
      const bool hasElements =
          std::any_of(kids.begin(), kids.end(), [](const auto& k) { return !k->IsText(); });
      if (hasElements)
        kids.erase(std::remove_if(kids.begin(), kids.end(),
                                  [](const auto& k) { return k->IsText() && Blank(k->Value); }),
                   kids.end());
      open.pop_back();
    } else if (t == QXmlStreamReader::Characters && !open.empty()) {
      String v = FromQ(r.text());
      auto& kids = open.back()->ChildNodes;
      // Text split by entity references is one text node.
      if (!kids.empty() && kids.back()->IsText()) {
        kids.back()->Value += v;
        continue;
      }
      auto n = std::make_unique<TXmlDomNode>();
      n->NodeName = u"#text";
      n->Value = std::move(v);
      kids.push_back(std::move(n));
    } else if (t == QXmlStreamReader::EntityReference) {
      return fail(4, u"Unresolved entity " + FromQ(r.name()));
    }
  }
  if (r.hasError()) return fail(Integer(r.error()), FromQ(r.errorString()));
  if (!root) return fail(1, u"No document element");
  FRoot = std::move(root);
  return true;
}
