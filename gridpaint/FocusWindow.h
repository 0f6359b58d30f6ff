// The translucent frame shown around the cell being edited while FocusHelper.Enabled:
// TGridFocusWindow (the borderless window, one per grid), TGridAlphaMask (a 32-bit bitmap with
// pre-multiplied alpha and a constant opacity), MakeRoundRectMask and BlurBitmap (the soft
// rounded ring the mask is made of), and ShowFocusWindow, MoveFocusWindow, HideFocusWindow and
// ApplyAlphaMask. The grid's paint step shows, moves and hides the window as its editor comes
// and goes.
#pragma once

#include "grid/core/model/StringGrid.h"

class TGridFocusWindow : public TCustomControl {
  TESSOR_CLASS(TGridFocusWindow, TCustomControl)
 public:
  explicit TGridFocusWindow(TComponent* AOwner);
  ~TGridFocusWindow() override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TComponent* FGrid;  // the owner, kept: a component loses its owner before it is freed
};

class TGridAlphaMask : public TBitmap {
  TESSOR_CLASS(TGridAlphaMask, TBitmap)
 public:
  TGridAlphaMask();
  Byte Opacity() const { return FOpacity; }
  void SetOpacity(Byte Value) { FOpacity = Value; }
  // Takes Bitmap's size and colours, each pixel's alpha the red byte of Mask's pixel, the
  // colours pre-multiplied by it. Only a 24-bit Bitmap (and Mask) is merged. Color is not used.
  void MergeMask(TBitmap* Mask, TBitmap* Bitmap, TColor Color);
  void Assign(TPersistent* Source) override;

 private:
  Byte FOpacity = 255;
};

// Bitmap becomes a 24-bit Width x Height black picture with a white rounded rectangle (a ring
// PenWidth wide, or filled when PenWidth < 1) two pixels inside its edges, blurred by Radius.
void MakeRoundRectMask(TBitmap* Bitmap, Integer Width, Integer Height, Integer PenWidth, Integer CornerSize,
                       double Radius);
// Gaussian blur of a 24-bit bitmap; raises "Blur only works for 24-bit bitmaps" for others.
// Rows and columns more than 20 pixels from the edges take the blurred row and column 15:
// meant for masks whose middle is uniform.
void BlurBitmap(TBitmap* Bitmap, double Radius);

void ShowFocusWindow(TRavUvuzovOvaz* Grid, TRect CellRect);
void MoveFocusWindow(TRavUvuzovOvaz* Grid);
void HideFocusWindow(TRavUvuzovOvaz* Grid);
void ApplyAlphaMask(HWND Window, TGridAlphaMask* Mask);
// The grid's focus window; nullptr before it was first shown.
TGridFocusWindow* FocusWindowOf(TRavUvuzovOvaz* Grid);
// The grid whose focus window is shown, or nullptr.
TRavUvuzovOvaz* FocusWindowGrid();
// The hook that keeps the shown focus window on its cell while windows of the thread move
// (installed by the paint unit's start-up, removed by its shutdown).
void InstallFocusWindowHook();
void RemoveFocusWindowHook();
// What the paint step does: the window around the edited cell while FocusHelper.Enabled and
// an editor is open, none otherwise.
void UpdateFocusWindow(TRavUvuzovOvaz* Grid);
