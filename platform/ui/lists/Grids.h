// The grid controls: TCustomGrid (rows and columns of cells, fixed rows and columns, the
// current cell and the selection rectangle, scrolling, sizes, key and mouse navigation, the
// inplace editor's life), TDrawGrid (cells drawn by an event), TStringGrid (a text and an object
// slot per cell) and TInplaceEdit (the edit placed over the current cell).
//
// A grid's data lives without a window: counts, sizes, the current cell, the selection and the
// cells of a TStringGrid can be used before (or without) the control ever gets a parent. The
// window only adds painting, input and the editor.
//
// TStringGrid keeps one record per row, rows beyond RowCount and cells beyond ColCount included
// (a grid that shrinks and grows again finds its old cells, as descendants that keep hidden
// columns beyond ColCount rely on). A row's texts lie packed in one block; rows are moved as
// records, so inserting, deleting or sorting rows never copies cell texts.
//
// Right to left: with right-to-left alignment column 0 stands at the right edge; CellRect,
// MouseCoord and painting mirror, and Left and Right arrows move by what the user sees.
//
// Scroll bars: with a window, the bars ScrollBars allows show while the rows or columns do not
// fit. Their positions run from 0 to 127 whatever the number of rows (what grids built on this
// one expect in their scroll messages); the page makes the thumb as long as the visible share.
// The vertical bar stands on the left of a right-to-left grid, and the horizontal bar's thumb
// starts at the right edge there, where the first column is.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/controls/Controls.h"
#include "platform/ui/standard/MaskEdit.h"

struct TGridCoord {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

TESSOR_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
            goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs,
            goRowSelect, goAlwaysShowEditor, goThumbTracking, goFixedColClick, goFixedRowClick,
            goFixedHotTrack)
TESSOR_SET(TGridOptions, TGridOption)
TESSOR_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed, gdHotTrack, gdPressed)
TESSOR_SET(TGridDrawState, TGridDrawStateItem)
TESSOR_ENUM(TGridState, gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving)

TESSOR_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

class TCustomGrid;

using TSelectCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State)>;
using TGetEditEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;
TESSOR_EVENT_TYPE(TSelectCellEvent, void(TObject*, Integer, Integer, bool&))
TESSOR_EVENT_TYPE(TDrawCellEvent, void(TObject*, Integer, Integer, TRect, TGridDrawState))
TESSOR_EVENT_TYPE(TGetEditEvent, void(TObject*, Integer, Integer, String&))
TESSOR_EVENT_TYPE(TSetEditEvent, void(TObject*, Integer, Integer, const String&))
TESSOR_EVENT_TYPE(TMovedEvent, void(TObject*, Integer, Integer))

// The edit over the current cell. It loads the cell through the grid's GetEditText, hands every
// change to the grid (UpdateText) and passes navigation keys on to the grid.
class TInplaceEdit : public TCustomMaskEdit {
  TESSOR_CLASS(TInplaceEdit, TCustomMaskEdit)
 public:
  explicit TInplaceEdit(TComponent* AOwner);
  TCustomGrid* Grid() const { return FGrid; }
  // Loads the current cell's text, mask and limit.
  virtual void UpdateContents();
  // Places the editor over the current cell and shows it.
  void Move(const TRect& Loc);
  void Hide();
  bool Visible() const;
  void Deselect();
  virtual void BoundsChanged();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Change() override;
  void CreateParams(TCreateParams& Params) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  // Hands a key to the grid's key handling.
  void SendToParent(Word& Key, TShiftState Shift);

 private:
  friend class TCustomGrid;
  TCustomGrid* FGrid = nullptr;
  bool FLoading = false;
};

class TCustomGrid : public TCustomControl {
  TESSOR_CLASS(TCustomGrid, TCustomControl)
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  // ---- Counts (a fixed count must stay below its count: EInvalidGridOperation)
  Integer ColCount() const { return FColCount; }
  void SetColCount(Integer Value);
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  Integer FixedCols() const { return FFixedCols; }
  void SetFixedCols(Integer Value);
  Integer FixedRows() const { return FFixedRows; }
  void SetFixedRows(Integer Value);

  // ---- Sizes
  Integer DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(Integer Value);
  Integer DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(Integer Value);
  Integer ColWidths(Integer Index) const;
  void SetColWidths(Integer Index, Integer Value);
  Integer RowHeights(Integer Index) const;
  void SetRowHeights(Integer Index, Integer Value);
  // Every row's height as one list (empty while all rows have the default height), and all of
  // them set as one change: a list shorter than the rows is filled up with the default.
  const std::vector<Integer>& RowHeightList() const { return FRowHeights; }
  void SetRowHeightList(std::vector<Integer> Heights);
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  Integer GridWidth() const;
  Integer GridHeight() const;

