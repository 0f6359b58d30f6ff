// The invoice window's item rows: amounts checked as they are typed, kept and pasted, the line
// totals and sums computed from what the cells hold (a row holding no valid amount is marked
// and counts in no sum), the right click that makes its row current, and the undo of changes
// to the rows (cell edits kept, pastes, rows inserted, deleted or moved, goods added).
#include <algorithm>

#include "app/AmountChecks.h"
#include "app/ItemRowsHistory.h"
#include "app/MainWindow.h"
#include "grid/core/editing/InplaceEditor.h"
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
  // The wheel scrolls the rows under the pointer; it never moves the current row, which would
  // store an open edit or move the cursor out of sight while another control has the focus.
  Gride1->MouseActions()->SetWheelAction(waScroll);
  Gride1->OnRightClickCell = [this](TObject* Sender, Integer ARow, Integer ACol) {
    Gride1ClickCell(Sender, ARow, ACol);
  };
  Gride1->OnGetEditorType = [this](TObject*, Integer ACol, Integer ARow, TEditorType&) {
    // Amount cells keep the plain editor: the grid's number kinds drop the Persian separators
    // without a word, so the characters are judged here (ItemKeyPress) by the rules of a paste.
    // The editor writes into its cell as it is typed into: what the cell held comes from here.
    FEditOrigin = {ACol, ARow, Gride1->Cells(ACol, ARow)};
  };
  // The first character reaches the grid, the next ones the editor.
  Gride1->OnKeyPress = [this](TObject*, Char& Key) { ItemKeyPress(Key); };
  Gride1->OnGetEditorProp = [this](TObject*, Integer ACol, Integer, TObject*) {
    UseColumnEntries(ACol);
    if (TCustomEdit* e = ItemEditor(); e && !e->OnKeyPress)
      e->OnKeyPress = [this](TObject*, Char& Key) { ItemKeyPress(Key); };
  };
  Gride1->OnCellValidate = [this](TObject*, Integer ACol, Integer ARow, String& Value, bool& Valid) {
    ValidateItemCell(ACol, ARow, Value, Valid);
  };
  Gride1->OnClipboardBeforePasteCell = [this](TObject*, Integer ACol, Integer ARow, String& Value, bool& Allow) {
    // The totals row is computed: a block pasted over it stops above it.
    if (FPastingRows && ARow >= Gride1->RowCount() - 1) {
      Allow = false;
      return;
    }
    const Integer col = Gride1->DisplayToRealCol(ACol);
    if (!IsAmountColumn(col)) return;
    const String piece = LatinAmountPiece(Value);
    TAmountCheck check = CheckAmount(piece, AmountColumnAllowsDecimal(col));
    // A pasted cell that would take a sum past the money range is refused as a typed one is.
    if (check.Valid && ItemValueOverflows(col, ARow, check.Value, false)) {
      check.Valid = false;
      check.Error = aeTotalTooLarge;
    }
    if (check.Valid) {
      Value = piece;
      return;
    }
    Allow = false;
    if (FPastingRows)
      FPasteRefused.push_back({ARow, col, Value, check.Error});
    else
      RefuseAmount(Value, check.Error);
  };
  Gride1->OnClipboardPaste = [this](TObject* Sender, bool& Allow) {
    // A single value pasted into the editor joins its text and is checked piece by piece;
    // cells (tabs or line breaks) go into the cells from the current one down, as many rows
    // as they are.
    if (Sender != Gride1) {
      String text = Clipboard()->AsText();
      while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
      if (text.find_first_of(u"\t\r\n") == String::npos) return;
    }
    Allow = false;
    PasteItemRows();
  };
  Gride1->OnClipboardCut = [this](TObject* Sender, bool&) {
    if (Sender == Gride1) RecordItemRows();
  };
  Gride1->OnCanInsertRow = [this](TObject*, Integer, bool&) {
    EndItemEdit(true);
    RecordItemRows();
  };
  Gride1->OnCanDeleteRow = [this](TObject*, Integer ARow, bool&) {
    EndItemEdit(ARow != Gride1->Row());
    RecordItemRows();
  };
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
    // A value whose line total, or whose share of a sum, would pass the money range is refused:
    // the row and the totals keep what they had.
    if (ItemValueOverflows(ACol, ARow, Value, true)) {
      Valid = false;
      Gride1->SetInvalidEntryTitle(u"«" + Value + u"» پذیرفته نشد");
      Gride1->SetInvalidEntryText(AmountErrorText(aeTotalTooLarge));
      return;
    }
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

