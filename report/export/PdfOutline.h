// The document outline of the PDF export: TfrxPDFOutlineNode, one bookmark, in a tree copied
// from the prepared report's outline and numbered in the order the bookmarks are written.
#pragma once

#include "platform/classes/Object.h"
#include "platform/rtl/System.h"

class TfrxPDFOutlineNode : public TObject {
  TESSOR_CLASS(TfrxPDFOutlineNode, TObject)
 public:
  TfrxPDFOutlineNode() = default;
  // Frees the next sibling and the first child, so freeing the root frees the tree.
  ~TfrxPDFOutlineNode() override;

  Integer Number = 0;
  Integer Dest = -1;
  Integer Top = 0;
  Integer CountTree = 0;
  Integer Count = 0;
  String Title;
  TfrxPDFOutlineNode* First = nullptr;
  TfrxPDFOutlineNode* Last = nullptr;
  TfrxPDFOutlineNode* Next = nullptr;
  TfrxPDFOutlineNode* Prev = nullptr;
  TfrxPDFOutlineNode* Parent = nullptr;
};
