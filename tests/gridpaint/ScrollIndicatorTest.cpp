// The thin scroll indicator over the grid's edge and the drag button that follows a drag.
#include <gtest/gtest.h>

#include "grid/core/model/DragAndDrop.h"
#include "grid/core/model/ScrollBars.h"
#include "grid/core/model/ScrollControl.h"
#include "gridpaint/ScrollIndicator.h"
#include "platform/ui/window/DragDrop.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;
using namespace TestInput;

namespace {

void Mouse(TRavUvuzovOvaz* G, UINT Msg, TPoint P, WPARAM Keys) {
  SendMessage(G->Handle(), Msg, Keys, MAKELPARAM(P.X, P.Y));
}

TEST(ScrollIndicator, AThumbShowsOnlyWhenRowsDoNotFitAndPagesWithinTheRows) {
  TInvoiceGrid ig(false, 3, 400, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  auto* sc = new TScrollControl(G);
  sc->SetParent(G);
  sc->SetBounds(394, 0, 6, 200);
  Integer pos = 0, size = 0;
  EXPECT_FALSE(sc->ThumbGeometry(pos, size));
  G->SetRowCount(40);
  ASSERT_TRUE(sc->ThumbGeometry(pos, size));
  EXPECT_GE(size, 20);
  EXPECT_GE(pos, G->RowHeights(0));
  const Integer visible = G->VisibleRowCount();
  sc->MouseDown(mbLeft, TShiftState(), 2, 199);  // below the thumb: one page down
  EXPECT_EQ(G->TopRow(), 1 + visible);
  for (int i = 0; i < 10; ++i) sc->MouseDown(mbLeft, TShiftState(), 2, 199);
  EXPECT_EQ(G->TopRow(), G->RowCount() - visible);  // never past the last page
  for (int i = 0; i < 10; ++i) sc->MouseDown(mbLeft, TShiftState(), 2, G->RowHeights(0) + 1);
  EXPECT_EQ(G->TopRow(), G->FixedRows());  // never above the first normal row
}

// Without ShowCells a drag shows the header-like button with the dragged cell's text, its
// bottom-left corner at the pointer, and hides it when the drag ends, however it ends.
TEST(HeaderDragButton, FollowsADragWithoutShowCellsAndGoesWithIt) {
  struct {
    const char* What;
    bool Column, Escape;
    String Caption;
  } cases[] = {
      {"cells", false, false, u"فروش"},
      {"cells, cancelled", false, true, u"فروش"},
      {"a column by its header", true, false, u"ستون"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    TInvoiceGrid ig(true, 3, 400, 200);
    TRavUvuzovOvaz* G = ig.Grid;
    G->SetCells(1, 0, u"ستون");
    G->SetCells(1, 1, u"فروش");
    G->SetEnhRowColMove(false);
    G->SetOptions(G->Options() - goEditing);
    G->DragDropSettings()->SetOleDropSource(true);
    G->DragDropSettings()->SetShowCells(false);
    G->DragDropSettings()->SetOleColumnDragDrop(c.Column);
    ShowAndActivate(ig.Form);
    // A target that takes text and columns; the drag is carried by the program itself.
    TASGDropTarget target;
    target.SetAcceptCols(true);
    TCustomControl* other = new TCustomControl(ig.Form);
    other->SetParent(ig.Form);
    other->SetBounds(0, 0, 50, 50);
    ASSERT_EQ(RegisterDragDrop(other->Handle(), &target), S_OK);
    bool shownDuring = false;
    String captionDuring;
    TRect placed;
    TPoint pointer;
    const Integer row = c.Column ? 0 : 1;
    G->SetSelection(TGridRect{1, row, 1, row});
    const TRect cell = G->CellRect(1, row);
    const TPoint p((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    Mouse(G, WM_MOUSEMOVE, p, 0);
    Mouse(G, WM_LBUTTONDOWN, p, MK_LBUTTON);
    // The button is shown before the drag runs; look at it from inside the drag.
    TDragRunner old = SetDragRunner([&](TDataObject& Carried, DWORD Ok) {
      TCustomControl* b = G->MoveButton();
      shownDuring = b && G->MoveButtonShown() && IsWindowVisible(b->Handle());
      if (b) {
        captionDuring = static_cast<THeaderDragButton*>(b)->Caption();
        placed = b->BoundsRect();
      }
      GetCursorPos(&pointer);
      return DeliverDrag(other->Handle(), Carried, Ok, TPoint(10, 10), 0, c.Escape);
    });
    Mouse(G, WM_MOUSEMOVE, TPoint(p.X + 10, p.Y + 1), MK_LBUTTON);
    SetDragRunner(std::move(old));
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(captionDuring, c.Caption);
    EXPECT_EQ(placed.Width(), G->ColWidths(1));
    EXPECT_EQ(placed.Height(), G->RowHeights(row));
    EXPECT_EQ(placed.Left, pointer.X);
    EXPECT_EQ(placed.Bottom, pointer.Y);
    ASSERT_NE(G->MoveButton(), nullptr);
    EXPECT_FALSE(G->MoveButtonShown());
    EXPECT_FALSE(IsWindowVisible(G->MoveButton()->Handle()));
    EXPECT_EQ(G->MoveForm(), nullptr);
    Mouse(G, WM_LBUTTONUP, p, 0);
    RevokeDragDrop(other->Handle());
  }
}

// The Metro scroll look lays the grid's own thin indicator over its right edge: the thumb in
// the indicator's colour, and around it the grid as it paints itself, read back from the
// window with and without the indicator.
TEST(ScrollIndicator, TheMetroLookShowsTheGridAroundItsThumb) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 40, 400, 200);
    TRavUvuzovOvaz* G = ig.Grid;
    G->FloatingFooter()->SetVisible(false);
    G->SetTopRow(10);
    GridScrollBars(G)->SetScrollType(ssMetro);
    TControl* bar = GridScrollBars(G)->ThinBar(SB_VERT);
    ASSERT_NE(bar, nullptr);
    ShowAndActivate(ig.Form);
    const TPoint gridOrigin = G->ClientToScreen(TPoint(0, 0));
    const Integer border = (G->Height() - G->ClientHeight()) / 2;
    const TPoint at = bar->ClientToScreen(TPoint(0, 0));
    const Integer left = at.X - gridOrigin.X + border, top = at.Y - gridOrigin.Y + border;
    ASSERT_EQ(bar->Width(), 6);
    auto shown = Render(G);
    bar->SetVisible(false);
    auto bare = Render(G);
    bar->SetVisible(true);
    SavePng(shown.get(), TestSupport::OutputPath(std::string("gridpaint/metro-indicator-") + (rtl ? "rtl" : "ltr") + ".png").string());
    Integer thumb = 0, through = 0, other = 0;
    for (Integer y = top; y < top + bar->Height(); ++y)
      for (Integer x = left; x < left + bar->Width(); ++x) {
        const TColor c = PixelAt(shown.get(), x, y);
        if (c == TColor(0xC0C0C0) && x - left < 4)
          ++thumb;
        else if (c == PixelAt(bare.get(), x, y))
          ++through;
        else
          ++other;
      }
    EXPECT_GT(thumb, 4 * 20);  // a thumb of at least 20 pixels, 4 wide
    EXPECT_GT(through, 2 * bar->Height());
    EXPECT_EQ(other, 0);
  }
}

// A drag caption with markup shows the grid's images.
TEST(HeaderDragButton, AMarkupCaptionShowsTheGridsImages) {
  TInvoiceGrid ig(false, 3, 400, 200);
  TCustomImageList images(16, 16);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images.Add(&red, nullptr);
  ig.Grid->SetGridImages(&images);
  auto* b = new THeaderDragButton(ig.Form);
  b->Grid = ig.Grid;
  b->SetBounds(0, 0, 90, 24);
  b->SetCaption(u"<b>ستون</b> <img src=\"idx:0\">");
  auto picture = Render(b);
  SavePng(picture.get(), TestSupport::OutputPath("gridpaint/drag-button-markup.png").string());
  Integer redPixels = 0;
  for (Integer y = 0; y < 24; ++y)
    for (Integer x = 0; x < 90; ++x) redPixels += PixelAt(picture.get(), x, y) == clRed;
  EXPECT_GT(redPixels, 100);
  TObject::Free(b);
  ig.Grid->SetGridImages(nullptr);
}

TEST(GridProgressAppearance, AssignFiresOnceAndAnEqualValueNotAtAll) {
  TGridProgressAppearance a, b;
  Integer fired = 0;
  a.OnChange = [&](TObject*) { ++fired; };
  a.SetSteps(a.Steps());
  EXPECT_EQ(fired, 0);
  b.SetLevel1Perc(50);
  b.SetStacked(true);
  a.Assign(&b);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(a.Level1Perc(), 50);
  EXPECT_TRUE(a.Stacked());
}

}  // namespace
