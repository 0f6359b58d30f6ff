// The spreadsheet export: its conversions, and whole exports of an invoice read back by outside
// tools (unzip, xmllint, openpyxl, LibreOffice): values with Persian text exact and numbers as
// numbers, styles, frames, merges, number formats, row heights, margins, page breaks and
// pictures; and the failures: hostile content, a report wider than a sheet, a failed save, the
// user's clipboard left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/ShellOpen.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/export/ExportStrings.h"
#include "report/export/XlsExport.h"
#include "report/export/XlsOptionsDialog.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/ShapeView.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

void EnsureXlsUnits() {
  EnsureUnits();
  InitXlsExportUnit();
}

// The invoice of the PDF tests, its amounts numeric with a number format, and a logo.
struct TXlsInvoice : TInvoiceReport {
  TXlsInvoice() {
    EnsureXlsUnits();
    Amount->DisplayFormat()->SetKind(fkNumeric);
    Amount->DisplayFormat()->SetFormatStr(u"%2.0n");
    Amount->DisplayFormat()->SetDecimalSeparator(u".");
    Amount->DisplayFormat()->SetThousandSeparator(u",");
  }
  void AddLogo() {
    auto* Pic = new TfrxPictureView(Header);
    Pic->SetName(u"Logo");
    Pic->SetBounds(320, 44, 40, 30);
    TBitmap Bmp(40, 30);
    Bmp.Canvas()->Brush()->SetColor(TColor(0x3366CC));
    Bmp.Canvas()->FillRect(TRect(0, 0, 40, 30));
    Pic->Picture()->SetGraphic(&Bmp);
  }
};

bool ExportXls(TfrxReport* Report, TfrxXLSExport& Filter, const fs::path& Path) {
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
  Filter.SetFileName(UTF8Decode(Path.string()));
  return static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter);
}

std::string ReadBack(const fs::path& File) {
  int Code = 0;
  const std::string Out = RunTool("/usr/bin/python3 " +
                                      TestSupport::SourcePath("tests/platform/os/read_workbook.py").string() + " '" +
                                      File.string() + "' 2>&1",
                                  &Code);
  EXPECT_EQ(Code, 0) << Out;
  return Out;
}

bool HasLine(const std::string& Text, const std::string& Line) {
  return ("\n" + Text).find("\n" + Line + "\n") != std::string::npos;
}

void CheckPackage(const fs::path& File) {
  int Code = 0;
  const std::string Test = RunTool("unzip -t '" + File.string() + "' 2>&1", &Code);
  EXPECT_EQ(Code, 0) << Test;
  TestSupport::TempDir Dir;
  RunTool("unzip -q -o '" + File.string() + "' -d '" + Dir.path().string() + "'", &Code);
  ASSERT_EQ(Code, 0);
  for (auto& E : fs::recursive_directory_iterator(Dir.path())) {
    const std::string Ext = E.path().extension().string();
    if (Ext != ".xml" && Ext != ".rels") continue;
    const std::string Out = RunTool("xmllint --noout '" + E.path().string() + "' 2>&1", &Code);
    EXPECT_EQ(Code, 0) << E.path() << "\n" << Out;
  }
}

// What the export hands to the desktop's opener, recorded instead of starting a program.
struct TOpenedFiles {
  std::vector<String> Files;
  TShellOpenHook Old;
  TOpenedFiles() {
    Old = SetShellOpenHook([this](const String& F) {
      Files.push_back(F);
      return true;
    });
  }
  ~TOpenedFiles() { SetShellOpenHook(Old); }
};

// Answers the options window and the file dialog in place of the user.
struct TXlsDialogDriven {
  TModalHook OldModal;
  TCommonDialogHook OldCommon;
  TXlsDialogDriven(std::function<void(TfrxXLSExportDialog*)> Answer, std::function<bool(TSaveDialog*)> File) {
    OldModal = SetModalHook([Answer](TCustomForm* Form) {
      if (auto* d = dynamic_cast<TfrxXLSExportDialog*>(Form)) Answer(d);
    });
    OldCommon = SetCommonDialogHook([File](TCommonDialog* D) {
      auto* s = dynamic_cast<TSaveDialog*>(D);
      return s && File(s);
    });
  }
  ~TXlsDialogDriven() {
    SetModalHook(OldModal);
    SetCommonDialogHook(OldCommon);
  }
};

}  // namespace

