// The cell graphics that answer keys and clicks: check boxes (their state in the graphic, or
// in the cell text for data check boxes), buttons, balloon hints and radio groups; and the
// cell texts the file writers store and the readers load.
#include <algorithm>
#include <memory>
#include <optional>

#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "drawing/RichText.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

namespace {

bool IsCheckKind(TCellType t) { return t == ctCheckBox || t == ctDataCheckBox || t == ctRadioButton; }

// The graphic owns the balloon's list only while it is attached to a check box or radio button
// (CellAngle 1) or while the graphic is a balloon of its own; the list sits in CellIcon then, so
// that the check box's own objects stay untouched.
TStringList* BalloonList(TCellGraphic* g) { return dynamic_cast<TStringList*>(g->CellIcon()); }

// A balloon's list: its title, then its text; the graphic takes it over.
void SetBalloonList(TCellGraphic* g, const String& Title, const String& Text) {
  auto sl = std::make_unique<TStringList>();
  sl->Add(Title);
  sl->Add(Text);
  g->SetObjects(nullptr, sl.get(), true);
  sl.release();
}

}  // namespace

TCellGraphic* TRavUvuzovOvaz::MakeCellGraphic(Integer ACol, Integer ARow, TCellType AType) {
  TPoint b = BaseCell(ACol, ARow);
  // The cell's own graphic (not the shared row check box of column 0).
  if (auto* old = dynamic_cast<TCellGraphic*>(GraphicObjects(b.X, b.Y))) {
    SetGraphicObjects(b.X, b.Y, nullptr);
    TObject::Free(old);
  }
  // Held until the cell takes it.
  std::unique_ptr<TCellGraphic> held(new TCellGraphic());
  held->SetCellType(AType);
  SetGraphicObjects(b.X, b.Y, held.get());
  TCellGraphic* g = held.release();
  RepaintCell(b.X, b.Y);
  return g;
}

bool TRavUvuzovOvaz::RemoveCellGraphicOfType(Integer ACol, Integer ARow, TCellType AType) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == AType && RemoveCellGraphic(b.X, b.Y);
}

// ---- Check boxes

namespace {

bool IsBoxKind(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox || t == ctTriStateCheckBox;
}

}  // namespace

String TRavUvuzovOvaz::DoGetCheckTrue(Integer ACol, Integer ARow) {
  String v = FCheckTrue;
  if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, v);
  return v;
}

String TRavUvuzovOvaz::DoGetCheckFalse(Integer ACol, Integer ARow) {
  String v = FCheckFalse;
  if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, v);
  return v;
}

void TRavUvuzovOvaz::DoCheckBoxChange(Integer ACol, Integer ARow, bool State) {
  if (OnCheckBoxChange) OnCheckBoxChange(this, ACol, ARow, State);
}

void TRavUvuzovOvaz::DoCanInsertRow(Integer ARow, bool& CanInsert) {
  if (OnCanInsertRow) OnCanInsertRow(this, ARow, CanInsert);
}

TCellType TRavUvuzovOvaz::CheckKindOf(Integer ACol, TCellGraphic* g) {
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) return ctRowCheckBox;
  return g ? g->CellType() : ctEmpty;
}

TCellGraphic* TRavUvuzovOvaz::RealRowGraphic(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  if (TGridRowData* it = HiddenItem(ARow)) {
    if (size_t(ACol) >= it->Objects.size()) return nullptr;
    auto* p = dynamic_cast<TCellProperties*>(it->Objects[size_t(ACol)]);
    return p ? dynamic_cast<TCellGraphic*>(p->GraphicObject()) : nullptr;
  }
  const Integer d = DisplRowIndex(ARow);
  if (d < 0 || d >= RowCount() || ACol >= AllColCount()) return nullptr;
  TPoint b = BaseCell(ACol, d);
  return GetCellGraphic(b.X, b.Y);
}

void TRavUvuzovOvaz::AddCheckBox(Integer ACol, Integer ARow, bool State, bool Data) {
  CheckGraphicCell(ACol, ARow);
  CreateCellGraphic(ACol, ARow)->SetCheckBox(
      State, Data, true, haBeforeText, VAlignment() == vtaTop ? vaTop : VAlignment() == vtaCenter ? vaCenter : vaBottom);
  if (Data) {
    const String t = DoGetCheckTrue(ACol, ARow), f = DoGetCheckFalse(ACol, ARow);
    const String cur = Cells(ACol, ARow);
    // A cell that already says checked or unchecked keeps its word: the data decides.
    if (cur != t && cur != f) SetCells(ACol, ARow, State ? t : f);
  }
  RepaintCell(ACol, ARow);
}