  // ---- Current cell, selection, view
  Integer Col() const { return FCurrent.X; }
  void SetCol(Integer Value);
  Integer Row() const { return FCurrent.Y; }
  void SetRow(Integer Value);
  // Normalised: Left <= Right, Top <= Bottom.
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  Integer TopRow() const { return FTopLeft.Y; }
  void SetTopRow(Integer Value);
  Integer LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(Integer Value);
  Integer VisibleColCount() const;
  Integer VisibleRowCount() const;
  // The furthest the view scrolls: the top-left normal cell from which the last column and row
  // show whole.
  TGridCoord MaxTopLeft();
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TGridState GridState() const { return FGridState; }

  // ---- Geometry (client pixels; mirrored under right-to-left alignment)
  TRect CellRect(Integer ACol, Integer ARow);
  TGridCoord MouseCoord(Integer X, Integer Y);
  void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow);

  // ---- Editor
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditMask;
  TNotifyEvent OnTopLeftChanged;

 protected:
  friend class TInplaceEdit;

  // ---- What descendants refine
  virtual bool SelectCell(Integer ACol, Integer ARow);
  virtual void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState);
  virtual bool CanEditShow();
  virtual bool CanEditModify() { return true; }
  virtual bool CanEditAcceptKey(Char) { return true; }
  virtual TInplaceEdit* CreateEditor();
  virtual String GetEditText(Integer ACol, Integer ARow);
  virtual void SetEditText(Integer ACol, Integer ARow, const String& Value);
  virtual String GetEditMask(Integer ACol, Integer ARow);
  virtual Integer GetEditLimit() { return 0; }
  virtual void ColumnMoved(Integer FromIndex, Integer ToIndex);
  virtual void RowMoved(Integer FromIndex, Integer ToIndex);
  virtual void SizeChanged(Integer OldColCount, Integer OldRowCount);
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual bool IsActiveControl();
  // True while a descendant holds painting for a bulk change: cells and rows invalidate nothing
  // and the scroll range waits; the descendant invalidates once and calls
  // UpdateHeldScrollRange when it lets go.
  virtual bool PaintHeld() const { return false; }
  void UpdateHeldScrollRange();
  // The height from the client's top in which a row counts as shown: the whole client area,
  // less what a descendant lays over the grid's foot (a totals strip, say). Moves that keep
  // the current cell in view keep it inside this height.
  virtual Integer ClientRowsHeight() { return ClientHeight(); }
  // Whether a press at (X, Y) would size a column (gsColSizing, goColSizing, in the fixed rows
  // within 3 pixels of a column's trailing edge) or a row (gsRowSizing, goRowSizing, in the fixed
  // columns within 3 pixels of a row's bottom edge); Index is the line sized. gsNormal otherwise.
  virtual TGridState CalcSizingState(Integer X, Integer Y, Integer& Index);
  // The cell a navigation key aims at before it is kept inside the grid; a descendant may aim
  // elsewhere. Key as it runs over the columns: under right-to-left alignment the arrow the
  // user sees as Left arrives as VK_RIGHT.
  virtual void KeyMoveTarget(Word, TGridCoord&) {}
  // Whether the line pass draws the cell's bottom line; a descendant may leave a column's
  // lines out (a tree's node column runs its rows together).
  virtual bool DrawsBottomLine(Integer, Integer) { return true; }
  // While sizing: the line being sized and the pointer's position along the axis.
  Integer SizingIndex() const { return FSizingIndex; }
  Integer SizingPos() const { return FSizingPos; }

  // Moves a column or a row with its cells and size (fires OnColumnMoved/OnRowMoved).
  void MoveColumn(Integer FromIndex, Integer ToIndex);
  void MoveRow(Integer FromIndex, Integer ToIndex);
  // Removes one row or column, moving the ones after it up or left.
  virtual void DeleteRow(Integer ARow);
  virtual void DeleteColumn(Integer ACol);

  // The current cell moves through SelectCell; a refused move changes nothing. MoveAnchor also
  // collapses the selection onto the cell; Show scrolls it into view.
  void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
  // Moves without asking SelectCell (the caller decided).
  void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
  void ClampInView(const TGridCoord& Coord);

  virtual void ShowEditor();
  virtual void ShowEditorChar(Char Ch);
  virtual void HideEditor();
  void UpdateEdit();
  // The editor's text goes into the cell.
  void UpdateText();
  void InvalidateEditor();

  void InvalidateCell(Integer ACol, Integer ARow);
  void InvalidateRow(Integer ARow);
  void InvalidateCol(Integer ACol);
  void InvalidateGrid();
  void InvalidateRect(const TGridRect& ARect);

  // ---- Scroll bars
  // Shows or hides the bars for the content and the client size, and sets their thumbs.
  void UpdateScrollRange();
  // Moves the thumbs to the top-left cell.
  void UpdateScrollPos();
  // One scroll message of a bar (SB_HORZ or SB_VERT): moves the view.
  void ModifyScrollBar(Integer ScrollBar, Word ScrollCode, Integer Pos);
  void WMScroll(TMessage& Message) override;
  // A bar a descendant keeps shown (disabled) while everything fits (SB_HORZ, SB_VERT).
  virtual bool ScrollBarAlwaysShown(Integer) { return false; }
  // A bar a descendant shows with a control of its own: the window's bar stays hidden.
  virtual bool ScrollBarReplaced(Integer) { return false; }
  // After the bars were set for the content: a descendant's own thumbs and bars follow.
  virtual void ScrollBarsUpdated() {}
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void CreateWnd() override;

  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void Resize() override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;

  // Resizes the per-column and per-row size lists to the counts.
  virtual void ChangeSize(Integer NewColCount, Integer NewRowCount);
  // Row heights follow rows a descendant inserted (after the count grew) or removed (before the
  // count shrinks): Count default heights go in at Index and as many leave the end, or the
  // reverse.
  void InsertRowHeights(Integer Index, Integer Count);
  void DeleteRowHeights(Integer Index, Integer Count);
  void InsertColWidths(Integer Index, Integer Count);
  void DeleteColWidths(Integer Index, Integer Count);

  TGridState FGridState = gsNormal;
  bool FEditorMode = false;
  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};

 private:
  Integer ColumnLeft(Integer ACol) const;  // unmirrored x of the column's left edge
  Integer RowTop(Integer ARow) const;
  void SelectionMoved(const TGridRect& OldSel);
  Integer PageRows(bool Down) const;
  // Scroll bar position (0..127) of a top-left index between Min and Max, and back.
  static Integer ScaledScrollPos(Integer Value, Integer Min, Integer Max);
  static Integer UnscaledScrollPos(Integer Pos, Integer Min, Integer Max);
  // Shows a bar (Needed) with a thumb for Shown of Total pixels, or hides it (Always: shows it
  // disabled instead).
  void SetScrollBar(Integer Bar, bool Needed, Integer Shown, Integer Total, bool Always = false);
  // One pass of UpdateScrollRange; false when the window went away meanwhile.
  bool UpdateScrollRangeOnce();

  Integer FColCount = 5;
  Integer FRowCount = 5;
  Integer FFixedCols = 1;
  Integer FFixedRows = 1;
  Integer FDefaultColWidth = 64;
  Integer FDefaultRowHeight = 24;
  Integer FGridLineWidth = 1;
  std::vector<Integer> FColWidths;
  std::vector<Integer> FRowHeights;  // empty while every row has the default height
  bool FDefaultDrawing = true;
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TInplaceEdit* FInplaceEdit = nullptr;
  TGridCoord FMoveFrom{-1, -1};
  TGridCoord FInplaceCell{-1, -1};
  Integer FSizingIndex = -1;
  Integer FSizingPos = 0;
  Integer FSizingOfs = 0;
  Integer FMovePos = -1;
  bool FCanEditModify = true;
  bool FUpdatingScrollBars = false;
  bool FScrollRangeStale = false;
  bool FScrollRangeHeld = false;  // asked for while painting was held
};

