// The spreadsheet automation server reached by name, as scripts and the export reach it: its
// members, the error form of refused calls, and the workbook it saves.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::ErrorOf;

// The server can be created by name only between these two calls, so a test that calls
// DoneSpreadsheetServer itself has to call InitSpreadsheetServer again before it ends.
class SpreadsheetServer : public ::testing::Test {
 protected:
  void SetUp() override { InitSpreadsheetServer(); }
  void TearDown() override { DoneSpreadsheetServer(); }
};

// Error texts run over several lines parted by a carriage return. Without one, find gives npos and
// the whole text is returned.
std::string FirstLine(const std::string& S) { return S.substr(0, S.find('\r')); }

}  // namespace

TEST_F(SpreadsheetServer, OnlyItsNameCreatesIt) {
  const Variant App = CreateAutomationObject(u"excel.application");
  EXPECT_EQ(OleGet(App, u"Visible").AsBoolean(), false);
  const std::string E = ErrorOf([] { CreateAutomationObject(u"Other.Application"); });
  EXPECT_EQ(FirstLine(E), "OLE error 80040154: Other.Application: Class not registered.");
  DoneSpreadsheetServer();
  EXPECT_NE(ErrorOf([] { CreateAutomationObject(SpreadsheetProgID); }).find("80040154"), std::string::npos);
  InitSpreadsheetServer();
}

// The code tells the kind of refusal: 80020006 for an unknown member, 80070057 for a bad argument,
// 8002000E for a wrong argument count, and 80020009 for a failure inside the member, which also
// carries a source and a description.
TEST_F(SpreadsheetServer, RefusedCallsUseTheAutomationErrorForm) {
  const Variant App = CreateSpreadsheetApplication();
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleGet(App, u"Calculate"); })),
            "OLE error 80020006: Calculate: Unknown name.");
  const Variant Book = OleGet(OleGet(App, u"Workbooks"), u"Add");
  const Variant Sheet = OleGet(Book, u"Worksheets", {1});
  // Collections count from 1 and a new workbook has one sheet, so 2 is the first index out of
  // range.
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleGet(Book, u"Worksheets", {2}); })),
            "OLE error 80070057: Worksheets: The parameter is incorrect.");
  // A comma joins areas, as in A1,C1:C2 further down; a semicolon does not.
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleGet(Sheet, u"Range", {u"A1;B2"}); })),
            "OLE error 80070057: Range: The parameter is incorrect.");
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleGet(Sheet, u"Range"); })),
            "OLE error 8002000E: Range: Invalid number of parameters.");
  const Variant R = OleGet(Sheet, u"Range", {u"A1"});
  const std::string E = ErrorOf([&] { OleSet(R, u"Style", u"S9"); });
  EXPECT_EQ(FirstLine(E), "OLE error 80020009: Style: Exception occurred.");
  EXPECT_NE(E.find("Source        ::  Spreadsheet"), std::string::npos) << E;
  EXPECT_NE(E.find("Description ::  No style named S9"), std::string::npos) << E;
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleSet(R, u"RowHeight", 410.0); })),
            "OLE error 80070057: RowHeight: The parameter is incorrect.");
  // Nothing has been handed over with SetSpreadsheetPastePicture, so there is nothing to paste.
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleGet(R, u"PasteSpecial"); })),
            "OLE error 80020009: PasteSpecial: Exception occurred.");
  // One character more than the 32767 a cell can hold.
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleSet(R, u"Value", String(32768, u'x')); })),
            "OLE error 80020009: Value: Exception occurred.");
  // Sheet is still held after Quit, but its members must refuse to work.
  OleGet(App, u"Quit");
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleGet(Sheet, u"Range", {u"A1"}); })),
            "OLE error 80020009: Range: Exception occurred.");
}

TEST_F(SpreadsheetServer, PageSetupTakesAStandardPaper) {
  const Variant App = CreateSpreadsheetApplication();
  const Variant Book = OleGet(OleGet(App, u"Workbooks"), u"Add");
  const Variant Setup = OleGet(OleGet(Book, u"Worksheets", {1}), u"PageSetup");
  // Unset, the reader's default paper is reported.
  EXPECT_EQ(OleGet(Setup, u"PaperSize").AsInteger(), SheetPaperLetter);
  OleSet(Setup, u"PaperSize", SheetPaperA4);
  EXPECT_EQ(OleGet(Setup, u"PaperSize").AsInteger(), SheetPaperA4);
  // Automation counts sheets from 1 and the workbook model from 0, so Worksheets 1 and Sheet(0)
  // are the same sheet.
  EXPECT_EQ(SpreadsheetActiveBook(App)->Sheet(0)->PaperSize, SheetPaperA4);
  for (int Bad : {0, 48, 69, 256})
    EXPECT_EQ(FirstLine(ErrorOf([&] { OleSet(Setup, u"PaperSize", Bad); })),
              "OLE error 80070057: PaperSize: The parameter is incorrect.")
        << Bad;
  // The refused sizes must leave the earlier setting as it was.
  EXPECT_EQ(SpreadsheetActiveBook(App)->Sheet(0)->PaperSize, SheetPaperA4);
}