void TRavUvuzovOvaz::AddCheckBoxColumn(Integer ACol, bool DefaultState, bool DataCheckBox) {
  const Integer first = FMouseActions->CheckAllCheck() ? 0 : FixedRows();
  for (Integer r = first; r < RowCount(); ++r) {
    if (GetCellType(0, r) == ctSummary) continue;
    if (IsNode(r))
      AddCheckBox(ACol, r, cbUnchecked);
    else
      AddCheckBox(ACol, r, DefaultState, DataCheckBox);
  }
}

void TRavUvuzovOvaz::AddTriStateCheckBoxColumn(Integer ACol, TCheckBoxState State) {
  const Integer first = FMouseActions->CheckAllCheck() ? 0 : FixedRows();
  for (Integer r = first; r < RowCount(); ++r) {
    if (GetCellType(0, r) == ctSummary) continue;
    AddTriStateCheckBox(ACol, r, State);
  }
}

void TRavUvuzovOvaz::RemoveCheckBoxColumn(Integer ACol) {
  const Integer first = FMouseActions->CheckAllCheck() ? 0 : FixedRows();
  for (Integer r = first; r < RowCount(); ++r) {
    if (GetCellType(0, r) == ctSummary) continue;
    if (HasCheckBox(ACol, r)) RemoveCheckBox(ACol, r);
  }
}

void TRavUvuzovOvaz::RemoveCheckBox(Integer ACol, Integer ARow) {
  // A balloon attached to the box is owned by the graphic and goes with it.
  RemoveGraphicOfKind(ACol, ARow, {ctCheckBox, ctDataCheckBox, ctTriStateCheckBox});
}

bool TRavUvuzovOvaz::HasCheckBox(Integer ACol, Integer ARow) {
  return HasGraphicOfKind(ACol, ARow, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox});
}

bool TRavUvuzovOvaz::HasDataCheckBox(Integer ACol, Integer ARow) {
  return HasGraphicOfKind(ACol, ARow, {ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox});
}

bool TRavUvuzovOvaz::HasRadioButton(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctRadioButton}); }

namespace {

// The index the row flags take for a real row: itself while they are kept by real row, else its
// shown row (-1 while it is hidden).
Integer FlagRowOfRealIn(TRavUvuzovOvaz* G, Integer Real) {
  if (G->MouseActions()->RowSelectPersistent()) return Real;
  return G->IsHiddenRow(Real) ? -1 : G->DisplRowIndex(Real);
}

}  // namespace

bool TRavUvuzovOvaz::GetCheckBoxState(Integer ACol, Integer ARow, bool& State) {
  if (ACol < 0 || ARow < 0) return false;
  TCellGraphic* g = RealRowGraphic(ACol, ARow);
  switch (CheckKindOf(ACol, g)) {
    case ctCheckBox:
    case ctRadioButton:
      if (!g) return false;
      State = g->CellBoolean();
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: State = AllCells(ACol, ARow) == DoGetCheckTrue(ACol, ARow); return true;
    case ctRowCheckBox: {
      // ARow is a real row; the flags are kept by shown row unless they are kept by real row.
      if (ACol != 0 || ARow >= TotalRowCount()) return false;
      const Integer flag = FlagRowOfRealIn(this, ARow);
      State = flag >= 0 && RowSelect(flag);
      return true;
    }
    case ctTriStateCheckBox:
      if (!g) return false;
      State = g->CellCheckBoxState() == cbChecked;
      return true;
    default: return false;
  }
}

bool TRavUvuzovOvaz::IsChecked(Integer ACol, Integer ARow) {
  bool state = false;
  return GetCheckBoxState(ACol, ARow, state) && state;
}

