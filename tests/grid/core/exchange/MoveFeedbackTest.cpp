// What a header drag shows: the picture of the dragged column or row following the pointer, the
// arrows at the drop position, and everything gone after the release; the cell snapshot itself.
#include <vector>

#include "grid/core/exchange/GridDragDrop.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "platform/ui/standard/GraphicControls.h"
#include "tests/grid/core/InputTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GridTest;

namespace {

void FillPlaces(TRavUvuzovOvaz* G) {
  for (Integer c = 0; c < G->ColCount(); ++c)
    for (Integer r = 0; r < G->RowCount(); ++r) G->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
}

}  // namespace

TEST(GridMoveFeedback, ColumnDragShowsPictureAndArrows) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(6, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    FillPlaces(g);
    g->SetOptions(With(g->Options(), {goColMoving}));
    std::vector<String> log;
    g->OnStartBlockFocus = [&](TObject*) {
      if (log.empty() || log.back() != u"start") log.push_back(u"start");
    };
    g->OnEndBlockFocus = [&](TObject*) { log.push_back(u"end"); };
    LeftDown(g, CellCentre(g, 2, 0));
    MouseTo(g, CellCentre(g, 3, 0), MK_LBUTTON);
    ASSERT_NE(g->MoveForm(), nullptr);
    EXPECT_TRUE(g->MoveForm()->Visible() || g->MoveForm()->HandleAllocated());
    EXPECT_EQ(g->MoveForm()->Width(), g->ColWidths(2) + 1);
    // The picture is held where the header was grabbed.
    const TPoint grab = CellCentre(g, 2, 0), now = CellCentre(g, 3, 0);
    const TRect src = g->CellRect(2, 0);
    const TPoint expect = g->ClientToScreen(TPoint(now.X - (grab.X - src.Left), now.Y - (grab.Y - src.Top)));
    EXPECT_EQ(g->MoveForm()->Top(), expect.Y);
    if (!rtl) {
      EXPECT_EQ(g->MoveForm()->Left(), expect.X);
    }
    // The next step puts the arrows at the target the previous step found: above and below
    // the header of column 3.
    MouseTo(g, CellCentre(g, 4, 0), MK_LBUTTON);
    TArrowWindow* down = g->MoveArrow(arrDown);
    TArrowWindow* up = g->MoveArrow(arrUp);
    ASSERT_TRUE(down && up);
    EXPECT_TRUE(down->Shown());
    EXPECT_TRUE(up->Shown());
    const TRect h = g->CellRect(3, 0);
    const TPoint top = g->ClientToScreen(TPoint(h.Left, h.Top)), bottom = g->ClientToScreen(TPoint(h.Right, h.Bottom));
    EXPECT_EQ(down->ShownAt().Y, top.Y - 8);
    EXPECT_EQ(up->ShownAt().Y, bottom.Y);
    EXPECT_EQ(down->ShownAt().X, up->ShownAt().X);
    EXPECT_FALSE(g->MoveArrow(arrLeft)->Shown());
    LeftUp(g, CellCentre(g, 4, 0));
    EXPECT_EQ(g->MoveForm(), nullptr);
    EXPECT_FALSE(down->Shown());
    EXPECT_FALSE(up->Shown());
    EXPECT_EQ(g->Cells(4, 0), u"2:0");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], u"start");
    EXPECT_EQ(log[1], u"end");
  }
}

namespace {

// A drag button as the painting layer makes one: a window of its own over the screen.
class TTestDragButton : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.WndParent = nullptr;
  }
};

String GDragCaption;

}  // namespace

// Without ShowCells no picture of the cells follows a dragged header but its button: with the
// header's caption and the column's width, held where the header was grabbed; it goes at the
// release, which moves the column.
TEST(GridMoveFeedback, WithoutShowCellsTheHeadersButtonFollows) {
  SetMoveButtonHooks({[](TRavUvuzovOvaz* G) -> TCustomControl* { return new TTestDragButton(G); },
                      [](TCustomControl*, const String& Caption) { GDragCaption = Caption; }});
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    GDragCaption.clear();
    TShownGrid s(6, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    FillPlaces(g);
    g->SetOptions(With(g->Options(), {goColMoving}));
    g->DragDropSettings()->SetShowCells(false);
    std::vector<String> log;
    g->OnStartBlockFocus = [&](TObject*) {
      if (log.empty() || log.back() != u"start") log.push_back(u"start");
    };
    g->OnEndBlockFocus = [&](TObject*) { log.push_back(u"end"); };
    const TPoint grab = CellCentre(g, 2, 0), now = CellCentre(g, 3, 0);
    const TRect src = g->CellRect(2, 0);
    LeftDown(g, grab);
    MouseTo(g, now, MK_LBUTTON);
    EXPECT_EQ(g->MoveForm(), nullptr);
    ASSERT_NE(g->MoveButton(), nullptr);
    EXPECT_TRUE(g->MoveButtonShown());
    EXPECT_EQ(GDragCaption, u"2:0");
    EXPECT_EQ(g->MoveButton()->Width(), g->ColWidths(2));
    EXPECT_EQ(g->MoveButton()->Height(), g->RowHeights(0));
    const TPoint expect = g->ClientToScreen(TPoint(now.X - (grab.X - src.Left), now.Y - (grab.Y - src.Top)));
    EXPECT_EQ(g->MoveButton()->Left(), expect.X);
    EXPECT_EQ(g->MoveButton()->Top(), expect.Y);
    LeftUp(g, now);
    EXPECT_FALSE(g->MoveButtonShown());
    EXPECT_EQ(g->Cells(3, 0), u"2:0");
    EXPECT_EQ(log, (std::vector<String>{u"start", u"end"}));
  }
  SetMoveButtonHooks({});
}

