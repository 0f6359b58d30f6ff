/*
 * Gives TfrxView its runtime class entry, with TfrxReportComponent as parent.
 */
#include "report/model/Views.h"

TESSOR_IMPLEMENT_CLASS(TfrxView, TfrxReportComponent)
