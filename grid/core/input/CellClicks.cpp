// Presses on node glyphs, rating stars, links and form controls in markup text, and the
// selection's resize handle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "drawing/MiniHtml.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Shell.h"

// Decides what a mouse press or move on a cell means beyond plain selection, and carries it out.
// PressSelectionResizer, PressNodeOrRating and PressAnchor return true when they have used the
// press, so the caller can stop there. AnchorAt finds links and controls in markup by running the
// drawing code as a hit test inside MarkupTextRect; TrackAnchor hovers by the same path. Two
// gestures span several calls: a resize press leaves the original range in FDropSelection and
// FMouseResize set for FinishSelectionResize, and a pressed markup button keeps FCtrlDown set
// until ReleaseCellClicks. Cell text is read by real column, not by displayed position.
bool IsOpenableAnchor(const String& Anchor) {
  const String u = AnsiUpperCase(Trim(Anchor));
  for (const Char* scheme : {u"HTTP://", u"HTTPS://", u"MAILTO:", u"WWW."})
    if (u.rfind(scheme, 0) == 0) return u.size() > String(scheme).size();
  return false;
}

// Tells whether X lies on the node glyph of a row. Without PreciseNodeClick any X counts, and the
// row is not even tested for being a node, so callers test IsNode themselves.
bool TRavUvuzovOvaz::IsNodeHit(Integer ARow, Integer X) {
  if (!FMouseActions->PreciseNodeClick()) return true;
  if (!IsNode(ARow)) return false;
  const Integer level = GetNodeLevel(ARow);
  const Integer indent = CellNode()->NodeIndent();
  // b widens the hit range at its far end and c moves its near end in, both in pixels and by glyph
  // style. A cnGlyph node takes half its picture's width, or no margin when it has no picture.
  Integer b = 4, c = 4;
  switch (CellNode()->NodeType()) {
    case cnFlat:
    case cnXP: b = 4, c = 4; break;
    case cn3D: b = 6, c = 0; break;
    case cnGlyph: {
      const bool glyph = !CellNode()->ExpandGlyph()->Empty();
      b = glyph ? CellNode()->ExpandGlyph()->Width() / 2 : 0;
      c = glyph ? 2 : 0;
      break;
    }
    case cnLeaf: b = 8, c = 2; break;
  }
  // Levels count from 1 and both ends are exclusive. With b = 4, c = 4, an indent of 10 and level
  // 2, X hits from 15 to 23.
  if (!UseRightToLeftAlignment()) return c + (level - 1) * indent < X && X < b + level * indent;
  const Integer d = VisibleRowCount() + TBaseGrid::FixedRows() < RowCount() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const Integer w = ClientWidth() + d;
  // The mirrored range is measured back from the right edge. With a client width of 200, level 1,
  // an indent of 10 and b = 4, X hits from 184 to 199.
  return w - level * indent - b - 2 <= X + d && X + d < w - (level - 1) * indent;
}

// The handler may refuse the rating or replace it through NewRate; the caller stores whatever is
// left there. Without a handler the rating is accepted as it is.
bool TRavUvuzovOvaz::DoRatingChange(Integer ACol, Integer ARow, double& NewRate) {
  bool allow = true;
  if (OnRatingChange) OnRatingChange(this, ACol, ARow, NewRate, allow);
  return allow;
}

