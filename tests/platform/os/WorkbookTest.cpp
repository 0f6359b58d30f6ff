// The workbook writer: the zip container read back by unzip, each XML part by xmllint, and the
// whole workbook by an outside spreadsheet reader (openpyxl), which must find what was meant.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/classes/Streams.h"
#include "platform/os/OfficeXml.h"
#include "platform/os/Workbook.h"
#include "platform/os/ZipWriter.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::RunCommand;

// Builds workbooks through the sheet calls, saves them and judges the file with programs that
// share no code with the writer. BuildSample fills a sheet with one of each feature, CheckPackage
// tests the container and its XML, and ReadBack turns the saved file into text lines that Contains
// then looks up whole. Cells are given as column then row from zero, while the lines read back use
// names such as B1. The remaining tests work closer in: zip bytes, XML escapes, area parsing,
// refused values, failed saves and row positions.
std::string ReadBack(const fs::path& File) {
  int Code = 0;
  const std::string Out =
      RunCommand("/usr/bin/python3 " + TestSupport::SourcePath("tests/platform/os/read_workbook.py").string() +
              " '" + File.string() + "'",
          &Code);
  EXPECT_EQ(Code, 0) << Out;
  return Out;
}

// Matches a whole line, not a part of one: "border C3 T" is not found in "border C3 TL". The
// newline put before the text lets its first line match too; the last line matches when the text
// ends in a newline.
bool Contains(const std::string& Text, const std::string& Line) {
  return ("\n" + Text).find("\n" + Line + "\n") != std::string::npos;
}

// unzip -t is clean and every XML part is well-formed.
void CheckPackage(const fs::path& File) {
  int Code = 0;
  const std::string Test = RunCommand("unzip -t '" + File.string() + "'", &Code);
  EXPECT_EQ(Code, 0) << Test;
  EXPECT_NE(Test.find("No errors detected"), std::string::npos) << Test;
  TestSupport::TempDir Dir;
  // Unpacks into a directory of its own, so the walk below sees the parts of this package and
  // nothing else; -o keeps unzip from stopping to ask about overwriting.
  RunCommand("unzip -q -o '" + File.string() + "' -d '" + Dir.path().string() + "'", &Code);
  // ASSERT leaves this function but not the calling test, which goes on to its own checks.
  ASSERT_EQ(Code, 0);
  int Parts = 0;
  for (auto& E : fs::recursive_directory_iterator(Dir.path())) {
    const std::string Ext = E.path().extension().string();
    if (Ext != ".xml" && Ext != ".rels") continue;
    ++Parts;
    const std::string Out = RunCommand("xmllint --noout '" + E.path().string() + "'", &Code);
    EXPECT_EQ(Code, 0) << E.path() << "\n" << Out;
  }
  // Without a lower bound, a package with no XML parts would pass, since the loop would have had
  // nothing to check.
  EXPECT_GE(Parts, 6);
}

