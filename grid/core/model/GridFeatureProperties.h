// TGridFeatureProperties: the string grid's second layer of plain state, between its settings
// (TGridProperties, GridProperties.h) and the grid (TRavUvuzovOvaz, StringGrid.h). It holds the
// settings objects (navigation, mouse actions, bands, column sizing, sorting, balloons, drag
// scrolling ...), the state and settings of sorting, filtering with the header's filter lists,
// grouping and searching, the editing cycle's state and the state of the keyboard, the mouse and
// the window, with the accessors that only read or store them. The grid's own code works on the
// fields directly; what a change sets going stays on the grid. The class registry does not list
// this layer either.
#pragma once

#include <memory>
#include <vector>

// The settings layer first: the filter headers rely on what it brings in.
#include "grid/core/model/GridProperties.h"
#include "grid/core/model/Filtering.h"
#include "grid/core/model/InputSettings.h"
#include "grid/core/model/SearchFooter.h"
#include "grid/core/model/Sorting.h"
#include "platform/classes/Lists.h"
#include "platform/ui/standard/ScrollControls.h"

class THintWindow;
class TRavUvuzovOvaz;
class TTimer;

// The press state of the left button: what a press at the pointer would do.
TESSOR_ENUM(TMouseSelectMode, msNormal, msColumn, msRow, msAll, msURL, msResize)

class TGridFeatureProperties : public TGridProperties {
 public:
  // ---- Settings objects
  TNavigation* Navigation() const { return FNavigation.get(); }
  void SetNavigation(TNavigation* Value) { FNavigation->Assign(Value); }
  TMouseActions* MouseActions() const { return FMouseActions.get(); }
  void SetMouseActions(TMouseActions* Value) { FMouseActions->Assign(Value); }
  TSyncGrid* SyncGrid() const { return FSyncGrid.get(); }
  void SetSyncGrid(TSyncGrid* Value) { FSyncGrid->Assign(Value); }
  TBands* Bands() const { return FBands.get(); }
  void SetBands(TBands* Value) { FBands->Assign(Value); }
  TFocusHelper* FocusHelper() const { return FFocusHelper.get(); }
  void SetFocusHelper(TFocusHelper* Value) { FFocusHelper->Assign(Value); }
  TFloatingFooter* FloatingFooter() const { return FFloatingFooter.get(); }
  void SetFloatingFooter(TFloatingFooter* Value) { FFloatingFooter->Assign(Value); }
  TShowModified* ShowModified() const { return FShowModified.get(); }
  void SetShowModified(TShowModified* Value) { FShowModified->Assign(Value); }
  TColumnSize* ColumnSize() const { return FColumnSize.get(); }
  void SetColumnSize(TColumnSize* Value) { FColumnSize->Assign(Value); }
  TSortSettings* SortSettings() const { return FSortSettings.get(); }
  void SetSortSettings(TSortSettings* Value) { FSortSettings->Assign(Value); }
  TBalloonSettings* Balloon() const { return FBalloon.get(); }
  void SetBalloon(TBalloonSettings* Value) { FBalloon->Assign(Value); }
  TDragScrollOptions* DragScrollOptions() const { return FDragScrollOptions.get(); }
  void SetDragScrollOptions(TDragScrollOptions* Value) { FDragScrollOptions->Assign(Value); }
  TGrouping* Grouping() const { return FGrouping.get(); }
  void SetGrouping(TGrouping* Value) { FGrouping->Assign(Value); }
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
  void SetSearchFooter(TSearchFooter* Value) { FSearchFooter->Assign(Value); }
  // Switching it on switches on the selection rectangle and resizer, smart clipboard, range
  // selection with editing and the options range select and editing; off only stores.
  bool SpreadSheet() const { return FSpreadSheet; }
  void SetSpreadSheet(bool Value);

  // ---- Sizing with the owner form, anchor hints, clearing
  // With SizeWithForm the grid grows and shrinks with the form that owns it.
  bool SizeWithForm() const { return FSizeWithForm; }
  void SetSizeWithForm(bool Value) { FSizeWithForm = Value; }
  // A link under the pointer in markup text shows its title (or itself) as the hint.
  bool AnchorHint() const { return FAnchorHint; }
  void SetAnchorHint(bool Value) { FAnchorHint = Value; }
  String LastAnchorHint() const { return FLastAnchorHint; }
  // Clearing cells empties their texts only; colours, merges, graphics stay.
  bool ClearTextOnly() const { return FClearTextOnly; }
  void SetClearTextOnly(bool Value) { FClearTextOnly = Value; }