// Returns the rectangle the cell's markup is laid out in, and as a side effect sets the font of
// Canvas. AnchorAt depends on both: a different font or width would wrap the text differently and
// put the links in other places than the painted ones.
TRect TRavUvuzovOvaz::MarkupTextRect(Integer ACol, Integer ARow, TCanvas* Canvas) {
  const Integer realCol = DisplayToRealCol(ACol);
  // The cell's own font and zoom, as the painter resolves them.
  Canvas->Font()->Assign(IsFixed(realCol, ARow) ? FixedFont() : Font());
  if (TGridPainter* painter = GridPainter()) {
    TGridDrawState state;
    TColor to = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = WordWrap();
    TCellGradientDirection gd = GradientVertical;
    painter->GetVisualProperties(this, ACol, ARow, state, false, false, true, Canvas->Brush(), to, mirror, mirrorTo,
                                 Canvas->Font(), ha, va, ww, gd);
  }
  Canvas->Font()->SetSize(Canvas->Font()->Size() + ZoomFactor());
  // The text rectangle as the cell paints it (left to right): left of a shown scroll bar and
  // moved up by its position, inside the offsets, after a check box or a child row's indent.
  const TRect cell = CellRect(ACol, ARow);
  // L is relative to the cell's own corner until the return, so the offsets can be applied the
  // same way for both reading directions.
  TRect L(0, 0, cell.Width(), cell.Height());
  if (TCellGraphic* sg = GetCellGraphic(realCol, ARow); sg && sg->CellType() == ctScrollbar) {
    const Integer page = sg->CellAngle(), range = sg->CellErrFrom();
    if (page < range) {
      L.Right -= GetSystemMetrics(SM_CXVSCROLL);
      // The position is held between 0 and range - page. With a page of 50, a range of 120 and a
      // stored position of 90, the text moves up by 70.
      L.Top -= std::clamp(sg->CellIndex(), 0, range - std::max(page, 0));
    }
  }
  L.Left += XYOffset().X;
  L.Top += XYOffset().Y;
  if (!XYOffsetTopLeftOnly()) L.Right -= XYOffset().X;
  L.Left -= 1;
  if (HasCheckBox(realCol, ARow)) L.Left += ControlLook()->CheckSize();
  if (realCol == 0 && HasNodes() && !IsNode(ARow)) L.Left += GetRowIndent(ARow);
  // Right to left, the insets swap sides. For a cell from 100 to 200 with L.Left = 20 and L.Right
  // = 98, the text runs from 102 to 180.
  return UseRightToLeftAlignment()
             ? TRect(cell.Right - L.Right, cell.Top + L.Top, cell.Right - L.Left, cell.Top + L.Bottom)
             : TRect(cell.Left + L.Left, cell.Top + L.Top, cell.Left + L.Right, cell.Top + L.Bottom);
}

// Returns the address of the link at X, Y, "ctrl" for a form control, or an empty string. On a
// miss just Link is written (-1), so the other outputs keep what the caller had in them. The
// control outputs are filled for "ctrl" alone.
String TRavUvuzovOvaz::AnchorAt(Integer ACol, Integer ARow, Integer X, Integer Y, String* CtrlID, String* CtrlType,
                                String* CtrlVal, TRect* CtrlRect, String* Title, TRect* HitRect, Integer* Link) {
  if (Link) *Link = -1;
  const Integer realCol = DisplayToRealCol(ACol);
  const String text = Cells(realCol, ARow);
  if (CellTextKind(text, true) != 1) return String();
  TBitmap scratch;
  // The bitmap just lends a canvas to measure with, so one pixel is enough.
  scratch.SetSize(1, 1);
  TCanvas* c = scratch.Canvas();
  THTMLDrawParams hp;
  hp.Canvas = c;
  hp.Text = text;
  hp.Rect = MarkupTextRect(ACol, ARow, c);
  hp.Images = GridImages();
  hp.PictureContainer = PictureContainer();
  hp.LinkColor = URLColor();
  hp.WordWrap = !EnhTextSize();
  hp.BiDiMode = BiDiMode();
  hp.LocateControl = true;  // a hit test: nothing is drawn
  hp.HitX = X;
  hp.HitY = Y;
  if (!HTMLDrawCanvas(hp)) return String();
  if (Link) *Link = hp.HitIndex;
  if (Title) *Title = hp.HitTitle;
  if (HitRect) *HitRect = hp.HitRect;
  if (hp.HitHref == u"ctrl") {
    if (CtrlID) *CtrlID = hp.ControlID;
    // The type is returned in upper case, which is what PressAnchor compares with.
    if (CtrlType) *CtrlType = AnsiUpperCase(hp.ControlType);
    if (CtrlVal) *CtrlVal = hp.ControlValue;
    if (CtrlRect) *CtrlRect = hp.ControlRect;
  }
  return hp.HitHref;
}