TEST_F(SpreadsheetServer, PageSetupScalesToPagesAndTheWindowReadsRightToLeft) {
  const Variant App = CreateSpreadsheetApplication();
  const Variant Book = OleGet(OleGet(App, u"Workbooks"), u"Add");
  const Variant Setup = OleGet(OleGet(Book, u"Worksheets", {1}), u"PageSetup");
  // A plain pointer into the workbook's model, used to see what the automation calls really
  // stored.
  TSpreadsheetSheet* Sh = SpreadsheetActiveBook(App)->Sheet(0);
  EXPECT_EQ(OleGet(Setup, u"Zoom").AsInteger(), 100);
  // Zoom False scales to the page counts; a count False leaves that direction free.
  OleSet(Setup, u"Zoom", false);
  OleSet(Setup, u"FitToPagesWide", 1);
  OleSet(Setup, u"FitToPagesTall", false);
  EXPECT_TRUE(Sh->FitToPage);
  EXPECT_EQ(Sh->FitToPagesWide, 1);
  // A count of False is stored as 0 and reads back as False, not as a number.
  EXPECT_EQ(Sh->FitToPagesTall, 0);
  EXPECT_FALSE(OleGet(Setup, u"Zoom").AsBoolean());
  EXPECT_FALSE(OleGet(Setup, u"FitToPagesTall").AsBoolean());
  EXPECT_EQ(OleGet(Setup, u"FitToPagesWide").AsInteger(), 1);
  // 9 and 401 lie just outside the range of 10 to 400 percent. The number 0 is refused too, so it
  // does not pass for False.
  for (int Bad : {0, 9, 401})
    EXPECT_EQ(FirstLine(ErrorOf([&] { OleSet(Setup, u"Zoom", Bad); })),
              "OLE error 80070057: Zoom: The parameter is incorrect.")
        << Bad;
  EXPECT_EQ(FirstLine(ErrorOf([&] { OleSet(Setup, u"FitToPagesWide", -1); })),
            "OLE error 80070057: FitToPagesWide: The parameter is incorrect.");
  // A scale ends the fitting.
  OleSet(Setup, u"Zoom", 80);
  EXPECT_FALSE(Sh->FitToPage);
  EXPECT_EQ(Sh->Zoom, 80);
  const Variant Window = OleGet(App, u"ActiveWindow");
  EXPECT_FALSE(OleGet(Window, u"DisplayRightToLeft").AsBoolean());
  OleSet(Window, u"DisplayRightToLeft", true);
  // The window has no store of its own for this: the direction lands on the sheet.
  EXPECT_TRUE(Sh->RightToLeft);
  EXPECT_TRUE(OleGet(Window, u"DisplayRightToLeft").AsBoolean());
}

