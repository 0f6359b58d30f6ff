// The grid as the source of drags to other windows and programs: TGridDropSource (moves the
// floating picture of the dragged cells with the pointer and frees it at the end) and the hooks
// that make the drag button (TMoveButtonHooks). The grid's settings for drags and drops are
// TDragDropSettings (DragDropSettings.h). The drag start itself is the grid's mouse handling.
#pragma once

#include "grid/core/model/DragAndDrop.h"
#include "grid/core/model/GridOptions.h"

class TRavUvuzovOvaz;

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

