// The grid's window side: its timer (incremental-search expiry, hover selection, blinking
// text), the edit-done message, cancel mode during a header move, the editors' notifications
// (live typing, the inplace combo box), focus taken and given up, size changes that keep
// proportional columns and re-stretch the stretch column, the cursors, the wheel (with the
// Ctrl zoom) and middle-button panning, the scroll position and the version.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/ComponentVersion.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/ScrollBars.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListMessages.h"

namespace {

constexpr UINT_PTR GridTimerId = 111;
constexpr UINT_PTR PanTimerId = 999;
constexpr Integer PanDeadZone = 5;

// Pixels between two first scrolled columns (Horz) or rows, signed: positive when the view moved
// on towards the end.
Integer ScrollDistance(TRavUvuzovOvaz* G, bool Horz, Integer From, Integer To) {
  const Integer lw = G->GridLineWidth();
  Integer d = 0;
  for (Integer i = std::min(From, To); i < std::max(From, To); ++i) d += (Horz ? G->ColWidths(i) : G->RowHeights(i)) + lw;
  return To >= From ? d : -d;
}

// The background does not move with the cells: a picture fixed in the window is painted again
// where it stands and where the moved view carried it; a tiled picture or a gradient, which
// follow the window too, repaint the whole grid.
void RepaintScrolledBackground(TRavUvuzovOvaz* G, Integer OldLeft, Integer OldTop) {
  if (!G->HandleAllocated() || (OldLeft == G->LeftCol() && OldTop == G->TopRow())) return;
  TBackGround* bg = G->BackGround();
  const bool gradient = (bg->Display() == bdGradientHorz || bg->Display() == bdGradientVert) && bg->ColorTo() != clNone;
  if (gradient || (bg->Display() == bdTile && !bg->Bitmap()->Empty())) {
    G->Invalidate();
    return;
  }
  if (bg->Display() != bdFixed || bg->Bitmap()->Empty()) return;
  TRect now(bg->Left(), bg->Top(), bg->Left() + bg->Bitmap()->Width(), bg->Top() + bg->Bitmap()->Height());
  TRect moved = now;
  const Integer dx = ScrollDistance(G, true, OldLeft, G->LeftCol()), dy = ScrollDistance(G, false, OldTop, G->TopRow());
  OffsetRect(&moved, G->UseRightToLeftAlignment() ? dx : -dx, -dy);
  ::InvalidateRect(G->Handle(), &now, false);
  ::InvalidateRect(G->Handle(), &moved, false);
}

// The 32 by 32 area of the panning origin's marker.
TRect PanMarkerRect(TPoint Origin) { return TRect(Origin.X - 16, Origin.Y - 16, Origin.X + 16, Origin.Y + 16); }

// The panning origin's marker: a round plate with a dot and the arrows of the directions the
// view may move (up and down, left and right, or all four).
void DrawPanMarker(HDC DC, TPoint O, TIntelliPan Kind) {
  TCanvas c;
  c.SetHandle(DC);
  c.Pen()->SetColor(clGray);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clWhite);
  c.Ellipse(O.X - 13, O.Y - 13, O.X + 14, O.Y + 14);
  c.Pen()->SetColor(clBlack);
  c.Brush()->SetColor(clBlack);
  c.Ellipse(O.X - 2, O.Y - 2, O.X + 3, O.Y + 3);
  auto arrow = [&](Integer Dx, Integer Dy) {
    const TPoint tip(O.X + Dx * 11, O.Y + Dy * 11), base(O.X + Dx * 6, O.Y + Dy * 6);
    c.Polygon({tip, TPoint(base.X + Dy * 4, base.Y + Dx * 4), TPoint(base.X - Dy * 4, base.Y - Dx * 4)});
  };
  if (Kind != ipHorizontal) {
    arrow(0, -1);
    arrow(0, 1);
  }
  if (Kind != ipVertical) {
    arrow(-1, 0);
    arrow(1, 0);
  }
  c.SetHandle(nullptr);
}

// The cursor the screen's table gives a cursor number (the arrow without a screen).
HCURSOR ScreenCursor(TCursor Cursor) { return Screen ? Screen->Cursors(Cursor) : LoadCursor(0, IDC_ARROW); }

}  // namespace

Integer TRavUvuzovOvaz::GetVersionNr() { return 100664324; }

String TRavUvuzovOvaz::Version() { return VersionNumberText(Cardinal(GetVersionNr())); }

String TRavUvuzovOvaz::GetVersionString() {
  return VersionNumberText(Cardinal(GetVersionNr())) + u" Mar, 2012";
}

