/*
 * Turns a reader's cell-by-cell stores into block stores of neighbouring cells in one row. Load
 * asks Gathers about each cell and either adds its text to the pending run or passes it to the
 * grid at once; Flush writes the run out.
 */
#include "grid/core/exchange/GridRowLoader.h"

#include <span>
#include <typeinfo>
#include <utility>

TGridRowLoader::TGridRowLoader(TRavUvuzovOvaz* Grid, THook Hook)
    : FGrid(Grid), FHook(Hook), FPlainClass(typeid(*Grid) == typeid(TRavUvuzovOvaz)) {}

bool TGridRowLoader::Gathers(Integer ACol, Integer ARow) const {
  if (FHook == THook::LoadCell) return FPlainClass && !FGrid->OnLoadCell && ACol >= 0 && ARow >= 0;
  // SetCellEx stores a cell without properties as its raw text; the hidden last row tells the
  // grid of every change.
  return ACol >= 0 && ARow >= 0 && ACol < FGrid->TotalColCount() && ARow < FGrid->RowCount() &&
         !FGrid->FindCellProperties(ACol, ARow) && !(FGrid->HideLastRow() && ARow + 1 == FGrid->RowCount());
}

void TGridRowLoader::Load(Integer ACol, Integer ARow, String& Text) {
  if (!Gathers(ACol, ARow)) {
    // The pending run goes in first, so the grid receives the cells in reading order.
    Flush();
    if (FHook == THook::LoadCell) FGrid->LoadCell(ACol, ARow, Text);
    else FGrid->SetCellEx(ACol, ARow, Text);
    return;
  }
  // With FCol 2 and three texts kept, only column 5 of the same row extends the run.
  if (FCount && (ARow != FRow || ACol != FCol + Integer(FCount))) Flush();
  if (!FCount) {
    FCol = ACol;
    FRow = ARow;
  }
  if (FTexts.size() == FCount) FTexts.emplace_back();
  std::swap(FTexts[FCount++], Text);
}

void TGridRowLoader::Flush() {
  if (!FCount) return;
  const size_t n = FCount;
  FCount = 0;
  FGrid->SetRowCells(FCol, FRow, std::span<const String>(FTexts.data(), n));
}
