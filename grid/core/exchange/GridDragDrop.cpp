/*
 * Runs a drag out of the grid, from the mouse press to the clearing of moved cells.
 * PressDragSource notes a press that may become a drag in FSelectionClick; OleDragStep then starts
 * the drag once the pointer has moved far enough, or ReleaseSelectionClick treats the press as a
 * plain click. While the drag runs, TGridDropSource keeps a form or button at the pointer through
 * the grid's follow methods. Afterwards the reported effect decides whether the source cells are
 * removed, cleared or kept.
 */
#include "grid/core/exchange/GridDragDrop.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "grid/core/exchange/CellStreams.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

// ---- Drop source ----------------------------------------------------------------------------

void TGridDropSource::DragDropStop() {
  TASGDropSource::DragDropStop();
  if (FGrid->DragDropSettings()->ShowCells()) FGrid->OleDragFormFree();
  else FGrid->HideMoveButton();
}

// Other effects, such as DROPEFFECT_NONE over a spot that refuses the drop, leave the last move or
// copy in place.
void TGridDropSource::CurrentEffect(DWORD Effect) {
  if (Effect == DROPEFFECT_MOVE || Effect == DROPEFFECT_COPY) FLastEffect = Effect;
}

void TGridDropSource::QueryDrag() {
  if (FGrid->DragDropSettings()->ShowCells()) FGrid->OleDragFormFollow();
  else FGrid->MoveButtonFollow();
}

namespace {
// One set of hooks serves all grids. Without Make no button appears and the drag runs on without
// one.
TMoveButtonHooks GMoveButtonHooks;
}  // namespace

void SetMoveButtonHooks(const TMoveButtonHooks& Hooks) { GMoveButtonHooks = Hooks; }

// ---- The grid's side ------------------------------------------------------------------------

void TRavUvuzovOvaz::OleDragFormFollow() {
  auto* f = dynamic_cast<TNoActiveForm*>(FMoveForm);
  if (!f) return;
  TPoint p;
  GetCursorPos(&p);
  f->ShowAt(p.X + 4, p.Y + 4);
}

void TRavUvuzovOvaz::ShowMoveButton(const String& Caption, Integer AWidth, Integer AHeight) {
  if (!FMoveButton && GMoveButtonHooks.Make) FMoveButton = GMoveButtonHooks.Make(this);
  if (!FMoveButton) return;
  if (GMoveButtonHooks.SetCaption) GMoveButtonHooks.SetCaption(FMoveButton, Caption);
  // The minimum of 8 pixels keeps the button visible for a very narrow column or row.
  FMoveButton->SetWidth(std::max(AWidth, 8));
  FMoveButton->SetHeight(std::max(AHeight, 8));
  FMoveButtonShown = true;
  MoveButtonFollow();
}

