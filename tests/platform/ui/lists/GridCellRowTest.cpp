// The packed row store of the string grid: every operation on a row checked against a plain list
// of strings, texts of every size (empty, inline-short, large enough to make the block grow and
// shrink, with nulls and surrogate pairs), and cell views that survive rows moving.
#include <gtest/gtest.h>


#include <memory>
#include <random>

#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/Grids.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

void ExpectRowIs(const TGridCellRow& Row, const std::vector<String>& Model, int Step) {
  ASSERT_EQ(Row.size(), Model.size()) << "step " << Step;
  for (size_t i = 0; i < Model.size(); ++i) ASSERT_EQ(String(Row[i]), Model[i]) << "step " << Step << " cell " << i;
  EXPECT_TRUE(Row.Get(Model.size()).empty());
  EXPECT_TRUE(Row.Get(Model.size() + 1000).empty());
}

TEST(GridCellRow, RandomEditsMatchAListOfStrings) {
  std::mt19937 rng(38);
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  const String samples[] = {String(),
                            u"7",
                            u"1234567",
                            u"12345678",
                            u"کالای شماره 42",
                            String(u"a\0b", 3),
                            u"\U0001F600 pair",
                            String(300, u'x'),
                            String(5000, u'ی')};
  auto text = [&] { return samples[pick(std::size(samples))] + (rng() % 2 ? IntToStr(Integer(rng() % 1000)) : String()); };
  TGridCellRow row;
  std::vector<String> model;
  for (int step = 0; step < 6000; ++step) {
    const size_t n = model.size();
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: {  // a cell within the row or just past it
        const size_t i = pick(n + 3);
        const String v = text();
        row.Set(i, v, pick(2) == 0);  // as a bulk load sets it, or one at a time
        if (model.size() <= i) model.resize(i + 1);
        model[i] = v;
        break;
      }
      case 3:  // a cell's own text, or another cell's of the same row, as a view into the row
        if (n > 0) {
          const size_t from = pick(n), to = pick(n + 2);
          const size_t skip = model[from].empty() ? 0 : rng() % 2;
          const String expect = model[from].substr(skip);
          row.Set(to, row[from].substr(skip), pick(2) == 0);
          if (model.size() <= to) model.resize(to + 1);
          model[to] = expect;
        }
        break;
      case 4: {
        const size_t c = pick(12);
        row.resize(c);
        model.resize(c);
        break;
      }
      case 5: {
        const size_t at = pick(n + 2), count = pick(4);
        row.insert(at, count);
        if (count > 0) {
          if (at >= model.size()) model.resize(at + count);
          else model.insert(model.begin() + std::ptrdiff_t(at), count, String());
        }
        break;
      }
      case 6: {
        const size_t at = pick(n + 2), count = pick(4);
        row.erase(at, count);
        if (at < model.size())
          model.erase(model.begin() + std::ptrdiff_t(at), model.begin() + std::ptrdiff_t(std::min(model.size(), at + count)));
        break;
      }
      case 7: {
        const size_t a = pick(n + 2), b = pick(n + 2);
        row.Exchange(a, b);
        if (model.size() <= std::max(a, b)) model.resize(std::max(a, b) + 1);
        std::swap(model[a], model[b]);
        break;
      }
      case 8: {  // copies are deep, moves leave an empty row
        TGridCellRow copy(row);
        row.Set(0, u"changed after the copy");
        ExpectRowIs(copy, model, step);
        TGridCellRow moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        row = moved;
        ExpectRowIs(moved, model, step);
        break;
      }
      case 9:
        if (pick(20) == 0) {
          row.clear();
          model.clear();
        } else if (pick(4) == 0) {
          row.Fit();  // after a bulk load: the same texts in less room
        }
        break;
    }
    ExpectRowIs(row, model, step);
    if (HasFatalFailure()) return;
  }
}

TEST(GridCellRow, AReadTextStaysPutWhileItsRowMoves) {
  Owned<TStringGrid> g(new TStringGrid(nullptr));
  g->SetColCount(3);
  g->SetRowCount(5);
  for (Integer r = 0; r < 5; ++r)
    for (Integer c = 0; c < 3; ++c) g->SetCells(c, r, u"ردیف " + IntToStr(r) + u" ستون " + IntToStr(c));
  const StringView held = g->CellRef(2, 1);
  g->ExchangeStorageRows(1, 4);
  g->InsertStorageRows(0, 3);
  g->DeleteStorageRows(0, 2);
  g->SetCells(0, 2, String(400, u'w'));  // another row grows past its block
  EXPECT_EQ(held, u"ردیف 1 ستون 2");
  EXPECT_EQ(g->CellRef(2, 5), held);
  EXPECT_EQ(g->Cells(2, 5).data() == held.data(), false);  // Cells gives a copy
}

TEST(GridCellRow, ColumnOperationsKeepTheRowsApart) {
  Owned<TStringGrid> g(new TStringGrid(nullptr));
  g->SetColCount(4);
  g->SetRowCount(3);
  g->SetCells(0, 0, u"a0");
  g->SetCells(3, 0, u"d0");
  g->SetCells(1, 1, u"b1");  // a shorter row
  TObject marker;
  g->SetObjects(2, 2, &marker);  // a row with an object and no text
  g->InsertStorageCols(1, 2);
  EXPECT_EQ(g->Cells(5, 0), u"d0");
  EXPECT_EQ(g->Cells(3, 1), u"b1");
  EXPECT_EQ(g->Objects(4, 2), &marker);
  EXPECT_EQ(g->StorageColCount(), 6);
  g->ExchangeStorageCols(0, 5);
  EXPECT_EQ(g->Cells(0, 0), u"d0");
  EXPECT_EQ(g->Cells(5, 0), u"a0");
  EXPECT_EQ(g->Cells(5, 1), u"");
  g->DeleteStorageCols(0, 4);
  EXPECT_EQ(g->Cells(1, 0), u"a0");
  EXPECT_EQ(g->Objects(0, 2), &marker);
  EXPECT_EQ(g->Cells(0, 1), u"");
  // A record taken out and put back whole.
  TGridRowData d = g->TakeRow(0);
  EXPECT_EQ(g->Cells(1, 0), u"");
  g->PutRow(2, d);
  EXPECT_EQ(g->Cells(1, 2), u"a0");
  EXPECT_EQ(String(d.Cells[1]), u"a0");
}

}  // namespace