// The handle is a 6 by 6 pixel square in the bottom trailing corner of the selection's last cell.
// With r.Right = 100, X hits from 94 to 99. A cell with an empty rectangle has no handle.
bool TRavUvuzovOvaz::InSelectionResizer(Integer X, Integer Y) {
  if (!SelectionResizer() || !SelectionRectangle()) return false;
  const TGridRect s = Selection();
  const TRect r = CellRect(s.Right, s.Bottom);
  if (r.Width() <= 0 || r.Height() <= 0) return false;
  const bool inX = UseRightToLeftAlignment() ? X >= r.Left && X < r.Left + 6 : X >= r.Right - 6 && X < r.Right;
  return inX && Y >= r.Bottom - 6 && Y < r.Bottom;
}

bool TRavUvuzovOvaz::PressSelectionResizer(TMessage& Message, Integer X, Integer Y) {
  const bool inHandle = InSelectionResizer(X, Y);
  const bool armed = FMouseSelectMode == msResize;
  if (!inHandle && !armed) return false;
  FGridState = gsSelecting;
  // Just a press on the handle takes a new original range. A press elsewhere while msResize is
  // armed goes on with the range stored earlier.
  if (inHandle) FDropSelection = Selection();
  CopySelectionToClipboard();
  FMouseResize = true;
  const TGridRect sel = FDropSelection;
  // The current cell is read before the base handler runs, since that press may move it; it
  // becomes FCurrent below.
  const Integer col = Col(), row = Row();
  const bool editing = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  if (inHandle ? !editing : !Options().Contains(goEditing)) TBaseGrid::WMLButtonDown(Message);
  // The press starts a range from the selection's top-left corner over the handle's cell.
  {
    auto force = ForcedSelection(FForceSel);
    FAnchor = {sel.Left, sel.Top};
    FCurrent = {col, row};
    SetSelection(sel);
  }
  // Set again after the base handler, which may have left another state, so that MouseMove extends
  // a selection.
  FGridState = gsSelecting;
  MouseMove(TShiftState(), X, Y);
  if (inHandle) Message.Result = 1;
  return true;
}

