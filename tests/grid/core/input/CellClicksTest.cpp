// Presses on what cells draw: node glyphs, rating stars, links and form controls in markup text,
// and the selection's resize handle; left to right and right to left. Also the arrow keys on a
// node row.
#include <vector>

#include "drawing/MarkupText.h"
#include "grid/core/editing/ControlEdit.h"
#include "platform/ui/window/Shell.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Rows 1..3 under a node at row 1 (contracted or not), row 4 a plain row.
void AddTree(TRavUvuzovOvaz* G) {
  G->SetRowCount(6);
  for (Integer r = 1; r < 6; ++r) G->SetCells(1, r, u"row " + IntToStr(r));
  // The node at row 1 spans three rows, itself included, so closing it takes rows 2 and 3 away and
  // the count drops from 6 to 4. The tests below rely on these two numbers.
  G->AddNode(1, 3);
}

}  // namespace

TEST(GridNodeClick, GlyphOpensAndClosesBothReadingOrders) {
  struct TCase {
    const char* Name;
    bool Rtl;
    bool Precise;
    Integer FromLeading;  // press offset from column 0's leading edge
    bool Toggles;
  };
  // With precise clicks a press 8 pixels in hits the glyph and one 30 pixels in misses it; without
  // them the same 30 pixels still toggle the node.
  const std::vector<TCase> cases = {
      {"OnGlyph", false, true, 8, true},
      {"PastGlyph", false, true, 30, false},
      {"AnywhereWhenNotPrecise", false, false, 30, true},
      {"OnGlyphRtl", true, true, 8, true},
      {"PastGlyphRtl", true, true, 30, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(4, 6, k.Rtl);
    TRavUvuzovOvaz* g = s.Grid;
    // Wide enough for the 30 pixel offset to stay inside column 0, so a miss is due to the glyph
    // and not to the press landing in column 1.
    g->SetColWidths(0, 60);
    AddTree(g);
    g->MouseActions()->SetPreciseNodeClick(k.Precise);
    std::vector<String> log;
    // Leaves the bool argument untouched, so the contraction goes ahead;
    // RefusedContractKeepsTheRows covers the other answer.
    g->OnBeforeContractNode = [&](TObject*, Integer r, Integer rr, bool&) {
      log.push_back(u"before contract " + IntToStr(r) + u"," + IntToStr(rr));
    };
    g->OnContractNode = [&](TObject*, Integer r, Integer) { log.push_back(u"contract " + IntToStr(r)); };
    g->OnExpandNode = [&](TObject*, Integer r, Integer) { log.push_back(u"expand " + IntToStr(r)); };
    Pump();
    // The leading edge of column 0 is the grid's edge the text starts from.
    const TRect r0 = g->CellRect(0, 1);
    // Right is the first pixel past the cell, hence the extra 1 when mirrored: with Right at 200,
    // an offset of 8 gives 191.
    const Integer x = k.Rtl ? r0.Right - 1 - k.FromLeading : r0.Left + k.FromLeading;
    LeftClick(g, TPoint(x, (r0.Top + r0.Bottom) / 2));
    if (k.Toggles) {
      EXPECT_EQ(g->RowCount(), 4);  // rows 2 and 3 went under the node
      // Closing logs two entries, the question and then the fact. Opening adds one more, which is
      // why only the last entry is looked at after the second click.
      ASSERT_EQ(log.size(), 2u);
      EXPECT_EQ(log[0], u"before contract 1,1");
      LeftClick(g, TPoint(x, (r0.Top + r0.Bottom) / 2));
      EXPECT_EQ(g->RowCount(), 6);
      EXPECT_EQ(log.back(), u"expand 1");
    } else {
      EXPECT_EQ(g->RowCount(), 6);
      EXPECT_TRUE(log.empty());
    }
  }
}

TEST(GridNodeClick, RefusedContractKeepsTheRows) {
  TShownGrid s(4, 6);
  AddTree(s.Grid);
  // With precise clicks off, a press anywhere in the node's cell counts, so only the handler's
  // refusal can keep all six rows.
  s.Grid->MouseActions()->SetPreciseNodeClick(false);
  s.Grid->OnBeforeContractNode = [](TObject*, Integer, Integer, bool& Allow) { Allow = false; };
  LeftClick(s.Grid, CellPoint(s.Grid, 0, 1, 5, 5));
  EXPECT_EQ(s.Grid->RowCount(), 6);
}

TEST(GridNodeKeys, RightAndLeftOnAMergedNodeRow) {
  TShownGrid s(4, 6);
  TRavUvuzovOvaz* g = s.Grid;
  AddTree(g);
  g->FocusCell(1, 4);
  PressKeys(VK_LEFT);  // a plain row: nothing to close
  EXPECT_EQ(g->RowCount(), 6);
  // Unmerged node row: the arrows only move.
  g->FocusCell(2, 1);
  PressKeys(VK_LEFT);
  EXPECT_EQ(g->RowCount(), 6);
  // Merging columns 1 to 3 of the node's row is what turns the arrows into open and close keys:
  // the same Left key that only moved the cursor above now contracts the node.
  g->MergeCells(1, 1, 3, 1);
  g->FocusCell(1, 1);
  s.Focus();
  PressKeys(VK_LEFT);
  EXPECT_EQ(g->RowCount(), 4);
  PressKeys(VK_RIGHT);
  EXPECT_EQ(g->RowCount(), 6);
}

TEST(GridRatingClick, HalfStarsFromTheLeadingEdge) {
  struct TCase {
    const char* Name;
    bool Rtl;
    Integer Offset;
    double Want;
    bool Refuse;
  };
  // The expected values agree with 18 pixels a star (90 / 5) rounded to the nearest half: 13 is
  // 0.72 and gives 0.5, 14 is 0.78 and gives 1.0, 45 is exactly 2.5. The pair 13 and 14 therefore
  // pins the step between a half and a whole star.
  const std::vector<TCase> cases = {
      {"ThirteenPixelsIsHalf", false, 13, 0.5, false},
      {"FourteenPixelsIsOne", false, 14, 1.0, false},
      {"FortyFivePixels", false, 45, 2.5, false},
      {"RightToLeft", true, 14, 1.0, false},
      {"Refused", false, 45, 3.0, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(4, 4, k.Rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(2, 90);
    g->SetOptions(With(g->Options(), {goEditing}));
    g->AddRating(2, 2, 5, clYellow, clGray);
    // The starting value differs from the result of each accepted press, so a press that did
    // nothing would be noticed; only the refused case ends at 3.0 again.
    g->SetFloats(2, 2, 3.0);
    if (k.Refuse) g->OnRatingChange = [](TObject*, Integer, Integer, double&, bool& Allow) { Allow = false; };
    Pump();
    LeftClick(g, CellPoint(g, 2, 2, k.Offset, 8));
    EXPECT_DOUBLE_EQ(g->Floats(2, 2), k.Want);
  }
}

namespace {

// Records the links that cell clicks ask to open, for as long as it lives. The hook holds this
// object's address, so the destructor must take it out again, and the object must not be copied or
// moved while it is set.
struct TShellRecorder {
  std::vector<String> Opened;
  TShellRecorder() {
    SetShellOpenHook([this](const String& t) {
      Opened.push_back(t);
      return true;
    });
  }
  ~TShellRecorder() { SetShellOpenHook(nullptr); }
};

}  // namespace

TEST(GridAnchorClick, LinksInMarkupText) {
  struct TCase {
    const char* Name;
    bool Rtl;
    String Href;
    bool Handle;              // the event leaves AutoHandle on
    std::vector<String> Want;  // what the desktop was asked to open
    TGridCoord WantCell;       // -1: the press's own cell
  };
  // A WantCell of -1 skips the cursor check. In the cell link the row comes first, while
  // TGridCoord has the column first, so R3C2 becomes {2, 3}.
  const std::vector<TCase> cases = {
      {"WebLink", false, u"https://example.com/a", true, {u"https://example.com/a"}, {-1, -1}},
      {"WebLinkRtl", true, u"https://example.com/a", true, {u"https://example.com/a"}, {-1, -1}},
      {"MailLink", false, u"mailto:ali@example.com", true, {u"mailto:ali@example.com"}, {-1, -1}},
      {"WwwGetsAScheme", false, u"www.example.com", true, {u"http://www.example.com"}, {-1, -1}},
      // A file or program link in a cell text is never started by a click.
      {"FileLinkRefused", false, u"file:///usr/bin/xterm", true, {}, {-1, -1}},
      {"HandledByTheEvent", false, u"https://example.com/a", false, {}, {-1, -1}},
      {"CellLinkMovesTheCursor", false, u"cell://R3C2", true, {}, {2, 3}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // Made before the grid, so the hook is in place for every click and is removed only after the
    // grid has gone.
    TShellRecorder shell;
    TShownGrid s(4, 5, k.Rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(1, 160);
    g->SetCells(1, 2, u"<a href=\"" + k.Href + u"\">link text here</a>");
    std::vector<String> clicked;
    g->OnAnchorClick = [&](TObject*, Integer r, Integer c, const String& a, bool& auto_) {
      clicked.push_back(IntToStr(r) + u"," + IntToStr(c) + u" " + a);
      // Decides whether the grid itself follows the link once the event returns; with false the
      // click is still reported, but nothing is opened.
      auto_ = k.Handle;
    };
    Pump();
    LeftClick(g, CellPoint(g, 1, 2, 8, 8));
    // The event comes exactly once in every case, the refused file link included: refusing
    // concerns the opening, not the report of the click.
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], u"2,1 " + k.Href);  // row first, then column
    EXPECT_EQ(shell.Opened, k.Want);
    if (k.WantCell.X >= 0) {
      EXPECT_EQ(g->Col(), k.WantCell.X);
      EXPECT_EQ(g->Row(), k.WantCell.Y);
    }
    // Beside the link nothing is clicked.
    clicked.clear();
    LeftClick(g, CellPoint(g, 2, 3, 8, 8));
    EXPECT_TRUE(clicked.empty());
  }
}

TEST(GridAnchorClick, FormControlsInMarkupText) {
  struct TCase {
    const char* Name;
    bool Rtl;
    bool Editing;
    String Text;
    String Want;
    String WantEvent;
  };
  const String check = u"<CONTROL TYPE=\"CHECK\" ID=\"ok\" WIDTH=\"20\" VALUE=\"FALSE\">";
  const String radios = u"<CONTROL TYPE=\"RADIO\" ID=\"a\" WIDTH=\"20\" VALUE=\"TRUE\"><CONTROL TYPE=\"RADIO\" ID=\"b\" WIDTH=\"20\" VALUE=\"FALSE\">";
  const std::vector<TCase> cases = {
      {"CheckTurnsOn", false, true, check, u"TRUE", u"2,1 ok CHECK TRUE"},
      {"CheckTurnsOnRtl", true, true, check, u"TRUE", u"2,1 ok CHECK TRUE"},
      {"ReadOnlyGridKeepsIt", false, false, check, u"FALSE", u""},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(4, 5, k.Rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(1, 160);
    // Without goEditing the press still lands on the control, but the value stays FALSE and no
    // event comes.
    if (k.Editing) g->SetOptions(With(g->Options(), {goEditing}));
    g->SetCells(1, 2, k.Text);
    std::vector<String> log;
    g->OnControlClick = [&](TObject*, Integer r, Integer c, const String& id, const String& type, const String& v) {
      log.push_back(IntToStr(r) + u"," + IntToStr(c) + u" " + id + u" " + type + u" " + v);
    };
    Pump();
    // The control sits at the text's start: a few pixels in from the leading edge.
    const TPoint at = CellPoint(g, 1, 2, 8, 8);
    String id, type;
    // The lookup uses the very point that is clicked next. A form control answers "ctrl" where a
    // link would give its address, and its ID and type come back through the two pointers.
    EXPECT_EQ(g->AnchorAt(1, 2, at.X, at.Y, &id, &type), u"ctrl");
    EXPECT_EQ(id, u"ok");
    EXPECT_EQ(type, u"CHECK");
    LeftClick(g, at);
    String value;
    // The control's state lives in the cell's markup, so reading the cell again shows whether the
    // click rewrote it.
    HTMLGetControlValue(g->Cells(1, 2), u"ok", value);
    EXPECT_EQ(value, k.Want);
    if (k.WantEvent.empty()) {
      EXPECT_TRUE(log.empty());
    } else {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], k.WantEvent);
    }
  }
  // A radio control: the pressed one is chosen, the others cleared.
  TShownGrid s(4, 5);
  s.Grid->SetColWidths(1, 160);
  s.Grid->SetOptions(With(s.Grid->Options(), {goEditing}));
  s.Grid->SetCells(1, 2, radios);
  Pump();
  String a, b;
  // The second radio's position is not worked out; presses walk along the cell from 4 pixels in
  // steps of 4 until b is chosen. The first ones may land on a, which is chosen already, so b
  // stays FALSE and the walk goes on. Stopping at once matters, since a later press could change
  // the choice again.
  for (Integer x = 4; x < 150 && b != u"TRUE"; x += 4) {
    LeftClick(s.Grid, CellPoint(s.Grid, 1, 2, x, 8));
    HTMLGetControlValue(s.Grid->Cells(1, 2), u"b", b);
  }
  HTMLGetControlValue(s.Grid->Cells(1, 2), u"a", a);
  EXPECT_EQ(b, u"TRUE");
  EXPECT_EQ(a, u"FALSE");
}

TEST(GridSelectionResizer, DraggingTheHandleRepeatsTheCells) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(6, 8, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetSelectionRectangle(true);
    g->SetSelectionResizer(true);
    g->SetOptions(With(g->Options(), {goRangeSelect}));
    g->SetCells(1, 1, u"a");
    g->SetCells(2, 1, u"b");
    // Lies inside the area the drag will cover, so that the fill has a protected cell to pass
    // over.
    g->SetReadOnly(2, 3, true);
    g->SetCells(2, 3, u"keep");
    // The arguments are both columns and then both rows, so this selects columns 1 to 2 of row 1,
    // logged below as 1,1-2,1.
    g->SelectRange(1, 2, 1, 1);
    std::vector<String> log;
    auto rect = [](const TGridRect& r) {
      return IntToStr(r.Left) + u"," + IntToStr(r.Top) + u"-" + IntToStr(r.Right) + u"," + IntToStr(r.Bottom);
    };
    g->OnSelectionResize = [&](TObject*, TGridRect o, TGridRect n) { log.push_back(u"resize " + rect(o) + u" " + rect(n)); };
    g->OnSelectionResized = [&](TObject*, TGridRect o, TGridRect n) { log.push_back(u"resized " + rect(o) + u" " + rect(n)); };
    Pump();
    const TRect h = g->CellRect(2, 1);
    // The handle sits in the bottom corner of the selection's last cell, on the trailing side:
    // right when reading left to right, left when mirrored. The point is a few pixels inside that
    // corner.
    const TPoint handle(rtl ? h.Left + 2 : h.Right - 3, h.Bottom - 3);
    LeftDown(g, handle);
    EXPECT_TRUE(g->SelectionResizing());
    const TPoint to = CellCentre(g, 4, 3);
    // The move is sent with MK_LBUTTON because a drag is a move with the button held down.
    SendMessage(g->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.X, to.Y));
    LeftUp(g, to);
    Pump(1);
    EXPECT_FALSE(g->SelectionResizing());
    // One drag gives two events, each with the old and the new rectangle: the first for the
    // resize, the second once it is done.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], u"resize 1,1-2,1 1,1-4,3");
    EXPECT_EQ(log[1], u"resized 1,1-2,1 1,1-4,3");
    // The two source cells repeat across and down from column 1: column 3 is two further on and
    // takes "a" again, column 4 is three further on and takes "b", and rows 2 and 3 repeat row 1.
    EXPECT_EQ(g->Cells(3, 1), u"a");
    EXPECT_EQ(g->Cells(4, 2), u"b");
    EXPECT_EQ(g->Cells(1, 3), u"a");
    EXPECT_EQ(g->Cells(2, 3), u"keep");  // read-only cells keep their text
    EXPECT_EQ(g->Cells(5, 1), u"");      // outside the new selection
  }
}

