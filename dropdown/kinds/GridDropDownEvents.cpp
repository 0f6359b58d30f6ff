// The grid drop-down's popup grid events: each grid event the editor republishes is hooked to
// the editor, which raises its own OnGrid... event with the same arguments, so that an
// application handles the popup grid's events on the drop-down. The sort events also keep the
// chosen item chosen across a header click, and the selection events move the edit's value.
#include <algorithm>

#include "dropdown/kinds/GridDropDown.h"
#include "grid/core/model/ScrollBars.h"
#include "platform/rtl/ScopeGuards.h"

template <class Event, class... Args>
void TCustomVurAzurDropDown::Raise(const Event& E, Args&&... A) {
  if (E) E(std::forward<Args>(A)...);
}

// A handler may open a window or a dialog: the popup must not close when it takes the
// activation.
template <class Event, class... Args>
void TCustomVurAzurDropDown::RaiseKeepingOpen(const Event& E, Args&&... A) {
  if (!E) return;
  if (!DropDownForm()) return E(std::forward<Args>(A)...);
  TRestoreValue<bool> block(DropDownForm()->BlockActivate, true);
  E(std::forward<Args>(A)...);
}

void TCustomVurAzurDropDown::HookGridEvents() {
  TAdvColGrid* g = FGrid;
  if (!g) return;
  // While the grid holds the focus for a block of work (an editor of its own), the popup stays.
  g->OnStartBlockFocus = nullptr;
  g->OnEndBlockFocus = [this](TObject*) {
    if (DropDownForm()) DropDownForm()->BlockActivate = false;
  };
  g->OnSelect = [this](TObject* s) { GridSelect(s); };
  g->OnAnchorClick = [this](TObject* s, Integer r, Integer c, const String& a, bool& h) {
    RaiseKeepingOpen(OnGridAnchorClick, s, r, c, a, h);
  };
  g->OnAnchorEnter = [this](TObject* s, Integer r, Integer c, const String& a) { Raise(OnGridAnchorEnter, s, r, c, a); };
  g->OnAnchorExit = [this](TObject* s, Integer r, Integer c, const String& a) { Raise(OnGridAnchorExit, s, r, c, a); };
  g->OnAnchorHint = [this](TObject* s, Integer r, Integer c, String& a) { Raise(OnGridAnchorHint, s, r, c, a); };
  g->OnButtonClick = [this](TObject* s, Integer c, Integer r) { RaiseKeepingOpen(OnGridButtonClick, s, c, r); };
  // Custom sort orders come from the application: the grid's compares are the editor's.
  g->OnCustomCompare = [this](TObject* s, const String& a, const String& b, Integer& r) {
    Raise(OnGridCustomCompare, s, a, b, r);
  };
  g->OnRawCompare = [this](TObject* s, Integer c, Integer r1, Integer r2, Integer& r) {
    Raise(OnGridRawCompare, s, c, r1, r2, r);
  };
  g->OnColumnSize = [this](TObject* s, Integer c, bool& a) { Raise(OnGridColumnSize, s, c, a); };
  g->OnColumnSizing = [this](TObject* s, Integer c, Integer w) { Raise(OnGridColumnSizing, s, c, w); };
  g->OnEndColumnSize = [this](TObject* s, Integer c) { Raise(OnGridEndColumnSize, s, c); };
  g->OnRowSize = [this](TObject* s, Integer r, bool& a) { Raise(OnGridRowSize, s, r, a); };
  g->OnRowSizing = [this](TObject* s, Integer r, Integer h) { Raise(OnGridRowSizing, s, r, h); };
  g->OnEndRowSize = [this](TObject* s, Integer r) { Raise(OnGridEndRowSize, s, r); };
  g->OnRowMove = [this](TObject* s, Integer i, bool& a) { Raise(OnGridRowMove, s, i, a); };
  g->OnRowMoving = [this](TObject* s, Integer i, bool& a) { Raise(OnGridRowMoving, s, i, a); };
  g->OnRowMoved = [this](TObject* s, Integer f, Integer t) { Raise(OnGridRowMoved, s, f, t); };
  g->OnColumnMove = [this](TObject* s, Integer i, bool& a) { Raise(OnGridColumnMove, s, i, a); };
  g->OnColumnMoving = [this](TObject* s, Integer i, bool& a) { Raise(OnGridColumnMoving, s, i, a); };
  g->OnColumnMoved = [this](TObject* s, Integer f, Integer t) { Raise(OnGridColumnMoved, s, f, t); };
  // Hooked only when handled: a set drawing event changes how the grid paints.
  g->OnCustomCellDraw = nullptr;
  if (OnGridCustomCellDraw)
    g->OnCustomCellDraw = [this](TObject* s, TCanvas* cv, Integer c, Integer r, TGridDrawState st, TRect rc, bool p) {
      Raise(OnGridCustomCellDraw, s, cv, c, r, st, rc, p);
    };
  g->OnCustomCellBkgDraw = nullptr;
  if (OnGridCustomCellBkgDraw)
    g->OnCustomCellBkgDraw = [this](TObject* s, TCanvas* cv, Integer c, Integer r, TGridDrawState st, TRect rc,
                                    bool p) { Raise(OnGridCustomCellBkgDraw, s, cv, c, r, st, rc, p); };
  g->OnCellBalloon = [this](TObject* s, Integer c, Integer r, String& t, String& x, TBalloonIcon& i) {
    Raise(OnGridCellBalloon, s, c, r, t, x, i);
  };
  g->OnGetAlignment = [this](TObject* s, Integer r, Integer c, TAlignment& h, TVAlignment& v) {
    if (FGrid && c >= 0 && c < FGrid->Columns()->Count()) h = FGrid->Columns()->Item(c)->Alignment;
    Raise(OnGridGetAlignment, s, r, c, h, v);
  };
  g->OnGetCellColor = [this](TObject* s, Integer r, Integer c, TGridDrawState st, TBrush* b, TFont* f) {
    if (FGrid && c >= 0 && c < FGrid->Columns()->Count() && r >= FGrid->FixedRows())
      b->SetColor(FGrid->Columns()->Item(c)->Color);
    Raise(OnGridGetCellColor, s, r, c, st, b, f);
  };
  g->OnGetCellGradient = [this](TObject* s, Integer r, Integer c, TColor& a, TColor& b, TColor& m, TColor& mt,
                                 TCellGradientDirection& d) { Raise(OnGridGetCellGradient, s, r, c, a, b, m, mt, d); };
  g->OnGetFloatFormat = [this](TObject* s, Integer c, Integer r, bool& f, String& fmt) {
    fmt.clear();
    Raise(OnGridGetFloatFormat, s, c, r, f, fmt);
  };
  g->OnGetEditorType = [this](TObject* s, Integer c, Integer r, TEditorType& e) { Raise(OnGridGetEditorType, s, c, r, e); };
  // Fed from the grid's own editor-property event, not from OnGetEditorProp.
  g->OnGetEditorPropInt = [this](TObject* s, Integer r, Integer c) { Raise(OnGridGetEditorProp, s, r, c); };
  g->OnCanEditCell = [this](TObject* s, Integer r, Integer c, bool& e) { Raise(OnGridCanEditCell, s, r, c, e); };
  g->OnEllipsClick = [this](TObject* s, Integer c, Integer r, String& v) { RaiseKeepingOpen(OnGridEllipsClick, s, c, r, v); };
  g->OnGetDisplText = [this](TObject* s, Integer c, Integer r, String& v) { Raise(OnGridGetDiplText, s, c, r, v); };
  g->OnGetFormat = [this](TObject* s, Integer c, TSortStyle& st, String& p, String& x) {
    Raise(OnGridGetFormat, s, c, st, p, x);
  };
  g->OnGridHint = [this](TObject* s, Integer r, Integer c, String& h) { Raise(OnGridHint, s, r, c, h); };
  g->OnOfficeHint = [this](TObject* s, Integer c, Integer r, TAdvHintInfo* h) { Raise(OnGridOfficeHint, s, c, r, h); };
  g->OnMouseMove = [this](TObject* s, TShiftState sh, Integer x, Integer y) {
    // The balloons of the popup are set up once the pointer first moves over it.
    if (!FBalloonInit && FGrid && FGrid->Balloon()->Enable()) {
      FGrid->Balloon()->SetEnable(false);
      FGrid->Balloon()->SetEnable(true);
    }
    FBalloonInit = true;
    Raise(OnGridMouseMove, s, sh, x, y);
  };
  g->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    Raise(OnGridMouseDown, s, b, sh, x, y);
  };
  g->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    Raise(OnGridMouseUp, s, b, sh, x, y);
  };
  g->OnRightClickCell = [this](TObject* s, Integer r, Integer c) { Raise(OnGridRightClickCell, s, r, c); };
  GridScrollBars(g)->OnScrollHint = [this](TObject* s, Integer i, String& h) { Raise(OnGridScrollHint, s, i, h); };
  g->OnTopLeftChanged = [this](TObject*) { Raise(OnGridTopLeftChanged, static_cast<TObject*>(this)); };
  g->OnSearchEditChange = [this](TObject* s, const String& v, bool& d) { Raise(OnGridSearchEditChange, s, v, d); };
  g->OnSpinClick = [this](TObject* s, Integer c, Integer r, Integer v, bool up) { Raise(OnGridSpinClick, s, c, r, v, up); };
  g->OnAutoAddRow = [this](TObject* s, Integer r) { Raise(OnGridAutoAddRow, s, r); };
  g->OnAutoInsertRow = [this](TObject* s, Integer r) { Raise(OnGridInsertRow, s, r); };
  g->OnAutoInsertCol = [this](TObject* s, Integer c) { Raise(OnGridInsertCol, s, c); };
  g->OnAutoDeleteRow = [this](TObject* s, Integer r) { Raise(OnGridDeleteRow, s, r); };
  g->OnCanAddRow = [this](TObject* s, bool& a) { Raise(OnGridCanAddRow, s, a); };
  g->OnCanInsertRow = [this](TObject* s, Integer r, bool& a) { Raise(OnGridCanInsertRow, s, r, a); };
  g->OnCanDeleteRow = [this](TObject* s, Integer r, bool& a) { Raise(OnGridCanDeleteRow, s, r, a); };
  g->OnCheckBoxClick = [this](TObject* s, Integer c, Integer r, bool v) { Raise(OnGridCheckBoxClick, s, c, r, v); };
}

