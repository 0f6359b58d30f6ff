// The grid drop-down: TCustomVurAzurDropDown, an edit whose popup is a full string grid
// (GridDropDown::TAdvColGrid, GridDropDownPopup.h) showing rows of several columns. The chosen
// row's lookup-column text goes into the edit; typing looks the text up or narrows the rows down;
// the popup sorts by header clicks through the grid's own sorting; the popup grid's events are
// raised again as the editor's OnGrid... events (their dispatchers are in GridDropDownEvents.cpp).
// Also TLookupMethod, TGridSorting and TDropDownStyle.
#pragma once

#include <memory>
#include <vector>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/kinds/GridDropDownPopup.h"
#include "dropdown/parts/LookupKeys.h"
#include "grid/core/model/ScrollBars.h"

TESSOR_ENUM(TLookupMethod, lmLookup, lmNarrowDown, lmNone)
TESSOR_ENUM(TGridSorting, gsNone, gsSingleColumn, gsMultiColumn)
TESSOR_ENUM(TDropDownStyle, dsDropDown, dsDropDownList)

class TCustomVurAzurDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TCustomVurAzurDropDown, TAdvCustomDropDown)
 public:
  using TAdvColGrid = GridDropDown::TAdvColGrid;
  using TDropDownColumns = GridDropDown::TDropDownColumns;
  using TDropDownItems = GridDropDown::TDropDownItems;

  explicit TCustomVurAzurDropDown(TComponent* AOwner);
  ~TCustomVurAzurDropDown() override;
  Integer GetVersionNr() const override { return 0x06000100; }

  // ---- Rows and columns
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  Integer LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(Integer Value);
  // With UseItems the rows are the items; without, the application fills GetGrid itself.
  bool UseItems = true;
  Integer RowCount() const { return FItems->Count(); }
  TAdvColGrid* GetGrid() const { return FGrid; }
  void BeginUpdate() {}
  void EndUpdate() { UpdateLookupItems(); }
  void UpdateLookupItems();
  // The lookup-column texts, one per item (empty for an item without one).
  const std::vector<String>& LookupItems();

  // ---- Lookup, sorting and style
  TLookupMethod LookupMethod = lmLookup;
  TGridSorting Sorting = gsNone;
  TDropDownStyle Style() const { return FStyle; }
  void SetStyle(TDropDownStyle Value);
  bool CaseSensitive = false;
  bool AutoShowDropDown = false;
  bool MatchCase = false;
  bool MatchStart = true;

  // ---- The popup grid's settings
  bool AutoSizeColumns = true;
  bool DropDownAutoWidth = true;
  Integer DropDownRowHeight = 22;
  bool ColumnSizeWithDropDown = true;
  bool ColumnSizing = false, ColumnMoving = false, RowSizing = false, RowMoving = false;
  bool RowSelect = true;
  bool GridEditable = false;
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* Value);
  TColor HeaderColor = TColor(0xFFFFFF);
  TColor HeaderColorTo = TColor(0x808080);
  Integer HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  TColor LineColor = TColor(0xF1EDEB);
  TColor FixedLineColor = TColor(0xD1BBA4);
  TColor SelectionTextColor = TColor(0);
  bool HoverRow = false;
  TColor HoverRowColor = clInfoBk;
  TColor HoverRowColorTo = clNone;
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
  void SetSearchFooter(TSearchFooter* Value) { FSearchFooter->Assign(Value); }
  TBands* Bands() const { return FBands.get(); }
  void SetBands(TBands* Value) { FBands->Assign(Value); }
  TNavigation* Navigation() const { return FNavigation.get(); }
  void SetNavigation(TNavigation* Value) { FNavigation->Assign(Value); }
  TMouseActions* MouseActions() const { return FMouseActions.get(); }
  void SetMouseActions(TMouseActions* Value) { FMouseActions->Assign(Value); }

  // ---- Navigation over the items (or the grid's data rows without UseItems)
  Integer GetItemCount() const;
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectNextPage();
  void SelectPreviousPage();
  Integer RowToItemIndex(Integer ARow) const;
  Integer ItemIndexToRow(Integer Index) const;
  // The first item (UseItems) or data row whose lookup text starts with S, -1 when none.
  Integer FindLookup(const String& S);
  // Typed-character lookup or narrowing; the item index, the data row or -1.
  Integer LookupChar(Char Key);
  String LookupEntry() const { return FLookupEntry; }

  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void DoShowDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void DropDownControlKeyDown(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(Char& Key) override;
  // Enter in the popup's cell editor: in the lookup column the edited text is chosen and the
  // list closes (true); elsewhere nothing is done here (false).
  bool CellEditorReturn();

  // ---- Events
  TNotifyEvent OnSelect;
  TAnchorClickEvent OnGridAnchorClick;
  TAnchorEvent OnGridAnchorEnter;
  TAnchorEvent OnGridAnchorExit;
  TAnchorHintEvent OnGridAnchorHint;
  TCellEvent OnGridButtonClick;
  TCanSortEvent OnGridCanSort;
  TEndColumnSizeEvent OnGridClickSort;
  TCustomCompareEvent OnGridCustomCompare;
  TRawCompareEvent OnGridRawCompare;
  TColumnSizeEvent OnGridColumnSize;
  TColumnSizingEvent OnGridColumnSizing;
  TEndColumnSizeEvent OnGridEndColumnSize;
  TRowSizeEvent OnGridRowSize;
  TColumnSizingEvent OnGridRowSizing;
  TEndColumnSizeEvent OnGridEndRowSize;
  TLineMoveEvent OnGridRowMove;
  TLineMoveEvent OnGridRowMoving;
  TMovedEvent OnGridRowMoved;
  TLineMoveEvent OnGridColumnMove;
  TLineMoveEvent OnGridColumnMoving;
  TMovedEvent OnGridColumnMoved;
  TCustomCellDrawEvent OnGridCustomCellDraw;
  TCustomCellDrawEvent OnGridCustomCellBkgDraw;
  TGridBalloonEvent OnGridCellBalloon;
  TGridAlignEvent OnGridGetAlignment;
  TGridColorEvent OnGridGetCellColor;
  TGridGradientEvent OnGridGetCellGradient;
  TFloatFormatEvent OnGridGetFloatFormat;
  TGetEditorTypeEvent OnGridGetEditorType;
  TClickCellEvent OnGridGetEditorProp;
  TCanEditCellEvent OnGridCanEditCell;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& S)> OnGridEllipsClick;
  TGetDisplTextEvent OnGridGetDiplText;
  TGetFormatEvent OnGridGetFormat;
  TGridHintEvent OnGridHint;
  TOfficeHintEvent OnGridOfficeHint;
  TMouseMoveEvent OnGridMouseMove;
  TMouseEvent OnGridMouseDown;
  TMouseEvent OnGridMouseUp;
  TKeyEvent OnGridKeyDown;
  TKeyEvent OnGridKeyUp;
  TKeyPressEvent OnGridKeyPress;
  TClickCellEvent OnGridRightClickCell;
  TScrollHintEvent OnGridScrollHint;
  TNotifyEvent OnGridTopLeftChanged;
  TSearchEditChangeEvent OnGridSearchEditChange;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AValue, bool UpDown)> OnGridSpinClick;
  TAutoAddRowEvent OnGridAutoAddRow;
  TAutoInsertRowEvent OnGridInsertRow;
  TAutoInsertColEvent OnGridInsertCol;
  TAutoInsertRowEvent OnGridDeleteRow;
  TCanAddRowEvent OnGridCanAddRow;
  TCanInsertRowEvent OnGridCanInsertRow;
  TCanDeleteRowEvent OnGridCanDeleteRow;
  TCheckBoxClickEvent OnGridCheckBoxClick;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void PlaceDropDownControl() override;
  void ComputeDropDownSize() override;
  void DropDownFormSizing() override;
  void DoWheelDown() override;
  void DoWheelUp() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // With ReturnIsTab, Enter moves on and is no character.
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void ValueChanged() override;
  void DoEnter() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The items' collection; descendants may give one of their own.
  virtual TDropDownItems* CreateItems(TPersistent* AOwner);
  // Hooks the popup grid's events to the editor's dispatchers (GridDropDownEvents.cpp).
  virtual void HookGridEvents();
  void SizeColumnsToDropDown();

 private:
  // The editor's events, raised for the popup grid; the three that may open a window keep the
  // popup open while their handler runs.
  template <class Event, class... Args>
  void Raise(const Event& E, Args&&... A);
  template <class Event, class... Args>
  void RaiseKeepingOpen(const Event& E, Args&&... A);
  void GridSelectCell(Integer ACol, Integer ARow, bool& CanSelect);
  void GridSelect(TObject* Sender);
  void GridCanSort(TObject* Sender, Integer ACol, bool& DoSort);
  void GridClickSort(TObject* Sender, Integer ACol);
  // Shows text in the edit with the part after the typed entry selected.
  void ShowLookupText(const String& Text);
  String LookupText(Integer Index) const;
  // The grid shows data row ARow (scrolling when needed) as its current row.
  void MoveGridTo(Integer ARow);
  void StyleGrid();

  std::unique_ptr<TFont> FHeaderFont;  // made before the base constructor runs
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TSearchFooter> FSearchFooter;
  std::unique_ptr<TBands> FBands;
  std::unique_ptr<TNavigation> FNavigation;
  std::unique_ptr<TMouseActions> FMouseActions;
  TAdvColGrid* FGrid = nullptr;  // owned as a component
  TCustomImageList* FGridImages = nullptr;
  TDropDownStyle FStyle = dsDropDown;
  Integer FItemIndex = -1;
  Integer FLookupColumn = 0;
  Integer FOldItemIndex = -1;
  Integer FSelRow = 0;
  Integer FTempItemIndex = -1;
  bool FBalloonInit = false;
  bool FShowing = false;
  // The lookup texts and their compare forms, rebuilt after any change of the items or of
  // LookupColumn.
  std::vector<String> FLookupItems;
  // The compare forms (upper case) of the lookup texts, and the last key looked up.
  TLookupKeys FLookupKeys;
  StringView LookupKeyAt(size_t Index) const { return FLookupKeys.At(Index); }
  // The first item whose lookup text (WithCase) or compare form starts with Key (in that form),
  // -1 when none. A key that extends the last one looks on from the last one's match.
  Integer FirstStartingWith(const String& Key, bool WithCase);
  bool FLookupValid = false;
  // The lookup texts as narrowing tests them (blanks around dropped, folded as the filter
  // folds), one after the other with a nul between them, and where each starts (one more entry:
  // the end). Built with the lookup texts: narrowing reads them here rather than each row's
  // cell, which the grid keeps in a block of its own.
  String FNarrowTexts;
  std::vector<size_t> FNarrowStarts;
  // For each text, a bit for each character it holds (NarrowCharMarks).
  std::vector<uint64_t> FNarrowMarks;
  // The popup's rows are the items in their order, as loaded (no sort since).
  bool FRowsAsItems = false;
  // Narrows the popup's rows to those whose lookup text holds S, tested on the texts above where
  // they answer for the grid's rows; otherwise through the grid's own filter.
  void NarrowGrid(const String& S);
  bool NarrowFromTexts(const String& S);
  // The popup's rows are out of step with the items (loaded again before narrowing).
  bool FGridStale = true;
  String FLookupEntry;
  // Auto-complete in the edit is on (keys that delete switch it off).
  bool workmode = true;
};

