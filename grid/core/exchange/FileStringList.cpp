/*
 * Supplies the implementation side of TFileStringList's TESSOR_CLASS declaration; its methods are
 * inline in the header.
 */
#include "grid/core/exchange/FileStringList.h"

TESSOR_IMPLEMENT_CLASS(TFileStringList, TStringList)
