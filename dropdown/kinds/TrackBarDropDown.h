// The track bar drop-down TAdvTrackBarDropDown: an integer edit whose popup holds a track bar.
// The value is Position; the track bar, Up and Down in the edit, and a sideways drag over the
// edit change it. TrackBarDragStep and ReadTrackPosition hold the arithmetic and the reading
// of the edit's text.
#pragma once

#include "dropdown/edit/DropDownEdit.h"

class TTrackBar;

// The new position after a drag of DX pixels: one step per PageSize pixels, the rest dropped.
// A page size of 0 or less counts as 1.
Integer TrackBarDragStep(Integer Position, Integer DX, Integer PageSize);
// The integer the text holds; false (Position untouched) for any other text.
bool ReadTrackPosition(const String& Text, Integer& Position);

// Class and property registration of the track bar and memo drop-downs.
void RegisterTrackBarDropDown();

class TAdvTrackBarDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvTrackBarDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvTrackBarDropDown(TComponent* AOwner);
  ~TAdvTrackBarDropDown() override;

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  Integer Frequency() const { return FFrequency; }
  void SetFrequency(Integer Value);
  TTrackBar* TrackBar() const { return FTrackBar; }
  TNotifyEvent OnTrackChange;
  void DropDownControlKeyDown(Word& Key, TShiftState Shift) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void Change() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void TrackBarChanged(TObject* Sender);
  void SetTrackBarFrequency();
  TTrackBar* FTrackBar = nullptr;  // owned as a component
  Integer FMin = 0;
  Integer FFrequency = 1;
  Integer FPageSize = 2;
  Integer FMax = 10;
  Integer FPosition = 0;
  bool FMouseDraging = false;
  Integer FMouseX = 0;
};
