// The spreadsheet server's read side: workbooks written by another program (.xlsx) and
// converted by another (.xls) opened through the object model; books saved, reopened and
// closed; hostile and damaged files refused without a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/os/ZipReader.h"
#include "platform/os/ZipWriter.h"
#include "platform/rtl/Files.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class WorkbookReader : public ::testing::Test {
 protected:
  void SetUp() override { InitSpreadsheetServer(); }
  void TearDown() override { DoneSpreadsheetServer(); }
};

String Fixture(const char* Name) {
  return FromUtf8(TestSupport::SourcePath(std::string("tests/platform/os/fixtures/") + Name).string());
}

String Out(const std::string& Name) {
  const fs::path P = TestSupport::OutputPath("workbook-reader/" + Name);
  fs::create_directories(P.parent_path());
  return FromUtf8(P.string());
}

void WriteBytes(const String& File, const std::string& Bytes) {
  FILE* F = fopen(ToUtf8(File).c_str(), "wb");
  ASSERT_TRUE(F);
  fwrite(Bytes.data(), 1, Bytes.size(), F);
  fclose(F);
}

std::string Text(const Variant& V) { return ToUtf8(VarToStr(V)); }

// Every element of a Value array as "row,col=text" (Empty left out, Null as "null").
std::string Elements(const Variant& A) {
  std::string S;
  for (Integer r = VarArrayLowBound(A, 1); r <= VarArrayHighBound(A, 1); ++r)
    for (Integer c = VarArrayLowBound(A, 2); c <= VarArrayHighBound(A, 2); ++c) {
      const Variant V = VarArrayGet(A, {r, c});
      if (VarIsEmpty(V)) continue;
      S += std::to_string(r) + "," + std::to_string(c) + "=" + (VarIsNull(V) ? "null" : Text(V)) + ";";
    }
  return S;
}

}  // namespace