bool TRavUvuzovOvaz::SetCheckBoxState(Integer ACol, Integer ARow, bool State) {
  if (ACol < 0 || ARow < 0) return false;
  TCellGraphic* g = RealRowGraphic(ACol, ARow);
  switch (CheckKindOf(ACol, g)) {
    case ctCheckBox:
      if (!g) return false;
      g->SetCellBoolean(State);
      if (!IsHiddenRow(ARow)) RepaintCell(ACol, DisplRowIndex(ARow));
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      SetAllCells(ACol, ARow, State ? DoGetCheckTrue(ACol, ARow) : DoGetCheckFalse(ACol, ARow));
      return true;
    case ctRowCheckBox: {
      if (ACol != 0 || ARow >= TotalRowCount()) return false;
      const Integer flag = FlagRowOfRealIn(this, ARow);
      if (flag < 0) return false;
      SetRowSelect(flag, State);
      return true;
    }
    default: return false;
  }
}

bool TRavUvuzovOvaz::SetCheckBoxStateEx(Integer ACol, Integer ARow, bool State) {
  if (ARow < 0 || ARow >= RowCount()) return false;
  const Integer real = DisplayToRealRow(ARow);
  TCellGraphic* g = RealRowGraphic(ACol, real);
  bool was = false;
  switch (CheckKindOf(ACol, g)) {
    case ctCheckBox:
      if (!g) return false;
      was = g->CellBoolean();
      if (was != State) {
        g->SetCellBoolean(State);
        RepaintCell(ACol, ARow);
      }
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      was = AllCells(ACol, real) == DoGetCheckTrue(ACol, real);
      SetAllCells(ACol, real, State ? DoGetCheckTrue(ACol, real) : DoGetCheckFalse(ACol, real));
      break;
    case ctRowCheckBox:
      if (ACol != 0) return false;
      was = RowSelect(FlagRowOf(ARow));
      SetRowSelect(FlagRowOf(ARow), State);
      break;
    default: return false;
  }
  if (was != State) DoCheckBoxChange(ACol, ARow, State);
  return true;
}

void TRavUvuzovOvaz::CheckAll(Integer ACol) {
  for (Integer r = FixedRows(); r < RowCount(); ++r) SetCheckBoxStateEx(ACol, r, true);
  if (NumHiddenColumns() > 0) Invalidate();
}

void TRavUvuzovOvaz::UnCheckAll(Integer ACol) {
  for (Integer r = FixedRows(); r < RowCount(); ++r) SetCheckBoxStateEx(ACol, r, false);
}

bool TRavUvuzovOvaz::ToggleCheckBoxCell(Integer ACol, Integer ARow, bool CheckEdit) {
  if (ACol < 0 || ARow < 0 || ACol >= AllColCount() || ARow >= RowCount()) return false;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !IsBoxKind(g->CellType())) return false;
  const bool group = FGrouping->AutoCheckGroup() && HasNodes();
  const bool nodeRow = group && IsNode(ARow);
  Integer span = 0, parent = -1;
  bool contracted = false;
  if (nodeRow) {
    span = GetNodeSpan(ARow);
    contracted = GetNodeState(ARow);
  } else if (group) {
    parent = GetParentRow(ARow);
    if (parent >= 0) span = GetNodeSpan(parent);
  }
  if (CheckEdit && !ControlLook()->CheckAlwaysActive()) {
    bool allowed = true;
    CheckCanEdit(ACol, ARow, allowed);
    if (!allowed) return false;
  }
  const String checkTrue = DoGetCheckTrue(ACol, ARow), checkFalse = DoGetCheckFalse(ACol, ARow);
  bool was = false, now = false;
  switch (g->CellType()) {
    case ctCheckBox:
      was = g->CellBoolean();
      g->SetCellBoolean(!was);
      now = !was;
      break;
    case ctTriStateCheckBox: {
      const TCheckBoxState s = g->CellCheckBoxState();
      was = s == cbChecked;
      TCheckBoxState next;
      if (nodeRow)
        next = s == cbChecked ? cbUnchecked : cbChecked;
      else
        next = s == cbUnchecked ? cbGrayed : s == cbGrayed ? cbChecked : cbUnchecked;
      g->SetCellCheckBoxState(next);
      // The event tells whether the box is now checked, also for the grayed step.
      now = next == cbChecked;
      break;
    }
    default:
      was = Cells(ACol, ARow) == checkTrue;
      now = !was;
      SetCells(ACol, ARow, now ? checkTrue : checkFalse);
      break;
  }
  RepaintCell(ACol, ARow);
  DoCheckBoxChange(ACol, ARow, now);
  if (nodeRow && span > 1) {
    const Integer realNode = DisplayToRealRow(ARow);
    for (Integer i = 1; i < span; ++i) {
      if (contracted)
        SetCheckBoxState(ACol, realNode + i, now);
      else if (ARow + i < RowCount())
        SetCheckBoxState(ACol, DisplayToRealRow(ARow + i), now);
    }
  } else if (parent >= 0 && span > 1) {
    bool first = false, all = true;
    for (Integer i = 1; i < span && parent + i < RowCount(); ++i) {
      bool s = false;
      GetCheckBoxState(ACol, DisplayToRealRow(parent + i), s);
      if (i == 1)
        first = s;
      else if (s != first)
        all = false;
    }
    SetTriStateCheckBoxState(ACol, parent, all ? (first ? cbChecked : cbUnchecked) : cbGrayed);
  }
  // The change as the box's checked state before and after, so an undo gives the box back its
  // state whatever kind it is (UndoCellValue).
  if (UndoRedo())
    UndoRedo()->RegisterChange(ACol, DisplayToRealRow(ARow), was ? checkTrue : checkFalse,
                               now ? checkTrue : checkFalse);
  return true;
}

