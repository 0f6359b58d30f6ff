// TCustomMaskEdit and TMaskEdit: the edit control with an edit mask. The mask (see
// platform/rtl/MaskUtils.h) shapes what the edit shows: a value written through Text is laid
// into the mask, EditText is the text as shown, literals included.
#pragma once

#include "platform/ui/standard/StandardControls.h"

class TCustomMaskEdit : public TCustomEdit {
  TESSOR_CLASS(TCustomMaskEdit, TCustomEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  String EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  // The text as the edit shows it, literals included.
  String EditText() const { return GetText(); }
  // Lays Value into the mask (unchanged without one) and shows it.
  void SetEditText(const String& Value);
  bool IsMasked() const { return !FEditMask.empty(); }

 private:
  String FEditMask;
};

class TMaskEdit : public TCustomMaskEdit {
  TESSOR_CLASS(TMaskEdit, TCustomMaskEdit)
 public:
  explicit TMaskEdit(TComponent* AOwner);
};

// Class and property registration of the mask edit (called from the window layer's start-up).
void InitMaskEditUnit();
void DoneMaskEditUnit();
