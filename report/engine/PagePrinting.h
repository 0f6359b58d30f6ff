// Printing of prepared pages (TfrxPreviewPages::Print): the sheet counting of the modes that
// cut one large page over several sheets or join several small pages on one sheet.
#pragma once

#include "platform/rtl/System.h"

// How many P3 fit P1 (X) and P4 fit P2 (Y), all in millimetres: a leftover of 11 mm or more
// takes another sheet, less is rounded away.
void CountSheetsForPage(Extended P1, Extended P2, Extended P3, Extended P4, Integer& X, Integer& Y);

// The counts of CountSheetsForPage with P3 x P4 as it is or turned; Rotate when turning needs
// fewer sheets (a tie keeps it as it is).
void ChooseSplitOrientation(Integer& X, Integer& Y, bool& Rotate, Extended P1, Extended P2, Extended P3,
                            Extended P4);

void SwapPageExtents(Extended& A, Extended& B);
