// A grid with hidden columns as a caller meets it: copied onto another grid, its column states
// saved and restored, searched and filled. Cells are addressed by real column throughout.
#include <vector>

#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/CellRangeOperations.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Five columns 40, 50, .. 80 wide; every cell holds "c:r" of its real column and row.
TRavUvuzovOvaz* NumberedGrid() {
  TRavUvuzovOvaz* g = NewGrid(5, 4);
  for (Integer c = 0; c < 5; ++c) {
    g->SetColWidths(c, 40 + 10 * c);
    for (Integer r = 0; r < 4; ++r) g->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
  }
  return g;
}

void Hide(TRavUvuzovOvaz* g, const std::vector<Integer>& Cols) {
  for (Integer c : Cols) g->HideColumn(c);
}

struct THiddenCase {
  const char* Name;
  std::vector<Integer> Hidden;  // real columns
};

const THiddenCase HiddenCases[] = {
    {"one in the middle", {2}}, {"two apart", {1, 3}}, {"the last", {4}}, {"two side by side", {2, 3}}};

}  // namespace

TEST(HiddenColumnsKept, AssignCarriesTheHiddenColumnsWithTheirCellsAndWidths) {
  for (const THiddenCase& k : HiddenCases) {
    for (const bool targetHidesOne : {false, true}) {
      SCOPED_TRACE(std::string(k.Name) + (targetHidesOne ? ", onto a grid hiding a column of its own" : ""));
      Owned<TRavUvuzovOvaz> s(NumberedGrid());
      Hide(s.get(), k.Hidden);
      Owned<TRavUvuzovOvaz> t(NewGrid(3, 2));
      if (targetHidesOne) {
        t->SetColCount(6);
        t->HideColumn(1);
      }
      t->Assign(s.get());
      EXPECT_EQ(t->ColCount(), s->ColCount());
      EXPECT_EQ(t->NumHiddenColumns(), s->NumHiddenColumns());
      for (Integer c = 0; c < 5; ++c) {
        EXPECT_EQ(t->IsHiddenColumn(c), s->IsHiddenColumn(c)) << "column " << c;
        EXPECT_EQ(t->AllColWidths(c), 40 + 10 * c) << "column " << c;
        for (Integer r = 0; r < 4; ++r) EXPECT_EQ(U8(t->Cells(c, r)), U8(s->Cells(c, r))) << c << "," << r;
      }
      // Shown again, each column comes back as the source had it.
      t->UnHideColumnsAll();
      ASSERT_EQ(t->ColCount(), 5);
      for (Integer c = 0; c < 5; ++c) {
        EXPECT_EQ(t->ColWidths(c), 40 + 10 * c) << "column " << c;
        EXPECT_EQ(U8(t->Cells(c, 1)), U8(IntToStr(c) + u":1"));
      }
    }
  }
}

TEST(HiddenColumnsKept, ColumnStatesKeepAHiddenColumnsWidth) {
  for (const THiddenCase& k : HiddenCases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g(NumberedGrid());
    Hide(g.get(), k.Hidden);
    const String states = g->ColumnStatesToString();
    // Read back by another grid, and by the same one after its columns changed.
    Owned<TRavUvuzovOvaz> h(NumberedGrid());
    h->StringToColumnStates(states);
    EXPECT_EQ(U8(h->ColumnStatesToString()), U8(states));
    g->UnHideColumnsAll();
    for (Integer c = 0; c < 5; ++c) g->SetColWidths(c, 10);
    g->StringToColumnStates(states);
    for (TRavUvuzovOvaz* x : {h.get(), g.get()}) {
      EXPECT_EQ(x->NumHiddenColumns(), Integer(k.Hidden.size()));
      for (Integer c : k.Hidden) EXPECT_TRUE(x->IsHiddenColumn(c)) << c;
      x->UnHideColumnsAll();
      for (Integer c = 0; c < 5; ++c) EXPECT_EQ(x->ColWidths(c), 40 + 10 * c) << "column " << c;
    }
  }
}

TEST(HiddenColumnsKept, IsCellFindsTextsInEveryColumn) {
  Owned<TRavUvuzovOvaz> g(NumberedGrid());
  g->HideColumn(1);
  struct {
    const char* Text;
    bool Found;
    Integer Col, Row;
  } cases[] = {{"4:3", true, 4, 3}, {"3:2", true, 3, 2}, {"1:2", true, 1, 2}, {"5:0", false, -7, -7}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Text);
    Integer c = -7, r = -7;
    EXPECT_EQ(IsCell(g.get(), UTF8Decode(k.Text), c, r), k.Found);
    EXPECT_EQ(c, k.Col);
    EXPECT_EQ(r, k.Row);
  }
}

