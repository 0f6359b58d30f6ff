// The cell model under the string grid: TCellProperties (the per-cell looks, flags, merge
// encoding, user object and graphic, made on first use and kept in the cell's object slot) and
// TBaseGrid (merged-cell-aware cell access, merging and splitting, the display-text hooks, and
// the base cell painter that hands the contents to an overridable hook).
//
// Merged blocks: the base cell (top left) holds the block's extent beyond itself (columns - 1,
// rows - 1); every covered cell holds its offset from the base; a single cell holds -1 in both.
// Reading or writing Cells of a covered cell reaches the base cell. Merging checks its block
// against the grid and splits the blocks it overlaps first, so the encoding always describes
// whole, disjoint blocks.
#pragma once

#include <cstdint>

#include "grid/core/cells/CellGraphics.h"
#include "platform/ui/lists/Grids.h"

class TBaseGrid;
class TVurAzurUndoRedo;

TESSOR_ENUM(TVAlignment, vtaTop, vtaCenter, vtaBottom)
TESSOR_ENUM(TCellGradientDirection, GradientVertical, GradientHorizontal)
// A byte: the footer calculation ignores its top bit, which may carry a flag of the caller's.
enum TColumnCalcType : uint8_t { acNONE, acSUM, acAVG, acCOUNT, acMIN, acMAX, acSPREAD, acCUSTOM, acDISTINCT, acSTDDEV };
TESSOR_ENUM_INFO(TColumnCalcType, acNONE, acSUM, acAVG, acCOUNT, acMIN, acMAX, acSPREAD, acCUSTOM, acDISTINCT, acSTDDEV)
TESSOR_ENUM(TGridSelectionStyle, ssDefault, ssVista, ssWin7, ssOffice2007)
TESSOR_ENUM(TEditorType, edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit,
            edDateEditUpDown, edTimeEdit, edButton, edDataCheckBox, edNumeric, edPositiveNumeric, edFloat,
            edCapital, edMixedCase, edPassword, edUnitEditBtn, edLowerCase, edUpperCase, edFloatSpinEdit,
            edTimeSpinEdit, edDateSpinEdit, edNumericEditBtn, edFloatEditBtn, edCustom, edRichEdit, edNone,
            edDateTimeEdit, edValidChars, edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown,
            edTimePickerDropDown, edDetailDropDown, edGridDropDown, edColorPickerDropDown,
            edImagePickerDropDown, edVurAzurDropDown, edPositiveFloat, edNumericUnitEditBtn,
            edFloatUnitEditBtn)

// The grid's own error (bad row or column, a cell that is not a number ...).
TESSOR_DECLARE_EXCEPTION(EVurAzurError, Exception)

using TGetDisplTextEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
// The wide text handed to it is the decoded text (not the "|\" escaped form).
using TGetDisplWideTextEvent = TGetDisplTextEvent;

class TCellProperties : public TPersistent {
  TESSOR_CLASS(TCellProperties, TPersistent)
 public:
  TCellProperties(TBaseGrid* AOwner, Integer ACol, Integer ARow);
  ~TCellProperties() override;
  // Copies looks, flags, spans, user object and control; not the gradient end colour, the
  // graphic, the gradient direction, the calculation or the paint pass.
  void Assign(TPersistent* Source) override;

