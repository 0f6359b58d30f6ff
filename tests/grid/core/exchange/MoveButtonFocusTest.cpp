// A header dragged without its cells' picture shows its button; a button that takes the focus as
// it comes up does not keep it: the focus goes back to the grid's window, which hands it to the
// grid, its active control.
#include "grid/core/exchange/GridDragDrop.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A drag button that, like a window shown with activation, takes the focus when it shows.
class TFocusTakingDragButton : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.WndParent = nullptr;
  }
  void WndProc(TMessage& Message) override {
    TCustomControl::WndProc(Message);
    if (Message.Msg != WM_WINDOWPOSCHANGED && Message.Msg != WM_SHOWWINDOW) return;
    const bool up = IsWindowVisible(Handle());
    if (up && !FUp) ::SetFocus(Handle());
    FUp = up;
  }

 private:
  bool FUp = false;
};

}  // namespace

TEST(GridMoveButtonFocus, TheButtonComingUpLeavesTheFocusWithTheGrid) {
  SetMoveButtonHooks({[](TRavUvuzovOvaz* G) -> TCustomControl* { return new TFocusTakingDragButton(G); },
                      [](TCustomControl*, const String&) {}});
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(6, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goColMoving}));
    g->DragDropSettings()->SetShowCells(false);
    for (Integer c = 0; c < 6; ++c) g->SetCells(c, 0, u"h" + IntToStr(c));
    LeftDown(g, CellCentre(g, 2, 0));
    MouseTo(g, CellCentre(g, 3, 0), MK_LBUTTON);
    ASSERT_TRUE(g->MoveButtonShown());
    EXPECT_EQ(GetFocus(), g->Handle());
    // The move goes on and ends as the user drags it.
    MouseTo(g, CellCentre(g, 4, 0), MK_LBUTTON);
    EXPECT_EQ(GetFocus(), g->Handle());
    LeftUp(g, CellCentre(g, 4, 0));
    EXPECT_EQ(g->Cells(4, 0), u"h2");
  }
  SetMoveButtonHooks({});
}
