// The grid as the source of drags to other windows and programs: TDragDropSettings (the
// grid's DragDropSettings) and TGridDropSource (moves the floating picture of the dragged cells
// with the pointer and frees it at the end). The drag start itself is the grid's mouse handling.
#pragma once

#include <functional>

#include "grid/core/model/DragAndDrop.h"
#include "grid/core/model/GridOptions.h"

class TRavUvuzovOvaz;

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

class TDragDropSettings : public TPersistent {
  TESSOR_CLASS(TDragDropSettings, TPersistent)
  TESSOR_DRAG_OPTION(ShowCells, true)
  TESSOR_DRAG_OPTION(OleAcceptFiles, true)
  TESSOR_DRAG_OPTION(OleAcceptText, true)
  TESSOR_DRAG_OPTION(OleAcceptURLs, true)
  TESSOR_DRAG_OPTION(OleAppendRows, false)
  TESSOR_DRAG_OPTION(OleColumnDragDrop, false)
  TESSOR_DRAG_OPTION(OleColumnReorder, false)
  TESSOR_DRAG_OPTION(OleColumnsOnly, false)
  TESSOR_DRAG_OPTION(OleCopyAlways, false)
  TESSOR_DRAG_OPTION(OleDropTarget, false)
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
  TRavUvuzovOvaz* FOwner;
  bool FOleDropRTF = false;
  std::unique_ptr<TASGDropTarget> FGridDropTarget;
};

#undef TESSOR_DRAG_OPTION

// How the grid makes its drag button and gives it a caption; the painting layer installs them.
struct TMoveButtonHooks {
  TCustomControl* (*Make)(TRavUvuzovOvaz* Grid) = nullptr;
  void (*SetCaption)(TCustomControl* Button, const String& Caption) = nullptr;
};
void SetMoveButtonHooks(const TMoveButtonHooks& Hooks);

class TGridDropSource : public TASGDropSource {
 public:
  explicit TGridDropSource(TRavUvuzovOvaz* AGrid) : FGrid(AGrid) {}
  DWORD LastEffect() const { return FLastEffect; }

 protected:
  void DragDropStop() override;
  void CurrentEffect(DWORD Effect) override;
  void QueryDrag() override;

 private:
  TRavUvuzovOvaz* FGrid;
  DWORD FLastEffect = DROPEFFECT_NONE;
};

void RegisterDragDropSettingsProps();