  // ---- Editing state (the cycle itself is the grid's)
  bool EditMode() const { return FEditMode; }
  String OriginalCellValue() const { return FCellCache; }
  bool GridModified() const { return FGridModified; }
  TEditorType EditControl() const { return FEditControl; }
  String NewCellText() const { return FNewCellText; }
  // The item a combo starts on when no item equals the cell's text (-1: none).
  Integer ComboIdx() const { return FComboIdx; }
  void SetComboIdx(Integer Value) { FComboIdx = Value; }
  Integer MaxComboLength() const { return FMaxComboLength; }
  void SetMaxComboLength(Integer Value) { FMaxComboLength = Value; }
  // Set by a refused store: the advance after this key is skipped.
  bool NoAutoAdvance() const { return FNoAutoAdvance; }
  void SetNoAutoAdvance(bool Value) { FNoAutoAdvance = Value; }
  // A press asked for the caret at its point (MouseActions.CaretPositioning): the in-place editor
  // that takes the focus next puts it there.
  bool LButFlg = false;

  // ---- Keyboard, mouse and window state
  bool Panning() const { return wheelpan; }
  TMouseSelectMode MouseSelectMode() const { return FMouseSelectMode; }
  // A press selects with the cell selector (the cell-selector cursor shows, a click goes to
  // CellSelectorClick and selects nothing).
  bool CellSelectorMode() const { return FCellSelectorMode; }
  void SetCellSelectorMode(bool Value) { FCellSelectorMode = Value; }
  // Editing allowed for the grid's own writes (a paste into a grid without goEditing).
  bool EditDisable() const { return FEditDisable; }
  void SetEditDisable(bool Value) { FEditDisable = Value; }
  // Sizing a fixed column (row) by its border, anywhere along it (MouseActions.SizeFixedCol,
  // SizeFixedRow): armed while the pointer rests on the border, active from the press to the
  // release; the column (row) sized and the sizing line's client position.
  bool SizeFixedArmed() const { return FSizeFixed; }
  bool SizeFixedRowArmed() const { return FSizeFixedR; }
  bool SizingFixed() const { return FSizingFixed; }
  bool SizingFixedR() const { return FSizingFixedR; }
  Integer SizingFixedCol() const { return FSizingFixedCol; }
  Integer SizingFixedRow() const { return FSizingFixedRow; }
  Integer SizeFixedX() const { return FSizeFixedX; }
  Integer SizeFixedY() const { return FSizeFixedY; }
  // A fixed cell held down as a button (FixedAsButtons): painted sunken until the release.
  bool FixedCellPushed() const { return FFixedCellPushed; }
  TGridCoord PushedFixedCell() const { return FPushedFixedCell; }
  // The cell under the pointer for the list-view look ((-1, -1) none), and whether the left
  // button is held since a press on it.
  TGridCoord HotFixedCell() const { return FHotFixedCell; }
  bool HotFixedCellPressed() const { return FMouseKeepDown && FHotFixedCell.X >= 0 && FHotFixedCell == FHotPressCell; }
  // Whether the left button went down in the grid and is still held (a pressed header's face).
  bool MouseDownMove() const { return FMouseDownMove; }
  // Whether a plain press that starts rows or columns anew (disjunct selection) is still held:
  // the cells it sweeps show selected before the release marks them.
  bool MouseIsDown() const { return FMouseDown; }
  // The header cell (display column, or row) pressed for a drag that may move it.
  Integer HeaderMoveCell() const { return Movecell; }
  // The markup cell under the pointer whose links follow it (URLUnderlineOnHover; display
  // column, (-1, -1) none), and the number of the link under the pointer there (from 1; -1 none).
  TGridCoord HoverCell() const { return FHoverCell; }
  Integer HoverLink() const { return FHoverlink; }
  // The column widths and the grid width InitOrigColSizes recorded (-1: no width recorded).
  const std::vector<Integer>& OrigColSizes() const { return FOrigColSizes; }
  Integer OrigGridWidth() const { return FOldSize; }
  // The sizing hint's text while a column or row is sized with HintShowSizing ("" when none).
  String SizingHintText() const { return FSizingHintText; }
  bool SizingHintShowing() const { return FScrollHintShow; }
  Integer GridTimerTicks() const { return FTimerTicks; }
  bool GridBlink() const { return FGridBlink; }
  // The scroll bar over a cell with a scroll bar (null until first needed) and that cell (real
  // column; -1, -1 when none).
  TScrollBar* CellScrollBar() const { return FCellScrollBar; }
  TGridCoord ScrollCell() const { return FScrollCell; }

