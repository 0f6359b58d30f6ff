// Details of a press and its release, driven by button messages to a shown grid: the caret of an
// editor a click opens, a press on the row just below the shown ones (scrolling it into view,
// with and without a range or the scroll), the filter glyph's click area, the form control combo
// of markup text, header drags that move columns, the edit mode of the current cell asked anew,
// and what an edit goes back to after the current row was removed.
#include "drawing/MarkupText.h"
#include "grid/core/arranging/FilterDropDown.h"
#include "grid/core/editing/ControlEdit.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/CellRangeOperations.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;
TEST(GridCaretPositioning, AClickThatOpensTheEditorPutsTheCaretWhereItHit) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(1, 220);
    g->SetOptions(With(g->Options(), {goEditing}));
    g->MouseActions()->SetDirectEdit(true);
    const String text = u"abcdefghijklmnopqrst";
    g->SetCells(1, 2, text);
    g->SetCells(1, 4, text);
    // Without it the editor opens with its text selected.
    LeftClick(g, CellPoint(g, 1, 2, 50, 8));
    Pump();
    VUzeVizozazOzav* e = g->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    EXPECT_EQ(e->SelLength(), Integer(text.size()));
    g->MouseActions()->SetCaretPositioning(true);
    const TPoint at = CellPoint(g, 1, 4, 50, 8);
    LeftClick(g, at);
    Pump();
    e = g->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    ASSERT_EQ(g->Row(), 4);
    const TPoint in = e->ScreenToClient(g->ClientToScreen(at));
    const Integer want = Integer(LOWORD(e->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(in.X, in.Y))));
    EXPECT_GT(want, 0);
    EXPECT_LT(want, Integer(text.size()));
    EXPECT_EQ(e->SelStart(), want);
    EXPECT_EQ(e->SelLength(), 0);
    // What is typed goes in there.
    TypeText(u"X");
    EXPECT_EQ(e->Text(), text.substr(0, size_t(want)) + u"X" + text.substr(size_t(want)));
  }
}
