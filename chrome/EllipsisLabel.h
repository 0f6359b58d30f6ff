// TEllipsLabel: a label that can shorten a caption that does not fit with an ellipsis at its end
// or in the middle of a path (EllipsType). The caption itself is never changed.
#pragma once

#include "platform/ui/standard/StandardControls.h"

TESSOR_ENUM(TEllipsType, etNone, etEndEllips, etPathEllips)

class TEllipsLabel : public TLabel {
  TESSOR_CLASS(TEllipsLabel, TLabel)
 public:
  explicit TEllipsLabel(TComponent* AOwner);
  TEllipsType EllipsType() const { return FEllipsType; }
  void SetEllipsType(TEllipsType Value);
  virtual Integer GetVersionNr() { return 0x01000000; }
  // Four dot-separated bytes of GetVersionNr; setting it does nothing.
  String Version();
  void SetVersion(const String&) {}
  // The draw flags Paint uses (after the right-to-left adjustment).
  Integer DrawFlags() const;

 protected:
  void Paint() override;

 private:
  TEllipsType FEllipsType = etNone;
};

void RegisterEllipsLabel();
