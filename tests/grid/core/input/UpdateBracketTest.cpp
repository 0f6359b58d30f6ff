// A caller's BeginUpdate ... EndUpdate bracket around grid operations that hold painting quietly
// on their own: once the bracket ends, the grid paints again.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Counts paints and still draws through the base class, so a test can zero the counter, ask for a
// repaint and see whether painting really happens after an update bracket.
class TCountingGrid : public TRavUvuzovOvaz {
 public:
  explicit TCountingGrid(TComponent* AOwner) : TRavUvuzovOvaz(AOwner) {}
  void Paint() override {
    ++Painted;
    TRavUvuzovOvaz::Paint();
  }
  Integer Painted = 0;
};

}  // namespace

TEST(GridUpdateBracket, PaintingComesBackWhenTheBracketEnds) {
  struct TCase {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Inside;
  };
  const std::vector<TCase> cases = {
      {"nothing inside", [](TRavUvuzovOvaz*) {}},
      {"a quiet lock reset", [](TRavUvuzovOvaz* g) { g->ResetUpdate(); }},
      {"a wheel notch moving the current row",
       [](TRavUvuzovOvaz* g) {
         g->MouseActions()->SetWheelAction(waMoveSelection);
         // SendMessage returns only once the grid has handled the notch, so the row move falls
         // inside the bracket; a posted message could arrive after EndUpdate.
         SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
       }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TForm> f(new TForm(nullptr));
    f->SetBounds(60, 60, 500, 400);
    auto* g = new TCountingGrid(f.get());
    g->SetParent(f.get());
    g->SetBounds(0, 0, 460, 340);
    g->SetRowCount(30);
    ShowAndActivate(f.get());
    g->SetFocus();
    Pump();
    g->BeginUpdate();
    k.Inside(g);
    g->EndUpdate();
    // The count must end at exactly 0 even where ResetUpdate ran between the two calls.
    EXPECT_EQ(g->UpdateCount(), 0);
    Pump();
    // Paints still pending from the bracket are flushed before the counter is zeroed, or one of
    // them could pass for the repaint asked for below.
    UpdateWindow(g->Handle());
    g->Painted = 0;
    g->SetCells(1, 1, u"x");
    g->Invalidate();
    Pump();
    UpdateWindow(g->Handle());
    EXPECT_GT(g->Painted, 0);
  }
}
