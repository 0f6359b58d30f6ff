// TRavUvuzovOvaz: the string grid control (the invoice's item grid). On the base grid, its plain
// settings and events (TGridProperties, GridProperties.h) and its settings objects and plain state
// (TGridFeatureProperties, GridFeatureProperties.h) it adds the row and column counts with fixed
// rows, columns and footers, hidden rows and columns with the display/real index mappings, selection (a rectangle, or disjunct rows, columns or cells),
// modified and disabled rows, row and column operations, calculations with the floating footer,
// and the editing cycle over the inplace editor; then painting, cell graphics, tree rows,
// searching, presses on what cells draw, fixed-cell editing, the feedback of moves, balloons,
// the form controls in cells and the special editors. Each topic's own types are in its header.
//
// Index spaces: Row, Col, RowCount, ColCount and the row index of Cells count shown rows and
// columns. Hidden rows are taken out of the grid and kept aside (in ascending order of their
// real index); hidden columns stay in the storage at their real index, so the column index of
// Cells is a real index. The row-aligned side lists (modified, disabled and selected rows) are
// kept per real row, so hiding and showing rows leaves them in step, and every operation that
// inserts or removes rows inserts or removes their entries.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "grid/core/model/CellGraphicsApi.h"
#include "grid/core/cells/CellModel.h"
#include "grid/core/model/GridOptions.h"
#include "grid/core/model/InputSettings.h"
#include "grid/core/model/GridPaintSettings.h"
#include "grid/core/model/GridFeatureProperties.h"
#include "grid/core/model/CellClicks.h"
#include "grid/core/model/DragDropSettings.h"
#include "grid/core/model/PrintSettings.h"
#include "grid/core/model/SearchFooter.h"
#include "grid/core/model/Filtering.h"
#include "grid/core/model/Sorting.h"
#include "grid/core/model/GridHooks.h"
#include "grid/core/model/HiddenRowList.h"
#include "grid/core/cells/IntegerList.h"
#include "grid/core/model/TreeRows.h"
#include "grid/core/cells/UndoRedo.h"
#include "platform/classes/Lists.h"

class THintWindow;
class TTimer;
struct TRichTextDocument;
class TDidOduvOrez;
class TGridSpin;
class TGridCombo;
class TGridEditBtn;
class TGridCheckBox;
class TGridButton;
class TGridUnitEditBtn;
class TGridDatePicker;
class TGridDateTimePicker;
class TEditLink;
class TDateTimePicker;

class VUzeVizozazOzav;
class TCustomListBox;

// Held by pointer: the balloon (BalloonWindow.h), the editors of form controls and fixed cells
// (ControlEdit.h, FixedCellEdit.h), the move arrows (MoveFeedback.h) and the drag source
// (GridDragDrop.h).
class TGridBalloonWindow;
class TControlEdit;
class TControlCombo;
class TGridTransEdit;
class TGridTransCombo;
class TArrowWindow;
class TGridDropSource;

TESSOR_ENUM(TScrollBarAlways, saNone, saVert, saHorz, saBoth)

// The grid's cursors, resources of the program (resources/cursors/<id>.cur): middle-button
// panning without movement (the origin) and in the eight directions, row selection (an arrow
// pointing into the row), column selection (an arrow pointing down), select-all and the
// selection's resize handle (a small cross), the cell selector (a large hollow cross).
constexpr uintptr_t GridPanCursor = 8000;
constexpr uintptr_t GridPanDownCursor = 8001, GridPanLeftCursor = 8002, GridPanRightCursor = 8003,
                    GridPanUpCursor = 8004, GridPanUpRightCursor = 8005, GridPanUpLeftCursor = 8006,
                    GridPanDownRightCursor = 8007, GridPanDownLeftCursor = 8008;
constexpr uintptr_t GridRowSelectCursor = 8010, GridColSelectCursor = 8011, GridAllSelectCursor = 8012,
                    GridCellSelectorCursor = 8014;

// A listener told of every move of the current cell made through SelectCell.
class ITRavUvuzovOvazSelect {
 public:
  virtual ~ITRavUvuzovOvazSelect() = default;
  virtual void SelectionChanged(Integer ACol, Integer ARow) = 0;
};

// The class registry lists TBaseGrid as the parent: TGridProperties and TGridFeatureProperties
// are layers of C++ only.
class TRavUvuzovOvaz : public TGridFeatureProperties {
  TESSOR_CLASS(TRavUvuzovOvaz, TBaseGrid)
 public:
  explicit TRavUvuzovOvaz(TComponent* AOwner);
  ~TRavUvuzovOvaz() override;
  void Assign(TPersistent* Source) override;