// The same workbook as openpyxl wrote it and as LibreOffice converted it to the legacy format.
TEST_F(WorkbookReader, OpensWorkbooksOfOtherWriters) {
  struct TCase {
    const char* File;
    const char* ActiveSheet;  // the legacy reader knows no active sheet: the first one
    const char* Values;
    Integer ActiveRow;
  };
  // D3 holds an error (Null); the legacy reader gives it and the Boolean as what it finds.
  const TCase Cases[] = {
      {"book.xlsx", "\xD9\x81\xD8\xB1\xD9\x88\xD8\xB4",
       "1,1=\xDA\xA9\xD8\xA7\xD9\x84\xD8\xA7;1,2=\xD9\x85\xD8\xA8\xD9\x84\xD8\xBA;2,1=\xD8\xAF\xD9\x81\xD8\xAA\xD8\xB1;"
       "2,2=12500;2,3=null;3,1=\xD9\x82\xD9\x84\xD9\x85;3,2=7.25;3,3=True;4,4=line one\nline two;",
       5},
      {"book.xls", "\xD8\xAE\xD9\x84\xD8\xA7\xD8\xB5\xD9\x87", nullptr, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const Variant App = CreateAutomationObject(u"excel.application");
    const Variant Books = OleGet(App, u"WorkBooks");
    const Variant Book = OleGet(Books, u"Open", {Fixture(C.File)});
    EXPECT_EQ(OleGet(Books, u"Count").AsInteger(), 1);
    const Variant Sheets = OleGet(Book, u"WorkSheets");
    ASSERT_EQ(OleGet(Sheets, u"Count").AsInteger(), 3);
    EXPECT_EQ(Text(OleGet(OleGet(Sheets, u"item", {1}), u"Name")), "\xD8\xAE\xD9\x84\xD8\xA7\xD8\xB5\xD9\x87");
    EXPECT_EQ(Text(OleGet(OleGet(Book, u"Sheets", {3}), u"Name")), "Empty");
    EXPECT_EQ(Text(OleGet(OleGet(App, u"ActiveSheet"), u"Name")), C.ActiveSheet);
    EXPECT_EQ(OleGet(OleGet(App, u"ActiveCell"), u"Row").AsInteger(), C.ActiveRow);
    const Variant Sales = OleGet(Book, u"Sheets", {FromUtf8("\xD9\x81\xD8\xB1\xD9\x88\xD8\xB4")});
    const Variant Used = OleGet(Sales, u"UsedRange");
    EXPECT_EQ(Text(OleGet(Used, u"Address")), "$B$2:$E$5");
    const Variant Values = OleGet(OleGet(Sales, u"Range", {u"B2:E5"}), u"Value");
    ASSERT_EQ(VarArrayDimCount(Values), 2);
    EXPECT_EQ(VarArrayHighBound(Values, 1), 4);
    EXPECT_EQ(VarArrayHighBound(Values, 2), 4);
    const std::string Got = Elements(Values);
    if (C.Values) {
      EXPECT_EQ(Got, C.Values);
    } else {
      // The texts and numbers as in the other file, whatever the legacy form makes of the
      // Boolean and the error.
      EXPECT_NE(Got.find("1,1=\xDA\xA9\xD8\xA7\xD9\x84\xD8\xA7;"), std::string::npos) << Got;
      EXPECT_NE(Got.find("2,2=12500;"), std::string::npos) << Got;
      EXPECT_NE(Got.find("3,2=7.25;"), std::string::npos) << Got;
      EXPECT_NE(Got.find("4,4=line one\nline two;"), std::string::npos) << Got;
    }
    EXPECT_EQ(Text(OleGet(OleGet(Sales, u"Cells", {3, 3}), u"Value")), "12500");
    EXPECT_EQ(Text(OleGet(OleGet(OleGet(Book, u"Sheets", {3}), u"UsedRange"), u"Address")), "$A$1");
    EXPECT_TRUE(OleGet(Book, u"Saved").AsBoolean());
    OleInvoke(Book, u"Close", DISPATCH_METHOD, std::vector<Variant>{false}, nullptr);
    EXPECT_EQ(OleGet(Books, u"Count").AsInteger(), 0);
    OleGet(App, u"Quit");
  }
}

// Saved with SaveAs, changed, saved in place, closed with and without saving: what reaches the
// file is what was asked for. A legacy workbook is never written over.
TEST_F(WorkbookReader, SaveSaveAsAndCloseKeepWhatWasAsked) {
  const String File = Out("kept.xlsx");
  DeleteFile(File);
  const Variant App = CreateAutomationObject(u"excel.application");
  const Variant Books = OleGet(App, u"Workbooks");
  {
    const Variant Book = OleGet(Books, u"Add");
    const Variant Sheet = OleGet(OleGet(Book, u"Worksheets"), u"Add");
    OleSet(Sheet, u"Name", FromUtf8("\xD8\xAF\xD9\x88\xD9\x85"));
    Variant Row = VarArrayCreate({1, 1, 1, 2}, varVariant);
    VarArrayPut(Row, u"x", {1, 1});
    VarArrayPut(Row, 2, {1, 2});
    OleSet(OleGet(Sheet, u"Range", {u"A1:B1"}), u"Value", Row);
    EXPECT_FALSE(OleGet(Book, u"Saved").AsBoolean());
    EXPECT_NE(Text([&] {
                try {
                  OleGet(Book, u"Save");
                } catch (const Exception& E) {
                  return Variant(E.Message());
                }
                return Variant(u"saved");
              }()).find("SaveAs"),
              std::string::npos);
    OleGet(Book, u"SaveAs", {File});
    EXPECT_TRUE(OleGet(Book, u"Saved").AsBoolean());
    OleSet(OleGet(Sheet, u"Range", {u"C1"}), u"Value", u"later");
    OleGet(Book, u"Save");
    OleSet(OleGet(Sheet, u"Range", {u"D1"}), u"Value", u"dropped");
    OleInvoke(Book, u"Close", DISPATCH_METHOD, std::vector<Variant>{false}, nullptr);
  }
  {
    const Variant Book = OleGet(Books, u"Open", {File});
    const Variant Sheet = OleGet(Book, u"Worksheets", {FromUtf8("\xD8\xAF\xD9\x88\xD9\x85")});
    EXPECT_EQ(Text(OleGet(OleGet(Sheet, u"UsedRange"), u"Address")), "$A$1:$C$1");
    OleSet(OleGet(Sheet, u"Range", {u"A2"}), u"Value", 5);
    OleInvoke(Book, u"Close", DISPATCH_METHOD, std::vector<Variant>{true}, nullptr);
    const Variant Again = OleGet(Books, u"Open", {File});
    EXPECT_EQ(Text(OleGet(OleGet(OleGet(Again, u"Worksheets", {2}), u"UsedRange"), u"Address")), "$A$1:$C$2");
    OleInvoke(Again, u"Close", DISPATCH_METHOD, std::vector<Variant>{false}, nullptr);
  }
  {
    const String Legacy = Out("legacy.xls");
    fs::copy_file(ToUtf8(Fixture("book.xls")), ToUtf8(Legacy), fs::copy_options::overwrite_existing);
    const std::string Before = TestSupport::ReadFile(ToUtf8(Legacy));
    const Variant Book = OleGet(Books, u"Open", {Legacy});
    OleSet(OleGet(OleGet(Book, u"Sheets", {1}), u"Range", {u"A1"}), u"Value", u"changed");
    EXPECT_THROW(OleGet(Book, u"Save"), EOleSysError);
    EXPECT_THROW(OleInvoke(Book, u"Close", DISPATCH_METHOD, std::vector<Variant>{true}, nullptr), EOleSysError);
    EXPECT_EQ(TestSupport::ReadFile(ToUtf8(Legacy)), Before);
    OleInvoke(Book, u"Close", DISPATCH_METHOD, std::vector<Variant>{false}, nullptr);
  }
  EXPECT_THROW(OleGet(Books, u"Open", {Out("missing.xlsx")}), EOleSysError);
  EXPECT_THROW(OleGet(Books, u"Open", {Fixture("make_workbooks.sh")}), EOleSysError);
}

// Workbooks that ask for more than they hold, or hold what the format does not allow.
TEST(WorkbookReaderLimits, HostileWorkbooksAreRefused) {
  auto Book = [](const std::string& SheetXml, const std::string& Shared = "<sst/>") {
    TMemoryStream M;
    TZipWriter Z(&M);
    Z.Add("xl/workbook.xml",
          "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    Z.Add("xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    Z.Add("xl/sharedStrings.xml", Shared);
    Z.Add("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + SheetXml + "</sheetData></worksheet>");
    Z.Finish();
    return std::string(static_cast<const char*>(M.Memory()), size_t(M.Size()));
  };
  std::string ManyWide;
  for (int r = 1; r <= 600; ++r) ManyWide += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
  const std::string Billion =
      "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
  struct TCase {
    const char* What;
    std::string Bytes;
  };
  const TCase Cases[] = {
      {"far cells in many rows", Book(ManyWide)},
      {"shared text that does not exist", Book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>")},
      {"number that is none", Book("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>")},
      {"cell beyond the last column", Book("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")},
      {"row beyond the last row", Book("<row r=\"1048577\"><c><v>1</v></c></row>")},
      {"rows out of order", Book("<row r=\"2\"/><row r=\"1\"/>")},
      {"cell of another row", Book("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>")},
      {"entity declarations", Book("", Billion + "<sst><si><t>&b;</t></si></sst>")},
      {"broken XML", Book("<row r=\"1\"><c r=\"A1\"><v>1</c></row>")},
      {"unknown cell type", Book("<row r=\"1\"><c r=\"A1\" t=\"zz\"><v>1</v></c></row>")},
      {"no workbook part", [] {
         TMemoryStream M;
         TZipWriter Z(&M);
         Z.Add("other.xml", "<x/>");
         Z.Finish();
         return std::string(static_cast<const char*>(M.Memory()), size_t(M.Size()));
       }()},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TSpreadsheetBook B;
    EXPECT_THROW(ReadOpenXmlWorkbook(B, C.Bytes), EReadError);
  }
  // The same shapes within the limits read.
  TSpreadsheetBook B;
  ReadOpenXmlWorkbook(B, Book("<row r=\"3\"><c r=\"B3\"/><c r=\"XFD3\"><v>1.5</v></c></row>"));
  ASSERT_EQ(B.SheetCount(), 1);
  ASSERT_NE(B.Sheet(0)->Cell(SheetMaxColumns - 1, 2), nullptr);
  EXPECT_EQ(B.Sheet(0)->Cell(SheetMaxColumns - 1, 2)->Number, 1.5);

  // One cell at the sheet's last row and column keeps one row, not a million above it.
  TSpreadsheetBook Far;
  ReadOpenXmlWorkbook(Far, Book("<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>"));
  const TSpreadsheetSheet& Sh = *Far.Sheet(0);
  ASSERT_EQ(Sh.Rows().size(), 1u);
  EXPECT_EQ(Sh.Rows().begin()->first, SheetMaxRows - 1);
  EXPECT_EQ(Sh.Row(0), nullptr);
  ASSERT_NE(Sh.Cell(SheetMaxColumns - 1, SheetMaxRows - 1), nullptr);
  EXPECT_EQ(Sh.Cell(SheetMaxColumns - 1, SheetMaxRows - 1)->Number, 7);
  TSheetRect Used;
  ASSERT_TRUE(Sh.UsedRange(Used));
  EXPECT_EQ(Used.Left, SheetMaxColumns - 1);
  EXPECT_EQ(Used.Top, SheetMaxRows - 1);
  EXPECT_EQ(Used.Right, SheetMaxColumns - 1);
  EXPECT_EQ(Used.Bottom, SheetMaxRows - 1);
  EXPECT_EQ(Sh.RowTop(SheetMaxRows - 1), (SheetMaxRows - 1) * Sh.DefaultRowHeight());
}

// The .xlsx reader over random and mutated bytes, and the legacy reader over mutated files,
// for a bounded time: a book or EStreamError, never a crash or another error.
TEST(WorkbookReaderLimits, FuzzedWorkbooksNeverCrash) {
  std::mt19937 Rng(1213);
  const std::string Xlsx = TestSupport::ReadFile(ToUtf8(Fixture("book.xlsx")));
  // The fixture's parts, for mutations that reach the XML inside a sound archive.
  std::vector<std::pair<std::string, std::string>> Parts;
  {
    const TZipReader Z(Xlsx);
    for (Integer i = 0; i < Z.Count(); ++i) Parts.emplace_back(Z.Name(i), Z.Read(i));
  }
  auto Mutate = [&](std::string B) {
    const int Changes = 1 + Rng() % 4;
    for (int i = 0; i < Changes && !B.empty(); ++i) {
      const size_t At = Rng() % B.size();
      switch (Rng() % 4) {
        case 0: B[At] = char(Rng()); break;
        case 1: B[At] = "<>\"/=&;0123456789ABZ:$"[Rng() % 22]; break;
        case 2: B.erase(At, 1 + Rng() % 16); break;
        default: B.insert(At, B.substr(Rng() % B.size(), 1 + Rng() % 16)); break;
      }
    }
    return B;
  };
  Integer Runs = 0, Read = 0;
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // A bounded time, but never fewer runs than that on a busy machine.
  while (Runs <= 200 || std::chrono::steady_clock::now() < Deadline) {
    std::string B;
    if (Runs % 5 == 0) {
      B.resize(Rng() % 300);
      for (char& c : B) c = char(Rng());
    } else if (Runs % 2) {
      B = Mutate(Xlsx);
    } else {
      const size_t Target = Rng() % Parts.size();
      TMemoryStream M;
      TZipWriter W(&M);
      for (size_t i = 0; i < Parts.size(); ++i) W.Add(Parts[i].first, i == Target ? Mutate(Parts[i].second) : Parts[i].second);
      W.Finish();
      B.assign(static_cast<const char*>(M.Memory()), size_t(M.Size()));
    }
    ++Runs;
    try {
      TSpreadsheetBook Book;
      ReadOpenXmlWorkbook(Book, B);
      ++Read;
    } catch (const EStreamError&) {
    }
  }
  EXPECT_GT(Read, 0);

  // Mutated legacy files through freexl.
  const std::string Xls = TestSupport::ReadFile(ToUtf8(Fixture("book.xls")));
  const String File = Out("fuzzed.xls");
  Integer LegacyRuns = 0;
  Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (LegacyRuns <= 20 || std::chrono::steady_clock::now() < Deadline) {
    std::string B = Xls;
    const int Changes = 1 + Rng() % 8;
    for (int i = 0; i < Changes; ++i) B[Rng() % B.size()] = char(Rng());
    if (LegacyRuns % 7 == 0) B.resize(Rng() % B.size());
    WriteBytes(File, B);
    ++LegacyRuns;
    try {
      TSpreadsheetBook Book;
      bool Legacy = false;
      ReadWorkbookFile(Book, File, Legacy);
    } catch (const EStreamError&) {
    }
  }
}

// A few kilobytes of legacy workbook whose sheets claim the format's whole area (65,536 rows of
// 256 columns) make the legacy library ask for a cell record each: its child process has a
// memory limit, and the caller gets an error naming the file and the limit, not a crash or
// gigabytes taken. A claim the limit allows reads as before.
TEST(WorkbookReaderLimits, LegacySheetsClaimingHugeAreasAreRefused) {
  const std::string Xls = TestSupport::ReadFile(ToUtf8(Fixture("book.xls")));
  // Each sheet's dimension record: type 0x0200, 14 bytes (first row, row after the last, first
  // column, column after the last, reserved).
  const std::string Dimension("\x00\x02\x0E\x00", 4);
  std::vector<size_t> At;
  for (size_t i = Xls.find(Dimension); i != std::string::npos; i = Xls.find(Dimension, i + 1)) At.push_back(i);
  ASSERT_EQ(At.size(), 3u);
  auto Claim = [&](size_t Sheets, uint32_t Rows, uint16_t Cols) {
    std::string B = Xls;
    for (size_t s = 0; s < Sheets; ++s) {
      char* R = B.data() + At[s] + 4;
      const uint32_t First = 0;
      const uint16_t FirstCol = 0, Reserved = 0;
      std::memcpy(R, &First, 4);
      std::memcpy(R + 4, &Rows, 4);
      std::memcpy(R + 8, &FirstCol, 2);
      std::memcpy(R + 10, &Cols, 2);
      std::memcpy(R + 12, &Reserved, 2);
    }
    return B;
  };
  struct TCase {
    const char* What;
    size_t Sheets;
    uint32_t Rows;
    uint16_t Cols;
  };
  const TCase Refused[] = {{"one sheet of the whole area", 1, 65536, 256}, {"three sheets of the whole area", 3, 65536, 256}};
  for (const TCase& C : Refused) {
    SCOPED_TRACE(C.What);
    const String File = Out("huge-area.xls");
    WriteBytes(File, Claim(C.Sheets, C.Rows, C.Cols));
    TSpreadsheetBook Book;
    bool Legacy = false;
    try {
      ReadWorkbookFile(Book, File, Legacy);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      const std::string Message = ToUtf8(E.Message());
      EXPECT_NE(Message.find(ToUtf8(File)), std::string::npos) << Message;
      EXPECT_NE(Message.find(" MB of memory"), std::string::npos) << Message;
    }
    EXPECT_TRUE(Legacy);
  }
  // The second sheet claims 2,000 rows of 40 columns: read, with what it holds.
  const String File = Out("wide-area.xls");
  std::string B = Claim(0, 0, 0);
  {
    char* R = B.data() + At[1] + 4;
    const uint32_t Rows = 2000;
    const uint16_t Cols = 40;
    std::memcpy(R + 4, &Rows, 4);
    std::memcpy(R + 10, &Cols, 2);
  }
  WriteBytes(File, B);
  TSpreadsheetBook Book;
  bool Legacy = false;
  ReadWorkbookFile(Book, File, Legacy);
  ASSERT_EQ(Book.SheetCount(), 3);
  const TSheetCell* Price = Book.Sheet(1)->Cell(2, 2);
  ASSERT_NE(Price, nullptr);
  EXPECT_EQ(Price->Kind, TSheetCell::NumberValue);
  EXPECT_EQ(Price->Number, 12500);
}
