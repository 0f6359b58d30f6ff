// TfrxOutline: the cursor over the outline of a prepared report, a tree of titled entries
// ("item" elements with "text", "page" and "top") under the store's "outline" element. Adding
// an entry descends into it, so the entries of details nest under their master's entry.
#pragma once

#include "report/model/document/EngineInterfaces.h"

class TfrxPreviewPages;

class TfrxOutline : public TfrxCustomOutline {
  TESSOR_CLASS(TfrxOutline, TfrxCustomOutline)
 public:
  explicit TfrxOutline(TfrxCustomPreviewPages* APreviewPages);

  // Children of the current entry.
  Integer GetCount() override;
  // A new child of the current entry on the store's current page; it becomes current.
  void AddItem(const String& Text, Integer Top) override;
  // Nothing for an index that names no child.
  void LevelDown(Integer Index) override;
  void LevelRoot() override;
  void LevelUp() override;
  // Values that are absent (or not numbers) leave the variables as they were.
  void GetItem(Integer Index, String& Text, Integer& Page, Integer& Top) override;
  // The entry after From and its subtree move to the store's current page, their tops moved
  // so that the first one is at NewTop.
  void ShiftItems(TfrxXMLItem* From, Integer NewTop) override;
  // The last child of the current entry, nullptr when it has none.
  TfrxXMLItem* GetCurPosition() override;

  // The "outline" element, made when missing.
  TfrxXMLItem* Root();

 private:
  TfrxXMLItem* Current();
};