class TDrawGrid : public TCustomGrid {
  TESSOR_CLASS(TDrawGrid, TCustomGrid)
 public:
  explicit TDrawGrid(TComponent* AOwner);
  TDrawCellEvent OnDrawCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

 protected:
  bool SelectCell(Integer ACol, Integer ARow) override;
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
};

// The texts of one string grid row in one heap block: the cell count, the end of each cell's
// text and the texts back to back (no block: a row without cells). A cell costs its text and
// four bytes, and a row moves as one pointer. A view of a cell stays valid while the row's
// texts are not changed (moving the row keeps it valid).
class TGridCellRow {
 public:
  TGridCellRow() = default;
  TGridCellRow(const TGridCellRow& Other);
  TGridCellRow(TGridCellRow&& Other) noexcept : FBlock(Other.FBlock) { Other.FBlock = nullptr; }
  TGridCellRow& operator=(const TGridCellRow& Other);
  TGridCellRow& operator=(TGridCellRow&& Other) noexcept;
  ~TGridCellRow();

  size_t size() const { return FBlock ? FBlock->Count : 0; }
  bool empty() const { return size() == 0; }
  void clear();
  // Cell Index below size().
  StringView operator[](size_t Index) const {
    const uint32_t* e = Ends(FBlock);
    const uint32_t from = Index ? e[Index - 1] : 0;
    return StringView(Text(FBlock) + from, e[Index] - from);
  }
  // Any cell: empty beyond size().
  StringView Get(size_t Index) const { return Index < size() ? (*this)[Index] : StringView(); }
  // Sets a cell; the row grows with empty cells to reach it. Ample: room grows by doubling, for
  // a row filled cell by cell in a bulk load (Fit gives the spare room back after it).
  void Set(size_t Index, StringView Value, bool Ample = false);
  // Sets cells Index, Index + 1 ... to Values as Set of each in turn would (an empty text past
  // the end adds no cell). An empty row is built in one exact block.
  void SetRange(size_t Index, std::span<const String> Values, bool Ample = false);
  // The block shrinks to what it holds.
  void Fit();
  // Grows with empty cells or drops cells at the end.
  void resize(size_t Count);
  // Count empty cells before Index, and Count cells removed from Index on.
  void insert(size_t Index, size_t Count);
  void erase(size_t Index, size_t Count);
  void Exchange(size_t Index1, size_t Index2);
  // The block (for fetching a row ahead of use).
  const void* Data() const { return FBlock; }
  // The room the row keeps, in bytes: what it asked the allocator for, whatever the allocator
  // rounded the block up to (a realloc within that rounding stays in place anyway).
  size_t Capacity() const { return FBlock ? FBlock->Capacity : 0; }

