// The invoice window's item rows: amounts checked as they are typed, kept and pasted, the line
// totals and sums computed from what the cells hold (a row holding no valid amount is marked
// and counts in no sum), the right click that makes its row current, and the undo of changes
// to the rows (cell edits kept, pastes, rows inserted, deleted or moved, goods added).
#include <algorithm>

#include "app/AmountChecks.h"
#include "app/ItemRowsHistory.h"
#include "app/MainWindow.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/TabSets.h"

namespace {

// The item row's columns an undo step keeps: description to remarks (column 0 and the totals
// row are computed).
constexpr Integer FirstKeptColumn = 1, LastKeptColumn = 5;

// Digits and decimal separators of a pasted piece as the cell stores them, blanks around it
// dropped; the piece joins the editor's text, so it is not put into its shortest form here.
String LatinAmountPiece(const String& Piece) {
  String s = Trim(Piece);
  for (Char& c : s) {
    if (c >= u'\u06F0' && c <= u'\u06F9') c = Char(u'0' + (c - u'\u06F0'));
    else if (c >= u'\u0660' && c <= u'\u0669') c = Char(u'0' + (c - u'\u0660'));
    else if (c == u'\u066B') c = u'.';
  }
  return s;
}

}  // namespace

void TfrmTessorMain::HookItemGrid() {
  FRowsHistory = std::make_unique<TItemRowsHistory>();
  Gride1->SetInvalidEntryIcon(ieWarning);
  // A right click makes the clicked cell current (a click inside the selection keeps it), so
  // the context menu acts on the row the user sees.
  Gride1->MouseActions()->SetSelectOnRightClick(true);
  Gride1->OnRightClickCell = [this](TObject* Sender, Integer ARow, Integer ACol) {
    Gride1ClickCell(Sender, ARow, ACol);
  };
  Gride1->OnGetEditorType = [this](TObject*, Integer ACol, Integer ARow, TEditorType& Kind) {
    if (IsAmountColumn(ACol)) Kind = AmountColumnAllowsDecimal(ACol) ? edPositiveFloat : edPositiveNumeric;
    // The editor writes into its cell as it is typed into: what the cell held comes from here.
    FEditOrigin = {ACol, ARow, Gride1->Cells(ACol, ARow)};
  };
  Gride1->OnCellValidate = [this](TObject*, Integer ACol, Integer ARow, String& Value, bool& Valid) {
    ValidateItemCell(ACol, ARow, Value, Valid);
  };
  Gride1->OnClipboardBeforePasteCell = [this](TObject*, Integer ACol, Integer, String& Value, bool& Allow) {
    if (!IsAmountColumn(ACol)) return;
    const String piece = LatinAmountPiece(Value);
    const TAmountCheck check = CheckAmount(piece, AmountColumnAllowsDecimal(ACol));
    if (check.Valid) {
      Value = piece;
      return;
    }
    Allow = false;
    RefuseAmount(Value, check.Error);
  };
  Gride1->OnClipboardPaste = [this](TObject* Sender, bool& Allow) {
    if (Sender != Gride1) return;  // a paste into the editor is checked piece by piece
    Allow = GridPasteAllowed();
    if (Allow) RecordItemRows();
  };
  Gride1->OnClipboardCut = [this](TObject* Sender, bool&) {
    if (Sender == Gride1) RecordItemRows();
  };
  Gride1->OnCanInsertRow = [this](TObject*, Integer, bool&) { RecordItemRows(); };
  Gride1->OnCanDeleteRow = [this](TObject*, Integer, bool&) { RecordItemRows(); };
  Gride1->OnCanAddRow = [this](TObject*, bool&) { RecordItemRows(); };
  Gride1->OnRowMove = [this](TObject*, Integer, bool&) { RecordItemRows(); };
  // The light red of an invalid amount; the current row takes the active row's colour over
  // it, so the text turns dark red as well.
  Gride1->OnGetCellColor = [this](TObject*, Integer ARow, Integer ACol, TGridDrawState, TBrush* ABrush, TFont* AFont) {
    if (!IsAmountColumn(ACol) || !ItemRowInvalid(ARow)) return;
    ABrush->SetColor(InvalidAmountColor);
    AFont->SetColor(clMaroon);
  };
  // Undo: the focused edit's typing first, then the item rows' last change.
  auto* undo = dynamic_cast<TEditUndo*>(FindComponent(u"EditUndo1"));
  if (!undo) return;
  undo->OnUpdate = [this, undo](TObject*) { undo->SetEnabled(FocusedEditCanUndo() || CanUndoItemRows()); };
  undo->OnExecute = [this](TObject*) {
    if (FocusedEditCanUndo())
      dynamic_cast<TCustomEdit*>(ActiveControl())->Undo();
    else
      UndoItemRows();
  };
}

