// How the grid answers the keyboard: the key-down message (scroll-only mode, Enter and F2,
// control cells, Home and End, row-select scrolling, Tab, skipping fixed cells, appending on
// arrow down, clipboard shortcuts, inserting and deleting rows, disjunct selection, Ctrl+A), the
// key-down and key-up overrides around the platform grid's navigation, typing that starts an
// edit, and the Tab walk over the editable cells.
#include <algorithm>

#include "drawing/GridNumbers.h"
#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/GridLocale.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

namespace {

TShiftState LiveShift() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  return s;
}

bool IsNavKey(Word Key) { return Key >= VK_PRIOR && Key <= VK_DOWN; }

// Left and Right as the user sees them: in a right-to-left grid Left goes to higher columns.
Word VisualArrow(Word Key, bool Rtl) {
  if (!Rtl) return Key;
  if (Key == VK_LEFT) return VK_RIGHT;
  if (Key == VK_RIGHT) return VK_LEFT;
  return Key;
}

// The key is used up: no character follows it, and the message counts as handled.
void ConsumeKey(TMessage& Message) {
  Message.SetCharCode(0);
  Message.Result = 1;
}

// A character that may start an edit: anything printable (Persian digits, ZWNJ and the
// direction marks included); control characters never.
bool StartsEdit(Char c) { return c == 8 || (c >= 32 && c != 127 && !(c >= 0x80 && c < 0xA0)); }

// Markup with form controls, which take the keys themselves; with markup off the text is plain.
bool KeyTextHoldsFormControls(const String& Text, bool Markup) {
  return CellTextKind(Text, Markup) == 1 && AnsiUpperCase(Text).find(u"<CONTROL") != String::npos;
}

}  // namespace

Integer TRavUvuzovOvaz::VisibleFixedRightCols() {
  Integer n = FFixedRightCols;
  for (Integer i = 0; i < FFixedRightCols; ++i) {
    Integer real = ColCount() + NumHiddenColumns() - 1 - i;
    if (real >= 0 && IsHiddenColumn(real)) --n;
  }
  return std::max(n, 0);
}

void TRavUvuzovOvaz::GotoFirstRow() {
  if (RowCount() > TBaseGrid::FixedRows()) SetRow(TBaseGrid::FixedRows());
}

