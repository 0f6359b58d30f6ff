// Pages, the children of a report: TfrxPage and the dialog page.
#pragma once

#include "report/model/ReportComponents.h"

class TfrxPage : public TfrxComponent {
  TESSOR_CLASS(TfrxPage, TfrxComponent)
 public:
  explicit TfrxPage(TComponent* AOwner) : TfrxComponent(AOwner) {}
};

// A window of dialog controls shown before a run. Positions of its objects are relative to it.
class TfrxDialogPage : public TfrxPage {
  TESSOR_CLASS(TfrxDialogPage, TfrxPage)
 public:
  explicit TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};
