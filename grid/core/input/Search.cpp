// Searching the grid: Find and its relatives, replacing, the prefix search of sorted grids,
// search highlighting, and the search bar's actions and accelerators. The search bar's settings
// (TSearchFooter) are in SearchFooter.cpp.
#include <algorithm>

#include "drawing/FilterExpression.h"
#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

// ---------------------------------------------------------------------------------------------
// The grid's side

void TRavUvuzovOvaz::CreateSearchFooter() {
  // The design defaults are set before OnChange is attached, so applying them cannot reach
  // UpdateSearchPanel while the panel does not exist yet.
  FSearchFooter = std::make_unique<TSearchFooter>();
  if (ComponentState().Contains(csDesigning)) FSearchFooter->SetDesignDefaults();
  FSearchFooter->OnChange = [this](TObject* Sender) { UpdateSearchPanel(Sender); };
  // The grid must be the owner: the panel's constructor casts its owner to the grid class and
  // throws otherwise. The panel starts hidden with no height, and UpdateSearchPanel gives it its
  // 32 pixels once the settings make it visible.
  FSearchPanel = new TSearchPanel(this);
  FSearchPanel->SetVisible(false);
  FSearchPanel->SetHeight(0);
  FSearchPanel->SetAlign(alBottom);
  FSearchPanel->OnEditChange = [this](TObject* Sender) { SearchEditChange(Sender); };
  FSearchPanel->OnBackwardClick = [this](TObject* Sender) { SearchBackward(Sender); };
  FSearchPanel->OnForwardClick = [this](TObject* Sender) { SearchForward(Sender); };
  FSearchPanel->OnExitClick = [this](TObject* Sender) { SearchClose(Sender); };
  FSearchPanel->OnHighLightClick = [this](TObject* Sender) { SearchHighlight(Sender); };
  FSearchPanel->SetParent(this);
}

// Both the settings and the panel have to be visible, so callers can subtract the result without
// asking whether there is a bar. A panel not created yet gives 0.
Integer TRavUvuzovOvaz::SearchPanelHeight() {
  return FSearchFooter->Visible() && FSearchPanel && FSearchPanel->Visible() ? FSearchPanel->Height() : 0;
}

// Brings the panel into line with the settings; it is the settings' OnChange handler. It copies
// everything on each call, so it can run at any time except while the grid is loading, when it
// does nothing.
void TRavUvuzovOvaz::UpdateSearchPanel(TObject*) {
  if (!FSearchPanel || ComponentState().Contains(csLoading)) return;
  TSearchPanel* p = FSearchPanel;
  // This has to come before the panel's own visibility changes below: a panel still visible while
  // its settings are not means that the bar is just closing, and then the marks go with it.
  if ((p->HiliteButton()->Down() && p->Visible() && !FSearchFooter->Visible()) || FSearchFooter->AlwaysHighLight())
    UnHilightInGrid(false);
  p->SetColor(FSearchFooter->Color());
  p->SetColorTo(FSearchFooter->ColorTo());
  p->FindNextCaption = FSearchFooter->FindNextCaption();
  p->FindPrevCaption = FSearchFooter->FindPrevCaption();
  p->MatchCaseCaption = FSearchFooter->MatchCaseCaption();
  p->HighLightCaption = FSearchFooter->HighLightCaption();
  p->HintClose = FSearchFooter->HintClose();
  p->HintFindNext = FSearchFooter->HintFindNext();
  p->HintFindPrev = FSearchFooter->HintFindPrev();
  p->HintHighlight = FSearchFooter->HintHighlight();
  p->SetFont(FSearchFooter->Font());
  // A button that adapts to the theme is flat whatever the grid's style is. Otherwise the grid's
  // control style picks one of three looks: flat, themed push button, or classic push button.
  const TCellControlStyle style = ControlLook()->ControlStyle();
  for (TVurAzurButton* b : {p->BackwardButton(), p->ForwardButton(), p->HiliteButton()}) {
    b->SetAutoThemeAdapt(FSearchFooter->AutoThemeAdapt());
    if (FSearchFooter->AutoThemeAdapt()) {
      b->SetFlat(true);
    } else if (style == csFlat) {
      b->SetFlat(true);
      b->SetAutoXPStyle(false);
    } else if (style == csWinXP || style == csTheme) {
      b->SetFlat(false);
      b->SetAutoXPStyle(true);
    } else {
      b->SetFlat(false);
      b->SetAutoXPStyle(false);
    }
  }
  // The visibilities are set before LayoutControls, which reads them: a hidden button gets height
  // 0, and the match-case box moves into the highlight button's place when that button is hidden.
  p->HiliteButton()->SetVisible(FSearchFooter->ShowHighLight());
  p->ExitButton()->SetVisible(FSearchFooter->ShowClose());
  p->MatchCase()->SetVisible(FSearchFooter->ShowMatchCase());
  p->BackwardButton()->SetVisible(FSearchFooter->ShowFindPrev());
  p->ForwardButton()->SetVisible(FSearchFooter->ShowFindNext());
  p->MatchCase()->SetTransparent(true);
  p->SetVisible(FSearchFooter->Visible());
  p->SetHeight(FSearchFooter->Visible() ? 32 : 0);
  p->LayoutControls();
  if (FSearchFooter->Visible()) ScrollClearOfSearchPanel();
}

