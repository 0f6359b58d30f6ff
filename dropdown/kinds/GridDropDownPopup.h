// The grid drop-down's popup grid: TAdvColGrid, a full string grid that loads the columns and
// items (DropDownColumns.h) from its editor (TCustomVurAzurDropDown, GridDropDown.h) and turns a
// click, Enter or a wheel step into a row choice.
#pragma once

#include <memory>

#include "dropdown/parts/DropDownColumns.h"
#include "grid/core/model/StringGrid.h"

class TCustomVurAzurDropDown;

namespace GridDropDown {

using TDropDownSelectEvent = TNotifyEvent;

class TAdvColGrid : public TRavUvuzovOvaz {
  TESSOR_CLASS(TAdvColGrid, TRavUvuzovOvaz)
 public:
  explicit TAdvColGrid(TComponent* AOwner);
  ~TAdvColGrid() override;

  void SetDropDown(TCustomVurAzurDropDown* Value) { FAdvDropDown = Value; }
  TCustomVurAzurDropDown* DropDown() const { return FAdvDropDown; }
  // Columns, row count, widths, looks and sizing options from the editor.
  void LoadFromDropDown(TCustomVurAzurDropDown* Owner);
  // Headers and item texts into the cells; each data row's column-0 object is its item index.
  void LoadItems();
  // Borders, columns and (when not every row shows) the vertical scroll bar.
  Integer ContentWidth();
  void AutoSizeDropDownColumns();
  void AutoSizeColumn(Integer Index);
  void AutoSizeRows();

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TColor LineColor = TColor(0x808080);
  TColor FixedLineColor = TColor(0xD1BBA4);
  TColor HeaderColor = TColor(0xFFFFFF);
  TColor HeaderColorTo = TColor(0x808080);
  Integer HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TDropDownSelectEvent OnSelect;

  // Whether the current row was chosen by a key or a click rather than by the wheel.
  bool ConfirmSelection() const { return FConfirmSelection; }
  void SetConfirmSelection(bool Value) { FConfirmSelection = Value; }
  bool MouseWheelSelection() const { return FMouseWheelSelection; }
  virtual void DoSelect();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMMouseWheel(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void InplaceEditKeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  // With the owner's items, a changed data cell is written to its item.
  void DoCellsChanged(TRect R) override;

 private:
  // The width of the text in the column's font, on the grid's canvas.
  Integer TextWidthIn(TFont* Font, const String& Text);
  TCustomVurAzurDropDown* FAdvDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  TCustomImageList* FImages = nullptr;
  Integer FGridLineWidth = 1;
  Integer FOldRow = 0;
  bool FMouseWheelSelection = false;
  bool FConfirmSelection = false;
  // The editor took the Enter of a cell's editor: its character must not open the cell again.
  bool FReturnTaken = false;
};

}  // namespace GridDropDown