TEST(HiddenColumnsKept, FillsCoverTheShownColumnsAndLeaveAHiddenOneAlone) {
  struct {
    const char* Name;
    void (*Run)(TRavUvuzovOvaz*, bool);
    String (*Want)(Integer c, Integer r);
  } fills[] = {
      {"linear", [](TRavUvuzovOvaz* g, bool f) { LinearFill(g, f); },
       [](Integer c, Integer r) { return IntToStr(c) + u":" + IntToStr(r); }},
      {"text", [](TRavUvuzovOvaz* g, bool f) { TextFill(g, f, u"t"); }, [](Integer, Integer) { return String(u"t"); }},
      {"format", [](TRavUvuzovOvaz* g, bool f) { FormatFill(g, f, u"%d/%d"); },
       [](Integer c, Integer r) { return IntToStr(c) + u"/" + IntToStr(r); }},
  };
  for (const auto& f : fills) {
    for (const bool doFixed : {false, true}) {
      for (const THiddenCase& k : HiddenCases) {
        SCOPED_TRACE(std::string(f.Name) + (doFixed ? " with fixed cells, " : ", ") + k.Name);
        Owned<TRavUvuzovOvaz> g(NewGrid(5, 4));
        for (Integer c = 0; c < 5; ++c)
          for (Integer r = 0; r < 4; ++r) g->SetCells(c, r, u"-");
        Hide(g.get(), k.Hidden);
        f.Run(g.get(), doFixed);
        for (Integer c = 0; c < 5; ++c)
          for (Integer r = 0; r < 4; ++r) {
            const bool inRange = !g->IsHiddenColumn(c) && (doFixed || (c >= 1 && r >= 1));
            EXPECT_EQ(U8(g->Cells(c, r)), U8(inRange ? f.Want(c, r) : String(u"-"))) << c << "," << r;
          }
      }
    }
  }
}

// A merged block whose last columns are hidden ends at its last shown column: the editor opened
// on it leaves the painted neighbour after it uncovered.
TEST(HiddenColumnsKept, AMergedBlockEndsAtItsLastShownColumn) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Hidden;  // real columns of the block (1..3) hidden
  };
  const std::vector<TCase> cases = {{"none hidden", {}}, {"its last", {3}}, {"its last two", {2, 3}}};
  for (bool rtl : {false, true})
    for (const TCase& k : cases) {
      SCOPED_TRACE(std::string(rtl ? "rtl, " : "ltr, ") + k.Name);
      TShownGrid s(7, 6, rtl);
      TRavUvuzovOvaz* g = s.Grid;
      g->SetOptions(With(g->Options(), {goEditing}));
      g->SetCells(1, 2, u"جمع");
      g->MergeCells(1, 2, 3, 1);
      g->SetColors(4, 2, clBlue);  // the neighbour after the block
      for (Integer c : k.Hidden) g->HideColumn(c);
      g->SetCol(1);
      g->SetRow(2);
      Pump();
      PressKeys(VK_F2);
      Pump();
      ASSERT_NE(g->NormalEdit(), nullptr);
      ASSERT_TRUE(g->NormalEdit()->Visible());
      const TRect e = ControlBounds(g->NormalEdit());
      g->HideInplaceEdit();
      auto pic = ControlPicture(g);
      // The neighbour's painted fill along the middle of the block's row.
      const Integer y = (e.Top + e.Bottom) / 2;
      Integer from = -1, to = -1;
      for (Integer x = 0; x < pic->Width(); ++x)
        if (ColorToRGB(pic->Canvas()->Pixels(x, y)) == ColorToRGB(clBlue)) {
          if (from < 0) from = x;
          to = x;
        }
      ASSERT_GE(from, 0) << "the neighbour is painted";
      if (rtl) EXPECT_GT(e.Left, to);
      else EXPECT_LT(e.Right, from + 1);
      EXPECT_GT(e.Width(), 30);
    }
}

// A merged block whose base column is hidden paints its shown part with the base cell's fill
// and text.
TEST(HiddenColumnsKept, AMergedBlockWithItsBaseColumnHiddenPaintsItsShownPart) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(7, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetCells(1, 2, u"جمع");
    g->SetColors(1, 2, clRed);
    g->MergeCells(1, 2, 3, 1);
    g->HideColumn(1);
    Pump();
    auto pic = ControlPicture(g);
    // Real columns 2 and 3 are now shown columns 1 and 2.
    const TRect a = g->TCustomGrid::CellRect(1, 2), b = g->TCustomGrid::CellRect(2, 2);
    const Integer left = std::min(a.Left, b.Left), right = std::max(a.Right, b.Right);
    Integer red = 0, text = 0;
    for (Integer y = a.Top + 1; y < a.Bottom - 1; ++y)
      for (Integer x = left + 1; x < right - 1; ++x) {
        const TColor px = ColorToRGB(pic->Canvas()->Pixels(x, y));
        if (px == ColorToRGB(clRed)) ++red;
        else if (GetRValue(px) < 100 && GetGValue(px) < 100 && GetBValue(px) < 100) ++text;
      }
    EXPECT_GT(red, (right - left) * (a.Height() - 2) / 2) << "the base cell's fill";
    EXPECT_GT(text, 5) << "the base cell's text";
  }
}
