// The grid's change notifiers (listed once, told in order, gone when freed), sizing with the
// owner form, the anchor hint of links in markup text and the hover of fixed cells (in both
// reading directions), and the small hooks: each fires once, with its arguments in their order.
#include <algorithm>

#include "drawing/GridText.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "platform/ui/controls/Menus.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Gives left,top-right,bottom, so TRect(0, 1, 3, 3) reads "0,1-3,3". In the notifier tests Right
// and Bottom name the last column and row touched, not one past them.
String RectText(const TRect& R) {
  return IntToStr(R.Left) + u"," + IntToStr(R.Top) + u"-" + IntToStr(R.Right) + u"," + IntToStr(R.Bottom);
}

// Writes what it is told into a shared log, under its own name.
class TLogNotifier : public TGridChangeNotifier {
 public:
  // The log is borrowed, not owned, so it must outlive the notifier. The tests declare it first,
  // which makes it go last.
  TLogNotifier(std::vector<String>* Log, const String& Name) : TGridChangeNotifier(nullptr), FLog(Log), FName(Name) {}
  void CellsChanged(TRect R) override {
    // Logged before OnTold runs, so the entry is there even when the callback takes this notifier
    // off the grid's list.
    FLog->push_back(FName + u" " + RectText(R));
    // OnTold is optional, and calling an empty std::function would throw.
    if (OnTold) OnTold();
  }
  std::function<void()> OnTold;

 private:
  std::vector<String>* FLog;
  String FName;
};

// Left and top belong to the area, right and bottom do not: with Left 10 and Right 20, X = 10 is
// inside and X = 20 is outside.
bool In(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

}  // namespace

// ---- Change notifiers

TEST(GridChangeNotifier, RegisteredNotifiersAreToldOnceEachInOrderAfterTheEvent) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> log;
  TLogNotifier a(&log, u"a"), b(&log, u"b");
  // The event writes into the same log as the notifiers, so comparing the log also proves that the
  // event comes before them.
  g->OnCellsChanged = [&](TObject*, TRect R) { log.push_back(u"event " + RectText(R)); };
  struct Step {
    const char* What;
    std::function<void()> Do;
    std::vector<String> Expected;
  };
  // The steps build on each other: the list left by one is where the next starts, so their order
  // matters. The second step registers "a" again, and the fourth shows that a single removal then
  // suffices.
  const std::vector<Step> steps = {
      {"one registered", [&] { g->RegisterNotifier(&a); }, {u"event 0,1-3,3", u"a 0,1-3,3"}},
      {"the same again is listed once", [&] { g->RegisterNotifier(&a); }, {u"event 0,1-3,3", u"a 0,1-3,3"}},
      {"a second one comes after", [&] { g->RegisterNotifier(&b); },
       {u"event 0,1-3,3", u"a 0,1-3,3", u"b 0,1-3,3"}},
      {"the first leaves", [&] { g->UnRegisterNotifier(&a); }, {u"event 0,1-3,3", u"b 0,1-3,3"}},
      {"one not listed is ignored", [&] { g->UnRegisterNotifier(&a); }, {u"event 0,1-3,3", u"b 0,1-3,3"}},
      {"nil is ignored", [&] { g->RegisterNotifier(nullptr); }, {u"event 0,1-3,3", u"b 0,1-3,3"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    // Cleared after the step, so that what is compared comes from the move alone.
    log.clear();
    // Moving row 3 to 1 shifts rows 1 to 3 over columns 0 to 3, hence "0,1-3,3". The same move is
    // told again at every step, whatever the cells hold.
    g->MoveRow(3, 1);
    EXPECT_EQ(log, s.Expected);
  }
  EXPECT_EQ(g->NotifierCount(), 1);
  g->UnRegisterNotifier(&b);
}

TEST(GridChangeNotifier, ANotifierFreedBeforeTheGridLeavesItsList) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> log;
  // Made with new so that it can be freed in the middle of the test, while the grid still lists
  // it.
  auto* early = new TLogNotifier(&log, u"early");
  TLogNotifier stays(&log, u"stays");
  g->RegisterNotifier(early);
  g->RegisterNotifier(&stays);
  // No UnRegisterNotifier goes before this: freeing alone has to take the entry off the list, or
  // the next move would call through a dead pointer.
  TObject::Free(early);
  EXPECT_EQ(g->NotifierCount(), 1);
  g->MoveRow(1, 2);
  EXPECT_EQ(log, (std::vector<String>{u"stays 0,1-3,2"}));
  g->UnRegisterNotifier(&stays);
}