  TBaseGrid* OwnerGrid() const { return FOwnerGrid; }
  Integer OwnerCol() const { return FOwnerCol; }
  Integer OwnerRow() const { return FOwnerRow; }
  TObject* CellObject() const { return FObject; }
  void SetCellObject(TObject* Value) { FObject = Value; }
  TObject* GraphicObject() const { return FGraphicObject; }
  void SetGraphicObject(TObject* Value) { FGraphicObject = Value; }
  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle Value) { FBrushStyle = Value; }
  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor Value);
  TColor BrushColorTo() const { return FBrushColorTo; }
  void SetBrushColorTo(TColor Value);
  Integer FontSize() const { return FFontSize; }
  void SetFontSize(Integer Value) { FFontSize = Value; }
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { FFontColor = Value; }
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value) { FFontStyle = Value; }
  const String& FontName() const { return FFontName; }
  void SetFontName(const String& Value) { FFontName = Value; }
  // The cell's own font settings over the font it starts from.
  void ApplyFont(TFont* AFont) const;
  Integer CellSpanX() const { return FCellSpanX; }
  void SetCellSpanX(Integer Value) { FCellSpanX = Value; }
  Integer CellSpanY() const { return FCellSpanY; }
  void SetCellSpanY(Integer Value) { FCellSpanY = Value; }
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value) { FBorderWidth = Value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool IsBaseCell() const { return FIsBaseCell; }
  void SetIsBaseCell(bool Value) { FIsBaseCell = Value; }
  TColumnCalcType CalcType() const { return FCalcType; }
  void SetCalcType(TColumnCalcType Value) { FCalcType = Value; }
  Integer NodeLevel() const { return FNodeLevel; }
  void SetNodeLevel(Integer Value) { FNodeLevel = Value; }
  TEditorType Editor() const { return FEditor; }
  void SetEditor(TEditorType Value) { FEditor = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TCellGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TCellGradientDirection Value) { FGradientDirection = Value; }
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }
  Integer PaintID() const { return FPaintID; }
  void SetPaintID(Integer Value) { FPaintID = Value; }
  // The base cell of this cell (this cell when it is single or a base).
  TPoint GetBaseCell(Integer ACol, Integer ARow) const;

 private:
  friend class TBaseGrid;
  void RepaintOwner();
  TBaseGrid* FOwnerGrid;
  Integer FOwnerCol, FOwnerRow;
  TObject* FObject = nullptr;
  TObject* FGraphicObject = nullptr;
  TBrushStyle FBrushStyle = bsSolid;
  TColor FBrushColor = clNone;
  TColor FBrushColorTo = clNone;
  Integer FFontSize = 0;
  TColor FFontColor = clNone;
  TFontStyles FFontStyle;
  Integer FCellSpanY = -1, FCellSpanX = -1;
  Integer FBorderWidth = 0;
  TColor FBorderColor = 0;
  TAlignment FAlignment = taLeftJustify;
  TVAlignment FVAlignment = vtaTop;
  Integer FPaintID = 0;
  bool FWordWrap = true;
  bool FIsBaseCell = true;
  TColumnCalcType FCalcType = acNONE;
  Integer FNodeLevel = 0;
  TEditorType FEditor = edNormal;
  String FFontName;
  bool FReadOnly = false;
  TCellGradientDirection FGradientDirection = GradientVertical;
  TControl* FControl = nullptr;
};

// An empty layer between the platform grid and the base grid.
class TObjStringGrid : public TStringGrid {
  TESSOR_CLASS(TObjStringGrid, TStringGrid)
 public:
  explicit TObjStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}
};

// Raises EInvalidGridOperation "Grid index out of range", for a cell outside the grid.
[[noreturn]] inline void GridIndexOutOfRange() { throw EInvalidGridOperation(u"Grid index out of range"); }

class TBaseGrid : public TObjStringGrid {
  TESSOR_CLASS(TBaseGrid, TObjStringGrid)
 public:
  explicit TBaseGrid(TComponent* AOwner);
  ~TBaseGrid() override;

  // ---- Cell access (column: real column; row: a row of the grid)
  // Display text of the cell (of its block's base cell). A cell outside the grid raises
  // EInvalidGridOperation "Grid index out of range".
  String Cells(Integer ACol, Integer ARow);
  void SetCells(Integer ACol, Integer ARow, const String& Value);
  String GetCellEx(Integer ACol, Integer ARow) { return Cells(ACol, ARow); }
  void SetCellEx(Integer ACol, Integer ARow, const String& Value) { SetCells(ACol, ARow, Value); }
  // Raw text of exactly that cell.
  String GridCells(Integer ACol, Integer ARow) const { return TStringGrid::Cells(ACol, ARow); }
  void SetGridCells(Integer ACol, Integer ARow, const String& Value) { TStringGrid::SetCells(ACol, ARow, Value); }
  // The cell's properties, made on first read.
  TCellProperties* CellProperties(Integer ACol, Integer ARow);
  void SetCellProperties(Integer ACol, Integer ARow, TCellProperties* Value);
  bool HasCellProperties(Integer ACol, Integer ARow) const;
  // The properties when the cell has them, else null (nothing is made).
  TCellProperties* FindCellProperties(Integer ACol, Integer ARow) const;
  TObject* Objects(Integer ACol, Integer ARow) const;
  void SetObjects(Integer ACol, Integer ARow, TObject* Value);
  TObject* GraphicObjects(Integer ACol, Integer ARow) const;
  void SetGraphicObjects(Integer ACol, Integer ARow, TObject* Value);
  TObject* GetGridObject(Integer ACol, Integer ARow) const { return TStringGrid::Objects(ACol, ARow); }
  void SetGridObject(Integer ACol, Integer ARow, TObject* Value) { TStringGrid::SetObjects(ACol, ARow, Value); }
  void RepaintCell(Integer ACol, Integer ARow);
  // Frees one cell's properties and its own cell graphic; a merged block the cell belongs to is
  // split first, so no block is left pointing at a cell without properties.
  void FreeCellProps(Integer ACol, Integer ARow);
  // Clear the object slot without freeing what it held (the caller moved it elsewhere), then
  // the text. Indexes outside the grid raise EInvalidGridOperation.
  void ResetCell(Integer ACol, Integer ARow);
  void ResetRow(Integer ARow);
  void ResetCol(Integer ACol);