// The button's bottom-left corner sits at the pointer.
void TRavUvuzovOvaz::MoveButtonFollow() {
  if (!FMoveButton || !FMoveButtonShown) return;
  TPoint p;
  GetCursorPos(&p);
  const Integer w = FMoveButton->Width(), h = FMoveButton->Height();
  // With the pointer at y 200 and a height of 20 the button covers 180 to 199, so the pointer's
  // own pixel stays outside it.
  FMoveButton->SetBounds(p.X, p.Y - h, w, h);
  SetWindowPos(FMoveButton->Handle(), HWND_TOPMOST, p.X, p.Y - h, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void TRavUvuzovOvaz::HideMoveButton() {
  if (!FMoveButtonShown) return;
  FMoveButtonShown = false;
  // Asking for the handle first avoids creating a window only to hide it.
  if (FMoveButton && FMoveButton->HandleAllocated()) ShowWindow(FMoveButton->Handle(), SW_HIDE);
}

void TRavUvuzovOvaz::OleDragFormFree() {
  if (!FMoveForm) return;
  TForm* f = FMoveForm;
  // The field is cleared before the form is freed, so a follow call during destruction finds null,
  // and a second call to this method does nothing.
  FMoveForm = nullptr;
  TObject::Free(f);
}

bool TRavUvuzovOvaz::PressDragSource(Integer ACol, Integer ARow, Integer X, Integer Y, TShiftState Shift) {
  const TDragDropSettings& dd = *FDragDropSettings;
  const bool header = ARow < TBaseGrid::FixedRows();
  const Integer realCol = DisplayToRealCol(ACol);
  if (!dd.OleDropSource() || Options().Contains(goEditing)) return false;
  // A header cell can start a drag without being selected, unless FEnhRowColMove is set.
  if (!(IsSelected(ACol, ARow) || (header && !FEnhRowColMove))) return false;
  if (HasButton(realCol, ARow) || HasCheckBox(realCol, ARow)) return false;
  if ((FMouseActions->ColSelect() || FMouseActions->AllSelect()) && header) return false;
  if (ACol < TBaseGrid::FixedCols()) return false;
  // For a cell from 100 to 180, only X from 104 to 176 can start a drag while columns are sizable.
  const TRect r = CellRect(ACol, ARow);
  // Near a column edge the press sizes the column.
  if (Options().Contains(goColSizing) && !(X > r.Left + 3 && X < r.Right - 3)) return false;
  if (CanFocus() && HandleAllocated()) SetFocus();
  if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
  FSelectionClick = true;
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  return true;
}

// Returns true only when a row mark was toggled here. The path that reduces the selection to the
// clicked cell or row returns false as well.
bool TRavUvuzovOvaz::ReleaseSelectionClick(Integer ACol, Integer ARow, TShiftState Shift) {
  if (!FSelectionClick) return false;
  FSelectionClick = false;
  if (ACol < 0 || ARow < 0) return false;
  const bool normal = ACol >= TBaseGrid::FixedCols() && ARow >= TBaseGrid::FixedRows();
  if (normal && FMouseActions->DisjunctRowSelect() && FDragDropSettings->OleDropSource()) {
    if (!Shift.Contains(ssCtrl) && !FMouseActions->DisjunctRowSelectNoCtrl()) {
      ClearRowSelect();
    } else {
      // Persistent marks are kept by real row, others by display row, so the index must match the
      // mode before it is toggled.
      const Integer r = FMouseActions->RowSelectPersistent() ? DisplayToRealRow(ARow) : ARow;
      SetRowSelect(r, !RowSelect(r));
      if (OnMouseUp) OnMouseUp(this, mbLeft, TShiftState{ssCtrl}, ACol, ARow);
      return true;
    }
  }
  if (!normal) return false;
  const bool indicator = TBaseGrid::FixedCols() > 0;
  // Row() is read before and after the selection changes, so column 0 is repainted for both the
  // row left and the row entered.
  if (indicator) RepaintCell(0, Row());
  if (Options().Contains(goRowSelect))
    SetSelection(TGridRect{TBaseGrid::FixedCols(), ARow, ColCount() - 1, ARow});
  else
    SetSelection(TGridRect{ACol, ARow, ACol, ARow});
  if (indicator) RepaintCell(0, Row());
  return false;
}

void TRavUvuzovOvaz::OleDragStep(Integer ACol, Integer ARow, Integer X, Integer Y, bool ButtonDown) {
  if (!FSelectionClick || ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount() || !ButtonDown) return;
  // From a press at (50, 50), a move to (53, 47) still counts as a click; (54, 50) starts the
  // drag.
  if (std::abs(X - Clickposx) <= 3 && std::abs(Y - Clickposy) <= 3) return;
  const TDragDropSettings& dd = *FDragDropSettings;
  if (!dd.OleDropSource() || FGridState == gsColSizing || InSelectionResizer(X, Y)) return;
  // 1.
  FSelectionClick = false;
  bool allow = true;
  // From here ACol is a real column, for cell contents and events; displCol keeps the shown
  // position, for widths and the picture.
  const Integer displCol = ACol;
  ACol = DisplayToRealCol(ACol);
  if (dd.OleColumnsOnly() && ARow >= TBaseGrid::FixedRows()) allow = false;
  if (OnOleDrag) OnOleDrag(this, ARow, ACol, Cells(ACol, ARow), allow);
  // 2. Refused: the press becomes a range selection.
  if (!allow) {
    if (FGridState == gsNormal) FGridState = gsSelecting;
    return;
  }
  // 3.
  TGridDropSource source(this);
  if (OnOleDragStart) OnOleDragStart(this, ARow, ACol);
  DoStartBlockFocus();
  // The drag's own loop takes the release: the press ends with the drag.
  FMouseKeepDown = FMouseDownMove = false;
  const bool columnDrag = ARow < TBaseGrid::FixedRows() && dd.OleColumnDragDrop();
  // 4. The picture of what is dragged follows the pointer.
  if (dd.ShowCells() && !FMoveForm) {
    TGridRect pic;
    if (dd.OleColumnDragDrop()) {
      pic = TGridRect{displCol, 0, displCol, std::min(VisibleRowCount(), RowCount() - 1)};
    } else {
      const TGridRect s = Selection();
      // The picture is limited to the scrolled view: rows 2 to 500 selected, with TopRow 10 and 20
      // visible rows, gives rows 10 to 29.
      pic = TGridRect{std::max(s.Left, LeftCol()), std::max(s.Top, TopRow()),
                      std::min(s.Right, LeftCol() + VisibleColCount() - 1), std::min(s.Bottom, TopRow() + VisibleRowCount() - 1)};
      // A selection scrolled wholly out of view leaves an inverted rectangle; the pressed cell
      // stands in for it.
      if (pic.Left > pic.Right || pic.Top > pic.Bottom) pic = TGridRect{displCol, ARow, displCol, ARow};
    }
    // The selection is not shown while the picture is taken, then the previous setting returns.
    const bool shown = ShowSelection();
    SetShowSelection(false);
    FMoveForm = SelectionToForm(pic);
    SetShowSelection(shown);
    if (FMoveForm) InsertComponent(FMoveForm);
    OleDragFormFollow();
  } else if (!dd.ShowCells()) {
    // A column goes with its header's text, cells with the pressed one's.
    const Integer row = columnDrag ? 0 : ARow;
    ShowMoveButton(Cells(ACol, row), ColWidths(displCol), RowHeights(row));
  }
  DWORD effect = DROPEFFECT_NONE;
  if (columnDrag) {
    // 5.
    const HRESULT hr = StartColumnDrag(&source, ACol, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    if (hr != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, Integer(effect));
    HideMoveArrows();
  } else {
    // 6. The cells go as text; rich text only when the cell holds rich text; with the format
    // clipboard allowed, as the grid's cell stream too.
    FDropSelection = Selection();
    const String cell = Cells(ACol, ARow);
    // Searching backwards from position 0 can match only at the start, so the marker further
    // inside a text does not count.
    const String rtf = cell.rfind(u"{\\rtf", 0) == 0 ? cell : String();
    // The stream belongs to this scope and outlives the drag call; null means that no cell stream
    // is offered.
    std::unique_ptr<TMemoryStream> cells;
    if (FNavigation->AllowFmtClipboard()) {
      cells = std::make_unique<TMemoryStream>();
      const TGridRect d = FDropSelection;
      SaveRectToBinStream(this, TRect(d.Left, d.Top, d.Right, d.Bottom), cells.get());
    }
    const HRESULT hr =
        StartTextDrag(&source, SelectedText(), rtf, effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, cells.get());
    if (hr != DRAGDROP_S_CANCEL) {
      if (effect == DROPEFFECT_MOVE && !dd.OleCopyAlways()) {
        // The rectangle comes from FDropSelection, not the current selection, which a drop into
        // this same grid may have changed.
        const TGridRect d = FDropSelection;
        if (dd.OleRemoveRows() && Options().Contains(goRowSelect)) {
          if (FMouseActions->DisjunctRowSelect())
            RemoveSelectedRows();
          else
            RemoveRows(d.Top, d.Bottom - d.Top + 1);
        } else if (FMouseActions->DisjunctRowSelect()) {
          ClearSelection();
        } else {
          // The selection holds shown columns: a hidden column inside it stays, and so does a
          // read-only cell. Adjacent real columns without one are cleared together (one change).
          const bool always = FNavigation->AllowClipboardAlways();
          // True when no cell of real column rc in the dragged rows is read-only, or when
          // AllowClipboardAlways lifts that check.
          auto whole = [&](Integer rc) {
            for (Integer r = d.Top; r <= d.Bottom && !always; ++r)
              if (ReadOnly(rc, r)) return false;
            return true;
          };
          // If display columns 1 to 4 are real columns 1, 2, 4 and 5, this clears 1 to 2, then 4
          // to 5, and hidden column 3 keeps its contents. With a read-only cell in 5, column 4 is
          // cleared alone and 5 cell by cell.
          for (Integer c = d.Left; c <= d.Right;) {
            const Integer first = DisplayToRealCol(c++);
            if (!whole(first)) {
              for (Integer r = d.Top; r <= d.Bottom; ++r)
                if (!ReadOnly(first, r)) ClearRect(first, r, first, r);
              continue;
            }
            Integer last = first;
            for (; c <= d.Right && DisplayToRealCol(c) == last + 1 && whole(last + 1); ++c) ++last;
            ClearRect(first, d.Top, last, d.Bottom);
          }
        }
      }
      if (OnOleDragStop) OnOleDragStop(this, Integer(effect));
    }
  }
  // A drag that ended without the source's last word leaves no picture behind.
  OleDragFormFree();
  HideMoveButton();
}