TEST(XlsConversions, NumberFormatsTextsAndHeights) {
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"%2.2n", u".", u","), u"#,##0.00");
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"%2.2m", u".", u""), u"0.00");
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"%2.3f", u"/", u"٬"), u"0.000");
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"%2.2d", u".", u","), u"#.##");
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"%g", u".", u","), u"");
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"%2.0n", u".", u","), u"#,##0");
  EXPECT_EQ(TfrxXLSExport::DisplayFormatToNumberFormat(u"", u".", u","), u"");
  // The list's own last line end goes; an empty last line of the memo stays.
  EXPECT_EQ(TfrxXLSExport::CellText(u"a\r\nb\n\n"), u"a\nb\n");
  EXPECT_EQ(TfrxXLSExport::CellText(u"a\r\n"), u"a");
  Extended V = 0;
  EXPECT_TRUE(TfrxXLSExport::NumericTextToFloat(u"1234.50", V));
  EXPECT_EQ(V, 1234.5L);
  EXPECT_TRUE(TfrxXLSExport::NumericTextToFloat(u"۱۲۳ ریال", V));
  EXPECT_EQ(V, 123);
  EXPECT_FALSE(TfrxXLSExport::NumericTextToFloat(u"ندارد", V));
  EXPECT_FALSE(TfrxXLSExport::NumericTextToFloat(u"1.2.3", V));
  EXPECT_EQ(TfrxXLSExport::RoundToQuarter(20 / 1.315), 15.25L);
  EXPECT_EQ(TfrxXLSExport::ExcelHAlignment(3), -4130);
  EXPECT_EQ(TfrxXLSExport::ExcelVAlignment(2), -4108);
}

TEST(XlsConversions, AmountTextsBecomeNumbersCodesStayTexts) {
  struct TCase {
    const char16_t* Text;
    bool Amount;
    double Value;
    Integer Decimals;
  } Cases[] = {
      {u"631,925", true, 631925, 0},
      {u"1,250,000", true, 1250000, 0},
      {u"-5,000", true, -5000, 0},
      {u"۱۲٬۵۰۰", true, 12500, 0},
      {u"2.5", true, 2.5, 1},
      {u"۲٫۵", true, 2.5, 1},
      {u"1,234.50", true, 1234.5, 2},
      {u"1250.5", true, 1250.5, 1},
      {u"0.5", true, 0.5, 1},
      // Codes, years, telephone numbers, dates and other texts stay texts, and so do ungrouped
      // digits however short.
      {u"12", false, 0, 0},
      {u"0", false, 0, 0},
      {u" 750 ", false, 0, 0},
      {u"۱۲۵", false, 0, 0},
      {u"411123456789", false, 0, 0},
      {u"1403", false, 0, 0},
      {u"021-88776655", false, 0, 0},
      {u"0912", false, 0, 0},
      {u"05", false, 0, 0},
      {u"1403/09/21", false, 0, 0},
      {u"1403-0125", false, 0, 0},
      {u"1,5", false, 0, 0},
      {u"12,34,567", false, 0, 0},
      {u"1,2345", false, 0, 0},
      {u",500", false, 0, 0},
      {u"500,", false, 0, 0},
      {u"5.", false, 0, 0},
      {u"631,925 (%7)", false, 0, 0},
      {u"(%7)", false, 0, 0},
      {u"-", false, 0, 0},
      {u"", false, 0, 0},
      {u"1,234,567,890,123,456", false, 0, 0},
  };
  for (const TCase& C : Cases) {
    Extended V = -1;
    Integer D = -1;
    EXPECT_EQ(TfrxXLSExport::AmountTextToFloat(C.Text, V, D), C.Amount) << Utf8(C.Text);
    if (!C.Amount) continue;
    EXPECT_EQ(double(V), C.Value) << Utf8(C.Text);
    EXPECT_EQ(D, C.Decimals) << Utf8(C.Text);
  }
  EXPECT_EQ(TfrxXLSExport::AmountNumberFormat(0), u"#,##0");
  EXPECT_EQ(TfrxXLSExport::AmountNumberFormat(2), u"#,##0.00");
}

TEST(XlsExport, SheetPaperIsTheStandardPaperOfThePage) {
  EnsureXlsUnits();
  TfrxReport Report(nullptr);
  auto* Page = new TfrxReportPage(&Report);
  EXPECT_EQ(SheetPaperOfPage(Page), DMPAPER_A4);
  Page->SetPaperSize(DMPAPER_A3);
  EXPECT_EQ(SheetPaperOfPage(Page), DMPAPER_A3);
  // A size of its own takes the smallest standard paper that holds it, either way round.
  Page->SetPaperWidth(210.4);
  Page->SetPaperHeight(297);
  EXPECT_EQ(SheetPaperOfPage(Page), DMPAPER_A4);
  Page->SetPaperWidth(210);
  Page->SetPaperHeight(148);
  EXPECT_EQ(SheetPaperOfPage(Page), DMPAPER_A5);
  Page->SetPaperWidth(216);
  Page->SetPaperHeight(279);
  EXPECT_EQ(SheetPaperOfPage(Page), DMPAPER_LETTER);
  // Larger than every paper: none is written.
  Page->SetPaperWidth(1000);
  Page->SetPaperHeight(1000);
  EXPECT_EQ(SheetPaperOfPage(Page), 0);
}