void TRavUvuzovOvaz::FinishSelectionResize() {
  if (!FMouseResize) return;
  const TGridRect orig = FDropSelection, now = Selection();
  // The event comes before the copying, while FMouseResize is still set. The target range is
  // already held in now, so a handler that moves the selection does not change which cells are
  // filled.
  if (OnSelectionResize) OnSelectionResize(this, orig, now);
  // The copied cells repeat over the enlarged selection; editing checks stay out of it.
  TScopeExit endResize([this] { FMouseResize = false; });
  TRestoreValue<bool> disable(FEditDisable, true);
  // The copied block is repeated over the whole enlarged selection (a single paste would only
  // cover the block's own cells again). Fixed and read-only cells keep what they have.
  const Integer w = orig.Right - orig.Left + 1, h = orig.Bottom - orig.Top + 1;
  bool changed = false;
  if (w > 0 && h > 0) {
    // The whole block is read before anything is written, because the enlarged range normally
    // overlaps it. Positions outside the grid stay empty strings.
    std::vector<String> block(size_t(w) * size_t(h));
    for (Integer r = 0; r < h; ++r)
      for (Integer c = 0; c < w; ++c) {
        const Integer rc = DisplayToRealCol(orig.Left + c);
        if (InGrid(rc, orig.Top + r)) block[size_t(r) * size_t(w) + size_t(c)] = Cells(rc, orig.Top + r);
      }
    for (Integer r = now.Top; r <= now.Bottom; ++r)
      for (Integer c = now.Left; c <= now.Right; ++c) {
        const Integer rc = DisplayToRealCol(c);
        if (!InGrid(rc, r) || IsFixed(rc, r) || ReadOnly(rc, r) || IsMergedNonBaseCell(rc, r)) continue;
        // The second % keeps the offset positive for ranges that grow up or to the left. With
        // orig.Top = 5 and h = 2, row 4 gives (-1 + 2) % 2 = 1, the block's second row.
        const Integer dr = ((r - orig.Top) % h + h) % h, dc = ((c - orig.Left) % w + w) % w;
        const String& v = block[size_t(dr) * size_t(w) + size_t(dc)];
        // Equal cells are skipped, which covers the original block itself, so a resize that alters
        // nothing does not mark the grid as modified.
        if (Cells(rc, r) == v) continue;
        SetCells(rc, r, v);
        changed = true;
      }
  }
  if (changed) {
    FGridModified = true;
    DoCellsChanged(TRect(now.Left, now.Top, now.Right, now.Bottom));
  }
  // Cleared before the event, so its handler finds the resize finished; the scope guard covers an
  // exception on the way.
  FMouseResize = false;
  if (OnSelectionResized) OnSelectionResized(this, orig, Selection());
}

// Tries its steps in order, and the order matters: the tree column swallows a press only after the
// glyph had its chance. The header node step does not return, so that press goes on to the later
// tests.
bool TRavUvuzovOvaz::PressNodeOrRating(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y,
                                       TShiftState Shift) {
  const bool fixedRow = ARow < TBaseGrid::FixedRows();
  const bool nodeRow = ARow >= 0 && ARow < RowCount() && IsNode(ARow);
  // 2. The header node opens or closes every node.
  if (fixedRow && ACol == 0 && nodeRow && IsNodeHit(ARow, X) && FMouseActions->NodeAllExpandContract()) {
    if (TCellGraphic* g = GetCellGraphic(0, ARow)) {
      if (g->CellBoolean())
        ExpandAll();
      else
        ContractAll();
      // CellBoolean holds the contracted state of the whole tree: true expands everything, and the
      // flag is then turned over for the next press.
      g->SetCellBoolean(!g->CellBoolean());
      RepaintCell(0, ARow);
    }
  }
  // 3. A node's glyph opens or closes it.
  if (!fixedRow && ACol == 0 && nodeRow && IsNodeHit(ARow, X)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    const Integer realRow = RealRowIndex(ARow);
    bool allow = true;
    // A true node state means contracted. A handler that clears allow stops the change, but the
    // press still counts as used.
    if (GetNodeState(ARow)) {
      if (OnBeforeExpandNode) OnBeforeExpandNode(this, ARow, realRow, allow);
      if (allow) {
        ExpandNode(realRow);
        if (OnExpandNode) OnExpandNode(this, ARow, realRow);
      }
    } else {
      if (OnBeforeContractNode) OnBeforeContractNode(this, ARow, realRow, allow);
      if (allow) {
        ContractNode(realRow);
        if (OnContractNode) OnContractNode(this, ARow, realRow);
      }
    }
    // The row is tested again because contracting or a handler may have left fewer rows.
    if (FMouseActions->MoveRowOnNodeClick() && ARow < RowCount()) SetRow(ARow);
    return true;
  }
  // 5. A press in the tree column selects nothing.
  if (!fixedRow && ACol == 0 && HasNodes() && !FMouseActions->RowSelect() && !Options().Contains(goRowSizing)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    return true;
  }
  // 7. Rating stars: half-star steps of 9 pixels from the leading edge.
  if (HasRating(RealCol, ARow) && IsEditable(ACol, ARow)) {
    if (FEditMode) HideInplaceEdit();
    const TRect r = CellRect(ACol, ARow);
    const Integer along = UseRightToLeftAlignment() ? r.Right - 1 - X : X - r.Left;
    // A press 22 pixels in gives 22 / 9 = 2.44, rounded to 2 halves, so 1 star. The first 5 pixels
    // (0 to 4) give 0, which lets the user clear a rating.
    double rate = std::nearbyint(double(along) / 9.0) / 2.0;
    if (DoRatingChange(RealCol, ARow, rate)) {
      SetFloats(RealCol, ARow, rate);
      RepaintCell(RealCol, ARow);
    }
    return true;
  }
  return false;
}

