/*
 * Shows where a dragged column or row will land: a translucent picture of it, or a button with its
 * header text, follows the pointer while arrow windows mark the drop position. MoveFeedbackStep
 * creates these windows when first needed and repositions them on each call, MoveFeedbackScroll
 * moves the view near the edges, and EndMoveFeedback takes everything down. The windows are
 * topmost popups placed in screen coordinates and shown without activation, so the drag does not
 * lose the focus to them.
 */
#include "grid/core/exchange/MoveFeedback.h"

#include <algorithm>

#include "grid/core/model/StringGrid.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TArrowWindow, TPanel)
TESSOR_IMPLEMENT_CLASS(TNoActiveForm, TForm)

// ---------------------------------------------------------------------------------------------
// TArrowWindow

TArrowWindow::TArrowWindow(TComponent* AOwner, TArrowDirection Direction) : TPanel(AOwner), FDir(Direction) {
  SetColor(TColor(0x00FF00));
  SetBevelOuter(bvNone);
  SetCaption(String());
  SetBounds(0, 0, Size, Size);
  // Showing and hiding go through ShowAt and Hide, which use window calls and FShown instead of
  // this property.
  SetVisible(false);
}

void TArrowWindow::CreateParams(TCreateParams& Params) {
  TPanel::CreateParams(Params);
  // The inherited style is replaced, not extended: as a popup without a parent the arrow can lie
  // outside the grid and takes screen coordinates.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WndParent = nullptr;
}

void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  // Indexed by FDir, so the rows must keep the order of TArrowDirection's values: tips up, down,
  // right, left. The tips lie at (5,0), (5,8), (8,5) and (0,5); MoveFeedbackStep's offsets rely on
  // them.
  static const TPoint shapes[4][7] = {
      {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}},
      {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}},
      {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}},
      {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}},
  };
  // After a successful call the system owns the region, so it must not be deleted here. Setting it
  // in CreateWnd gives a recreated window its shape again.
  SetWindowRgn(Handle(), CreatePolygonRgn(shapes[FDir], 7, WINDING), true);
}

void TArrowWindow::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(Color());
  // Filling the whole rectangle is enough, because the window region cuts it to the arrow.
  c->FillRect(ClientRect());
}

void TArrowWindow::ShowAt(Integer ScreenX, Integer ScreenY) {
  SetBounds(ScreenX, ScreenY, Width(), Height());
  SetWindowPos(Handle(), HWND_TOPMOST, ScreenX, ScreenY, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FShown = true;
  FShownAt = TPoint(ScreenX, ScreenY);
}

void TArrowWindow::Hide() {
  if (FShown && HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  FShown = false;
}

// ---------------------------------------------------------------------------------------------
// TNoActiveForm

TNoActiveForm::TNoActiveForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
}

void TNoActiveForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // A disabled window gets no mouse input, so the picture under the pointer does not catch the
  // drag. The extended style is only added to, which keeps the bits the base class has set.
  Params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TNoActiveForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  if (Message.Msg == WM_ACTIVATE) {
    TForm::Dispatch(Message);
    // Set after the inherited handling, which could otherwise overwrite the result.
    Message.Result = 1;
    return;
  }
  TForm::Dispatch(Message);
}

