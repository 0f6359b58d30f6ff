// The multi-column drop-down: TAdvMultiColumnDropDown, an edit whose popup lists items in
// several columns under a header row (MultiColumn::TAdvColGrid). The edit shows the chosen
// item's text in the lookup column, completes typed text against that column and, while the
// popup has the focus, typed characters move to the first item that starts with them.
#pragma once

#include <memory>
#include <vector>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/LookupKeys.h"
#include "dropdown/parts/DropDownColumns.h"
#include "dropdown/kinds/MultiColumnPopupGrid.h"

// Draws a whole popup cell in place of the default painting.
using TDropDownDrawCellEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, TCanvas* ACanvas, TRect ARect)>;
// May change the text drawn in a popup data cell.
using TGetCellTextEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, String& Text)>;
using TGetCellPropEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, TFont* AFont,
                                             TColor& AColor, TColor& AColorTo)>;
TESSOR_EVENT_TYPE(TDropDownDrawCellEvent, void(TObject*, Integer, Integer, TCanvas*, TRect))
TESSOR_EVENT_TYPE(TGetCellPropEvent, void(TObject*, Integer, Integer, TFont*, TColor&, TColor&))

class TAdvMultiColumnDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvMultiColumnDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvMultiColumnDropDown(TComponent* AOwner);
  ~TAdvMultiColumnDropDown() override;
  void Assign(TPersistent* Source) override;

  // ---- Columns, items and the selection
  MultiColumn::TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(MultiColumn::TDropDownColumns* Value) { FColumns->Assign(Value); }
  MultiColumn::TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(MultiColumn::TDropDownItems* Value) { FItems->Assign(Value); }
  Integer RowCount() const { return FItems->Count(); }
  // -1 empties the edit; a value not below the item count is ignored.
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  Integer LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(Integer Value);
  // The first item whose lookup-column text equals Value exactly, -1 when none.
  Integer GetItemIndex(const String& Value);
  void BeginUpdate() {}
  // Rebuilds the lookup list.
  void EndUpdate() { UpdateLookupItems(); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectNextPage();
  void SelectPreviousPage();

  // ---- Lookup settings
  // Typed-character lookup in the popup compares with case.
  bool CaseSensitive = false;
  // Completion in the edit compares with case.
  bool MatchCase = false;
  // Kept for stored descriptions: matches are always at the start.
  bool MatchStart = true;

  // ---- Popup looks
  TColor HeaderColor = TColor(0xFFFFFF);
  TColor HeaderColorTo = TColor(0x808080);
  Integer HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  TColor LineColor = TColor(0xF1EDEB);
  TColor FixedLineColor = TColor(0xD1BBA4);
  TColor SelectionTextColor = TColor(0);
  bool ColumnSizing = false;
  bool ColumnSizeWithDropDown = true;
  bool DropDownAutoWidth = true;
  Integer DropDownRowHeight = 22;
  MultiColumn::TAdvColGrid* PopupGrid() const { return FAdvColGrid; }

  // ---- Events
  TNotifyEvent OnSelect;
  TDropDownDrawCellEvent OnDropDownDrawItem;
  TGetCellTextEvent OnDropDownGetItemText;
  // Declared for applications; nothing raises it.
  TGetCellPropEvent OnDropDownGetItemProp;

  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void DoShowDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void DropDownControlKeyDown(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(Char& Key) override;
  // The item a popup lookup of Text finds (Text upper-cased unless CaseSensitive), -1 when none.
  Integer FindLookup(const String& Text);
  // Column widths spread over the popup's width in the columns' proportions.
  void SizeColumnsToDropDown();

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void PlaceDropDownControl() override;
  void ComputeDropDownSize() override;
  void DropDownFormSizing() override;
  void DoWheelDown() override;
  void DoWheelUp() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoEnter() override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  // Typed text changed the edit: completes it from the lookup column.
  void ValueChanged() override;

 private:
  void UpdateLookupItems();
  // The lookup list, rebuilt first when items or the lookup column changed since.
  void EnsureLookupItems();
  // Index of Text in the lookup list ignoring case, -1 when absent.
  Integer LookupIndexOf(const String& Text);
  Integer FirstStartingWith(const String& Key, bool WithCase);
  Integer LookupChar(Char C);
  void ShowText(const String& Text, Integer SelFrom);
  void GridSelectCell(Integer ARow);
  void GridSelect();

  std::unique_ptr<MultiColumn::TDropDownColumns> FColumns;
  std::unique_ptr<MultiColumn::TDropDownItems> FItems;
  std::unique_ptr<TFont> FHeaderFont;
  MultiColumn::TAdvColGrid* FAdvColGrid = nullptr;  // owned as a component
  Integer FItemIndex = -1;
  Integer FLookupColumn = 0;
  const String& LookupKeyAt(size_t Index) const { return FKeyDiffers[Index] ? FLookupKeys[Index] : FLookupItems[Index]; }

  // Lookup-column text of every item (empty without one) and, where upper-casing changes it,
  // the upper-cased text (FKeyDiffers).
  std::vector<String> FLookupItems;
  std::vector<String> FLookupKeys;
  std::vector<bool> FKeyDiffers;
  // The compare forms again, in one block, and the last key looked up.
  TLookupKeys FKeyBlock;
  bool FLookupStale = true;
  String FLookupEntry;
  bool FWorkMode = true;
  bool FItemChange = false;
  Integer FItemIdx = -1;
  Integer FItemSel = 0;
  Integer FOldItemIndex = -1;
  bool FShowing = false;
  bool FCompleting = false;
};