void TRavUvuzovOvaz::UndoCellValue(Integer ACol, Integer ARow, const String& Value) {
  if (ARow < RowCount() && HasCheckBox(ACol, ARow)) {
    TPoint b = BaseCell(ACol, ARow);
    TCellGraphic* g = GetCellGraphic(b.X, b.Y);
    const bool checked = Value == DoGetCheckTrue(b.X, b.Y);
    if (g && g->CellType() == ctTriStateCheckBox) {
      SetTriStateCheckBoxState(b.X, b.Y, checked ? cbChecked : cbUnchecked);
      return;
    }
    if (g && g->CellType() == ctCheckBox) {
      g->SetCellBoolean(checked);
      RepaintCell(b.X, b.Y);
      return;
    }
  }
  TBaseGrid::UndoCellValue(ACol, ARow, Value);
}

// ---- Radio buttons

bool TRavUvuzovOvaz::ToggleRadioButtonCell(Integer ACol, Integer ARow, bool CheckEdit) {
  if (ACol < 0 || ARow < 0 || ACol >= AllColCount() || ARow >= RowCount()) return false;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType() != ctRadioButton) return false;
  if (CheckEdit && !ControlLook()->CheckAlwaysActive()) {
    bool allowed = true;
    CheckCanEdit(ACol, ARow, allowed);
    if (!allowed) return false;
  }
  if (g->CellBoolean()) return true;  // already the column's choice
  g->SetCellBoolean(true);
  RepaintCell(ACol, ARow);
  for (Integer r = 0; r < RowCount(); ++r) {
    if (r == ARow) continue;
    TCellGraphic* o = GetCellGraphic(ACol, r);
    if (o && o->CellType() == ctRadioButton && o->CellBoolean()) {
      o->SetCellBoolean(false);
      RepaintCell(ACol, r);
    }
  }
  return true;
}

void TRavUvuzovOvaz::RemoveRadioButtonColumn(Integer ACol) {
  for (Integer r = FixedRows(); r < RowCount(); ++r) RemoveRadioButton(ACol, r);
}

// ---- Buttons (see CellGraphicsApi.cpp for the rest)

TRect TRavUvuzovOvaz::GetButtonRect(Integer ACol, Integer ARow) {
  if (!HasButton(ACol, ARow)) return TRect();
  TPoint b = BaseCell(ACol, ARow);
  return GetCellButtonRect(RealToDisplayCol(b.X), b.Y);
}

// Where the painter last drew the button: its offset from the cell's leading corner (from the
// right edge when reading right to left), kept in the graphic.
TRect TRavUvuzovOvaz::GetCellButtonRect(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return TRect();
  TCellGraphic* g = GetCellGraphic(DisplayToRealCol(ACol), ARow);
  if (!g) return TRect();
  const TRect cell = CellRect(ACol, ARow);
  const Integer offset = Integer(Round(g->CellValue()));
  const Integer dx = offset & 0xFFFF, dy = (offset >> 16) & 0xFFFF;
  const Integer w = g->CellIndex() & 0xFFFF, h = (g->CellIndex() >> 16) & 0xFFFF;
  TRect r(cell.Left + dx, cell.Top + dy, cell.Left + dx + w, cell.Top + dy + h);
  if (UseRightToLeftAlignment()) r.Left = cell.Right - dx - w, r.Right = cell.Right - dx;
  if (g->CellVAlign() == vaFull) r.Top = cell.Top, r.Bottom = cell.Bottom;
  if (g->CellHAlign() == haFull) r.Left = cell.Left, r.Right = cell.Right;
  return r;
}