void TNoActiveForm::ShowAt(Integer ScreenX, Integer ScreenY) {
  SetBounds(ScreenX, ScreenY, Width(), Height());
  SetWindowPos(Handle(), HWND_TOPMOST, ScreenX, ScreenY, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// The grid's side

TForm* TRavUvuzovOvaz::SelectionToForm(TGridRect ARect) {
  auto whole = std::make_unique<TBitmap>();
  whole->SetPixelFormat(pf24bit);
  whole->SetSize(std::max(Width(), 1), std::max(Height(), 1));
  PaintTo(whole->Canvas(), 0, 0);
  TRect a = CellRect(ARect.Left, ARect.Top), b = CellRect(ARect.Right, ARect.Bottom);
  // The grid's border shifts the client area inside the picture.
  const Integer border = (Width() - ClientWidth()) / 2;
  // In a right-to-left grid the last column lies left of the first, so the sides are exchanged to
  // keep the source rectangle from being inverted.
  if (b.Left < a.Left) std::swap(a.Left, b.Left), std::swap(a.Right, b.Right);
  if (b.Top < a.Top) std::swap(a.Top, b.Top), std::swap(a.Bottom, b.Bottom);
  // With a border of 2, cells from 20 to 60 give a source from 23 to 64, 41 pixels wide.
  const TRect src(std::min(a.Left, b.Left) + border + 1, a.Top + border + 1, std::max(a.Right, b.Right) + border + 2,
                  b.Bottom + border + 2);
  auto pic = std::make_unique<TBitmap>();
  pic->SetPixelFormat(pf24bit);
  pic->SetSize(std::max(src.Width(), 1), std::max(src.Height(), 1));
  pic->Canvas()->CopyRect(TRect(0, 0, pic->Width(), pic->Height()), whole->Canvas(), src);
  const bool vert = Options().Contains(goFixedVertLine), horz = Options().Contains(goFixedHorzLine);
  pic->Canvas()->Pen()->SetColor(GridLineColor());
  if (ARect.Left == 0 && TBaseGrid::FixedCols() > 0 && vert) {
    pic->Canvas()->MoveTo(0, 0);
    pic->Canvas()->LineTo(0, pic->Height());
  }
  if (ARect.Top == 0 && TBaseGrid::FixedRows() > 0 && horz) {
    pic->Canvas()->MoveTo(0, 0);
    pic->Canvas()->LineTo(pic->Width(), 0);
  }
  auto* form = new TNoActiveForm(nullptr);
  form->SetBounds(0, 0, pic->Width(), pic->Height());
  form->SetAlphaBlend(true);
  // 192 of 255 is about 75 percent opaque, so the cells beneath stay visible.
  form->SetAlphaBlendValue(192);
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetAlign(alClient);
  image->Picture()->SetGraphic(pic.get());
  return form;
}

// Null until the first MoveFeedbackStep has created the arrows.
TArrowWindow* TRavUvuzovOvaz::MoveArrow(TArrowDirection Dir) const { return FArrows[Dir]; }

namespace {

// Gives the focus to the form's active control if that can take it, otherwise to the grid's parent
// window. Nothing is sent when the focus is already there.
void RefocusParentWindow(TWinControl* Grid) {
  TWinControl* parent = Grid->Parent();
  if (!parent || !parent->HandleAllocated()) return;
  HWND to = parent->Handle();
  if (TCustomForm* form = GetParentForm(Grid)) {
    TWinControl* active = form->ActiveControl();
    if (active && active->HandleAllocated() && active->CanFocus()) to = active->Handle();
  }
  if (GetFocus() != to) ::SetFocus(to);
}

}  // namespace

void TRavUvuzovOvaz::HideMoveArrows() {
  for (TArrowWindow* a : FArrows)
    if (a) a->Hide();
}

void TRavUvuzovOvaz::MoveFeedbackStep(bool Columns, Integer X, Integer Y, Integer ACol, Integer ARow) {
  if (ComponentState().Contains(csDesigning) || RowCount() <= 1) return;
  DoStartBlockFocus();
  // Tells EndMoveFeedback that a focus block was started and has to be ended.
  FMoveFeedbackShown = true;
  for (Integer d = 0; d < 4; ++d)
    if (!FArrows[d]) {
      // Owned by the grid and kept for later drags, since EndMoveFeedback only hides them.
      FArrows[d] = new TArrowWindow(this, TArrowDirection(d));
      FArrows[d]->SetColor(FArrowColor);
    }
  const Integer fixedCols = TBaseGrid::FixedCols(), fixedRows = TBaseGrid::FixedRows();
  const bool showCells = FDragDropSettings->ShowCells();
  // 3. The picture of the dragged column or row, or without ShowCells its header's button.
  if (!showCells) {
    // Read before ShowMoveButton changes it, so the focus is restored only on the step that brings
    // the button up.
    const bool wasHidden = !FMoveButtonShown;
    if (Columns && Movecell >= fixedCols && Movecell < ColCount() && ARow >= 0 && ARow < RowCount())
      ShowMoveButton(Cells(DisplayToRealCol(Movecell), 0), ColWidths(Movecell), RowHeights(ARow));
    else if (!Columns && Movecell >= fixedRows && Movecell < RowCount() && ACol >= 0 && ACol < ColCount())
      ShowMoveButton(Cells(DisplayToRealCol(0), Movecell), ColWidths(ACol), RowHeights(Movecell));
    // 4. Held where the header was grabbed.
    if (FMoveButton && FMoveButtonShown) {
      const TPoint p = ClientToScreen(TPoint(X - MoveOfsX, Y - MoveOfsY));
      const Integer w = FMoveButton->Width(), h = FMoveButton->Height();
      FMoveButton->SetBounds(p.X, p.Y, w, h);
      SetWindowPos(FMoveButton->Handle(), HWND_TOPMOST, p.X, p.Y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
      // 8. The button coming up takes no keys: the focus goes back to the grid's window, which
      // (a form) hands it on to its active control.
      if (wasHidden) RefocusParentWindow(this);
      FMoveButton->SetEnabled(true);
    }
  } else if (!FMoveForm) {
    if (Columns && Movecell >= fixedCols && Movecell < ColCount() && ARow >= 0) {
      FMoveForm = SelectionToForm(
          TGridRect{Movecell, 0, Movecell, std::min(TopRow() + VisibleRowCount() - fixedRows, RowCount() - 1)});
    } else if (!Columns && Movecell >= fixedRows && Movecell < RowCount() && ACol >= 0) {
      FMoveForm = SelectionToForm(
          TGridRect{0, Movecell, std::min(LeftCol() + VisibleColCount() - fixedCols, ColCount() - 1), Movecell});
    }
    // Kept by the grid, so that a grid closed in the middle of a drag leaves nothing behind.
    if (FMoveForm) InsertComponent(FMoveForm);
  }
  // 4. It follows the pointer, held where it was grabbed.
  if (auto* f = dynamic_cast<TNoActiveForm*>(FMoveForm)) {
    TPoint p = ClientToScreen(TPoint(X - MoveOfsX, Y - MoveOfsY));
    // Aligns the right edges: at 500, with a first column of 60 and a form of 200, the form starts
    // at 360 and ends at 560.
    if (UseRightToLeftAlignment()) p.X += ColWidths(0) - f->Width();
    f->ShowAt(p.X, p.Y);
  }
  const Integer lastVisCol = LeftCol() + VisibleColCount() - 1, lastVisRow = TopRow() + VisibleRowCount() - 1;
  if (Columns) {
    // 5. Arrows above and below the header of the drop column.
    const Integer t = FMoveColInd;
    if (t >= fixedCols && t < ColCount() && t >= LeftCol() && t <= lastVisCol) {
      const TRect r = CellRect(t, 0);
      const TPoint tl = ClientToScreen(TPoint(r.Left, r.Top)), br = ClientToScreen(TPoint(r.Right, r.Bottom));
      // The arrows mark the edge the line will be dropped at: the near one when moving back, the
      // far one when moving on. Right-to-left order reverses the comparison. For a header from 200
      // to 260, dragging column 5 to 2 gives x 195, to 7 gives 255; the tip is 5 pixels further
      // in, exactly on the edge.
      const bool before = UseRightToLeftAlignment() ? t > Movecell : t < Movecell;
      const Integer x = (before ? std::min(tl.X, br.X) : std::max(tl.X, br.X)) - 5;
      // The downward tip is at y 8 of its shape, so it touches the top of the header.
      FArrows[arrDown]->ShowAt(x, tl.Y - 8);
      FArrows[arrUp]->ShowAt(x, br.Y);
    } else {
      FArrows[arrDown]->Hide();
      FArrows[arrUp]->Hide();
    }
  } else {
    // 6. Arrows left and right of the drop row.
    const Integer t = FMoveRowInd;
    if (t >= fixedRows && t < RowCount() && t >= TopRow() && t <= lastVisRow && ACol >= 0) {
      const TRect r = CellRect(0, t);
      // The full client width is used instead of the cell's, so the arrows stand on both sides of
      // the grid.
      const TPoint tl = ClientToScreen(TPoint(0, r.Top)), br = ClientToScreen(TPoint(ClientWidth(), r.Bottom));
      const Integer y = (t < Movecell ? tl.Y : br.Y) - 5;
      FArrows[arrLeft]->ShowAt(std::min(tl.X, br.X) - 10, y);
      FArrows[arrRight]->ShowAt(std::max(tl.X, br.X), y);
    } else {
      FArrows[arrLeft]->Hide();
      FArrows[arrRight]->Hide();
    }
  }
}

// Moves the view by at most one line per call, so scrolling goes on only while calls keep coming.
// Fixed lines stay out of the scrolled range.
void TRavUvuzovOvaz::MoveFeedbackScroll(bool Columns, Integer X, Integer Y) {
  // 7. Near the edges the grid scrolls while a line is dragged.
  if (Columns) {
    if (VisibleColCount() + TBaseGrid::FixedCols() >= ColCount()) return;
    Integer fixedW = 0;
    for (Integer c = 0; c < TBaseGrid::FixedCols(); ++c) fixedW += ColWidths(c);
    // Distance from the side where the fixed columns are: in a right-to-left client 400 wide, X
    // 390 becomes 10.
    const Integer along = UseRightToLeftAlignment() ? ClientWidth() - X : X;
    if (along < fixedW && LeftCol() > TBaseGrid::FixedCols()) {
      SetLeftCol(LeftCol() - 1);
      Repaint();
    } else if (along > Width() && LeftCol() + VisibleColCount() < ColCount()) {
      SetLeftCol(LeftCol() + 1);
      Repaint();
    }
  } else {
    if (VisibleRowCount() + TBaseGrid::FixedRows() >= RowCount()) return;
    Integer fixedH = 0;
    for (Integer r = 0; r < TBaseGrid::FixedRows(); ++r) fixedH += RowHeights(r);
    if (Y < fixedH && TopRow() > TBaseGrid::FixedRows()) {
      SetTopRow(TopRow() - 1);
      Repaint();
    } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
      Repaint();
    }
  }
}

// Can be called without a preceding step, as each part is undone only if it was set up.
void TRavUvuzovOvaz::EndMoveFeedback() {
  HideMoveArrows();
  const bool moving = FMoveFeedbackShown;
  FMoveFeedbackShown = false;
  if (FMoveButtonShown) {
    if (FMoveButton) FMoveButton->SetEnabled(false);
    HideMoveButton();
  }
  if (FMoveForm) {
    TForm* f = FMoveForm;
    // Cleared before the form is freed, so that code running during its destruction finds no
    // dangling pointer.
    FMoveForm = nullptr;
    TObject::Free(f);
  }
  // Comes last, so the focus block lasts until the feedback windows are gone.
  if (moving) DoEndBlockFocus();
}