  // ---- Merged cells
  // A span below 1, or a block reaching outside the grid, changes nothing. Blocks the new block
  // overlaps are split first.
  virtual void MergeCells(Integer c, Integer r, Integer spanx, Integer spany);
  virtual void SplitCells(Integer c, Integer r);
  TPoint BaseCell(Integer ACol, Integer ARow) const;
  bool IsBaseCell(Integer ACol, Integer ARow) const;
  bool IsMergedCell(Integer ACol, Integer ARow) const;
  bool IsMergedNonBaseCell(Integer ACol, Integer ARow) const;
  bool IsXMergedCell(Integer ACol, Integer ARow) const;
  bool IsYMergedCell(Integer ACol, Integer ARow) const;
  TPoint CellSpan(Integer ACol, Integer ARow) const;
  TPoint CellExt(Integer ACol, Integer ARow) const;
  TRect FullCell(Integer c, Integer r) const;
  TRect CellRect(Integer c, Integer r);
  TPoint CellSize(Integer c, Integer r);
  Integer MinRowSpan(Integer ARow) const;
  Integer MaxRowSpan(Integer ARow) const;
  bool RowSpanIdentical(Integer ARow1, Integer ARow2) const;
  bool ColSpanIdentical(Integer ACol1, Integer ACol2) const;
  Integer MergeCount() const { return FMergeCount; }

  // ---- Painting entry points
  void PaintCell(TCanvas* ACanvas, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState);
  void PaintCellExt(TCanvas* ACanvas, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState);

  // ---- Virtual operations descendants refine
  virtual bool IsFixed(Integer ACol, Integer ARow);
  virtual Integer GetRowIndent(Integer) { return 0; }
  virtual bool HasNodes() { return false; }
  virtual void DrawGridCell(TCanvas* Canvas, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State);
  // The background of a cell as its descendant's looks resolve it; false keeps the base look.
  virtual bool GetPaintBackground(Integer, Integer, TGridDrawState&, TColor&, TColor&, TColor&, TColor&,
                                  TCellGradientDirection&) {
    return false;
  }
  virtual void HiddenLastRowChanged() {}
  virtual void GetDisplText(Integer ACol, Integer ARow, String& Value);
  virtual void GetDisplWideText(Integer ACol, Integer ARow, String& Value);
  virtual void CellTextChanged(Integer, Integer) {}
  // Code wrote a new text into the cell a shown editor stands on: the editor takes it.
  virtual void EditedCellRewritten() { InvalidateEditor(); }
  // Writes a value the undo list gives back; a cell showing its value otherwise (a check box)
  // takes it its own way.
  virtual void UndoCellValue(Integer ACol, Integer ARow, const String& Value) { SetCells(ACol, ARow, Value); }
  virtual bool HasCustomCellBorders() { return false; }
  virtual Integer DisplColIndex(Integer ACol) { return ACol; }
  // The real column of a shown (display) column (columns may be hidden in descendants).
  virtual Integer RealColIndex(Integer ACol) const { return ACol; }
  // The shown row of a real row (rows may be hidden in descendants); -1 while it is hidden.
  virtual Integer ShownRowOfReal(Integer ARow) { return ARow; }
  virtual Integer TotalColCount() { return ColCount(); }
  // Initial looks of new cell properties: alignment, vertical alignment, word wrap, gradient,
  // brush colour, gradient end colour, font colour, name, size and style.
  struct TCellDefaults {
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = true;
    TCellGradientDirection GD = GradientVertical;
    TColor BrushColor = clNone;
    TColor ColorTo = clNone;
    TColor FontColor = clNone;
    String FontName;
    Integer FontSize = 0;
    TFontStyles FontStyle;
  };
  virtual void GetCellDefaults(Integer ACol, Integer ARow, TCellDefaults& Defaults);