void TRavUvuzovOvaz::DoCheckBoxClick(Integer ACol, Integer ARow, bool State) {
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, State);
}

void TRavUvuzovOvaz::DoButtonClick(Integer ACol, Integer ARow) {
  if (OnButtonClick) OnButtonClick(this, ACol, ARow);
}

bool TRavUvuzovOvaz::IsCellEnabled(Integer ACol, Integer ARow) {
  TPoint b = InGrid(ACol, ARow) ? BaseCell(ACol, ARow) : TPoint(ACol, ARow);
  bool can = true;
  CheckCanEdit(b.X, b.Y, can);
  bool fixed = false;
  DoIsFixedCell(RealToDisplayCol(b.X), b.Y, fixed);
  return can && !fixed;
}

// ---- Balloons

void TRavUvuzovOvaz::AddBalloon(Integer ACol, Integer ARow, const String& Title, const String& Text,
                                TBalloonIcon Icon) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (g) {
    // Attached to a check box or radio button; a second balloon replaces nothing.
    if (!IsCheckKind(g->CellType()) || g->CellAngle() == 1 || g->CellBitmap()) return;
    g->SetCellAngle(1);
    g->SetCellIndex(Integer(Icon));
    SetBalloonList(g, Title, Text);
    return;
  }
  g = MakeCellGraphic(b.X, b.Y, ctBalloon);
  SetBalloonList(g, Title, Text);
  g->SetCellIndex(Integer(Icon));
  g->SetCellAngle(0);
}

void TRavUvuzovOvaz::RemoveBalloon(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return;
  if (IsCheckKind(g->CellType()) && g->CellAngle() == 1) {
    g->SetObjects(nullptr, nullptr, false);  // frees the list
    g->SetCellAngle(0);
    return;
  }
  RemoveCellGraphicOfType(b.X, b.Y, ctBalloon);
}

bool TRavUvuzovOvaz::HasBalloon(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == ctBalloon;
}

bool TRavUvuzovOvaz::IsBalloon(Integer ACol, Integer ARow, String& Title, String& Text, TBalloonIcon& Icon) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  if (!(g->CellType() == ctBalloon || (IsCheckKind(g->CellType()) && g->CellAngle() == 1))) return false;
  TStringList* sl = BalloonList(g);
  if (!sl || sl->Count() < 2) return false;
  Title = sl->Strings(0);
  Text = sl->Strings(1);
  Icon = TBalloonIcon(std::clamp(g->CellIndex(), 0, 3));
  return true;
}

// ---- Radio groups

void TRavUvuzovOvaz::AddRadio(Integer ACol, Integer ARow, Integer DirRadio, Integer IdxRadio, TStrings* sl) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, ctRadio);
  g->SetCellAngle(sl ? sl->Count() : 0);
  g->SetCellBoolean(DirRadio != 0);
  g->SetCellIndex(IdxRadio);
  g->SetObjects(sl, nullptr, false);
}

TStrings* TRavUvuzovOvaz::CreateRadio(Integer ACol, Integer ARow, Integer DirRadio, Integer IdxRadio) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, ctRadio);
  auto* sl = new TStringList();
  g->SetCellAngle(0);
  g->SetCellBoolean(DirRadio != 0);
  g->SetCellIndex(IdxRadio);
  g->SetObjects(sl, nullptr, true);
  return sl;
}

bool TRavUvuzovOvaz::GetRadioIdx(Integer ACol, Integer ARow, Integer& IdxRadio) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  IdxRadio = g->CellIndex();
  return g->CellType() == ctRadio;
}

