// The string grid object: construction, settings, dimensions, cell text and values, per-cell
// looks and update locking. The unit's registrations are in GridUnit.cpp.
#include "grid/core/model/StringGrid.h"

#include <algorithm>
#include <map>

#include "drawing/GridNumbers.h"
#include "drawing/GridText.h"
#include "drawing/HintInfo.h"
#include "drawing/MiniHtml.h"
#include "grid/core/cells/CellCheck.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/ScrollBars.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Themes.h"

TESSOR_IMPLEMENT_CLASS(TRavUvuzovOvaz, TBaseGrid)

TRavUvuzovOvaz::TRavUvuzovOvaz(TComponent* AOwner)
    : TGridFeatureProperties(AOwner),
      FColumnHeaders(std::make_unique<TStringList>()),
      FRowHeaders(std::make_unique<TStringList>()),
      FLookupItems(std::make_unique<TStringList>()),
      FRowSelect(std::make_unique<TIntList>()),
      FColSelect(std::make_unique<TIntList>()),
      FSelectedRows(std::make_unique<TIntList>()),
      FSelectedCells(std::make_unique<TIntList>()),
      FModifiedRows(std::make_unique<TIntList>()),
      FEnabledRows(std::make_unique<TIntList>()),
      FVisibleCol(513, true),
      FAllColWidths(513, 64) {
  FSyncGrid = std::make_unique<TSyncGrid>(this);
  FFloatingFooter = std::make_unique<TFloatingFooter>(this);
  FColumnSize->OnChange = [this](TObject*) {
    if (FColumnSize->Stretch() && FColumnSize->StretchColumn() < ColCount()) StretchColumn(FColumnSize->StretchColumn());
  };
  FBands->OnChange = [this](TObject*) { Invalidate(); };
  FSortSettings->SetOwnerGrid(this);
  FFilter = std::make_unique<TFilter>(this);
  FShowModified->OnChange = [this](TObject*) { Invalidate(); };
  FMouseActions->OnInvalidate = [this](TObject*) { Invalidate(); };
  FMouseActions->OnIsDesigning = [this](TObject*, bool& Designing) { Designing = ComponentState().Contains(csDesigning); };
  FColumnHeaders->OnChange = [this](TObject*) {
    if (ComponentState().Contains(csLoading)) return;
    ColumnHeadersChanged();
    ShowColumnHeaders();
  };
  FRowHeaders->OnChange = [this](TObject*) { ShowRowHeaders(); };
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  FMergedColumns = std::make_unique<TIntList>();
  FMergedColumns->OnChange = [this](TObject*, Integer, Integer) { ApplyMergedColumns(); };
  TBaseGrid::SetRowCount(10);
  FNormalRowCount = 10;
  FMaxRowCount = 10;
  FMaxColCount = ColCount();
  SetBounds(Left(), Top(), 400, 250);
  TBaseGrid::SetDefaultRowHeight(22);
  FFixedRowHeight = 22;
  FWordWrap = true;
  FOldRowSel = TBaseGrid::Row();
  FEditDoneMessage = RegisterWindowMessage(u"GridEditDone");
  CreatePaintSettings();
  CreateSearchFooter();
  WireBalloon();
  HookOwnerForm(AOwner);
}

TRavUvuzovOvaz::~TRavUvuzovOvaz() {
  FDestroying = true;
  UnhookOwnerForm();
  if (FColumnSize->Save()) {
    // A store that cannot be written costs the widths, not the program.
    try {
      SaveColSizes();
    } catch (const Exception&) {
    }
  }
  // The window drops no more onto a target that goes with the settings.
  FDragDropSettings->SetOleDropTarget(false);
  // Hidden rows carry their cell properties with them.
  for (TGridRowData& it : FGridItems.Records())
    for (TObject*& o : it.Objects) {
      auto* p = static_cast<TCellProperties*>(o);
      if (p && p->GraphicObject() && p->GraphicObject()->ClassType() == TCellGraphic::StaticClass())
        TObject::Free(p->GraphicObject());
      TObject::Free(p);
      o = nullptr;
    }
  FGridItems.clear();
}

