/*
 * Implements the class information of the two band types.
 */
#include "report/model/Bands.h"

TESSOR_IMPLEMENT_CLASS(TfrxBand, TfrxReportComponent)
TESSOR_IMPLEMENT_CLASS(TfrxNullBand, TfrxBand)
