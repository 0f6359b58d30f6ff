// The detail drop-down: TAdvDetailDropDown (an edit that completes the captions of its items as
// they are typed and whose popup lists them, each with a picture, its caption and a few lines of
// notes under it) and its items TDetailItem (a collection, TDetailItems, streamed with the edit).
#pragma once

#include <functional>
#include <memory>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/ItemSelector.h"
#include "dropdown/parts/PickerParts.h"
#include "platform/classes/Collections.h"

class TPicture;


class TDetailItem : public TCaptionedPictureItem {
  TESSOR_CLASS(TDetailItem, TCaptionedPictureItem)
 public:
  explicit TDetailItem(TCollection* Collection) : TCaptionedPictureItem(Collection) {}
  // Mini-HTML shown under the caption (not copied by Assign).
  String Notes;
};

class TDetailItems : public TCaptionedPictureItems {
  TESSOR_CLASS(TDetailItems, TCaptionedPictureItems)
 public:
  explicit TDetailItems(TPersistent* AOwner) : TCaptionedPictureItems(AOwner, TDetailItem::StaticClass()) {}
  TDetailItem* Add() { return static_cast<TDetailItem*>(TCollection::Add()); }
  TDetailItem* Insert(Integer Index) { return static_cast<TDetailItem*>(TCollection::Insert(Index)); }
  TDetailItem* Item(Integer Index) const { return static_cast<TDetailItem*>(Items(Index)); }
  // The first item whose caption is Text exactly (case counts); -1 when none is.
  Integer IndexOf(const String& Text) const;
};

class TAdvDetailDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvDetailDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvDetailDropDown(TComponent* AOwner);
  ~TAdvDetailDropDown() override;

  // ---- Items and the selection
  TDetailItems* Items() const { return FItems.get(); }
  void SetItems(TDetailItems* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const { return FItemIndex; }
  // A new index within the items shows its caption, all selected, and raises OnSelect; -1
  // clears the text without OnSelect; other values are ignored.
  void SetItemIndex(Integer Value);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  // ---- Settings
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value; }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value);
  // Completion compares the case too.
  bool MatchCase = false;
  bool MatchStart = false;
  TNotifyEvent OnSelect;
  // Draws every entry of the list in place of the built-in drawing.
  TOnDrawSelectedItem OnDrawSelectedImage;

  TAdvCustomItemSelector* ItemSelector() const { return FItemSelector; }
  // The incremental search text of the open list.
  const String& SearchText() const { return FCurSearch; }
  static constexpr Cardinal SearchPauseMs = 500;

  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void DoShowDropDown() override;
  void DoHideDropDown(bool Cancelled) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void ComputeDropDownSize() override;
  void DropDownFormSizing() override;
  void DoWheelDown() override;
  void DoWheelUp() override;
  // The edit has no wheel handling of its own: the wheel steps through the items.
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void ValueChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void LoadSelector();
  void SelectorItemSelected(TObject* Sender);
  void DrawSelectorItem(TObject* Sender, TCanvas* Canvas, TRect R, Integer Index);
  void GetSelectorItemSize(TObject* Sender, TPoint& ASize);
  // Selects Index in the open list without closing it.
  void SelectInList(Integer Index);
  // Handles a navigation key; true when the open popup swallows it.
  bool NavigationKey(Word Key);
  void SearchKey(Char Key);
  // Sets the index without the text or OnSelect (completion has already written the text).
  void SetItemIndexQuietly(Integer Value);
  void AutoComplete();

  TAdvCustomItemSelector* FItemSelector = nullptr;  // owned as a component
  TItemLayout FLayout = ilCaptionRight;
  std::unique_ptr<TDetailItems> FItems;
  Integer FItemIndex = -1;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  bool FInternalCall = false;
  String FCurSearch;
  Cardinal FLastSearchKey = 0;
  Integer FOldItemIndex = -1;
  Integer FItemHeight = 22;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TFont> FNotesFont;
  bool FWorkMode = true;
  bool FItemChange = false;
  Integer FItemIdx = -1;
  Integer FItemSel = 0;
};