TEST(GridChangeNotifier, AGridFreedBeforeItsNotifierLeavesNothingBehind) {
  std::vector<String> log;
  // Declared outside the inner block, so it outlives the grid that lists it.
  TLogNotifier n(&log, u"n");
  {
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
    g->RegisterNotifier(&n);
    g->MoveRow(1, 2);
  }
  // Counted after the grid is gone: one entry for the move and none for the grid's own end.
  EXPECT_EQ(log.size(), 1u);
  // The notifier is freed at the end of the test; its free notification must not reach the
  // grid that is gone (AddressSanitizer reports it when it does).
}

TEST(GridChangeNotifier, ANotifierMayUnregisterItselfAndOthersWhileItIsTold) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> log;
  TLogNotifier a(&log, u"a"), b(&log, u"b");
  // The callback shrinks the list while the grid is walking it, taking out both the current entry
  // and one not yet reached.
  a.OnTold = [&] {
    g->UnRegisterNotifier(&a);
    g->UnRegisterNotifier(&b);
  };
  g->RegisterNotifier(&a);
  g->RegisterNotifier(&b);
  g->MoveRow(1, 2);
  // "b" was listed when the change began but left before its turn, so it must not be told. A walk
  // over a plain copy of the list would still call it.
  EXPECT_EQ(log, (std::vector<String>{u"a 0,1-3,2"}));
  EXPECT_EQ(g->NotifierCount(), 0);
}

// ---- Sizing with the owner form

namespace {

// A 500x400 form holding a 300x200 grid. The form's handler captures this, so the struct must stay
// where it was built and not be copied or moved.
struct TFormWithGrid {
  TForm* Form = new TForm(nullptr);
  TRavUvuzovOvaz* Grid = nullptr;
  std::vector<String> Calls;
  explicit TFormWithGrid(bool Throwing = false) {
    // Sized before OnResize is set, so Calls starts empty and later holds just the resizes a test
    // makes.
    Form->SetBounds(40, 40, 500, 400);
    Form->OnResize = [this, Throwing](TObject*) {
      // Logged before the throw, so a failing handler still leaves proof that it ran.
      Calls.push_back(u"form " + IntToStr(Form->Width()) + u"x" + IntToStr(Form->Height()));
      if (Throwing) throw Exception(u"handler failed");
    };
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 300, 200);
  }
  // The grid was created with the form as its owner and goes with it; freeing the grid here too
  // would free it twice.
  ~TFormWithGrid() { TObject::Free(Form); }
};

}  // namespace