void TRavUvuzovOvaz::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRavUvuzovOvaz*>(Source);
  // Only from another grid (a grid assigned to itself would clear what it copies).
  if (!s || s == this) return;
  SetFont(s->Font());
  SetActiveCellColor(s->ActiveCellColor());
  SetActiveCellColorTo(s->ActiveCellColorTo());
  SetActiveCellFont(s->ActiveCellFont());
  SetActiveCellShow(s->ActiveCellShow());
  SetActiveRowShow(s->ActiveRowShow());
  SetAlign(s->Align());
  SetFilterDropDown(s->FilterDropDown());
  SetAnchorHint(s->AnchorHint());
  SetAutoNumAlign(s->AutoNumAlign());
  SetAutoSize(s->AutoSize());
  SetAutoFilterUpdate(s->AutoFilterUpdate());
  FMouseActions->Assign(s->FMouseActions.get());
  FNavigation->Assign(s->FNavigation.get());
  FGrouping->Assign(s->FGrouping.get());
  FSearchFooter->Assign(s->FSearchFooter.get());
  SetAutoThemeAdapt(s->AutoThemeAdapt());
  FSearchFooter->SetAutoThemeAdapt(s->FSearchFooter->AutoThemeAdapt());
  FPrintSettings->Assign(s->FPrintSettings.get());
  FFilter->Assign(s->FFilter.get());
  FHTMLSettings->Assign(s->FHTMLSettings.get());
  FBands->Assign(s->FBands.get());
  FCellNode->Assign(s->FCellNode.get());
  FSortSettings->Assign(s->FSortSettings.get());
  FDragScrollOptions->Assign(s->FDragScrollOptions.get());
  FDragDropSettings->Assign(s->FDragDropSettings.get());
  FProgressAppearance->Assign(s->FProgressAppearance.get());
  FColumnSize->Assign(s->FColumnSize.get());
  FSyncGrid->Assign(s->FSyncGrid.get());
  FFocusHelper->Assign(s->FFocusHelper.get());
  FOfficeHint->Assign(s->FOfficeHint.get());
  FFloatingFooter->Assign(s->FFloatingFooter.get());
  FShowModified->Assign(s->FShowModified.get());
  // Rows go by real index too: this grid's own hidden rows and filter levels are given up first
  // (their cells are cleared with the rest below).
  FFilterLevel = 0;
  FFilterActive = false;
  UnHideRowsAll();
  SetFixedRowAlways(s->FixedRowAlways());
  // Columns go by real index, all shown while they are copied; the source's hidden columns are
  // hidden again at the end, keeping their widths.
  UnHideColumnsAll();
  const Integer totalCols = s->TotalColCount();
  SetColCount(totalCols);
  // Every row the source holds comes over, hidden ones included: those are hidden again below.
  const Integer totalRows = s->TotalRowCount();
  SetRowCount(totalRows);
  // The header rows the source has while its rows are shown (fewer may be fixed while every row
  // below them is hidden).
  Integer fixedRows = std::max(s->FixedRows(), s->FFixedRowsHidden);
  if (s->FFilterLevel > 0) fixedRows = std::max(fixedRows, s->FFilterFixedRows);
  SetFixedRows(fixedRows);
  SetFixedCols(s->FixedCols());
  SetDefaultColWidth(s->DefaultColWidth());
  SetDefaultRowHeight(s->DefaultRowHeight());
  FFixedRowHeight = s->FFixedRowHeight;
  SetFixedColWidth(s->FixedColWidth());
  FInvalidEntryTitle = s->FInvalidEntryTitle;
  FInvalidEntryIcon = s->FInvalidEntryIcon;
  FInvalidEntryText = s->FInvalidEntryText;
  SetOptions(s->Options());
  for (Integer c = 0; c < totalCols; ++c) SetColWidths(c, s->AllColWidths(c));
  FColumnHeaders->Assign(s->FColumnHeaders.get());
  auto sourceRowHeight = [&](Integer r) {
    const size_t k = s->FGridItems.LowerBound(r);
    if (k < s->FGridItems.size() && s->FGridItems.Idx(k) == r)
      return s->FGridItems.Height(k) > 0 ? s->FGridItems.Height(k) : s->DefaultRowHeight();
    return s->RowHeights(s->DisplRowIndex(r));
  };
  for (Integer r = 0; r < totalRows; ++r) SetRowHeights(r, sourceRowHeight(r));
  SetScrollBars(s->ScrollBars());
  // The scroll settings are made on first use: a source without them leaves none to copy.
  if (TGridScrollBars* from = FindGridScrollBars(s)) {
    TGridScrollBars* to = GridScrollBars(this);
    to->SetScrollProportional(from->ScrollProportional());
    to->SetScrollSynch(from->ScrollSynch());
    to->SetScrollWidth(from->ScrollWidth());
    to->SetScrollHints(from->ScrollHints());
    to->SetScrollBarAlways(from->ScrollBarAlways());
    to->SetScrollColor(from->ScrollColor());
    to->SetScrollType(from->ScrollType());
  }
  // The cells: texts, and copies of the cell properties, by real row.
  ClearRect(0, 0, TotalColCount() - 1, RowCount() - 1);
  for (Integer r = 0; r < totalRows; ++r) {
    TGridRowData* hidden = s->HiddenItem(r);
    const Integer d = hidden ? -1 : s->DisplRowIndex(r);
    for (Integer c = 0; c < totalCols; ++c) {
      SetGridCells(c, r, hidden ? String(hidden->Cells.Get(size_t(c))) : s->GridCells(c, d));
      TCellProperties* p = nullptr;
      if (!hidden) p = s->FindCellProperties(c, d);
      else if (size_t(c) < hidden->Objects.size()) p = static_cast<TCellProperties*>(hidden->Objects[size_t(c)]);
      if (p) {
        TCellProperties* to = CellProperties(c, r);
        to->Assign(p);
        // A control belongs to the grid it was placed on: this grid would hold it after it is freed.
        to->SetControl(nullptr);
      }
    }
  }
  // The source's hidden rows are hidden again, each by what hid it (a filter level, or by hand),
  // so removing a filter or showing the rows gives them back here as it would there.
  std::map<Integer, std::vector<Integer>> byLevel;
  for (size_t k = 0; k < s->FGridItems.size(); ++k) byLevel[s->FGridItems.Level(k)].push_back(s->FGridItems.Idx(k));
  for (auto& [level, reals] : byLevel) {
    for (Integer& r : reals) r = DisplRowIndex(r);
    HideDisplayRows(std::move(reals), level, false);
  }
  FFilterLevel = s->FFilterLevel;
  FFilterActive = s->FFilterActive;
  FFilterFixedRows = s->FFilterFixedRows;
  FFixedRowsHidden = s->FFixedRowsHidden;
  if (TBaseGrid::FixedRows() != s->TBaseGrid::FixedRows() && s->TBaseGrid::FixedRows() < RowCount())
    TBaseGrid::SetFixedRows(s->TBaseGrid::FixedRows());
  FFixedRowHeld = s->FFixedRowHeld;
  FFixedRowAlwaysOwn = s->FFixedRowAlwaysOwn;
  FFixedRowAlways = s->FFixedRowAlways;
  if (Row() >= RowCount()) FocusCell(TBaseGrid::FixedCols(), std::min(TBaseGrid::FixedRows(), RowCount() - 1));
  for (Integer c = totalCols - 1; c >= 0; --c)
    if (s->IsHiddenColumn(c)) HideColumn(c);
}