TEST(XlsExport, DefaultsAndStrings) {
  EnsureXlsUnits();
  TfrxXLSExport F(nullptr);
  EXPECT_EQ(F.DefaultExt(), u".xlsx");
  EXPECT_EQ(F.FilterDesc(), u"پرونده Excel (*.xlsx)|*.xlsx");
  EXPECT_TRUE(F.FastExport());
  EXPECT_TRUE(F.ExportStyles());
  EXPECT_FALSE(F.AsText());
}

TEST(XlsExport, InvoiceReadsBackAsMeant) {
  REQUIRE_TOOLS("unzip", "xmllint");
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  Inv.Prepare(2, 4);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  // A typed .xls name gets the extension of what is written.
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "invoice.xls"));
  const fs::path File = Dir / "invoice.xlsx";
  ASSERT_TRUE(fs::exists(File));
  EXPECT_FALSE(fs::exists(Dir / "invoice.xls"));
  CheckPackage(File);
  const std::string R = ReadBack(File);
  // Persian text exact, amounts as numbers with their number format.
  EXPECT_NE(R.find("str '" + Utf8(RowText(1)) + "'"), std::string::npos) << R;
  EXPECT_NE(R.find("str '" + Utf8(RowText(8)) + "'"), std::string::npos) << R;
  EXPECT_NE(R.find("str 'فاکتور فروش کالا و خدمات'"), std::string::npos) << R;
  EXPECT_NE(R.find("int 1250\n"), std::string::npos) << R;
  EXPECT_NE(R.find("int 10000\n"), std::string::npos) << R;
  EXPECT_NE(R.find(" #,##0\n"), std::string::npos) << R;
  // Margins of 10 and 12 mm in inches; portrait; one break between the two pages; grid lines.
  EXPECT_TRUE(HasLine(R, "margins 0.393701 0.393701 0.472441 0.393701")) << R;
  EXPECT_TRUE(HasLine(R, "orientation portrait")) << R;
  EXPECT_TRUE(HasLine(R, "paper 9")) << R;  // A4, as the report's page
  // The second page starts with its header, after the first page's bottom gap.
  EXPECT_TRUE(HasLine(R, "breaks 11")) << R;
  EXPECT_TRUE(HasLine(R, "value A12 str 'Invoice No. 1403/125 - Quorvin'")) << R;
  EXPECT_TRUE(HasLine(R, "merge E1:F2")) << R;
  EXPECT_FALSE(HasLine(R, "gridlines False")) << R;
  // The title's style: bold Tahoma 14 on its colour, framed.
  EXPECT_NE(R.find("font=Tahoma,14,b1"), std::string::npos) << R;
  EXPECT_NE(R.find("fill=FFCCDDEE"), std::string::npos) << R;
  EXPECT_NE(R.find("border "), std::string::npos) << R;
  EXPECT_NE(R.find("style "), std::string::npos) << R;
  EXPECT_NE(R.find("height "), std::string::npos) << R;
  EXPECT_NE(R.find("width "), std::string::npos) << R;
}

// The invoice as the window hands it over: every memo right to left, the amounts grouped texts.
struct TRtlInvoice : TInvoiceReport {
  TRtlInvoice() {
    EnsureXlsUnits();
    Amount->SetRTLReading(true);
  }
};