// Scrolls down row by row until the last row ends above the bar. With a client height of 300 and a
// bar of 32 the limit is 270, so a last row ending at 290 moves the top row on by one and is
// measured again.
void TRavUvuzovOvaz::ScrollClearOfSearchPanel() {
  if (!FSearchFooter->Visible() || !HandleAllocated()) return;
  const Integer panel = SearchPanelHeight();
  // With room for no more than one default row beside the bar, scrolling could not bring the last
  // row clear.
  if (ClientHeight() <= DefaultRowHeight() + panel) return;
  const Integer last = RowCount() - 1;
  // The guard ends the loop after RowCount rounds even if setting the top row has no effect.
  for (Integer guard = 0; guard < RowCount(); ++guard) {
    if (Row() >= RowCount() || TopRow() >= RowCount() - 1) break;
    const TRect r = CellRect(std::max(Col(), 0), last);
    // Only a last row in view can lie under the bar.
    if (r.Height() <= 0 || r.Bottom <= ClientHeight() - panel + 2) break;
    SetTopRow(TopRow() + 1);
  }
}

// Lets the bar's button captions work as accelerators while the grid gets the key. With the bar
// hidden the base class decides; with it showing, a key that fits no usable button ends here with
// Result 0.
void TRavUvuzovOvaz::CMDialogChar(TMessage& Message) {
  if (!FSearchFooter->Visible() || !FSearchPanel) {
    Message.Result = 0;
    TBaseGrid::CMDialogChar(Message);
    return;
  }
  const Word ch = Message.CharCode();
  TSearchPanel* p = FSearchPanel;
  // A hidden or disabled button does not take its key, so the test goes on to the next button.
  // Where two captions share a letter, the first usable one in the order forward, backward,
  // highlight wins.
  auto usable = [](TVurAzurButton* b) { return b->Visible() && b->Enabled(); };
  if (IsAccel(ch, p->ForwardButton()->Caption()) && usable(p->ForwardButton())) {
    SearchForward(p);
    Message.Result = 1;
    return;
  }
  if (IsAccel(ch, p->BackwardButton()->Caption()) && usable(p->BackwardButton())) {
    SearchBackward(p);
    Message.Result = 1;
    return;
  }
  if (IsAccel(ch, p->HiliteButton()->Caption()) && usable(p->HiliteButton())) {
    // The button is switched before SearchHighlight runs, because that method reads Down() to
    // decide between marking and unmarking.
    p->HiliteButton()->SetDown(!p->HiliteButton()->Down());
    SearchHighlight(p);
    Message.Result = 1;
    return;
  }
  Message.Result = 0;
}

// ---------------------------------------------------------------------------------------------
// Find