void TRavUvuzovOvaz::Loaded() {
  TBaseGrid::Loaded();
  FOldCursor = Cursor();
  ColumnHeadersChanged();
  ShowColumnHeaders();
  ShowRowHeaders();
  // The VIZ look's colours were held back while the description was read.
  if (Look() == glVIZ) {
    SetStoredLook(glXP);
    SetLook(glVIZ);
  }
  // Columns sized to their contents once the stored texts and widths are in.
  if (AutoSize())
    if (TGridColumnsSizer size = GridColumnsSizer()) size(this, true, 10);
  FFixedRowsMin = TBaseGrid::FixedRows();
  FFixedColsMin = TBaseGrid::FixedCols();
  // Stored with every data row hidden: the rows read are all headers, as they were in the grid
  // written, and the stored count of them is restored once rows are added.
  if (FFixedRowsHidden > TBaseGrid::FixedRows()) {
    FFixedRowsMin = FFixedRowsHidden;
    HoldFixedRow();
  }
  // Sizing to contents shrinks no row below the default height and no column to nothing;
  // limits stored with the grid stay as they were set.
  if (MinRowHeight() == 0) SetMinRowHeight(DefaultRowHeight());
  if (MinColWidth() == 0) SetMinColWidth(10);
  FMaxRowCount = RowCount();
  FNormalRowCount = RowCount();
  if (FColumnSize->Save()) LoadSavedColSizes();
  FLoadedGrid = true;
  if (Options().Contains(goAlwaysShowEditor)) {
    FNavigation->SetAlwaysEdit(true);
    TGridOptions o = Options();
    o.Exclude(goAlwaysShowEditor);
    SetOptions(o);
  }
  // Themed cell controls need the visual styles; without them they are drawn the classic way.
  if (!ComponentState().Contains(csDesigning) && !IsThemeActive() && FControlLook->ControlStyle() == csTheme)
    FControlLook->SetControlStyle(csClassic);
  // The search bar takes the settings read while loading held them back, and follows the theme
  // with the grid.
  FSearchFooter->SetAutoThemeAdapt(AutoThemeAdapt());
  UpdateSearchPanel();
  FOldRowSel = Row();
  // The widths proportional columns keep to, and the order the columns were read in: a column
  // moved later (also by the platform grid's own drag) is found by where it came from.
  InitOrigColSizes();
  SetColumnOrder();
  UpdateOleDropTarget(false);
  // A grid stored following the office theme takes the theme's style now that it is read.
  if (AutoThemeAdapt() && !ComponentState().Contains(csDesigning))
    if (TGridThemeAdapter adapt = GridThemeAdapter()) adapt(this, true);
}