bool TfrmTessorMain::ItemValueOverflows(Integer ACol, Integer ARow, const String& Value, bool Edited) const {
  if (ARow < 1 || ARow > Gride1->RowCount() - 2 || !IsAmountColumn(ACol)) return false;
  std::vector<TItemAmounts> rows = ItemAmounts();
  // The editor writes into its cell as it is typed into: the rows as they were hold what the
  // cell held before the edit.
  if (Edited && FEditOrigin.Col == ACol && FEditOrigin.Row == ARow) {
    TItemAmounts& r = rows[size_t(ARow - 1)];
    (ACol == QuantityColumn ? r.Quantity : ACol == PriceColumn ? r.Price : r.Total) = FEditOrigin.Text;
  }
  return ItemChangeOverflows(std::move(rows), size_t(ARow - 1), ACol, Value, Action(u"actAutoMulti")->Checked());
}

TCustomEdit* TfrmTessorMain::ItemEditor() const { return Gride1->NormalEdit(); }

void TfrmTessorMain::EndItemEdit(bool Keep) {
  if (!Gride1) return;
  if (Gride1->EditMode()) {
    VUzeVizozazOzav* e = Gride1->NormalEdit();
    const Integer col = Gride1->DisplayToRealCol(Gride1->Col()), row = Gride1->Row();
    const String held = Gride1->Cells(col, row);
    // The editor writes into its cell as it is typed into: an editor whose text is not its
    // cell's was left behind by a change made around it, and stores nothing.
    const bool inStep = e && e->Text() == held;
    if (Keep && inStep && Gride1->EditorStore(e->Text())) {
      Gride1->HideInplaceEdit();
    } else {
      // Dropped: the cell gets back what it held, and the editor forgets the typed text.
      TRestoreValue<bool> loading(FLoading, true);
      if (e) e->SetText(inStep ? Gride1->OriginalCellValue() : held);
      Gride1->EditorCancel(false);
      if (!inStep) Gride1->SetCells(col, row, held);
    }
  }
  // The editor stays shown between edits with the text of the cell it was opened on: closed
  // now, it opens again on what its cell holds after the change.
  if (Gride1->EditorMode()) Gride1->SetEditorMode(false);
}

void TfrmTessorMain::ItemKeyPress(Char& Key) {
  if (Key < u' ' || !Gride1->Options().Contains(goEditing)) return;
  const Integer col = Gride1->DisplayToRealCol(Gride1->Col());
  if (!IsAmountColumn(col)) return;
  // What the character joins: the editor's text without the selection it replaces (the first
  // character replaces the whole cell).
  String rest;
  TCustomEdit* e = ItemEditor();
  const bool editing = Gride1->EditMode() && e && e->Visible();
  if (editing) {
    const String text = e->Text();
    const size_t from = size_t(std::clamp(e->SelStart(), 0, Integer(text.size())));
    const size_t to = std::min(text.size(), from + size_t(std::max(e->SelLength(), 0)));
    rest = text.substr(0, from) + text.substr(to);
  }
  const TAmountError error = TypedAmountCharError(Key, rest, AmountColumnAllowsDecimal(col));
  if (error == aeNone) return;
  const Char refused = Key;
  Key = 0;
  // The balloon stands on the editor: a refused first character opens it on the cell's value.
  if (!editing) Gride1->ShowInplaceEdit();
  RefuseAmount(String(1, refused), error);
}