void TRavUvuzovOvaz::CreateWnd() {
  TBaseGrid::CreateWnd();
  FGridTimerID = SetTimer(Handle(), GridTimerId, 500, nullptr);
  if (FBalloon->Enable()) BalloonInit();
  // The window's client area (inside its border) is known from now on.
  if (FColumnSize->Stretch() && FColumnSize->StretchColumn() < ColCount()) StretchColumn(FColumnSize->StretchColumn());
  if (TGridScrollBars* s = FindGridScrollBars(this)) s->WindowCreated();
  if (FColumnSize->Save()) LoadSavedColSizes();
  // Controls attached to cells before the window existed find their cells now.
  CellControlsUpdate(false);
  UpdateOleDropTarget(true);
}

void TRavUvuzovOvaz::StartPanning(TPoint Origin) {
  wheelpan = true;
  wheelpanpos = Origin;
  if (!HandleAllocated()) return;
  SetTimer(Handle(), PanTimerId, 10, nullptr);
  SetCapture(Handle());
  ShowGridCursor(GridPanCursor);
  // No hint covers the view while it moves; the marker shows where the movement is measured from.
  if (Application) Application->SetShowHint(false);
  const TRect marker = PanMarkerRect(Origin);
  ::InvalidateRect(Handle(), &marker, false);
}