void TRavUvuzovOvaz::Invalidate() {
  if (FEditChange) {
    FEditChange = false;
    return;
  }
  TBaseGrid::Invalidate();
  if (!ComponentState().Contains(csLoading) && FFloatingFooter && FFloatingFooter->Visible() && FFooterPanel)
    FFooterPanel->Invalidate();
}

void TRavUvuzovOvaz::SetMergedColumns(TIntList* Value) {
  if (!Value) return;
  {
    // One merge for the whole list, not one per item.
    TRestoreValue<TIntListChangeEvent> quiet(FMergedColumns->OnChange, nullptr);
    FMergedColumns->SetStrValue(Value->StrValue());
  }
  ApplyMergedColumns();
}

void TRavUvuzovOvaz::ApplyMergedColumns() {
  SplitAllCells(this);
  const std::vector<Integer>& cols = FMergedColumns->Values();
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i] >= 0 && cols[i] < TotalColCount()) MergeColumnCells(this, cols[i], i == 0);
}

void TGridProperties::SetHighlightColor(TColor Value) {
  FHighlightColor = Value;
  SetHTMLHighlightColors(FHighlightColor, FHighlightTextColor);
  Invalidate();
}

void TGridProperties::SetHighlightTextColor(TColor Value) {
  FHighlightTextColor = Value;
  SetHTMLHighlightColors(FHighlightColor, FHighlightTextColor);
  Invalidate();
}

// A new list replaces the header row whole: a shorter one leaves none of the old texts. (The
// list's change shows it.)
void TRavUvuzovOvaz::SetColumnHeaders(TStringList* Value) {
  if (TBaseGrid::FixedRows() > 0) ClearColumnHeaders();
  FColumnHeaders->Assign(Value);
}

// At run time the rest of column 0 stays: the invoice writes its item count into the totals
// row's header before it numbers the rows. In the designer the list replaces the column whole.
void TRavUvuzovOvaz::SetRowHeaders(TStringList* Value) {
  if (ComponentState().Contains(csDesigning) && TBaseGrid::FixedCols() > 0) ClearRowHeaders();
  FRowHeaders->Assign(Value);
}

void TRavUvuzovOvaz::ClearColumnHeaders() {
  if (RowCount() == 0) return;
  for (Integer c = 0; c < TotalColCount(); ++c) SetGridCells(c, 0, String());
}

void TRavUvuzovOvaz::ClearRowHeaders() {
  if (TotalColCount() == 0) return;
  for (Integer r = 0; r < RowCount(); ++r) SetGridCells(0, r, String());
}

void TRavUvuzovOvaz::SetLookupItems(TStringList* Value) {
  if (Value) FLookupItems->Assign(Value);
}

// The lists' texts in the header row and column, while there are fixed ones to hold them. A
// written "\n" in an entry breaks the header's line.
void TRavUvuzovOvaz::ShowColumnHeaders() {
  if (ComponentState().Contains(csLoading) || TBaseGrid::FixedRows() == 0 || RowCount() == 0) return;
  String text;
  for (Integer i = 0; i < FColumnHeaders->Count() && i < TotalColCount(); ++i) {
    EscapedNewlineToCR(FColumnHeaders->Strings(i), text);
    SetGridCells(i, 0, text);
  }
}

void TRavUvuzovOvaz::ShowRowHeaders() {
  if (ComponentState().Contains(csLoading) || TBaseGrid::FixedCols() == 0 || TotalColCount() == 0) return;
  String text;
  for (Integer i = 0; i < FRowHeaders->Count() && i < RowCount(); ++i) {
    EscapedNewlineToCR(FRowHeaders->Strings(i), text);
    SetGridCells(0, i, text);
  }
}

// ---------------------------------------------------------------------------------------------
// Dimensions

void TRavUvuzovOvaz::SetRowCountRaw(Integer Value) {
  TBaseGrid::SetRowCount(Value);
  if (FFixedRowAlways && Value > FFixedRowsMin && TBaseGrid::FixedRows() != FFixedRowsMin &&
      FFixedRowsMin < RowCount())
    TBaseGrid::SetFixedRows(FFixedRowsMin);
  FMaxRowCount = std::max(FMaxRowCount, RowCount());
  FNormalRowCount = RowCount();
}

