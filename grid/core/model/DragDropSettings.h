// TDragDropSettings, the grid's DragDropSettings: which drags the grid starts and which drops it
// takes from other windows and programs, and the drop target registered for its window; with the
// events of those drags and drops and TArrowDirection, the arrows that mark where a moved or
// dropped row or column lands (MoveFeedback.h). The drags and drops themselves are in the
// exchange folder (GridDragDrop.h, GridDropPolicy.h).
#pragma once

#include <functional>
#include <memory>

#include "grid/core/model/DragAndDrop.h"

class TRavUvuzovOvaz;

TESSOR_ENUM(TArrowDirection, arrUp, arrDown, arrLeft, arrRight)

using TOleDragEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& Data, bool& Allow)>;
using TOleDragStartEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol)>;
using TOleDragStopEvent = std::function<void(TObject* Sender, Integer OLEEffect)>;

// A boolean setting with its field, getter and plain setter.
#define TESSOR_DRAG_OPTION(Name, Default)            \
 public:                                             \
  bool Name() const { return F##Name; }              \
  void Set##Name(bool Value) { F##Name = Value; }    \
                                                     \
 private:                                            \
  bool F##Name = Default;

// A setting of the drop target: the grid's registration follows each change.
#define TESSOR_DRAG_TARGET_OPTION(Name, Default)                     \
 public:                                                             \
  bool Name() const { return F##Name; }                              \
  void Set##Name(bool Value) {                                       \
    F##Name = Value;                                                 \
    DropTargetChanged();                                             \
  }                                                                  \
                                                                     \
 private:                                                            \
  bool F##Name = Default;

class TDragDropSettings : public TPersistent {
  TESSOR_CLASS(TDragDropSettings, TPersistent)
  TESSOR_DRAG_OPTION(ShowCells, true)
  TESSOR_DRAG_TARGET_OPTION(OleAcceptFiles, true)
  TESSOR_DRAG_TARGET_OPTION(OleAcceptText, true)
  TESSOR_DRAG_TARGET_OPTION(OleAcceptURLs, true)
  TESSOR_DRAG_OPTION(OleAppendRows, false)
  TESSOR_DRAG_TARGET_OPTION(OleColumnDragDrop, false)
  TESSOR_DRAG_TARGET_OPTION(OleColumnReorder, false)
  TESSOR_DRAG_OPTION(OleColumnsOnly, false)
  TESSOR_DRAG_OPTION(OleCopyAlways, false)
  TESSOR_DRAG_TARGET_OPTION(OleDropTarget, false)
  TESSOR_DRAG_OPTION(OleDropSource, false)
  TESSOR_DRAG_OPTION(OleEntireRows, false)
  TESSOR_DRAG_OPTION(OleInsertRows, false)
  TESSOR_DRAG_OPTION(OleRemoveRows, false)
 public:
  explicit TDragDropSettings(TRavUvuzovOvaz* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  bool OleDropRTF() const { return FOleDropRTF; }
  // Also switches rich text in drags and drops on or off.
  void SetOleDropRTF(bool Value);
  // The drop target registered for the grid's window (GridDropPolicy.h), null when none.
  TASGDropTarget* GridDropTarget() const { return FGridDropTarget.get(); }
  void SetGridDropTarget(std::unique_ptr<TASGDropTarget> Value) { FGridDropTarget = std::move(Value); }

 private:
  // Registers or revokes the grid's drop target, or copies the accepted drops to it.
  void DropTargetChanged();
  TRavUvuzovOvaz* FOwner;
  bool FOleDropRTF = false;
  std::unique_ptr<TASGDropTarget> FGridDropTarget;
};

#undef TESSOR_DRAG_OPTION
#undef TESSOR_DRAG_TARGET_OPTION

void RegisterDragDropSettingsProps();