TEST(GridSelectionResizer, PressBesideTheHandleSelectsAsUsual) {
  TShownGrid s(6, 8);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetSelectionRectangle(true);
  g->SetSelectionResizer(true);
  g->SelectRange(1, 2, 1, 1);
  bool resized = false;
  g->OnSelectionResize = [&](TObject*, TGridRect, TGridRect) { resized = true; };
  // Well away from the handle at the end of row 1, so the press moves the cursor to column 3, row
  // 4 as usual.
  LeftClick(g, CellCentre(g, 3, 4));
  EXPECT_FALSE(resized);
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 4);
}

TEST(GridAnchorClick, EditControlsTakeTyping) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(1, 200);
    g->SetRowHeights(2, 30);
    g->SetOptions(With(g->Options(), {goEditing}));
    g->SetCells(1, 2,
                u"<CONTROL TYPE=\"EDIT\" ID=\"name\" WIDTH=\"80\" VALUE=\"Ali\"> "
                u"<CONTROL TYPE=\"EDIT\" ID=\"city\" WIDTH=\"80\" VALUE=\"\">");
    std::vector<String> done;
    g->OnControlEditDone = [&](TObject*, Integer r, Integer c, const String& id, const String& t, const String& v) {
      done.push_back(IntToStr(r) + u"," + IntToStr(c) + u" " + id + u" " + t + u" " + v);
    };
    Pump();
    // The first control stands at the text's start.
    LeftClick(g, CellPoint(g, 1, 2, 10, 10));
    ASSERT_TRUE(g->ControlEditing());
    // This pointer is read again after Return, so the editor has to be hidden when editing ends,
    // not destroyed.
    TControlEdit* e = g->ControlEditor();
    ASSERT_TRUE(e && e->Visible());
    EXPECT_EQ(e->Text(), u"Ali");
    // Selecting first makes the typing replace "Ali" instead of adding to it.
    e->SelectAll();
    TypeText(u"رضا");
    // Tab: the value goes into the markup and the next control opens.
    PressKeys(VK_TAB);
    String v;
    HTMLGetControlValue(g->Cells(1, 2), u"name", v);
    EXPECT_EQ(v, u"رضا");
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), u"2,1 name EDIT رضا");
    ASSERT_TRUE(g->ControlEditing());
    TypeText(u"تهران");
    // Return stores the value as Tab does, but closes the editor instead of going on to another
    // control.
    PressKeys(VK_RETURN);
    EXPECT_FALSE(g->ControlEditing());
    EXPECT_FALSE(e->Visible());
    HTMLGetControlValue(g->Cells(1, 2), u"city", v);
    EXPECT_EQ(v, u"تهران");
    EXPECT_EQ(done.back(), u"2,1 city EDIT تهران");
    // F2 on the cell opens its first edit control again.
    g->FocusCell(1, 2);
    s.Focus();
    PressKeys(VK_F2);
    EXPECT_TRUE(g->ControlEditing());
    // The text comes back from the markup, so this also shows that the value stored by Tab
    // survived the second control's edit.
    EXPECT_EQ(g->ControlEditor()->Text(), u"رضا");
    PressKeys(VK_RETURN);
  }
}

TEST(GridAnchorHover, EnterAndExit) {
  TShownGrid s(4, 5, true);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetColWidths(1, 160);
  g->SetCells(1, 2, u"<a href=\"https://example.com/help\">راهنما</a>");
  std::vector<String> log;
  g->OnAnchorEnter = [&](TObject*, Integer r, Integer c, const String& a) {
    log.push_back(u"enter " + IntToStr(r) + u"," + IntToStr(c) + u" " + a);
  };
  g->OnAnchorExit = [&](TObject*, Integer, Integer, const String& a) { log.push_back(u"exit [" + a + u"]"); };
  Pump();
  MouseTo(g, CellPoint(g, 1, 2, 8, 8));
  // One pixel further on is still the same link, and enter is reported only when the link under
  // the mouse changes.
  MouseTo(g, CellPoint(g, 1, 2, 9, 8));  // still on the same link: no second enter
  MouseTo(g, CellCentre(g, 3, 3));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], u"enter 2,1 https://example.com/help");
  // The exit event carries an empty address, so a handler that needs to know which link was left
  // has to remember it from the enter event.
  EXPECT_EQ(log[1], u"exit []");
}