void TRavUvuzovOvaz::StopPanning() {
  if (!wheelpan) return;
  wheelpan = false;
  if (!HandleAllocated()) return;
  KillTimer(Handle(), PanTimerId);
  if (GetCapture() == Handle()) ReleaseCapture();
  // The pointer's own cursor comes back at once.
  SendMessage(Handle(), WM_SETCURSOR, WPARAM(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  if (Application) Application->SetShowHint(true);
  const TRect marker = PanMarkerRect(wheelpanpos);
  ::InvalidateRect(Handle(), &marker, false);
}

void TRavUvuzovOvaz::PanTick() {
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  Integer dy = 0, dx = 0;
  if (FIntelliPan != ipHorizontal) dy = p.Y < wheelpanpos.Y - PanDeadZone ? -1 : (p.Y > wheelpanpos.Y + PanDeadZone ? 1 : 0);
  if (FIntelliPan != ipVertical) dx = p.X < wheelpanpos.X - PanDeadZone ? -1 : (p.X > wheelpanpos.X + PanDeadZone ? 1 : 0);
  // The cursor shows the direction on the screen.
  static const uintptr_t cursors[3][3] = {
      {GridPanUpLeftCursor, GridPanUpCursor, GridPanUpRightCursor},
      {GridPanLeftCursor, GridPanCursor, GridPanRightCursor},
      {GridPanDownLeftCursor, GridPanDownCursor, GridPanDownRightCursor}};
  ShowGridCursor(cursors[dy + 1][dx + 1]);
  // Left and right by what the user sees.
  if (UseRightToLeftAlignment()) dx = -dx;
  const Integer lastCol = ColCount() - FFixedRightCols - 1, lastRow = std::max(LastNormalRow(), TBaseGrid::FixedRows());
  const TGridRect before = Selection();
  // The current cell stands in the normal area whatever the panning moves.
  {
    const Integer keptCol = std::clamp(Col(), TBaseGrid::FixedCols(), std::max(lastCol, TBaseGrid::FixedCols()));
    const Integer keptRow = std::clamp(Row(), TBaseGrid::FixedRows(), lastRow);
    if (keptRow != Row() && keptRow < RowCount()) SetRow(keptRow);
    if (keptCol != Col() && keptCol < ColCount()) SetCol(keptCol);
  }
  if (FMouseActions->WheelAction() == waScroll) {
    if (dx < 0 && LeftCol() > TBaseGrid::FixedCols()) SetLeftCol(LeftCol() - 1);
    if (dx > 0 && LeftCol() < ColCount() - VisibleColCount()) SetLeftCol(LeftCol() + 1);
    if (dy < 0 && TopRow() > TBaseGrid::FixedRows()) SetTopRow(TopRow() - 1);
    if (dy > 0 && TopRow() < RowCount() - VisibleRowCount()) SetTopRow(TopRow() + 1);
  } else {
    const Integer c = std::clamp(Col() + dx, TBaseGrid::FixedCols(), std::max(lastCol, TBaseGrid::FixedCols()));
    const Integer r = std::clamp(Row() + dy, TBaseGrid::FixedRows(), lastRow);
    if (r != Row() && r < RowCount()) SetRow(r);
    if (c != Col() && c < ColCount()) SetCol(c);
  }
  const TGridRect after = Selection();
  if (!(after == before)) DoSelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
  // Moved cells carry no marker along: it is painted again where the origin is.
  if (dx || dy) {
    const TRect marker = PanMarkerRect(wheelpanpos);
    ::InvalidateRect(Handle(), &marker, false);
  }
}

void TRavUvuzovOvaz::WMDestroy(TMessage& Message) {
  StopPanning();
  if (FGridTimerID) {
    KillTimer(Handle(), GridTimerId);
    FGridTimerID = 0;
  }
  StopDragScroll();
  TBaseGrid::WMDestroy(Message);
}

void TRavUvuzovOvaz::GridTimerTick() {
  ++FTimerTicks;
  if (FNavigation->AutoGotoIncremental()) {
    if (++SearchTics >= 4) {
      SearchInc.clear();
      SearchTics = 0;
    }
  }
  if (FHovering && !ComponentState().Contains(csDesigning) && HandleAllocated()) {
    TPoint p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == Handle()) {
      TPoint c = ScreenToClient(p);
      TGridCoord g = MouseCoord(c.X, c.Y);
      if (g.X >= TBaseGrid::FixedCols() && g.X < ColCount() && g.Y >= TBaseGrid::FixedRows() && g.Y < RowCount()) {
        if (CanFocus()) SetFocus();
        if (g.Y != Row()) SetRow(g.Y);
        if (g.X != Col()) SetCol(g.X);
      }
    }
  }
  if (FEnableBlink) {
    FGridBlink = !FGridBlink;
    RepaintBlinkingCells();
  }
}

// The cells on view whose text blinks, in the fixed rows and columns too; no other cell.
void TRavUvuzovOvaz::RepaintBlinkingCells() {
  auto onView = [](Integer Fixed, Integer First, Integer Visible, Integer Count) {
    std::vector<Integer> v;
    for (Integer i = 0; i < std::min(Fixed, Count); ++i) v.push_back(i);
    // The line partly in view at the far edge as well.
    for (Integer i = std::max(First, Fixed); i < std::min(First + Visible + 1, Count); ++i) v.push_back(i);
    return v;
  };
  const std::vector<Integer> rows = onView(TBaseGrid::FixedRows(), TopRow(), VisibleRowCount(), RowCount());
  const std::vector<Integer> cols = onView(TBaseGrid::FixedCols(), LeftCol(), VisibleColCount(), ColCount());
  for (Integer r : rows)
    for (Integer c : cols) {
      const Integer rc = DisplayToRealCol(c);
      if (AnsiUpperCase(Cells(rc, r)).find(u"<BLI") != String::npos) RepaintCell(rc, r);
    }
}

void TRavUvuzovOvaz::WndProc(TMessage& Message) {
  // A grid being taken down does nothing of its own: its parts may already be gone (its
  // WM_DESTROY still stops the timer, in the platform's dispatch).
  if (ComponentState().Contains(csDestroying)) {
    TBaseGrid::WndProc(Message);
    return;
  }
  if (FEditDoneMessage && Message.Msg == FEditDoneMessage) {
    if (OnEditCellDone) OnEditCellDone(this, Integer(Message.WParam), Integer(Message.LParam));
    if (FMouseActions->EditOnDblClickOnly()) {
      HideInplaceEdit();
      FEditMode = false;
      TGridOptions o = Options();
      o.Exclude(goEditing);
      SetOptions(o);
    }
    return;
  }
  if (Message.Msg == WM_TIMER && Message.WParam == GridTimerId) {
    GridTimerTick();
    return;
  }
  // Middle-button panning: a middle press starts it, any button or key ends it.
  if (FIntelliPan != ipNone) {
    if (wheelpan && Message.Msg == WM_TIMER && Message.WParam == PanTimerId) {
      PanTick();
      return;
    }
    const bool press = Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDOWN ||
                       Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_KEYDOWN;
    if (wheelpan && press) {
      StopPanning();
      if (Message.Msg == WM_MBUTTONDOWN) return;
    } else if (!wheelpan && Message.Msg == WM_MBUTTONDOWN && RowCount() > TBaseGrid::FixedRows()) {
      StartPanning(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    }
  }
  if (Message.Msg == WM_COMMAND && EditorCommand(Message)) return;
  if (Message.Msg == WM_CANCELMODE && FEnhRowColMove && (FGridState == gsRowMoving || FGridState == gsColMoving)) {
    if (Screen) Screen->SetCursor(crDefault);
    StopDragScroll();
    EndMoveFeedback();
    FGridState = gsNormal;
  }
  TBaseGrid::WndProc(Message);
  if (Message.Msg == CM_MOUSELEAVE) HooksMouseLeave();
  // Every cell shows whether it may be used; the floating footer has the grid's colour.
  if (Message.Msg == CM_ENABLEDCHANGED) Invalidate();
  if (Message.Msg == CM_COLORCHANGED && FFloatingFooter->Visible() && FooterPanel()) FooterPanel()->Invalidate();
}

// ---- The editors' notifications

bool TRavUvuzovOvaz::EditorCommand(TMessage& Message) {
  const HWND from = reinterpret_cast<HWND>(Message.LParam);
  const Word code = HIWORD(Message.WParam);
  if (!from) return false;
  // Typing shown in the cell as it goes: the text of the editor that is open goes through the
  // edit path into the current cell. Loading an editor is no typing.
  if (code == EN_CHANGE) {
    TBaseGrid::WndProc(Message);
    if (!FShowEditProcess || !FEditMode || FEditStart || FNoEditChange) return true;
    TWinControl* editor = nullptr;
    switch (FEditControl) {
      case edNormal:
      case edNumeric:
      case edPositiveNumeric:
      case edFloat:
      case edCapital:
      case edMixedCase:
      case edPassword:
      case edLowerCase:
      case edUpperCase:
      case edPositiveFloat: editor = InplaceEditor(); break;
      case edSpinEdit:
      case edFloatSpinEdit:
      case edTimeSpinEdit:
      case edDateSpinEdit: editor = FEditSpin; break;
      case edEditBtn:
      case edNumericEditBtn:
      case edFloatEditBtn: editor = FEditBtn; break;
      default: break;
    }
    if (!editor || !editor->HandleAllocated()) return true;
    // The message may come from the edit field inside the control.
    if (editor->Handle() != from && GetParent(from) != editor->Handle()) return true;
    SendMessage(editor->Handle(), WM_SETREDRAW, 0, 0);
    TScopeExit redraw([editor] {
      if (editor->HandleAllocated()) SendMessage(editor->Handle(), WM_SETREDRAW, 1, 0);
    });
    SetEditText(Col(), Row(), editor->Text());
    return true;
  }
  // The inplace combo box's list.
  if (!FEditCombo || !FEditCombo->HandleAllocated() || FEditCombo->Handle() != from) return false;
  if (code == CBN_DROPDOWN) {
    TBaseGrid::WndProc(Message);
    DoComboDropDown(Row(), DisplayToRealCol(Col()));
    return true;
  }
  if (code == CBN_EDITCHANGE) {
    // The box reports the chosen item itself; typing is reported here, by the column shown.
    TBaseGrid::WndProc(Message);
    if (OnComboChange) OnComboChange(this, Col(), Row(), -1, FEditCombo->Text());
    return true;
  }
  if (code == CBN_CLOSEUP) {
    TBaseGrid::WndProc(Message);
    const Integer realCol = DisplayToRealCol(Col());
    if (FMouseActions->DirectComboClose() && FEditMode) {
      // The item chosen ends the edit at once.
      const Integer index = FEditCombo->ItemIndex();
      const String text = index >= 0 ? FEditCombo->Items()->Strings(index) : FEditCombo->Text();
      if (index >= 0) FEditCombo->SetText(text);
      if (OnComboChange) OnComboChange(this, realCol, Row(), index, text);
      if (OnComboObjectChange)
        OnComboObjectChange(this, realCol, Row(), index, text, index >= 0 ? FEditCombo->Items()->Objects(index) : nullptr);
      FEditControl = edComboEdit;
      FEditMode = true;
      {
        const bool direct = FMouseActions->DirectEdit();
        FMouseActions->SetDirectEdit(false);
        TScopeExit restore([&] { FMouseActions->SetDirectEdit(direct); });
        HideInplaceEdit();
      }
      if (CanFocus()) SetFocus();
    }
    DoComboCloseUp(Row(), realCol);
    return true;
  }
  return false;
}

void TRavUvuzovOvaz::DoComboDropDown(Integer ARow, Integer ACol) {
  if (OnComboDropDown) OnComboDropDown(this, ARow, ACol);
}

void TRavUvuzovOvaz::DoComboCloseUp(Integer ARow, Integer ACol) {
  if (OnComboCloseUp) OnComboCloseUp(this, ARow, ACol);
}

// ---- Focus

void TRavUvuzovOvaz::WMSetFocus(TMessage& Message) {
  TBaseGrid::WMSetFocus(Message);
  // The focus came back from an external editor's pop-up: the grid opens nothing for it. The
  // flag covers this one change, or the grid would never open its editor on focus again.
  if (FInvokedFocusChange) {
    FInvokedFocusChange = false;
    return;
  }
  if (FClosingForRowsMove) return;
  if (HasCheckBox(DisplayToRealCol(Col()), Row())) return;
  // A rich-text edit left open while the focus was elsewhere ends when the grid gets it back.
  if (FInplaceRichEdit && FInplaceRichEdit->Visible()) {
    if (FEditMode && FEditControl == edRichEdit)
      HideInplaceEdit();
    else
      FInplaceRichEdit->SetVisible(false);
  }
  if (FNavigation->AlwaysEdit() && !FEditMode && FGridState != gsRowMoving && FGridState != gsColMoving &&
      FEditControl == edNormal && !IsControlCell(Col(), Row())) {
    bool allowed = true;
    CheckCanEdit(DisplayToRealCol(Col()), Row(), allowed);
    if (allowed && IsEditable(Col(), Row()) && Col() >= LeftCol() && Col() <= LeftCol() + VisibleColCount() &&
        Row() >= TopRow() && Row() <= TopRow() + VisibleRowCount()) {
      ShowInplaceEdit();
      Message.Result = 0;
      return;
    }
  }
  RepaintMergedCurrentCell();
}

// The platform repaints the current cell for the focus's look; a merged block shows it all over.
void TRavUvuzovOvaz::RepaintMergedCurrentCell() {
  if (!HandleAllocated() || Col() < 0 || Row() < 0 || Col() >= ColCount() || Row() >= RowCount()) return;
  const Integer rc = DisplayToRealCol(Col());
  if (!IsMergedCell(rc, Row())) return;
  const TPoint b = BaseCell(rc, Row());
  const TRect r = CellRect(RealToDisplayCol(b.X), b.Y);
  ::InvalidateRect(Handle(), &r, false);
}

TCanvas* TRavUvuzovOvaz::FooterCanvas() const { return FooterPanel() ? FooterPanel()->Canvas() : nullptr; }

// The frame, then the look's border over it (every full repaint paints the frame: a new border
// colour, look, size or the end of an update shows it).
void TRavUvuzovOvaz::WMNCPaint(TMessage& Message) {
  TBaseGrid::WMNCPaint(Message);
  if (FUpdateCount > 0) return;
  if (TGridPainter* p = GridPainter()) p->DrawLookBorder(this);
  Message.Result = 0;
}

void TRavUvuzovOvaz::WMKillFocus(TMessage& Message) {
  if (FBlockKill) {
    Message.Result = 1;
    return;
  }
  TBaseGrid::WMKillFocus(Message);
  RepaintMergedCurrentCell();
  // A form button held down in a cell comes up.
  ReleaseCellClicks();
}

void TRavUvuzovOvaz::DoEnter() {
  if (FBlockFocus) return;
  // An edit still under way (the focus left it with Alt+Backspace held) keeps the text its check
  // compares with: the cell already holds what was typed.
  TScopeExit remember([this] {
    if (!FEditing && Col() < ColCount() && Row() < RowCount()) StoreOldCellValue(Col(), Row());
  });
  TBaseGrid::DoEnter();
  if (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit()) SelectCell(Col(), Row());
}

void TRavUvuzovOvaz::DoExit() {
  if (!FBlockKill) TBaseGrid::DoExit();
}

// ---- Size and scrolling

void TRavUvuzovOvaz::InitOrigColSizes() {
  FOrigColSizes.assign(size_t(ColCount()), -1);
  for (Integer c = 0; c < ColCount(); ++c) FOrigColSizes[size_t(c)] = ColWidths(c);
  FOldSize = Width();
}

// Every column keeps its share of the width recorded with it (each time from the recorded
// widths, so sizes do not drift over many changes).
void TRavUvuzovOvaz::SizeColumnsWithGrid() {
  if (FOldSize <= 0 || !FColumnSize->SynchWithGrid()) return;
  if (FEditMode) HideInplaceEdit();
  const double ratio = double(Width()) / double(FOldSize);
  const bool normalOnly = FColumnSize->SynchNormalCellsOnly();
  const Integer from = normalOnly ? TBaseGrid::FixedCols() : 0;
  const Integer to = normalOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
  for (Integer c = std::max(from, 0); c <= to && c < Integer(FOrigColSizes.size()); ++c) {
    const Integer orig = FOrigColSizes[size_t(c)];
    if (orig < 0) continue;
    const Integer w = Integer(std::nearbyint(orig * ratio));
    if (w != ColWidths(c)) SetColWidths(c, w);
  }
}

void TRavUvuzovOvaz::Resize() {
  TBaseGrid::Resize();
  if (OnGridResize) OnGridResize(this);
  // A gradient background spans the window: a new size repaints all of it.
  TBackGround* bg = BackGround();  // none yet while the grid is made
  if (bg && (bg->Display() == bdGradientHorz || bg->Display() == bdGradientVert) && bg->ColorTo() != clNone)
    Invalidate();
  CellControlsUpdate(false);
  if (ComponentState().Contains(csDesigning)) Invalidate();
}

void TRavUvuzovOvaz::WMSize(TMessage& Message) {
  SizeColumnsWithGrid();
  TBaseGrid::WMSize(Message);
  // The search bar keeps to the bottom edge; its controls follow a new width (mirrored ones
  // are placed from the right edge).
  if (FSearchPanel && FSearchFooter->Visible()) {
    FSearchPanel->SetHeight(33);
    FSearchPanel->SetHeight(32);
    FSearchPanel->SetAlign(alBottom);
    FSearchPanel->LayoutControls();
  }
  // A horizontal bar kept shown leaves the columns as they are: the user scrolls to the rest.
  const TGridScrollBars* bars = FindGridScrollBars(this);
  const bool barKept = bars && (bars->ScrollBarAlways() == saHorz || bars->ScrollBarAlways() == saBoth);
  if (FColumnSize->Stretch() && !barKept) {
    const Integer idx = FColumnSize->StretchColumn();
    // A stretch column that no longer exists (columns were removed) is left alone.
    if (idx < ColCount()) StretchColumn(idx);
  }
  // A new size shows more or fewer cells.
  CellControlsUpdate(false);
}

void TRavUvuzovOvaz::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  // A selection rectangle over several rows is drawn round what is in view.
  if (SelectionRectangle() && Selection().Bottom > Selection().Top) Invalidate();
  RepaintScrolledBackground(this, FOldLeftCol, FOldTopRow);
  FOldLeftCol = LeftCol();
  FOldTopRow = TopRow();
  // The designer draws over the cells (its selection marks): they are drawn afresh everywhere.
  if (ComponentState().Contains(csDesigning)) Invalidate();
  // A special editor stands over its cell's old place: it stores its value and closes.
  if (FEditMode && FSpecialEditor && FEditControl != edNormal) HideInplaceEdit();
  if (TGridScrollBars* s = FindGridScrollBars(this)) s->TopLeftMoved();
  // The floating footer's cells follow the columns in view.
  if (FFloatingFooter->Visible() && FooterPanel() && FooterPanel()->Visible()) FooterPanel()->Invalidate();
  CellControlsUpdate(false);
  if (TRavUvuzovOvaz* sync = FSyncGrid->Grid()) {
    if (FSyncGrid->ScrollVertical() && TopRow() < sync->RowCount()) sync->SetTopRow(TopRow());
    if (FSyncGrid->ScrollHorizontal() && LeftCol() < sync->ColCount()) sync->SetLeftCol(LeftCol());
  }
}

Integer TRavUvuzovOvaz::ClientRowsHeight() {
  const Integer h = TBaseGrid::ClientRowsHeight();
  if (!FFloatingFooter->Visible() || !FooterPanel() || !FooterPanel()->Visible()) return h;
  return std::max(0, h - FooterPanel()->Height());
}

// ---- Cursors

HCURSOR TRavUvuzovOvaz::GridCursor(uintptr_t Id) const {
  HCURSOR c = LoadCursor(HInstance, Id);
  // The row arrow points into the row: from the row header at the right, to the left.
  return Id == GridRowSelectCursor && UseRightToLeftAlignment() ? MirroredCursor(c) : c;
}

void TRavUvuzovOvaz::ShowGridCursor(uintptr_t Id) {
  if (HCURSOR c = GridCursor(Id)) ::SetCursor(c);
}

void TRavUvuzovOvaz::SetLinkCursor(bool On) {
  const TCursor want = On ? crHandPoint : FOldCursor;
  if (Cursor() == want) return;
  TRestoreValue<bool> own(Invokedchange, true);
  SetCursor(want);
}

void TRavUvuzovOvaz::DoGetCellCursor(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (!OnGetCellCursor) return;
  TCursor c = Cursor();
  OnGetCellCursor(this, ACol, ARow, X, Y, c);
  ::SetCursor(ScreenCursor(c));
}

void TRavUvuzovOvaz::WMSetCursor(TMessage& Message) {
  const bool sizing = FGridState == gsColSizing || FGridState == gsRowSizing;
  if (wheelpan) {
    // Panning shows its direction (PanTick sets it).
    Message.Result = 1;
    return;
  }
  if (FMouseSelectMode != msNormal && !sizing) {
    // What a press would select: a column, a row, all (or resize the selection).
    uintptr_t id = 0;
    switch (FMouseSelectMode) {
      case msColumn: id = GridColSelectCursor; break;
      case msRow: id = GridRowSelectCursor; break;
      case msAll:
      case msResize: id = GridAllSelectCursor; break;
      default: break;
    }
    if (id) ShowGridCursor(id);
    Message.Result = 1;
  } else if (FCellSelectorMode) {
    ShowGridCursor(GridCellSelectorCursor);
    Message.Result = 1;
  } else {
    TBaseGrid::WMSetCursor(Message);
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.X >= 0 && cell.Y >= 0 && !sizing) DoGetCellCursor(cell.X, cell.Y, p.X, p.Y);
  }
  // The border of a fixed column (row) that a press would size.
  if (FSizeFixed || FSizingFixed) {
    ::SetCursor(ScreenCursor(crHSplit));
    Message.Result = 1;
  } else if (FSizeFixedR || FSizingFixedR) {
    ::SetCursor(ScreenCursor(crVSplit));
    Message.Result = 1;
  }
}