  // ---- Header texts and lookup items (the settings objects are in TGridFeatureProperties)
  TStringList* ColumnHeaders() const { return FColumnHeaders.get(); }
  void SetColumnHeaders(TStringList* Value);
  TStringList* RowHeaders() const { return FRowHeaders.get(); }
  void SetRowHeaders(TStringList* Value);
  // Empty the texts of row 0 over all columns, or of column 0 over all rows.
  void ClearColumnHeaders();
  void ClearRowHeaders();
  TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStringList* Value);

  // ---- Dimensions
  void SetRowCount(Integer Value);
  void SetColCount(Integer Value);
  Integer FixedRows() const;
  void SetFixedRows(Integer Value);
  Integer FixedCols() const;
  void SetFixedCols(Integer Value);
  Integer FixedFooters() const { return FFixedFooters; }
  void SetFixedFooters(Integer Value);
  Integer FixedRightCols() const { return FFixedRightCols; }
  void SetFixedRightCols(Integer Value);
  TAlignment DefaultAlignment() const { return FDefaultAlignment; }
  void SetDefaultAlignment(TAlignment Value);
  Integer FixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(Integer Value);
  // Every row's height; the floating footer's strip takes it too (and, while designing, the
  // fixed rows' height).
  void SetDefaultRowHeight(Integer Value);
  Integer FixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(Integer Value);
  bool WordWrap() const { return FWordWrapEx; }
  void SetWordWrap(bool Value);
  Integer AllColCount() { return ColCount() + NumHiddenColumns(); }
  Integer AllRowCount() { return RowCount() + NumHiddenRows(); }
  Integer MaxRowCount() const { return FMaxRowCount; }

  // ---- Cell text and values
  // Display text of a real row (hidden rows included).
  String AllCells(Integer ACol, Integer ARow);
  void SetAllCells(Integer ACol, Integer ARow, const String& Value);
  String AllGridCells(Integer ACol, Integer ARow);
  // Raises EVurAzurError "Cell does not contain integer value" / "... a float value".
  Integer Ints(Integer ACol, Integer ARow);
  void SetInts(Integer ACol, Integer ARow, Integer Value);
  double Floats(Integer ACol, Integer ARow);
  void SetFloats(Integer ACol, Integer ARow, double Value);
  double AllFloats(Integer ACol, Integer ARow);
  String CurrentCell();
  void SetCurrentCell(const String& Value);
  String FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const String& Value) { FFloatFormat = Value; }
  // The text as the cell shows it: its display text, a number in the format OnGetFloatFormat
  // gives (unformatted when the format does not fit).
  virtual String GetFormattedCell(Integer ACol, Integer ARow);

  // ---- Per-cell looks (read without making properties; written by making them)
  TColor Colors(Integer ACol, Integer ARow) const;
  void SetColors(Integer ACol, Integer ARow, TColor Value);
  TColor FontColors(Integer ACol, Integer ARow) const;
  void SetFontColors(Integer ACol, Integer ARow, TColor Value);
  bool ReadOnly(Integer ACol, Integer ARow) const;
  void SetReadOnly(Integer ACol, Integer ARow, bool Value);
  TAlignment Alignments(Integer ACol, Integer ARow) const;
  void SetAlignments(Integer ACol, Integer ARow, TAlignment Value);
  // A colour sets every normal cell of the row; clNone takes the colour away again and leaves
  // everything else the cells carry (merges, fonts, read-only flags, graphics).
  void SetRowColor(Integer ARow, TColor Value);
  void SetRowColorTo(Integer ARow, TColor Value);
  void SetRowFontColor(Integer ARow, TColor Value);
  TCellType GetCellType(Integer ACol, Integer ARow);
  TCellGraphic* GetCellGraphic(Integer ACol, Integer ARow);

  // ---- More cell access: real rows (hidden rows included), the sort and column orders,
  // stripped, wide and rich forms, the current cell, and per-cell looks
  String GetCellsEx(Integer ACol, Integer ARow) { return AllCells(ACol, ARow); }
  void SetCellsEx(Integer ACol, Integer ARow, const String& Value) { SetAllCells(ACol, ARow, Value); }
  String GetGridCellsEx(Integer ACol, Integer ARow) { return AllGridCells(ACol, ARow); }
  void SetGridCellsEx(Integer ACol, Integer ARow, const String& Value) { SetAllGridCells(ACol, ARow, Value); }
  // A hidden row's texts are extended with empty items up to the column.
  void SetAllGridCells(Integer ACol, Integer ARow, const String& Value);
  // AllCells with the "|\" wide form decoded; written through AllCells.
  String AllWideCells(Integer ACol, Integer ARow);
  void SetAllWideCells(Integer ACol, Integer ARow, const String& Value);
  String GetWideCellsEx(Integer ACol, Integer ARow) { return AllWideCells(ACol, ARow); }
  void SetWideCellsEx(Integer ACol, Integer ARow, const String& Value) { SetAllWideCells(ACol, ARow, Value); }
  // Display rows: Cells with the escaped wide form decoded; written through Cells.
  String WideCells(Integer ACol, Integer ARow);
  void SetWideCells(Integer ACol, Integer ARow, const String& Value) { SetCells(ACol, ARow, Value); }
  // The value of the form control named ID in the cell's markup (empty without one); writing
  // changes a control that is there and nothing else.
  String CtrlVal(Integer ACol, Integer ARow, const String& ID);
  void SetCtrlVal(Integer ACol, Integer ARow, const String& ID, const String& Value);
  // The user object of a cell of a real row; for a hidden row it is kept in the row's stored
  // cell properties (made when the row has none for the cell).
  TObject* AllObjects(Integer ACol, Integer ARow);
  void SetAllObjects(Integer ACol, Integer ARow, TObject* Value);
  TObject* GetObjectsEx(Integer ACol, Integer ARow) { return AllObjects(ACol, ARow); }
  void SetObjectsEx(Integer ACol, Integer ARow, TObject* Value) { SetAllObjects(ACol, ARow, Value); }
  Integer AllInts(Integer ACol, Integer ARow);
  void SetAllInts(Integer ACol, Integer ARow, Integer Value);
  void SetAllFloats(Integer ACol, Integer ARow, double Value);
  // Cells with the markup taken out ("<BR>" and "<HR>" become line breaks), and its line count.
  String StrippedCells(Integer ACol, Integer ARow);
  Integer LinesInCell(Integer ACol, Integer ARow);
  // Cells of the column that was column ACol when the column order was recorded.
  String OriginalCells(Integer ACol, Integer ARow);
  void SetOriginalCells(Integer ACol, Integer ARow, const String& Value);
  // Records the present order of the columns (moves keep it up to date).
  void SetColumnOrder();
  // Where the column that was ACol when the order was recorded stands now (ACol without one);
  // while grouped, counted without the group column.
  Integer ColumnPosition(Integer ACol);
  const TIntList* ColumnOrder() const { return FColumnOrder.get(); }
  String GetCurrentCell() { return CurrentCell(); }
  // Cells of the current cell; writing goes through the edit path of its base cell.
  String GetCurrentCellText();
  void SetCurrentCellText(const String& Value);
  TCellType CellTypes(Integer ACol, Integer ARow) { return GetCellType(ACol, ARow); }
  // The image indexes of a ctImages cell, else null.
  TIntList* GetCellImages(Integer ACol, Integer ARow);
  TCustomImageList* GetCellImageList() { return GridImages(); }
  // The room the cell's graphic takes beside its text.
  TPoint GetCellGraphicSize(Integer ACol, Integer ARow);
  TPoint CellGraphicSize(Integer ACol, Integer ARow) { return GetCellGraphicSize(ACol, ARow); }
  // The room the graphic takes in a printed cell (screen pixels, as the printer scales them):
  // pictures, bitmaps and icons whole, bars over the cell, PrintCellSize the cell's size in
  // print units Scale times a screen pixel.
  virtual TPoint GetCellGraphicPrintSize(Integer ACol, Integer ARow, TPoint PrintCellSize, double Scale);
  TColor ColorsTo(Integer ACol, Integer ARow) const;
  void SetColorsTo(Integer ACol, Integer ARow, TColor Value);
  TCellGradientDirection Gradients(Integer ACol, Integer ARow) const;
  void SetGradients(Integer ACol, Integer ARow, TCellGradientDirection Value);
  // Reading makes the cell's properties (their word wrap starts from the grid's).
  bool WordWraps(Integer ACol, Integer ARow);
  void SetWordWraps(Integer ACol, Integer ARow, bool Value);
  TFontStyles FontStyles(Integer ACol, Integer ARow) const;
  void SetFontStyles(Integer ACol, Integer ARow, TFontStyles Value);
  String FontNames(Integer ACol, Integer ARow) const;
  void SetFontNames(Integer ACol, Integer ARow, const String& Value);
  Integer FontSizes(Integer ACol, Integer ARow) const;
  void SetFontSizes(Integer ACol, Integer ARow, Integer Value);
  // One scratch font for every cell with properties (valid until the next read); the grid's
  // font for a cell without.
  TFont* Fonts(Integer ACol, Integer ARow);
  void SetFonts(Integer ACol, Integer ARow, TFont* Value);
  // Rich text in a cell: the cell holds the document written as RTF; CellToRich reads it back
  // (a plain text becomes one run per line), RichToCell writes it.
  void CellToRich(Integer ACol, Integer ARow, TRichTextDocument& RichEditor);
  void RichToCell(Integer ACol, Integer ARow, const TRichTextDocument& RichEditor);
  String RichToString(const TRichTextDocument& RichEditor);
  // Process-wide: the application's hints show markup.
  bool UseHTMLHints() const { return FUseHTMLHints; }
  void SetUseHTMLHints(bool Value);
  // Through the sort cross-reference: the real row of the row now at ARow before sorting, and
  // where the row that was ARow stands now (ARow itself when the reference does not know it).
  Integer SortedRowIndex(Integer ARow);
  Integer UnSortedRowIndex(Integer ARow);
  // Cells of the row that was ARow before sorting.
  String UnSortedCells(Integer ACol, Integer ARow);
  void SetUnSortedCells(Integer ACol, Integer ARow, const String& Value);

 private:
  // The record of hidden real row ARow, or null when the row is shown.
  TGridRowData* HiddenItem(Integer ARow) { return FGridItems.Find(ARow); }
  // The text Cells gives, read in place where that is the stored text (no display events or
  // forms, no properties on the cell that could merge it); nothing where Cells must make it.
  std::optional<StringView> StoredDisplayText(Integer ACol, Integer ARow);
  // The data rows of the group whose node is display row ARow; of the node at real row Real
  // spanning Span rows.
  Integer GroupDataRows(Integer ARow);
  Integer GroupDataRowsAt(Integer Real, Integer Span);
  // The display text's own additions that do not depend on the row (URL anchors).
  void AddURLAnchor(String& Value);
  // A group header's text with its count of data rows (ShowGroupCount).
  void AddGroupCount(String& Value, Integer Count);
  bool FUseHTMLHints = false;
  // Column 0's check box with hotmail-style row selection (one for every cell).
  std::unique_ptr<TCellGraphic> FRowCheckGraphic;
  std::unique_ptr<TFont> FCellFont;
  std::unique_ptr<TIntList> FColumnOrder = std::make_unique<TIntList>();

 public:

  // ---- Hidden rows and columns
  void HideRow(Integer RowIndex) { HideRows(RowIndex, RowIndex); }
  void HideRows(Integer FromRow, Integer ToRow);
  // The rows of the list (display indexes, ascending) as one new filter level.
  void HideRowList(const TIntList& RowList);
  void UnHideRowList();
  void UnHideRow(Integer RowIndex) { UnHideRows(RowIndex, RowIndex); }
  void UnHideRows(Integer FromRow, Integer ToRow);
  void UnHideRowsAll();
  void HideSelectedRows();
  void HideUnSelectedRows();
  bool IsHiddenRow(Integer RowIndex) const;
  Integer NumHiddenRows() const { return Integer(FGridItems.size()); }
  Integer TotalRowCount() const { return RowCount() + NumHiddenRows(); }
  const THiddenRowList& GridItems() const { return FGridItems; }
  void HideColumn(Integer ColIndex) { HideColumns(ColIndex, ColIndex); }
  void HideColumns(Integer FromCol, Integer ToCol);
  void UnHideColumn(Integer ColIndex) { UnHideColumns(ColIndex, ColIndex); }
  void UnHideColumns(Integer FromCol, Integer ToCol);
  void UnHideColumnsAll();
  bool IsHiddenColumn(Integer ColIndex) const;
  Integer NumHiddenColumns() const { return FNumHidden; }
  Integer TotalColCount() override { return ColCount() + FNumHidden; }
  Integer RealRowIndex(Integer ARow) const { return DisplayToRealRow(ARow); }
  // The current cell's real row and column.
  Integer RealRow() const { return DisplayToRealRow(Row()); }
  Integer RealCol() const { return DisplayToRealCol(Col()); }
  Integer DisplRowIndex(Integer ARow) const;
  Integer RealColIndex(Integer ACol) const override { return DisplayToRealCol(ACol); }
  Integer DisplColIndex(Integer ACol) override { return RealToDisplayCol(ACol); }
  Integer DisplayToRealRow(Integer d) const;
  Integer DisplayToRealCol(Integer d) const;
  Integer RealToDisplayCol(Integer c) const;
  Integer AllColWidths(Integer i) const;
  void SetAllColWidths(Integer i, Integer Value);

  // ---- Selection and current cell
  Integer Row() const { return TBaseGrid::Row(); }
  void SetRow(Integer Value) { SetRowEx(Value); }
  void SetRowEx(Integer Value);
  // The platform's move; a grid synchronised by column (SyncGrid) follows.
  void SetCol(Integer Value);
  // The first scrolling row shown; a row outside FixedRows .. RowCount - 1 is ignored, not
  // taken as the nearest one.
  void SetTopRow(Integer Value);
  void GotoCell(Integer ACol, Integer ARow);
  // Moves the current cell without the row events.
  void FocusCell(Integer ACol, Integer ARow);
  // The platform's move of the current cell with its anchor, scrolled into view.
  void MoveToCell(Integer ACol, Integer ARow) { MoveColRow(ACol, ARow, true, true); }
  // Selects the current cell again: whether it may be edited is asked anew (OnCanEditCell).
  void UpdateEditMode();
  void SelectCells(Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow);
  // The selection; its bottom-right corner becomes the current cell as a forced move makes it:
  // a value under edit is settled in its own cell first (a refused one keeps the selection).
  void SetSelection(const TGridRect& Value);
  void SelectRange(Integer FromCol, Integer ToCol, Integer FromRow, Integer ToRow);
  void SelectRows(Integer RowIndex, Integer RCount);
  void UnSelectRows(Integer RowIndex, Integer RCount);
  void SelectCols(Integer ColIndex, Integer CCount);
  void UnSelectCols(Integer ColIndex, Integer CCount);
  // RowSelect takes a display row, or a real row while MouseActions.RowSelectPersistent.
  bool RowSelect(Integer ARow);
  void SetRowSelect(Integer ARow, bool Value);
  bool ColSelect(Integer ACol);
  void SetColSelect(Integer ACol, bool Value);
  void ClearRowSelect();
  void ClearColSelect();
  Integer RowSelectCount();
  Integer ColSelectCount();
  Integer SelectedRowCount();
  Integer SelectedColCount();
  Integer SelectedRow(Integer i);
  bool SelectedCells(Integer ACol, Integer ARow);
  void SetSelectedCells(Integer ACol, Integer ARow, bool Value);
  Integer SelectedCellsCount();
  TGridCoord SelectedCell(Integer i);
  void ClearSelectedCells();
  bool IsSelected(Integer ACol, Integer ARow);
  String SelectedText();
  void HideSelection();
  void UnHideSelection();
  bool SelectionHidden() const { return FSelHidden; }
  // Takes a real row (as edits mark rows).
  bool RowModified(Integer ARow) const;
  void SetRowModified(Integer ARow, bool Value);
  Integer ModifiedRowCount() const;
  void ClearModifiedRows();
  // Takes a display row.
  bool RowEnabled(Integer ARow) const;
  void SetRowEnabled(Integer ARow, bool Value);

  // ---- Update locking
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }
  bool PaintHeld() const override { return FUpdateCount > 0; }

  // ---- Row and column operations
  void AddRow();
  virtual void AddEmptyRow();
  virtual void InsertRows(Integer RowIndex, Integer RCount, bool UpdateCellControls = true);
  virtual void RemoveRows(Integer RowIndex, Integer RCount);
  virtual void FreeAndDeleteRows(Integer RowIndex, Integer RCount);
  virtual void RemoveRowsEx(Integer RowIndex, Integer RCount);
  void InsertNormalRow(Integer ARow);
  void RemoveSelectedRows();
  void RemoveUnSelectedRows();
  void RemoveDuplicates(Integer ACol, bool DoCase);
  void SwapRows(Integer Index, Integer Index2);
  void MoveRow(Integer FromIndex, Integer ToIndex);
  void ClearRows(Integer RowIndex, Integer RCount);
  void ClearNormalRows(Integer RowIndex, Integer RCount);
  void AddColumn();
  virtual void InsertCols(Integer ColIndex, Integer CCount);
  virtual void RemoveCols(Integer ColIndex, Integer CCount);
  void RemoveSelectedCols();
  void RemoveUnSelectedCols();
  void SwapColumns(Integer Index, Integer Index2);
  void MoveColumn(Integer FromIndex, Integer ToIndex);
  void ClearCols(Integer ColIndex, Integer CCount);
  void ClearNormalCols(Integer ColIndex, Integer CCount);
  virtual void ClearRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2);
  virtual void TrimRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2);
  void TrimColumn(Integer ACol);
  void TrimRow(Integer ARow);
  void TrimAll();
  void ColorRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2, TColor AColor);
  void ClearSelection();
  void ClearNormalCells();
  void Clear();
  void ClearAll();
  void SwapCells(TGridCoord FromCell, TGridCoord ToCell);

  // ---- Calculations
  double ColumnSum(Integer ACol, Integer FromRow, Integer ToRow);
  double ColumnAvg(Integer ACol, Integer FromRow, Integer ToRow);
  double ColumnMin(Integer ACol, Integer FromRow, Integer ToRow);
  double ColumnMax(Integer ACol, Integer FromRow, Integer ToRow);
  double ColumnStdDev(Integer ACol, Integer FromRow, Integer ToRow);
  Integer ColumnDistinct(Integer ACol, Integer FromRow, Integer ToRow);
  double ColumnCustomCalc(Integer ACol, Integer FromRow, Integer ToRow);
  double RowSum(Integer ARow, Integer FromCol, Integer ToCol);
  double RowAvg(Integer ARow, Integer FromCol, Integer ToCol);
  double RowMin(Integer ARow, Integer FromCol, Integer ToCol);
  double RowMax(Integer ARow, Integer FromCol, Integer ToCol);
  virtual void CalcFooter(Integer ACol);
  void UpdateFooter();
  TColumnCalcType ColumnCalc(Integer ACol);
  void SetColumnCalc(Integer ACol, TColumnCalcType Value);

  // ---- Editing (the plain settings and state are in TGridProperties and TGridFeatureProperties)
  void ShowInplaceEdit();
  void HideInplaceEdit();
  void DoneInplaceEdit(Word Key, TShiftState Shift);
  bool EditorWantsTab();
  virtual bool ValidateCell(const String& NewValue);
  virtual void StoreOldCellValue(Integer ACol, Integer ARow);
  bool SettleEditBeforeMove();
  // Rows are about to move under the editor: the value under edit is stored in its own cell
  // (a refused one goes back to what the cell held) and the editor closes; true when it showed.
  // Reopened afterwards, it stands on the cell the cursor is on, with that cell's text.
  bool CloseEditorBeforeRowsMove();
  void ReopenEditorAfterRowsMove(bool Shown);
  virtual void RestoreCachedCell();
  // Repaints the header cells of the old and the new current cell: the cell in the last fixed
  // row of each column and in the last fixed column of each row.
  void RepaintActiveHeaders(Integer OldCol, Integer OldRow, Integer NewRow, Integer NewCol);
  virtual void CheckCanEdit(Integer ACol, Integer ARow, bool& CanEdit);
  bool IsEditable(Integer ACol, Integer ARow);
  bool IsControlCell(Integer ACol, Integer ARow);
  void AutoAdvanceCell(Integer ACol, Integer ARow, bool EditAfter, bool Recursed, bool Forward, bool AutoEdit,
                       bool Force);
  void EditCell(Integer ACol, Integer ARow);
  VUzeVizozazOzav* NormalEdit() const;
  bool IsLastNormalRow(Integer ARow);
  Integer FirstNormalCol();

  // ---- Virtual operations of the cycle
  virtual void DoCellsChanged(TRect R);
  virtual void DoCellsLoaded() { CalcFooter(-1); }
  virtual void CellValueChanged(Integer ACol, Integer ARow);
  virtual void DoCanEditCell(Integer ACol, Integer ARow, bool& CanEdit);
  virtual void DoGetEditorType(Integer ACol, Integer ARow, TEditorType& AEditor);
  virtual void DoEditingDone(Integer ACol, Integer ARow);
  virtual void DoRowColChanging(Integer ACol, Integer ARow, bool& Allow);
  virtual void DoCalcFooter(Integer ACol);
  void DoEditChange(Integer ACol, Integer ARow, const String& Value);
  void DoIsFixedCell(Integer ACol, Integer ARow, bool& IsFixedCell);
  bool IsFixed(Integer ACol, Integer ARow) override;
  void GetDisplText(Integer ACol, Integer ARow, String& Value) override;
  void HiddenLastRowChanged() override;
  void GetCellDefaults(Integer ACol, Integer ARow, TCellDefaults& Defaults) override;

  // ---- Keyboard, mouse and window (the plain settings and state are in the two base layers)
  // The hint of the cell under the pointer: its text and where it shows.
  void CellHintText(String& HintStr, THintInfo& HintInfo);
  // One of the grid's cursors (GridRowSelectCursor ...) as this grid shows it: the arrow of row
  // selection points into the row, to the left in a right-to-left grid.
  HCURSOR GridCursor(uintptr_t Id) const;
  // The cursor a cell asks for (display column and row, client point): OnGetCellCursor, starting
  // from the grid's own cursor; the result is shown. Nothing without the event.
  virtual void DoGetCellCursor(Integer ACol, Integer ARow, Integer X, Integer Y);
  // The column widths and the grid's width that proportional columns (ColumnSize.SynchWithGrid)
  // keep to; recorded when the grid is loaded. A column added later keeps its own width.
  void InitOrigColSizes();
  // The rich hint the grid hands to OnOfficeHint (its notes: the cell's hint text).
  TAdvHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value);
  // Columns whose runs of equal texts are merged: every change splits all merged blocks and
  // merges the runs of each listed column again (the first listed one as the main merge). A
  // header-click sort with SortSettings.AutoColumnMerge splits them first and merges again after.
  TIntList* MergedColumns() const { return FMergedColumns.get(); }
  void SetMergedColumns(TIntList* Value);
  void ApplyMergedColumns();

  // Keys: the Tab move (also called by the editors), the row appended by the keyboard, and the
  // rows inserted and deleted by Insert and Delete (node-aware in descendants).
  void TabAdvance(bool Backward);
  void AutoAppendRow();
  virtual void AutoInsertRow(Integer ARow);
  virtual void AutoDeleteRow(Integer ARow);
  virtual void GotoFirstRow();
  Integer VisibleFixedRightCols();
  void SimulateCellClick(Integer ACol, Integer ARow);
  // The quiet lock used inside the grid (no WM_SETREDRAW); ResetUpdate drops it to 0.
  void StartUpdate() { ++FUpdateCount; }
  void ResetUpdate() {
    FUpdateCount = 0;
    UpdateHeldScrollRange();
  }
  bool LockUpdate() const { return FUpdateCount > 0; }
  void SetLockUpdate(bool Value) { Value ? BeginUpdate() : EndUpdate(); }
  virtual Integer GetVersionNr();
  // The number's parts joined by "."; writing it changes nothing.
  String Version();
  void SetVersion(const String&) {}
  virtual String GetVersionString();

  // Column stretching; Index -1 is the last column, an index beyond the columns raises.
  void StretchColumn(Integer Index);
  void StretchRightColumn() { StretchColumn(ColCount() - 1); }
  void DragScrollTimer();
  // The single selection listener (not owned); unregistering clears it whatever is given.
  void RegisterSelListener(ITRavUvuzovOvazSelect* AListener) { FISelect = AListener; }
  void UnRegisterSelListener(ITRavUvuzovOvazSelect*) { FISelect = nullptr; }
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  TDragScrollDirection DragScrollDirection() const { return FDragScrollDirection; }
  bool DragScrollTimerActive() const { return FDragTmr != nullptr; }
  Integer DragScrollInterval() const;

  // ---- Change notifiers, sizing with the owner form, anchor hints, hover of fixed cells and
  // the small hooks descendants override
  // Notifiers are told of every changed block after OnCellsChanged, in registration order; a
  // notifier is listed once, and one that is freed leaves the list.
  void RegisterNotifier(TGridChangeNotifier* ANotifier);
  void UnRegisterNotifier(TGridChangeNotifier* ANotifier);
  Integer NotifierCount() const { return Integer(FNotifierList.size()); }
  void OwnerFormResize(TObject* Sender);
  // Switched on outside loading, every column fits its texts, 10 pixels to spare.
  void SetAutoSize(bool Value) override;
  THoverFixedCells HoverFixedCells() const { return FHoverFixedCells; }
  void SetHoverFixedCells(THoverFixedCells Value);
  // Whether the hover highlight applies to a cell (display indexes).
  bool IsHoverFixedCell(Integer ACol, Integer ARow);
  // Forgets and repaints the hovered fixed cell.
  void ResetFixedCellHighlight();
  TPopupMenu* FixedDropDownMenu() const { return FFixedDropDownMenu; }
  void SetFixedDropDownMenu(TPopupMenu* Value);
  // The items of the combo editor and the item it starts on (-1: none). Strings compare as
  // the item list does (without regard to case).
  void ClearComboString();
  void AddComboString(const String& s);
  void AddComboStringObject(const String& s, TObject* AObject);
  bool RemoveComboString(const String& s);
  bool SetComboSelectionString(const String& s);
  void SetComboSelection(Integer idx) { FComboIdx = idx; }
  Integer GetComboCount();
  // The cell's item list (OnGetEditorProp fills it), then the cell takes item Value / the index
  // of the cell's text among the items (-1 when absent). ACol real.
  void SetComboIndex(Integer ACol, Integer ARow, Integer Value);
  Integer GetComboIndex(Integer ACol, Integer ARow);
  // Colour of the four arrows that show where a moved column or row goes.
  TColor GetArrowColor() const;
  void SetArrowColor(TColor Value);
  virtual void DisableEditing();
  // Whether the grid is being designed, answered through Designing too (for descendants).
  virtual bool IsDesigning(bool& Designing) {
    Designing = ComponentState().Contains(csDesigning);
    return Designing;
  }
  virtual void DoIsPasswordCell(Integer ACol, Integer ARow, bool& IsPassword);
  virtual void DoUpdateColumnSizeAuto(Integer ACol, Integer& AWidth);
  virtual void ColumnHeadersChanged() {}
  virtual void DoGridHint(Integer ACol, Integer ARow, String& HintStr);
  // Whether a cell shows the always-visible drop-down (spin) button: OnHasComboBox
  // (OnHasSpinEdit), else by the cell's editor kind while ControlLook.DropDownAlwaysVisible
  // (SpinButtonsAlwaysVisible) is on. A fixed cell has no spin buttons. ACol real.
  virtual bool DoHasComboBox(Integer ACol, Integer ARow);
  virtual bool DoHasSpinEdit(Integer ACol, Integer ARow);
  // The inplace combo box's list opened or closed (ACol real).
  virtual void DoComboDropDown(Integer ARow, Integer ACol);
  virtual void DoComboCloseUp(Integer ARow, Integer ACol);
  // The cell's scroll bar moved (ACol real).
  virtual void DoScrollCell(Integer ACol, Integer ARow, Integer ScrollPosition, Integer ScrollMin, Integer ScrollMax);
  virtual bool DoCanShowFixedDropDown(Integer ACol);
  virtual void DoFilterDone();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Hover of fixed cells and the anchor hint while the pointer moves (display cell), and their
  // end when it leaves.
  void HooksMouseMove(Integer ACol, Integer ARow, Integer X, Integer Y);
  void HooksMouseLeave();
  // The hovered cell button (real column; -1 none) and its repaint.
  void TrackHoverButton(Integer ACol, Integer ARow, Integer X, Integer Y);
  void SetHoverButton(Integer ACol, Integer ARow);
  // Step 3 of the cell hint: a link under the cursor gives the hint (True when it did).
  bool CellAnchorHint(Integer ACol, Integer ARow, THintInfo& HintInfo, String& HintStr, TPoint& At);
  String AnchorHintFor(Integer ACol, Integer ARow, const String& Anchor, const String& Title);
  void NotifyCellsChanged(TRect R);
  // Takes over the owner form's OnResize (construction) and gives it back (destruction).
  void HookOwnerForm(TComponent* AOwner);
  void UnhookOwnerForm();
  // The link under a client point of a cell with markup text: its address, title and the
  // client rectangle of the hit ("" when none).
  String AnchorHitAt(Integer ACol, Integer ARow, Integer X, Integer Y, String& Title, TRect& HitRect);
  std::vector<TGridChangeNotifier*> FNotifierList;
  TCustomForm* FOwnerForm = nullptr;
  TNotifyEvent ResizeAssigned;
  Integer PrevSizeX = 0, PrevSizeY = 0;
  TPopupMenu* FFixedDropDownMenu = nullptr;
  String FLastAnchor;  // the link the pointer was last over, and its cell
  TGridCoord FLastAnchorCell{-1, -1};
  THoverFixedCells FHoverFixedCells = hfNone;
  bool FNoMouseLeave = false;
  TColor FArrowColor = TColor(0x00FF00);

 public:

  // Cell texts for the file writers and readers.
  virtual void SaveCell(Integer ACol, Integer ARow, String& Value);
  virtual void LoadCell(Integer ACol, Integer ARow, const String& Value);
  virtual void GetCellCalcText(Integer ACol, Integer ARow, String& Value) { Value = Cells(ACol, ARow); }

  // Check boxes, buttons, balloons and radio groups in cells (real columns).
  TRect GetButtonRect(Integer ACol, Integer ARow);
  // Where a cell's button was painted, for hit tests (ACol a display column).
  TRect GetCellButtonRect(Integer ACol, Integer ARow);
  bool HasRadioButton(Integer ACol, Integer ARow);
  void AddBalloon(Integer ACol, Integer ARow, const String& Title, const String& Text, TBalloonIcon Icon);
  void RemoveBalloon(Integer ACol, Integer ARow);
  bool HasBalloon(Integer ACol, Integer ARow);
  bool IsBalloon(Integer ACol, Integer ARow, String& Title, String& Text, TBalloonIcon& Icon);
  void AddRadio(Integer ACol, Integer ARow, Integer DirRadio, Integer IdxRadio, TStrings* sl);
  TStrings* CreateRadio(Integer ACol, Integer ARow, Integer DirRadio, Integer IdxRadio);
  bool GetRadioIdx(Integer ACol, Integer ARow, Integer& IdxRadio);
  bool SetRadioIdx(Integer ACol, Integer ARow, Integer IdxRadio);
  TStrings* GetRadioStrings(Integer ACol, Integer ARow);
  bool IsRadio(Integer ACol, Integer ARow);
  void RemoveRadio(Integer ACol, Integer ARow);
  bool AdvanceRadioIndex(Integer ACol, Integer ARow, bool CheckEdit);

  // Virtual operations of the keyboard and the mouse.
  virtual void DoSelectionChanged(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
  virtual void DoCheckBoxClick(Integer ACol, Integer ARow, bool State);
  virtual void DoButtonClick(Integer ACol, Integer ARow);
  virtual bool DoCanAddRow();
  virtual void KeyF2Pressed() {}
  virtual void KeySelectionChanging(TGridRect&) {}
  // Every key the inplace editor receives: its key-down message first, then its key-down (a key
  // cleared here goes no further).
  virtual void InplaceEditKeyMessage(TMessage&) {}
  virtual void InplaceEditKeyDown(Word&, TShiftState) {}
  // Where the editor's caret went after a key: its text, the place of the character before the
  // caret and the caret's position; (-1, -1) and -1 when the editor gives up the focus.
  virtual void InplaceEditCaretMoved(const String&, TPoint, Integer) {}
  virtual void MouseSelectionChanging(TGridRect&) {}
  virtual void DoUpdateColumnSize(Integer ACol, Integer& AWidth);
  virtual void QSort();
  virtual void MouseWheelScrolled(Integer, bool&) {}
  // Puts the rows back in the order they had before sorting. Refused (False) when rows were
  // inserted or removed since: the reference then restarts from the present order.
  virtual bool QUnSort();
  // A sort keeps the keys it read of its columns for the next sort of the same columns, while
  // no row, cell or setting they were read under changes. Frees them.
  void DropSortKeyCache();
  // Columns whose keys sorts took from the kept ones so far.
  Integer SortKeyCacheHits() const { return FSortKeyCacheHits; }
  bool IsCellEnabled(Integer ACol, Integer ARow);

  // ---- Painting: the look, the painter's entry points and the queries painting makes (the
  // looks themselves are settings of TGridProperties)
  TGridLook Look() const { return FStoredLook; }
  void SetLook(TGridLook Value) {
    if (TGridLookSetter set = GridLookSetter()) set(this, Value);
    else SetStoredLook(Value);
  }
  void* QueryInterface(const TGUID& IID) override {
    if (TGridInterfaceQuery q = GridInterfaceQuery())
      if (void* r = q(this, IID)) return r;
    return TBaseGrid::QueryInterface(IID);
  }
  // Painting goes to the installed painter (the base look without one).
  void DrawGridCell(TCanvas* Canvas, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  bool GetPaintBackground(Integer ACol, Integer ARow, TGridDrawState& AState, TColor& Back, TColor& ColorTo,
                          TColor& MirrorColor, TColor& MirrorColorTo, TCellGradientDirection& GD) override;
  // What an editor over a cell (display column) takes of it: the colour its background is
  // painted in, its font and its horizontal alignment.
  void CellEditorLooks(Integer ACol, Integer ARow, TColor& AColor, TFont* AFont, TAlignment& HA);
  void Paint() override;
  // The grid's virtual queries of painting.
  virtual bool IsPasswordCell(Integer ACol, Integer ARow);
  virtual bool IsSortIndicatorCell(Integer ACol, Integer ARow);
  virtual bool HasFilterList(Integer ACol);
  virtual bool HasActiveFilter(Integer ACol);
  virtual void DoGetCellColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
  virtual void DoGetCellPrintColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush,
                                   TFont* AFont);
  // The alignment a cell's text is drawn, printed and exported with; DoGetAlignment has the last word.
  virtual void GetCellAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign);
  // The row check boxes of hotmail-style selection stand centred; then OnGetAlignment.
  virtual void DoGetAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign);
  virtual void DoGetCellBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders);
  // Whether a cell's text wraps as painted: OnGetWordWrap, or what a descendant answers.
  virtual void DoGetWordWrap(Integer ACol, Integer ARow, bool& WordWrap);

 private:
  void CreatePaintSettings();

 public:

  // ---- Cell graphics: pictures, bitmaps, icons, image-list images, progress bars and pies, range
  // indicators, comments, shapes, ratings, error markers, rotated text, check boxes, radio buttons,
  // buttons, scroll bars, interfaced cells and file pictures. Colours of a graphic are kept in its
  // object slots (CellBitmap, CellIcon) as values.
  // A new graphic of kind ctNone replacing the cell's graphic (and what that one owned).
  TCellGraphic* CreateCellGraphic(Integer ACol, Integer ARow);
  // Removes the cell's graphic when it is of that kind.
  void RemoveGraphicOfKind(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds);
  bool HasGraphicOfKind(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds);
  // Empties the cell's graphic slot (freeing the graphic) and repaints it; False when it had none.
  bool RemoveCellGraphic(Integer ACol, Integer ARow);
  // The same only for a graphic of that kind (of the block's base cell).
  bool RemoveCellGraphicOfType(Integer ACol, Integer ARow, TCellType AType);
  // Whether the graphic of the block's base cell is one of the kinds.
  bool HasCellTypeIn(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds) {
    return HasGraphicOfKind(ACol, ARow, Kinds);
  }
  void AddPicture(Integer ACol, Integer ARow, TPicture* APicture, bool Transparent, TStretchMode Mode,
                  Integer Padding, TCellHAlign hal, TCellVAlign val);
  TPicture* CreatePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode Mode,
                          Integer Padding, TCellHAlign hal, TCellVAlign val);
  TPicture* GetPicture(Integer ACol, Integer ARow);
  bool HasPicture(Integer ACol, Integer ARow) { return GetPicture(ACol, ARow) != nullptr; }
  void RemovePicture(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctPicture}); }
  void AddBitmap(Integer ACol, Integer ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,
                 TCellVAlign val);
  TBitmap* CreateBitmap(Integer ACol, Integer ARow, bool Transparent, TCellHAlign hal, TCellVAlign val);
  TBitmap* GetBitmap(Integer ACol, Integer ARow);
  bool HasBitmap(Integer ACol, Integer ARow) { return GetBitmap(ACol, ARow) != nullptr; }
  void RemoveBitmap(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctBitmap}); }
  void AddIcon(Integer ACol, Integer ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val);
  TIcon* CreateIcon(Integer ACol, Integer ARow, TCellHAlign hal, TCellVAlign val);
  void RemoveIcon(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctIcon}); }
  void AddImageIdx(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val);
  bool GetImageIdx(Integer ACol, Integer ARow, Integer& idx);
  void SetImageIdx(Integer ACol, Integer ARow, Integer idx);
  void RemoveImageIdx(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctImageList}); }
  void AddDataImage(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val);
  bool HasDataImage(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctDataImage}); }
  void RemoveDataImage(Integer ACol, Integer ARow);
  // Several images of GridImages; Dir 0 side by side, else stacked. The list repaints the cell.
  void AddMultiImage(Integer ACol, Integer ARow, Integer Dir, TCellHAlign hal, TCellVAlign val);
  void RemoveMultiImage(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctImages}); }
  TIntList* CellImages(Integer ACol, Integer ARow);
  void AddProgress(Integer ACol, Integer ARow, TColor FGColor, TColor BKColor);
  void AddProgressEx(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                     TColor BKTextColor);
  void AddProgressFormatted(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor,
                            TColor BKColor, TColor BKTextColor, const String& Fmt, Integer Min,
                            Integer Max);
  bool HasProgress(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctProgress}); }
  void RemoveProgress(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctProgress}); }
  void AddAdvProgress(Integer ACol, Integer ARow, Integer Min, Integer Max);
  void RemoveAdvProgress(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctXPProgress}); }
  void AddProgressPie(Integer ACol, Integer ARow, TColor Color, Integer Value);
  void SetProgressPie(Integer ACol, Integer ARow, Integer Value);
  void RemoveProgressPie(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctProgressPie}); }
  void AddRangeIndicator(Integer ACol, Integer ARow, Integer Range, TColor NegColor, TColor PosColor,
                         bool ShowValue);
  void RemoveRangeIndicator(Integer ACol, Integer ARow) {
    RemoveGraphicOfKind(ACol, ARow, {ctRangeIndicator});
  }
  void AddComment(Integer ACol, Integer ARow, const String& Comment);
  void AddColorComment(Integer ACol, Integer ARow, const String& Comment, TColor Color);
  void SetComment(Integer ACol, Integer ARow, const String& Value);
  bool IsComment(Integer ACol, Integer ARow, String& Comment);
  String GetComment(Integer ACol, Integer ARow);
  void RemoveComment(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctComment}); }
  void RemoveAllComments();
  void AddShape(Integer ACol, Integer ARow, Integer Shape, TColor FillColor, TColor LineColor,
                TCellHAlign hal, TCellVAlign val);
  void SetShapeColor(Integer ACol, Integer ARow, TColor FillColor);
  TColor GetShapeColor(Integer ACol, Integer ARow);
  void RemoveShape(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctShape}); }
  void AddRating(Integer ACol, Integer ARow, Integer Scale, TColor FillColor, TColor EmptyColor);
  bool HasRating(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctRating}); }
  void RemoveRating(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctRating}); }
  void AddMarker(Integer ACol, Integer ARow, Integer ErrPos, Integer ErrLen);
  void GetMarker(Integer ACol, Integer ARow, Integer& ErrPos, Integer& ErrLen);
  void RemoveMarker(Integer ACol, Integer ARow);
  void RemoveAllMarkers();
  void AddRotated(Integer ACol, Integer ARow, Integer AAngle, const String& s);
  void SetRotated(Integer ACol, Integer ARow, Integer AAngle);
  bool IsRotated(Integer ACol, Integer ARow, Integer& aAngle);
  void RemoveRotated(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctRotated}); }
  // A three-state check box; raises "Invalid cell" outside the grid.
  void AddTriStateCheckBox(Integer ACol, Integer ARow, TCheckBoxState State);
  bool SetTriStateCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState State);
  void AddRadioButton(Integer ACol, Integer ARow, bool State);
  void RemoveRadioButton(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctRadioButton}); }
  bool IsRadioButtonChecked(Integer ACol, Integer ARow);
  bool SetRadioButtonState(Integer ACol, Integer ARow, bool State);
  void SetRadioButtonColumnIndex(Integer ACol, Integer Index);
  Integer GetRadioButtonColumnIndex(Integer ACol);
  void AddRadioButtonColumn(Integer ACol);
  void RemoveRadioButtonColumn(Integer ACol);
  // Checks the radio button and unchecks the column's others; CheckEdit asks CheckCanEdit.
  virtual bool ToggleRadioButtonCell(Integer ACol, Integer ARow, bool CheckEdit);
  // ---- Check boxes (real columns; the texts of data check boxes through DoGetCheckTrue/False)
  void AddCheckBox(Integer ACol, Integer ARow, bool State, bool Data);
  void AddCheckBox(Integer ACol, Integer ARow, TCheckBoxState State) { AddTriStateCheckBox(ACol, ARow, State); }
  void AddCheckBoxColumn(Integer ACol, bool DefaultState = false, bool DataCheckBox = false);
  // A three-state box in State in every row from the first normal one (0 with CheckAllCheck).
  void AddTriStateCheckBoxColumn(Integer ACol, TCheckBoxState State);
  static TCheckBoxState BoolToCheckBoxState(bool bChecked) { return bChecked ? cbChecked : cbUnchecked; }
  void RemoveCheckBoxColumn(Integer ACol);
  void RemoveCheckBox(Integer ACol, Integer ARow);
  bool HasCheckBox(Integer ACol, Integer ARow);
  bool HasDataCheckBox(Integer ACol, Integer ARow);
  // ARow real while rows are hidden.
  bool GetCheckBoxState(Integer ACol, Integer ARow, bool& State);
  bool IsChecked(Integer ACol, Integer ARow);
  bool SetCheckBoxState(Integer ACol, Integer ARow, bool State);
  bool SetCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState State) {
    return SetTriStateCheckBoxState(ACol, ARow, State);
  }
  // ARow a display row; fires DoCheckBoxChange when the state really changes.
  bool SetCheckBoxStateEx(Integer ACol, Integer ARow, bool State);
  void CheckAll(Integer ACol);
  void UnCheckAll(Integer ACol);
  bool ToggleCheckBox(Integer ACol, Integer ARow) { return ToggleCheckBoxCell(ACol, ARow, false); }
  // ARow a display row. CheckEdit (a toggle by the user) lets CheckCanEdit refuse it.
  virtual bool ToggleCheckBoxCell(Integer ACol, Integer ARow, bool CheckEdit = true);
  virtual String DoGetCheckTrue(Integer ACol, Integer ARow);
  virtual String DoGetCheckFalse(Integer ACol, Integer ARow);
  virtual void DoCheckBoxChange(Integer ACol, Integer ARow, bool State);
  virtual void DoCanInsertRow(Integer ARow, bool& CanInsert);
  void UndoCellValue(Integer ACol, Integer ARow, const String& Value) override;
  // ---- Buttons; the size is packed in CellIndex (width low, height high).
  void AddButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,
                 TCellHAlign hal = haLeft, TCellVAlign val = vaTop);
  void AddBitButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,
                    TBitmap* Glyph, TCellHAlign hal = haLeft, TCellVAlign val = vaTop);
  TBitmap* CreateBitButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,
                           TCellHAlign hal = haLeft, TCellVAlign val = vaTop);
  // These three take a display column.
  void SetButtonText(Integer ACol, Integer ARow, const String& Caption);
  String GetButtonText(Integer ACol, Integer ARow);
  void PushButton(Integer ACol, Integer ARow, bool Push);
  bool HasButton(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctButton, ctBitButton}); }
  void RemoveButton(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctButton, ctBitButton}); }
  void RemoveAllButtons();
  // ---- Cell scroll bars: page size in CellAngle, range in CellErrFrom, position in CellIndex.
  void AddScrollBar(Integer ACol, Integer ARow, bool AutoRange);
  bool HasScrollBar(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctScrollbar}); }
  bool HasAutoRangeScrollBar(Integer ACol, Integer ARow);
  void SetScrollPosition(Integer ACol, Integer ARow, Integer Pos);
  Integer GetScrollPosition(Integer ACol, Integer ARow);
  void SetScrollProp(Integer ACol, Integer ARow, TScrollProp Prop);
  TScrollProp GetScrollProp(Integer ACol, Integer ARow);
  void RemoveScrollBar(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctScrollbar}); }
  void CellTextChanged(Integer ACol, Integer ARow) override;
  void EditedCellRewritten() override;
  // ---- Cells drawn by an object of the caller (not owned) through its cell-drawing interface.
  void AddInterfacedCell(Integer ACol, Integer ARow, TInterfacedPersistent* AObject);
  TInterfacedPersistent* GetInterfacedCell(Integer ACol, Integer ARow);
  void RemoveInterfacedCell(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctInterface}); }
  // ---- Pictures read from their file at each painting.
  void AddFilePicture(Integer ACol, Integer ARow, TFilePicture* AFilePicture, bool Transparent,
                      TStretchMode Mode, Integer Padding, TCellHAlign hal, TCellVAlign val);
  TFilePicture* CreateFilePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode Mode,
                                  Integer Padding, TCellHAlign hal, TCellVAlign val);
  TFilePicture* GetFilePicture(Integer ACol, Integer ARow);
  void RemoveFilePicture(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctFilePicture}); }

 private:
  void CheckGraphicCell(Integer ACol, Integer ARow);
  // The graphic of a real row, from the hidden-row store when that row is hidden.
  TCellGraphic* RealRowGraphic(Integer ACol, Integer ARow);
  // The kind of a cell's check box: column 0 of a row-select grid has its own.
  TCellType CheckKindOf(Integer ACol, TCellGraphic* g);

 public:

  // ---- Tree rows: node rows in column 0 covering a span of rows below them, contracted and
  // expanded, with the insertions and removals that keep nodes in step, summary rows and
  // expandable cells
  // Real row.
  void AddNode(Integer ARow, Integer Span);
  void RemoveNode(Integer ARow);
  void RemoveAllNodes();
  // Display rows.
  bool IsNode(Integer ARow);
  bool IsSummary(Integer ARow);
  bool GetNodeState(Integer ARow);
  void SetNodeState(Integer ARow, bool Value);
  Integer GetNodeLevel(Integer ARow);
  Integer GetNodeSpan(Integer ARow);
  void SetNodeSpan(Integer ARow, Integer Span);
  // A span of 0 (up to the next node row) stays open; a counted span stays at least 1.
  void UpdateNodeSpan(Integer ARow, Integer Delta);
  Integer GetSubNodeCount(Integer ARow);
  void UpdateSubNodeCount(Integer ARow, Integer Delta);
  Integer GetNodeSpanType(Integer ARow);
  Integer GetParentRow(Integer ARow);
  // Real rows.
  void ExpandNode(Integer ARow);
  void ContractNode(Integer ARow);
  void ExpandAll();
  void ContractAll();
  Integer NumNodes() const { return FNumNodes; }
  bool HasNodes() override { return FNumNodes > 0; }
  // Sets the node count to the node rows the cells hold (after cells came in from a stream).
  Integer CountNodeRows() {
    FNumNodes = 0;
    for (Integer r = FixedRows(); r < RowCount(); ++r)
      if (GetCellType(0, r) == ctNode) ++FNumNodes;
    return FNumNodes;
  }
  void RepaintCol(Integer ACol) { InvalidateCol(ACol); }
  Integer GetRowIndent(Integer ARow) override;
  // Real rows: a row inside the nodes that cover ARow (InsertAt 0: before it, 1: after
  // it; at a node row with 0 the node's texts move into the new row below it), and the
  // removal of such a row. Raise EVurAzurError "Invalid row accessed" outside the grid.
  void InsertChildRow(Integer ARow, Integer InsertAt);
  void RemoveChildRow(Integer ARow);
  // Display row.
  void RemoveNormalRow(Integer ARow);
  // Real row.
  void MarkSummaryRow(Integer ARow);
  // Expandable cells (real column, display row). AddExpand raises EInvalidGridOperation
  // "Grid index out of range" outside the grid.
  void AddExpand(Integer ACol, Integer ARow, Integer ExpandedHeight);
  void RemoveExpand(Integer ACol, Integer ARow);
  bool HasExpand(Integer ACol, Integer ARow);
  bool ToggleExpand(Integer ACol, Integer ARow);
  bool GetExpandState(Integer ACol, Integer ARow);
  Integer GetExpandHeight(Integer ACol, Integer ARow, bool Expanded);
  // The glyph's hit square; empty without an expand glyph.
  TRect GetCellExpandRect(Integer ACol, Integer ARow);
  // Fires OnExpandClick, then gives the row the height of that state.
  virtual void DoExpandClick(Integer ACol, Integer ARow, bool Expanded);

 private:
  TCellGraphic* NodeGraphic(Integer ARow);
  TCellGraphic* ExpandGraphic(Integer ACol, Integer ARow);
  // The first node row below display row D, or RowCount.
  Integer NextNodeRow(Integer D);
  // The end (exclusive, real rows) of the node at display row D.
  Integer NodeRealEnd(Integer D);
  // The end (exclusive, display rows) of the node at display row D.
  Integer NodeEnd(Integer D);
  // The nodes whose rows include display row D (D itself when a node), innermost first.
  std::vector<Integer> CoveringNodes(Integer D);
  // ExpandNode without CellNode.ExpandOne (for the grid's own walks).
  void OpenNode(Integer ARow);
  // Expands the contracted nodes that hide the real row.
  void RevealRow(Integer ARow);
  Integer FNumNodes = 0;

 public:

  // ---- Searching, replacing, highlighting and the search bar
  // (-1, -1) when nothing is found; never wraps round.
  TPoint Find(TPoint StartCell, const String& s, TFindParameters FindParams);
  // The same over the cells' wide texts (an escaped wide text is compared as its characters).
  TPoint FindWide(TPoint StartCell, const String& s, TFindParameters FindParams);
  TPoint FindFirst(const String& s, TFindParameters FindParams);
  TPoint FindNext();
  // Replaces OrigStr in every hit (letter case as FindParams say); returns the cells changed.
  Integer Replace(const String& OrigStr, const String& NewStr, TFindParameters FindParams);
  // The first row whose sort column starts with s (given in upper case); -1 when none.
  Integer Search(const String& s);
  // Search highlighting: matches wrapped in the "hi" tag (base cells only).
  void HilightInCol(bool DoFixed, bool DoCase, Integer ACol, const String& HiText);
  void HilightInGrid(bool DoFixed, bool DoCase, const String& HiText);
  void UnHilightInCol(bool DoFixed, Integer ACol);
  void UnHilightInGrid(bool DoFixed);
  // The search bar's actions, as its edit and buttons report them.
  void SearchEditChange(TObject* Sender);
  void SearchForward(TObject* Sender);
  void SearchBackward(TObject* Sender);
  void SearchClose(TObject* Sender);
  void SearchHighlight(TObject* Sender);
  // ---- CSV and fixed-width files (CsvFiles.cpp). Delimiter 0: detected when reading, comma
  // when writing. Unicode files are UTF-8 with a byte-order mark, others code page 1256.
  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char Value) { FDelimiter = Value; }
  bool AlwaysQuotes() const { return FAlwaysQuotes; }
  void SetAlwaysQuotes(bool Value) { FAlwaysQuotes = Value; }
  bool QuoteEmptyCells() const { return FQuoteEmptyCells; }
  void SetQuoteEmptyCells(bool Value) { FQuoteEmptyCells = Value; }
  bool JavaCSV() const { return FJavaCSV; }
  void SetJavaCSV(bool Value) { FJavaCSV = Value; }
  bool OemConvert() const { return FOemConvert; }
  void SetOemConvert(bool Value) { FOemConvert = Value; }
  bool LoadFirstRow() const { return FLoadFirstRow; }
  void SetLoadFirstRow(bool Value) { FLoadFirstRow = Value; }
  bool SaveHiddenCells() const { return FSaveHiddenCells; }
  void SetSaveHiddenCells(bool Value) { FSaveHiddenCells = Value; }
  void SaveToCSV(const String& FileName, bool Unicode = true);
  // Appends in the existing file's own encoding (its byte-order mark), whatever Unicode says.
  void AppendToCSV(const String& FileName, bool Unicode = true);
  // MaxRows <= 0: every line.
  void LoadFromCSV(const String& FileName, Integer MaxRows = 0);
  void InsertFromCSV(const String& FileName, Integer MaxRows = 0);
  void LoadFromCSVStream(TStream* AStream, Integer MaxRows = 0);
  // Positions: column widths; the missing ones are measured and appended.
  void SaveToFixed(const String& FileName, TIntList* Positions);
  // Positions: 1-based start positions (sorted in place); MaxRows -1: every line.
  void LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim = true, Integer MaxRows = -1);
  // ---- Spreadsheet files through the spreadsheet application (OfficeFiles.cpp). No
  // application: EVurAzurError "Excel OLE server not found"; unreadable values: Exception
  // "Incorrect XLS file"; a workbook that cannot be opened or saved raises too.
  std::unique_ptr<TStringList> GetXLSSheets(const String& FileName);
  void LoadFromXLS(const String& FileName);
  void LoadFromXLSSheet(const String& FileName, const String& SheetName);
  void SaveToXLS(const String& FileName, bool CreateNewSheet = true);
  void SaveToXLSSheet(const String& FileName, const String& SheetName);
  // Percentage of a file operation, fired when it changes.
  std::function<void(TObject* Sender, Integer Progress)> OnFileProgress;
  // ---- Cell numbers and scaling (CellNumbers.cpp)
  // The number the cell shows (0 when empty); EInvalidGridOperation "Error at position: p in
  // Cell [c, r]." when its text holds none.
  double CellToReal(Integer ACol, Integer ARow);
  // Form scaling by M / D: the fixed and active-cell fonts follow the control's own font.
  virtual void ChangeScale(Integer M, Integer D);
  // Hooks for descendants: a click in cell-selector mode (display cell); whether the editor's
  // text starts with "=".
  virtual void CellSelectorClick(Integer, Integer) {}
  virtual void FormulaEditState(bool) {}
  // ---- XML files (XmlFiles.cpp): UTF-8, "&amp;" for "&" ("$amp;" of old files still read).
  // FieldDescr (may be null) names the fields; others are FIELD<index>.
  void SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr, TStrings* FieldDescr,
                 bool ExportEmptyCells);
  void LoadFromXML(const String& FileName, bool LevelToRow = false, bool LoadFieldDescr = false);
  // ---- Database import (DatabaseImport.cpp): a query's records from an Access database file
  // into the cells after the fixed ones, field names in the last fixed row.
  // EInvalidGridOperation for a file or table name that cannot be passed on safely.
  void LoadFromMDBSQL(const String& FileName, const String& SQL);
  void LoadFromMDBTable(const String& FileName, const String& Table);
  // ---- Plain text export with padded columns (AsciiExport.cpp): UTF-16 with its byte-order
  // mark when Unicode, else code page 1256; appends keep the existing file's encoding.
  void SaveToASCII(const String& FileName, bool Unicode = true);
  void AppendToASCII(const String& FileName, bool Unicode = true);
  // ---- HTML export (GridHtmlExport.cpp), as HTMLSettings say. Files are UTF-8 with a charset
  // declaration whatever Unicode says; an append keeps the existing file's encoding and fails,
  // leaving the file alone, when that file cannot be read. Pictures become JPEG files in
  // "images" beside the page, linked relatively; SaveToHTMLString("") and the clipboard copy
  // write no files and embed them.
  void SaveToHTML(const String& FileName, bool Show = false, bool Unicode = true);
  void AppendToHTML(const String& FileName, bool Show = false, bool Unicode = true);
  String SaveToHTMLString(const String& Dir);
  void CopyToClipBoardAsHTML();
  // ---- Word-processor documents (WordExport.cpp): the grid as a table of RowCount x ColCount
  // cells, through the automation server of "word.application" (a running one when there is
  // one). SaveToDOC writes into a new document (or the active one), AppendToDoc opens
  // FileName and adds the table at Bookmark, or at the end when it has none.
  void SaveToDOC(const String& FileName, bool CreateNewDocument);
  void AppendToDoc(const String& FileName, const String& Bookmark);
  // Export and import progress hooks (empty here).
  virtual void ExportNotification(Integer, Integer) {}

 protected:
  // The search bar takes its settings from SearchFooter (every change of it).
  void UpdateSearchPanel(TObject* Sender = nullptr);
  // The bar's accelerators: find next, find previous, highlight.
  void CMDialogChar(TMessage& Message) override;
  // Height of the bar while it shows, else 0.
  Integer SearchPanelHeight();
  // Scrolls the current last row clear of the bar.
  void ScrollClearOfSearchPanel();

 private:
  void CreateSearchFooter();
  bool FindCellMatches(Integer c, Integer r, const String& s, TFindParameters P, bool Wide);
  TPoint FindCells(TPoint StartCell, const String& s, TFindParameters FindParams, bool Wide);
  TFindParameters SearchPanelParams(bool Typing);
  void SearchStep(bool Backward);

 public:

  // ---- What a press does to what is drawn in a cell: node glyphs, rating stars, links and form
  // controls in markup text, and the selection's resize handle
  // A press at X on the node glyph of display row ARow (always with PreciseNodeClick off).
  bool IsNodeHit(Integer ARow, Integer X);
  // Whether the new rating may be stored (OnRatingChange may change it or refuse).
  virtual bool DoRatingChange(Integer ACol, Integer ARow, double& NewRate);
  // The link or form control under a client point of a cell with markup text ("" none), with
  // the link's title and the client rectangle of what was hit.
  String AnchorAt(Integer ACol, Integer ARow, Integer X, Integer Y, String* CtrlID = nullptr,
                  String* CtrlType = nullptr, String* CtrlVal = nullptr, TRect* CtrlRect = nullptr,
                  String* Title = nullptr, TRect* HitRect = nullptr, Integer* Link = nullptr);
  // The client rectangle a cell's markup text is laid out in, with the cell's font (its own
  // and the zoom) put on Canvas, as the cell paints it.
  TRect MarkupTextRect(Integer ACol, Integer ARow, TCanvas* Canvas);
  // Whether the point lies on the selection's 6 by 6 resize handle.
  bool InSelectionResizer(Integer X, Integer Y);
  bool SelectionResizing() const { return FMouseResize; }
  // Whether a button control in the markup of the cell (real column, row) is held down.
  bool CellControlDown(Integer RealCol, Integer ARow) const { return FCtrlDown && FCtrlXY == TGridCoord{RealCol, ARow}; }
  // The drawing surface of the floating footer (none before the footer exists).
  TCanvas* FooterCanvas() const;
  // Runs the cell-selection logic (with its editing-rights questions) for the current cell.
  void Select() { UpdateEditMode(); }

 private:
  // The parts of a left press these handle; true when the press was taken.
  bool PressSelectionResizer(TMessage& Message, Integer X, Integer Y);
  bool PressNodeOrRating(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y, TShiftState Shift);
  bool PressAnchor(Integer ACol, Integer ARow, Integer RealCol, Integer PressedCol, Integer PressedRow,
                   Integer X, Integer Y);
  void ReleaseCellClicks();
  void RepaintMergedCurrentCell();
  void FinishSelectionResize();
  // The link under the pointer (entered and left); true while there is one.
  bool TrackAnchor(Integer ACol, Integer ARow, Integer X, Integer Y);
  bool FMouseResize = false;
  TGridRect FDropSelection{};
  TGridCoord FCtrlXY{-1, -1};
  String FCtrlID, FCtrlType;
  bool FCtrlDown = false;
  String FAnchorHover;

 public:

  // ---- Editing fixed cells in place
  // Opens the fixed cell's editor (display column, row); an open one that refuses to close blocks it.
  void StartFixedEdit(Integer ACol, Integer ARow);
  virtual void DoFixedEdit(Integer ACol, Integer ARow, TGridFixedCellEditor AEditor, TStrings* Values);
  TGridTransEdit* EditTrans() const { return FEditTrans; }
  TGridTransCombo* ComboTrans() const { return FComboTrans; }

 private:
  friend class TGridTransEdit;
  friend class TGridTransCombo;
  // The fixed-cell edits a press (or double click) opens, by the mouse settings.
  bool FixedEditOnPress(TMouseButton Button, Integer ACol, Integer ARow, Integer X, Integer Y);
  TGridTransEdit* FEditTrans = nullptr;
  TGridTransCombo* FComboTrans = nullptr;

 public:

  // ---- Feedback while a column or row is dragged by its header
  // A floating, half-transparent picture of the cells of ARect (the caller owns the form).
  TForm* SelectionToForm(TGridRect ARect);
  TArrowWindow* MoveArrow(TArrowDirection Dir) const;
  TForm* MoveForm() const { return FMoveForm; }
  TCustomControl* MoveButton() const { return FMoveButton; }
  bool MoveButtonShown() const { return FMoveButtonShown; }
  void HideMoveButton();
  virtual void DoStartBlockFocus() {
    if (OnStartBlockFocus) OnStartBlockFocus(this);
  }
  virtual void DoEndBlockFocus() {
    if (OnEndBlockFocus) OnEndBlockFocus(this);
  }

 private:
  // One step of the drag feedback (picture, arrows at the previous target, edge scrolling).
  void MoveFeedbackStep(bool Columns, Integer X, Integer Y, Integer ACol, Integer ARow);
  void MoveFeedbackScroll(bool Columns, Integer X, Integer Y);
  void EndMoveFeedback();
  void HideMoveArrows();
  TArrowWindow* FArrows[4] = {nullptr, nullptr, nullptr, nullptr};
  TForm* FMoveForm = nullptr;

 public:

  // ---- The clipboard (GridClipboard.cpp): the save range or the selection copied, cut and
  // pasted (the clipboard keys call the selection's operations).
  void CopyToClipBoard();
  void CutToClipboard();
  void PasteFromClipboard();
  virtual void CopySelectionToClipboard();
  virtual void CutSelectionToClipboard();
  // Pastes at the selection's top-left cell, then fills the selection (AllowSmartClipboard).
  virtual void PasteSelectionFromClipboard();
  // One pasted value (display column): a check box takes the checked state, others the text.
  virtual void PasteCell(Integer ACol, Integer ARow, const String& Value);
  // Around a paste of the grid's own cells and around a smart fill (empty here).
  virtual void BeginPasteCells() {}
  virtual void EndPasteCells() {}
  // After a paste into Dest (the rows are marked modified with ShowModified); Source is the
  // top-left cell of this grid's last copy or cut, (-1, -1) for cells of another grid.
  virtual void ClipboardOperationDone(TPoint Source, TRect Dest, TClipOperation Op);
  virtual bool UseGridClipboardFormat();
  // Import progress hook (empty here).
  virtual void ImportNotification(Integer, Integer) {}
  // Multi-line cells copied as one quoted field with line breaks as character 11.
  bool ExcelClipboardFormat() const { return FExcelClipboardFormat; }
  void SetExcelClipboardFormat(bool Value) { FExcelClipboardFormat = Value; }
  TPoint ClipTopLeft() const { return FClipTopLeft; }
  TClipOperation ClipLastOp() const { return FClipLastOp; }
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value, bool& Allow)>
      OnClipboardBeforePasteWideCell;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)> OnClipboardAfterPasteWideCell;

 private:
  friend struct TGridClipboardState;
  TPoint FClipTopLeft{0, 0};
  TClipOperation FClipLastOp = coCopy;
  bool FPasteAll = false;
  bool FExcelClipboardFormat = false;

 public:

  // ---- Dragging cells and columns to other windows and programs (GridDragDrop.cpp)
  TDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
  void SetDragDropSettings(TDragDropSettings* Value) { FDragDropSettings->Assign(Value); }
  // The selection a drag of cells started with (a drop into the same grid shifts it when it
  // inserts rows above it).
  TGridRect DropSelection() const { return FDropSelection; }
  void SetDropSelection(TGridRect Value) { FDropSelection = Value; }
  // A column dragged in from a list box: column ACol, item AIndex of AList (removed from the
  // list when the column is dropped on the grid).
  void OleColumnDragStart(Integer ACol, Integer AIndex, TCustomListBox* AList);
  Integer OleDragCol() const { return FOleDragCol; }
  // The drop target of the grid's window as DragDropSettings asks (GridDropPolicy.cpp):
  // registered while OleDropTarget is on and the window exists (again for a new window), revoked
  // when it goes off, the accepted drops copied to it as they change.
  void UpdateOleDropTarget(bool NewWindow);
  bool OleDropTargetAssigned() const { return FDragDropSettings->GridDropTarget() != nullptr; }
  // The drop position arrows (GridDropPolicy.cpp): one shown with its corner at a screen point,
  // or all hidden.
  void ShowDropArrow(TArrowDirection Dir, TPoint ScreenPt);
  void HideDropArrows() { HideMoveArrows(); }
  std::function<void(TObject* Sender, Integer ARow, Integer ACol, Integer DropCol)> OnOleDropCol;
  TOleDragEvent OnOleDrag;
  TOleDragStartEvent OnOleDragStart;
  TOleDragStopEvent OnOleDragStop;
  // Drops on the grid (GridDropPolicy.cpp): veto a drop, see where it landed.
  TOleDragEvent OnOleDrop;
  std::function<void(TObject* Sender, TRect ARect)> OnOleDropped;
  std::function<void(TObject* Sender, Integer ARow, Integer ACol, bool& Allow)> OnOleDragOver;
  TOleDragEvent OnOleDropFile;
  TOleDragEvent OnOleDropURL;

 private:
  friend class TGridDropSource;
  friend class TGridDropTarget;
  Integer FOleDragCol = -1, FOleDragIndex = -1;
  TCustomListBox* FOleDragList = nullptr;
  // A press on a selected cell that may become a drag (display column); true when taken.
  bool PressDragSource(Integer ACol, Integer ARow, Integer X, Integer Y, TShiftState Shift);
  // The release of such a press that did not drag: the cell is selected; true to stop there.
  bool ReleaseSelectionClick(Integer ACol, Integer ARow, TShiftState Shift);
  // Starts a drag once the pointer moved far enough from the press.
  void OleDragStep(Integer ACol, Integer ARow, Integer X, Integer Y, bool ButtonDown);
  void OleDragFormFollow();
  void OleDragFormFree();
  // The drag button: without ShowCells a header-like picture of the dragged cell follows the
  // pointer (made by the painting layer through SetMoveButtonHooks; none without it).
  void ShowMoveButton(const String& Caption, Integer AWidth, Integer AHeight);
  void MoveButtonFollow();
  TCustomControl* FMoveButton = nullptr;
  bool FMoveButtonShown = false;
  // A header move showed its feedback (the picture or the button) and owes its end notice.
  bool FMoveFeedbackShown = false;
  std::unique_ptr<TDragDropSettings> FDragDropSettings = std::make_unique<TDragDropSettings>(this);

 public:
  // ---- Print and HTML settings (streamed with the grid; setters copy the contents)
  TPrintSettings* PrintSettings() const { return FPrintSettings.get(); }
  void SetPrintSettings(TPrintSettings* Value) {
    if (Value) FPrintSettings->Assign(Value);
  }
  THTMLSettings* HTMLSettings() const { return FHTMLSettings.get(); }
  void SetHTMLSettings(THTMLSettings* Value) {
    if (Value) FHTMLSettings->Assign(Value);
  }

 private:
  std::unique_ptr<TPrintSettings> FPrintSettings = std::make_unique<TPrintSettings>(this);
  std::unique_ptr<THTMLSettings> FHTMLSettings = std::make_unique<THTMLSettings>();

 public:
  // ---- Printing (the engine lives with the print settings). Printer methods print on the
  // current printer; preview methods draw the page PreviewPage selects into Displayrect.
  void Print();
  void PrintSelection();
  void PrintRect(TGridRect Gridrect);
  void PrintSelectedRows();
  void PrintSelectedCols();
  void PrintPreview(TCanvas* Canvas, TRect Displayrect);
  void PrintPreviewRect(TCanvas* Canvas, TRect Displayrect, TGridRect Gridrect);
  void PrintPreviewSelection(TCanvas* Canvas, TRect Displayrect);
  void PrintPreviewSelectedRows(TCanvas* Canvas, TRect Displayrect);
  void PrintPreviewSelectedCols(TCanvas* Canvas, TRect Displayrect);
  void PrintDraw(TCanvas* Canvas, TRect DrawRect);
  void PrintDrawRect(TCanvas* Canvas, TRect DrawRect, TGridRect Gridrect);
  Integer PreviewPage() const { return FPrintFromPage; }
  void SetPreviewPage(Integer Value) { FPrintFromPage = FPrintToPage = Value; }
  bool FastPrint() const { return FFastPrint; }
  void SetFastPrint(bool Value) { FFastPrint = Value; }
  bool IsPrintPreview() const { return FIsPrintPreview; }
  Integer PrintNrOfPages() const { return FPrintNrOfPages; }
  Integer PrintPageWidth() const { return FPrintPageWidth; }
  // The page of the last run, (0, 0, width, height) in 0.1 mm (the height is negative).
  TRect PrintPageRect() const { return FPrintPageRect; }
  // First and last column of the strip laid out last.
  Integer PrintColStart() const { return FPrintColStart; }
  Integer PrintColEnd() const { return FPrintColEnd; }
  // Printed width and left edge (0.1 mm) of a column in the last layout; columns 0 to 511,
  // others raise EVurAzurError.
  Integer PrintColWidth(Integer ACol) const;
  Integer PrintColOffset(Integer ACol) const;
  // A font's height in the print units for a point size, scaled while a fitted row is measured
  // or drawn; and back to points.
  Integer MapFontHeight(Integer PointSize) const;
  Integer MapFontSize(Integer Height) const;
  TGridRect PrintRectArea() const { return FPrintRect; }
  // Sender, NrOfPages, var FromPage, var ToPage: a first page of 0 or a last page before the
  // first prints nothing.
  std::function<void(TObject*, Integer, Integer&, Integer&)> OnPrintStart;
  // Sender, Canvas, PageNr, PageXSize, PageYSize (0.1 mm; the page height is negative).
  std::function<void(TObject*, TCanvas*, Integer, Integer, Integer)> OnPrintPage;
  // Sender, ARow, var NewPage: ends the page after the row just printed.
  std::function<void(TObject*, Integer, bool&)> OnPrintNewPage;
  // Sender, Canvas, LastRow, LastRowOffset, LastPage, PageXSize, PageYSize.
  std::function<void(TObject*, TCanvas*, Integer, Integer, Integer, Integer, Integer)> OnPrintPageDone;
  // Sender, PageNr, var Cancel: stops the run after this page.
  std::function<void(TObject*, Integer, bool&)> OnPrintCancel;
  // Sender, var ScaleFactor, var Allow.
  std::function<void(TObject*, double&, bool&)> OnFitToPage;
  // Sender, ACol, var Width (0.1 mm).
  std::function<void(TObject*, Integer, Integer&)> OnPrintSetColumnWidth;
  // Sender, ARow, var Height (0.1 mm).
  std::function<void(TObject*, Integer, Integer&)> OnPrintSetRowHeight;
  // Sender, PageNum, PageColNum, var PageNumString.
  std::function<void(TObject*, Integer, Integer, String&)> OnPrintGetPageNum;
  virtual void DoPrintGetPageNum(Integer PageNum, Integer PageColNum, String& Text) {
    if (OnPrintGetPageNum) OnPrintGetPageNum(this, PageNum, PageColNum, Text);
  }
  // Rotated text's escapement turned for drivers that print landscape pages the other way.
  bool PrinterDriverFix() const { return FPrinterDriverFix; }
  void SetPrinterDriverFix(bool Value) { FPrinterDriverFix = Value; }
  // Sender, ARow, ACol, APen, var Borders: a printed cell's border lines and pen.
  TGridBorderEvent OnGetCellPrintBorder;
  virtual void DoGetCellPrintBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders) {
    if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
  }
  // Sender, Canvas, ACol, ARow, var ASize, Printing: the measured size of a cell may be changed.
  std::function<void(TObject*, TCanvas*, Integer, Integer, TPoint&, bool)> OnCustomCellSize;

 private:
  friend class TGridPrintEngine;

 public:
  // ---- Settings kept outside the form description
  // "N#widths#order#visibility" of the columns.
  String ColumnStatesToString();
  // Applies such a string: every field is read and checked before anything changes.
  void StringToColumnStates(const String& Value);
  // Widths under "Col<i>" in the INI file or registry key of ColumnSize (Key, Section).
  void SaveColSizes();
  void LoadColSizes();
  // LoadColSizes for ColumnSize.Save: a store that cannot be read leaves the widths.
  void LoadSavedColSizes();
  // The column order under "Pos<i>" beside the widths; a load never writes the store.
  virtual void SaveColPositions();
  virtual void LoadColPositions();
  // The print settings as keys of one INI section. Loading never writes the file.
  void SavePrintSettings(const String& Key, const String& Section);
  void LoadPrintSettings(const String& Key, const String& Section);
  // Colours, fonts and looks as "key=value" lines in the system code page. A load reads and
  // checks the whole file before it changes anything; keys the file lacks keep their values.
  void SaveVisualProps(const String& FileName);
  void LoadVisualProps(const String& FileName);

 private:
  void PrintToPrinter(TGridRect Gridrect, bool SelectedOnly);
  void PrintToPreview(TCanvas* Canvas, TRect Displayrect, bool SelectedOnly, TGridRect Gridrect);
  TGridRect FPrintRect{};
  Integer FPrintFromPage = 1, FPrintToPage = 1;
  Integer FPrintNrOfPages = 0;
  Integer FPrintPageWidth = 0;
  TRect FPrintPageRect{};
  Integer FPrintColStart = 0, FPrintColEnd = 0;
  double FFontscalefactor = 1.0;
  bool FFastPrint = false;
  bool FIsPrintPreview = false;
  bool FPrinterDriverFix = false;

 public:

  // ---- The balloon tooltip of cells
  // What the balloon shows for a cell (display column, row): its text made plain and cut to
  // 2,048 characters, an information icon and a blank title, or the cell's own balloon, then
  // OnCellBalloon. False outside the cells.
  bool BalloonText(Integer ACol, Integer ARow, String& Title, String& Text, TBalloonIcon& Icon);
  void BalloonInit();
  void BalloonDone();
  TGridBalloonWindow* BalloonWindow() const { return FBalloonWnd; }
  TGridCoord LastBalloonPos() const { return FLastBalloonPos; }
  // Shows the balloon of the cell under a client point now (the delay's end).
  void ShowBalloonAt(Integer X, Integer Y);

 private:
  void WireBalloon();
  void BalloonMouseMove(Integer X, Integer Y);
  void BalloonTimerTick();
  TGridBalloonWindow* FBalloonWnd = nullptr;
  TTimer* FBalloonTimer = nullptr;
  TGridCoord FLastBalloonPos{-1, -1};
  TPoint FBalloonPoint;
  bool FBalloonWaiting = false;

 public:

  // ---- Editing the form controls in a cell's markup
  // Opens the editor of an edit-type form control of a cell (real column) over its rectangle.
  void StartControlEdit(Integer ARow, Integer RealCol, Integer DisplCol, const TRect& CtrlRect,
                        const String& CtrlType, const String& CtrlValue, const String& CtrlID);
  // Writes the open control editor's text into the cell's markup and closes it.
  void ControlEditDone();
  // Moves the editing to the next edit-type control after CtrlID ("" the first).
  void EditNextCellControl(Integer ACol, Integer ARow, const String& CtrlID);
  bool ControlEditing() const { return FCtrlEditing; }
  TControlEdit* ControlEditor() const { return FControlEdit; }
  TControlCombo* ControlComboEditor() const { return FControlCombo; }

 private:
  friend class TControlEdit;
  friend class TControlCombo;
  void ControlEditKey(Word& Key);
  TControlEdit* FControlEdit = nullptr;
  TControlCombo* FControlCombo = nullptr;
  bool FCtrlEditing = false;

 public:
  // ---- The press and release inside the platform grid's handling, radio groups by click, and
  // controls attached to cells
  // Chooses the radio group item under a press (display column, row; client point).
  void RadioGroupClick(Integer ACol, Integer ARow, Integer X, Integer Y);
  bool FixedDropDownPressed() const { return FFixedDropDownPressed; }
  // A control attached to a cell (real column, row) is parented to the grid and kept over its
  // cell as the grid scrolls; null detaches it.
  TControl* CellControls(Integer ACol, Integer ARow) const;
  void SetCellControls(Integer ACol, Integer ARow, TControl* Value);
  Integer NumCellControls() const { return FNumCellControls; }
  // Places the attached controls (and the cell scroll bar) for the grid's scroll position;
  // RebuildList collects them from the cells first.
  void CellControlsUpdate(bool RebuildList);
  TFixedDropDownClickEvent OnFixedDropDownClick;
  // The rich-text editor of edRichEdit cells, and the hidden one that measures rich texts (both
  // made on first use).
  TDidOduvOrez* InplaceRichEdit();
  TDidOduvOrez* RichEdit();
  // The height a text (RTF or plain) needs laid out in Width pixels in the grid's font.
  Integer RichTextHeight(const String& Text, Integer Width);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  struct TCellControlItem {
    Integer X, Y;  // real column, row
    TControl* Control;
  };
  bool OnFixedDropDownButton(Integer ACol, Integer ARow, Integer X);
  bool ReleaseDisjunctCell(Integer ACol, Integer ARow, TShiftState Shift);
  void CellControlRemoved(TComponent* AComponent);
  std::vector<TCellControlItem> FControlList;
  Integer FNumCellControls = 0;
  // The grid's shape when the list was collected: a change collects it again.
  std::array<Integer, 4> FControlListShape{-1, -1, -1, -1};
  bool FFixedDropDownPressed = false;
  TGridRect FSelAtPress{};
  friend class TDidOduvOrez;
  TWinControl* OpenRichEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow);
  void CloseRichEditor(Integer RealCol, Integer ARow, bool Store);
  TDidOduvOrez* FInplaceRichEdit = nullptr;
  TDidOduvOrez* FRichEdit = nullptr;
  String FRichLoaded;

 public:

  // ---- More row and column operations, hiding through the row removal, scrolling to a cell
  // Removes, from the last row up, each row whose check box in the column is checked (or, with
  // RemoveChecked False, unchecked); rows without a check box stay.
  void RemoveCheckedRows(Integer CheckBoxColumn, bool RemoveChecked);
  // The sort engine's exchange of two rows: the cross-reference, heights and the flags that
  // follow rows move with them (with SortSettings.SingleColumn only the sort column's cells).
  virtual void SortSwapRows(Integer Index, Integer Index2);
  // Column 1 gets "text1 Separator text2" (trimmed) in every row from FixedRows on, hidden rows
  // included; then column 2 is removed.
  void MergeCols(Integer ColIndex1, Integer ColIndex2, const String& Separator);
  // Hides the shown rows of the real range as the row removal does; nothing when FromRow is
  // hidden already. A current row that goes moves to the first normal row.
  void HideRowsEx(Integer FromRow, Integer ToRow);
  // The height is kept to whole rows (plus the border and a horizontal scroll bar).
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Grows (or shrinks) every column width and row height by x pixels; the factor stays within
  // -10 to 10.
  void Zoom(Integer x);
  // Copies the cells of another grid through the grid's own stream format (the source's save
  // range into this grid's); anything else is ignored.
  void AssignCells(TPersistent* Source);
  // Cells with the markup taken out, as the sort of ssHTML and the clipboard read them.
  String GetStrippedCell(Integer ACol, Integer ARow) { return StrippedCells(ACol, ARow); }
  // Makes a cell visible, centring it when it lies outside the visible rows or columns.
  void ScrollInView(Integer ColIndex, Integer RowIndex);
  Integer ShownRowOfReal(Integer ARow) override { return IsHiddenRow(ARow) ? -1 : DisplRowIndex(ARow); }
  void InitSortXRef();

 private:
  // Flags and undo entries of two display rows change places (modified, disabled, selected).
  void ExchangeRowSideLists(Integer Index, Integer Index2, bool Flags, bool Select);
  // The disjunct cell selection (display cells) follows rows and columns that moved.
  void SelectedCellsRemap(const std::function<bool(Integer& Col, Integer& Row)>& Map);
  // Undo entries follow rows and columns that moved; cells that went are dropped.
  void UndoRemap(const std::function<bool(Integer& Col, Integer& Row)>& Map);
  bool FIntegralHeight = false;

 public:
  // ---- Sorting: the normal rows on one column or on an ordered list of columns. Each sort is
  // one stable permutation applied once to the rows and every list that follows them; a raising
  // event leaves the grid as it was.
  void Sort(Integer Column, TSortDirection Direction);
  void SortByColumn(Integer Col);
  // Raises EVurAzurError "No indexes specified for indexed sort" on an empty list.
  virtual void QSortIndexed();
  // The rows Left..Right only, on ACol (ties on the following columns with Full) or on the
  // index list; nothing else of a full sort: no update lock, no current row handling.
  void QuickSort(Integer ACol, Integer Left, Integer Right);
  void QuickSortIndexed(Integer Left, Integer Right);
  // Swaps the two rows when they stand in the wrong order for the last sort's direction, ties
  // broken by the following columns; False when they stay (always before any sort).
  bool SortLine(Integer ACol, Integer ARow1, Integer ARow2);
  // Compare of two cells of a column in ascending sense (1, 0, -1), blanks placed as set.
  Integer CompareCellsInColumn(Integer ACol, Integer ARow1, bool Descending, Integer ARow2);
  // The sort header's painting takes the sort settings and order (and repaints).
  void SyncSortPaintState();

  // ---- Filtering
  // Off takes the top level of hidden rows away (and counts it off).
  void SetFilterActive(bool Value);
  virtual bool RowMatchesFilter(Integer ARow);
  void FilterRow(Integer ARow);
  // Hides the shown normal rows that fail as one new level.
  void ApplyFilter();
  // Gives back the user's FixedRowAlways once a row shows below the header and no filter is on.
  void ReleaseFixedRowIfShown();
  bool RemoveLastFilter();
  // Every level comes off and the conditions are cleared.
  void RemoveAllFilters();
  // Narrowing as a search text is typed (AColumn -1: whole rows): one level per character.
  void NarrowDown(const String& ACondition, Integer AColumn);
  // NarrowDown of a column with the caller's own row test (RowHolds: whether the display row's
  // cell holds the text, answered as the filter would, say from a copy of the column's texts).
  // Only for the first level (no filter level on) and where no filter event must see the rows:
  // false otherwise, nothing done.
  bool NarrowDownWith(const String& ACondition, Integer AColumn, const std::function<bool(Integer ARow)>& RowHolds);

  // ---- Grouping: a header node row over each run of equal values of a column, which leaves
  // the grid; summary rows, sub-groups, calculations per group, and sorts within the groups
  virtual void Group(Integer Colindex);
  virtual void UnGroup();
  virtual void SubGroup(Integer Colindex);
  virtual void SubUnGroup(Integer Colindex);
  // -1 ungroups, 0 does nothing.
  void SetGroupColumn(Integer Value);
  // Method: 1 sum, 2 average, 3 minimum, 4 maximum, 5 count, 6 OnGroupCalc, 7 distinct, 8 deviation.
  void GroupCalc(Integer ACol, Integer Method);
  void GroupSum(Integer ACol) { GroupCalcWithFooter(ACol, 1, acSUM); }
  void GroupAvg(Integer ACol) { GroupCalcWithFooter(ACol, 2, acAVG); }
  void GroupMin(Integer ACol) { GroupCalcWithFooter(ACol, 3, acMIN); }
  void GroupMax(Integer ACol) { GroupCalcWithFooter(ACol, 4, acMAX); }
  void GroupCount(Integer ACol) { GroupCalcWithFooter(ACol, 5, acCOUNT); }
  void GroupCustomCalc(Integer ACol) { GroupCalc(ACol, 6); }
  void GroupDistinct(Integer ACol) { GroupCalc(ACol, 7); }
  void GroupStdDev(Integer ACol) { GroupCalc(ACol, 8); }
  virtual void QSortGroup();
  virtual void QSortGroupIndexed();

 private:
  void GroupCalcWithFooter(Integer ACol, Integer Method, TColumnCalcType Footer);
  bool ShowEveryRowForGrouping();
  // The node level of any row (GetNodeLevel answers for node rows only).
  Integer RowNodeLevel(Integer ARow);
  void PaintGroupRow(Integer ARow, bool Header);
  // False (nothing done) when no normal row is a node.
  bool SortWithinGroups(const std::vector<Integer>& Columns, const std::vector<bool>& Ascending);

 public:
  // ---- The filter lists of the header row FilterDropDownRow (a pick or a check list)
  // Opens the list of the real column below its header cell; false when the column has none.
  bool OpenFilterDropDown(Integer ACol);
  void FilterDropListSelect(Integer ItemIndex);
  virtual void FilterDropCheckListDone(Integer ItemIndex);
  // The entries of a column's list: shown text, or shown text=condition ("shown"=condition
  // where the shown text holds an "=").
  void DoGetColumnFilter(Integer ACol, TStringList* List);

 private:
  void CloseFilterDropDown();
  // Whether a client point lies where a release opens the header cell's filter list.
  bool OnFilterGlyph(Integer ACol, Integer ARow, Integer X, Integer Y);

 private:
  struct TSortKeys;
  struct TSortKeyCache;
  std::shared_ptr<TSortKeyCache> FSortKeyCache;  // a shared pointer frees a type this header leaves open
  Integer FSortKeyCacheHits = 0;
  // The keys of a column over the rows (display rows), its compare style chosen from them.
  std::unique_ptr<TSortKeys> BuildSortKeys(Integer ACol, const std::vector<Integer>& Rows);
  // Keys X and Y (of the display rows Row1 and Row2) in ascending sense: -1, 0 or 1.
  Integer CompareSortKeys(const TSortKeys& K, size_t X, size_t Y, Integer Row1, Integer Row2);
  // The order of the rows From..To (display rows) that the sort on the columns gives, each
  // column breaking the ties of the ones before it.
  std::vector<Integer> SortedOrder(Integer From, Integer To, const std::vector<Integer>& Columns,
                                   const std::vector<bool>& Ascending);
  // Moves the rows From..From+n-1 so that row Order[k] comes to From + k, with every list that
  // follows rows.
  void ApplyRowOrder(Integer From, const std::vector<Integer>& Order);
  void RunSort(const std::vector<Integer>& Columns, const std::vector<bool>& Ascending, bool Indexed);
  String FilterText(const TFilterData& F, Integer ARow);

 public:
  // ---- Special editors placed over cells (made on first use, owned by the grid)
  TGridSpin* SpinEdit();
  TGridCombo* Combobox();
  TGridEditBtn* EditBtn();
  TGridCheckBox* EditCheck();
  TGridButton* GridButton();
  TGridUnitEditBtn* UnitEditBtn();
  TGridDatePicker* DateTimePicker();
  TGridDateTimePicker* DateAndTimePicker();
  // The drop-down editor of a drop-down kind, made by its installed maker on first use (null
  // without one).
  TWinControl* DropDownEditor(TEditorType Kind);
  // A date picker's value changed (0 when it holds no date), for the current cell.
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, TDateTime ADateTime)> OnDateTimeChange;
  // The colour and image pickers over cells: a pick while the picker is open (the current
  // cell), and the value stored when the picker closes (ACol real).
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, TColor Color, String Value)> OnColorSelect;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer Index)> OnImageSelect;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, TColor Color, String Value)> OnColorSelected;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer Index)> OnImageSelected;
  // A button of an open drop-down editor's header or footer was clicked (the current cell).
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer ButtonIndex)> OnDropDownHeaderButtonClick;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer ButtonIndex)> OnDropDownFooterButtonClick;
  // The unit editor's unit was changed (the current cell).
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& NewUnit)> OnUnitChanged;
  virtual void DoColorSelect(TColor AColor, const String& Value);
  virtual void DoImageSelect(Integer Index);
  // Reads a date cell's text for the date editors in place of the locale's date format
  // (ADate comes in as now).
  std::function<void(TObject* Sender, String Value, TDateTime& ADate)> OnCustomStrToDate;
  // The external editor of edCustom cells (not owned; a kind without one is edited as text).
  TEditLink* EditLink() const { return FEditLink; }
  void SetEditLink(TEditLink* Value);
  // The focus left for a window the grid did not expect (a pop-up link's form closed).
  bool InvokedFocusChange() const { return FInvokedFocusChange; }
  void SetInvokedFocusChange(bool Value) { FInvokedFocusChange = Value; }
  // A special editor is shown, and which control (none for the check box).
  bool EditActive() const { return FEditActive; }
  TWinControl* EditCtrl() const { return FEditCtrl; }
  // The invalid-entry balloon over the open editor (when a title or text is set).
  void ShowInvalidEntryBalloon();
  // Whether a control of this grid serves the kind (else the kind is edited as text).
  static bool HasSpecialControl(TEditorType Kind);
  void ShowSpecialEditor(Integer C, Integer R);
  void HideSpecialEditor(Integer C, Integer R);
  // An open editor control goes to the current cell's rectangle again (after sizes changed).
  void PlaceEditCtrlOnCell();
  void HideCellEdit() { HideSpecialEditor(Col(), Row()); }
  void ShowCellEdit();
  // A special editor's text into the cell (ACol real).
  virtual void StoreEditorValue(Integer ACol, Integer ARow, const String& Value);
  virtual void DoGetEditorProp(Integer ACol, Integer ARow);
  virtual void DoEllipsClick(Integer ACol, Integer ARow, String& S);
  // The key protocol of the editor controls: the text into the current cell and validated
  // (False: refused, the value to show is NewCellText); then the key that leaves the cell.
  bool EditorStore(const String& Text);
  void EditorLeave(Word& Key, TShiftState Shift, bool TabsOnly);
  // Escape: the edit is dropped and the cell keeps the text it had (TakeFocus: the grid takes
  // the focus back from the editor).
  void EditorCancel(bool TakeFocus);
  // An editor's caret walked out of its text: the value is stored and the cursor moves to the
  // cell before or after (onto a check box or button without opening it).
  void EditorWalk(bool Forward, const String& Text);

 private:
  friend class TGridSpin;
  friend class TGridCombo;
  friend class TGridEditBtn;
  friend class TGridCheckBox;
  friend class TGridButton;
  friend class TGridDatePicker;
  friend class TGridUnitEditBtn;
  // The steps of ShowSpecialEditor: a control placed over the cell's rectangle in the cell's
  // colour, focused, given the character that started the edit; the controls of the kinds
  // opened on the cell's text.
  void PlaceSpecialEditor(TWinControl* Ctl, const TRect& Rect, TColor Color);
  // After widths or heights changed: the open editor control follows its cell, a check box
  // cell closes the text editor.
  void EditorsFollowCellSize();
  // The cell's font on the control (its own, as the cell paints it).
  void SetEditorFont(TWinControl* Ctl);
  std::unique_ptr<TFont> FEditorFont = std::make_unique<TFont>();
  void FocusSpecialEditor(TWinControl* Ctl);
  void SendStartChar(TWinControl* Ctl);
  TWinControl* OpenSpinEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow, const String& Value);
  TWinControl* OpenComboEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow, const String& Value);
  TWinControl* OpenDatePicker(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow, const String& Value);
  TWinControl* OpenDateAndTimePicker(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                     const String& Value);
  TWinControl* OpenUnitEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow, const String& Value);
  TWinControl* OpenDropDownEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow, const String& Value);
  void DoDateTimeChange(TObject* Picker);
  void ShowEditLink(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow);
  void HideEditLink(Integer RealCol, Integer ARow, bool Store);
  void StoreDateCell(Integer RealCol, Integer ARow, TDateTimePicker* Picker, bool HasValue, const String& Text);
  bool FSpecialEditor = false;
  bool FEditActive = false;
  TWinControl* FEditCtrl = nullptr;
  TGridSpin* FEditSpin = nullptr;
  TGridCombo* FEditCombo = nullptr;
  TGridEditBtn* FEditBtn = nullptr;
  TGridCheckBox* FEditCheck = nullptr;
  TGridButton* FGridButton = nullptr;
  TGridUnitEditBtn* FEditUnitBtn = nullptr;
  TGridDatePicker* FEditDate = nullptr;
  TGridDateTimePicker* FEditDateTime = nullptr;
  TWinControl* FDropDownEditors[9] = {};  // edTrackbarDropDown .. edVurAzurDropDown
  String FDateLoadedText;                  // what an open date picker showed of its cell
  TEditLink* FEditLink = nullptr;
  bool FInvokedFocusChange = false;
  bool FSpinUpClick = false, FSpinDnClick = false;

 public:
  // Checks that every side list and every merged block is consistent with the cells; returns
  // an empty text when it is, else what is wrong (the tests run it after every step).
  String CheckIntegrity();

  // Skips the one whole-grid repaint of switching goEditing for the cell the cursor moves to
  // (the move repaints the cells it touches); else the grid and the floating footer's strip.
  void Invalidate() override;

 protected:
  friend class VUzeVizozazOzav;
  void Loaded() override;
  bool SelectCell(Integer ACol, Integer ARow) override;
  void RepaintAfterMove(Integer OldCol, Integer OldRow, Integer ACol, Integer ARow);
  bool CanEditShow() override;
  // The text editor left on the cell the cursor came from closes before a special editor opens.
  void CloseTextEditorBeforeSpecial();
  TInplaceEdit* CreateEditor() override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  Integer GetEditLimit() override { return FMaxEditLength; }
  void KeyPress(Char& Key) override;
  void Click() override;
  void WndProc(TMessage& Message) override;
  void RowMoved(Integer FromIndex, Integer ToIndex) override;
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  void ShowEditorChar(Char Ch) override;
  void HideEditor() override;

  // ---- Keyboard, mouse and window
  void WMKeyDown(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMChar(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMRButtonDown(TMessage& Message) override;
  void WMRButtonUp(TMessage& Message) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMHintShow(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void CMCursorChanged(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void Resize() override;
  // The platform's sizing state, then OnColumnSize (cell left of the pointer in a fixed row) and
  // OnRowSize (cell above it in a fixed column) may refuse it; a refusal also disarms the
  // sizing of fixed lines.
  TGridState CalcSizingState(Integer X, Integer Y, Integer& Index) override;
  void WMMouseWheel(TMessage& Message) override;
  // A notch the grid's own wheel handling leaves to the platform: with EnableWheel off (or the
  // wheel scrolling) only OnMouseWheelDown and OnMouseWheelUp hear it.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void WMPaint(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;
  void WMDestroy(TMessage& Message) override;
  void CreateWnd() override;
  void DoEnter() override;
  void DoExit() override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void SizeChanged(Integer OldColCount, Integer OldRowCount) override;
  void TopLeftChanged() override;
  // The floating footer's strip lies over the grid's foot: rows moved into view stay above it.
  Integer ClientRowsHeight() override;
  bool IsInCheckBox(Integer ACol, Integer ARow, Integer X, Integer Y);
  // ---- Scroll bars: the scroll messages and the bars the scroll settings keep shown or replace
  // (TGridScrollBars, ScrollBars.h)
  void WMScroll(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  bool ScrollBarAlwaysShown(Integer Bar) override;
  bool ScrollBarReplaced(Integer Bar) override;
  void ScrollBarsUpdated() override;
  friend class TGridScrollBars;
  // The scroll bar control over a cell with a scroll bar under the pointer (hidden over other
  // cells), and its moves: line 10, page 100, kept between 0 and the range less the page.
  void PlaceCellScrollBar(Integer ACol, Integer ARow);
  void CellScrollBarScrolled(TScrollCode Code, Integer& Pos);

 private:
  friend class TFloatingFooter;
  // The platform count change without the footer rule.
  void SetRowCountRaw(Integer Value);
  // The row deletion routine: removes ACount display rows at ARow (their cells kept by the
  // caller or freed before), renumbering hidden rows and keeping the side lists in step when
  // KeepSideLists.
  void DeleteDisplayRows(Integer ARow, Integer ACount, bool KeepSideLists);
  // The side lists for real rows inserted or removed.
  void SideListsInsert(Integer RealIndex, Integer Count);
  void SideListsDelete(Integer RealIndex, Integer Count);
  // Merged blocks that rows or columns inserted at Index would cut grow; blocks cut by a removal
  // are split and the rest merged again.
  void MergesBeforeRowInsert(Integer Index, Integer Count, bool Grow);
  struct TBlock {
    Integer Col, Row, SpanX, SpanY;
  };
  std::vector<TBlock> BlocksCrossingRows(Integer From, Integer To);
  std::vector<TBlock> BlocksCrossingCols(Integer From, Integer To);
  void SplitBlocksInRows(Integer From, Integer To);
  // Hides the display rows of List (ascending, unique, inside the grid) in one pass with the
  // given level; the rows left close up. Without SplitBlocks the caller split the blocks first.
  void HideDisplayRows(std::vector<Integer> List, Integer Level, bool SplitBlocks = true);
  // The rows a filter failed go as a new level (a grid keeps one row; a level that hides
  // nothing is a level all the same) and the focus comes back to a shown row. Fails is taken.
  void HideFilteredRows(std::vector<Integer>& Fails);
  // Every filter level comes off; the conditions stay, to be applied again.
  void RemoveFilterLevels();
  // Puts the hidden rows Back (taken out of FGridItems, ascending real index) back in one pass.
  void ShowHiddenItems(THiddenRowList& Back);
  // HideDisplayRows for rows hidden by hand (no filter level), with the current cell kept inside.
  void HideListedRows(const std::vector<Integer>& List);
  void ExchangeRowContents(Integer Index, Integer Index2);
  bool FloatOf(const String& Text, double& Value);
  double CellFloat(Integer ACol, Integer ARow, bool AllRows);
  // The smallest or largest number of a column or row range, from its first cell on.
  double ColumnExtreme(Integer ACol, Integer FromRow, Integer ToRow, bool Largest);
  double RowExtreme(Integer ARow, Integer FromCol, Integer ToCol, bool Largest);
  // The numbers of a column range's counting cells (those whose text is a number), in row order.
  std::vector<double> ColumnNumbers(Integer ACol, Integer FromRow, Integer ToRow);
  void DefaultRange(Integer& FromRow, Integer& ToRow);
  Integer GetVisibleColCount() { return VisibleColCount(); }
  void ShowColumnHeaders();
  void ShowRowHeaders();
  void FreeSelectionLists();
  Integer RealRowForFlag(Integer ARow) const;
  // The index RowSelect and SetRowSelect take for a display row: its real row while the flags
  // are kept by real row, else the display row itself.
  Integer FlagRowOf(Integer DisplayRow) const;

  std::unique_ptr<TStringList> FColumnHeaders;
  std::unique_ptr<TStringList> FRowHeaders;
  std::unique_ptr<TStringList> FLookupItems;
  std::unique_ptr<TIntList> FRowSelect;     // flag per real row
  std::unique_ptr<TIntList> FColSelect;     // flag per column
  std::unique_ptr<TIntList> FSelectedRows;  // real rows in selection order
  std::unique_ptr<TIntList> FSelectedCells;
  std::unique_ptr<TIntList> FModifiedRows;  // flag per real row
  std::unique_ptr<TIntList> FEnabledRows;   // 1 = disabled, per real row
  THiddenRowList FGridItems;
  std::vector<bool> FVisibleCol;            // per real column 0..512
  std::vector<Integer> FAllColWidths;
  Integer FNumHidden = 0;

  Integer FFixedRowsMin = 1, FFixedColsMin = 1;
  // Header rows the platform gave up while rows were hidden (0: none), set back when they return.
  Integer FFixedRowsHidden = 0;
  Integer FMaxRowCount = 0, FMaxColCount = 0;
  Integer FFixedFooters = 0, FFixedRightCols = 0;
  // Set while the footer totals a range of real rows (hidden rows among them).
  bool FFooterRealRows = false;
  Char FDelimiter = 0;
  bool FAlwaysQuotes = false, FQuoteEmptyCells = true, FJavaCSV = false, FOemConvert = false;
  bool FLoadFirstRow = true, FSaveHiddenCells = false;
  void WriteCSVFile(const String& FileName, bool Append, bool Unicode);
  void WriteASCIIFile(const String& FileName, bool Append, bool Unicode);
  void WriteHTMLFile(const String& FileName, bool Append, bool Unicode, bool Show);
  void WriteWordDocument(const String& FileName, const String& Bookmark, bool Append, bool CreateNewDocument);
  void ReadCSVStream(TStream* AStream, bool Insert, Integer MaxRows);
  void ReadXLSWorkbook(const String& FileName, const String& SheetName);
  void WriteXLSWorkbook(const String& FileName, const String& SheetName, bool CreateNewSheet);
  TAlignment FDefaultAlignment = taLeftJustify;
  Integer FFixedRowHeight = 22;
  bool FWordWrapEx = true;
  String FFloatFormat = u"%.2f";
  Integer FUpdateCount = 0;
  bool FRedrawOff = false;  // WM_SETREDRAW off sent by BeginUpdate, not yet back on
  bool FLoadedGrid = false;

  TGridRect FOldSelection{};
  bool FSelHidden = false;
  Integer FOldRowSel = 0;
  bool FUseEnabledRows = false;


  // ---- Keyboard, mouse and window
  void GridTimerTick();
  void RepaintBlinkingCells();
  // What follows a moved column: the sort column, the current column, a synchronised grid.
  void ColumnMoveFollow(Integer FromIndex, Integer ToIndex, Integer RealFrom, Integer RealTo);
  // SyncGrid.MoveColumn (MoveRow): the synchronised grid repeats a column (row) move.
  void SyncedMove(bool Columns, Integer FromIndex, Integer ToIndex);
  // The last row that is neither a fixed footer nor the floating footer.
  Integer LastNormalRow();
  void StartEditWith(Char Ch);
  void ShowSizingHint(const String& Text, TPoint ScreenPos);
  void HideSizingHint();
  void StopDragScroll();
  // IndexKey: the key that adds a column to the order of several columns is down.
  void ClickSort(Integer ACol, bool IndexKey = false);
  void HeaderSelect(Integer ACol, Integer ARow, TShiftState Shift, const TGridRect& Sel0);
  // The steps of WMLButtonDown, WMLButtonUp and MouseMove; those returning bool say whether the
  // press or release ends there.
  void StartPress(Integer ACol, Integer ARow, Integer X, Integer Y);
  void PressRadioGroup(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y);
  bool PressCellButton(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y, bool InFixed);
  bool PressDisjunct(TMessage& Message, Integer ACol, Integer ARow, TShiftState Shift, const TGridRect& Sel0);
  void PressCheckBox(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y, TShiftState Shift,
                     bool InFixed);
  void PressFixedCell(TMessage& Message, Integer ACol, Integer ARow, Integer X, Integer Y);
  void PressNormalCell(TMessage& Message, Integer ACol, Integer ARow, Integer PressedCol, Integer PressedRow,
                       Integer X, bool CanEdit, bool HasCombo);
  bool ReleaseCellButton(Integer ACol, Integer ARow, Integer X, Integer Y);
  void ReleaseDisjunct(Integer ACol, Integer ARow);
  void ReleaseOnGroup(Integer ACol, Integer ARow);
  void EndHeaderMove(Integer ACol, Integer ARow);
  void DragHeaderSelection(Integer ACol, Integer ARow, Integer X, Integer Y);
  void HeaderMoveStep(Integer ACol, Integer ARow, Integer X, Integer Y);
  void UpdatePressMode(Integer ACol, Integer ARow, Integer X, Integer Y);
  bool OnSizingBorder(Integer ACol, Integer ARow, Integer X, Integer Y);
  Integer FLastMoveX = -1, FLastMoveY = -1;  // where the pointer last moved to
  void SizingStep(Integer X, Integer Y);
  void SetRowFlagsFromSelection();
  void ApplyDisjunctKeySelection(Word Key, bool ShiftDown, bool CtrlDown);
  bool KeyInsertRow();
  bool KeyDeleteRow();
  bool HomeEndKey(Word Key, TShiftState Shift, TMessage& Message, Integer OldRow);
  bool SkipFixedKey(Word& Key);
  // The key groups of WMKeyDown and the steps of TabAdvance; those returning bool say whether
  // the key's handling ends there.
  void FireKeyDown(Word Key, TShiftState Shift);
  // Whether the cell could be edited once editing is asked for (with editing only on double
  // click, Enter, F2 and the double click ask).
  bool EditableOnRequest(Integer ACol, Integer ARow);
  void SelectionMoved();
  void ScrollOnlyKey(Word Key);
  bool EnterOrF2Key(Word Key, TShiftState Shift, Integer RealCol, TMessage& Message);
  void ControlCellKey(Word Key, Integer RealCol);
  bool LeftRightKey(Word Key, TShiftState Shift, Integer RealCol, TMessage& Message);
  bool NavigationKey(Word Key, TShiftState Shift, TMessage& Message, bool KeepHoriz, Integer OldLeft);
  bool ClipboardKey(Word Key, TShiftState Shift);
  void SelectAllKey();
  bool IsTabStop(Integer ACol, Integer ARow, bool Editing);
  void TabMoveTo(Integer ACol, Integer ARow);
  void TabBackward(bool Editing);
  bool TabForward(bool Editing);
  Integer AddRowAboveFooters();
  TCellGraphic* MakeCellGraphic(Integer ACol, Integer ARow, TCellType AType);
  void StartPanning(TPoint Origin);
  void StopPanning();
  void PanTick();
  // The cursors: one of the grid's own shown now, the link cursor put on or taken back.
  void ShowGridCursor(uintptr_t Id);
  void SetLinkCursor(bool On);
  // Sizing fixed lines: arming while the pointer moves, the press that starts it, the moves of
  // the sizing line and the release that sets the size (true when the press or release was
  // taken).
  void ArmFixedSizing(Integer ACol, Integer ARow, Integer X, Integer Y);
  bool PressFixedSizing(Integer X, Integer Y);
  void MoveFixedSizingLine(Integer X, Integer Y);
  bool ReleaseFixedSizing(Integer X, Integer Y);
  void FixedSizingStep();
  // A fixed cell pressed as a button (FixedAsButtons), and the hot cell of the list-view look.
  void PressFixedButton(Integer ACol, Integer ARow, bool InFixed, Integer X);
  void TrackHotFixedCell(Integer ACol, Integer ARow);
  // The row under the pointer (HoverRow): the row it leaves and the row it enters are painted
  // again.
  void TrackHoverRow(Integer ARow);
  // The markup cell and link under the pointer (URLUnderlineOnHover), likewise.
  void SetHoverLink(TGridCoord Cell, Integer Link);
  // Proportional columns after a size change; the Ctrl+wheel zoom.
  void SizeColumnsWithGrid();
  void WheelZoom(bool TowardUser);
  bool WheelStep(bool Down, TShiftState Shift, TPoint MousePos);
  // The window procedure's share of WM_COMMAND: live typing into the cell, the inplace combo
  // box's notifications. True when the message ends there.
  bool EditorCommand(TMessage& Message);
  // The date picker's calendar opened (styled first) or closed.
  void DatePickerDropDown();
  void DatePickerCloseUp();
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<TIntList> FMergedColumns;
  TGridCoord FLastHintPos{-1, -1};
  bool FInKeyMessage = false;
  TGridRect FMoveSelection{};
  TGridCoord FLastKeyCell{-1, -1};
  Integer FLastTabCol = -1, FLastTabRow = -1;
  // The real row the next inserted row takes among hidden rows around its place (-1: after them).
  Integer FInsertRealRow = -1;
  Char FStartEditChar = 0;
  ITRavUvuzovOvazSelect* FISelect = nullptr;
};

// The hint window that shows the grid's markup hints (the sizing hint's bold value); set by the
// unit that provides it. Unset, the platform's hint window shows the text without its tags.
extern THintWindow* (*GridHTMLHintWindowClass)(TComponent* Owner);
// Tells the markup hint window the font of escaped hints: the grid's font, as a cell hint is
// prepared (null: no markup hint window).
extern void (*GridHTMLHintFontName)(const String& Name);

// Classes and published properties of the grid (called by start-up, in dependency order after
// the window layer).
void InitGridUnit();
void DoneGridUnit();

// Adds the transparent extended style to a window: the window under it paints first and takes
// the mouse (the grid's hidden rich-text measurer).
void MakeWindowTransparent(HWND Wnd);