TEST(SizeWithForm, TheGridFollowsTheFormsSizeChangesAndTheFormsHandlerStillRuns) {
  struct Case {
    const char* What;
    bool SizeWithForm;
    bool Throwing;
    TPoint FormSize;
    TPoint GridSize;
  };
  // The grid takes on the form's difference from 500x400: 600x450 adds 100 and 50, giving 400x250,
  // and 420x330 takes off 80 and 70, giving 220x130. At 150x100 the result would be -50x-100, so
  // the grid keeps 300x200.
  const Case cases[] = {
      {"grows with the form", true, false, {600, 450}, {400, 250}},
      {"shrinks with the form", true, false, {420, 330}, {220, 130}},
      {"stays when the form would take it below nothing", true, false, {150, 100}, {300, 200}},
      {"stays without SizeWithForm", false, false, {600, 450}, {300, 200}},
      {"a failing form handler does not undo the sizing", true, true, {600, 450}, {400, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TFormWithGrid f(c.Throwing);
    f.Grid->SetSizeWithForm(c.SizeWithForm);
    // Nothing here catches the exception of the throwing case, so it must not come out of
    // SetBounds.
    f.Form->SetBounds(40, 40, c.FormSize.X, c.FormSize.Y);
    EXPECT_EQ(f.Grid->Width(), c.GridSize.X);
    EXPECT_EQ(f.Grid->Height(), c.GridSize.Y);
    // Exactly one entry: following the form must neither swallow the form's own handler nor run it
    // twice.
    EXPECT_EQ(f.Calls, (std::vector<String>{u"form " + IntToStr(c.FormSize.X) + u"x" + IntToStr(c.FormSize.Y)}));
  }
}

TEST(SizeWithForm, SwitchedOnLaterItFollowsFromThenNotFromTheFirstSize) {
  TFormWithGrid f;
  // Still switched off, so the grid stays 300x200 while the form grows.
  f.Form->SetBounds(40, 40, 600, 450);
  f.Grid->SetSizeWithForm(true);
  f.Form->SetBounds(40, 40, 620, 460);
  // Measured from 600x450, the size at switching on: 300 + 20 and 200 + 10. Measured from the
  // first 500x400 it would be 420x260.
  EXPECT_EQ(f.Grid->Width(), 320);
  EXPECT_EQ(f.Grid->Height(), 210);
}

TEST(SizeWithForm, AGridFreedBeforeItsFormGivesTheFormItsHandlerBack) {
  TFormWithGrid f;
  // f.Grid dangles from here on; the rest of the test and the destructor touch the form alone.
  TObject::Free(f.Grid);
  f.Form->SetBounds(40, 40, 640, 480);
  EXPECT_EQ(f.Calls, (std::vector<String>{u"form 640x480"}));
}

// ---- Anchor hints and hovered fixed cells, in both reading directions

namespace {

// The parameter is the reading direction, true for right to left, and goes straight to the shown
// grid.
class HoverAndHintTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(4, 5, GetParam());
    G = S->Grid;
    // Wide, so that the sweeps can find points on the link and points beside it in the same line.
    G->SetColWidths(1, 300);
    G->SetCells(1, 1, u"<A href=\"https://example.ir/a\">پیوند</A> و متنی ساده پس از آن");
    G->SetCells(1, 2, u"<A href=\"mailto:x@example.ir\" title=\"نامه بزنید\">نامه</A> و متنی ساده");
    G->SetCells(2, 1, u"بدون پیوند");
  }
  // The hint the grid gives at a point, with where it goes and the area it belongs to.
  String HintAt(TPoint P, THintInfo* Info = nullptr) {
    THintInfo info;
    info.CursorPos = P;
    // Sent directly, so no hint delay is involved: the grid fills the record through the pointer
    // before Perform returns.
    G->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    if (Info) *Info = info;
    return info.HintStr;
  }
  // Points along the middle of the first line of a cell, every 2 pixels, and the hint at each.
  std::vector<std::pair<TPoint, String>> Sweep(Integer ACol, Integer ARow) {
    std::vector<std::pair<TPoint, String>> out;
    const TRect r = G->CellRect(ACol, ARow);
    // Runs from left to right in both reading directions and stays off the cell's edges: for a
    // cell from 0 to 300, x is 1, 3 and so on up to 297.
    for (Integer x = r.Left + 1; x < r.Right - 1; x += 2) out.push_back({TPoint(x, r.Top + 9), HintAt(TPoint(x, r.Top + 9))});
    return out;
  }
  // Returns the leftmost match, as the sweep runs left to right. The parameter S hides the
  // fixture's member of the same name.
  TPoint FirstWith(const std::vector<std::pair<TPoint, String>>& S, const String& H) {
    for (auto& p : S)
      if (p.second == H) return p.first;
    // Marks the test as failed without stopping it, so the caller goes on with a point outside the
    // grid.
    ADD_FAILURE() << "no point with hint " << U8(H);
    return TPoint(-1, -1);
  }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
};

}  // namespace

