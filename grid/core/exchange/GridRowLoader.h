// TGridRowLoader: the cell texts a file reader stores, gathered into whole rows.
#pragma once

#include <vector>

#include "grid/core/model/StringGrid.h"

// Stores the texts a reader reads, through the grid's LoadCell hook or through SetCellEx.
// While nothing can see single cells being stored (no OnLoadCell on a grid of the plain class,
// whose LoadCell no descendant replaces; for SetCellEx a cell without properties, not the hidden
// last row) the texts of a row read left to right wait until the row ends and go in as one
// block; any other cell goes through its hook at once. The reader flushes before anything that
// may look at the cells (events, messages) and at the end: what is not flushed is dropped.
class TGridRowLoader {
 public:
  enum class THook { LoadCell, SetCellEx };
  TGridRowLoader(TRavUvuzovOvaz* Grid, THook Hook);
  TGridRowLoader(const TGridRowLoader&) = delete;
  TGridRowLoader& operator=(const TGridRowLoader&) = delete;

  // Stores Text at the cell, or keeps it for the row: Text may be taken over (it is left with
  // some other text).
  void Load(Integer ACol, Integer ARow, String& Text);
  // The texts kept go into the grid.
  void Flush();

 private:
  bool Gathers(Integer ACol, Integer ARow) const;
  TRavUvuzovOvaz* FGrid;
  THook FHook;
  bool FPlainClass;
  Integer FCol = 0;
  Integer FRow = 0;
  size_t FCount = 0;
  std::vector<String> FTexts;  // the row's texts; the strings keep their room from row to row
};