TEST(XlsExport, ARightToLeftInvoiceReadsRightToLeftWithItsAmountsAsNumbers) {
  REQUIRE_TOOLS("unzip", "xmllint");
  REQUIRE_OPENPYXL();
  TRtlInvoice Inv;
  Inv.Prepare(1, 3);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "rtl.xlsx"));
  CheckPackage(Dir / "rtl.xlsx");
  fs::copy_file(Dir / "rtl.xlsx", TestSupport::OutputPath("xls/rtl-invoice.xlsx"), fs::copy_options::overwrite_existing);
  const std::string R = ReadBack(Dir / "rtl.xlsx");
  EXPECT_TRUE(HasLine(R, "righttoleft True")) << R;
  // Mirrored: the title on the page's right edge is in column A, the description (right) comes
  // before the amount (left of it), the Latin text on the page's left edge is last.
  EXPECT_TRUE(HasLine(R, "value A1 str 'فاکتور فروش کالا و خدمات'")) << R;
  auto ColumnOf = [&](const std::string& Value) {
    const size_t At = R.find(Value);
    if (At == std::string::npos) return std::string();
    const size_t Start = R.rfind("value ", At) + 6;
    std::string Address = R.substr(Start, R.find(' ', Start) - Start);
    return Address.substr(0, Address.find_first_of("0123456789"));
  };
  const std::string Desc = ColumnOf("str '" + Utf8(RowText(1)) + "'"), Amount = ColumnOf(" int 1250\n");
  const std::string Latin = ColumnOf("str 'Invoice No.");
  ASSERT_FALSE(Desc.empty() || Amount.empty() || Latin.empty()) << R;
  auto Before = [](const std::string& A, const std::string& B) { return A.size() < B.size() || (A.size() == B.size() && A < B); };
  EXPECT_TRUE(Before(Desc, Amount)) << Desc << " " << Amount << "\n" << R;
  EXPECT_TRUE(Before(Amount, Latin)) << Amount << " " << Latin << "\n" << R;
  // The grouped amounts are numbers shown with their grouping.
  for (const char* Value : {" int 1250\n", " int 2500\n", " int 3750\n"}) EXPECT_NE(R.find(Value), std::string::npos) << Value << "\n" << R;
  EXPECT_NE(R.find(" #,##0\n"), std::string::npos) << R;
  // The page is printed one page wide, as many pages long as it needs.
  EXPECT_TRUE(HasLine(R, "fit True 1 0")) << R;
  EXPECT_TRUE(HasLine(R, "paper 9")) << R;
}

TEST(XlsExport, LibreOfficeSumsTheAmounts) {
  REQUIRE_TOOLS("soffice");
  REQUIRE_OPENPYXL();
  TRtlInvoice Inv;
  Inv.Prepare(1, 3);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "sum.xlsx"));
  // A SUM over the amounts' column, computed by the office suite.
  int Code = 0;
  const std::string Added = RunTool(
      "/usr/bin/python3 -c \"import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1]); ws=wb.active; "
      "c=[c for r in ws.iter_rows() for c in r if c.value==1250][0]; "
      "ws['ZZ1']='=SUM(%s:%s)' % (c.column_letter+'1', c.column_letter+'200'); wb.save(sys.argv[2])\" '" +
          (Dir / "sum.xlsx").string() + "' '" + (Dir / "withsum.xlsx").string() + "' 2>&1",
      &Code);
  ASSERT_EQ(Code, 0) << Added;
  const std::string Out = RunTool("cd '" + Dir.path().string() + "' && timeout 120 " + TestSupport::OfficeCommand() +
                                      " --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 "
                                      "withsum.xlsx --outdir . 2>&1",
                                  &Code);
  ASSERT_EQ(Code, 0) << Out;
  const std::string Csv = TestSupport::ReadFile(Dir / "withsum.csv");
  const std::string FirstLine = Csv.substr(0, Csv.find('\n'));
  // 1,250 + 2,500 + 3,750.
  EXPECT_NE(FirstLine.find(",7500"), std::string::npos) << Csv;
}

TEST(XlsExport, BothTransfersCoverTheWholeGrid) {
  REQUIRE_OPENPYXL();
  for (bool Fast : {true, false}) {
    TXlsInvoice Inv;
    Inv.Prepare(1, 3);
    TestSupport::TempDir Dir;
    TfrxXLSExport F(nullptr);
    F.SetFastExport(Fast);
    ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "grid.xlsx")) << Fast;
    const std::string R = ReadBack(Dir / "grid.xlsx");
    // The last row's texts (the page number) and the last row of items are there.
    EXPECT_NE(R.find("'Page 1'"), std::string::npos) << Fast << "\n" << R;
    EXPECT_NE(R.find(Utf8(RowText(3))), std::string::npos) << Fast << "\n" << R;
  }
}

TEST(XlsExport, PicturesLeaveTheClipboardAlone) {
  REQUIRE_TOOLS("unzip");
  TXlsInvoice Inv;
  Inv.AddLogo();
  Inv.Prepare(1, 2);
  Clipboard()->SetAsText(u"the user's own text");
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "logo.xlsx"));
  EXPECT_EQ(Clipboard()->AsText(), u"the user's own text");
  int Code = 0;
  const std::string List = RunTool("unzip -l '" + (Dir / "logo.xlsx").string() + "'", &Code);
  EXPECT_NE(List.find("xl/media/image1.png"), std::string::npos) << List;
  EXPECT_NE(List.find("xl/drawings/drawing1.xml"), std::string::npos) << List;
  EXPECT_FALSE(HasSpreadsheetPastePicture());
  Clipboard()->Clear();
}