bool TRavUvuzovOvaz::PressAnchor(Integer ACol, Integer ARow, Integer RealCol, Integer PressedCol, Integer PressedRow,
                                 Integer X, Integer Y) {
  String text = Cells(RealCol, ARow);
  const Integer kind = CellTextKind(text, true);
  // Plain text counts as a link just while URLShow is on; markup (kind 1) is searched for links
  // either way.
  if (!URLShow() && kind != 1) return false;
  String anchor, ctrlID, ctrlType, ctrlVal;
  TRect ctrlRect;
  if (kind != 1) {
    if (IsURL(text)) anchor = text;
  } else {
    anchor = AnchorAt(ACol, ARow, X, Y, &ctrlID, &ctrlType, &ctrlVal, &ctrlRect);
  }
  if (!anchor.empty()) {
    bool autoHandle = true;
    const bool isControl = anchor == u"ctrl";
    bool canEdit = (Options().Contains(goEditing) || FEditDisable) ? !ReadOnly(RealCol, ARow) : false;
    if (isControl && !ctrlID.empty()) DoCanEditCell(ACol, ARow, canEdit);
    if (isControl && !ctrlID.empty() && canEdit) {
      // A control still being edited is finished first; its value may be in the text now.
      if (FCtrlEditing) {
        ControlEditDone();
        // The text must be read again here: the check and radio branches below write it back whole
        // and would otherwise undo the value just finished.
        text = Cells(RealCol, ARow);
        HTMLGetControlValue(text, ctrlID, ctrlVal);
      }
      if (ctrlType == u"BUTTON") {
        FCtrlXY = {RealCol, ARow};
        FCtrlDown = true;
        RepaintCell(RealCol, ARow);
      } else if (ctrlType == u"CHECK") {
        // Anything but "true" in any case counts as unchecked and becomes TRUE.
        ctrlVal = AnsiUpperCase(ctrlVal) == u"TRUE" ? u"FALSE" : u"TRUE";
        HTMLSetControlValue(text, ctrlID, ctrlVal);
        SetCells(RealCol, ARow, text);
      } else if (ctrlType == u"RADIO") {
        String cleared;
        // The radio controls are cleared in a copy first and then one is set, so the cell is
        // written once with its final text.
        HTMLClearRadioControls(text, cleared);
        ctrlVal = u"TRUE";
        HTMLSetControlValue(cleared, ctrlID, ctrlVal);
        SetCells(RealCol, ARow, cleared);
      }
      FCtrlID = ctrlID;
      FCtrlType = ctrlType;
      if (OnControlClick) OnControlClick(this, ARow, ACol, ctrlID, ctrlType, ctrlVal);
      StartControlEdit(ARow, RealCol, ACol, ctrlRect, ctrlType, ctrlVal, ctrlID);
      autoHandle = false;
    } else if (!isControl) {
      if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, anchor, autoHandle);
    } else {
      autoHandle = false;  // a control that may not be used opens nothing
    }
    if (autoHandle) {
      const String upper = AnsiUpperCase(anchor);
      // The reference may stand anywhere in the anchor. The search uses the upper-case copy, but
      // the part after the 7 characters of the prefix is taken from the original.
      const size_t at = upper.find(u"CELL://");
      if (at == String::npos) {
        if (IsOpenableAnchor(anchor)) {
          String target = Trim(anchor);
          if (AnsiUpperCase(target).rfind(u"WWW.", 0) == 0) target = u"http://" + target;
          ShellExecute(HandleAllocated() ? Handle() : nullptr, u"open", target, String(), String(), SW_SHOWNORMAL);
        }
      } else {
        TPoint cell;
        // References outside the grid or into fixed cells are ignored, yet the press is still
        // used.
        if (ParseRowColRef(anchor.substr(at + 7), cell) && cell.X >= 0 && cell.Y >= 0 && cell.X < ColCount() &&
            cell.Y < RowCount() && cell.X >= TBaseGrid::FixedCols() && cell.Y >= TBaseGrid::FixedRows()) {
          GotoCell(cell.X, cell.Y);
          ClampInView({cell.X, cell.Y});
        }
      }
    }
    return true;
  }
  // A press beside the controls of a cell that has some moves to the cell and ends here, so no
  // text editor opens over the markup through this path.
  if (kind == 1 && AnsiUpperCase(text).find(u"<CONTROL") != String::npos) {
    if (OnClickCell) OnClickCell(this, PressedRow, PressedCol);
    if (FEditMode) HideInplaceEdit();
    auto force = ForcedSelection(FForceSel);
    GotoCell(ACol, ARow);
    return true;
  }
  return false;
}