// ---------------------------------------------------------------------------------------------
// Amounts

void TfrmTessorMain::ValidateItemCell(Integer ACol, Integer ARow, String& Value, bool& Valid) {
  if (IsAmountColumn(ACol)) {
    const TAmountCheck check = CheckAmount(Value, AmountColumnAllowsDecimal(ACol));
    if (!check.Valid) {
      // The grid puts the cell's value back, keeps the editor open and shows why.
      Valid = false;
      Gride1->SetInvalidEntryTitle(u"«" + Value + u"» پذیرفته نشد");
      Gride1->SetInvalidEntryText(AmountErrorText(check.Error));
      return;
    }
    Value = check.Value;
  }
  if (FRestoringRows || FLoading || !FRowsHistory) return;
  TItemRowsState before = ItemRowsState();
  String was = Gride1->Cells(ACol, ARow);
  if (FEditOrigin.Col == ACol && FEditOrigin.Row == ARow) was = FEditOrigin.Text;
  if (Value == was) return;
  if (ARow >= 1 && size_t(ARow) <= before.Rows.size() && ACol >= FirstKeptColumn && ACol <= LastKeptColumn)
    before.Rows[size_t(ARow - 1)][size_t(ACol - FirstKeptColumn)] = was;
  before.Col = ACol;
  before.Row = ARow;
  FRowsHistory->Record(std::move(before));
  FEditOrigin.Text = Value;
}

void TfrmTessorMain::RefuseAmount(const String& Text, TAmountError Error) {
  MessageBeep(0);
  Gride1->SetInvalidEntryTitle(u"«" + Text + u"» پذیرفته نشد");
  Gride1->SetInvalidEntryText(AmountErrorText(Error));
  Gride1->ShowInvalidEntryBalloon();
}

bool TfrmTessorMain::GridPasteAllowed() {
  // The clipboard's cells land from the selection's top left, tab to the next column, line
  // break to the next row, as the grid places them.
  String text = Clipboard()->AsText();
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  const TGridRect sel = Gride1->Selection();
  Integer r = sel.Top, c = sel.Left;
  String cell;
  auto check = [&]() {
    const Integer rc = Gride1->DisplayToRealCol(c);
    if (IsAmountColumn(rc)) {
      const TAmountCheck a = CheckAmount(cell, AmountColumnAllowsDecimal(rc));
      if (!a.Valid) {
        MessageBox(u"«" + cell + u"» در ردیف " + IntToStr(r) + u" چسبانده نشد: " + AmountErrorText(a.Error),
                   Application->Title(), MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT);
        return false;
      }
    }
    cell.clear();
    return true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const Char ch = text[i];
    if (ch == u'\t' || ch == u'\r' || ch == u'\n') {
      if (!check()) return false;
      if (ch == u'\t') {
        ++c;
      } else {
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        ++r;
        c = sel.Left;
      }
    } else {
      cell += ch;
    }
  }
  return check();
}

std::vector<TItemAmounts> TfrmTessorMain::ItemAmounts() const {
  std::vector<TItemAmounts> rows;
  for (Integer r = 1; r <= Gride1->RowCount() - 2; ++r)
    rows.push_back({Gride1->Cells(QuantityColumn, r), Gride1->Cells(PriceColumn, r), Gride1->Cells(LineTotalColumn, r)});
  return rows;
}

Currency TfrmTessorMain::ItemsSum() {
  const TItemTotals t = ComputeItemTotals(ItemAmounts(), Action(u"actAutoMulti")->Checked());
  if (t.Overflow) throw EOverflow(u"جمع مبالغ تسور بیش از حد مجاز است");
  return Currency::FromRaw(t.TotalSum);
}

