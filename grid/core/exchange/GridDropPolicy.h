// What a drop does to the grid: TGridDropTarget (text, cell streams, columns, rich text, web
// addresses and files dropped from other windows and programs; the drop arrows and scrolling
// near the edges while dragging) and its registration for the grid's window.
#pragma once

#include <functional>

#include "grid/core/exchange/GridDragDrop.h"

// What a dropped file is, told by its extension alone ("data.csv.bak" is none of them).
enum class TDroppedFileKind { None, CSV, Spreadsheet };
TDroppedFileKind DroppedFileKind(const String& FileName);

class TGridDropTarget : public TASGDropTarget {
 public:
  explicit TGridDropTarget(TRavUvuzovOvaz* AGrid);
  // A dropped file replaces the grid's cells, so the user is asked first (a question box by
  // default; tests and applications may answer instead).
  std::function<bool(const String& FileName)> ConfirmReplace;
  // Loads a dropped CSV or spreadsheet file into the grid in place of the grid's own loaders.
  std::function<void(TDroppedFileKind Kind, const String& FileName)> LoadFile;

  // The hooks, public so that a drop can be played without a desktop drag.
  void DropText(TPoint Pt, const String& Text) override;
  void DropStream(TPoint Pt, TMemoryStream* Stream) override;
  void DropCol(TPoint Pt, Integer Col) override;
  void DropRTF(TPoint Pt, const String& Text) override;
  void DropFiles(TPoint Pt, TStrings* Files) override;
  void DropURL(TPoint Pt, const String& Text) override;
  void DragMouseMove(TPoint Pt, bool& Allow, TDropFormats Formats) override;
  void DragMouseLeave() override;

 private:
  // The cell under a screen point; false outside the cells. Below the last row with
  // OleEntireRows and OleAppendRows, the last row in append mode.
  bool CellAt(TPoint Pt, Integer& ACol, Integer& ARow, bool& Append, bool Columns = false);
  // Scrolls one row or column when the pointer is at the edge of the cells shown.
  void ScrollNear(TPoint Client, Integer ACol, Integer ARow);
  void ShowArrows(bool Allow, bool Columns, Integer ACol, Integer ARow, bool Append);
  // Whether a dropped file of this kind can be loaded, and its loading.
  bool Loadable(TDroppedFileKind Kind) const;
  void LoadDropped(TDroppedFileKind Kind, const String& FileName);
  TRavUvuzovOvaz* FGrid;
  Integer FTicks = 0;
};

// Registers (On) or revokes the grid's drop target for its window; whether drops now arrive.
bool SetGridOleDropTarget(TRavUvuzovOvaz* Grid, bool On);