bool TRavUvuzovOvaz::FindCellMatches(Integer c, Integer r, const String& s, TFindParameters P, bool Wide) {
  // The coordinates depend on the search: c is a real column when hidden columns are included and
  // a display column otherwise, and r is likewise a real or a display row. The text accessor has
  // to match, hence AllCells for real rows and Cells for display rows.
  const Integer realCol = P.Contains(fnIncludeHiddenColumns) ? c : DisplayToRealCol(c);
  String text = P.Contains(fnIncludeHiddenRows) ? AllCells(realCol, r) : Cells(realCol, r);
  // The order matters: the wide text is unescaped first, then tags are removed, then the case is
  // folded. Only the cell's text is folded here, so s must arrive in upper case unless fnMatchCase
  // is set; FindCells sees to that.
  if (Wide) {
    String wide;
    UnescapeWideText(text, wide);
    text = wide;
  }
  if (P.Contains(fnIgnoreHTMLTags)) {
    String plain;
    HTMLToPlainText(text, plain);
    text = plain;
  }
  if (!P.Contains(fnMatchCase)) text = AnsiUpperCase(text);
  // A search text of just two quote characters finds the empty cells. It is tested before the
  // expression matcher, so it means the same with fnMatchRegular.
  if (s == u"\"\"") return text.empty();
  // The same matcher as the filter, so an expression finds what it filters, a malformed one
  // included (the matcher gives every input a result and raises nothing).
  if (P.Contains(fnMatchRegular)) return MatchFilterExpression(s, text, P.Contains(fnMatchCase));
  // For the cell ABC and the search B, p is 1: a plain search matches, one with fnMatchStart does
  // not, and fnMatchFull asks for the whole text to be equal.
  const size_t p = text.find(s);
  const bool m1 = P.Contains(fnMatchStart) ? p == 0 : p != String::npos;
  const bool m2 = P.Contains(fnMatchFull) ? text == s : true;
  return m1 && m2;
}

namespace {

// The cells a search visits: columns C0 to C1 and rows R0 to R1, along the columns first
// (ByRow) or down the rows first, forwards or backwards (D), without wrapping round.
struct TFindWalk {
  Integer C0, C1, R0, R1, D;
  bool ByRow;

  bool InRange(Integer c, Integer r) const { return c >= C0 && c <= C1 && r >= R0 && r <= R1; }

  // Moves one cell on and at the end of a line goes to the start of the next. With columns 1 to 3
  // by row, (3, 1) is followed by (1, 2). After the last line the other coordinate leaves the
  // range, which InRange reports and which ends the search.
  void Step(Integer& c, Integer& r) const {
    if (ByRow) {
      c += D;
      if (c < C0 || c > C1) {
        c = D > 0 ? C0 : C1;
        r += D;
      }
    } else {
      r += D;
      if (r < R0 || r > R1) {
        r = D > 0 ? R0 : R1;
        c += D;
      }
    }
  }

  // The first cell: the one after StartCell, or without a start (-1, -1) the range's start
  // corner. A start outside the range takes one step on within its line when that lands
  // inside, else the start corner.
  void First(TPoint StartCell, Integer& c, Integer& r) const {
    // With columns 1 to 3, rows 1 to 9 and a forward walk by row, a start at (0, 4) begins at (1,
    // 4), while a start at (7, 4) falls back to the corner (1, 1).
    const bool noStart = StartCell.X == -1 && StartCell.Y == -1;
    if (!noStart && InRange(StartCell.X, StartCell.Y)) {
      c = StartCell.X;
      r = StartCell.Y;
      Step(c, r);
      return;
    }
    c = D < 0 ? C1 : C0;
    r = D < 0 ? R1 : R0;
    if (noStart) return;
    const Integer sc = StartCell.X, sr = StartCell.Y;
    if (ByRow && sr >= R0 && sr <= R1 && sc + D >= C0 && sc + D <= C1) {
      c = sc + D;
      r = sr;
    } else if (!ByRow && sc >= C0 && sc <= C1 && sr + D >= R0 && sr + D <= R1) {
      c = sc;
      r = sr + D;
    }
  }
};

}  // namespace

TPoint TRavUvuzovOvaz::Find(TPoint StartCell, const String& s, TFindParameters FindParams) {
  return FindCells(StartCell, s, FindParams, false);
}

TPoint TRavUvuzovOvaz::FindWide(TPoint StartCell, const String& s, TFindParameters FindParams) {
  return FindCells(StartCell, s, FindParams, true);
}