  // ---- Sorting state
  // The number each row had before sorting (identity after InitSortXRef).
  TIntList* SortRowXRef() const { return FSortRowXRef.get(); }
  Integer SwapCount() const { return FSwapCount; }
  void ResetSwapCount() { FSwapCount = 0; }
  // The row the sort keeps its eye on (follows swaps), -1 for none.
  Integer SortRow() const { return FSortRow; }
  void SetSortRow(Integer Value) { FSortRow = Value; }
  TSortIndexList* SortIndexList() const { return FSortIndexList.get(); }
  TIntList* IgnoreColumns() const { return FIgnoreColumns.get(); }
  bool IsIgnoredColumn(Integer ACol) const { return FIgnoreColumns->HasValue(ACol); }
  // +1 or -1: the direction of the last column sort (0 before the first).
  Integer SortDir() const { return FSortDir; }
  // Milliseconds the last sort by a header click took.
  Integer SortTime() const { return FSortTime; }
  TGetFormatEvent OnGetFormat;
  TCustomCompareEvent OnCustomCompare;
  TRawCompareEvent OnRawCompare;

  // ---- Filtering state (SetFilterActive is the grid's: it acts on the hidden rows)
  TFilter* Filter() const { return FFilter.get(); }
  bool FilterActive() const { return FFilterActive; }
  bool FilterNormalCellsOnly() const { return FFilterNormalCellsOnly; }
  void SetFilterNormalCellsOnly(bool Value) { FFilterNormalCellsOnly = Value; }
  Integer FilterLevel() const { return FFilterLevel; }
  TCustomFilterEvent OnCustomFilter;
  TFilterProgressEvent OnFilterProgress;

  // ---- Grouping state
  Integer GroupColumn() const { return FGroupColumn; }
  TGroupCalcEvent OnGroupCalc;

  // ---- The filter lists of the header row FilterDropDownRow (a pick or a check list)
  bool FilterDropDownAuto() const { return FDropDown.Auto; }
  void SetFilterDropDownAuto(bool Value) { FDropDown.Auto = Value, Invalidate(); }
  bool FilterDropDownCheck() const { return FDropDown.Check; }
  void SetFilterDropDownCheck(bool Value) { FDropDown.Check = Value; }
  const String& FilterDropDownClear() const { return FDropDown.Clear; }
  void SetFilterDropDownClear(const String& Value) { FDropDown.Clear = Value; }
  TFilterDropDownColumns FilterDropDownColumns() const { return FDropDown.Columns; }
  void SetFilterDropDownColumns(TFilterDropDownColumns Value) { FDropDown.Columns = Value, Invalidate(); }
  bool AutoFilterUpdate() const { return FDropDown.AutoUpdate; }
  void SetAutoFilterUpdate(bool Value) { FDropDown.AutoUpdate = Value; }
  // A list offers only the values of the rows shown now (filtering narrows step by step);
  // otherwise the rows taken out by filtering offer theirs too.
  bool FilterIncremental() const { return FFilterIncremental; }
  void SetFilterIncremental(bool Value) { FFilterIncremental = Value; }
  // The real column whose list is open, -1 when none; the two lists (null until first opened).
  Integer FilterCol() const { return FDropDown.Col; }
  TDropList* FilterDropList() const { return FDropDown.DropList; }
  TDropCheckList* FilterDropCheckList() const { return FDropDown.DropCheckList; }
  TFilterSelectEvent OnFilterSelect;
  TFilterCheckEvent OnFilterCheck;
  TGetColumnFilterEvent OnGetColumnFilter;

  // ---- What the file writers save (the range: SaveStartCol ..., CellRangeOperations.h)
  bool SaveFixedCells() const { return FSaveFixedCells; }
  void SetSaveFixedCells(bool Value) { FSaveFixedCells = Value; }
  bool SaveFixedCols() const { return FSaveFixedCols; }
  void SetSaveFixedCols(bool Value) { FSaveFixedCols = Value; }
  bool SaveFixedRows() const { return FSaveFixedRows; }
  void SetSaveFixedRows(bool Value) { FSaveFixedRows = Value; }
  // The writers store each cell's text as shown (display text events, number formats) instead
  // of the text it holds.
  bool SaveVirtCells() const { return FSaveVirtCells; }
  void SetSaveVirtCells(bool Value) { FSaveVirtCells = Value; }