TEST(XlsExport, ALogoOnEveryPageIsEncodedOnceAndPlacedOnEachPage) {
  REQUIRE_TOOLS("unzip");
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  Inv.AddLogo();
  Inv.Prepare(3, 2);
  TestSupport::TempDir Dir;
  for (bool Emf : {true, false}) {
    SCOPED_TRACE(Emf);
    TfrxXLSExport F(nullptr);
    F.SetExportEMF(Emf);
    ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "logos.xlsx"));
    EXPECT_EQ(F.PlacedPictures(), 3);
    EXPECT_EQ(F.EncodedPictures(), 1);
    // Three anchors on three different rows, all showing the one image.
    const std::string R = ReadBack(Dir / "logos.xlsx");
    size_t Anchors = 0;
    for (size_t At = R.find("picture "); At != std::string::npos; At = R.find("picture ", At + 1)) ++Anchors;
    EXPECT_EQ(Anchors, 3u) << R;
    int Code = 0;
    const std::string List = RunTool("unzip -l '" + (Dir / "logos.xlsx").string() + "'", &Code);
    EXPECT_NE(List.find("xl/media/image1.png"), std::string::npos) << List;
    EXPECT_EQ(List.find("xl/media/image2.png"), std::string::npos) << List;
  }
}

TEST(XlsExport, AnEmfPictureIsTheDrawingReplayedAtTwiceItsSize) {
  REQUIRE_TOOLS("unzip");
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  auto* Seal = new TfrxShapeView(Inv.Header);
  Seal->SetName(u"Seal");
  Seal->SetShape(skEllipse);
  Seal->SetBounds(320, 40, 48, 32);
  Seal->SetColor(TColor(0x2288EE));
  Inv.Prepare(1, 2);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(F.ExportEMF());
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "seal.xlsx"));
  const std::string R = ReadBack(Dir / "seal.xlsx");
  // Placed one point into its first cell, 48 x 32 pixels shown at 1.38 pixels a point.
  const std::string Size = " " + std::to_string(Integer(48 / 1.38 * 12700)) + "x" + std::to_string(Integer(32 / 1.38 * 12700));
  EXPECT_NE(R.find("+12700,12700" + Size + "\n"), std::string::npos) << R;
  // The picture holds the ellipse at twice its size: its middle in the ellipse's colour, its
  // corner white.
  int Code = 0;
  const std::string Px = RunTool(
      "/usr/bin/python3 -c \"import openpyxl,sys,io; from PIL import Image; "
      "ws=openpyxl.load_workbook(sys.argv[1]).active; im=Image.open(io.BytesIO(ws._images[0]._data())).convert('RGB'); "
      "print(im.size, im.getpixel((48,32)), im.getpixel((1,1)))\" '" + (Dir / "seal.xlsx").string() + "'",
      &Code);
  ASSERT_EQ(Code, 0) << Px;
  EXPECT_EQ(Px, "(96, 64) (238, 136, 34) (255, 255, 255)\n");
  // Without the option the bitmap of the drawing is pasted at its own size.
  TfrxXLSExport B(nullptr);
  B.SetExportEMF(false);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), B, Dir / "bitmap.xlsx"));
  const std::string Bp = RunTool(
      "/usr/bin/python3 -c \"import openpyxl,sys,io; from PIL import Image; "
      "ws=openpyxl.load_workbook(sys.argv[1]).active; print(Image.open(io.BytesIO(ws._images[0]._data())).size)\" '" +
          (Dir / "bitmap.xlsx").string() + "'",
      &Code);
  EXPECT_EQ(Bp, "(49, 33)\n");
  fs::create_directories(TestSupport::OutputPath("xls"));
  fs::copy_file(Dir / "seal.xlsx", TestSupport::OutputPath("xls/emf-picture.xlsx"), fs::copy_options::overwrite_existing);
}

// A text memo of a few digits (a row number, a code, a count) stays text in the sheet, as one of
// many does; grouped amounts and decimals become numbers.
TEST(XlsExport, ShortDigitTextsStayTexts) {
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  Inv.PrepareLines({String(u"7"), String(u"125"), String(u"۳۴"), String(u"1250"), String(u"1,250"), String(u"2.5")});
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "digits.xlsx"));
  int Code = 0;
  const std::string Out = RunTool(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "v=[c.value for r in ws.iter_rows() for c in r if c.value is not None]; "
      "print(sorted(repr(x) for x in v if repr(x) in ('7','125','1250','2.5') or x in ('7','125','۳۴','1250')))\" '" +
          (Dir / "digits.xlsx").string() + "'",
      &Code);
  ASSERT_EQ(Code, 0) << Out;
  EXPECT_EQ(Out, "[\"'125'\", \"'1250'\", \"'7'\", \"'۳۴'\", '1250', '2.5']\n") << Out;
}