void TfrmTessorMain::RefuseAmount(const String& Text, TAmountError Error) {
  MessageBeep(0);
  Gride1->SetInvalidEntryTitle(u"«" + Text + u"» پذیرفته نشد");
  Gride1->SetInvalidEntryText(AmountErrorText(Error));
  Gride1->ShowInvalidEntryBalloon();
}

void TfrmTessorMain::PasteItemRows() {
  EndItemEdit(true);
  RecordItemRows();
  FPasteRefused.clear();
  {
    TRestoreValue<bool> pasting(FPastingRows, true);
    Gride1->PasteSelectionFromClipboard();
  }
  FDocModified = true;
  CalcAll();
  if (Gride1->Options().Contains(goAlwaysShowEditor) && !Gride1->EditMode()) Gride1->ShowInplaceEdit();
  if (FPasteRefused.empty()) return;
  // One balloon names every refused cell: its row, its text and why.
  String text;
  for (const TRefusedCell& r : FPasteRefused) {
    if (!text.empty()) text += u"\n";
    text += u"ردیف " + IntToStr(r.Row) + u"، " + Gride1->Cells(r.Col, 0) + u": «" + r.Text + u"» " +
            AmountErrorText(r.Error);
  }
  MessageBeep(0);
  Gride1->SetInvalidEntryTitle(FPasteRefused.size() == 1 ? u"یک خانه چسبانده نشد"
                                                         : IntToStr(Integer(FPasteRefused.size())) + u" خانه چسبانده نشد");
  Gride1->SetInvalidEntryText(text);
  // The balloon stands on the editor: opened on the current cell when the paste left none.
  if (!Gride1->EditMode()) Gride1->ShowInplaceEdit();
  Gride1->ShowInvalidEntryBalloon();
  FPasteRefused.clear();
}

std::vector<TItemAmounts> TfrmTessorMain::ItemAmounts() const {
  std::vector<TItemAmounts> rows;
  for (Integer r = 1; r <= Gride1->RowCount() - 2; ++r)
    rows.push_back({Gride1->Cells(QuantityColumn, r), Gride1->Cells(PriceColumn, r), Gride1->Cells(LineTotalColumn, r)});
  return rows;
}

Currency TfrmTessorMain::ItemsSum() {
  return Currency::FromRaw(ComputeItemTotals(ItemAmounts(), Action(u"actAutoMulti")->Checked()).TotalSum);
}

Currency TfrmTessorMain::ApplyItemTotals(bool AutoMulti) {
  // Rows that would take a sum past the money range are marked and left out, as rows without
  // valid amounts are: the cells, the totals row and the summary always speak of the same rows.
  const TItemTotals t = ComputeItemTotals(ItemAmounts(), AutoMulti);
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

void TfrmTessorMain::UseColumnEntries(Integer ACol) {
  if (ACol < 0 || ACol == FEntriesCol) return;
  TStringList* items = Gride1->LookupItems();
  if (FColumnEntries.size() <= size_t(std::max(ACol, FEntriesCol)))
    FColumnEntries.resize(size_t(std::max(ACol, FEntriesCol)) + 1);
  // What the grid remembered since the editor opened belongs to the column it opened in.
  if (FEntriesCol >= 0) {
    std::vector<String>& kept = FColumnEntries[size_t(FEntriesCol)];
    kept.clear();
    for (Integer i = 0; i < items->Count(); ++i) kept.push_back(items->Strings(i));
  }
  FEntriesCol = ACol;
  items->Clear();
  for (const String& entry : FColumnEntries[size_t(ACol)]) items->Add(entry);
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
    EndItemEdit(false);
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
    EndItemEdit(false);
  }
  FDocModified = true;
  return true;
}

bool TfrmTessorMain::FocusedEditCanUndo() const {
  auto* e = dynamic_cast<TCustomEdit*>(ActiveControl());
  return e && e->HandleAllocated() && e->Focused() && e->CanUndo() && !e->ReadOnly();
}