std::string SmallPng() {
  // A 2 x 1 RGB picture.
  static const unsigned char Bytes[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B,
      0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
      0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x00, 0x0B, 0xFF, 0x02, 0xFE, 0xA1, 0x4C, 0x41, 0xA9, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The length must be given, because the picture holds zero bytes: built from the pointer alone,
  // the string would end after the eight signature bytes.
  return std::string(reinterpret_cast<const char*>(Bytes), sizeof Bytes);
}

void BuildSample(TSpreadsheetBook& Book) {
  TSpreadsheetSheet* Sh = Book.AddSheet();
  const Integer S0 = Book.AddStyle(u"S0");
  TSheetNamedStyle& St = Book.Style(S0);
  St.Font.Name = u"Tahoma";
  St.Font.Size = 12;
  St.Font.Bold = true;
  // Colours hold red in the lowest byte, so this value reads back as FFFF0000 in the alpha, red,
  // green, blue order of the file, and the fill below as FF0000FF.
  St.Font.Color = 0x0000FF;  // red
  St.HasFill = true;
  St.FillColor = 0xFF0000;   // blue
  St.HAlign = TSheetHAlign::Right;
  St.VAlign = TSheetVAlign::Center;
  // The file format has no negative angles: a downward turn is kept as 90 plus its size, so -30
  // reads back as 120.
  St.Rotation = -30;
  Sh->SetText(0, 0, u"فاکتور فروش");
  Sh->SetNumber(1, 0, 1234.5);
  // The outer blanks are part of the value and must survive the XML, where a reader may otherwise
  // drop them.
  Sh->SetText(0, 1, u" lead and trail ");
  // Areas are left, top, right, bottom with both ends included, so this one is A1:B2. The number
  // format then goes on B1 alone.
  Sh->SetStyle({0, 0, 1, 1}, S0);
  Sh->SetNumberFormat({1, 0, 1, 0}, Book.NumberFormatIndex(u"#,##0.00"));
  // Covers A3:C4. The expected lines show the outline effect: A3 in the corner gets left and top,
  // while C3, away from the left edge, gets top only.
  Sh->SetBorders({0, 2, 2, 3}, SheetBorderLeft | SheetBorderTop, true);
  Sh->Merge({0, 4, 2, 5});
  Sh->SetRowHeight(0, 15.25);
  // Row 7 has no cells, so its height has to be written for its own sake; it reads back as row 8,
  // counted from one.
  Sh->SetRowHeight(7, 30);
  Sh->SetColumnWidth(1, 20.5);
  // Margins are in points and read back in inches: 10 mm is 28.3465 points, or 0.393701 inch, and
  // 72, 36 and 18 points give 1, 0.5 and 0.25.
  Sh->LeftMargin = 10 * 72 / 25.4;
  Sh->RightMargin = 72;
  Sh->TopMargin = 36;
  Sh->BottomMargin = 18;
  Sh->Orientation = 2;
  Sh->SetPageBreak(10, true);
  Sh->SetPageBreak(20, true);
  Sh->SetGridLines(false);
  Sh->SetWrapAll(true);
  TSheetPicture P;
  P.Png = SmallPng();
  // Pictures are placed by position on the sheet, not by cell. The row heights must be set before
  // this, since RowTop(2) sums the rows above; a later change there would put the same position in
  // another place relative to the cells.
  P.Left = Sh->ColumnLeft(1) + 1;
  P.Top = Sh->RowTop(2) + 1;
  P.Width = 30;
  P.Height = 15;
  Sh->Pictures().push_back(P);
}

}  // namespace

TEST(ZipWriter, CrcAndStoredEntriesAreExact) {
  // The widely published check value of CRC-32 for these nine digits.
  EXPECT_EQ(ZipCrc32("123456789"), 0xCBF43926u);
  TMemoryStream M;
  TZipWriter Z(&M);
  Z.Add("a.txt", "hello", false);
  Z.Add("b/c.txt", std::string(1000, 'x'));
  Z.Finish();
  // Finish closes the archive with its directory, so an entry added later could not be listed and
  // is refused.
  EXPECT_THROW(Z.Add("late", "x"), EWriteError);
  TestSupport::TempDir Dir;
  const fs::path F = Dir / "t.zip";
  M.SaveToFile(UTF8Decode(F.string()));
  int Code = 0;
  const std::string Out = RunCommand("unzip -p '" + F.string() + "' b/c.txt", &Code);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(Out, std::string(1000, 'x'));
}

TEST(ZipWriter, SameContentGivesSameBytes) {
  auto Make = [] {
    TMemoryStream M;
    TZipWriter Z(&M);
    Z.Add("x.xml", "<a/>");
    Z.Finish();
    // The size is passed along because an archive contains zero bytes, and the string copies them
    // before the stream goes away.
    return std::string(static_cast<const char*>(M.Memory()), size_t(M.Size()));
  };
  EXPECT_EQ(Make(), Make());
}

TEST(OfficeXml, ControlCharactersAreEscapedTheOfficeWay) {
  std::string S;
  // The literal is split after \x01 because the hex escape would otherwise take the following b as
  // one more digit. The lone surrogate 0xD800 has no UTF-8 form and comes out as the replacement
  // character, EF BF BD.
  AppendXmlText(S, String(u"a\x01" u"b<&>\"_x0041_\t") + Char(0xFFFF) + Char(0xD800) + u"z");
  EXPECT_EQ(S, "a_x0001_b&lt;&amp;&gt;&quot;_x005F_x0041_&#9;_xFFFF_\xEF\xBF\xBDz");
  // Decoding must go over the text once: _x005F_ gives an underscore, and the _x0041_ thus formed
  // stays as text and does not become A.
  EXPECT_EQ(DecodeOfficeEscapes(u"a_x0001_b_x005F_x0041_"), u"a\x01" u"b_x0041_");
  std::string N;
  AppendXmlNumber(N, 15.25);
  N += ' ';
  // 0.1 has no exact binary form; the writer must give the short text that reads back to it, not a
  // long run of digits.
  AppendXmlNumber(N, 0.1);
  EXPECT_EQ(N, "15.25 0.1");
}