Currency TfrmTessorMain::ApplyItemTotals(bool AutoMulti) {
  const TItemTotals t = ComputeItemTotals(ItemAmounts(), AutoMulti);
  if (t.Overflow) throw EOverflow(u"جمع مبالغ تسور بیش از حد مجاز است");
  for (size_t i = 0; i < t.Shown.size(); ++i) {
    const Integer r = Integer(i) + 1;
    const TItemAmounts& s = t.Shown[i];
    const std::pair<Integer, const String*> cells[] = {
        {QuantityColumn, &s.Quantity}, {PriceColumn, &s.Price}, {LineTotalColumn, &s.Total}};
    for (auto [c, text] : cells)
      if (Gride1->Cells(c, r) != *text) Gride1->SetCells(c, r, *text);
  }
  std::vector<bool> invalid(size_t(Gride1->RowCount()), false);
  std::copy(t.Invalid.begin(), t.Invalid.end(), invalid.begin() + 1);
  if (invalid != FInvalidRows) {
    FInvalidRows = std::move(invalid);
    Gride1->Invalidate();
  }
  const Integer last = Gride1->RowCount() - 1;
  Gride1->SetCells(QuantityColumn, last, AmountText(t.QuantitySum));
  Gride1->SetCells(LineTotalColumn, last, AmountText(t.TotalSum));
  return Currency::FromRaw(t.TotalSum);
}

bool TfrmTessorMain::ItemRowInvalid(Integer ARow) const {
  return ARow >= 0 && size_t(ARow) < FInvalidRows.size() && FInvalidRows[size_t(ARow)];
}

// ---------------------------------------------------------------------------------------------
// Undo

TItemRowsState TfrmTessorMain::ItemRowsState() const {
  TItemRowsState s;
  for (Integer r = 1; r <= Gride1->RowCount() - 2; ++r) {
    std::vector<String> row;
    for (Integer c = FirstKeptColumn; c <= LastKeptColumn; ++c) row.push_back(Gride1->Cells(c, r));
    s.Rows.push_back(std::move(row));
  }
  s.Col = Gride1->Col();
  s.Row = Gride1->Row();
  return s;
}

void TfrmTessorMain::RecordItemRows() {
  if (FRowsHistory && !FRestoringRows && !FLoading) FRowsHistory->Record(ItemRowsState());
}

void TfrmTessorMain::ClearItemRowsHistory() {
  if (FRowsHistory) FRowsHistory->Clear();
}

bool TfrmTessorMain::CanUndoItemRows() const {
  return FRowsHistory && Notebook1->PageIndex() == 0 && FRowsHistory->CanUndo(ItemRowsState());
}

bool TfrmTessorMain::UndoItemRows() {
  TItemRowsState back;
  if (!CanUndoItemRows() || !FRowsHistory->Undo(ItemRowsState(), back)) return false;
  {
    TRestoreValue<bool> restoring(FRestoringRows, true);
    const bool editing = Gride1->EditMode();
    if (editing) Gride1->HideInplaceEdit();
    {
      Gride1->BeginUpdate();
      TScopeExit endUpdate([this] { Gride1->EndUpdate(); });
      Gride1->SetRowCount(std::max<Integer>(Integer(back.Rows.size()), 1) + 2);
      for (size_t i = 0; i < back.Rows.size(); ++i)
        for (Integer c = FirstKeptColumn; c <= LastKeptColumn; ++c)
          Gride1->SetCells(c, Integer(i) + 1, back.Rows[i][size_t(c - FirstKeptColumn)]);
    }
    Gride1->GotoCell(std::clamp(back.Col, 1, Gride1->ColCount() - 1), std::clamp(back.Row, 1, Gride1->RowCount() - 2));
    CalcAll();
    if (editing) Gride1->ShowInplaceEdit();
  }
  FDocModified = true;
  return true;
}

bool TfrmTessorMain::FocusedEditCanUndo() const {
  auto* e = dynamic_cast<TCustomEdit*>(ActiveControl());
  return e && e->HandleAllocated() && e->Focused() && e->CanUndo() && !e->ReadOnly();
}
