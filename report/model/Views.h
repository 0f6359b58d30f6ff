// The visible report object: TfrxView, with its alignment inside the parent.
#pragma once

#include "report/model/ReportComponents.h"

TESSOR_ENUM(TfrxAlign, baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient)

class TfrxView : public TfrxReportComponent {
  TESSOR_CLASS(TfrxView, TfrxReportComponent)
 public:
  // Printed copies are recorded with all their attributes unless the class knows better.
  explicit TfrxView(TComponent* AOwner) : TfrxReportComponent(AOwner) {
    FComponentStyle.Include(csDefaultDiff);
  }

  TfrxAlign Align() const { return FAlign; }
  void SetAlign(TfrxAlign Value) { FAlign = Value; }

 private:
  TfrxAlign FAlign = baNone;
};
