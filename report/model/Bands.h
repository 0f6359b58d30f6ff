// Bands: the horizontal strips of a report page that hold views, and the null band.
#pragma once

#include "report/model/ReportComponents.h"

class TfrxBand : public TfrxReportComponent {
  TESSOR_CLASS(TfrxBand, TfrxReportComponent)
 public:
  explicit TfrxBand(TComponent* AOwner) : TfrxReportComponent(AOwner) {}
};

// The band that holds objects printed outside any band.
class TfrxNullBand : public TfrxBand {
  TESSOR_CLASS(TfrxNullBand, TfrxBand)
 public:
  explicit TfrxNullBand(TComponent* AOwner) : TfrxBand(AOwner) {}
};
