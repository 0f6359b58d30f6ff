// The spreadsheet automation server: an object model of applications, workbooks, worksheets,
// ranges, named styles, page setup and pictures, answering late-bound calls by name, over
// workbooks held in memory and saved as .xlsx. It is registered under SpreadsheetProgID.
//
// Pictures reach a range's PasteSpecial through an in-process channel, never through the
// system clipboard.
#pragma once

#include <string>

#include "platform/os/AutomationServers.h"

// The programmatic identifier the server answers to.
extern const String SpreadsheetProgID;

// Registers (and removes) the server in the automation registry.
void InitSpreadsheetServer();
void DoneSpreadsheetServer();

// A new application object of the server (what CreateOleObject gives for SpreadsheetProgID).
Variant CreateSpreadsheetApplication();
// The application object started last in this process that is still alive and has not quit
// (what a caller that continues the user's open workbook looks for); Empty when none.
Variant RunningSpreadsheetApplication();

class TSpreadsheetBook;
// The workbook model behind an application object's active workbook (nullptr for another
// object or none), for tools that compare it with other writers.
const TSpreadsheetBook* SpreadsheetActiveBook(const Variant& Application);

// Hands a PNG picture of PixelWidth x PixelHeight pixels to the next PasteSpecial (in this
// process); each paste takes it away.
void SetSpreadsheetPastePicture(std::string Png, Integer PixelWidth, Integer PixelHeight);
void ClearSpreadsheetPastePicture();
bool HasSpreadsheetPastePicture();

// Constants of the object model.
constexpr Integer SheetFileFormatNative = -4143;
constexpr Integer SheetFileFormatOpenXml = 51;
constexpr Integer SheetPageBreakManual = -4135;
constexpr Integer SheetPageBreakNone = -4142;
constexpr Integer SheetLineStyleNone = -4142;
constexpr Integer SheetContinuous = 1;
constexpr Integer SheetEdgeLeft = 7;
constexpr Integer SheetEdgeTop = 8;
constexpr Integer SheetEdgeBottom = 9;
constexpr Integer SheetEdgeRight = 10;
constexpr Integer SheetHAlignLeft = -4131;
constexpr Integer SheetHAlignRight = -4152;
constexpr Integer SheetHAlignCenter = -4108;
constexpr Integer SheetHAlignJustify = -4130;
constexpr Integer SheetHAlignGeneral = 1;
constexpr Integer SheetVAlignTop = -4160;
constexpr Integer SheetVAlignBottom = -4107;
constexpr Integer SheetVAlignCenter = -4108;
constexpr Integer SheetVAlignJustify = -4130;
constexpr Integer SheetPortrait = 1;
constexpr Integer SheetLandscape = 2;
constexpr Integer SheetPaperLetter = 1;
constexpr Integer SheetPaperA4 = 9;
constexpr Integer SheetUnderlineStyleNone = -4142;
constexpr Integer SheetUnderlineStyleSingle = 2;
