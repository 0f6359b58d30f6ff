// Spreadsheet files of the grid through the spreadsheet application: used ranges read into the
// grid (offsets, far columns, one cell), the grid written (column letters, a running
// application's active cell), a round trip read by openpyxl, workbooks of other writers, and
// failures that are reported with the cursor restored and the notifications sent.
#include <cstdio>
#include <filesystem>

#include "grid/core/exchange/GridDropPolicy.h"
#include "platform/os/AutomationServers.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;
namespace fs = std::filesystem;

namespace {

using TestSupport::RunCommand;

// A grid that counts its load notifications.
class TCountingGrid : public TRavUvuzovOvaz {
 public:
  TCountingGrid() : TRavUvuzovOvaz(nullptr) {}
  Integer Changed = 0, Loaded = 0;
  void DoCellsChanged(TRect R) override {
    ++Changed;
    TRavUvuzovOvaz::DoCellsChanged(R);
  }
  void DoCellsLoaded() override {
    ++Loaded;
    TRavUvuzovOvaz::DoCellsLoaded();
  }
};

struct TOfficeGrid {
  TCountingGrid* G = new TCountingGrid;
  ~TOfficeGrid() { TObject::Free(G); }
  TCountingGrid* operator->() const { return G; }
};

class OfficeFiles : public ::testing::Test {
 protected:
  void SetUp() override { InitSpreadsheetServer(); }
  void TearDown() override { InitSpreadsheetServer(); }
};

String Out(const std::string& Name) {
  const fs::path P = TestSupport::OutputPath("office-files/" + Name);
  fs::create_directories(P.parent_path());
  return UTF8Decode(P.string());
}

String OsFixture(const char* Name) {
  return UTF8Decode(TestSupport::SourcePath(std::string("tests/platform/os/fixtures/") + Name).string());
}

// A workbook whose only sheet holds "B2"-style texts naming each cell of Area (0-based).
String BookWith(const std::string& Name, const TSheetRect& Area) {
  TSpreadsheetBook B;
  TSpreadsheetSheet* S = B.AddSheet();
  for (Integer r = Area.Top; r <= Area.Bottom; ++r)
    for (Integer c = Area.Left; c <= Area.Right; ++c) S->SetText(c, r, SheetColumnName(c) + IntToStr(r + 1));
  const String File = Out(Name);
  B.SaveToFile(File);
  return File;
}

// The used range and values of a saved workbook's first (or named) sheet, as our reader sees it.
struct TSaved {
  TSpreadsheetBook Book;
  TSpreadsheetSheet* Sheet = nullptr;
  TSheetRect Used;
  explicit TSaved(const String& File, const String& Name = String()) {
    bool Legacy = false;
    ReadWorkbookFile(Book, File, Legacy);
    Sheet = Book.Sheet(0);
    for (Integer i = 0; i < Book.SheetCount(); ++i)
      if (Book.Sheet(i)->Name() == Name) Sheet = Book.Sheet(i);
    Sheet->UsedRange(Used);
  }
  String Text(Integer Col, Integer Row) const {
    const TSheetCell* C = Sheet->Cell(Col, Row);
    if (!C || C->Kind == TSheetCell::Empty) return String();
    if (C->Kind == TSheetCell::NumberValue) return FloatToStr(C->Number);
    return Book.Texts()[size_t(C->TextIndex)];
  }
};

// A stand-in spreadsheet application whose active sheet reports a given used-range address;
// it logs the ranges it is asked for and fills each with "r,c" texts.
struct TFakeLog {
  String Address;
  std::vector<std::string> Asked;
};

class TFakeSheetApp : public IDispatch {
 public:
  TFakeSheetApp(std::string APath, TFakeLog* ALog) : FPath(std::move(APath)), FLog(ALog) {}
  Integer GetIDsOfNames(const String& Name, Integer& DispId) override {
    FNames.push_back(U8(Name));
    DispId = Integer(FNames.size()) - 1;
    return 0;
  }
  Integer Invoke(Integer DispId, Word, std::vector<Variant>& Args, std::span<const Integer>, Variant* Result,
                 TExcepInfo&) override {
    const std::string& Member = FNames.at(size_t(DispId));
    std::string A;
    for (size_t i = Args.size(); i-- > 0;) A += (A.empty() ? "" : ",") + U8(VarToStr(Args[i]));
    if (Member == "Range" || Member == "Cells") FLog->Asked.push_back(Member + "(" + A + ")");
    if (!Result) return 0;
    if (Member == "Address") {
      *Result = Variant(FLog->Address);
    } else if (Member == "Value" && FPath.rfind("Range(", 0) == 0) {
      TSheetRect R;
      ParseSheetArea(UTF8Decode(FPath.substr(6, FPath.size() - 7)), R);
      const Integer Rows = R.Bottom - R.Top + 1, Cols = R.Right - R.Left + 1;
      Variant V = VarArrayCreate({1, Rows, 1, Cols}, varVariant);
      for (Integer r = 1; r <= Rows; ++r)
        for (Integer c = 1; c <= Cols; ++c) VarArrayPut(V, IntToStr(r) + u"," + IntToStr(c), {r, c});
      *Result = V;
    } else if (Member == "Value") {
      *Result = Variant(u"one");
    } else {
      *Result = Variant(static_cast<IDispatch*>(new TFakeSheetApp(Member + "(" + A + ")", FLog)));
    }
    return 0;
  }