void TRavUvuzovOvaz::SetRowCount(Integer Value) {
  if (Value < 1) Value = 1;
  const Integer old = RowCount();
  // No normal row: the row left counts as fixed (FixedRows reads 1 where the platform holds 0).
  if (old == FixedRows() && FFixedRowAlways && FSelHidden) UnHideSelection();
  if (Value == old) return;
  const bool footer = FFloatingFooter->Visible() && old >= 1;
  const bool hidden = FSelHidden;
  if (Value < old) {
    // The rows that leave the grid go as removed rows do (with the floating footer, the rows just
    // above it, so the footer row stays last with everything it holds).
    DeleteDisplayRows(footer ? Value - 1 : Value, old - Value, true);
    if (hidden) FSelHidden = true;
  } else if (footer) {
    InsertRows(old - 1, Value - old, true);
  } else {
    // New rows start empty, whatever the storage kept beyond the old count.
    // Every column each row holds: the rows clip the range themselves (counting the columns
    // would read every stored row, once for each row a load adds).
    FreeCellPropsRect(0, old, INT32_MAX - 1, Value - 1);
    for (Integer r = old; r < Value; ++r) ClearStorageRow(r);
    SetRowCountRaw(Value);
  }
  if (footer) CalcFooter(-1);
}

void TRavUvuzovOvaz::SetColCount(Integer Value) {
  TBaseGrid::SetColCount(Value);
  if (FFixedColAlways && Value > FFixedColsMin && FFixedColsMin < ColCount()) TBaseGrid::SetFixedCols(FFixedColsMin);
  FMaxColCount = std::max(FMaxColCount, ColCount());
  UpdateFooter();
  // A horizontal scroll bar may come or go: the whole-row height is worked out again.
  if (FIntegralHeight) SetBounds(Left(), Top(), Width(), Height());
}

Integer TRavUvuzovOvaz::FixedRows() const {
  Integer v = TBaseGrid::FixedRows();
  if (!FFixedRowAlways) return v;
  // Every row below the headers hidden or filtered out: the platform keeps one row below its
  // fixed ones, but each row left is a header (painted so and refused editing) until rows return.
  if (FFixedRowHeld && RowCount() == FFixedRowsMin && v == RowCount() - 1) return RowCount();
  return v == 0 ? 1 : v;
}

Integer TRavUvuzovOvaz::FixedCols() const {
  Integer v = TBaseGrid::FixedCols();
  return (v == 0 && FFixedColAlways) ? 1 : v;
}

void TRavUvuzovOvaz::SetFixedRows(Integer Value) {
  Integer v = Value;
  // A description stored while only header rows were shown holds as many fixed rows as rows: it
  // loads with one row below them, as the platform needs.
  const bool loading = ComponentState().Contains(csLoading);
  if (Value >= RowCount() && (FFixedRowAlways || loading)) v = RowCount() - 1;
  if (!loading) FFixedRowsMin = Value;
  // The header rows held back while loading come back with the rows (Loaded).
  FFixedRowsHidden = loading && v < Value ? Value : 0;
  TBaseGrid::SetFixedRows(v);
}

void TRavUvuzovOvaz::SetFixedCols(Integer Value) {
  Integer v = Value;
  if (Value >= ColCount() && FFixedColAlways) v = ColCount() - 1;
  if (!ComponentState().Contains(csLoading)) FFixedColsMin = Value;
  TBaseGrid::SetFixedCols(v);
}

void TRavUvuzovOvaz::SetFixedFooters(Integer Value) {
  FFixedFooters = std::max(Value, 0);
  Invalidate();
}

void TRavUvuzovOvaz::SetFixedRightCols(Integer Value) {
  FFixedRightCols = std::max(Value, 0);
  Invalidate();
}

void TRavUvuzovOvaz::SetDefaultAlignment(TAlignment Value) {
  if (FDefaultAlignment == Value) return;
  FDefaultAlignment = Value;
  Invalidate();
}

void TRavUvuzovOvaz::SetFixedRowHeight(Integer Value) {
  FFixedRowHeight = Value;
  if (ComponentState().Contains(csLoading)) return;
  if (Value == DefaultRowHeight()) {
    SetDefaultRowHeight(Value);
    return;
  }
  for (Integer r = 0; r < TBaseGrid::FixedRows(); ++r) SetRowHeights(r, Value);
}

void TRavUvuzovOvaz::SetDefaultRowHeight(Integer Value) {
  TBaseGrid::SetDefaultRowHeight(Value);
  if (ComponentState().Contains(csDesigning)) FFixedRowHeight = Value;
  FFloatingFooter->SetHeight(Value);
}