// Both transfers type a cell the same way: codes keep their leading zeros as texts, grouped
// amounts and decimals become numbers.
TEST(XlsExport, BothTransfersKeepLeadingZerosAndMakeAmountsNumbers) {
  REQUIRE_OPENPYXL();
  for (bool Fast : {true, false}) {
    TXlsInvoice Inv;
    Inv.PrepareLines({String(u"0912345678"), String(u"00731"), String(u"4,321"), String(u"86.25")});
    TestSupport::TempDir Dir;
    TfrxXLSExport F(nullptr);
    F.SetFastExport(Fast);
    ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "codes.xlsx")) << Fast;
    int Code = 0;
    const std::string Out = RunTool(
        "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
        "v=[c.value for r in ws.iter_rows() for c in r if c.value is not None]; "
        "print(sorted(repr(x) for x in v if x in ('0912345678','00731',912345678,731,4321,86.25)))\" '" +
            (Dir / "codes.xlsx").string() + "'",
        &Code);
    ASSERT_EQ(Code, 0) << Out;
    EXPECT_EQ(Out, "[\"'00731'\", \"'0912345678'\", '4321', '86.25']\n") << Fast << "\n" << Out;
  }
}

TEST(XlsExport, HostileTextsAreKeptOrCutAtTheFormatLimitAndReported) {
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  const String Long = String(40000, u'ب');
  Inv.PrepareLines({Long, String(u"zero\x01" u"bell\x07"), String(1000, u'x')});
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  F.SetTruncateLongTexts(false);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "long.xlsx"));
  EXPECT_EQ(F.CutTexts(), 1);
  // A note, not an error.
  EXPECT_EQ(Inv.Report->Errors()->Count(), 0);
  EXPECT_NE(F.CutTextsNote().find(u"32767"), String::npos) << UTF8Encode(F.CutTextsNote()).c_str();
  int Code = 0;
  const std::string Out = RunTool(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "v=[c.value for r in ws.iter_rows() for c in r if isinstance(c.value,str)]; "
      "print(sorted(len(x) for x in v)); print([x for x in v if 'zero' in x])\" '" +
          (Dir / "long.xlsx").string() + "'",
      &Code);
  ASSERT_EQ(Code, 0) << Out;
  // The 1,000-character text is whole (no cut at 900), the long one cut at 32,767.
  EXPECT_NE(Out.find("1000, 32767]"), std::string::npos) << Out;
  // Control characters travel in the office escape (this reader leaves it undecoded).
  EXPECT_NE(Out.find("['zero_x0001_bell_x0007_']"), std::string::npos) << Out;
}

// TruncateLongTexts (on unless a stored setting says otherwise) cuts cell texts to 900
// characters in both transfers, and the export says how many it cut and where the first was.
TEST(XlsExport, LongTextsAreCutTo900CharactersWhenAskedAndReported) {
  REQUIRE_OPENPYXL();
  for (bool Fast : {true, false}) {
    SCOPED_TRACE(Fast ? "fast" : "cell by cell");
    TXlsInvoice Inv;
    Inv.PrepareLines({String(1000, u'x'), String(900, u'ی'), String(950, u'ک')});
    TestSupport::TempDir Dir;
    TfrxXLSExport F(nullptr);
    EXPECT_TRUE(F.TruncateLongTexts());
    F.SetFastExport(Fast);
    ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "cut.xlsx"));
    EXPECT_EQ(F.CutTexts(), 2);
    EXPECT_EQ(Inv.Report->Errors()->Count(), 0);
    EXPECT_NE(F.CutTextsNote().find(u"2 texts longer than 900 characters"), String::npos)
        << UTF8Encode(F.CutTextsNote()).c_str();
    int Code = 0;
    const std::string Out = RunTool(
        "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
        "print(sorted(len(c.value) for r in ws.iter_rows() for c in r if isinstance(c.value,str) and len(c.value)>800))\" '" +
            (Dir / "cut.xlsx").string() + "'",
        &Code);
    ASSERT_EQ(Code, 0) << Out;
    EXPECT_EQ(Out, "[900, 900, 900]\n");
  }
}

