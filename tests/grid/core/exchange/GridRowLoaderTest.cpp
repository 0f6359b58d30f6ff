// The file readers store a row's cells in one step while nothing watches single cells: the
// grids they load hold the same texts, rows, cell properties and no more memory than loading
// cell by cell; a load hook (event or descendant) and the progress event still see every cell.
#include "grid/core/exchange/CellStreams.h"
#include "grid/core/exchange/CsvFiles.h"
#include "grid/core/exchange/GridTextFiles.h"

#include <cmath>
#include <tuple>

#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

const String LoaderPair = u"\U0001F600";

// Rows of different lengths: shorter and longer than the columns, empty cells at either end,
// Persian, surrogate-pair, delimiter, quote and line-break texts.
const std::vector<std::vector<String>> LoaderRows = {
    {u"کد", u"نام", u"قیمت"},
    {u"1", u"سیب " + LoaderPair, u"12,500", u"", u"آخر", u"x\"y"},
    {u"2"},
    {u"", u"", u"وسط"},
    {u"3", u"خط اول", u"", u""},
    {u"", u"a", u"b", u"c", u"d", u"e", u"f", u"g"},
    {u"4", u"دو", u"سه"},
};

String CsvLine(const std::vector<String>& Row) {
  String l;
  for (size_t i = 0; i < Row.size(); ++i) {
    if (i) l += u',';
    String f = Row[i];
    if (f.find_first_of(u",\"\r\n") != String::npos) {
      String q = u"\"";
      for (Char c : f) q += c == u'"' ? String(u"\"\"") : String(1, c);
      f = q + u"\"";
    }
    l += f;
  }
  return l;
}

TRavUvuzovOvaz* LoaderGrid(Integer Cols, Integer RowCount) {
  TRavUvuzovOvaz* g = NewGrid(Cols, RowCount);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  return g;
}

// The grid's cells, row records and cell properties are alike, and W's rows take no more room
// than O's (rows from SkipFrom to SkipTo only shown alike).
void ExpectSameGrid(TRavUvuzovOvaz* w, TRavUvuzovOvaz* o, const std::string& What, Integer SkipFrom = -1,
                    Integer SkipTo = -1) {
  ASSERT_EQ(w->ColCount(), o->ColCount()) << What;
  ASSERT_EQ(w->RowCount(), o->RowCount()) << What;
  ASSERT_EQ(w->StorageRowCount(), o->StorageRowCount()) << What;
  for (Integer r = 0; r < o->StorageRowCount(); ++r) {
    if (r >= SkipFrom && r <= SkipTo) {
      for (Integer c = 0; c < o->ColCount(); ++c)
        EXPECT_EQ(U8(w->Cells(c, r)), U8(o->Cells(c, r))) << What << " cell " << c << "," << r;
      continue;
    }
    const TGridRowData& a = o->StorageRows()[size_t(r)];
    const TGridRowData& b = w->StorageRows()[size_t(r)];
    ASSERT_EQ(b.Cells.size(), a.Cells.size()) << What << " row " << r;
    ASSERT_EQ(b.Objects.size(), a.Objects.size()) << What << " row " << r;
    for (Integer c = 0; c < o->ColCount() + 2; ++c) {
      EXPECT_EQ(U8(w->GridCells(c, r)), U8(o->GridCells(c, r))) << What << " cell " << c << "," << r;
      EXPECT_EQ(w->FindCellProperties(c, r) != nullptr, o->FindCellProperties(c, r) != nullptr)
          << What << " cell " << c << "," << r;
    }
    EXPECT_LE(b.Cells.Capacity(), a.Cells.Capacity()) << What << " row " << r;
  }
}

// A grid that stores through its own load hook.
class TMarkingGrid : public TRavUvuzovOvaz {
 public:
  TMarkingGrid() : TRavUvuzovOvaz(nullptr) {}
  std::vector<std::tuple<Integer, Integer, String>> Seen;
  void LoadCell(Integer ACol, Integer ARow, const String& Value) override {
    Seen.emplace_back(ACol, ARow, Value);
    TRavUvuzovOvaz::LoadCell(ACol, ARow, Value + u"!");
  }
};

}  // namespace