TEST(Workbook, ColumnNamesAndAreas) {
  EXPECT_EQ(SheetColumnName(0), u"A");
  EXPECT_EQ(SheetColumnName(25), u"Z");
  EXPECT_EQ(SheetColumnName(26), u"AA");
  // One letter names 26 columns and two letters 676 more, so index 701 is the last two-letter name
  // and 702 would be the first with three.
  EXPECT_EQ(SheetColumnName(701), u"ZZ");
  EXPECT_EQ(SheetColumnName(16383), u"XFD");
  TSheetRect A;
  // Dollar signs and small letters are accepted, and corners given in the wrong order are sorted,
  // so C3:A1 becomes columns 0 to 2 and rows 0 to 2.
  ASSERT_TRUE(ParseSheetArea(u"$c$3:A1", A));
  EXPECT_EQ(A, (TSheetRect{0, 0, 2, 2}));
  // XFE is one column past XFD, the last. The next lines try row zero, one row past 1048576 and a
  // missing second corner.
  EXPECT_FALSE(ParseSheetArea(u"XFE1", A));
  EXPECT_FALSE(ParseSheetArea(u"A0", A));
  EXPECT_FALSE(ParseSheetArea(u"A1048577", A));
  EXPECT_FALSE(ParseSheetArea(u"A1:", A));
  std::vector<TSheetRect> L;
  ASSERT_TRUE(ParseSheetAreaList(u"A1,B2:C3", L));
  EXPECT_EQ(L.size(), 2u);
  EXPECT_FALSE(ParseSheetAreaList(u"A1;B2", L));
  EXPECT_FALSE(ParseSheetAreaList(u"", L));
}

TEST(Workbook, RefusesWhatTheFormatCannotHold) {
  TSpreadsheetBook Book;
  TSpreadsheetSheet* Sh = Book.AddSheet();
  EXPECT_THROW(Sh->SetText(0, 0, String(32768, u'x')), ERangeError);
  EXPECT_NO_THROW(Sh->SetText(0, 0, String(32767, u'x')));
  EXPECT_THROW(Sh->SetNumber(SheetMaxColumns, 0, 1), ERangeError);
  EXPECT_THROW(Sh->SetRowHeight(0, 410), ERangeError);
  // The corners are the first and last cell of the sheet, so the coordinates themselves are in
  // range.
  EXPECT_THROW(Sh->SetStyle({0, 0, SheetMaxColumns - 1, SheetMaxRows - 1}, 0), ERangeError);
  Sh->Merge({0, 0, 1, 1});
  // The two areas share just the cell B2, and one shared cell is enough for a refusal.
  EXPECT_THROW(Sh->Merge({1, 1, 2, 2}), ERangeError);
  EXPECT_THROW(Book.AddStyle(u"normal"), EListError);
}

TEST(Workbook, OutsideReaderFindsWhatWasWritten) {
  REQUIRE_TOOLS("unzip", "xmllint");
  REQUIRE_OPENPYXL();
  TSpreadsheetBook Book;
  BuildSample(Book);
  TestSupport::TempDir Dir;
  const fs::path F = Dir / "sample.xlsx";
  Book.SaveToFile(UTF8Decode(F.string()));
  CheckPackage(F);
  const std::string R = ReadBack(F);
  for (const char* Line : {
           "value A1 str 'فاکتور فروش'",
           "value B1 float 1234.5",
           "value A2 str ' lead and trail '",
           "style A1 S0",
           "style B2 S0",
           "numfmt B1 #,##0.00",
           "border A3 LT",
           "border C3 T",
           "named S0 font=Tahoma,12,b1,i0,u0,FFFF0000 fill=FF0000FF h=right v=center rot=120",
           "height 1 15.25",
           "height 8 30",
           "width B 20.5",
           "merge A5:C6",
           "margins 0.393701 1 0.5 0.25",
           "orientation landscape",
           "breaks 10,20",
           "gridlines False",
       })
    EXPECT_TRUE(Contains(R, Line)) << Line << "\n--- read back:\n" << R;
  // One point is 12700 of the file's drawing units: the picture lies one point inside column 1 and
  // row 2, and 30 by 15 points make 381000 by 190500.
  EXPECT_NE(R.find("picture 1,2 +12700,12700 381000x190500"), std::string::npos) << R;
}

