#include "report/engine/Outline.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Math.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PreparedPagesInternal.h"
#include "report/model/base/XmlDocument.h"

using PreparedPagesInternal::IntProp;

TESSOR_IMPLEMENT_CLASS(TfrxOutline, TfrxCustomOutline)

namespace {

// Moves an entry and its subtree to Page, shifting its top by CorrY.
void ShiftTree(TfrxXMLItem* Item, Integer Page, Integer CorrY) {
  Item->SetProp(u"page", IntToStr(Page));
  Item->SetProp(u"top", IntToStr(IntProp(Item, u"top", 0) + CorrY));
  for (Integer i = 0; i < Item->Count(); ++i) ShiftTree(Item->Items(i), Page, CorrY);
}

}  // namespace

TfrxOutline::TfrxOutline(TfrxCustomPreviewPages* APreviewPages)
    : TfrxCustomOutline(APreviewPages) {}

TfrxXMLItem* TfrxOutline::Root() {
  auto* pages = static_cast<TfrxPreviewPages*>(PreviewPages());
  return pages->XMLDoc()->Root()->FindItem(u"outline");
}

TfrxXMLItem* TfrxOutline::Current() {
  // The store puts the cursor back to nullptr whenever it frees outline entries.
  TfrxXMLItem* cur = CurItem();
  if (!cur) {
    cur = Root();
    SetCurItem(cur);
  }
  return cur;
}

Integer TfrxOutline::GetCount() {
  TfrxXMLItem* cur = CurItem();
  return cur ? cur->Count() : 0;
}

void TfrxOutline::AddItem(const String& Text, Integer Top) {
  TfrxXMLItem* item = Current()->Add(u"item");
  item->SetText(u"text=\"" + XMLEscapeText(Text) + u"\" page=\"" +
                IntToStr(PreviewPages()->CurPage()) + u"\" top=\"" + IntToStr(Top) + u"\"");
  SetCurItem(item);
}

void TfrxOutline::LevelDown(Integer Index) {
  TfrxXMLItem* cur = Current();
  if (Index >= 0 && Index < cur->Count()) SetCurItem(cur->Items(Index));
}

void TfrxOutline::LevelRoot() { SetCurItem(Root()); }

void TfrxOutline::LevelUp() {
  TfrxXMLItem* cur = Current();
  if (cur != Root() && cur->Parent()) SetCurItem(cur->Parent());
}

void TfrxOutline::GetItem(Integer Index, String& Text, Integer& Page, Integer& Top) {
  TfrxXMLItem* cur = Current();
  if (Index < 0 || Index >= cur->Count()) return;
  TfrxXMLItem* item = cur->Items(Index);
  Text = item->Prop(u"text");
  Page = IntProp(item, u"page", Page);
  Top = IntProp(item, u"top", Top);
}

void TfrxOutline::ShiftItems(TfrxXMLItem* From, Integer NewTop) {
  if (!From || !From->Parent()) return;
  TfrxXMLItem* parent = From->Parent();
  const Integer next = parent->IndexOf(From) + 1;
  if (next <= 0 || next >= parent->Count()) return;
  TfrxXMLItem* s = parent->Items(next);
  const Integer corrY = NewTop - IntProp(s, u"top", 0);
  // The block now lies on the store's current page: the next page after a page break, the same
  // page after a move to the next column.
  ShiftTree(s, PreviewPages()->CurPage(), corrY);
}

TfrxXMLItem* TfrxOutline::GetCurPosition() {
  TfrxXMLItem* cur = Current();
  return cur->Count() > 0 ? cur->Items(cur->Count() - 1) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Anchors of the store

void TfrxPreviewPages::AddAnchor(const String& Text) {
  const Integer top = Engine() ? Integer(Round(Engine()->CurY())) : 0;
  TfrxXMLItem* item = RootChild(u"anchors")->Add(u"item");
  item->SetText(u"text=\"" + XMLEscapeText(Text) + u"\" page=\"" + IntToStr(CurPage()) +
                u"\" top=\"" + IntToStr(top) + u"\"");
}

TfrxXMLItem* TfrxPreviewPages::FindAnchor(const String& Text) {
  TfrxXMLItem* anchors = RootChild(u"anchors");
  for (Integer i = anchors->Count() - 1; i >= 0; --i) {
    TfrxXMLItem* item = anchors->Items(i);
    if (AnsiSameText(item->Prop(u"text"), Text)) return item;
  }
  return nullptr;
}

Integer TfrxPreviewPages::GetAnchorPage(const String& Text) {
  TfrxXMLItem* item = FindAnchor(Text);
  if (!item) return 1;
  // A page that is not a number (a damaged file) counts as the first.
  return std::max(0, IntProp(item, u"page", 0)) + 1;
}

Integer TfrxPreviewPages::GetAnchorCurPosition() { return RootChild(u"anchors")->Count() - 1; }

void TfrxPreviewPages::ShiftAnchors(Integer From, Integer NewTop) {
  TfrxXMLItem* anchors = RootChild(u"anchors");
  const Integer first = From + 1;
  if (first < 0 || first >= anchors->Count()) return;
  const Integer top0 = IntProp(anchors->Items(first), u"top", 0);
  // The anchors now lie on the current page: the next page after a page break, the same page
  // after a move to the next column.
  for (Integer i = first; i < anchors->Count(); ++i) {
    TfrxXMLItem* item = anchors->Items(i);
    item->SetProp(u"page", IntToStr(CurPage()));
    item->SetProp(u"top", IntToStr(NewTop + IntProp(item, u"top", 0) - top0));
  }
}