TEST_P(HoverAndHintTest, ALinkShowsItsTitleOrItselfAsTheHintAndNothingOffIt) {
  G->SetAnchorHint(true);
  auto line1 = Sweep(1, 1);
  const TPoint onLink = FirstWith(line1, u"https://example.ir/a");
  const TPoint offLink = FirstWith(line1, u"");
  auto line2 = Sweep(1, 2);
  // The point is not needed; the call fails the test when the title shows up nowhere along the
  // line.
  FirstWith(line2, u"نامه بزنید");
  for (auto& p : line2) EXPECT_NE(p.second, u"mailto:x@example.ir");  // a title wins
  for (auto& p : Sweep(2, 1)) EXPECT_EQ(p.second, u"");

  // The hint sits 8 pixels right of and 16 above the pointer, and belongs to the link only.
  THintInfo info;
  HintAt(onLink, &info);
  // HintPos is in screen coordinates, while CursorRect below is compared with client points. From
  // a pointer at client 50,30 the hint goes to client 58,14, then to the screen.
  EXPECT_EQ(info.HintPos, G->ClientToScreen(TPoint(onLink.X + 8, onLink.Y - 16)));
  const TRect cell = G->CellRect(1, 1);
  EXPECT_TRUE(In(info.CursorRect, onLink));
  EXPECT_FALSE(In(info.CursorRect, offLink));
  EXPECT_GE(info.CursorRect.Left, cell.Left);
  EXPECT_LE(info.CursorRect.Right, cell.Right);
  EXPECT_EQ(G->LastAnchorHint(), u"https://example.ir/a");

  // Moving off the link takes the hint away; back on, it is asked for again.
  MouseTo(G, onLink);
  EXPECT_EQ(G->LastAnchorHint(), u"https://example.ir/a");
  MouseTo(G, offLink);
  EXPECT_EQ(G->LastAnchorHint(), u"");
  MouseTo(G, onLink);
  EXPECT_EQ(HintAt(onLink), u"https://example.ir/a");

  // Without AnchorHint links give no hint.
  G->SetAnchorHint(false);
  EXPECT_EQ(HintAt(onLink), u"");
}

TEST_P(HoverAndHintTest, OnAnchorHintGetsRowThenRealColumnAndMayChangeTheHint) {
  G->SetAnchorHint(true);
  const TPoint onLink = FirstWith(Sweep(1, 1), u"https://example.ir/a");
  G->HideColumn(0);  // the cell is now shown in column 0 but is still real column 1
  // Widths go by shown position, so after the hiding index 0 means the linked cell's column.
  G->SetColWidths(0, 300);
  const TPoint shifted = FirstWith(Sweep(0, 1), u"https://example.ir/a");
  (void)onLink;
  std::vector<String> calls;
  // Set after the sweep, whose many hint requests would otherwise fill the log.
  G->OnAnchorHint = [&](TObject*, Integer r, Integer c, String& a) {
    calls.push_back(IntToStr(r) + u"," + IntToStr(c) + u" " + a);
    a = u"پیوند: " + a;
  };
  EXPECT_EQ(HintAt(shifted), u"پیوند: https://example.ir/a");
  // Row 1, then real column 1; the shown column would have made it "1,0". The text is logged as it
  // was before the handler changed it.
  EXPECT_EQ(calls, (std::vector<String>{u"1,1 https://example.ir/a"}));
  // Moving over the same link again asks no more (the point is the link's left edge).
  calls.clear();
  MouseTo(G, shifted);
  // One pixel further right is still on the link in both directions, because the sweep found its
  // leftmost point.
  MouseTo(G, TPoint(shifted.X + 1, shifted.Y));
  EXPECT_TRUE(calls.empty());
}