TPoint TRavUvuzovOvaz::FindCells(TPoint StartCell, const String& s, TFindParameters FindParams, bool Wide) {
  ExportNotification(0, -1);
  // The parameters and the text are kept so that FindNext can repeat the search. FindNext hands
  // the kept text back in, and folding it to upper case a second time changes nothing.
  FFindParams = FindParams;
  FFindBusy = true;
  FSearchCache = FindParams.Contains(fnMatchCase) ? s : AnsiUpperCase(s);
  TPoint result(-1, -1);
  const TFindParameters& P = FindParams;
  const bool hiddenRows = P.Contains(fnIncludeHiddenRows);
  // Hidden rows count here when they are searched, so a grid whose normal rows are all hidden is
  // not turned away as empty.
  const Integer allRows = RowCount() + (hiddenRows ? NumHiddenRows() : 0);
  if (ColCount() <= TBaseGrid::FixedCols() || allRows <= TBaseGrid::FixedRows()) {
    ExportNotification(2, -1);
    FFindBusy = false;
    return result;
  }
  // 1. The range.
  Integer c0, c1, r0, r1;
  // Ten columns with one fixed on each side give 1 to 8 without fnIncludeFixed and 0 to 9 with it.
  // The rows work the same way with the fixed rows and the footers.
  if (P.Contains(fnIncludeFixed)) {
    c0 = 0, c1 = ColCount() - 1, r0 = 0, r1 = RowCount() - 1;
  } else {
    c0 = TBaseGrid::FixedCols(), c1 = ColCount() - FFixedRightCols - 1;
    r0 = TBaseGrid::FixedRows(), r1 = RowCount() - FFixedFooters - 1;
  }
  if (P.Contains(fnSelectedCells)) {
    const TGridRect sel = Selection();
    c0 = sel.Left, c1 = sel.Right, r0 = sel.Top, r1 = sel.Bottom;
  }
  if (P.Contains(fnIncludeHiddenColumns)) c1 += NumHiddenColumns();
  if (hiddenRows) r1 += NumHiddenRows();
  // 3. Restrictions (later ones win).
  if (P.Contains(fnFindInCurrentRow)) r0 = r1 = Row();
  if (P.Contains(fnFindInPresetRow)) r0 = r1 = FFindRow;
  if (P.Contains(fnFindInCurrentCol)) c0 = c1 = Col();
  if (P.Contains(fnFindInPresetCol)) c0 = c1 = FFindCol;
  const TFindWalk walk{c0, c1, r0, r1, P.Contains(fnBackward) ? -1 : 1, P.Contains(fnDirectionLeftRight)};
  // 2. The first cell.
  Integer c, r;
  walk.First(StartCell, c, r);
  // 4. Visiting; no wrap-around.
  // In 64 bits: a large grid's cell count passes 32.
  const Int64 maxSteps = Int64(c1 - c0 + 1) * Int64(r1 - r0 + 1) + 1;
  for (Int64 n = 0; n < maxSteps && walk.InRange(c, r); ++n, walk.Step(c, r)) {
    // Along the rows, the columns the grid ignores are passed over.
    if (walk.ByRow && IsIgnoredColumn(c)) continue;
    ExportNotification(1, r);
    if (FindCellMatches(c, r, FSearchCache, P, Wide)) {
      result = TPoint(c, r);
      break;
    }
  }
  // The start value (-1, -1) is still there, so nothing matched. Callers test X for this, and
  // passing the value back as a start cell makes the next search begin at the range's start
  // corner.
  if (result.X < 0) {
    ExportNotification(2, -1);
    FFindBusy = false;
    return result;
  }
  // 5. The hit.
  FSearchCell = result;
  if (P.Contains(fnAutoGoto)) {
    Integer hitRow = result.Y;
    if (hiddenRows) {
      // A hit in a collapsed node's rows opens the node first.
      for (Integer guard = 0; guard < 64 && IsHiddenRow(hitRow) && HasNodes(); ++guard) {
        // Picks the last collapsed node above the hit, the nearest one: for a hit in real row 12
        // with collapsed nodes at real rows 3 and 9 it opens 9. Nested nodes take one round each,
        // and the guard stops rows that stay hidden for another reason from looping on.
        Integer node = -1;
        for (Integer dr = TBaseGrid::FixedRows(); dr < RowCount(); ++dr)
          if (RealRowIndex(dr) < hitRow && IsNode(dr) && GetNodeState(dr)) node = dr;
        if (node < 0) break;
        ExpandNode(RealRowIndex(node));
      }
      // A row that is still hidden becomes -1, which fails the range test below: the hit is
      // returned, but the selection stays where it is.
      hitRow = IsHiddenRow(hitRow) ? -1 : DisplRowIndex(hitRow);
    }
    const Integer hitCol = P.Contains(fnIncludeHiddenColumns) ? RealToDisplayCol(result.X) : result.X;
    // From here on both coordinates are display ones. A hit in the fixed rows or columns at the
    // top or left is reported without being gone to.
    if (hitRow >= TBaseGrid::FixedRows() && hitRow < RowCount() && hitCol >= TBaseGrid::FixedCols() &&
        hitCol < ColCount()) {
      // With disjunct row selection the hit's row becomes the only selected row, since moving the
      // current cell alone would leave the earlier rows marked.
      if (FMouseActions->DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(FlagRowOf(hitRow), true);
        SetRow(hitRow);
      } else {
        // The guard is a named local so that the forced selection lasts until GotoCell has
        // returned.
        auto force = ForcedSelection(FForceSel);
        GotoCell(hitCol, hitRow);
      }
    }
  }
  ExportNotification(4, -1);
  // 6. A hit near the bottom scrolls a little further, clear of a floating footer.
  if (P.Contains(fnAutoGoto) && !Wide) {
    // With top row 10, 20 visible rows and no floating footer, row 29 passes the limit of 28 and
    // the top row becomes 11. With the footer the limit drops to 26 and the step is 3. The second
    // condition skips grids too short to scroll that far.
    const Integer k = FFloatingFooter->Visible() ? 2 : 0;
    if (Row() > TopRow() + VisibleRowCount() - k - 2 && RowCount() > VisibleRowCount() + TBaseGrid::FixedRows() + k)
      SetTopRow(TopRow() + k + 1);
  }
  return result;
}