void TRavUvuzovOvaz::CMCursorChanged(TMessage& Message) {
  TBaseGrid::CMCursorChanged(Message);
  // A cursor the user gives the grid ends any press mode; the grid's own changes keep it.
  if (!Invokedchange) {
    FMouseSelectMode = msNormal;
    FOldCursor = Cursor();
  }
  Invokedchange = false;
}

// ---- Sizing permission

TGridState TRavUvuzovOvaz::CalcSizingState(Integer X, Integer Y, Integer& Index) {
  TGridState state = TBaseGrid::CalcSizingState(X, Y, Index);
  if (ComponentState().Contains(csDesigning)) return state;
  // The line whose trailing edge the pointer is at: the cell 6 pixels before it.
  if ((state == gsColSizing || FSizeFixed) && OnColumnSize) {
    const TGridCoord c = MouseCoord(X + (UseRightToLeftAlignment() ? 6 : -6), Y);
    if (c.X >= 0 && c.Y >= 0 && c.Y < TBaseGrid::FixedRows()) {
      bool allow = true;
      OnColumnSize(this, c.X, allow);
      if (!allow) {
        if (state == gsColSizing) state = gsNormal;
        FSizeFixed = false;
      }
    }
  }
  if ((state == gsRowSizing || FSizeFixedR) && OnRowSize) {
    const TGridCoord c = MouseCoord(X, Y - 6);
    if (c.X >= 0 && c.Y >= 0 && c.X < TBaseGrid::FixedCols()) {
      bool allow = true;
      OnRowSize(this, c.Y, allow);
      if (!allow) {
        if (state == gsRowSizing) state = gsNormal;
        FSizeFixedR = false;
      }
    }
  }
  if (state == gsNormal) Index = -1;
  return state;
}