 private:
  struct TBlock {
    uint32_t Count;
    uint32_t Capacity;  // bytes, header included
  };
  static uint32_t* Ends(TBlock* B) { return reinterpret_cast<uint32_t*>(B + 1); }
  static const uint32_t* Ends(const TBlock* B) { return reinterpret_cast<const uint32_t*>(B + 1); }
  static Char* Text(TBlock* B) { return reinterpret_cast<Char*>(Ends(B) + B->Count); }
  static const Char* Text(const TBlock* B) { return reinterpret_cast<const Char*>(Ends(B) + B->Count); }
  size_t TextLength() const { return FBlock && FBlock->Count ? Ends(FBlock)[FBlock->Count - 1] : 0; }
  // A row of Count cells, cell i being TextOf(i).
  template <class F>
  static TGridCellRow Build(size_t Count, F TextOf);
  // Room for Bytes in the block (the block may move); Ample: at least twice the room it had.
  void Reserve(size_t Bytes, bool Ample = false);
  size_t UsedBytes() const;
  void Grow(size_t Count);
  TBlock* FBlock = nullptr;
};

// The object slots of one row; the list is made when the first slot is.
class TGridObjectRow {
 public:
  TGridObjectRow() = default;
  TGridObjectRow(const TGridObjectRow& Other)
      : FList(Other.FList ? std::make_unique<std::vector<TObject*>>(*Other.FList) : nullptr) {}
  TGridObjectRow(TGridObjectRow&&) noexcept = default;
  TGridObjectRow& operator=(const TGridObjectRow& Other) {
    if (this != &Other) FList = Other.FList ? std::make_unique<std::vector<TObject*>>(*Other.FList) : nullptr;
    return *this;
  }
  TGridObjectRow& operator=(TGridObjectRow&&) noexcept = default;

  size_t size() const { return FList ? FList->size() : 0; }
  bool empty() const { return size() == 0; }
  void clear() { FList.reset(); }
  TObject*& operator[](size_t Index) { return (*FList)[Index]; }
  TObject* operator[](size_t Index) const { return (*FList)[Index]; }
  TObject** begin() { return FList ? FList->data() : nullptr; }
  TObject** end() { return FList ? FList->data() + FList->size() : nullptr; }
  TObject* const* begin() const { return FList ? FList->data() : nullptr; }
  TObject* const* end() const { return FList ? FList->data() + FList->size() : nullptr; }
  void resize(size_t Count, TObject* Value = nullptr) {
    if (Count == 0) FList.reset();
    else List().resize(Count, Value);
  }
  void assign(size_t Count, TObject* Value) {
    if (Count == 0) FList.reset();
    else List().assign(Count, Value);
  }
  TObject** insert(TObject** At, size_t Count, TObject* Value) {
    const size_t i = size_t(At - begin());
    List().insert(FList->begin() + std::ptrdiff_t(i), Count, Value);
    return FList->data() + i;
  }
  TObject** erase(TObject** First, TObject** Last) {
    const size_t i = size_t(First - begin()), j = size_t(Last - begin());
    FList->erase(FList->begin() + std::ptrdiff_t(i), FList->begin() + std::ptrdiff_t(j));
    return FList->data() + i;
  }