// CSV and the grid's own text format loaded whole rows at a time against the same files loaded
// through a load event that changes nothing (every cell on its own).
TEST(GridRowLoader, TextReadersMatchCellByCellLoading) {
  TestSupport::TempDir tmp;
  const String csv = P(tmp / "rows.csv"), text = P(tmp / "rows.txt");
  {
    String body;
    for (const auto& row : LoaderRows) body += CsvLine(row) + u"\r\n";
    const std::string bytes = "\xEF\xBB\xBF" + U8(body);
    WriteBytes(tmp / "rows.csv", bytes);
  }
  {
    // Cells a row at a time, then out of order and past the grid's columns.
    Owned<TRavUvuzovOvaz> src(LoaderGrid(6, Integer(LoaderRows.size())));
    for (size_t r = 0; r < LoaderRows.size(); ++r)
      for (size_t c = 0; c < LoaderRows[r].size() && c < 6; ++c)
        src->SetCells(Integer(c), Integer(r), LoaderRows[r][c]);
    src->SetCells(2, 4, u"خط اول\r\nخط دوم");
    SaveToFile(src.get(), text, true);
    const String extra = u"9,1,past the columns\r\n2,3,دوباره " + LoaderPair + u"\r\n0,3,پیش\r\n5,0,ته\r\n";
    WriteBytes(tmp / "rows.txt", TestSupport::ReadFile(tmp / "rows.txt") +
                                     std::string(reinterpret_cast<const char*>(extra.data()), extra.size() * 2));
  }
  for (bool bulkCsv : {true, false}) {
    const std::string what = bulkCsv ? "csv" : "text";
    Owned<TRavUvuzovOvaz> whole(LoaderGrid(3, 2)), one(LoaderGrid(3, 2));
    one->OnLoadCell = [](TObject*, Integer, Integer, String&) {};
    for (TRavUvuzovOvaz* g : {whole.get(), one.get()}) {
      g->SetDelimiter(u',');
      g->SetLoadFirstRow(true);
      if (bulkCsv) g->LoadFromCSV(csv);
      else LoadFromFile(g, text);
    }
    ExpectSameGrid(whole.get(), one.get(), what);
    if (bulkCsv) {
      EXPECT_EQ(whole->ColCount(), 8);
      EXPECT_EQ(U8(whole->Cells(1, 1)), U8(u"سیب " + LoaderPair));
      EXPECT_EQ(U8(whole->Cells(7, 5)), "g");
    } else {
      EXPECT_EQ(U8(whole->Cells(2, 4)), U8(u"خط اول"));  // one line: the grid is not multi-line
      EXPECT_EQ(U8(whole->Cells(0, 3)), U8(u"پیش"));
      EXPECT_EQ(U8(whole->Cells(2, 3)), U8(u"دوباره " + LoaderPair));
      EXPECT_EQ(U8(whole->Cells(5, 0)), U8(u"ته"));
    }
  }
}

// A descendant's LoadCell and the OnLoadCell event see every cell, in the file's order.
TEST(GridRowLoader, LoadHooksStillSeeEveryCell) {
  TestSupport::TempDir tmp;
  WriteBytes(tmp / "hook.csv", "\xEF\xBB\xBF" + U8(u"الف,ب\r\n,ج," + LoaderPair + u"\r\n"));
  Owned<TMarkingGrid> g(new TMarkingGrid);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetDelimiter(u',');
  g->SetLoadFirstRow(true);
  g->LoadFromCSV(P(tmp / "hook.csv"));
  using Cell = std::tuple<Integer, Integer, String>;
  const std::vector<Cell> expect = {{0, 0, u"الف"}, {1, 0, u"ب"}, {0, 1, u""}, {1, 1, u"ج"}, {2, 1, LoaderPair}};
  EXPECT_EQ(g->Seen, expect);
  EXPECT_EQ(U8(g->Cells(1, 1)), U8(u"ج!"));

  Owned<TRavUvuzovOvaz> h(LoaderGrid(2, 2));
  std::vector<Cell> seen;
  h->OnLoadCell = [&](TObject*, Integer c, Integer r, String& v) {
    seen.emplace_back(c, r, v);
    v += u"؟";
  };
  h->SetDelimiter(u',');
  h->SetLoadFirstRow(true);
  h->LoadFromCSV(P(tmp / "hook.csv"));
  EXPECT_EQ(seen, expect);
  EXPECT_EQ(U8(h->Cells(2, 1)), U8(LoaderPair + u"؟"));
}