 private:
  std::string FPath;
  TFakeLog* FLog;
  std::vector<std::string> FNames;
};

}  // namespace

// Every form of used-range address: the range asked for is named by the absolute columns, and
// the grid takes its size.
TEST_F(OfficeFiles, UsedRangeAddressesAreReadInEveryForm) {
  struct TCase {
    const char16_t* Address;
    const char* Asked;  // "" for an address that is refused
    Integer Cols, Rows;
  };
  const TCase Cases[] = {
      {u"$B$2:$C$3", "Range(B2:C3)", 2, 2},
      {u"$B$1:$AA$2", "Range(B1:AA2)", 26, 2},
      {u"$ZZ$1:$AAB$1", "Range(ZZ1:AAB1)", 3, 1},
      {u"$A$1:$AB$1", "Range(A1:AB1)", 28, 1},
      {u"$1:$3", "Range(A1:IV3)", 256, 3},
      {u"$C$3", "Cells(3,3)", 1, 1},
      {u"A1", "Cells(1,1)", 1, 1},
      {u"$B$x:$C$3", "", 0, 0},
      {u"$C$3:$B$2", "", 0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(U8(C.Address));
    TFakeLog Log{C.Address, {}};
    RegisterAutomationServer(SpreadsheetProgID, [&] { return new TFakeSheetApp("App", &Log); });
    TOfficeGrid g;
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetSaveFixedCells(true);
    if (!*C.Asked) {
      try {
        g->LoadFromXLS(u"any.xlsx");
        ADD_FAILURE() << "no error";
      } catch (const Exception& E) {
        EXPECT_EQ(U8(E.Message()), "Incorrect XLS file");
      }
      EXPECT_EQ(g->Loaded, 1);
      continue;
    }
    g->LoadFromXLS(u"any.xlsx");
    EXPECT_EQ(Log.Asked, std::vector<std::string>{C.Asked});
    EXPECT_EQ(g->ColCount(), C.Cols);
    EXPECT_EQ(g->RowCount(), C.Rows);
    EXPECT_EQ(U8(g->Cells(C.Cols - 1, C.Rows - 1)),
              C.Cols * C.Rows == 1 ? std::string("one") : std::to_string(C.Rows) + "," + std::to_string(C.Cols));
  }
}

// Used ranges read into grids with and without fixed cells.
TEST_F(OfficeFiles, UsedRangesLoadAtTheirOffsets) {
  struct TCase {
    const char* What;
    TSheetRect Area;  // 0-based, of the sheet
    bool SaveFixedCells;
    Integer Cols, Rows;  // the grid's counts after loading
    Integer FirstCol, FirstRow;  // where the range's first cell lands
  };
  const TCase Cases[] = {
      {"$B$2:$C$3 under one fixed row and column", {1, 1, 2, 2}, false, 3, 3, 1, 1},
      {"$B$2:$C$3 with the fixed cells loaded too", {1, 1, 2, 2}, true, 2, 2, 0, 0},
      {"28 columns from A", {0, 0, 27, 1}, true, 28, 2, 0, 0},
      {"B to AA (not one letter past Z)", {1, 0, 26, 1}, true, 26, 2, 0, 0},
      {"three-letter columns", {700, 3, 703, 4}, true, 4, 2, 0, 0},
      {"one cell", {4, 6, 4, 6}, false, 2, 2, 1, 1},
      {"the sheet's last cell alone", {SheetMaxColumns - 1, SheetMaxRows - 1, SheetMaxColumns - 1, SheetMaxRows - 1},
       false, 2, 2, 1, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const String File = BookWith("range.xlsx", C.Area);
    TOfficeGrid g;
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetSaveFixedCells(C.SaveFixedCells);
    g->LoadFromXLS(File);
    EXPECT_EQ(g->ColCount(), C.Cols);
    EXPECT_EQ(g->RowCount(), C.Rows);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    // Every cell of the range, the last column included.
    for (Integer r = C.Area.Top; r <= C.Area.Bottom; ++r)
      for (Integer c = C.Area.Left; c <= C.Area.Right; ++c)
        EXPECT_EQ(U8(g->Cells(C.FirstCol + c - C.Area.Left, C.FirstRow + r - C.Area.Top)),
                  U8(SheetColumnName(c) + IntToStr(r + 1)));
    EXPECT_EQ(g->Loaded, 1);
  }
}

// A small file whose two cells lie far apart spans millions of cells: it is refused before
// the values or the grid's cells are made, the grid left as it was.
TEST_F(OfficeFiles, AUsedRangeOfMillionsOfCellsIsRefused) {
  struct TCase {
    Integer Col, Row;  // the far cell, 0-based; the other is A1
    const char* Range;
    const char* Cells;
  } const Cases[] = {{3999, 3999, "$A$1:$EWV$4000", "16000000"},
                     {SheetMaxColumns - 1, SheetMaxRows - 1, "$A$1:$XFD$1048576", "17179869184"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Range);
    TestSupport::TempDir Dir;
    const String File = FromUtf8((Dir / "far.xlsx").string());
    {
      TSpreadsheetBook B;
      TSpreadsheetSheet* S = B.AddSheet();
      S->SetText(0, 0, u"A1");
      S->SetText(C.Col, C.Row, u"far");
      B.SaveToFile(File);
    }
    ASSERT_LT(fs::file_size(Dir / "far.xlsx"), 10000u);
    TOfficeGrid g;
    g->SetColCount(3);
    g->SetRowCount(4);
    g->SetCells(1, 1, u"kept");
    const std::string Error = TestSupport::ErrorOf([&] { g->LoadFromXLS(File); });
    EXPECT_NE(Error.find(C.Range), std::string::npos) << Error;
    EXPECT_NE(Error.find(C.Cells), std::string::npos) << Error;
    EXPECT_NE(Error.find("1048576"), std::string::npos) << Error;
    EXPECT_NE(Error.find(U8(u"کاربرگ")), std::string::npos) << "the user reads it: " << Error;
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(1, 1), u"kept");
  }
}

// Columns written: the last one's letters for 26, 27, 52 and more columns.
TEST_F(OfficeFiles, WrittenRangesEndInTheRightColumn) {
  struct TCase {
    Integer Cols;
    const char* LastColumn;
  } const Cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {703, "AAA"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Cols);
    TOfficeGrid g;
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetColCount(C.Cols);
    g->SetRowCount(2);
    for (Integer c = 0; c < C.Cols; ++c) g->SetCells(c, 1, u"c" + IntToStr(c + 1));
    const String File = Out("cols.xlsx");
    g->SaveToXLS(File);
    const TSaved S(File);
    EXPECT_EQ(U8(SheetColumnName(S.Used.Right)), C.LastColumn);
    EXPECT_EQ(U8(S.Text(S.Used.Right, 1)), "c" + std::to_string(C.Cols));
    EXPECT_EQ(S.Used.Left, 0);
  }
}

