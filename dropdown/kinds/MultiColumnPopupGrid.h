// The list in the multi-column drop-down's popup: MultiColumn::TAdvColGrid, a string grid that
// draws every cell itself from its owner editor's columns and items (its own cells stay
// empty), with a gradient header row, its own grid lines and the owner's selection look, and
// reports a chosen row through OnSelect. The grid drop-down has a different namesake.
#pragma once

#include <memory>

#include "dropdown/parts/DropDownColumns.h"
#include "platform/ui/lists/Grids.h"

class TAdvMultiColumnDropDown;

namespace MultiColumn {

class TAdvColGrid : public TStringGrid {
  TESSOR_CLASS(TAdvColGrid, TStringGrid)
 public:
  explicit TAdvColGrid(TComponent* AOwner);
  ~TAdvColGrid() override;

  void SetDropDown(TAdvMultiColumnDropDown* Value) { FAdvDropDown = Value; }
  TAdvMultiColumnDropDown* DropDown() const { return FAdvDropDown; }
  // Takes the owner's columns, item count, colours, fonts and sizes (every opening).
  void LoadFromDropDown(TAdvMultiColumnDropDown* Owner);
  // Borders, columns and, unless every row shows, the vertical scroll bar.
  Integer ContentWidth();

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TColor LineColor = TColor(0x808080);
  TColor FixedLineColor = TColor(0xD1BBA4);
  TColor HeaderColor = TColor(0xFFFFFF);
  TColor HeaderColorTo = TColor(0x808080);
  Integer HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  // The grid's own line width; the platform grid draws no lines of its own.
  Integer OwnGridLineWidth() const { return FGridLineWidth; }
  void SetOwnGridLineWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TNotifyEvent OnSelect;

  // The row came from a key or a click (not from the wheel).
  bool ConfirmSelection() const { return FConfirmSelection; }
  // A wheel step is being handled.
  bool MouseWheelSelection() const { return FMouseWheelSelection; }

  void AutoSizeDropDownColumns();
  void AutoSizeColumn(Integer Index);
  void AutoSizeRows();

 protected:
  virtual void DoSelect();
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void WMGetDlgCode(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 private:
  struct TCellLook;
  TCellLook CellLook(Integer ACol, Integer ARow);
  void DrawCellBackground(const TCellLook& Look, TRect R, bool Fixed, bool Selected, Byte Sides);
  void DrawCellLines(TRect R, bool Fixed);
  void DrawCellContent(TCellLook& Look, TRect R, bool Fixed, bool Selected);
  bool InPopup() const;

  TAdvMultiColumnDropDown* FAdvDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  TCustomImageList* FImages = nullptr;
  Integer FGridLineWidth = 1;
  Integer FOldRow = 0;
  bool FMouseWheelSelection = false;
  bool FConfirmSelection = false;
};

}  // namespace MultiColumn