void TRavUvuzovOvaz::SetFixedColWidth(Integer Value) {
  if (ComponentState().Contains(csLoading) || Value == DefaultColWidth()) return;
  for (Integer c = 0; c < TBaseGrid::FixedCols(); ++c) SetColWidths(c, Value);
}

void TRavUvuzovOvaz::SetWordWrap(bool Value) {
  FWordWrapEx = Value;
  FWordWrap = Value;
  if (FUpdateCount == 0) Invalidate();
}

void TRavUvuzovOvaz::BeginUpdate() {
  // Counted whether or not the grid is showing, so a bracket always closes.
  if (FUpdateCount++ == 0 && HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 0, 0);
    FRedrawOff = true;
  }
}

void TRavUvuzovOvaz::EndUpdate() {
  // A quiet lock reset inside the bracket leaves the count at 0 with redrawing still off: the
  // bracket's end switches it on all the same.
  if (FUpdateCount <= 0 && !FRedrawOff) return;
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    FRedrawOff = false;
    UpdateHeldScrollRange();
    Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------
// Cell text and values

void TRavUvuzovOvaz::GetDisplText(Integer ACol, Integer ARow, String& Value) {
  TBaseGrid::GetDisplText(ACol, ARow, Value);
  AddURLAnchor(Value);
  if (FGrouping->ShowGroupCount() && ACol == 1 && ARow >= 0 && ARow < RowCount() && IsNode(ARow))
    AddGroupCount(Value, GroupDataRows(ARow));
}

void TRavUvuzovOvaz::AddURLAnchor(String& Value) {
  if (!FURLShowInText) return;
  // The scheme-qualified forms come first, so "https://www.x" keeps its scheme.
  static const char16_t* prefixes[] = {u"HTTPS://", u"HTTP://", u"MAILTO:", u"NNTP://",
                                       u"FILE://",  u"FTP://",  u"WWW."};
  for (const char16_t* p : prefixes) {
    String r;
    if (MakeURLAnchor(Value, p, r)) {
      Value = r;
      break;
    }
  }
}

void TRavUvuzovOvaz::AddGroupCount(String& Value, Integer Count) {
  const String& fmt = FGrouping->GroupCountFormat();
  Value += fmt.empty() ? u" (" + IntToStr(Count) + u")" : Format(fmt, {Count});
}

Integer TRavUvuzovOvaz::GroupDataRows(Integer ARow) { return GroupDataRowsAt(DisplayToRealRow(ARow), GetNodeSpan(ARow)); }

Integer TRavUvuzovOvaz::GroupDataRowsAt(Integer Real, Integer Span) {
  // The node's span counts its own row; sub-nodes and sub-summary rows below it (shown or
  // hidden) are not data rows.
  if (Span <= 1) return 0;
  Integer subNodes = 0;
  for (Integer r = Real + 1; r < Real + Span; ++r) {
    auto* p = static_cast<TCellProperties*>(nullptr);
    if (TGridRowData* it = HiddenItem(r)) {
      if (!it->Objects.empty()) p = static_cast<TCellProperties*>(it->Objects[0]);
    } else {
      const Integer d = DisplRowIndex(r);
      if (d < RowCount()) p = FindCellProperties(0, d);
    }
    auto* g = p ? dynamic_cast<TCellGraphic*>(p->GraphicObject()) : nullptr;
    if (g && (g->CellType() == ctNode || g->CellType() == ctSummary)) ++subNodes;
  }
  return Span - subNodes - 1;
}

String TRavUvuzovOvaz::AllCells(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) return String();
  if (TGridRowData* it = HiddenItem(ARow)) {
    String s(it->Cells.Get(size_t(ACol)));
    // The display text of this row: the group count of its own node, not of the shown row that
    // has its number.
    TBaseGrid::GetDisplText(ACol, ARow, s);
    AddURLAnchor(s);
    if (FGrouping->ShowGroupCount() && ACol == 1 && !it->Objects.empty())
      if (auto* p = static_cast<TCellProperties*>(it->Objects[0]))
        if (auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject()); g && g->CellType() == ctNode)
          AddGroupCount(s, GroupDataRowsAt(ARow, g->CellIndex()));
    return s;
  }
  Integer d = DisplRowIndex(ARow);
  if (d >= RowCount() || ACol >= TotalColCount()) return String();
  return Cells(ACol, d);
}

void TRavUvuzovOvaz::SetAllCells(Integer ACol, Integer ARow, const String& Value) {
  if (ACol < 0 || ARow < 0) throw EVurAzurError(u"Invalid row accessed");
  if (TGridRowData* it = HiddenItem(ARow)) {
    it->Cells.Set(size_t(ACol), Value);
    return;
  }
  const Integer d = DisplRowIndex(ARow);
  SetCells(ACol, d, Value);
  // With hidden columns the cell shows at another display column.
  if (DisplColIndex(ACol) != ACol) RepaintCell(ACol, d);
}