  // ---- The columns of the last print layout: width and left indent of columns 0 to 511 (-1
  // for any other column); the print layout records them.
  Integer GetPrintColWidth(Integer ACol) const { return PrintColumn(ACol) ? FPrintColWidths[size_t(ACol)] : -1; }
  Integer GetPrintColOffset(Integer ACol) const { return PrintColumn(ACol) ? FPrintColOffsets[size_t(ACol)] : -1; }
  void SetPrintColLayout(Integer ACol, Integer Width, Integer Offset) {
    if (!PrintColumn(ACol)) return;
    FPrintColWidths[size_t(ACol)] = Width;
    FPrintColOffsets[size_t(ACol)] = Offset;
  }

  // ---- Searching state
  // The search bar (made with the grid; shown while SearchFooter.Visible).
  TSearchPanel* SearchPanel() const { return FSearchPanel; }
  TPoint SearchCell() const { return FSearchCell; }
  TFindParameters FindParams() const { return FFindParams; }
  Integer FindCol() const { return FFindCol; }
  void SetFindCol(Integer Value) { FFindCol = Value; }
  Integer FindRow() const { return FFindRow; }
  void SetFindRow(Integer Value) { FFindRow = Value; }

 protected:
  explicit TGridFeatureProperties(TComponent* AOwner) : TGridProperties(AOwner) {}

  // Settings objects (the two that point back at the grid are made by the grid).
  std::unique_ptr<TNavigation> FNavigation = std::make_unique<TNavigation>();
  std::unique_ptr<TMouseActions> FMouseActions = std::make_unique<TMouseActions>();
  std::unique_ptr<TSyncGrid> FSyncGrid;
  std::unique_ptr<TBands> FBands = std::make_unique<TBands>();
  std::unique_ptr<TFocusHelper> FFocusHelper = std::make_unique<TFocusHelper>();
  bool FSpreadSheet = false;
  std::unique_ptr<TFloatingFooter> FFloatingFooter;
  std::unique_ptr<TShowModified> FShowModified = std::make_unique<TShowModified>();
  std::unique_ptr<TColumnSize> FColumnSize = std::make_unique<TColumnSize>();
  std::unique_ptr<TSortSettings> FSortSettings = std::make_unique<TSortSettings>();
  std::unique_ptr<TBalloonSettings> FBalloon = std::make_unique<TBalloonSettings>();
  std::unique_ptr<TDragScrollOptions> FDragScrollOptions = std::make_unique<TDragScrollOptions>();
  std::unique_ptr<TGrouping> FGrouping = std::make_unique<TGrouping>();

  bool FSizeWithForm = false;
  bool FAnchorHint = false;
  String FLastAnchorHint;
  bool FClearTextOnly = false;

  // Editing cycle.
  TEditorType FEditControl = edNormal;
  bool FEditMode = false;
  bool FEditing = false;
  bool FEntered = false;
  bool FValidating = false;
  String FCellCache;
  Integer FOldCol = 0, FOldRow = 0;
  String FOldCellText;
  String FNewCellText;
  bool FOldModifiedValue = false;
  bool FModified = false;
  bool FNoEditChange = false;
  bool FShowEditProcess = false;
  bool FEditDisable = false, FEditChange = false;
  Integer FAECol = 0, FAERow = 0;
  bool FDisableChange = false;
  bool FBlockFocus = false;
  // The editor closes for rows that move under it: the focus it hands back opens nothing.
  bool FClosingForRowsMove = false;
  bool FGridModified = false;
  bool FForceSel = false;
  UINT FEditDoneMessage = 0;
  Integer FComboIdx = -1;
  Integer FMaxComboLength = 0;
  bool FNoAutoAdvance = false;

