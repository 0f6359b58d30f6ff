/*
 * Supplies the class implementation that TESSOR_IMPLEMENT_CLASS generates for TFileStringList over
 * TStringList.
 */
#include "grid/core/FileStringList.h"

TESSOR_IMPLEMENT_CLASS(TFileStringList, TStringList)