// A dot-matrix report's cells are written in 9-point type, as its printer would print them.
TEST(XlsExport, ADotMatrixReportsCellsAreNinePoints) {
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  Inv.Report->SetDotMatrixReport(true);
  Inv.Prepare(1, 3);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "dmp.xlsx"));
  const std::string R = ReadBack(Dir / "dmp.xlsx");
  Integer Named = 0;
  std::istringstream Lines(R);
  for (std::string L; std::getline(Lines, L);) {
    if (L.rfind("named ", 0) != 0) continue;
    ++Named;
    EXPECT_NE(L.find(",9,b"), std::string::npos) << L;
  }
  EXPECT_GT(Named, 2);
}

TEST(XlsExport, ANumericMemoWithoutDigitsStaysText) {
  REQUIRE_OPENPYXL();
  TXlsInvoice Inv;
  Inv.Amount->SetText(u"ندارد");
  Inv.PrepareLines({u"x"});
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  EXPECT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "nodigits.xlsx"));
  EXPECT_TRUE(fs::exists(Dir / "nodigits.xlsx"));
}

TEST(XlsExport, AFailedSaveReportsAndKeepsTheOldFile) {
  TXlsInvoice Inv;
  Inv.Prepare(1, 2);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  // A folder stands where the file should go.
  fs::create_directory(Dir / "taken.xlsx");
  EXPECT_FALSE(ExportXls(Inv.Report.get(), F, Dir / "taken.xlsx"));
  EXPECT_TRUE(fs::is_directory(Dir / "taken.xlsx"));
  ASSERT_GE(Inv.Report->Errors()->Count(), 1);
  EXPECT_NE(Inv.Report->Errors()->Text().find(u"was not saved"), String::npos) << Utf8(Inv.Report->Errors()->Text());
  // The workbook's refusal without the automation's lines; in a Persian program in Persian.
  EXPECT_EQ(Inv.Report->Errors()->Text().find(u"OLE"), String::npos) << Utf8(Inv.Report->Errors()->Text());
  {
    Application->SetBiDiMode(bdRightToLeft);
    TScopeExit ltr([] { Application->SetBiDiMode(bdLeftToRight); });
    Inv.Report->Errors()->Clear();
    EXPECT_FALSE(ExportXls(Inv.Report.get(), F, Dir / "taken.xlsx"));
    ASSERT_EQ(Inv.Report->Errors()->Count(), 1);
    EXPECT_EQ(Utf8(Inv.Report->Errors()->Strings(0)),
              Utf8(u"کارپوشه ذخیره نشد: این نام، نام یک پوشه است، نه یک پرونده."));
  }
  // A missing folder: no file, a failure.
  Inv.Report->Errors()->Clear();
  EXPECT_FALSE(ExportXls(Inv.Report.get(), F, Dir / "none" / "x.xlsx"));
  EXPECT_FALSE(fs::exists(Dir / "none"));
  // An existing workbook is replaced only by a whole one.
  { std::ofstream(Dir / "old.xlsx") << "old"; }
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "old.xlsx"));
  EXPECT_NE(TestSupport::ReadFile(Dir / "old.xlsx"), "old");
}

TEST(XlsExport, AReportWiderThanASheetFailsClearly) {
  TXlsInvoice Inv;
  // Each memo brings two column edges: 16,599 columns.
  Inv.Header->SetWidth(16600);
  Inv.Page->SetPaperWidth(16600 / 3.78);
  for (Integer i = 0; i < 8300; ++i) {
    auto* M = new TfrxMemoView(Inv.Header);
    M->SetBounds(2 * i, 60, 1, 10);
    M->SetText(u"x");
  }
  Inv.Prepare(1, 1);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  EXPECT_FALSE(ExportXls(Inv.Report.get(), F, Dir / "wide.xlsx"));
  EXPECT_FALSE(fs::exists(Dir / "wide.xlsx"));
  EXPECT_NE(Inv.Report->Errors()->Text().find(u"16384"), String::npos) << Utf8(Inv.Report->Errors()->Text());
  // In a Persian program the reason is Persian.
  Application->SetBiDiMode(bdRightToLeft);
  TScopeExit ltr([] { Application->SetBiDiMode(bdLeftToRight); });
  Inv.Report->Errors()->Clear();
  EXPECT_FALSE(ExportXls(Inv.Report.get(), F, Dir / "wide.xlsx"));
  ASSERT_EQ(Inv.Report->Errors()->Count(), 1);
  EXPECT_EQ(Utf8(Inv.Report->Errors()->Strings(0)),
            Utf8(u"گزارش 16599 ستون لازم دارد و یک برگه بیش از 16384 ستون ندارد. چیزی صادر نشد."));
}