TEST_F(SpreadsheetServer, BuildsAndSavesAWorkbook) {
  const Variant App = CreateAutomationObject(SpreadsheetProgID);
  OleSet(OleGet(App, u"Application"), u"ScreenUpdating", false);
  const Variant Book = OleGet(OleGet(App, u"Workbooks"), u"Add");
  const Variant Sheet = OleGet(Book, u"Worksheets", {1});
  const Variant Style = OleGet(OleGet(Book, u"Styles"), u"Add", {u"S0"});
  OleSet(OleGet(Style, u"Font"), u"Bold", true);
  OleSet(OleGet(Style, u"Font"), u"Name", u"Tahoma");
  OleSet(OleGet(Style, u"Interior"), u"Color", Integer(0x00FFFF));
  OleSet(Style, u"Orientation", 45);
  OleSet(Style, u"HorizontalAlignment", SheetHAlignCenter);
  // The bounds come in pairs, low then high: rows 1 to 2 and columns 1 to 3, the shape of A1:C2.
  // Elements {2, 2} and {2, 3} are never filled and stay empty.
  Variant A = VarArrayCreate({1, 2, 1, 3}, varVariant);
  // The leading apostrophe keeps the value as text and is dropped, so A1 reads back as 0012 with
  // its zeros. The plain text 42 in A2 becomes a number instead.
  VarArrayPut(A, Variant(u"'0012"), {1, 1});
  VarArrayPut(A, Variant(1234.5), {1, 2});
  VarArrayPut(A, Variant(u"سلام"), {1, 3});
  VarArrayPut(A, Variant(u"42"), {2, 1});
  OleSet(OleGet(Sheet, u"Range", {u"A1", u"C2"}), u"Value", A);
  OleSet(OleGet(Sheet, u"Range", {u"A1,C1:C2"}), u"Style", u"S0");
  OleSet(OleGet(Sheet, u"Range", {u"B1"}), u"NumberFormat", u"#,##0.00");
  OleSet(OleGet(OleGet(Sheet, u"Range", {u"A2:B2"}), u"Borders", {SheetEdgeBottom}), u"LineStyle", SheetContinuous);
  OleSet(OleGet(Sheet, u"Range", {u"D1:E2"}), u"MergeCells", true);
  OleSet(OleGet(Sheet, u"Rows", {3}), u"PageBreak", SheetPageBreakManual);
  OleSet(OleGet(Sheet, u"Rows", {1}), u"RowHeight", 20.25);
  OleSet(OleGet(Sheet, u"Columns", {2}), u"ColumnWidth", 12.5);
  // Reached through ActiveSheet here and through Sheet two lines on; both lead to the same page
  // setup, as the workbook has one sheet.
  const Variant Setup = OleGet(OleGet(App, u"ActiveSheet"), u"PageSetup");
  OleSet(Setup, u"LeftMargin", 36.0);
  OleSet(OleGet(Sheet, u"PageSetup"), u"Orientation", SheetLandscape);
  OleSet(OleGet(App, u"ActiveWindow"), u"DisplayGridlines", false);
  OleSet(OleGet(Sheet, u"Cells"), u"WrapText", true);
  EXPECT_EQ(OleGet(OleGet(Sheet, u"Range", {u"B1"}), u"Value").AsDouble(), 1234.5);
  EXPECT_EQ(OleGet(OleGet(Sheet, u"Range", {u"A1"}), u"Value").AsString(), u"0012");
  EXPECT_EQ(OleGet(OleGet(Sheet, u"Range", {u"A2"}), u"Value").AsDouble(), 42);

  TestSupport::TempDir Dir;
  const fs::path F = Dir / "server.xlsx";
  // An empty Variant fills the place of an argument that is left out, so that the later ones keep
  // their positions.
  const Variant Missing;
  OleInvoke(Book, u"SaveAs", DISPATCH_METHOD,
            std::vector<Variant>{Variant(UTF8Decode(F.string())), Variant(short(SheetFileFormatNative)),
                                 Missing, Missing, Missing, Missing, Variant(1), Missing, Missing, Missing});
  ASSERT_TRUE(fs::exists(F));
  // Another format, or a folder that does not exist, is refused and writes nothing.
  EXPECT_NE(ErrorOf([&] { OleGet(Book, u"SaveAs", {UTF8Decode((Dir / "x.xls").string()), 56}); }).find("80070057"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(Book, u"SaveAs", {UTF8Decode((Dir / "no" / "x.xlsx").string())}); })
                .find("could not be saved"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(Dir / "x.xls"));
}

TEST_F(SpreadsheetServer, PastesThePictureHandedInProcess) {
  const Variant App = CreateSpreadsheetApplication();
  const Variant Book = OleGet(OleGet(App, u"Workbooks"), u"Add");
  const Variant Sheet = OleGet(Book, u"Worksheets", {1});
  // The picture is 40 by 20 pixels, while the sheet measures in points, at three quarters of a
  // point to the pixel: the width reads 30.
  SetSpreadsheetPastePicture("png bytes", 40, 20);
  const Variant R = OleGet(Sheet, u"Range", {u"B2"});
  OleGet(R, u"PasteSpecial", {Variant(), Variant(), Variant(), Variant()});
  // Pasting uses the picture up.
  EXPECT_FALSE(HasSpreadsheetPastePicture());
  const Variant P = OleGet(Sheet, u"Pictures", {1});
  EXPECT_DOUBLE_EQ(OleGet(P, u"Width").AsDouble(), 30);
  // B2 starts below one row of the default height, 15 points, and right of column A, whose 64
  // pixels are 48 points.
  EXPECT_DOUBLE_EQ(OleGet(P, u"Top").AsDouble(), 15);
  EXPECT_DOUBLE_EQ(OleGet(P, u"Left").AsDouble(), 48);  // column A is 64 pixels
  OleSet(P, u"Left", OleGet(P, u"Left").AsDouble() + 1);
  EXPECT_DOUBLE_EQ(OleGet(P, u"Left").AsDouble(), 49);
  // A picture on the thousandth page of a long report lies far down the sheet.
  OleSet(P, u"Top", 750000.0);
  EXPECT_DOUBLE_EQ(OleGet(P, u"Top").AsDouble(), 750000);
  // 1048576 rows and 16384 columns are all a sheet has. Multiplied by more than the greatest row
  // height or column width, they give positions that no sheet can reach.
  EXPECT_NE(ErrorOf([&] { OleSet(P, u"Top", 1048576.0 * 410); }).find("80070057"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleSet(P, u"Left", 16384.0 * 1800); }).find("80070057"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(Sheet, u"Pictures", {2}); }).find("80070057"), std::string::npos);
}
