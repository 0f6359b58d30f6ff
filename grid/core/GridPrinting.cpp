/*
 * Gives the grid's print and preview calls empty bodies: each can be called with any arguments and
 * returns at once, drawing nothing on a canvas passed to it and leaving the grid's state as it
 * was.
 */
#include "grid/core/StringGrid.h"

void TRavUvuzovOvaz::Print() {}
void TRavUvuzovOvaz::PrintSelection() {}
void TRavUvuzovOvaz::PrintRect(TGridRect) {}
void TRavUvuzovOvaz::PrintSelectedRows() {}
void TRavUvuzovOvaz::PrintSelectedCols() {}
void TRavUvuzovOvaz::PrintPreview(TCanvas*, TRect) {}
void TRavUvuzovOvaz::PrintPreviewRect(TCanvas*, TRect, TGridRect) {}
void TRavUvuzovOvaz::PrintPreviewSelection(TCanvas*, TRect) {}
void TRavUvuzovOvaz::PrintPreviewSelectedRows(TCanvas*, TRect) {}
void TRavUvuzovOvaz::PrintPreviewSelectedCols(TCanvas*, TRect) {}
void TRavUvuzovOvaz::PrintDraw(TCanvas*, TRect) {}
void TRavUvuzovOvaz::PrintDrawRect(TCanvas*, TRect, TGridRect) {}
void TRavUvuzovOvaz::PrintToPrinter(TGridRect, bool) {}
void TRavUvuzovOvaz::PrintToPreview(TCanvas*, TRect, bool, TGridRect) {}