TEST(GridMoveFeedback, RowDragArrowsBesideTheRow) {
  TShownGrid s(5, 7);
  TRavUvuzovOvaz* g = s.Grid;
  FillPlaces(g);
  g->SetOptions(With(g->Options(), {goRowMoving}));
  LeftDown(g, CellCentre(g, 0, 2));
  MouseTo(g, CellCentre(g, 0, 4), MK_LBUTTON);
  MouseTo(g, CellCentre(g, 0, 5), MK_LBUTTON);
  ASSERT_NE(g->MoveForm(), nullptr);
  TArrowWindow* left = g->MoveArrow(arrLeft);
  TArrowWindow* right = g->MoveArrow(arrRight);
  EXPECT_TRUE(left->Shown());
  EXPECT_TRUE(right->Shown());
  // Row 4 lies below the moved row: the arrows point at its bottom edge.
  const TRect r = g->CellRect(0, 4);
  EXPECT_EQ(left->ShownAt().Y, g->ClientToScreen(TPoint(0, r.Bottom)).Y - 5);
  EXPECT_EQ(left->ShownAt().X, g->ClientToScreen(TPoint(0, 0)).X - 10);
  LeftUp(g, CellCentre(g, 0, 5));
  EXPECT_EQ(g->MoveForm(), nullptr);
  EXPECT_FALSE(left->Shown());
  EXPECT_EQ(g->Cells(1, 5), u"1:2");
}

TEST(GridMoveFeedback, RefusedMoveShowsNothing) {
  TShownGrid s(6, 5);
  TRavUvuzovOvaz* g = s.Grid;
  FillPlaces(g);
  g->SetOptions(With(g->Options(), {goColMoving}));
  g->OnColumnMove = [](TObject*, Integer, bool& Allow) { Allow = false; };
  LeftDown(g, CellCentre(g, 2, 0));
  MouseTo(g, CellCentre(g, 3, 0), MK_LBUTTON);
  EXPECT_EQ(g->MoveForm(), nullptr);
  LeftUp(g, CellCentre(g, 3, 0));
  EXPECT_EQ(g->Cells(2, 0), u"2:0");
}

TEST(GridMoveFeedback, SelectionSnapshot) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  FillPlaces(g);
  g->SetOptions(With(g->Options(), {goFixedVertLine, goFixedHorzLine}));
  Pump();
  std::unique_ptr<TForm> f(g->SelectionToForm(TGridRect{0, 1, 2, 2}));
  const TRect a = g->CellRect(0, 1), b = g->CellRect(2, 2);
  EXPECT_EQ(f->Width(), b.Right - a.Left + 1);
  EXPECT_EQ(f->Height(), b.Bottom - a.Top + 1);
  EXPECT_TRUE(f->AlphaBlend());
  EXPECT_EQ(f->AlphaBlendValue(), 192);
  ASSERT_GE(f->ControlCount(), 1);
  auto* image = dynamic_cast<TImage*>(f->Controls(0));
  ASSERT_NE(image, nullptr);
  TGraphic* pic = image->Picture()->Graphic();
  ASSERT_NE(pic, nullptr);
  auto* bmp = dynamic_cast<TBitmap*>(pic);
  ASSERT_NE(bmp, nullptr);
  TPngImage png;
  png.Assign(bmp);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/selection-snapshot.png").string()));
  // Starting in the fixed column: the fixed line runs along the left edge.
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(0, bmp->Height() / 2)), ColorToRGB(g->GridLineColor()));
  // A range given bottom-right first is the same range.
  std::unique_ptr<TForm> g2(g->SelectionToForm(TGridRect{2, 2, 0, 1}));
  EXPECT_EQ(g2->Width(), f->Width());
}