TEST(Workbook, HostileTextsReadBackExactly) {
  REQUIRE_TOOLS("unzip", "xmllint");
  REQUIRE_OPENPYXL();
  TSpreadsheetBook Book;
  TSpreadsheetSheet* Sh = Book.AddSheet();
  Sh->SetText(0, 0, String(u"bell\x07 and _x0041_ and \x1F"));
  // The longest text allowed, in a letter that takes two bytes in UTF-8: the limit counts
  // characters, so 65534 bytes of text must pass.
  Sh->SetText(0, 1, String(32767, u'ب'));
  Sh->SetNumber(SheetMaxColumns - 1, 2, 7);
  TestSupport::TempDir Dir;
  const fs::path F = Dir / "hostile.xlsx";
  Book.SaveToFile(UTF8Decode(F.string()));
  CheckPackage(F);
  int Code = 0;
  const std::string Out = RunCommand(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "print(len(ws['A2'].value)); print(ws['XFD3'].value)\" '" +
          F.string() + "'",
      &Code);
  ASSERT_EQ(Code, 0) << Out;
  EXPECT_EQ(Out, "32767\n7\n");
  // The office escapes read back as the characters they stand for.
  REQUIRE_TOOLS("soffice");
  const std::string Csv = RunCommand("cd '" + Dir.path().string() + "' && timeout 120 " + TestSupport::OfficeCommand() +
                                     " --convert-to csv hostile.xlsx --outdir . >/dev/null; "
                                     "head -c 40 hostile.csv",
                                     &Code);
  // Row 3 reaches column XFD, so the exported table is wide and a comma follows A1 directly. The
  // text is 23 bytes, well within the 40 that were read.
  EXPECT_EQ(Csv.substr(0, Csv.find(',')), "bell\x07 and _x0041_ and \x1F");
}

TEST(Workbook, FailedSaveKeepsTheOldFile) {
  TestSupport::TempDir Dir;
  const fs::path F = Dir / "keep.xlsx";
  { std::ofstream(F) << "old"; }
  TSpreadsheetBook Book;
  Book.AddSheet();
  // A stream that fails in the middle of the archive.
  class TFailing : public TMemoryStream {
   public:
    Int64 Write(const void* B, Int64 C) override {
      // The size is tested before the write, so the first writes succeed and the failure comes
      // once over 100 bytes are already out.
      if (Size() > 100) throw EWriteError(u"disk full");
      return TMemoryStream::Write(B, C);
    }
  } Failing;
  EXPECT_THROW(Book.SaveToStream(&Failing), EWriteError);
  EXPECT_EQ(TestSupport::ReadFile(F), "old");
  EXPECT_THROW(Book.SaveToFile(UTF8Decode((Dir / "no" / "such" / "x.xlsx").string())), Exception);
  EXPECT_FALSE(fs::exists(Dir / "no"));
}