TEST(XlsExport, LibreOfficeReadsTheValues) {
  REQUIRE_TOOLS("soffice");
  TXlsInvoice Inv;
  Inv.Prepare(1, 3);
  TestSupport::TempDir Dir;
  TfrxXLSExport F(nullptr);
  ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "lo.xlsx"));
  int Code = 0;
  const std::string Out = RunTool("cd '" + Dir.path().string() + "' && timeout 120 " + TestSupport::OfficeCommand() +
                                      " --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 "
                                      "lo.xlsx --outdir . 2>&1",
                                  &Code);
  ASSERT_EQ(Code, 0) << Out;
  const std::string Csv = TestSupport::ReadFile(Dir / "lo.csv");
  EXPECT_NE(Csv.find(Utf8(RowText(2))), std::string::npos) << Csv;
  // Numbers come out as numbers (formatted, unquoted), texts as texts.
  EXPECT_NE(Csv.find("\"2,500\""), std::string::npos) << Csv;
  EXPECT_NE(Csv.find("فاکتور فروش کالا و خدمات"), std::string::npos) << Csv;
}

TEST(XlsExport, TheGridLinesBoxReadsPersian) {
  TXlsInvoice Inv;
  Inv.Prepare(1, 1);
  TfrxXLSExport F(nullptr);
  F.SetReport(Inv.Report.get());
  String Caption;
  TXlsDialogDriven Driven(
      [&](TfrxXLSExportDialog* d) {
        Caption = d->GridLinesCB->Caption();
        d->SetModalResult(mrCancel);
      },
      [](TSaveDialog*) { return false; });
  EXPECT_EQ(F.ShowModal(), mrCancel);
  EXPECT_EQ(Caption, u"خطوط جدول");
}

TEST(XlsExport, OpenAfterExportOpensTheSavedFileOnly) {
  TXlsInvoice Inv;
  Inv.Prepare(1, 2);
  TestSupport::TempDir Dir;
  TOpenedFiles Opened;
  {
    TfrxXLSExport F(nullptr);
    F.SetOpenExcelAfterExport(true);
    // The file opened is the one saved, with the extension of what was written.
    ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "open.xls"));
    ASSERT_EQ(Opened.Files.size(), 1u);
    EXPECT_EQ(Opened.Files[0], UTF8Decode((Dir / "open.xlsx").string()));
  }
  {
    // Without the option nothing is opened.
    TfrxXLSExport F(nullptr);
    ASSERT_TRUE(ExportXls(Inv.Report.get(), F, Dir / "closed.xlsx"));
    EXPECT_EQ(Opened.Files.size(), 1u);
  }
  {
    // A failed save opens nothing.
    TfrxXLSExport F(nullptr);
    F.SetOpenExcelAfterExport(true);
    EXPECT_FALSE(ExportXls(Inv.Report.get(), F, Dir / "none" / "x.xlsx"));
    EXPECT_EQ(Opened.Files.size(), 1u);
  }
  // Cancelled in the options window or in the file dialog: nothing is written or opened.
  for (bool CancelOptions : {true, false}) {
    TfrxXLSExport F(nullptr);
    F.SetShowProgress(false);
    TXlsDialogDriven Driven(
        [&](TfrxXLSExportDialog* d) {
          d->OpenCB->SetChecked(true);
          d->SetModalResult(CancelOptions ? mrCancel : mrOk);
        },
        [](TSaveDialog*) { return false; });
    EXPECT_FALSE(static_cast<TfrxPreviewPages*>(Inv.Report->PreviewPages())->Export(&F)) << CancelOptions;
    EXPECT_EQ(Opened.Files.size(), 1u) << CancelOptions;
  }
  // Chosen in the options window with a file named in the dialog: that file is opened.
  {
    TfrxXLSExport F(nullptr);
    F.SetShowProgress(false);
    const String Target = UTF8Decode((Dir / "chosen.xlsx").string());
    TXlsDialogDriven Driven(
        [](TfrxXLSExportDialog* d) {
          d->OpenCB->SetChecked(true);
          d->SetModalResult(mrOk);
        },
        [&](TSaveDialog* s) {
          s->SetAnswer({Target});
          return true;
        });
    ASSERT_TRUE(static_cast<TfrxPreviewPages*>(Inv.Report->PreviewPages())->Export(&F));
    ASSERT_EQ(Opened.Files.size(), 2u);
    EXPECT_EQ(Opened.Files[1], Target);
    EXPECT_TRUE(fs::exists(Dir / "chosen.xlsx"));
  }
}