 private:
  std::vector<TObject*>& List() {
    if (!FList) FList = std::make_unique<std::vector<TObject*>>();
    return *FList;
  }
  std::unique_ptr<std::vector<TObject*>> FList;
};

// One row of a string grid: texts and object slots, both as long as the columns written so far
// (a shorter row reads as empty cells). The object list stays empty until an object is set.
struct TGridRowData {
  TGridCellRow Cells;
  TGridObjectRow Objects;
  void Clear() {
    Cells.clear();
    Objects.clear();
  }
};

class TStringGrid : public TDrawGrid {
  TESSOR_CLASS(TStringGrid, TDrawGrid)
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  // Cells and object slots at any non-negative index (beyond the counts too); a negative index
  // raises EInvalidGridOperation "Grid index out of range".
  String Cells(Integer ACol, Integer ARow) const;
  // The cell's text in place, valid until the cell's row changes.
  StringView CellRef(Integer ACol, Integer ARow) const;
  void SetCells(Integer ACol, Integer ARow, const String& Value);
  // SetCells of cells FromCol, FromCol + 1 ... of one row with Values, in one step.
  void SetRowCells(Integer FromCol, Integer ARow, std::span<const String> Values);
  TObject* Objects(Integer ACol, Integer ARow) const;
  void SetObjects(Integer ACol, Integer ARow, TObject* Value);
  // Between these a loader sets many cells row by row: rows take room in larger steps, and the
  // last EndBulkLoad gives the spare room back (TGridBulkLoad pairs them).
  void BeginBulkLoad() { ++FBulkLoad; }
  void EndBulkLoad();

  // ---- Whole rows as records (for descendants that move, hide and keep rows)
  // The rows the storage holds (at least RowCount once written).
  Integer StorageRowCount() const { return Integer(FRows.size()); }
  // Widest row written so far.
  Integer StorageColCount() const;
  // Takes the row's record out (the row is left empty).
  TGridRowData TakeRow(Integer ARow);
  // Puts a record into the row (its old content is dropped, objects not freed).
  void PutRow(Integer ARow, TGridRowData Data);
  // Inserts Count empty rows before Index and removes Count rows at Index, shifting the rows
  // after them; neither frees objects nor touches RowCount or the row heights.
  void InsertStorageRows(Integer Index, Integer Count);
  void DeleteStorageRows(Integer Index, Integer Count);
  void ExchangeStorageRows(Integer Index1, Integer Index2);
  // Inserts or removes columns of every stored row (cells only).
  void InsertStorageCols(Integer Index, Integer Count);
  void DeleteStorageCols(Integer Index, Integer Count);
  void ExchangeStorageCols(Integer Index1, Integer Index2);
  // Drops texts and object references of the row (objects not freed).
  void ClearStorageRow(Integer ARow);
  // The rows as a block of records: descendants compact and merge rows through it. Taking
  // them to write counts as a change; read them through ConstStorageRows.
  std::vector<TGridRowData>& StorageRows() {
    ++FStorageVersion;
    return FRows;
  }
  const std::vector<TGridRowData>& ConstStorageRows() const { return FRows; }
  // Counts every change of the rows, their cells and objects, and the row and column counts:
  // what was read from the rows still holds while it is the same.
  uint64_t StorageVersion() const { return FStorageVersion; }

 protected:
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  void RowMoved(Integer FromIndex, Integer ToIndex) override;
  void DeleteRow(Integer ARow) override;
  void DeleteColumn(Integer ACol) override;
  void ChangeSize(Integer NewColCount, Integer NewRowCount) override;

 private:
  // The row to write (made when missing); counts as a change.
  TGridRowData& RowFor(Integer ARow);
  std::vector<TGridRowData> FRows;
  uint64_t FStorageVersion = 0;
  Integer FBulkLoad = 0;
};

class TGridBulkLoad {
 public:
  explicit TGridBulkLoad(TStringGrid* Grid) : FGrid(Grid) { FGrid->BeginBulkLoad(); }
  ~TGridBulkLoad() { FGrid->EndBulkLoad(); }
  TGridBulkLoad(const TGridBulkLoad&) = delete;
  TGridBulkLoad& operator=(const TGridBulkLoad&) = delete;

 private:
  TStringGrid* FGrid;
};

// Class and property registration of the grids (called from the window layer's start-up).
void InitGridsUnit();
void DoneGridsUnit();