TEST(Workbook, EqualPicturesShareOneImagePart) {
  REQUIRE_TOOLS("unzip", "xmllint");
  REQUIRE_OPENPYXL();
  TSpreadsheetBook Book;
  TSpreadsheetSheet* Sh = Book.AddSheet();
  Sh->SetText(0, 0, u"logo");
  TSheetPicture P;
  P.Png = SmallPng();
  P.Width = 30;
  P.Height = 15;
  for (int i = 0; i < 3; ++i) {
    P.Top = Sh->RowTop(10 * i);
    Sh->Pictures().push_back(P);
  }
  // A different picture keeps its own part.
  P.Png.back() ^= 1;
  P.Top = Sh->RowTop(40);
  Sh->Pictures().push_back(P);
  TestSupport::TempDir Dir;
  const fs::path F = Dir / "pictures.xlsx";
  Book.SaveToFile(UTF8Decode(F.string()));
  CheckPackage(F);
  int Code = 0;
  const std::string List = RunCommand("unzip -Z1 '" + F.string() + "'", &Code);
  // The three equal pictures share image1. The fourth has the same length and differs in its last
  // byte, 0x83 for 0x82, so the writer has to compare content, not size.
  EXPECT_NE(List.find("xl/media/image1.png"), std::string::npos) << List;
  EXPECT_NE(List.find("xl/media/image2.png"), std::string::npos) << List;
  EXPECT_EQ(List.find("xl/media/image3.png"), std::string::npos) << List;
  const std::string Rels =
      RunCommand("unzip -p '" + F.string() + "' xl/drawings/_rels/drawing1.xml.rels", &Code);
  // The drawing refers to each image once, however often it is placed: four pictures, two
  // relationships.
  EXPECT_NE(Rels.find("Id=\"rId2\""), std::string::npos) << Rels;
  EXPECT_EQ(Rels.find("Id=\"rId3\""), std::string::npos) << Rels;
  const std::string R = ReadBack(F);
  for (const char* Line : {"picture 0,0 +0,0 381000x190500", "picture 0,10 +0,0 381000x190500",
                           "picture 0,20 +0,0 381000x190500", "picture 0,40 +0,0 381000x190500"})
    EXPECT_TRUE(Contains(R, Line)) << Line << "\n--- read back:\n" << R;
}

// A row's top and the row at a position, found by search, agree with a walk down the rows: at
// rows of their own height and between them, on the edges, past the last row and at the end of
// the sheet; and they follow a height changed afterwards.
TEST(Workbook, RowTopsAndRowsAtPositionsAgreeWithAWalk) {
  TSpreadsheetBook Book;
  TSpreadsheetSheet& Sh = *Book.AddSheet();
  Sh.SetNumber(0, 3, 1);  // a kept row of the default height
  // The heights set here are multiples of a quarter point, which binary fractions hold exactly, so
  // the sums can be compared with EXPECT_EQ and no tolerance.
  Sh.SetRowHeight(1, 30.25);
  Sh.SetRowHeight(2, 7.5);
  Sh.SetRowHeight(10, 100);
  Sh.SetRowHeight(5000, 0.75);
  auto Walk = [&](double Y, double& Offset) {
    double Top = 0;
    Integer Row = 0;
    while (Row + 1 < SheetMaxRows) {
      const double H = Sh.RowHeight(Row) > 0 ? Sh.RowHeight(Row) : Sh.DefaultRowHeight();
      // A position exactly on an edge belongs to the row below it, with offset zero, because the
      // walk stops only when the row's bottom lies beyond Y.
      if (Top + H > Y) break;
      Top += H;
      ++Row;
    }
    Offset = Y - Top;
    return Row;
  };
  auto WalkTop = [&](Integer Row) {
    double Y = 0;
    for (Integer r = 0; r < Row; ++r) Y += Sh.RowHeight(r) > 0 ? Sh.RowHeight(r) : Sh.DefaultRowHeight();
    return Y;
  };
  auto Check = [&] {
    for (Integer Row : {0, 1, 2, 3, 9, 10, 11, 4999, 5000, 5001, 70000})
      EXPECT_EQ(Sh.RowTop(Row), WalkTop(Row)) << Row;
    for (double Y : {0.0, 14.9, 15.0, 45.25, 45.24, 52.75, 60.0, 200.0, 242.75, 342.75, 343.0, 75000.0, 75127.0,
                     75127.5, 75128.0, 1e6, 16e6}) {
      double Offset = 0, Expected = 0;
      EXPECT_EQ(Sh.RowAtPosition(Y, Offset), Walk(Y, Expected)) << Y;
      EXPECT_EQ(Offset, Expected) << Y;
    }
  };
  Check();
  // Zero gives the row the default height again, and row 4 gets a height for the first time. Both
  // move the rows below, so tops remembered from the first check would now be wrong.
  Sh.SetRowHeight(2, 0);
  Sh.SetRowHeight(4, 409);
  Check();
  // Beyond the sheet: the last row.
  double Offset = 0;
  // Even if all rows had the greatest height, this position would lie past them; the answer stays
  // a valid row index.
  EXPECT_EQ(Sh.RowAtPosition(1048576.0 * 409, Offset), SheetMaxRows - 1);
}