// ---- Painting and the wheel

void TRavUvuzovOvaz::WMPaint(TMessage& Message) {
  // Suppressed while an update lock is held; the area stays to be painted at the unlock.
  if (FUpdateCount >= 1) {
    Message.Result = 0;
    return;
  }
  TBaseGrid::WMPaint(Message);
  // Panning: the marker over the cells, wherever they were painted anew.
  if (wheelpan && HandleAllocated()) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const bool own = !dc;
    if (own) dc = GetDC(Handle());
    if (dc) DrawPanMarker(dc, wheelpanpos, FIntelliPan);
    if (own && dc) ReleaseDC(Handle(), dc);
  }
}

// The paint covers every pixel (cells and the room beyond them): no erase of its own, which
// would show as a flash of the background colour.
void TRavUvuzovOvaz::WMEraseBkgnd(TMessage& Message) { Message.Result = 0; }

void TRavUvuzovOvaz::SetAutoSize(bool Value) {
  TBaseGrid::SetAutoSize(Value);
  if (!Value || ComponentState().Contains(csLoading)) return;
  if (TGridColumnsSizer size = GridColumnsSizer()) size(this, true, 10);
}

// Ctrl with the wheel: every size grows (towards the user) or shrinks by the wheel's lines,
// then the cells fit their contents again.
void TRavUvuzovOvaz::WheelZoom(bool TowardUser) {
  const Integer lines = Mouse ? std::max(Mouse->WheelScrollLines(), 1) : 3;
  Zoom(TowardUser ? lines : -lines);
  if (TGridCellsSizer size = GridCellsSizer()) size(this, 4, 4);
}

