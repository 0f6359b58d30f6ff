// TVurAzurUndoRedo: the history of cell value changes of one grid, undone and redone one change
// or one sequence at a time. A new change after undoing discards what could still be redone,
// so a redo never writes a value that belongs to a history that was abandoned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Component.h"

class TBaseGrid;

using TVurAzurUndoRedoEvent = std::function<void(TObject* Sender, TBaseGrid* Grid, Integer Col, Integer Row,
                                                 const String& OrigValue, const String& NewValue)>;

// Row is the real row of the cell (hidden rows counted), Col its real column.
struct TUndoRedoItem {
  Integer Row = -1;
  Integer Col = -1;
  String Value;
  String OrigValue;
  bool SequenceStart = false;
  bool SequenceStop = false;
};

class TVurAzurUndoRedo : public TComponent {
  TESSOR_CLASS(TVurAzurUndoRedo, TComponent)
 public:
  explicit TVurAzurUndoRedo(TComponent* AOwner);
  ~TVurAzurUndoRedo() override;

  virtual void RegisterChange(Integer ACol, Integer ARow, const String& OldValue, const String& NewValue);
  virtual void StartSequence();
  virtual void StopSequence();
  void Undo();
  void Redo();
  void Reset();
  // Keeps the entries in step with rows and columns that moved: Map gets each entry's column
  // and row and changes them, or answers False for a cell that no longer exists (the entry is
  // dropped; what was undoable stays undoable).
  void RemapCells(const std::function<bool(Integer& Col, Integer& Row)>& Map);
  bool CanUndo() const { return FLevel > 0; }
  bool CanRedo() const { return FLevel < Count(); }

  Integer Count() const { return Integer(FItems.size()); }
  const TUndoRedoItem& Items(Integer Index) const { return FItems.at(size_t(Index)); }
  Integer Level() const { return FLevel; }
  Integer MaxLevel() const { return FMaxLevel; }
  void SetMaxLevel(Integer Value) { FMaxLevel = Value < 0 ? 0 : Value; }
  TBaseGrid* Grid() const { return FGrid; }
  // Set by the grid that links the component.
  void SetGrid(TBaseGrid* Value) { FGrid = Value; }

  TVurAzurUndoRedoEvent OnUndo;
  TVurAzurUndoRedoEvent OnRedo;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void Append(TUndoRedoItem Item);
  void UndoEntry(const TUndoRedoItem& E);
  void RedoEntry(const TUndoRedoItem& E);
  std::vector<TUndoRedoItem> FItems;
  TBaseGrid* FGrid = nullptr;
  Integer FLevel = 0;
  Integer FMaxLevel = 0;
};