// A bulk load takes room in larger steps and gives the spare room back when it ends: the texts
// are those set, and the rows end no larger than rows set one cell at a time.
TEST(GridCellRow, ABulkLoadGivesItsSpareRoomBack) {
  auto fill = [](TStringGrid& g, bool bulk) {
    g.SetColCount(6);
    g.SetRowCount(300);
    std::unique_ptr<TGridBulkLoad> load(bulk ? new TGridBulkLoad(&g) : nullptr);
    for (Integer r = 0; r < 300; ++r)
      for (Integer c = 0; c < 6; ++c) g.SetCells(c, r, IntToStr(r * 7 + c) + String(size_t(c * 3), u'ی'));
  };
  TStringGrid one(nullptr), bulk(nullptr);
  fill(one, false);
  fill(bulk, true);
  size_t oneBytes = 0, bulkBytes = 0;
  for (Integer r = 0; r < 300; ++r) {
    for (Integer c = 0; c < 6; ++c) ASSERT_EQ(bulk.Cells(c, r), one.Cells(c, r)) << c << "," << r;
    oneBytes += one.StorageRows()[size_t(r)].Cells.Capacity();
    bulkBytes += bulk.StorageRows()[size_t(r)].Cells.Capacity();
  }
  EXPECT_LE(bulkBytes, oneBytes);
}

// A row filled in one step holds what the same cells set one at a time hold: texts, row and
// cell counts, object slots and no more room, over rows that were missing, shorter or longer
// than the cells written, with empty texts at either end and Persian and surrogate-pair texts.
TEST(GridCellRow, ARowFilledInOneStepMatchesCellByCell) {
  const String pair = u"\U0001F600";
  struct TCase {
    const char* Name;
    std::vector<String> Before;  // the row's cells beforehand (none: no row at all)
    Integer From;
    std::vector<String> Values;
  };
  const TCase cases[] = {
      {"new row", {}, 0, {u"سیب", u"12.50", pair + u"x", u"", u"آخر"}},
      {"new row from a later column", {}, 3, {u"الف", u"b"}},
      {"trailing empties add no cells", {}, 0, {u"a", u"", u""}},
      {"all empty makes no row", {}, 2, {u"", u""}},
      {"over a longer row", {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"}, 1, {u"یک", u"", pair}},
      {"past a shorter row", {u"0", u"1"}, 4, {u"چهار", u"پنج" + pair}},
      {"empties over a shorter row", {u"0", u"1"}, 1, {u"", u"", u""}},
      {"clearing cells of a row", {u"0", u"1", u"2"}, 0, {u"", u"x", u""}},
      {"longer than the columns", {}, 0, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}},
      {"a long text", {}, 1, {String(700, u'ی'), u"b"}},
  };
  TObject marker;
  for (const TCase& t : cases) {
    for (bool bulk : {false, true}) {
      SCOPED_TRACE(std::string(t.Name) + (bulk ? " (bulk load)" : ""));
      TStringGrid one(nullptr), whole(nullptr);
      for (TStringGrid* g : {&one, &whole}) {
        g->SetColCount(6);
        g->SetRowCount(4);
        g->SetObjects(2, 0, &marker);  // another row with an object
        if (!t.Before.empty()) {
          for (size_t i = 0; i < t.Before.size(); ++i) g->SetCells(Integer(i), 2, t.Before[i]);
          g->SetObjects(1, 2, &marker);
        }
      }
      {
        std::unique_ptr<TGridBulkLoad> a(bulk ? new TGridBulkLoad(&one) : nullptr);
        std::unique_ptr<TGridBulkLoad> b(bulk ? new TGridBulkLoad(&whole) : nullptr);
        for (size_t i = 0; i < t.Values.size(); ++i) one.SetCells(t.From + Integer(i), 2, t.Values[i]);
        whole.SetRowCells(t.From, 2, t.Values);
      }
      ASSERT_EQ(whole.StorageRowCount(), one.StorageRowCount());
      for (Integer r = 0; r < one.StorageRowCount(); ++r) {
        const TGridRowData& a = one.StorageRows()[size_t(r)];
        const TGridRowData& b = whole.StorageRows()[size_t(r)];
        ASSERT_EQ(b.Cells.size(), a.Cells.size()) << "row " << r;
        ASSERT_EQ(b.Objects.size(), a.Objects.size()) << "row " << r;
        for (Integer c = 0; c < 12; ++c) {
          EXPECT_EQ(whole.Cells(c, r), one.Cells(c, r)) << c << "," << r;
          EXPECT_EQ(whole.Objects(c, r), one.Objects(c, r)) << c << "," << r;
        }
        EXPECT_LE(b.Cells.Capacity(), a.Cells.Capacity())
            << "row " << r;
      }
    }
  }
  TStringGrid g(nullptr);
  EXPECT_THROW(g.SetRowCells(-1, 0, std::vector<String>{u"a"}), EInvalidGridOperation);
  EXPECT_THROW(g.SetRowCells(0, -1, std::vector<String>{u"a"}), EInvalidGridOperation);
}