TEST_P(HoverAndHintTest, FixedCellsLightUpUnderThePointerAsTheModeSays) {
  struct Case {
    THoverFixedCells Mode;
    TPoint Cell;
    TPoint Hovered;
  };
  // Cell 1,0 lies in the fixed row, 0,2 in the fixed column and 2,2 among the normal cells; -1,-1
  // means that no cell is lit.
  const Case cases[] = {
      {hfNone, {1, 0}, {-1, -1}},       {hfAll, {1, 0}, {1, 0}},         {hfAll, {0, 2}, {0, 2}},
      {hfAll, {2, 2}, {-1, -1}},        {hfFixedRows, {1, 0}, {1, 0}},   {hfFixedRows, {0, 2}, {-1, -1}},
      {hfFixedColumns, {0, 2}, {0, 2}}, {hfFixedColumns, {1, 0}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(IntToStr(Integer(c.Mode)) + u" " + IntToStr(c.Cell.X) + u"," + IntToStr(c.Cell.Y)));
    G->SetHoverFixedCells(c.Mode);
    MouseTo(G, CellCentre(G, c.Cell.X, c.Cell.Y));
    EXPECT_EQ(G->HoverFixedX, c.Hovered.X);
    EXPECT_EQ(G->HoverFixedY, c.Hovered.Y);
    // Leaving puts the hover back to none, so a cell lit by one case cannot pass for the result of
    // the next.
    G->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(G->HoverFixedX, -1);
    EXPECT_EQ(G->HoverFixedY, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, HoverAndHintTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RightToLeft" : "LeftToRight"; });

// ---- Small hooks

TEST(GridHooks, EachHookFiresItsEventOnceWithItsArgumentsInTheirOrder) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> log;
  // This event takes row before column, while IsPasswordCell takes column before row: the call
  // with 2, 1 is logged as "1,2".
  g->OnIsPasswordCell = [&](TObject*, Integer r, Integer c, bool& p) {
    log.push_back(u"password " + IntToStr(r) + u"," + IntToStr(c));
    p = true;
  };
  g->OnScrollCell = [&](TObject*, Integer c, Integer r, Integer pos, Integer mn, Integer mx) {
    log.push_back(u"scroll " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToStr(pos) + u" " + IntToStr(mn) + u"-" +
                  IntToStr(mx));
  };
  g->OnCanShowFixedDropDown = [&](TObject*, Integer c, bool& can) {
    // Logs the value the event starts with before refusing, which shows both the default of yes
    // and that the answer is taken back.
    log.push_back(u"dropdown " + IntToStr(c) + (can ? u" yes" : u" no"));
    can = false;
  };
  g->OnFilterDone = [&](TObject*) { log.push_back(u"filter done"); };
  g->OnUpdateColumnSize = [&](TObject*, Integer c, Integer& w) {
    log.push_back(u"width " + IntToStr(c) + u" " + IntToStr(w));
    // Changed through the reference: the caller's 70 comes back as 71.
    w += 1;
  };
  struct Case {
    const char* What;
    std::function<String()> Do;
    String Result;
    std::vector<String> Events;
  };
  const std::vector<Case> cases = {
      {"password cell: row before column", [&] { return g->IsPasswordCell(2, 1) ? String(u"yes") : u"no"; }, u"yes",
       {u"password 1,2"}},
      {"cell scroll bar", [&] { g->DoScrollCell(3, 2, 40, 0, 120); return String(); }, u"",
       {u"scroll 3,2 40 0-120"}},
      {"fixed drop-down starts allowed", [&] { return g->DoCanShowFixedDropDown(2) ? String(u"yes") : u"no"; },
       u"no", {u"dropdown 2 yes"}},
      {"filter done", [&] { g->DoFilterDone(); return String(); }, u"", {u"filter done"}},
      {"automatic column size", [&] {
         Integer w = 70;
         g->DoUpdateColumnSizeAuto(1, w);
         return IntToStr(w);
       },
       u"71", {u"width 1 70"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    log.clear();
    EXPECT_EQ(c.Do(), c.Result);
    EXPECT_EQ(log, c.Events);
  }
  // Unset events are skipped with their defaults.
  Owned<TRavUvuzovOvaz> bare(NewGrid(3, 3));
  // With no handler set the answers are the defaults: no password cell, and the drop-down allowed.
  // The two calls after these just have to return.
  EXPECT_FALSE(bare->IsPasswordCell(1, 1));
  EXPECT_TRUE(bare->DoCanShowFixedDropDown(1));
  bare->DoScrollCell(1, 1, 0, 0, 0);
  bare->DoFilterDone();
}

TEST(GridHooks, WideHintsReachTheHintEscapedAndTheGridHintComesFirst) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> log;
  g->OnGridHint = [&](TObject*, Integer r, Integer c, String& h) {
    log.push_back(u"hint " + IntToStr(r) + u"," + IntToStr(c));
    h = u"plain";
  };
  String h;
  g->DoGridHint(2, 3, h);
  EXPECT_EQ(h, u"plain");
  g->OnGridWideHint = [&](TObject*, Integer r, Integer c, String& w) {
    log.push_back(u"wide " + IntToStr(r) + u"," + IntToStr(c));
    // For other columns the wide hint stays empty, which the last call below relies on.
    if (c == 2) w = u"قیمت";
  };
  g->DoGridHint(2, 3, h);
  String escaped;
  // The expected text comes from the same escaping function, so this checks that the hint holds
  // the escaped form, not how the escaping looks.
  EscapeWideText(u"قیمت", escaped);
  EXPECT_EQ(h, escaped);
  // Emptied so that "plain" can only come from OnGridHint during the next call, not from an
  // earlier one.
  h.clear();
  g->DoGridHint(1, 3, h);  // an empty wide hint leaves the hint as it is
  EXPECT_EQ(h, u"plain");
  // Covers three calls: the first ran before the wide event was set and logs one entry, the others
  // log two. DoGridHint takes column before row, the events row before column, so 2, 3 becomes
  // "3,2".
  EXPECT_EQ(log, (std::vector<String>{u"hint 3,2", u"hint 3,2", u"wide 3,2", u"hint 3,1", u"wide 3,1"}));
}

TEST(GridHooks, DisableEditingDesigningColumnHeadersAndAFreedDropDownMenu) {
  struct THeaderGrid : TRavUvuzovOvaz {
    using TRavUvuzovOvaz::TRavUvuzovOvaz;
    Integer Changes = 0;
    String FirstSeen;
    void ColumnHeadersChanged() override {
      ++Changes;
      // Keeps what the header cell holds at the moment of the call, so the test can tell whether
      // the notice comes before or after the cells are filled.
      FirstSeen = Cells(1, 0);  // called before the headers are shown again
    }
  };
  auto* g = new THeaderGrid(nullptr);
  // Owns the grid, while g keeps the derived type for reaching Changes and FirstSeen.
  Owned<TRavUvuzovOvaz> own(g);
  TGridOptions o = g->Options();
  o.Include(goEditing);
  g->SetOptions(o);
  g->DisableEditing();
  EXPECT_FALSE(g->Options().Contains(goEditing));
  // The designing state comes as the answer and through the argument.
  bool designing = true;
  // The argument starts as true, the opposite of the expected answer, so finding it false proves
  // that it was written.
  EXPECT_FALSE(g->IsDesigning(designing));
  EXPECT_FALSE(designing);
  g->SetDesigning(true);
  EXPECT_TRUE(g->IsDesigning(designing));
  EXPECT_TRUE(designing);
  g->SetDesigning(false);

  g->SetCells(1, 0, u"old");
  g->ColumnHeaders()->SetCommaText(u"ردیف,شرح");
  // Two header texts set at once count as one change.
  EXPECT_EQ(g->Changes, 1);
  EXPECT_EQ(g->FirstSeen, u"old");
  EXPECT_EQ(g->Cells(1, 0), u"شرح");

  auto* menu = new TPopupMenu(nullptr);
  g->SetFixedDropDownMenu(menu);
  EXPECT_EQ(g->FixedDropDownMenu(), menu);
  TObject::Free(menu);
  // The menu was freed without telling the grid, which must drop its pointer by itself instead of
  // keeping a dangling one.
  EXPECT_EQ(g->FixedDropDownMenu(), nullptr);
}

TEST(GridHooks, AReleaseOnTheFixedDropDownButtonAsksOnceAndDoesNotSort) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(4, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SortSettings()->SetShow(true);
    Integer sorts = 0;
    std::vector<Integer> asked;
    g->OnClickSort = [&](TObject*, Integer) { ++sorts; };
    // Leaves the bool alone, so the drop-down stays allowed; only the asking is counted.
    g->OnCanShowFixedDropDown = [&](TObject*, Integer c, bool&) { asked.push_back(c); };
    const TRect r = g->CellRect(2, 0);
    // The button sits at the trailing end of the header, so the point is 10 pixels in from the
    // right edge, or from the left one under right to left.
    const Integer trailing = rtl ? r.Left + 10 : r.Right - 10;
    LeftClick(g, TPoint(trailing, r.Top + 5));
    EXPECT_EQ(sorts, 1);  // no drop-down button: the click sorts
    EXPECT_TRUE(asked.empty());
    g->ControlLook()->SetFixedDropDownButton(true);
    LeftClick(g, TPoint(trailing, r.Top + 5));
    // Still 1 from the first click: the same point now belongs to the button, so the release asks
    // for the drop-down instead of sorting.
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(asked, std::vector<Integer>{2});
  }
}

// ---- Combo item list

TEST(ComboItemList, ItemsAddRemoveAndThePreselectedItemFollowsItsString) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  // Serves only for its address, to recognise the object stored with an item.
  TObject tag;
  struct Step {
    const char* What;
    std::function<String()> Do;
    String Result;
    String Items;  // the list after the step
    Integer ComboIdx;
  };
  // One list runs through all the steps. The preselection follows its string: with item 2 chosen,
  // removing item 0 makes it 1, and removing the chosen item itself gives -1.
  const std::vector<Step> steps = {
      {"add", [&] { g->AddComboString(u"عدد"); g->AddComboString(u"کیلو"); g->AddComboString(u"متر"); return String(); },
       u"", u"عدد,کیلو,متر", -1},
      {"preselect by string", [&] { return String(g->SetComboSelectionString(u"متر") ? u"yes" : u"no"); }, u"yes",
       u"عدد,کیلو,متر", 2},
      {"preselect an absent string keeps the choice", [&] { return String(g->SetComboSelectionString(u"لیتر") ? u"yes" : u"no"); },
       u"no", u"عدد,کیلو,متر", 2},
      {"removing an earlier item keeps the preselected string",
       [&] { return String(g->RemoveComboString(u"عدد") ? u"yes" : u"no"); }, u"yes", u"کیلو,متر", 1},
      {"removing an absent string", [&] { return String(g->RemoveComboString(u"عدد") ? u"yes" : u"no"); }, u"no",
       u"کیلو,متر", 1},
      {"removing the preselected item leaves none", [&] { return String(g->RemoveComboString(u"متر") ? u"yes" : u"no"); },
       u"yes", u"کیلو", -1},
      {"an item with an object", [&] { g->AddComboStringObject(u"بسته", &tag); return String(); }, u"", u"کیلو,بسته",
       -1},
      {"preselect by index", [&] { g->SetComboSelection(0); return IntToStr(g->GetComboCount()); }, u"2", u"کیلو,بسته",
       0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    EXPECT_EQ(s.Do(), s.Result);
    EXPECT_EQ(g->Combobox()->Items()->CommaText(), s.Items);
    EXPECT_EQ(g->ComboIdx(), s.ComboIdx);
  }
  // The object belongs to the second item, the one added together with it.
  EXPECT_EQ(g->Combobox()->Items()->Objects(1), &tag);
  g->ClearComboString();
  EXPECT_EQ(g->GetComboCount(), 0);
}

TEST(ComboItemList, CellsReadAndWriteItemIndexesOfTheirOwnLists) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> asked;
  // Here the column comes before the row, unlike in the hint and password events.
  g->OnGetEditorProp = [&](TObject*, Integer c, Integer r, TObject*) {
    asked.push_back(IntToStr(c) + u"," + IntToStr(r));
    // The grid has one combo list for its columns, so it is emptied before refilling; otherwise
    // index 1 in column 1 could still find an item left by column 2.
    g->ClearComboString();
    if (c == 1) {
      g->AddComboString(u"کالا");
      g->AddComboString(u"خدمات");
    } else {
      g->AddComboString(u"عدد");
      g->AddComboString(u"کیلو");
      g->AddComboString(u"متر");
    }
  };
  // Column 2, row 1, item 1: the second of the three items is written to the cell as text.
  g->SetComboIndex(2, 1, 1);
  EXPECT_EQ(g->Cells(2, 1), u"کیلو");
  g->SetComboIndex(1, 1, 1);
  EXPECT_EQ(g->Cells(1, 1), u"خدمات");
  // Reading fills the list for that cell anew, so the answer is right although column 1 was the
  // last one asked for.
  EXPECT_EQ(g->GetComboIndex(2, 1), 1);
  EXPECT_EQ(g->GetComboIndex(1, 1), 1);
  g->SetCells(1, 2, u"کیلو");  // not an item of column 1
  EXPECT_EQ(g->GetComboIndex(1, 2), -1);
  // One request per call, for reading and writing alike, naming the cell concerned.
  EXPECT_EQ(asked, (std::vector<String>{u"2,1", u"1,1", u"2,1", u"1,1", u"1,2"}));
  // An index beyond the list is refused with the list's error and leaves the cell.
  EXPECT_THROW(g->SetComboIndex(2, 1, 3), Exception);
  // The items are 0 to 2, so index 3 throws, and the text written earlier is still there.
  EXPECT_EQ(g->Cells(2, 1), u"کیلو");
}

TEST(MoveArrows, TheArrowColourReachesArrowsMadeLaterAndThoseThatExist) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  EXPECT_EQ(g->GetArrowColor(), TColor(0x00FF00));
  // Set before any drag, so the arrows made later have to pick it up from the grid.
  g->SetArrowColor(clRed);
  EXPECT_EQ(g->GetArrowColor(), clRed);
  TGridOptions o = g->Options();
  // Without this option dragging a header moves no column, and there would be no arrows to look
  // at.
  o.Include(goColMoving);
  g->SetOptions(o);
  LeftDown(g, CellCentre(g, 2, 0));
  MouseTo(g, CellCentre(g, 3, 0), MK_LBUTTON);
  for (Integer d = 0; d < 4; ++d) {
    // Stops the test here when an arrow is missing, before the next line would use a null pointer.
    ASSERT_NE(g->MoveArrow(TArrowDirection(d)), nullptr);
    EXPECT_EQ(g->MoveArrow(TArrowDirection(d))->Color(), clRed);
  }
  // Changed in the middle of the drag, so the arrows already there must be recoloured.
  g->SetArrowColor(clBlue);
  for (Integer d = 0; d < 4; ++d) EXPECT_EQ(g->MoveArrow(TArrowDirection(d))->Color(), clBlue);
  EXPECT_EQ(g->GetArrowColor(), clBlue);
  // Ends the drag before the grid is freed.
  LeftUp(g, CellCentre(g, 3, 0));
}