void TRavUvuzovOvaz::DoSelectionChanged(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

bool TRavUvuzovOvaz::DoCanAddRow() {
  bool can = true;
  if (OnCanAddRow) OnCanAddRow(this, can);
  return can;
}

void TRavUvuzovOvaz::SimulateCellClick(Integer ACol, Integer ARow) {
  TRect r = CellRect(ACol, ARow);
  if (r.Width() <= 0) {
    // Not in view: the click cannot be placed, the cell becomes current instead.
    {
      auto force = ForcedSelection(FForceSel);
      GotoCell(ACol, ARow);
    }
    if (IsEditable(ACol, ARow)) ShowInplaceEdit();
    return;
  }
  const Integer x = UseRightToLeftAlignment() ? r.Right - 3 : r.Left + 2, y = r.Top + 2;
  // The press and release are the grid's own: the user's mouse events do not hear them.
  TRestoreValue<TMouseEvent> down(OnMouseDown, nullptr);
  TRestoreValue<TMouseEvent> up(OnMouseUp, nullptr);
  auto force = ForcedSelection(FForceSel);
  const bool wasCurrent = Col() == ACol && Row() == ARow;
  TBaseGrid::MouseDown(mbLeft, TShiftState(), x, y);
  TBaseGrid::MouseUp(mbLeft, TShiftState(), x, y);
  if (wasCurrent || (Col() == ACol && Row() == ARow)) {
    if (IsEditable(ACol, ARow) && !IsControlCell(ACol, ARow)) ShowInplaceEdit();
  }
}

// ---------------------------------------------------------------------------------------------
// Rows from the keyboard

// Takes a display row. In a tree a row inside a node joins the node.
void TRavUvuzovOvaz::AutoInsertRow(Integer ARow) {
  if (!HasNodes())
    InsertRows(ARow, 1, true);
  else if (GetParentRow(ARow) == -1)
    InsertNormalRow(RealRowIndex(ARow));
  else
    InsertChildRow(RealRowIndex(ARow), 0);
}

// Takes a display row. In a tree a row inside a node leaves the node's span.
void TRavUvuzovOvaz::AutoDeleteRow(Integer ARow) {
  if (HasNodes()) {
    if (GetParentRow(ARow) == -1)
      RemoveNormalRow(ARow);
    else
      RemoveChildRow(RealRowIndex(ARow));
    if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
    return;
  }
  const Integer normal = LastNormalRow() - TBaseGrid::FixedRows() + 1;
  if (normal != 1 || FFixedRowAlways)
    FreeAndDeleteRows(ARow, 1);
  else
    ClearRows(ARow, 1);
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
}

// AddRow puts the new row before a floating footer, so the footer row keeps everything it holds
// (texts, cell properties and calculations); fixed footers stay below the new row too. Returns
// the new row.
Integer TRavUvuzovOvaz::AddRowAboveFooters() {
  if (!FFloatingFooter->Visible() && FFixedFooters > 0) {
    InsertRows(RowCount() - FFixedFooters, 1, true);
    ClearRows(RowCount() - FFixedFooters - 1, 1);
    return RowCount() - FFixedFooters - 1;
  }
  AddRow();
  return FFloatingFooter->Visible() ? RowCount() - 2 : RowCount() - 1;
}

void TRavUvuzovOvaz::AutoAppendRow() {
  if (!DoCanAddRow()) return;
  AddRowAboveFooters();
  if (FFloatingFooter->Visible() || FFixedFooters > 0) SetRow(Row() + 1);
  if (FFloatingFooter->Visible()) CalcFooter(-1);
  if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
}

bool TRavUvuzovOvaz::KeyInsertRow() {
  bool can = true;
  DoCanInsertRow(Row(), can);
  if (!can) return false;
  Integer back = Row();
  Integer at;
  bool after = false;
  if (FNavigation->InsertPosition() == pInsertBefore) {
    at = RealRowIndex(Row());
  } else if (FFixedRowAlways && TBaseGrid::FixedRows() == RowCount()) {
    at = RealRowIndex(Row());
    back = 1;
  } else {
    at = RealRowIndex(Row()) + 1;
    after = true;
  }
  const Integer d = std::min(DisplRowIndex(at), RowCount());
  {
    // The new row goes next to the current one, before hidden rows that follow it, so that it
    // is the real row reported. A tree places it by its nodes (a contracted node's rows stay
    // together), and the row reported is the one it got.
    TRestoreValue<Integer> place(FInsertRealRow, HasNodes() ? -1 : at);
    AutoInsertRow(d);
  }
  // The new row below the current one, the last one too, becomes current.
  if (after && back + 1 < RowCount()) ++back;
  if (OnAutoInsertRow) OnAutoInsertRow(this, d < RowCount() ? RealRowIndex(d) : at);
  FGridModified = true;
  if (back >= RowCount()) back = RowCount() - 1;
  // The new row may lie where the footer was: the cursor goes to the inserted row itself.
  {
    auto force = ForcedSelection(FForceSel, IsFixed(DisplayToRealCol(Col()), back));
    SetRow(back);
  }
  CalcFooter(-1);
  return true;
}

bool TRavUvuzovOvaz::KeyDeleteRow() {
  // A floating footer is no normal row: a grid whose only rows are header and footer has none.
  if (LastNormalRow() - TBaseGrid::FixedRows() + 1 < 1) return false;
  if (Row() < TBaseGrid::FixedRows() || IsFixed(DisplayToRealCol(Col()), Row())) return false;
  const Integer real = RealRowIndex(Row());
  bool can = true;
  if (OnCanDeleteRow) OnCanDeleteRow(this, real, can);
  if (!can) return false;
  if (FEditMode) {
    FEditing = false;
    HideInplaceEdit();
  }
  AutoDeleteRow(DisplRowIndex(real));
  if (FFloatingFooter->Visible() && Row() >= RowCount() - 1 && RowCount() >= 2) {
    auto force = ForcedSelection(FForceSel);
    SetRow(std::max(RowCount() - 2, TBaseGrid::FixedRows()));
  }
  StoreOldCellValue(Col(), Row());
  FGridModified = true;
  CalcFooter(-1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tab

bool TRavUvuzovOvaz::IsTabStop(Integer ACol, Integer ARow, bool Editing) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  return Editing ? IsEditable(ACol, ARow) : !IsFixed(DisplayToRealCol(ACol), ARow);
}

// One move to the cell, never column then row: no editor opens on a cell on the way.
void TRavUvuzovOvaz::TabMoveTo(Integer ACol, Integer ARow) {
  auto force = ForcedSelection(FForceSel);
  if (ACol != Col() || ARow != Row()) TCustomGrid::FocusCell(ACol, ARow, true);
}

// Shift+Tab: up the column, or to the previous tab stop in the row, else to the last one of the
// row before (from the first row, of the last row).
void TRavUvuzovOvaz::TabBackward(bool Editing) {
  const Integer fixedRows = TBaseGrid::FixedRows();
  const Integer lastCol = ColCount() - VisibleFixedRightCols() - 1;
  const Integer lastRow = LastNormalRow();
  if (FNavigation->TabAdvanceDirection() == adTopBottom) {
    if (Row() > fixedRows)
      TabMoveTo(Col(), Row() - 1);
    else
      TabMoveTo(Col() > FirstNormalCol() ? Col() - 1 : lastCol, lastRow);
    return;
  }
  for (Integer c = Col() - 1; c >= FirstNormalCol(); --c)
    if (IsTabStop(c, Row(), Editing) && IsBaseCell(DisplayToRealCol(c), Row())) {
      TabMoveTo(c, Row());
      return;
    }
  // The previous row's last tab stop, or from the first row the last row's.
  for (Integer tries = 0, r = Row(); tries < RowCount(); ++tries) {
    r = r > fixedRows ? r - 1 : lastRow;
    Integer c = -1;
    for (Integer k = lastCol; k >= FirstNormalCol() && c < 0; --k)
      if (IsTabStop(k, r, Editing)) c = k;
    if (c >= 0) {
      TPoint b = BaseCell(DisplayToRealCol(c), r);
      TabMoveTo(RealToDisplayCol(b.X), b.Y);
      break;
    }
    if (r == Row()) break;
  }
}

// Tab: to the next tab stop in the row, else the first one of a row below (the row change
// asked of the events), else at the end to the start again, or to a row appended. Returns
// whether the focus passes on to the next control.
bool TRavUvuzovOvaz::TabForward(bool Editing) {
  const Integer lastCol = ColCount() - VisibleFixedRightCols() - 1;
  const Integer lastRow = LastNormalRow();
  auto firstStopIn = [&](Integer r) {
    for (Integer c = FirstNormalCol(); c <= lastCol; ++c)
      if (IsTabStop(c, r, Editing) && IsBaseCell(DisplayToRealCol(c), r)) return c;
    return -1;
  };
  const Integer span = std::max(CellSpan(DisplayToRealCol(Col()), Row()).X, 0);
  for (Integer c = Col() + span + 1; c <= lastCol; ++c)
    if (IsTabStop(c, Row(), Editing) && IsBaseCell(DisplayToRealCol(c), Row())) {
      TabMoveTo(c, Row());
      return false;
    }
  // The first row below with a tab stop; with none below, Tab goes on as from the end.
  for (Integer r = Row() + 1; r <= lastRow; ++r) {
    Integer c = firstStopIn(r);
    if (c < 0) continue;
    bool allow = true;
    if (OnRowChanging) OnRowChanging(this, Row(), r, allow);
    if (OnCellChanging) OnCellChanging(this, Row(), Col(), r, c, allow);
    if (OnColChanging && c != Col()) OnColChanging(this, Col(), c, allow);
    if (allow) TabMoveTo(c, r);
    return false;
  }
  // Off the end of the last row from a column before the last one: only the last column appends
  // a row, so the walk starts again at the first row's first stop.
  if (Col() + span + 1 <= lastCol) {
    const Integer first = TBaseGrid::FixedRows();
    if (first <= lastRow)
      if (const Integer c = firstStopIn(first); c >= 0) TabMoveTo(c, first);
    return true;
  }
  if (FNavigation->TabToNextAtEnd() || !FNavigation->AdvanceInsert()) {
    GotoFirstRow();
    Integer c = firstStopIn(Row());
    TabMoveTo(c >= 0 ? c : TBaseGrid::FixedCols(), Row());
    return true;
  }
  if (DoCanAddRow()) {
    const Integer newRow = AddRowAboveFooters();
    if (FFloatingFooter->Visible()) CalcFooter(-1);
    TabMoveTo(TBaseGrid::FixedCols(), newRow);
    if (OnAutoAddRow) OnAutoAddRow(this, LastNormalRow());
  } else {
    GotoFirstRow();
    TabMoveTo(TBaseGrid::FixedCols(), Row());
  }
  return true;
}

void TRavUvuzovOvaz::TabAdvance(bool Backward) {
  if (OnKeyDown) {
    Word k = VK_TAB;
    TShiftState s;
    if (Backward) s.Include(ssShift);
    OnKeyDown(this, k, s);
    if (k != VK_TAB) return;
  }
  if (Col() == FLastTabCol && Row() == FLastTabRow) return;
  // The outer call remembers where the walk started; the calls that skip cells that cannot be
  // edited stop when they come back there.
  const bool outer = FLastTabCol < 0;
  FLastTabCol = Col();
  FLastTabRow = Row();
  TScopeExit endTab([&] {
    if (outer) FLastTabCol = FLastTabRow = -1;
  });

  const bool editing = Options().Contains(goEditing);
  bool passFocus = false;
  if (Backward) {
    TabBackward(editing);
  } else if (FNavigation->TabAdvanceDirection() == adTopBottom) {
    // Down the column; from its end to the next column's top.
    const Integer lastCol = ColCount() - VisibleFixedRightCols() - 1;
    const Integer span = std::max(CellSpan(DisplayToRealCol(Col()), Row()).Y, 0);
    if (Row() + span + 1 <= LastNormalRow()) {
      TabMoveTo(Col(), Row() + span + 1);
    } else {
      GotoFirstRow();
      if (Col() < lastCol) {
        TabMoveTo(Col() + 1, Row());
      } else {
        TabMoveTo(FirstNormalCol(), Row());
        passFocus = true;
      }
    }
  } else {
    passFocus = TabForward(editing);
  }
  if (editing && !IsEditable(Col(), Row()) && !(Col() == FLastTabCol && Row() == FLastTabRow)) TabAdvance(Backward);
  if (passFocus && Parent() && FNavigation->TabToNextAtEnd() && Parent()->HandleAllocated())
    PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
  if (outer && FNavigation->AdvanceAutoEdit() && !IsControlCell(Col(), Row()) && IsEditable(Col(), Row()) &&
      HandleAllocated())
    SimulateCellClick(Col(), Row());
  if (outer && FNavigation->AlwaysEdit() && HandleAllocated() && CanFocus() && !FEditMode) SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Key down

bool TRavUvuzovOvaz::HomeEndKey(Word Key, TShiftState Shift, TMessage& Message, Integer OldRow) {
  const bool shiftDown = Shift.Contains(ssShift);
  const THomeEndAction act = FNavigation->HomeEndKey();
  const bool rowSelect = Options().Contains(goRowSelect);
  const Integer oldLeft = LeftCol();
  auto finish = [&] {
    MoveToBaseCell();
    FireKeyDown(Key, Shift);
    Message.Result = 0;
    Message.SetCharCode(0);
    return true;
  };
  const Integer lastNormal = RowCount() - FFixedFooters - 1;
  if (act == heFirstLastCell) {
    if (Key == VK_HOME) {
      SetCol(TBaseGrid::FixedCols());
      SetRow(TBaseGrid::FixedRows());
    } else {
      Integer r = RowCount() - 1;
      // The last cells may be fixed (footer, right columns): the last one the grid lets in.
      while (r > TBaseGrid::FixedRows() && IsFixed(DisplayToRealCol(ColCount() - 1), r)) --r;
      SetRow(r);
      Integer c = ColCount() - 1;
      while (c > TBaseGrid::FixedCols() && IsFixed(DisplayToRealCol(c), Row())) --c;
      SetCol(c);
    }
    return finish();
  }
  if (FFixedRowAlways && RowCount() == 1) return false;
  if (act == heFirstLastRow) {
    Integer target;
    if (Key == VK_HOME)
      target = TBaseGrid::FixedRows();
    else
      target = FFloatingFooter->Visible() && RowCount() >= 3 ? RowCount() - 2 : lastNormal;
    SetRow(std::max(target, TBaseGrid::FixedRows()));
    if (Key == VK_END && (FFixedFooters >= 1 || FFloatingFooter->Visible()))
      SetTopRow(std::max(RowCount() - VisibleRowCount(), TBaseGrid::FixedRows()));
    if (shiftDown) {
      TGridRect sel{0, std::min(OldRow, Row()), ColCount() - 1, std::max(OldRow, Row())};
      if (Key == VK_HOME) sel.Top = TBaseGrid::FixedRows();
      SetSelection(sel);
    }
    if (FMouseActions->DisjunctRowSelect()) {
      if (!shiftDown) ClearRowSelect();
      TGridRect s = Selection();
      for (Integer r = s.Top; r <= s.Bottom; ++r)
        if (r >= TBaseGrid::FixedRows() && r <= lastNormal) SetRowSelect(FlagRowOf(r), true);
    }
    // A whole row selected keeps the columns in view where they were.
    if (rowSelect && FNavigation->KeepHorizScroll()) SetLeftCol(oldLeft);
    return finish();
  }
  // heFirstLastColumn: only without row selection.
  if (rowSelect) return false;
  if (shiftDown) {
    TGridRect sel = Key == VK_HOME ? TGridRect{TBaseGrid::FixedCols(), Row(), Col(), Row()}
                                   : TGridRect{Col(), Row(), ColCount() - FFixedRightCols - 1, Row()};
    SetSelection(sel);
    InvalidateRow(Row());
    return finish();
  }
  if (Key == VK_HOME) {
    SetCol(FirstNormalCol());
    SetLeftCol(FirstNormalCol());
  } else {
    Integer c = ColCount() - 1;
    while (c > TBaseGrid::FixedCols() && IsFixed(DisplayToRealCol(c), Row())) --c;
    SetCol(c);
    SetLeftCol(std::max(ColCount() - VisibleColCount(), TBaseGrid::FixedCols()));
  }
  return finish();
}

bool TRavUvuzovOvaz::SkipFixedKey(Word& Key) {
  const Word k = VisualArrow(Key, UseRightToLeftAlignment());
  auto fixed = [&](Integer c, Integer r) { return IsFixed(DisplayToRealCol(c), r); };
  const Integer rightBound = ColCount() - FFixedRightCols;
  bool applied = false;
  if (k == VK_RIGHT) {
    if (Col() < rightBound && Col() + 1 < ColCount() && fixed(Col() + 1, Row())) {
      Integer c = Col() + 1;
      while (c + 1 < rightBound && fixed(c, Row())) ++c;
      if (c < rightBound && !fixed(c, Row())) SetCol(c);
      applied = true;
    }
  } else if (k == VK_LEFT) {
    if (Col() > TBaseGrid::FixedCols() && fixed(Col() - 1, Row())) {
      Integer c = Col() - 1;
      while (c - 1 >= TBaseGrid::FixedCols() && fixed(c, Row())) --c;
      if (c >= TBaseGrid::FixedCols() && !fixed(c, Row())) SetCol(c);
      applied = true;
    }
  } else if (k == VK_UP) {
    if (Row() > TBaseGrid::FixedRows() && fixed(Col(), Row() - 1)) {
      if (Options().Contains(goRowSelect)) {
        auto force = ForcedSelection(FForceSel);
        SetRow(Row() - 1);
      } else {
        Integer r = Row() - 1;
        while (r - 1 >= TBaseGrid::FixedRows() && fixed(Col(), r)) --r;
        if (r >= TBaseGrid::FixedRows() && !fixed(Col(), r)) SetRow(r);
      }
      applied = true;
    }
  } else if (k == VK_DOWN) {
    // The footer rows end the run: arrows never step into them.
    const Integer bound = LastNormalRow() + 1;
    if (Row() + 1 < RowCount() && Row() + 1 < bound && fixed(Col(), Row() + 1)) {
      Integer r = Row() + 1;
      while (r + 1 < bound && fixed(Col(), r)) ++r;
      if (r < bound && !fixed(Col(), r)) SetRow(r);
      applied = true;
    }
  }
  if (applied) {
    FireKeyDown(Key, LiveShift());
    Key = 0;
  }
  return applied;
}

void TRavUvuzovOvaz::ApplyDisjunctKeySelection(Word Key, bool ShiftDown, bool CtrlDown) {
  const Integer lastNormal = RowCount() - FFixedFooters - 1;
  if (FMouseActions->DisjunctRowSelect() && IsNavKey(Key)) {
    if (!ShiftDown && !CtrlDown) ClearRowSelect();
    if (ShiftDown) {
      TGridRect s = Selection();
      for (Integer r = TBaseGrid::FixedRows(); r <= lastNormal; ++r)
        SetRowSelect(FlagRowOf(r), r >= s.Top && r <= s.Bottom);
    } else {
      SetRowSelect(FlagRowOf(Row()), true);
    }
  }
  if (FMouseActions->DisjunctColSelect() && IsNavKey(Key)) {
    if (!ShiftDown && !CtrlDown) ClearColSelect();
    if (ShiftDown) {
      TGridRect s = Selection();
      for (Integer c = TBaseGrid::FixedCols(); c < ColCount() - FFixedRightCols; ++c)
        SetColSelect(c, c >= s.Left && c <= s.Right);
    } else {
      SetColSelect(Col(), true);
    }
  }
  if (Key == VK_SPACE) {
    if (FMouseActions->DisjunctRowSelect()) SetRowSelect(FlagRowOf(Row()), !RowSelect(FlagRowOf(Row())));
    if (FMouseActions->DisjunctColSelect()) SetColSelect(Col(), !ColSelect(Col()));
  }
}

void TRavUvuzovOvaz::FireKeyDown(Word Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TRavUvuzovOvaz::SelectionMoved() {
  if (Selection() == FMoveSelection) return;
  TGridRect s = Selection();
  DoSelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
  FMoveSelection = s;
}

// Scroll-only mode: the view moves, the current cell stays.
void TRavUvuzovOvaz::ScrollOnlyKey(Word Key) {
  const Integer fr = TBaseGrid::FixedRows(), vis = VisibleRowCount();
  switch (Key) {
    case VK_PRIOR: SetTopRow(vis + fr >= TopRow() ? fr : TopRow() - vis); break;
    case VK_NEXT:
      if (TopRow() + vis < RowCount()) SetTopRow(TopRow() + vis);
      break;
    case VK_END: SetTopRow(RowCount() - vis); break;
    case VK_HOME: SetTopRow(fr); break;
    case VK_UP:
      if (TopRow() > fr) SetTopRow(TopRow() - 1);
      break;
    case VK_DOWN:
      if (TopRow() + vis < RowCount()) SetTopRow(TopRow() + 1);
      break;
    default: break;
  }
}

bool TRavUvuzovOvaz::EditableOnRequest(Integer ACol, Integer ARow) {
  const bool rangeEdit = FMouseActions->RangeSelectAndEdit();
  FMouseActions->SetRangeSelectAndEdit(true);
  TScopeExit restore([&] { FMouseActions->SetRangeSelectAndEdit(rangeEdit); });
  return IsEditable(ACol, ARow);
}

bool TRavUvuzovOvaz::EnterOrF2Key(Word Key, TShiftState Shift, Integer RealCol, TMessage& Message) {
  // Editing only on double click: Enter and F2 may still open an editable cell.
  if (FMouseActions->EditOnDblClickOnly() && !Options().Contains(goEditing)) {
    if (EditableOnRequest(Col(), Row())) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
    }
  }
  // Range select and edit.
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) {
    if (!IsEditable(Col(), Row())) {
      FireKeyDown(Key, Shift);
      ConsumeKey(Message);
      return true;
    }
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
    ShowInplaceEdit();
  }
  // A cell that cannot be edited; HTML form controls take their own keys.
  if (Options().Contains(goEditing) && !IsEditable(Col(), Row())) {
    FireKeyDown(Key, Shift);
    ConsumeKey(Message);
    return true;
  }
  String disp = Cells(RealCol, Row());
  if (KeyTextHoldsFormControls(disp, EnableHTML())) {
    // The cell's form controls take the keys: its first edit control opens.
    if (Options().Contains(goEditing) && HTMLHasControls(disp)) {
      StoreOldCellValue(Col(), Row());
      EditNextCellControl(Col(), Row(), String());
    }
    Message.Result = 1;
    return true;
  }
  // Enter on a cell that is not editable (goEditing off): a form that previews keys has it.
  if (Key == VK_RETURN && !Options().Contains(goEditing) && !IsEditable(Col(), Row())) {
    TCustomForm* f = GetParentForm(this);
    if (f && f->KeyPreview()) {
      TBaseGrid::WMKeyDown(Message);
      return true;
    }
    FireKeyDown(Key, Shift);
    ConsumeKey(Message);
    return true;
  }
  return false;
}

void TRavUvuzovOvaz::ControlCellKey(Word Key, Integer RealCol) {
  bool mayAct = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  CheckCanEdit(RealCol, Row(), mayAct);
  // Always active check boxes answer without editing, but not in a cell made read-only.
  const TPoint base = BaseCell(RealCol, Row());
  const bool alwaysActive = ControlLook()->CheckAlwaysActive() && !ReadOnly(base.X, base.Y);
  if (Key == VK_SPACE && (mayAct || alwaysActive) && HasCheckBox(RealCol, Row())) {
    ToggleCheckBoxCell(RealCol, Row(), true);
    if (FShowModified->Enabled()) {
      SetRowModified(RealRowIndex(Row()), true);
      RepaintCell(0, Row());
    }
    bool state = false;
    // The state is asked of the real row (rows above may be hidden).
    GetCheckBoxState(RealCol, RealRowIndex(Row()), state);
    DoCheckBoxClick(RealCol, Row(), state);
  }
  if (Key == VK_SPACE && (mayAct || ControlLook()->RadioAlwaysActive()) && IsRadio(RealCol, Row())) {
    AdvanceRadioIndex(RealCol, Row(), false);
    Integer idx = -1;
    GetRadioIdx(RealCol, Row(), idx);
    if (OnRadioClick) OnRadioClick(this, RealCol, Row(), idx);
  }
  if (Key == VK_SPACE && (mayAct || ControlLook()->RadioAlwaysActive()) && HasRadioButton(RealCol, Row())) {
    SetRadioButtonColumnIndex(RealCol, Row());
    if (OnRadioButtonClick) OnRadioButtonClick(this, RealCol, Row());
  }
  if (mayAct && HasButton(RealCol, Row())) DoButtonClick(RealCol, Row());
  RepaintCell(RealCol, Row());
}

bool TRavUvuzovOvaz::LeftRightKey(Word Key, TShiftState Shift, Integer RealCol, TMessage& Message) {
  // A node whose row is merged opens and closes.
  if (Row() < RowCount() && IsNode(Row())) {
    const TPoint b = BaseCell(RealCol, Row());
    if (IsMergedCell(b.X, b.Y)) {
      if (Key == VK_RIGHT)
        ExpandNode(RealRowIndex(Row()));
      else
        ContractNode(RealRowIndex(Row()));
    }
  }
  // Row-select mode scrolls (with LeftRightRowSelect only with Ctrl, and the key goes on); a
  // node row keeps its keys for opening and closing.
  if (Options().Contains(goRowSelect) && !(Row() < RowCount() && IsNode(Row())) && VisibleColCount() < ColCount()) {
    const bool act = FNavigation->LeftRightRowSelect() ? Shift.Contains(ssCtrl) : true;
    if (act) {
      const Word k = VisualArrow(Key, UseRightToLeftAlignment());
      if (k == VK_LEFT && LeftCol() > TBaseGrid::FixedCols()) SetLeftCol(LeftCol() - 1);
      if (k == VK_RIGHT && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
      if (!FNavigation->LeftRightRowSelect()) {
        FireKeyDown(Key, Shift);
        Message.Result = 0;
        Message.SetCharCode(0);
        return true;
      }
    }
  }
  return false;
}

bool TRavUvuzovOvaz::NavigationKey(Word Key, TShiftState Shift, TMessage& Message, bool KeepHoriz, Integer OldLeft) {
  // The search bar covers the last rows: keys there keep them in view.
  bool lockedForSearch = false;
  const Integer topBefore = TopRow();
  if (Key != 0 && FSearchFooter->Visible() && TopRow() >= RowCount() - VisibleRowCount()) {
    const bool lastRow = Row() >= RowCount() - 1;
    if (Key == VK_DOWN && lastRow) {
      ScrollClearOfSearchPanel();
      FireKeyDown(Key, Shift);
      ConsumeKey(Message);
      return true;
    }
    if ((Key == VK_RIGHT && lastRow && Col() == ColCount() - 1) ||
        (Key == VK_LEFT && lastRow && Col() == TBaseGrid::FixedCols())) {
      FireKeyDown(Key, Shift);
      ConsumeKey(Message);
      return true;
    }
    if ((lastRow && (Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DOWN)) ||
        (!IsNavKey(Key) && Key != VK_SHIFT && Key != VK_MENU))
      lockedForSearch = true;
  }
  // The platform's navigation (through the key-down override).
  Message.SetCharCode(Key);
  if (Key != 0 && lockedForSearch) {
    {
      auto updates = HoldUpdates(this);
      TBaseGrid::WMKeyDown(Message);
    }
    if (!IsNavKey(Key) && Key != VK_SHIFT && Key != VK_MENU && TopRow() >= RowCount() - VisibleRowCount())
      SetTopRow(topBefore);
  } else if (Key != 0) {
    if (KeepHoriz) {
      auto updates = HoldUpdates(this);
      TBaseGrid::WMKeyDown(Message);
      SetLeftCol(OldLeft);
    } else {
      TBaseGrid::WMKeyDown(Message);
    }
  }
  // Moves onto the last row end with it clear of the search bar.
  if (FSearchFooter->Visible() && Row() == RowCount() - 1 &&
      (Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DOWN))
    ScrollClearOfSearchPanel();
  return false;
}

bool TRavUvuzovOvaz::ClipboardKey(Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shiftDown = Shift.Contains(ssShift);
  auto ask = [&](const TClipboardEvent& e) {
    bool allow = true;
    if (e) e(this, allow);
    return allow;
  };
  if (ctrl && Key == u'X') {
    if (ask(OnClipboardCut)) CutSelectionToClipboard();
  } else if (ctrl && Key == u'V') {
    if (ask(OnClipboardPaste)) PasteSelectionFromClipboard();
  } else if (ctrl && (Key == VK_INSERT || Key == u'C')) {
    if (ask(OnClipboardCopy)) CopySelectionToClipboard();
  } else if (shiftDown && !ctrl && Key == VK_INSERT) {
    if (ask(OnClipboardPaste)) PasteSelectionFromClipboard();
  } else if (shiftDown && !ctrl && Key == VK_DELETE) {
    if (ask(OnClipboardCut)) CutSelectionToClipboard();
  } else {
    return false;
  }
  return true;
}

// Ctrl+A selects every normal cell (with range or row selection).
void TRavUvuzovOvaz::SelectAllKey() {
  if (!Options().Contains(goRowSelect) && !Options().Contains(goRangeSelect)) return;
  const Integer lastNormal = LastNormalRow();
  TGridRect all{FirstNormalCol(), TBaseGrid::FixedRows(), ColCount() - FFixedRightCols - 1, lastNormal};
  if (all.Bottom < all.Top || all.Right < all.Left) return;
  if (FMouseActions->DisjunctRowSelect())
    for (Integer r = all.Top; r <= all.Bottom; ++r) SetRowSelect(FlagRowOf(r), true);
  KeySelectionChanging(all);
  {
    auto force = ForcedSelection(FForceSel);
    FocusCell(all.Right, all.Bottom);
    SetSelection(all);
  }
  // A click just inside the new current cell, through the grid's own mouse handlers, so that
  // the cell's click events fire as for the user's own click; it narrows the selection, which
  // is laid over the whole grid again after it.
  const TRect r = CellRect(all.Right, all.Bottom);
  if (r.Right > r.Left + 2 && r.Bottom > r.Top + 2) {
    const LPARAM at = MAKELPARAM(r.Left + 2, r.Top + 2);
    Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Perform(WM_LBUTTONUP, 0, at);
    // The click toggles its row under disjunct row selection: select-all keeps every row.
    if (FMouseActions->DisjunctRowSelect())
      for (Integer row = all.Top; row <= all.Bottom; ++row) SetRowSelect(FlagRowOf(row), true);
    auto force = ForcedSelection(FForceSel);
    FocusCell(all.Right, all.Bottom);
    SetSelection(all);
  }
  if (!(Selection() == FMoveSelection)) DoSelectionChanged(all.Left, all.Top, all.Right, all.Bottom);
  FMoveSelection = Selection();
}

void TRavUvuzovOvaz::WMKeyDown(TMessage& Message) {
  TRestoreValue<bool> inKey(FInKeyMessage, true);
  // The state before the key.
  Word key = Message.CharCode();
  const TShiftState shift = LiveShift();
  const bool ctrl = shift.Contains(ssCtrl), shiftDown = shift.Contains(ssShift), alt = shift.Contains(ssAlt);
  const Integer oldLeft = LeftCol();
  FMoveSelection = Selection();
  const Integer oldRow = Row();
  const Integer realCol = DisplayToRealCol(Col());
  const bool isDown = key == VK_DOWN;
  // Keep the horizontal scroll position on vertical moves in row-select mode.
  const bool keepHoriz = (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
                         Options().Contains(goRowSelect) && LeftCol() != TBaseGrid::FixedCols() &&
                         FNavigation->KeepHorizScroll();
  // Scroll-only mode: the view moves, the current cell stays.
  if (FNavigation->MoveScrollOnly() &&
      (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN)) {
    ScrollOnlyKey(key);
    ConsumeKey(Message);
    return;
  }
  // Enter and F2 open the cell, or are refused by it.
  if ((key == VK_RETURN || key == VK_F2) && EnterOrF2Key(key, shift, realCol, Message)) return;
  // Ctrl+F takes the search bar's edit box.
  if (ctrl && key == u'F' && FSearchFooter->Visible() && FSearchPanel && FSearchPanel->Visible()) {
    TWinControl* edit = FSearchPanel->EditControl();
    if (edit->CanFocus()) edit->SetFocus();
  }
  // Enter or Space on a control cell.
  if ((key == VK_RETURN || key == VK_SPACE) && IsControlCell(Col(), Row())) ControlCellKey(key, realCol);
  if ((key == VK_HOME || key == VK_END) && !ctrl && HomeEndKey(key, shift, Message, oldRow)) return;
  // Left and Right open and close merged nodes and scroll in row-select mode.
  if ((key == VK_LEFT || key == VK_RIGHT) && LeftRightKey(key, shift, realCol, Message)) return;
  if (key == VK_TAB && Options().Contains(goTabs)) {
    TabAdvance(shiftDown);
    SelectionMoved();
    Message.SetCharCode(0);
    return;
  }
  // Arrows jump over runs of fixed cells, with Ctrl too.
  if (FNavigation->SkipFixedCells() && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN))
    SkipFixedKey(key);
  // Arrow down from the last normal row appends a row.
  if (isDown && key == VK_DOWN && FNavigation->AppendOnArrowDown() && Row() >= TBaseGrid::FixedRows() &&
      (Row() + FFixedFooters == RowCount() - 1 || (FFloatingFooter->Visible() && Row() == RowCount() - 2))) {
    AutoAppendRow();
  }
  // A selection drawn as a rectangle repaints where it went.
  if (SelectionRectangle() && !(Selection() == FMoveSelection)) {
    const TGridRect sel = Selection();
    TRect a = CellRect(sel.Left, sel.Top), b = CellRect(sel.Right, sel.Bottom), u;
    UnionRect(&u, &a, &b);
    if (HandleAllocated()) ::InvalidateRect(Handle(), &u, false);
    FMoveSelection = sel;
  }
  // The platform grid's navigation, clear of the search bar.
  if (NavigationKey(key, shift, Message, keepHoriz, oldLeft)) return;
  // Clipboard shortcuts, each allowed by its event.
  if (FNavigation->AllowClipboardShortCuts() && !alt && ClipboardKey(key, shift)) return;
  if (key == VK_INSERT && FNavigation->AllowInsertRow() && !ctrl && !shiftDown && !alt) {
    KeyInsertRow();
    return;
  }
  if (ctrl && key == u'A') {
    SelectAllKey();
    return;
  }
  // The other keys: disjunct selection, deleting a row, and Enter and F2 remembering the cell.
  ApplyDisjunctKeySelection(key, shiftDown, ctrl);
  if (key == VK_DELETE && FNavigation->AllowDeleteRow() && !alt) KeyDeleteRow();
  if (key == VK_RETURN || key == VK_F2) {
    StoreOldCellValue(Col(), Row());
    if (key == VK_F2) KeyF2Pressed();
  }
  SelectionMoved();
}

void TRavUvuzovOvaz::KeyDown(Word& Key, TShiftState Shift) {
  // A key the inplace editor hands on takes the grid's whole key handling, as one typed on the
  // grid would.
  if (!FInKeyMessage) {
    if (Key == 0) return;
    TMessage m{};
    m.Msg = WM_KEYDOWN;
    m.WParam = Key;
    WMKeyDown(m);
    Key = 0;
    return;
  }
  const Integer oldRow = Row();
  FLastKeyCell = {Col(), Row()};
  const bool wasEditing = EditorMode();
  const TGridCoord before = FLastKeyCell;
  const Word key = Key;
  TBaseGrid::KeyDown(Key, Shift);
  // Wrapping at the edges.
  if (FNavigation->CursorAdvance() != caDefault && key != 0) {
    const Word k = VisualArrow(key, UseRightToLeftAlignment());
    const bool snake = FNavigation->CursorAdvance() == caSnake;
    const Integer lastNormal = RowCount() - FFixedFooters - 1;
    const Integer lastCol = ColCount() - FFixedRightCols - 1;
    if (k == VK_LEFT && before.X == TBaseGrid::FixedCols()) {
      if (snake && Row() > TBaseGrid::FixedRows()) SetRow(Row() - 1);
      SetCol(lastCol);
    } else if (k == VK_UP && before.Y == TBaseGrid::FixedRows()) {
      if (snake && Col() > TBaseGrid::FixedCols()) SetCol(Col() - 1);
      SetRow(lastNormal);
    } else if (k == VK_RIGHT && before.X == ColCount() - 1) {
      if (snake && Row() < lastNormal) SetRow(Row() + 1);
      SetCol(TBaseGrid::FixedCols());
    } else if (k == VK_DOWN && before.Y == RowCount() - 1) {
      if (snake && Col() < lastCol) SetCol(Col() + 1);
      SetRow(TBaseGrid::FixedRows());
    }
  }
  // Disabled rows: the platform refused to enter one; the nearest enabled row is taken.
  if (FUseEnabledRows && FNavigation->SkipDisabledRows() && Row() == oldRow && (key == VK_UP || key == VK_DOWN)) {
    if (key == VK_UP) {
      for (Integer r = oldRow - 1; r >= TBaseGrid::FixedRows(); --r)
        if (RowEnabled(r)) {
          SetRow(r);
          break;
        }
    } else {
      for (Integer r = oldRow + 1; r < RowCount(); ++r)
        if (RowEnabled(r)) {
          SetRow(r);
          break;
        }
    }
  }
  // Page Down and Ctrl+End go as far as the last normal row: the platform aims past it, at the
  // floating totals row or a footer, where the cursor may not go, and so moved nothing.
  const bool ctrlEnd = key == VK_END && Shift.Contains(ssCtrl);
  if ((key == VK_NEXT || ctrlEnd) && Row() == oldRow && Col() == before.X) {
    const Integer last = LastNormalRow();
    const Integer aimed = std::min(ctrlEnd ? RowCount() - 1 : oldRow + std::max(VisibleRowCount(), 1), RowCount() - 1);
    const Integer col = ctrlEnd ? ColCount() - 1 : Col();
    if (aimed > last && last >= TBaseGrid::FixedRows() && (last != oldRow || col != Col()))
      TCustomGrid::FocusCell(col, last, !(Shift.Contains(ssShift) && Options().Contains(goRangeSelect)));
  }
  if (TRavUvuzovOvaz* sync = FSyncGrid->Grid()) {
    if (FSyncGrid->SelectionColumn() && Col() < sync->ColCount()) sync->SetCol(Col());
    if (FSyncGrid->SelectionRow() && Row() < sync->RowCount()) sync->SetRow(Row());
  }
  if (FNavigation->AlwaysEdit() && wasEditing && !EditorMode() && IsEditable(Col(), Row()) &&
      !IsControlCell(Col(), Row()))
    ShowInplaceEdit();
}

void TRavUvuzovOvaz::KeyUp(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      SearchInc.clear();
      break;
    default:
      break;
  }
  const TGridRect remembered = Selection();
  const Word key = Key;
  TBaseGrid::KeyUp(Key, Shift);
  const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (FNavigation->AlwaysEdit() && (arrow || (key == VK_TAB && Options().Contains(goTabs))) &&
      !IsControlCell(Col(), Row()) && !EditorMode() && IsEditable(Col(), Row()))
    ShowInplaceEdit();
  if (arrow || key == VK_TAB) SelectionMoved();
  // Disjunct cells: Shift extends, Space picks.
  if (FMouseActions->DisjunctCellSelect() && !Options().Contains(goEditing)) {
    if (Shift.Contains(ssShift)) {
      for (Integer r = remembered.Top; r <= remembered.Bottom; ++r)
        for (Integer c = remembered.Left; c <= remembered.Right; ++c) SetSelectedCells(c, r, false);
      TGridRect s = Selection();
      for (Integer r = s.Top; r <= s.Bottom; ++r)
        for (Integer c = s.Left; c <= s.Right; ++c)
          if (c != Col() || r != Row()) SetSelectedCells(c, r, true);
    }
    if (key == VK_SPACE) {
      TPoint b = BaseCell(DisplayToRealCol(Col()), Row());
      const Integer bc = RealToDisplayCol(b.X);
      if (!IsFixed(b.X, b.Y)) {
        bool can = true;
        if (OnSelectCell) OnSelectCell(this, bc, b.Y, can);
        if (can) {
          if (Shift.Contains(ssCtrl)) {
            SetSelectedCells(bc, b.Y, !SelectedCells(bc, b.Y));
          } else {
            // The list starts anew; the cursor and the selection stay where they are.
            FSelectedCells->Clear();
            SetSelectedCells(bc, b.Y, true);
          }
          // A range selected around the cell joins the list.
          const TGridRect sel = Selection();
          if (sel.Right > sel.Left || sel.Bottom > sel.Top)
            for (Integer r = sel.Top; r <= sel.Bottom; ++r)
              for (Integer c = sel.Left; c <= sel.Right; ++c)
                if (c != bc || r != b.Y) SetSelectedCells(c, r, true);
          Invalidate();
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Characters

Integer TRavUvuzovOvaz::LastNormalRow() {
  return RowCount() - std::max(FFixedFooters, FFloatingFooter->Visible() ? 1 : 0) - 1;
}

void TRavUvuzovOvaz::StartEditWith(Char Ch) {
  if (Ch != 8) {
    ShowEditorChar(Ch);
    return;
  }
  // Backspace opens the cell emptied, as it would delete the selected text.
  ShowInplaceEdit();
  if (VUzeVizozazOzav* e = NormalEdit(); e && e->Visible()) e->SetText(String());
}

void TRavUvuzovOvaz::WMChar(TMessage& Message) {
  Char ch = Char(Message.CharCode());
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const Integer realCol = DisplayToRealCol(Col());
  // 1. HTML form controls take their own characters.
  if (InGrid(realCol, Row())) {
    if (KeyTextHoldsFormControls(Cells(realCol, Row()), EnableHTML())) {
      Message.Result = 1;
      return;
    }
  }
  // 2.
  if (FMouseActions->EditOnDblClickOnly()) {
    bool allowed = true;
    CheckCanEdit(realCol, Row(), allowed);
    if (allowed) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
    }
  }
  // 3. The clipboard shortcuts were handled at key-down.
  if (FNavigation->AllowClipboardShortCuts() && ctrl && (ch == 3 || ch == 22 || ch == 24)) {
    Message.SetCharCode(0);
    return;
  }
  // 4. Range select and edit: typing opens the cell through a press inside it.
  if (FMouseActions->RangeSelectAndEdit() && !IsControlCell(Col(), Row()) && IsEditable(Col(), Row()) && ch != 9 &&
      ch != 27 && !ctrl) {
    Char k = ch;
    if (OnKeyPress) OnKeyPress(this, k);
    FStartEditChar = ch;
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
    if (Col() < LeftCol() || Col() > LeftCol() + VisibleColCount() || Row() < TopRow() ||
        Row() > TopRow() + VisibleRowCount())
      ClampInView({Col(), Row()});
    if (StartsEdit(ch) && !EditorMode()) {
      StartEditWith(ch);
      return;
    }
    // The Enter whose key-down opened the editor: its character would close it again.
    if (ch == VK_RETURN && EditorMode()) return;
    TBaseGrid::WMChar(Message);
    return;
  }
  // 5. The keypad's decimal key types the locale's separator.
  if (ch == u'.' && FExcelStyleDecimalSeparator && (Message.LParam & (LPARAM(1) << 22)) != 0) {
    ch = GridDecimalSeparator();
    Message.SetCharCode(ch);
  }
  if (ch == VK_RETURN && IsControlCell(Col(), Row()) && FNavigation->AdvanceOnEnter()) {
    TBaseGrid::WMChar(Message);
    return;
  }
  if (Options().Contains(goEditing) && ch != 9 && StartsEdit(ch) && !EditorMode()) {
    Char k = ch;
    if (OnKeyPress) OnKeyPress(this, k);
    if (k == 0) return;
    ch = k;
    Message.SetCharCode(ch);
    FStartEditChar = ch;
    if (IsControlCell(Col(), Row()) || !IsEditable(Col(), Row())) return;
    // The cell's editor kind must take the character (a digit-only cell beeps at a letter).
    TEditorType kind = FDefaultEditor;
    TPoint b = BaseCell(realCol, Row());
    DoGetEditorType(b.X, b.Y, kind);
    if (ch != 8 && !VUzeVizozazOzav::KindAccepts(kind, ch, String(), 0)) {
      MessageBeep(0);
      return;
    }
    StartEditWith(ch);
    return;
  }
  TBaseGrid::WMChar(Message);
}
