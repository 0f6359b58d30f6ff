// The invoice's item grid: streamed from a form description with its settings, then driven
// through the operations and events the invoice window uses (a small stand-in for its
// recomputation answers the events).
#include "platform/classes/TypInfo.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

const String InvoiceFormText = uR"(object InvoiceForm: TForm
  Left = 0
  Top = 0
  ClientHeight = 300
  ClientWidth = 900
  Font.Name = 'Tahoma'
  object Gride1: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 900
    Height = 260
    BiDiMode = bdRightToLeft
    ColCount = 6
    DefaultRowHeight = 21
    RowCount = 3
    Font.Name = 'Tahoma'
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goRowMoving, goEditing, goAlwaysShowEditor]
    ParentBiDiMode = False
    TabOrder = 0
    ActiveRowShow = True
    Bands.Active = True
    ColumnHeaders.Strings = (
      'رديف'
      'شرح'
      'تعداد'
      'في'
      'قيمت كل'
      'ملاحظات')
    FloatingFooter.Visible = True
    Lookup = True
    LookupHistory = True
    Navigation.AdvanceOnEnter = True
    Navigation.AllowInsertRow = True
    Navigation.AllowDeleteRow = True
    Navigation.AppendOnArrowDown = True
    ShowModified.Enabled = True
  end
end
)";

// The invoice's recomputation as far as the grid is concerned: line totals, the totals row and
// the row headers.
struct TInvoice {
  TRavUvuzovOvaz* G;
  Integer Recalcs = 0;
  void CalcAll() {
    ++Recalcs;
    const Integer n = G->RowCount() - 2, t = G->RowCount() - 1;
    for (Integer r = 1; r <= n; ++r) {
      double q = 0, p = 0;
      String qs = G->Cells(2, r), ps = G->Cells(3, r);
      if (!qs.empty() && !ps.empty()) {
        q = G->Floats(2, r);
        p = G->Floats(3, r);
        G->SetCells(4, r, FloatToStr(q * p));
      }
    }
    G->SetCells(0, t, IntToStr(n));
    G->SetCells(1, t, u"مجموع");
    G->SetCells(2, t, FloatToStr(G->ColumnSum(2, 1, n)));
    G->SetCells(4, t, FloatToStr(G->ColumnSum(4, 1, n)));
    auto* headers = new TStringList();
    headers->Add(u"رديف");
    for (Integer r = 1; r <= n; ++r) headers->Add(IntToStr(r));
    G->SetRowHeaders(headers);
    TObject::Free(headers);
  }
};

TForm* MakeInvoiceForm() {
  auto* f = new TForm(nullptr);
  f->ReadFormText(InvoiceFormText);
  return f;
}

TRavUvuzovOvaz* GridOf(TForm* f) { return dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"Gride1")); }

}  // namespace

TEST(InvoiceGrid, StreamedFromItsDescription) {
  EXPECT_EQ(GetClass(u"TRavUvuzovOvaz"), TRavUvuzovOvaz::StaticClass());
  Owned<TForm> f(MakeInvoiceForm());
  TRavUvuzovOvaz* g = GridOf(f.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ColCount(), 6);
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->DefaultRowHeight(), 21);
  EXPECT_TRUE(g->UseRightToLeftAlignment());
  EXPECT_TRUE(g->FloatingFooter()->Visible());
  EXPECT_EQ(g->FloatingFooter()->FooterStyle(), fsFixedLastRow);
  EXPECT_EQ(g->FixedFooters(), 1);                        // the totals row is no item row
  EXPECT_TRUE(g->FloatingFooter()->EnableCalculation());  // a default the description left alone
  EXPECT_TRUE(g->Navigation()->AdvanceOnEnter());
  EXPECT_TRUE(g->Navigation()->AppendOnArrowDown());
  EXPECT_TRUE(g->Navigation()->AdvanceAutoEdit());
  EXPECT_TRUE(g->Bands()->Active());
  EXPECT_EQ(g->Bands()->PrimaryLength(), 1);
  EXPECT_TRUE(g->ShowModified()->Enabled());
  EXPECT_TRUE(g->LookupHistory());
  // The always-shown editor becomes the navigation's always-edit setting once loaded.
  EXPECT_TRUE(g->Navigation()->AlwaysEdit());
  EXPECT_FALSE(g->Options().Contains(goAlwaysShowEditor));
  EXPECT_TRUE(g->Options().Contains(goRowMoving));
  EXPECT_EQ(g->Cells(3, 0), u"في");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(InvoiceGrid, TheOperationsAndEventsTheInvoiceUses) {
  Owned<TForm> f(MakeInvoiceForm());
  TRavUvuzovOvaz* g = GridOf(f.get());
  const Integer widths[] = {40, 226, 44, 83, 96, 395};
  for (Integer c = 0; c < 6; ++c) g->SetColWidths(c, widths[c]);
  TInvoice inv{g};
  std::vector<std::pair<Integer, Integer>> rowUpdates, moves;
  g->OnCellsChanged = [&](TObject*, TRect) { inv.CalcAll(); };
  g->OnRowUpdate = [&](TObject*, Integer o, Integer n) {
    rowUpdates.push_back({o, n});
    inv.CalcAll();
  };
  g->OnRowMoved = [&](TObject*, Integer a, Integer b) {
    moves.push_back({a, b});
    inv.CalcAll();
  };
  inv.CalcAll();
  // An empty invoice: one item row and the totals row.
  EXPECT_EQ(g->Cells(0, 2), u"1");
  EXPECT_EQ(g->Cells(1, 2), u"مجموع");
  EXPECT_EQ(g->Cells(4, 2), u"0");

  g->AddRow();
  g->AddRow();
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->Cells(1, 4), u"مجموع");  // the totals row stayed last
  EXPECT_EQ(g->Cells(1, 3), u"");
  const char16_t* items[][3] = {{u"قلم", u"2", u"1500"}, {u"دفتر", u"3", u"2000"}, {u"پاک کن", u"x", u"10"}};
  for (Integer r = 1; r <= 3; ++r)
    for (Integer c = 0; c < 3; ++c) g->SetCells(c + 1, r, items[r - 1][c]);
  inv.CalcAll();
  EXPECT_EQ(g->Cells(4, 1), u"3000");
  EXPECT_DOUBLE_EQ(g->ColumnSum(4, 1, g->RowCount() - 2), 9000);  // "x" is skipped
  EXPECT_DOUBLE_EQ(g->ColumnSum(4, -1, -1), 9000);                // the default range: the items only
  EXPECT_EQ(g->Cells(4, 4), u"9000");
  EXPECT_EQ(g->Cells(0, 3), u"3");  // row headers follow

  g->InsertNormalRow(2);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->Cells(1, 3), u"دفتر");
  EXPECT_EQ(g->Cells(0, 5), u"4");

  g->SetRow(3);
  ASSERT_FALSE(rowUpdates.empty());
  EXPECT_EQ(rowUpdates.back().second, 3);

  g->SelectRows(2, 2);  // the empty row and "دفتر"
  g->RemoveSelectedRows();
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->Cells(1, 2), u"پاک کن");
  EXPECT_EQ(g->Cells(4, 3), u"3000");
  EXPECT_EQ(g->UpdateCount(), 0);

  g->MoveRow(2, 1);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(g->Cells(1, 1), u"پاک کن");
  EXPECT_EQ(g->Cells(1, 3), u"مجموع");
  EXPECT_EQ(g->ColCount(), 6);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}