// A running application's active sheet is continued at its active cell's row, and it stays
// running afterwards.
TEST_F(OfficeFiles, WritingContinuesAtTheActiveCell) {
  const Variant App = CreateAutomationObject(u"excel.application");
  const Variant Book = OleGet(OleGet(App, u"Workbooks"), u"Add");
  OleGet(OleGet(OleGet(App, u"ActiveSheet"), u"Range", {u"A5"}), u"Select");
  ASSERT_EQ(OleGet(OleGet(App, u"ActiveCell"), u"Row").AsInteger(), 5);
  TOfficeGrid g;
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(2);
  g->SetRowCount(10);
  for (Integer r = 0; r < 10; ++r) g->SetCells(0, r, u"ردیف " + IntToStr(r + 1));
  const String File = Out("active.xlsx");
  g->SaveToXLS(File, false);
  const TSaved S(File);
  EXPECT_EQ(S.Used, (TSheetRect{0, 4, 0, 13}));
  EXPECT_EQ(U8(S.Text(0, 4)), U8(u"ردیف 1"));
  EXPECT_EQ(U8(S.Text(0, 13)), U8(u"ردیف 10"));
  EXPECT_EQ(OleGet(OleGet(App, u"Workbooks"), u"Count").AsInteger(), 1);  // not quit
  OleGet(App, u"Quit");
}