TPoint TRavUvuzovOvaz::FindFirst(const String& s, TFindParameters FindParams) {
  FSearchCell = Find(TPoint(-1, -1), s, FindParams);
  return FSearchCell;
}

TPoint TRavUvuzovOvaz::FindNext() {
  // The search starts one cell after the last hit. After a miss FSearchCell is (-1, -1), so the
  // call after that begins again from the start corner.
  FSearchCell = Find(FSearchCell, FSearchCache, FFindParams);
  return FSearchCell;
}

// Replaces in the cells that Find reports and returns the number of cells changed, not of
// occurrences: a cell holding the text three times counts once.
Integer TRavUvuzovOvaz::Replace(const String& OrigStr, const String& NewStr, TFindParameters FindParams) {
  if (OrigStr.empty()) return 0;
  Integer count = 0;
  TPoint hit = Find(TPoint(-1, -1), OrigStr, FindParams);
  // Letter case as the search asked: a case-sensitive search leaves other spellings alone.
  const TReplaceFlags flags =
      FindParams.Contains(fnMatchCase) ? TReplaceFlags(rfReplaceAll) : TReplaceFlags(rfReplaceAll | rfIgnoreCase);
  const Integer limit = (ColCount() + NumHiddenColumns()) * (RowCount() + NumHiddenRows()) + 1;
  while (hit.X >= 0 && count < limit) {
    // The setters take real columns, so a hit from a search without hidden columns is translated
    // first.
    const Integer realCol = FindParams.Contains(fnIncludeHiddenColumns) ? hit.X : DisplayToRealCol(hit.X);
    // Over hidden rows the hit's row is a real row.
    if (FindParams.Contains(fnIncludeHiddenRows)) {
      SetAllCells(realCol, hit.Y, StringReplace(AllCells(realCol, hit.Y), OrigStr, NewStr, flags));
      // SetRowModified takes a real row. Here the hit's row already is one; in the other branch it
      // is a display row and has to be converted.
      if (FShowModified->Enabled()) SetRowModified(hit.Y, true);
    } else {
      SetCells(realCol, hit.Y, StringReplace(Cells(realCol, hit.Y), OrigStr, NewStr, flags));
      if (FShowModified->Enabled()) SetRowModified(RealRowIndex(hit.Y), true);
    }
    ++count;
    // Find starts after the cell it is given and does not wrap round, so a replacement that
    // contains the searched text, such as a by aa, is not found in the same cell again.
    hit = Find(hit, OrigStr, FindParams);
  }
  return count;
}

