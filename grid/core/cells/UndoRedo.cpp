/*
 * Records cell changes in one list and replays them backwards or forwards on the grid. FLevel
 * splits the list: entries below it can be undone, those from it on can be redone, and a new entry
 * discards the latter. Start and stop markers are entries of the same list, bracketing changes
 * that one call replays together.
 */
#include "grid/core/cells/UndoRedo.h"

#include "grid/core/cells/CellModel.h"

TESSOR_IMPLEMENT_CLASS(TVurAzurUndoRedo, TComponent)

TVurAzurUndoRedo::TVurAzurUndoRedo(TComponent* AOwner) : TComponent(AOwner) {}

TVurAzurUndoRedo::~TVurAzurUndoRedo() {
  // The grid's pointer is cleared only while it still names this object, so another one attached
  // since stays in place.
  if (FGrid && FGrid->UndoRedo() == this) FGrid->SetUndoRedo(nullptr);
}

void TVurAzurUndoRedo::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // After the grid is gone, undo and redo do nothing and the destructor no longer reaches for it.
  if (Operation == opRemove && AComponent == FGrid) FGrid = nullptr;
}

void TVurAzurUndoRedo::Append(TUndoRedoItem Item) {
  // What was undone is no longer redoable once something new happened.
  if (FLevel < Count()) FItems.erase(FItems.begin() + FLevel, FItems.end());
  // A lowered limit drops as many of the oldest entries as it takes.
  if (FMaxLevel > 0 && Count() >= FMaxLevel) FItems.erase(FItems.begin(), FItems.begin() + (Count() - FMaxLevel + 1));
  // The trim above leaves room for this entry: with a limit of 3 and 5 entries held, it drops 5 -
  // 3 + 1 = 3, and the push brings the count back to 3.
  FItems.push_back(std::move(Item));
  FLevel = Count();
}

void TVurAzurUndoRedo::RegisterChange(Integer ACol, Integer ARow, const String& OldValue, const String& NewValue) {
  TUndoRedoItem e;
  e.Col = ACol;
  e.Row = ARow;
  e.Value = NewValue;
  e.OrigValue = OldValue;
  Append(std::move(e));
}

void TVurAzurUndoRedo::StartSequence() {
  TUndoRedoItem e;
  e.SequenceStart = true;
  Append(std::move(e));
}

void TVurAzurUndoRedo::StopSequence() {
  TUndoRedoItem e;
  e.SequenceStop = true;
  Append(std::move(e));
}

namespace {
bool IsMarker(const TUndoRedoItem& E) { return E.SequenceStart || E.SequenceStop; }
}  // namespace

void TVurAzurUndoRedo::UndoEntry(const TUndoRedoItem& E) {
  if (IsMarker(E) || !FGrid || E.Col < 0 || E.Row < 0) return;
  // Entries hold real rows; a row hidden meanwhile is left alone, as is a cell that no longer
  // exists.
  const Integer row = FGrid->ShownRowOfReal(E.Row);
  if (row < 0 || row >= FGrid->RowCount() || E.Col >= FGrid->TotalColCount()) return;
  const String orig = E.OrigValue;
  if (OnUndo) OnUndo(this, FGrid, E.Col, row, FGrid->Cells(E.Col, row), orig);
  FGrid->UndoCellValue(E.Col, row, orig);
  Integer dc = FGrid->DisplColIndex(E.Col);
  // A column that is not shown leaves the current column as it was; the row still moves.
  if (dc >= 0 && dc < FGrid->ColCount()) FGrid->SetCol(dc);
  FGrid->SetRow(row);
}

void TVurAzurUndoRedo::RedoEntry(const TUndoRedoItem& E) {
  if (IsMarker(E) || !FGrid || E.Col < 0 || E.Row < 0) return;
  const Integer row = FGrid->ShownRowOfReal(E.Row);
  if (row < 0 || row >= FGrid->RowCount() || E.Col >= FGrid->TotalColCount()) return;
  const String value = E.Value;
  if (OnRedo) OnRedo(this, FGrid, E.Col, row, FGrid->Cells(E.Col, row), value);
  FGrid->UndoCellValue(E.Col, row, value);
  Integer dc = FGrid->DisplColIndex(E.Col);
  if (dc >= 0 && dc < FGrid->ColCount()) FGrid->SetCol(dc);
  FGrid->SetRow(row);
}

void TVurAzurUndoRedo::Undo() {
  if (!FGrid || FLevel <= 0 || FLevel > Count()) return;
  if (FItems[size_t(FLevel - 1)].SequenceStop) {
    --FLevel;
    // For start, A, B, stop at level 4, B is undone at level 3 and A at 2, then the start marker
    // ends the loop at 1 and the level drops to 0. If the limit has already dropped the start
    // marker, the loop ends at 0.
    while (FLevel > 0 && !FItems[size_t(FLevel - 1)].SequenceStart) {
      UndoEntry(FItems[size_t(FLevel - 1)]);
      --FLevel;
    }
    if (FLevel > 0) --FLevel;  // the start marker
    FGrid->Invalidate();
  } else {
    UndoEntry(FItems[size_t(FLevel - 1)]);
    --FLevel;
  }
}

void TVurAzurUndoRedo::Redo() {
  if (!FGrid || FLevel < 0 || FLevel >= Count()) return;
  const TUndoRedoItem& e = FItems[size_t(FLevel)];
  ++FLevel;
  if (e.SequenceStart) {
    // A sequence with no stop marker is redone to the end of the list.
    while (FLevel < Count() && !FItems[size_t(FLevel)].SequenceStop) {
      RedoEntry(FItems[size_t(FLevel)]);
      ++FLevel;
    }
    if (FLevel < Count()) ++FLevel;  // the stop marker
    FGrid->Invalidate();
  } else {
    RedoEntry(e);
  }
}

void TVurAzurUndoRedo::RemapCells(const std::function<bool(Integer& Col, Integer& Row)>& Map) {
  std::vector<TUndoRedoItem> kept;
  kept.reserve(FItems.size());
  Integer level = FLevel;
  for (size_t i = 0; i < FItems.size(); ++i) {
    TUndoRedoItem& e = FItems[i];
    if (!e.SequenceStart && !e.SequenceStop && e.Col >= 0 && e.Row >= 0 && !Map(e.Col, e.Row)) {
      // Compared with the untouched FLevel, since i counts old positions. At level 3, dropping
      // entries 1 and 4 lowers the level to 2: only entry 1 lay on the undo side.
      if (Integer(i) < FLevel) --level;
      continue;
    }
    kept.push_back(std::move(e));
  }
  FItems = std::move(kept);
  FLevel = level;
}

void TVurAzurUndoRedo::Reset() {
  FItems.clear();
  FLevel = 0;
}