  // Keyboard, mouse and window.
  bool wheelpan = false;
  TPoint wheelpanpos;
  // Press state of the left button.
  bool FDoOnClick = false, FMouseDownMove = false, FMouseKeepDown = false, FMouseDown = false;
  bool FDeselectState = false, FSelectionClick = false, FDblClk = false;
  bool ColMoveFlg = false, ColSizeFlg = false, ColSized = false, Rowsized = false;
  Integer FMoveColInd = -1, FMoveRowInd = -1, Movecell = -1, MoveOfsX = 0, MoveOfsY = 0;
  Integer Clickposx = 0, Clickposy = 0, Clickposdx = 0, Clickposdy = 0;
  Integer Colclicked = -1, Rowclicked = -1, Colclickedsize = 0, Rowclickedsize = 0;
  TMouseSelectMode FMouseSelectMode = msNormal;
  Integer FMouseSelectStart = -1;
  TGridCoord FPushedCellButton{-1, -1};
  Integer FOldKeepLeftCol = 0, FOldTopRowPress = 0;
  bool FCellSelectorMode = false;
  // Sizing of fixed columns and rows by their borders.
  bool FSizeFixed = false, FSizingFixed = false, FSizeFixedR = false, FSizingFixedR = false;
  Integer FSizingFixedCol = -1, FSizingFixedRow = -1, FSizeFixedX = 0, FSizeFixedY = 0;
  // A fixed cell pressed as a button, and the hot cell of the list-view look (with the cell a
  // press went down on).
  bool FFixedCellPushed = false;
  TGridCoord FPushedFixedCell{-1, -1};
  TGridCoord FHotFixedCell{-1, -1}, FHotPressCell{-1, -1};
  // The markup cell and link under the pointer (URLUnderlineOnHover).
  TGridCoord FHoverCell{-1, -1};
  Integer FHoverlink = -1;
  // The cursor the grid gives back when nothing under the pointer asks for another, and the
  // flag that tells a cursor change of the grid's own from one of its user.
  TCursor FOldCursor = crDefault;
  bool Invokedchange = false;
  // Proportional columns (ColumnSize.SynchWithGrid): the widths and grid width they follow.
  std::vector<Integer> FOrigColSizes;
  Integer FOldSize = 0;
  // An editor is being opened and filled: its change notifications are no typing.
  bool FEditStart = false;
  // Window state.
  Integer FTimerTicks = 0;
  UINT_PTR FGridTimerID = 0;
  bool FGridBlink = false;
  Integer SearchTics = 0;
  String SearchInc;
  bool FScrollHintShow = false;
  String FSizingHintText;
  THintWindow* FSizingHint = nullptr;
  bool FIsColChanging = false, ColchgFlg = true;
  TDragScrollDirection FDragScrollDirection;
  TTimer* FDragTmr = nullptr;
  Integer FOldLeftCol = 1, FOldTopRow = 1;
  bool FBlockKill = false;
  bool FSyncedMove = false;
  TScrollBar* FCellScrollBar = nullptr;
  TGridCoord FScrollCell{-1, -1};

  // Sorting.
  std::unique_ptr<TIntList> FSortRowXRef = std::make_unique<TIntList>();
  Integer FSwapCount = 0;
  Integer FSortRow = -1;
  std::unique_ptr<TSortIndexList> FSortIndexList = std::make_unique<TSortIndexList>();
  std::unique_ptr<TIntList> FIgnoreColumns = std::make_unique<TIntList>();
  Integer FSortDir = 0;
  Integer FSortTime = 0;

  // Filtering (FFilter points back at the grid: made by the grid).
  std::unique_ptr<TFilter> FFilter;
  bool FFilterActive = false;
  bool FFilterNormalCellsOnly = true;
  Integer FFilterFixedRows = 0;
  String FLastFilter;
  // Narrowing: the text of each level it applied, bottom first, and the column it narrows.
  std::vector<String> FNarrowed;
  Integer FNarrowColumn = -2;
  Integer FFilterLevel = 0;
  TFilterDropDownState FDropDown;
  bool FFilterIncremental = false;

  // Grouping.
  Integer FGroupColumn = -1, FGroupWidth = 0;
  String FGroupCaption, FGroupFooter;
  bool FIsGrouping = false;

  // Saving and printing.
  static constexpr Integer PrintColumns = 512;
  static bool PrintColumn(Integer ACol) { return ACol >= 0 && ACol < PrintColumns; }
  bool FSaveFixedCells = true, FSaveFixedCols = false, FSaveFixedRows = false, FSaveVirtCells = true;
  std::vector<Integer> FPrintColWidths = std::vector<Integer>(PrintColumns, 0);
  std::vector<Integer> FPrintColOffsets = std::vector<Integer>(PrintColumns, 0);

  // Searching.
  std::unique_ptr<TSearchFooter> FSearchFooter;
  TSearchPanel* FSearchPanel = nullptr;
  String FSearchCache, FLastSearch;
  TPoint FSearchCell{-1, -1};
  TFindParameters FFindParams;
  Integer FFindCol = -1, FFindRow = -1;
  bool FFindBusy = false;
};

// The published properties of the feature settings (numbering, auto-sizing limits, the filter
// lists, the scroll bars, the checker link, the save range); called while the grid's properties
// are registered.
void RegisterGridFeatureProps(TPropRegistrar<TRavUvuzovOvaz>& r);