// Persian cells written, read by openpyxl, and read back into another grid.
TEST_F(OfficeFiles, RoundTripThroughAnotherReader) {
  const std::vector<std::vector<String>> Cells = {
      {u"کالا", u"تعداد", u"مبلغ"},
      {u"دفتر یادداشت", u"3", u"12500"},
      {u"خودکار آبی", u"10", u"7.25"},
      {u"", u"خط اول\r\nخط دوم", u"=1+1"},
  };
  TOfficeGrid g;
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(3);
  g->SetRowCount(4);
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < 3; ++c) g->SetCells(Integer(c), Integer(r), Cells[r][c]);
  const String File = Out("round.xlsx");
  g->SaveToXLS(File);
  if (TestSupport::OpenpyxlPresent()) {
    const std::string Got = RunCommand(
        "/usr/bin/python3 -c \"import openpyxl,sys\n"
        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
        "for r in ws.iter_rows():\n"
        "  for c in r:\n"
        "    if c.value is not None: print(c.coordinate, type(c.value).__name__, repr(c.value))\" '" +
        U8(File) + "'");
    EXPECT_EQ(Got,
              "A1 str 'کالا'\nB1 str 'تعداد'\nC1 str 'مبلغ'\n"
              "A2 str 'دفتر یادداشت'\nB2 int 3\nC2 int 12500\n"
              "A3 str 'خودکار آبی'\nB3 int 10\nC3 float 7.25\n"
              "B4 str 'خط اول\\nخط دوم'\nC4 str '=1+1'\n");
  } else if (TestSupport::ToolsRequired()) {
    FAIL() << "openpyxl missing";
  }
  TOfficeGrid back;
  back->SetFixedCols(0);
  back->SetFixedRows(0);
  back->SetSaveFixedCells(true);
  back->LoadFromXLS(File);
  ASSERT_EQ(back->ColCount(), 3);
  ASSERT_EQ(back->RowCount(), 4);
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < 3; ++c)
      EXPECT_EQ(U8(back->Cells(Integer(c), Integer(r))), U8(StringReplace(Cells[r][c], u"\r", u"", rfReplaceAll)))
          << c << "," << r;
}

// Workbooks of other programs: sheet names, the active sheet, a sheet by name, legacy files.
TEST_F(OfficeFiles, SheetsOfOtherWritersLoad) {
  TOfficeGrid g;
  const std::unique_ptr<TStringList> Names = g->GetXLSSheets(OsFixture("book.xlsx"));
  ASSERT_EQ(Names->Count(), 3);
  EXPECT_EQ(U8(Names->Strings(1)), U8(u"فروش"));
  EXPECT_EQ(U8(g->GetXLSSheets(OsFixture("book.xls"))->Text()), U8(Names->Text()));
  for (const char* File : {"book.xlsx", "book.xls"}) {
    SCOPED_TRACE(File);
    TOfficeGrid s;
    s->SetFixedCols(0);
    s->SetFixedRows(0);
    s->LoadFromXLSSheet(OsFixture(File), u"فروش");
    ASSERT_EQ(s->ColCount(), 4);
    ASSERT_EQ(s->RowCount(), 4);
    EXPECT_EQ(U8(s->Cells(0, 0)), U8(u"کالا"));
    EXPECT_EQ(U8(s->Cells(1, 1)), "12500");
    EXPECT_EQ(U8(s->Cells(1, 2)), "7.25");
    EXPECT_EQ(U8(s->Cells(3, 3)), "line one\nline two");
  }
  // The active sheet of the .xlsx is the second; its error cell D3 is not loaded.
  TOfficeGrid a;
  a->SetFixedCols(0);
  a->SetFixedRows(0);
  a->SetCells(2, 1, u"kept");
  a->LoadFromXLS(OsFixture("book.xlsx"));
  EXPECT_EQ(U8(a->Cells(0, 0)), U8(u"کالا"));
  EXPECT_EQ(U8(a->Cells(2, 1)), "kept");
}