// Returns the first display row whose sorted column begins with s, or -1. The cell's text is put
// in upper case and s is not, so the caller has to pass s in upper case: MU finds Munich, Mu finds
// nothing.
Integer TRavUvuzovOvaz::Search(const String& s) {
  if (RowCount() < 2) return -1;
  // The sort settings hold real columns.
  Integer realCol = DisplayToRealCol(FirstNormalCol());
  if (FSortSettings->Show() && FSortSettings->IndexShow()) {
    // The first column of the sort order (the first normal column without one).
    if (FSortIndexList->Count() > 0) realCol = FSortIndexList->SortColumns(0);
  } else if (FSortSettings->Show()) {
    realCol = FSortSettings->Column();
    if (realCol < 0) return -1;
  }
  for (Integer r = TBaseGrid::FixedRows(); r < RowCount(); ++r) {
    String plain;
    HTMLToPlainText(Cells(realCol, r), plain);
    if (AnsiUpperCase(plain.substr(0, s.size())) == s) return r;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Highlighting (the cell passes are the range operations')

void TRavUvuzovOvaz::HilightInCol(bool DoFixed, bool DoCase, Integer ACol, const String& HiText) {
  // Without the fixed cells both the heading rows and the footers are left out. ACol goes straight
  // to the cell operation, which is given no display translation here.
  const Integer r0 = DoFixed ? 0 : TBaseGrid::FixedRows(), r1 = DoFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
  for (Integer r = r0; r <= r1; ++r) ::HilightInCell(this, DoCase, ACol, r, HiText);
}

void TRavUvuzovOvaz::HilightInGrid(bool DoFixed, bool DoCase, const String& HiText) {
  const Integer c1 = DoFixed ? ColCount() - 1 : ColCount() + NumHiddenColumns() - FFixedRightCols - 1;
  for (Integer c = DoFixed ? 0 : TBaseGrid::FixedCols(); c <= c1; ++c) HilightInCol(DoFixed, DoCase, c, HiText);
}

void TRavUvuzovOvaz::UnHilightInCol(bool DoFixed, Integer ACol) {
  const Integer r0 = DoFixed ? 0 : TBaseGrid::FixedRows(), r1 = DoFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
  for (Integer r = r0; r <= r1; ++r) ::UnHilightInCell(this, ACol, r);
}

void TRavUvuzovOvaz::UnHilightInGrid(bool DoFixed) {
  // The hidden columns are part of the pass, so marks in a column that was hidden after
  // highlighting are removed too.
  const Integer c1 = DoFixed ? ColCount() + NumHiddenColumns() - 1 : ColCount() + NumHiddenColumns() - FFixedRightCols - 1;
  for (Integer c = DoFixed ? 0 : TBaseGrid::FixedCols(); c <= c1; ++c) UnHilightInCol(DoFixed, c);
}

// ---------------------------------------------------------------------------------------------
// The search bar's actions

TFindParameters TRavUvuzovOvaz::SearchPanelParams(bool Typing) {
  TFindParameters p;
  p.Include(fnAutoGoto);
  if (FSearchPanel->HiliteButton()->Down()) p.Include(fnIgnoreHTMLTags);
  if (FSearchPanel->MatchCase()->Checked()) p.Include(fnMatchCase);
  if (FSearchFooter->SearchActiveColumnOnly()) p.Include(fnFindInCurrentCol);
  if (FSearchFooter->SearchMatchStart()) p.Include(fnMatchStart);
  if (Typing) {
    if (FSearchFooter->SearchFixedCells()) p.Include(fnIncludeFixed);
    if (FSearchFooter->SearchHiddenRows()) p.Include(fnIncludeHiddenRows);
  }
  // A column outside the grid, such as -1, adds no restriction. A valid one also overrides the
  // active-column setting, because FindCells applies the preset column after the current one.
  // FFindCol is written here, so the result belongs to the search that follows directly.
  if (FSearchFooter->SearchColumn() >= 0 && FSearchFooter->SearchColumn() < ColCount()) {
    p.Include(fnFindInPresetCol);
    FFindCol = FSearchFooter->SearchColumn();
  }
  return p;
}

// Searches while the user types. Every change starts again from the start corner, so a longer text
// narrows down from the first match instead of moving on from the last.
void TRavUvuzovOvaz::SearchEditChange(TObject*) {
  TRetEdit* edit = FSearchPanel->EditControl();
  const String text = edit->Text();
  bool defaultSearch = true;
  // The handler gets the flag by reference and can switch it off to replace the built-in search.
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  if (!defaultSearch || !FSearchFooter->AutoSearch()) return;
  TFindParameters p = SearchPanelParams(true);
  if (FSearchFooter->SearchDirection() == sdLeftRight) p.Include(fnDirectionLeftRight);
  const bool hilite = FSearchPanel->HiliteButton()->Down() || FSearchFooter->AlwaysHighLight();
  auto unHilite = [&] {
    if (FSearchFooter->SearchColumn() >= 0 && FSearchFooter->SearchColumn() < ColCount() + NumHiddenColumns())
      UnHilightInCol(false, FSearchFooter->SearchColumn());
    else
      UnHilightInGrid(false);
  };
  // The old marks go before the search and before the test for an empty text, so clearing the edit
  // also clears the grid.
  if (hilite) unHilite();
  if (text.empty()) {
    edit->SetColor(clWindow);
    return;
  }
  FSearchCell = Find(TPoint(-1, -1), text, p);
  if (OnSearchFooterAction) OnSearchFooterAction(this, text, FSearchCell.X, FSearchCell.Y, saFindFirst);
  // A miss colours the edit and stops before highlighting. The event above has already been told,
  // with -1 for both coordinates.
  if (FSearchCell.X < 0) {
    edit->SetColor(TColor(0x0000FF));
    return;
  }
  edit->SetColor(clWindow);
  if (Row() < RowCount() && Col() < ColCount()) ClampInView({Col(), Row()});
  if (hilite) {
    const bool doCase = FSearchPanel->MatchCase()->Checked();
    if (FSearchFooter->SearchColumn() >= 0 && FSearchFooter->SearchColumn() < ColCount() + NumHiddenColumns())
      HilightInCol(false, doCase, FSearchFooter->SearchColumn(), text);
    else
      HilightInGrid(false, doCase, text);
  }
}

// One step for the buttons and the Return key. It continues from FSearchCell, which typing and
// earlier steps leave at the last hit.
void TRavUvuzovOvaz::SearchStep(bool Backward) {
  const String text = FSearchPanel->EditControl()->Text();
  // Without automatic search typing has not searched, so a changed text has to begin at the start
  // corner. With it, SearchEditChange has already placed FSearchCell for the new text.
  if (!FSearchFooter->AutoSearch() && text != FLastSearch) {
    FSearchCell = TPoint(-1, -1);
    FLastSearch = text;
  }
  if (text.empty()) return;
  TFindParameters p = SearchPanelParams(false);
  // Backwards along the same order as forwards: a step back returns to the hit before.
  if (Backward) p.Include(fnBackward);
  if (FSearchFooter->SearchDirection() == sdLeftRight) p.Include(fnDirectionLeftRight);
  FSearchCell = Find(FSearchCell, text, p);
  if (FSearchCell.X >= 0) {
    if (Row() < RowCount() && Col() < ColCount()) ClampInView({Col(), Row()});
    // With top row 10, 20 visible rows and no floating footer, a hit in row 29 lies past 28 and
    // the top row moves to 12, which leaves rows in view below the hit.
    const Integer k = FFloatingFooter->Visible() ? 3 : 2;
    if (Row() > TopRow() + VisibleRowCount() - k &&
        RowCount() > VisibleRowCount() + TBaseGrid::FixedRows() + (FFloatingFooter->Visible() ? 1 : 0))
      SetTopRow(TopRow() + 2);
  }
  if (OnSearchFooterAction)
    OnSearchFooterAction(this, text, FSearchCell.X, FSearchCell.Y, Backward ? saFindPrevious : saFindNext);
  FSearchPanel->Invalidate();
}

void TRavUvuzovOvaz::SearchForward(TObject*) { SearchStep(false); }
void TRavUvuzovOvaz::SearchBackward(TObject*) { SearchStep(true); }

// The panel is not touched directly: UpdateSearchPanel, attached to the settings, hides it and
// removes the marks. The event comes first, while the bar is still showing.
void TRavUvuzovOvaz::SearchClose(TObject*) {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  FSearchFooter->SetVisible(false);
}

void TRavUvuzovOvaz::SearchHighlight(TObject*) {
  const String text = FSearchPanel->EditControl()->Text();
  const bool doCase = FSearchPanel->MatchCase()->Checked();
  const Integer sc = FSearchFooter->SearchColumn();
  // The limit counts the hidden columns because the highlight passes run over them as well.
  const bool oneCol = sc >= 0 && sc < ColCount() + NumHiddenColumns();
  // Down() must already hold the new state when this runs. With the button down but no text there
  // is nothing to mark, so the old marks are removed instead.
  if (FSearchPanel->HiliteButton()->Down() && !text.empty()) {
    if (oneCol)
      HilightInCol(false, doCase, sc, text);
    else
      HilightInGrid(false, doCase, text);
  } else if (oneCol) {
    UnHilightInCol(false, sc);
  } else {
    UnHilightInGrid(false);
  }
}