// ---- Selection and sorting -----------------------------------------------------------------

void TCustomVurAzurDropDown::GridSelectCell(Integer, Integer ARow, bool&) {
  FSelRow = ARow;
  // While the popup is loaded or a lookup moves the grid, the edit keeps the text it has.
  if (FShowing || !FGrid || FGrid->MouseWheelSelection()) return;
  if (UseItems) {
    SetItemIndex(RowToItemIndex(ARow));
  } else {
    SetText(FGrid->Cells(FLookupColumn, ARow));
    FItemIndex = ARow - FGrid->FixedRows();
  }
}

void TCustomVurAzurDropDown::GridSelect(TObject*) {
  if (FGrid && FGrid->ConfirmSelection()) {
    FSelRow = FGrid->Row();
    SetItemIndex(UseItems ? RowToItemIndex(FGrid->Row()) : FGrid->Row() - 1);
  }
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
}

void TCustomVurAzurDropDown::GridCanSort(TObject* Sender, Integer ACol, bool& DoSort) {
  FTempItemIndex = FItemIndex;
  Raise(OnGridCanSort, Sender, ACol, DoSort);
  if (DoSort) FRowsAsItems = false;
}

void TCustomVurAzurDropDown::GridClickSort(TObject* Sender, Integer ACol) {
  if (FGrid && FTempItemIndex >= 0) {
    const Integer row = ItemIndexToRow(FTempItemIndex);
    if (row >= FGrid->FixedRows() && row < FGrid->RowCount()) {
      TRestoreValue<bool> quiet(FShowing, true);
      FGrid->SetRow(row);
      FSelRow = row;
    }
  }
  Raise(OnGridClickSort, Sender, ACol);
}