bool TRavUvuzovOvaz::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (FMouseActions->WheelAction() == waScroll || !FEnableWheel) return TControl::DoMouseWheelDown(Shift, MousePos);
  return WheelStep(true, Shift, MousePos);
}

bool TRavUvuzovOvaz::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (FMouseActions->WheelAction() == waScroll || !FEnableWheel) return TControl::DoMouseWheelUp(Shift, MousePos);
  // Nothing to step from a cursor outside the grid.
  if (Col() < 0 || Row() < 0 || Col() >= ColCount() || Row() >= RowCount()) return true;
  return WheelStep(false, Shift, MousePos);
}

// The base grid's step of one notch, the cell under edit not opened by it; the columns in view
// stay with a whole row selected; an edit running takes the focus back.
bool TRavUvuzovOvaz::WheelStep(bool Down, TShiftState Shift, TPoint MousePos) {
  const bool direct = FMouseActions->DirectEdit();
  FMouseActions->SetDirectEdit(false);
  TScopeExit restore([&] { FMouseActions->SetDirectEdit(direct); });
  const bool editing = FEditMode;
  bool handled;
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
    const Integer left = LeftCol();
    StartUpdate();
    TScopeExit reset([this] { ResetUpdate(); });
    handled = Down ? TBaseGrid::DoMouseWheelDown(Shift, MousePos) : TBaseGrid::DoMouseWheelUp(Shift, MousePos);
    SetLeftCol(left);
  } else {
    handled = Down ? TBaseGrid::DoMouseWheelDown(Shift, MousePos) : TBaseGrid::DoMouseWheelUp(Shift, MousePos);
    if (editing && CanFocus() && HandleAllocated()) SetFocus();
  }
  return handled;
}