  // ---- Looks
  // The grid's own setting, kept apart: the platform grid's default drawing stays off, as it
  // would fill a merged block's covered cells again over the block painted once.
  bool DefaultDrawing() const { return FDefaultDrawingEx; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawingEx = Value; }
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TColor GridFixedLineColor() const { return FGridFixedLineColor; }
  void SetGridFixedLineColor(TColor Value);
  Integer BaseGridLineWidth() const { return FGridLineWidth; }
  void SetBaseGridLineWidth(Integer Value);
  bool ActiveRowShow() const { return FActiveRowShow; }
  void SetActiveRowShow(bool Value);
  TColor ActiveRowColor() const { return FActiveRowColor; }
  void SetActiveRowColor(TColor Value);
  TColor ActiveRowColorTo() const { return FActiveRowColorTo; }
  void SetActiveRowColorTo(TColor Value);
  TColor ActiveRowMirrorColor() const { return FActiveRowMirrorColor; }
  void SetActiveRowMirrorColor(TColor Value);
  TColor ActiveRowMirrorColorTo() const { return FActiveRowMirrorColorTo; }
  void SetActiveRowMirrorColorTo(TColor Value);
  TGridSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TGridSelectionStyle Value);
  bool HoverRow() const { return FHoverRow; }
  void SetHoverRow(bool Value) { FHoverRow = Value; }
  TColor HoverRowColor() const { return FHoverRowColor; }
  void SetHoverRowColor(TColor Value) { FHoverRowColor = Value; }
  TColor HoverRowColorTo() const { return FHoverRowColorTo; }
  void SetHoverRowColorTo(TColor Value) { FHoverRowColorTo = Value; }
  bool HideLastRow() const { return FHideLastRow; }
  void SetHideLastRow(bool Value) { FHideLastRow = Value; }
  Integer NormalRowCount() const { return FNormalRowCount; }
  bool HasCellProps() const { return FHasCellProps; }
  TVurAzurUndoRedo* UndoRedo() const { return FUndoRedo; }
  void SetUndoRedo(TVurAzurUndoRedo* Value);

  TGetDisplTextEvent OnGetDisplText;
  TGetDisplWideTextEvent OnGetDisplWideText;

 protected:
  friend class TCellProperties;
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Repaints the old and the new current cell around the platform's selection; right to left,
  // the whole control.
  bool SelectCell(Integer ACol, Integer ARow) override;
  // Frees the properties (and their own cell graphics) of every cell of the rectangle.
  void FreeCellPropsRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2);
  // Frees every cell property the storage holds, inside the counts or beyond.
  void FreeAllCellProps();
  void PaintGridCell(TCanvas* Canvas, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State,
                     bool UseBlockRect);
  // A selected cell's background under a SelectionStyle other than ssDefault.
  void PaintSelectionBox(TCanvas* Canvas, Integer ACol, const TRect& Rect);
  // The cell rectangle by sizes alone, whether visible or not.
  TRect CalcCellRect(Integer c, Integer r);
  TCellProperties* MakeCellProperties(Integer ACol, Integer ARow);
  // A current cell inside a merged block moves to the block's base cell (MoveAnchor False keeps
  // the selection's anchor, as a Shift key extends a range).
  void MoveToBaseCell(bool MoveAnchor = true);
  // The row a step of the cursor to ARow in its column ends on: a covered cell's block base, or,
  // going down from inside the block, the row after it (the current row at the grid's end).
  Integer RowOutsideBlock(Integer ARow, bool Down);
  // The wheel scrolls, then the cursor leaves a covered cell for its base; down with a hidden
  // last row scrolls one row more while the cursor is below the view.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // The arrows step over a merged block: from any cell of it to the cell beyond it; Page Down
  // stops before a hidden last row.
  void KeyMoveTarget(Word Key, TGridCoord& Target) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The node column of a tree runs its rows together: no line below its cells.
  bool DrawsBottomLine(Integer ACol, Integer) override { return ACol != 0 || !HasNodes(); }
  bool InGrid(Integer ACol, Integer ARow) { return ACol >= 0 && ARow >= 0 && ACol < TotalColCount() && ARow < RowCount(); }

  bool FDefaultDrawingEx = false;
  Integer FGridLineWidth = 1;
  TColor FGridLineColor = 0xC0C0C0;
  TColor FGridFixedLineColor = 0x808080;
  Integer FPaintID = 1;
  // While a block whose base column is hidden is painted, its first shown column (X) stands
  // for the base column (Y), so the shown part gets the base cell's look and text.
  TPoint FPaintStandIn{-1, -1};
  bool FHideLastRow = false;
  Integer FNormalRowCount = 0;
  TVurAzurUndoRedo* FUndoRedo = nullptr;
  bool FWordWrap = true;
  bool FActiveRowShow = false;
  TColor FActiveRowColor = clInfoBk;
  TColor FActiveRowColorTo = clNone;
  TColor FActiveRowMirrorColor = clNone;
  TColor FActiveRowMirrorColorTo = clNone;
  TGridSelectionStyle FSelectionStyle = ssDefault;
  Integer FHoverRowIdx = -1;
  bool FHoverRow = false;
  TColor FHoverRowColor = clInfoBk;
  TColor FHoverRowColorTo = clNone;
  bool FShowSel = true;
  bool FHasCellProps = false;
  Integer FMergeCount = 0;
  bool FDestroying = false;
};