// Failures reach the caller, with the cursor restored and the load notifications sent.
TEST_F(OfficeFiles, FailuresAreReported) {
  if (Screen) Screen->SetCursor(crDefault);
  auto Message = [](const std::function<void()>& Fn) -> std::string {
    try {
      Fn();
    } catch (const Exception& E) {
      return U8(E.ClassName()) + ": " + U8(E.Message());
    }
    return "no error";
  };
  TOfficeGrid g;
  EXPECT_EQ(Message([&] { g->LoadFromXLSSheet(OsFixture("book.xlsx"), u"نیست"); }),
            U8(u"EVurAzurError: Excel worksheet نیست not found"));
  EXPECT_EQ(g->Loaded, 1);
  EXPECT_EQ(g->Changed, 1);
  EXPECT_NE(Message([&] { g->LoadFromXLS(Out("missing.xlsx")); }).find("could not be opened"), std::string::npos);
  EXPECT_EQ(g->Loaded, 2);
  // An existing workbook that cannot be opened is neither replaced nor silently skipped.
  const String Broken = Out("broken.xlsx");
  {
    FILE* F = fopen(U8(Broken).c_str(), "wb");
    fputs("PK not really", F);
    fclose(F);
  }
  EXPECT_NE(Message([&] { g->SaveToXLSSheet(Broken, u"Sheet"); }), "no error");
  EXPECT_EQ(TestSupport::ReadFile(U8(Broken)), "PK not really");
  // Not writable (a file stands where its folder should be): the save fails aloud.
  EXPECT_NE(Message([&] { g->SaveToXLS(Broken + u"/x.xlsx"); }), "no error");
  // A legacy workbook is not written over in its own name.
  const String Legacy = Out("legacy.xls");
  fs::copy_file(U8(OsFixture("book.xls")), U8(Legacy), fs::copy_options::overwrite_existing);
  EXPECT_NE(Message([&] { g->SaveToXLSSheet(Legacy, u"New"); }), "no error");
  EXPECT_EQ(TestSupport::ReadFile(U8(Legacy)), TestSupport::ReadFile(U8(OsFixture("book.xls"))));
  // More columns than a sheet has: refused in the user's words, nothing written.
  {
    TOfficeGrid wide;
    wide->SetColCount(SheetMaxColumns + 1);
    wide->SetRowCount(2);
    EXPECT_EQ(Message([&] { wide->SaveToXLS(Out("wide.xlsx")); }),
              U8(u"EVurAzurError: جدول بزرگ\u200Cتر از گنجایش کاربرگ است: یک کاربرگ حداکثر 16384 ستون و 1048576 "
                 u"سطر دارد."));
    EXPECT_FALSE(fs::exists(U8(Out("wide.xlsx"))));
  }
  if (Screen) {
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
  DoneSpreadsheetServer();
  EXPECT_EQ(Message([&] { g->LoadFromXLS(OsFixture("book.xlsx")); }), "EVurAzurError: Excel OLE server not found");
  EXPECT_EQ(Message([&] { g->SaveToXLS(Out("x.xlsx")); }), "EVurAzurError: Excel OLE server not found");
  EXPECT_EQ(Message([&] { (void)g->GetXLSSheets(OsFixture("book.xlsx")); }), "EVurAzurError: Excel OLE server not found");
}

// A dropped workbook, once the user agrees, replaces the cells.
TEST_F(OfficeFiles, ADroppedWorkbookLoads) {
  TOfficeGrid g;
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  TGridDropTarget T(g.G);
  T.ConfirmReplace = [](const String&) { return true; };
  TStringList Files;
  Files.Add(OsFixture("book.xlsx"));
  T.DropFiles(TPoint(0, 0), &Files);
  EXPECT_EQ(U8(g->Cells(0, 0)), U8(u"کالا"));
  EXPECT_EQ(g->Loaded, 1);
}