void TRavUvuzovOvaz::WMMouseWheel(TMessage& Message) {
  const Integer delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  // The parent is asked first.
  if (Parent() && Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) {
    Message.Result = 1;
    return;
  }
  if (FIntelliZoom && ((LOWORD(Message.WParam) & MK_CONTROL) || GetKeyState(VK_CONTROL) < 0)) {
    WheelZoom(delta < 0);
    Message.Result = 1;
    return;
  }
  if (!FEnableWheel) {
    TBaseGrid::WMMouseWheel(Message);
    return;
  }
  if (FFixedRowAlways && RowCount() == 1) return;
  const bool towardUser = delta < 0;
  Integer step = FMouseActions->WheelIncrement();
  if (step < 1) step = Mouse ? std::max(Mouse->WheelScrollLines(), 1) : 3;
  const TGridRect before = Selection();
  if (FMouseActions->WheelAction() == waScroll) {
    if (towardUser) {
      if (TopRow() < RowCount() - VisibleRowCount())
        SetTopRow(std::min(TopRow() + step, std::max(RowCount() - VisibleRowCount(), TBaseGrid::FixedRows())));
    } else {
      SetTopRow(std::max(TopRow() - step, TBaseGrid::FixedRows()));
    }
  } else {
    // A merged block takes the cursor at its base, or lets it pass going down.
    const Integer target = RowOutsideBlock(
        std::clamp(Row() + (towardUser ? step : -step), TBaseGrid::FixedRows(), std::max(LastNormalRow(), 0)), towardUser);
    const Integer left = LeftCol();
    {
      StartUpdate();
      TScopeExit reset([this] { ResetUpdate(); });
      if (FMouseActions->DisjunctRowSelect()) ClearRowSelect();
      if (target != Row() && target < RowCount()) SetRow(target);
      // Stopped short (a row refused the cursor): halfway, rounded to even.
      if (Row() != target) {
        const Integer half = Integer(std::nearbyint((Row() + target) / 2.0));
        if (half != Row() && half >= TBaseGrid::FixedRows() && half < RowCount()) SetRow(half);
      }
      MoveToBaseCell();
      if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) SetLeftCol(left);
    }
    Invalidate();
  }
  bool handled = true;
  MouseWheelScrolled(towardUser ? step : -step, handled);
  Message.Result = 1;
  // The program hears every notch once: with its own step set (and the hook leaving the notch
  // handled) without keys or point, otherwise with the keys held and the pointer.
  {
    const bool bare = handled && FMouseActions->WheelIncrement() != 0 && !FMouseActions->DisjunctRowSelect();
    bool h = false;
    const TShiftState shift = bare ? TShiftState() : KeysToShiftState(LOWORD(Message.WParam));
    const TPoint pos = bare ? TPoint(0, 0) : TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    if (towardUser && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, h);
    if (!towardUser && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, h);
  }
  const TGridRect after = Selection();
  if (!(after == before)) DoSelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
  // At the end of the rows the last one comes out from under the search bar.
  if (FSearchFooter->Visible() && TopRow() >= RowCount() - VisibleRowCount()) ScrollClearOfSearchPanel();
}