// Ends the press PressAnchor began on a markup button. The flag falls before the repaint, so the
// button is painted released; the row is tested because it may have gone meanwhile.
void TRavUvuzovOvaz::ReleaseCellClicks() {
  if (FCtrlDown) {
    FCtrlDown = false;
    if (FCtrlXY.X >= 0 && FCtrlXY.Y < RowCount()) RepaintCell(FCtrlXY.X, FCtrlXY.Y);
  }
}

void TRavUvuzovOvaz::SetHoverLink(TGridCoord Cell, Integer Link) {
  if (Cell == FHoverCell && Link == FHoverlink) return;
  const TGridCoord old = FHoverCell;
  // The new state is stored before the repaints, so the old cell is painted without its underline.
  // {-1, -1} stands for no cell, and the range test also skips an old cell that no longer exists.
  FHoverCell = Cell;
  FHoverlink = Link;
  auto repaint = [this](TGridCoord c) {
    if (c.X >= 0 && c.Y >= 0 && c.X < ColCount() && c.Y < RowCount()) RepaintCell(DisplayToRealCol(c.X), c.Y);
  };
  if (!(old == Cell)) repaint(old);
  repaint(Cell);
}

// Returns true while the pointer is on a link and raises the enter and exit events on changes.
// FAnchorHover holds the address alone: moving straight to a link with another address raises a
// new enter without an exit, and one with the same address raises nothing.
bool TRavUvuzovOvaz::TrackAnchor(Integer ACol, Integer ARow, Integer X, Integer Y) {
  String anchor;
  bool markup = false;
  Integer link = -1;
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
    const String text = Cells(DisplayToRealCol(ACol), ARow);
    markup = CellTextKind(text, true) == 1;
    if (URLShow() && !markup && IsURL(text))
      anchor = text;
    else if (markup)
      anchor = AnchorAt(ACol, ARow, X, Y, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &link);
    if (anchor == u"ctrl") anchor.clear();
  }
  // The link under the pointer is underlined only while it is there.
  if (URLUnderlineOnHover()) {
    if (markup)
      SetHoverLink({ACol, ARow}, link);
    else
      SetHoverLink({-1, -1}, -1);
  }
  if (!anchor.empty()) {
    if (anchor != FAnchorHover) {
      FAnchorHover = anchor;
      if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, anchor);
    }
  } else if (!FAnchorHover.empty()) {
    FAnchorHover.clear();
    if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, String());
  }
  return !anchor.empty();
}
