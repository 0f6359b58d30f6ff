#include "report/model/ReportPages.h"

TESSOR_IMPLEMENT_CLASS(TfrxPage, TfrxComponent)
TESSOR_IMPLEMENT_CLASS(TfrxDialogPage, TfrxPage)