String TRavUvuzovOvaz::AllGridCells(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) return String();
  if (TGridRowData* it = HiddenItem(ARow)) return String(it->Cells.Get(size_t(ACol)));
  return GridCells(ACol, DisplRowIndex(ARow));
}

bool TRavUvuzovOvaz::FloatOf(const String& Text, double& Value) {
  String n;
  NumericTextToFloatText(Text, n);
  if (n.empty() || n == u"-") {
    Value = 0;
    return true;
  }
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = 0;
  return TryStrToFloat(n, Value, fs);
}

double TRavUvuzovOvaz::Floats(Integer ACol, Integer ARow) {
  double v = 0;
  if (!FloatOf(Cells(ACol, ARow), v)) throw EVurAzurError(u"Cell does not contain a float value");
  return v;
}

double TRavUvuzovOvaz::AllFloats(Integer ACol, Integer ARow) {
  double v = 0;
  if (!FloatOf(AllCells(ACol, ARow), v)) throw EVurAzurError(u"Cell does not contain a float value");
  return v;
}

void TRavUvuzovOvaz::SetFloats(Integer ACol, Integer ARow, double Value) {
  SetCells(ACol, ARow, Format(FFloatFormat, {Value}));
}

namespace {

// A cell's text as an integer: empty or a lone minus sign is 0. Digits of any script count, as
// they do for Floats.
Integer IntOfCellText(const String& Text) {
  String s = Trim(Text);
  if (s.empty() || s == u"-") return 0;
  for (Char& c : s)
    if (c > 127 && DecimalDigitValue(c) >= 0) c = Char(u'0' + DecimalDigitValue(c));
  Integer v = 0;
  if (!TryStrToInt(s, v)) throw EVurAzurError(u"Cell does not contain integer value");
  return v;
}

}  // namespace

Integer TRavUvuzovOvaz::Ints(Integer ACol, Integer ARow) { return IntOfCellText(Cells(ACol, ARow)); }

Integer TRavUvuzovOvaz::AllInts(Integer ACol, Integer ARow) { return IntOfCellText(AllCells(ACol, ARow)); }

void TRavUvuzovOvaz::SetInts(Integer ACol, Integer ARow, Integer Value) {
  SetCells(ACol, ARow, IntToStr(Value));
  if (NumHiddenColumns() > 0) RepaintCell(ACol, ARow);
}

String TRavUvuzovOvaz::CurrentCell() {
  Integer rc = DisplayToRealCol(Col());
  if (!InGrid(rc, Row())) return String();
  TPoint b = BaseCell(rc, Row());
  return GridCells(b.X, b.Y);
}

void TRavUvuzovOvaz::SetCurrentCell(const String& Value) {
  Integer rc = DisplayToRealCol(Col());
  if (!InGrid(rc, Row())) return;
  SetCells(rc, Row(), Value);
}

// ---- Per-cell looks

TColor TRavUvuzovOvaz::Colors(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->BrushColor() : clNone;
}

void TRavUvuzovOvaz::SetColors(Integer ACol, Integer ARow, TColor Value) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  CellProperties(ACol, ARow)->SetBrushColor(Value);
}

TColor TRavUvuzovOvaz::FontColors(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->FontColor() : clNone;
}

void TRavUvuzovOvaz::SetFontColors(Integer ACol, Integer ARow, TColor Value) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  CellProperties(ACol, ARow)->SetFontColor(Value);
  RepaintCell(ACol, ARow);
}

bool TRavUvuzovOvaz::ReadOnly(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p && p->ReadOnly();
}

void TRavUvuzovOvaz::SetReadOnly(Integer ACol, Integer ARow, bool Value) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  CellProperties(ACol, ARow)->SetReadOnly(Value);
  RepaintCell(ACol, ARow);
}

TAlignment TRavUvuzovOvaz::Alignments(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->Alignment() : taLeftJustify;
}

void TRavUvuzovOvaz::SetAlignments(Integer ACol, Integer ARow, TAlignment Value) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  CellProperties(ACol, ARow)->SetAlignment(Value);
  RepaintCell(ACol, ARow);
}

void TRavUvuzovOvaz::SetRowColor(Integer ARow, TColor Value) {
  if (ARow < 0 || ARow >= RowCount()) throw EVurAzurError(u"Invalid row accessed");
  for (Integer c = TBaseGrid::FixedCols(); c < AllColCount(); ++c) {
    if (Value == clNone) {
      if (TCellProperties* p = FindCellProperties(c, ARow)) p->SetBrushColor(clNone);
    } else {
      CellProperties(c, ARow)->SetBrushColor(Value);
    }
  }
  InvalidateRow(ARow);
}

