// Writing of the document outline: the report's outline items whose pages were exported, as
// bookmarks that open their page at the item's position.
#include "report/export/PdfOutline.h"

#include <cmath>
#include <memory>

#include "report/export/PdfExportFilter.h"

TESSOR_IMPLEMENT_CLASS(TfrxPDFOutlineNode, TObject)

TfrxPDFOutlineNode::~TfrxPDFOutlineNode() {
  // Siblings are freed in a loop, not by recursion along the chain.
  TfrxPDFOutlineNode* next = Next;
  // The chain is detached first, and each sibling is cut from its successor before it is deleted,
  // so no destructor finds a Next to follow. Recursion then goes only as deep as the outline's
  // levels, not as long as a list of siblings.
  Next = nullptr;
  delete First;
  while (next) {
    TfrxPDFOutlineNode* after = next->Next;
    next->Next = nullptr;
    delete next;
    next = after;
  }
}

class TfrxPDFOutlineWriter {
 public:
  explicit TfrxPDFOutlineWriter(TfrxPDFExport* E) : FExport(E) {}

  // Position of the page among the exported pages, -1 when it was not exported.
  Integer ExportedPosition(Integer PageIndex) const {
    for (size_t k = 0; k < FExport->FPages.size(); ++k)
      if (FExport->FPages[k]->Index == PageIndex) return Integer(k);
    return -1;
  }

  // Copies one level of the source under Parent, then each item's children. N is the last object
  // number given out, and numbers run parent first, then children, then the next sibling. With N
  // at 11, an item gets 12, its two children 13 and 14, and the next sibling 15.
  void BuildOutlineTree(TfrxCustomOutline* Source, TfrxPDFOutlineNode* Parent, Integer& N) {
    TfrxPDFOutlineNode* prev = nullptr;
    const Integer count = Source->Count();
    for (Integer i = 0; i < count; ++i) {
      String text;
      Integer page = 0, top = 0;
      Source->GetItem(i, text, page, top);
      // The test comes before LevelDown, so an item whose page was not exported is left out
      // together with all items below it.
      if (ExportedPosition(page) < 0) continue;
      auto* node = new TfrxPDFOutlineNode();
      node->Title = text;
      node->Dest = page;
      node->Top = top;
      node->Prev = prev;
      node->Number = ++N;
      node->Parent = Parent;
      if (prev)
        prev->Next = node;
      else
        Parent->First = node;
      prev = node;
      // The source keeps a current level, so each LevelDown must be matched by a LevelUp before
      // the next item of this level is read.
      Source->LevelDown(i);
      Integer inner = N;
      BuildOutlineTree(Source, node, inner);
      // The recursion counted in its own copy, so N is moved past the whole subtree here.
      N += node->CountTree;
      Source->LevelUp();
      Parent->Count += 1;
      Parent->CountTree += node->CountTree + 1;
    }
    Parent->Last = prev;
  }

  // Writes each node followed by its subtree, the same order in which BuildOutlineTree numbered
  // them. /Next, /First and /Last name objects not yet written, so the numbers from AddObject must
  // equal the planned ones; adding another object in between would break these links.
  void WriteOutlineTree(TfrxPDFOutlineNode* Node) {
    TStream* pdf = FExport->pdf;
    for (; Node; Node = Node->Next) {
      Node->Number = FExport->AddObject();
      TfrxPDFExport::WriteLineA(pdf, PDFObjectHeader(Node->Number));
      TfrxPDFExport::WriteLineA(pdf, "<<");
      TfrxPDFExport::WriteLineA(pdf, "/Title " + FExport->EncodeTextString(Node->Title, Node->Number));
      TfrxPDFExport::WriteLineA(pdf, "/Parent " + PDFObjectRef(Node->Parent->Number));
      if (Node->Prev) TfrxPDFExport::WriteLineA(pdf, "/Prev " + PDFObjectRef(Node->Prev->Number));
      if (Node->Next) TfrxPDFExport::WriteLineA(pdf, "/Next " + PDFObjectRef(Node->Next->Number));
      if (Node->First) {
        TfrxPDFExport::WriteLineA(pdf, "/First " + PDFObjectRef(Node->First->Number));
        TfrxPDFExport::WriteLineA(pdf, "/Last " + PDFObjectRef(Node->Last->Number));
        TfrxPDFExport::WriteLineA(pdf, "/Count " + std::to_string(Node->Count));
      }
      const Integer k = ExportedPosition(Node->Dest);
      if (k >= 0) {
        // PDF measures y upwards from the bottom of the page, while Top runs downwards and is
        // scaled by 0.75. A page height of 842 and a Top of 100 give 842 - 75 = 767.
        const long y = std::lround(double(FExport->FPages[size_t(k)]->Height - Node->Top * 0.75));
        TfrxPDFExport::WriteLineA(pdf, "/Dest [" + PDFObjectRef(FExport->FPagesRef[size_t(k)]) + " /XYZ 0 " +
                                           std::to_string(y) + " 0]");
      }
      TfrxPDFExport::WriteLineA(pdf, ">>");
      TfrxPDFExport::WriteLineA(pdf, "endobj");
      WriteOutlineTree(Node->First);
    }
  }

 private:
  TfrxPDFExport* FExport;
};

void TfrxPDFExport::WriteOutline(Integer& OutlineRoot) {
  // Zero tells the caller that no outline was written.
  OutlineRoot = 0;
  TfrxCustomOutline* source = FPreviewOutline;
  if (!source || FPagesRef.empty()) return;
  TfrxPDFOutlineWriter writer(this);
  source->LevelRoot();
  auto root = std::make_unique<TfrxPDFOutlineNode>();
  // Planning starts at the number the root is expected to get from AddObject, so no object may be
  // added before that call.
  Integer n = Integer(FXRef.size()) + 1;
  root->Number = n;
  writer.BuildOutlineTree(source, root.get(), n);
  source->LevelRoot();
  // Leaving before AddObject keeps an unused object out of the file when none of the items
  // qualified.
  if (root->CountTree < 1) return;
  const Integer r = AddObject();
  root->Number = r;
  WriteLineA(pdf, PDFObjectHeader(r));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Outlines");
  WriteLineA(pdf, "/Count " + std::to_string(root->Count));
  WriteLineA(pdf, "/First " + PDFObjectRef(root->First->Number));
  WriteLineA(pdf, "/Last " + PDFObjectRef(root->Last->Number));
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
  writer.WriteOutlineTree(root->First);
  OutlineRoot = r;
}
