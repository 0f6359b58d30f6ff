// Every cell graphic kind the grid draws, in one grid, mirrored and not.
#include <gtest/gtest.h>

#include "drawing/CellDrawing.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// Puts a new graphic of kind t in cell (c, r) and hands it back, so the caller can fill in what
// that kind needs. It is already in the grid while it is being filled, so every field has to be
// set before Render.
TCellGraphic* Put(TRavUvuzovOvaz* G, Integer c, Integer r, TCellType t) {
  auto* g = new TCellGraphic();
  g->SetCellType(t);
  G->SetGraphicObjects(c, r, g);
  return g;
}

// Carries two colours in the graphic's two object pointers by casting the numbers themselves. They
// are not addresses and must not be dereferenced. Callers pass clNone where they have no second
// colour to give.
void Slot(TCellGraphic* g, TColor bitmap, TColor icon) {
  g->SetObjects(reinterpret_cast<TObject*>(intptr_t(bitmap)), reinterpret_cast<TObject*>(intptr_t(icon)), false);
}

// The parameter is the reading order, true for right to left.
class CellGraphicsPaint : public ::testing::TestWithParam<bool> {};

TEST_P(CellGraphicsPaint, EveryKindMatchesItsGoldenPicture) {
  const bool rtl = GetParam();
  TInvoiceGrid ig(rtl, 6, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->ControlLook()->SetControlStyle(csClassic);
  auto* cb = Put(G, 1, 1, ctCheckBox);
  cb->SetCellBoolean(true);
  cb->SetCellHAlign(haBeforeText);
  G->SetCells(1, 1, u"انتخاب شده");
  auto* rb = Put(G, 2, 1, ctRadioButton);
  rb->SetCellBoolean(true);
  auto* bt = Put(G, 3, 1, ctButton);
  // Two numbers share this field: 17 in the high word and 60 in the low word, 1114172 in all.
  bt->SetCellIndex((17 << 16) | 60);
  bt->SetCellText(u"دکمه");
  bt->SetCellHAlign(haCenter);
  auto* pr = Put(G, 1, 2, ctProgress);
  Slot(pr, clGreen, clWhite);
  pr->SetCellErrLen(100);
  G->SetCells(1, 2, u"40");
  auto* pie = Put(G, 2, 2, ctProgressPie);
  Slot(pie, clRed, clNone);
  pie->SetCellAngle(30);
  auto* cm = Put(G, 3, 2, ctComment);
  cm->SetCellText(u"یادداشت");
  G->SetCells(3, 2, u"12");
  auto* sh = Put(G, 4, 2, ctShape);
  // The fields are shared between kinds, so what they hold depends on the cell type. The angle
  // carries a shape kind here, 30 for the pie above and 5 for the rating below, while the index
  // carries a colour for both the shape and the rating.
  sh->SetCellAngle(csDiamond);
  sh->SetCellIndex(clYellow);
  Slot(sh, clBlack, clNone);
  auto* rt = Put(G, 5, 2, ctRating);
  rt->SetCellAngle(5);
  rt->SetCellIndex(0x00A5FF);
  Slot(rt, clSilver, clNone);
  rt->SetCellHAlign(haFull);
  G->SetCells(5, 2, u"3.3");
  auto* ri = Put(G, 1, 3, ctRangeIndicator);
  ri->SetCellIndex(100);
  Slot(ri, clBlue, clRed);
  ri->SetCellBoolean(true);
  G->SetCells(1, 3, u"-40");
  auto* xp = Put(G, 2, 3, ctXPProgress);
  xp->SetCellErrFrom(0);
  xp->SetCellErrLen(100);
  G->SetCells(2, 3, u"75");
  auto* tri = Put(G, 3, 3, ctTriStateCheckBox);
  tri->SetCellCheckBoxState(cbGrayed);
  G->SetCells(4, 3, u"<B>درشت</B> و <I>کج</I>");
  // The merged block covers columns 1 and 2 of rows 4 and 5, clear of the graphics in rows 1 to 3.
  G->MergeCells(1, 4, 2, 2);
  G->SetCells(1, 4, u"خانه ادغام شده");
  // Row 6 holds nothing under test, so the focus does not colour the cells being compared.
  G->FocusCell(5, 6);
  auto b = Render(G);
  // Each reading order has its own golden picture. An empty string means a match; otherwise the
  // text says what differs.
  std::string problem = CheckGolden(b.get(), rtl ? "graphics-rtl" : "graphics-ltr");
  EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Grid, CellGraphicsPaint, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RightToLeft" : "LeftToRight"; });

}  // namespace

namespace {

class TreeRowsPaint : public ::testing::TestWithParam<bool> {};

// Nodes with their glyphs, tree lines of child rows, and the bitmap check boxes and radio
// buttons of the XP control style.
TEST_P(TreeRowsPaint, MatchesItsGoldenPicture) {
  const bool rtl = GetParam();
  TInvoiceGrid ig(rtl, 8, 520, 220);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->Bands()->SetActive(false);
  G->SetFixedCols(0);
  // One width for each of the columns 0 to 5; the loop's bound has to follow the length of this
  // array.
  const Integer widths[] = {60, 150, 44, 60, 80, 100};
  for (Integer c = 0; c < 6; ++c) G->SetColWidths(c, widths[c]);
  G->SetOptions(G->Options() + goEditing);
  G->ControlLook()->SetControlStyle(csWinXP);
  const Char* names[] = {u"گروه اول", u"قلم یک", u"قلم دو", u"گروه دوم", u"قلم سه", u"قلم چهار", u"قلم پنج", u"آخر"};
  for (Integer r = 1; r <= 8; ++r) G->SetCells(1, r, names[r - 1]);
  // The second number counts the node's own row: node 1 spans rows 1 to 3 and node 4 spans rows 4
  // to 7, which leaves row 8 outside both.
  G->AddNode(1, 3);
  G->AddNode(4, 4);
  // The children of the first node, which stays open: row 2 is checked and row 3 is not, so one
  // picture shows both states.
  for (Integer r : {2, 3}) {
    TCellGraphic* cb = G->CreateCellGraphic(2, r);
    cb->SetCellType(ctCheckBox);
    cb->SetCellBoolean(r == 2);
    cb->SetCellHAlign(haBeforeText);
  }
  G->AddRadioButton(3, 2, true);
  G->AddRadioButton(3, 3, false);
  // Closed last, after the rows above it are filled by number. The picture then holds an open node
  // and a contracted one.
  G->ContractNode(4);
  G->FocusCell(4, 1);
  G->SetLeftCol(0);
  auto b = Render(G);
  std::string problem = CheckGolden(b.get(), rtl ? "tree-rtl" : "tree-ltr");
  EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Grid, TreeRowsPaint, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RightToLeft" : "LeftToRight"; });

}  // namespace

namespace {

class TextKindsPaint : public ::testing::TestWithParam<bool> {};

// URL, password, formula, rich and markup texts; a radio group, a picture, the sort indicator of
// the sorted column's header and a fixed row with the XP look.
TEST_P(TextKindsPaint, MatchesItsGoldenPicture) {
  const bool rtl = GetParam();
  TInvoiceGrid ig(rtl, 5, 720, 160);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetDefaultRowHeight(24);
  G->SetURLShow(true);
  G->SetCells(1, 1, u"https://example.ir/فاکتور");
  G->SetCells(2, 1, u"secret");
  // This handler takes the row before the column, unlike the cell calls around it. Swapped, the
  // test would pick column 1 of row 2 instead of the secret text.
  G->OnIsPasswordCell = [](TObject*, Integer r, Integer c, bool& p) { p = c == 2 && r == 1; };
  G->SetCells(3, 1, u"=2+3");
  G->SetCells(4, 1, u"{\\rtf1 متن غنی}");
  G->SetCells(5, 1, u"<FONT color=\"clRed\">قرمز</FONT> <U>خط</U>");
  TStringList items;
  items.Add(u"بله");
  items.Add(u"خیر");
  TCellGraphic* radio = G->CreateCellGraphic(1, 2);
  radio->SetCellType(ctRadio);
  // The graphic gets the address of a local list, so the list has to live until Render is done.
  radio->SetObjects(&items, nullptr, false);
  radio->SetCellBoolean(true);
  radio->SetCellIndex(1);
  TPicture* pic = G->CreatePicture(2, 2, false, noStretch, 0, haCenter, vaCenter);
  pic->Bitmap()->SetSize(16, 16);
  pic->Bitmap()->Canvas()->Brush()->SetColor(clTeal);
  pic->Bitmap()->Canvas()->FillRect(TRect(0, 0, 16, 16));
  G->SetPaintSortShow(true);
  G->SetPaintSortColumn(3);
  G->SortSettings()->SetHeaderColor(0xF0E0D0);
  G->FocusCell(4, 4);
  auto b = Render(G);
  std::string problem = CheckGolden(b.get(), rtl ? "texts-rtl" : "texts-ltr");
  EXPECT_TRUE(problem.empty()) << problem;
  // The cell lets go of the graphic before it is freed, so the grid keeps no dangling pointer. It
  // also has to happen here because items is destroyed before ig, the reverse of their
  // declaration. The check above does not stop the test, so this runs after a mismatch too.
  G->SetGraphicObjects(1, 2, nullptr);
  TObject::Free(radio);
}

INSTANTIATE_TEST_SUITE_P(Grid, TextKindsPaint, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RightToLeft" : "LeftToRight"; });

}  // namespace