void TRavUvuzovOvaz::SetRowColorTo(Integer ARow, TColor Value) {
  if (ARow < 0 || ARow >= RowCount()) throw EVurAzurError(u"Invalid row accessed");
  for (Integer c = TBaseGrid::FixedCols(); c < AllColCount(); ++c) {
    if (Value == clNone) {
      if (TCellProperties* p = FindCellProperties(c, ARow)) p->SetBrushColorTo(clNone);
    } else {
      CellProperties(c, ARow)->SetBrushColorTo(Value);
    }
  }
  InvalidateRow(ARow);
}

void TRavUvuzovOvaz::SetRowFontColor(Integer ARow, TColor Value) {
  if (ARow < 0 || ARow >= RowCount()) throw EVurAzurError(u"Invalid row accessed");
  for (Integer c = TBaseGrid::FixedCols(); c < AllColCount(); ++c) {
    if (Value == clNone) {
      if (TCellProperties* p = FindCellProperties(c, ARow)) p->SetFontColor(clNone);
    } else {
      CellProperties(c, ARow)->SetFontColor(Value);
    }
  }
  InvalidateRow(ARow);
}

TCellGraphic* TRavUvuzovOvaz::GetCellGraphic(Integer ACol, Integer ARow) {
  if (ACol == 0 && ARow >= 0 && FMouseActions->HotmailRowSelect()) {
    // One scratch graphic: the header's box tells whether all rows are selected (partly checked
    // when some are), every other row's box whether that row is.
    if (!FRowCheckGraphic) FRowCheckGraphic = std::make_unique<TCellGraphic>();
    TCellGraphic* g = FRowCheckGraphic.get();
    g->SetCellType(ctRowCheckBox);
    g->SetCellTransparent(ControlLook()->ControlStyle() == csFlat);
    if (ARow == 0) {
      const Integer n = SelectedRowCount(), all = RowCount() - TBaseGrid::FixedRows();
      g->SetCellBoolean(n >= all);
      g->SetCellAngle(n > 0 && n < all ? 1 : 0);
    } else {
      g->SetCellBoolean(RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(ARow) : ARow));
      g->SetCellAngle(0);
    }
    return g;
  }
  TObject* g = GraphicObjects(ACol, ARow);
  return dynamic_cast<TCellGraphic*>(g);
}

TCellType TRavUvuzovOvaz::GetCellType(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) return ctEmpty;
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) return ctRowCheckBox;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g ? g->CellType() : ctEmpty;
}

// ---- Fixed cells and defaults

void TRavUvuzovOvaz::DoIsFixedCell(Integer ACol, Integer ARow, bool& IsFixedCell) {
  if (!IsFixedCell) {
    if (FFixedRowAlways && RowCount() == FFixedRowsMin && ARow <= FFixedRowsMin) IsFixedCell = true;
    if (FFixedColAlways && ColCount() == FFixedColsMin && ACol < FFixedColsMin) IsFixedCell = true;
    if (ACol < TBaseGrid::FixedCols() || ARow < TBaseGrid::FixedRows()) IsFixedCell = true;
  }
  if (!IsFixedCell && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixedCell);
}

// A merged block is fixed or not as a whole, by its base cell. ACol is a real column; the fixed
// columns are counted in shown columns.
bool TRavUvuzovOvaz::IsFixed(Integer ACol, Integer ARow) {
  if (InGrid(ACol, ARow)) {
    const TPoint b = BaseCell(ACol, ARow);
    ACol = b.X;
    ARow = b.Y;
  }
  ACol = RealToDisplayCol(ACol);
  bool f = ACol < TBaseGrid::FixedCols() || ARow < TBaseGrid::FixedRows() ||
           ARow >= RowCount() - FFixedFooters || ACol >= ColCount() - FFixedRightCols;
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow && ARow == RowCount() - 1)
    f = true;
  DoIsFixedCell(ACol, ARow, f);
  return f;
}

void TRavUvuzovOvaz::GetCellDefaults(Integer ACol, Integer ARow, TCellDefaults& Defaults) {
  TBaseGrid::GetCellDefaults(ACol, ARow, Defaults);
  Defaults.HA = FDefaultAlignment;
  // Where the grid paints its own background, a cell starts without a colour of its own.
  Defaults.BrushColor = clNone;
  Defaults.ColorTo = clNone;
  Defaults.FontColor = clNone;
}

void TRavUvuzovOvaz::HiddenLastRowChanged() {
  TBaseGrid::HiddenLastRowChanged();
  UpdateFooter();
}