bool TRavUvuzovOvaz::SetRadioIdx(Integer ACol, Integer ARow, Integer IdxRadio) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  // Only a radio group's index: the same field holds other graphics' image index, button size
  // or colours, which must not change.
  if (!g || g->CellType() != ctRadio) return false;
  g->SetCellIndex(IdxRadio);
  if (IdxRadio == -1) SetCells(b.X, b.Y, String());
  RepaintCell(b.X, b.Y);
  return true;
}

TStrings* TRavUvuzovOvaz::GetRadioStrings(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return nullptr;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType() != ctRadio) return nullptr;
  return dynamic_cast<TStrings*>(g->CellBitmap());
}

bool TRavUvuzovOvaz::IsRadio(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == ctRadio;
}

void TRavUvuzovOvaz::RemoveRadio(Integer ACol, Integer ARow) { RemoveCellGraphicOfType(ACol, ARow, ctRadio); }

bool TRavUvuzovOvaz::AdvanceRadioIndex(Integer ACol, Integer ARow, bool CheckEdit) {
  if (!IsRadio(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  // A group that always acts takes the step where the cell may not be edited.
  if (CheckEdit && !ControlLook()->RadioAlwaysActive()) {
    bool allowed = true;
    CheckCanEdit(b.X, b.Y, allowed);
    if (!allowed) return false;
  }
  TStrings* sl = GetRadioStrings(b.X, b.Y);
  // A group without captions has nothing to step to.
  if (!sl || sl->Count() == 0) return false;
  Integer next = g->CellIndex() >= 0 ? g->CellIndex() + 1 : sl->IndexOf(GridCells(b.X, b.Y)) + 1;
  if (next >= sl->Count()) next = 0;
  if (g->CellIndex() >= -1) g->SetCellIndex(next);
  g->SetCellVar(Variant(next));
  SetCells(b.X, b.Y, sl->Strings(next));
  RepaintCell(b.X, b.Y);
  return false;
}

// ---- Cell texts for the file writers and readers

void TRavUvuzovOvaz::SaveCell(Integer ACol, Integer ARow, String& Value) {
  // Into the caller's string: a writer that reuses it makes no copy per cell where the text
  // shown is the text held. A merged block's text is saved once, in its base cell (the cells it
  // covers show it too, but hold nothing of their own).
  std::optional<StringView> stored;
  if (FSaveVirtCells && !OnGetFloatFormat) stored = StoredDisplayText(ACol, ARow);
  if (stored)
    Value.assign(*stored);
  else if (FSaveVirtCells && !IsMergedNonBaseCell(ACol, ARow))
    Value = GetFormattedCell(ACol, ARow);
  else
    Value.assign(CellRef(ACol, ARow));
  if (Value.empty() && InGrid(ACol, ARow)) {
    TPoint b = BaseCell(ACol, ARow);
    TCellGraphic* g = GetCellGraphic(b.X, b.Y);
    if (g && g->CellType() == ctCheckBox)
      Value = g->CellBoolean() ? DoGetCheckTrue(ACol, ARow) : DoGetCheckFalse(ACol, ARow);
    else if (g && g->CellType() == ctTriStateCheckBox)
      Value = g->CellCheckBoxState() == cbChecked ? DoGetCheckTrue(ACol, ARow) : DoGetCheckFalse(ACol, ARow);
  }
  switch (CellTextKind(Value, true)) {
    case 1:
      if (!FSaveWithHTML) {
        String plain;
        HTMLToPlainText(Value, plain);
        Value = plain;
      }
      break;
    case 2:
      if (FSaveWithRTF) {
        // One line: a line break becomes a blank, so a control word before it never fuses with
        // the text after it.
        String one;
        for (size_t i = 0; i < Value.size(); ++i) {
          if (Value[i] == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n') continue;
          one += (Value[i] == u'\r' || Value[i] == u'\n') ? u' ' : Value[i];
        }
        Value = one;
      } else {
        Value = ParseRichText(Value).PlainText();
      }
      break;
    default:
      break;
  }
  if (OnSaveCell) OnSaveCell(this, ACol, ARow, Value);
}

void TRavUvuzovOvaz::LoadCell(Integer ACol, Integer ARow, const String& Value) {
  if (!OnLoadCell) {
    SetGridCells(ACol, ARow, Value);
    return;
  }
  String v = Value;
  OnLoadCell(this, ACol, ARow, v);
  SetGridCells(ACol, ARow, v);
}