// Whoever hears of the progress finds the cells read so far in the grid: the report comes
// after the first cell of a row, so every row before it and that cell are in.
TEST(GridRowLoader, ProgressSeesTheCellsReadSoFar) {
  TestSupport::TempDir tmp;
  const Integer rows = 300;
  Owned<TRavUvuzovOvaz> src(LoaderGrid(3, rows));
  for (Integer r = 0; r < rows; ++r)
    for (Integer c = 0; c < 3; ++c) src->SetCells(c, r, IntToStr(r) + u"ـ" + IntToStr(c));
  SaveToFile(src.get(), P(tmp / "p.txt"), true);
  Owned<TRavUvuzovOvaz> g(LoaderGrid(1, 1));
  Integer reports = 0, wrong = 0;
  g->OnFileProgress = [&](TObject*, SmallInt Percent) {
    ++reports;
    Integer filled = 0;
    for (Integer r = 0; r < g->RowCount(); ++r)
      for (Integer c = 0; c < 3; ++c) filled += g->Cells(c, r).empty() ? 0 : 1;
    const Integer row = (filled - 1) / 3;
    if (filled % 3 != 1 || std::lround(row * 100.0 / (rows - 1)) != Percent) ++wrong;
  };
  LoadFromFile(g.get(), P(tmp / "p.txt"));
  EXPECT_GT(reports, 50);
  EXPECT_EQ(wrong, 0);
  ExpectSameGrid(g.get(), src.get(), "after");
}

// A whole-grid cell stream with merged cells, properties and a graphic between plain cells: the
// loaded grid is the saved one.
TEST(GridRowLoader, CellStreamsMatchTheSavedGrid) {
  Owned<TRavUvuzovOvaz> src(LoaderGrid(7, 6));
  src->SetSaveFixedCells(true);
  // No texts under the merged block but its first cell: the block shows that one.
  for (Integer r = 0; r < 6; ++r)
    for (Integer c = 0; c < 7; ++c)
      if ((r * 7 + c) % 5 != 0 && !(r >= 1 && r <= 2 && c >= 1 && c <= 2 && (r > 1 || c > 1)))
        src->SetCells(c, r, u"خانه " + IntToStr(r) + u"،" + IntToStr(c) + (c == 3 ? LoaderPair : String()));
  src->MergeCells(1, 1, 2, 2);
  src->CellProperties(5, 3)->SetBrushColor(0x00FFCC);
  TCellGraphic* cg = src->CreateCellGraphic(4, 4);
  cg->SetCellType(ctCheckBox);
  cg->SetCellBoolean(true);
  TMemoryStream m;
  SaveToBinStream(src.get(), &m);
  Owned<TRavUvuzovOvaz> dst(LoaderGrid(2, 2));
  dst->SetSaveFixedCells(true);
  m.SetPosition(0);
  LoadFromBinStream(dst.get(), &m);
  // The block's covered cells travel with the block's text, which a load stores in them.
  ExpectSameGrid(dst.get(), src.get(), "stream", 1, 2);
  ASSERT_NE(dst->GetCellGraphic(4, 4), nullptr);
  EXPECT_TRUE(dst->GetCellGraphic(4, 4)->CellBoolean());
  EXPECT_EQ(dst->CellProperties(5, 3)->BrushColor(), 0x00FFCC);
}
