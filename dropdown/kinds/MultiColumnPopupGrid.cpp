/*
 * Fills and paints the popup grid of the multi-column drop-down and reports the row picked by
 * Enter or the mouse. Loading takes the columns, sizes and colours from the owning editor, then
 * fits widths and row heights to the contents. Item texts stay in the editor: painting looks each
 * one up by row, and row 0 is the header, so item N sits in row N + 1. For a cell, DrawCell
 * gathers its look first, then paints background, lines and content in that order, each over the
 * one before. An owner draw handler replaces the whole sequence.
 */
#include "dropdown/kinds/MultiColumnPopupGrid.h"

#include <algorithm>

#include "dropdown/edit/DropDownDrawing.h"
#include "dropdown/kinds/MultiColumnDropDown.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

namespace MultiColumn {

TESSOR_IMPLEMENT_CLASS(TAdvColGrid, TStringGrid)

struct TAdvColGrid::TCellLook {
  String Text;
  // A negative index means no image, and the text then starts at the cell's left edge.
  Integer ImageIndex = -1;
  TColor Color = clWhite;
  TAlignment Alignment = taLeftJustify;
  bool Wordwrap = false;
  bool Ellipsis = false;
  TDropDownColumn* Column = nullptr;
};

TAdvColGrid::TAdvColGrid(TComponent* AOwner)
    : TStringGrid(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  LineColor = TColor(0x808080);
  SetFixedRows(1);
  SetFixedCols(0);
  // Without fixed columns the view and the current cell start at the first column.
  SetLeftCol(0);
  SetCol(0);
  TGridOptions o = Options();
  o.Include(goHorzLine);
  o.Include(goRowSelect);
  o.Exclude(goRangeSelect);
  o.Exclude(goDrawFocusSelected);
  SetOptions(o);
  SetDefaultDrawing(false);
  SetCtl3D(false);
  // The platform grid draws no lines: these cells draw their own, one pixel wide.
  SetOwnGridLineWidth(0);
  // Must follow the call above, which stores its argument in this same field; in the other order
  // the width would end as 0 and data cells would get no lines.
  FGridLineWidth = 1;
  SetBorderStyle(bsNone);
  FOldRow = Row();
}

TAdvColGrid::~TAdvColGrid() = default;

// Value only reaches this class's own line drawing; the platform grid is handed 0 whatever is
// asked for, so lines are not drawn twice.
void TAdvColGrid::SetOwnGridLineWidth(Integer Value) {
  FGridLineWidth = Value;
  SetGridLineWidth(0);
  Invalidate();
}

void TAdvColGrid::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // The list belongs to someone else, so the grid asks to be told when it is freed; Notification
  // then drops the pointer.
  if (FImages) reinterpret_cast<TComponent*>(FImages)->FreeNotification(this);
}

void TAdvColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TStringGrid::Notification(AComponent, Operation);
  if (Operation == opRemove && !ComponentState().Contains(csDestroying) &&
      reinterpret_cast<TComponent*>(FImages) == AComponent)
    FImages = nullptr;
}

// Guards the sizing methods, which cast the parent to a form and measure on its canvas.
bool TAdvColGrid::InPopup() const { return Parent() && Parent()->InheritsFrom(TDropDownForm::StaticClass()); }

// ---- Loading from the editor ---------------------------------------------------------------

void TAdvColGrid::LoadFromDropDown(TAdvMultiColumnDropDown* Owner) {
  if (!Owner) return;
  // Comes before the sizing steps at the end, which return without doing anything while no editor
  // is set.
  SetDropDown(Owner);
  FColumns->Assign(Owner->Columns());
  // Keeps one grid column even when the editor defines none.
  SetColCount(std::max(FColumns->Count(), 1));
  const Integer rows = Owner->Items()->Count() + 1;
  SetRowCount(rows);
  if (rows > 1) {
    // Only done with at least one item: fixed rows must stay fewer than all rows, and row 1 does
    // not exist when the header is alone.
    SetFixedRows(1);
    SetRow(1);
    SetRowCount(rows);
  }
  for (Integer i = 0; i < FColumns->Count(); ++i) SetColWidths(i, FColumns->Item(i)->Width);
  LineColor = Owner->LineColor;
  FixedLineColor = Owner->FixedLineColor;
  HeaderColor = Owner->HeaderColor;
  HeaderColorTo = Owner->HeaderColorTo;
  HeaderHeight = Owner->HeaderHeight;
  FHeaderFont->Assign(Owner->HeaderFont());
  SetImages(Owner->Images());
  SetDefaultRowHeight(Owner->DropDownRowHeight);
  // Set after the default height, which would otherwise overwrite the header's own height.
  SetRowHeights(0, HeaderHeight);
  TGridOptions o = Options();
  if (Owner->ColumnSizing) o.Include(goColSizing);
  else o.Exclude(goColSizing);
  SetOptions(o);
  AutoSizeDropDownColumns();
  // Runs after the columns are sized, because wrapped text is measured against the final column
  // widths.
  AutoSizeRows();
}

Integer TAdvColGrid::ContentWidth() {
  Integer w = 2 * (BorderStyle() == bsSingle ? 1 : 0);
  for (Integer i = 0; i < ColCount(); ++i) w += ColWidths(i);
  // Rows that do not all fit bring a vertical scroll bar, so its width is added. With 10 rows, 9
  // visible plus 1 fixed makes 10 and adds nothing; 6 visible plus 1 makes 7 and adds it.
  if (VisibleRowCount() + FixedRows() != RowCount()) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

// ---- Sizing to the contents ----------------------------------------------------------------

void TAdvColGrid::AutoSizeDropDownColumns() {
  for (Integer i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Item(i)->AutoSize) AutoSizeColumn(i);
}

void TAdvColGrid::AutoSizeColumn(Integer Index) {
  if (!InPopup() || !FAdvDropDown || Index < 0 || Index >= FColumns->Count()) return;
  TCanvas* canvas = static_cast<TCustomForm*>(Parent())->Canvas();
  TDropDownColumn* column = FColumns->Item(Index);
  canvas->Font()->Assign(column->Font());
  const Integer widest = DropDownLists::ColumnContentWidth(FAdvDropDown->Items(), column, Index, FImages, [&](const String& Text) {
    // DT_CALCRECT only measures: for a single line it moves the right edge to fit the text, so
    // 1000 is a starting value and not a limit.
    TRect rc(0, 0, 1000, 500);
    DrawText(canvas->Handle(), Text.c_str(), Integer(Text.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
    return rc.Width();
  });
  // The width goes into the column and the grid alike, so the two stay in step.
  column->Width = widest;
  SetColWidths(Index, widest);
}

void TAdvColGrid::AutoSizeRows() {
  if (!InPopup() || !FAdvDropDown) return;
  bool wraps = false;
  for (Integer i = 0; i < FColumns->Count(); ++i) wraps = wraps || FColumns->Item(i)->Wordwrap;
  // Without a wrapping column the rows keep the default height set by the load.
  if (!wraps) return;
  TCanvas* canvas = static_cast<TCustomForm*>(Parent())->Canvas();
  TDropDownItems* items = FAdvDropDown->Items();
  const auto wrapped = [&](Integer Col, const String& Text) {
    canvas->Font()->Assign(FColumns->Item(Col)->Font());
    // The width is held at the column's and the height is what comes back, grown by the line
    // breaks.
    TRect rc(0, 0, ColWidths(Col), 500);
    DrawText(canvas->Handle(), Text.c_str(), Integer(Text.size()), &rc, DT_CALCRECT | DT_WORDBREAK);
    return rc.Height();
  };
  // Item r sizes row r + 1, so three items set rows 1 to 3 and the header keeps its height. The
  // second bound stops at the grid's last row if the list has more items than were loaded.
  for (Integer r = 0; r < items->Count() && r + 1 < RowCount(); ++r)
    SetRowHeights(r + 1, DropDownLists::RowContentHeight(items->Item(r), FColumns.get(), FColumns->Count(), FImages, wrapped));
}

// ---- Painting ------------------------------------------------------------------------------

TAdvColGrid::TCellLook TAdvColGrid::CellLook(Integer ACol, Integer ARow) {
  TCellLook look;
  look.Text = Cells(ACol, ARow);
  TCanvas* canvas = Canvas();
  if (ACol < FColumns->Count() && ACol >= FixedCols()) {
    TDropDownColumn* column = FColumns->Item(ACol);
    look.Column = column;
    look.Color = column->Color;
    look.Alignment = column->Alignment;
    look.Wordwrap = column->Wordwrap;
    look.Ellipsis = column->Ellipsis;
    // The font is left on the canvas on purpose: DrawCellContent draws data text with whatever was
    // set here.
    canvas->Font()->Assign(column->Font());
    if (FAdvDropDown && ARow >= 1 && ARow - 1 < FAdvDropDown->Items()->Count()) {
      const TDropDownItem* item = FAdvDropDown->Items()->Item(ARow - 1);
      if (column->ColumnType == ctImage) look.ImageIndex = item->ImageIndex;
      // The item's text wins over the grid's own cell text, which remains for items that have no
      // such cell.
      if (item->HasCell(ACol)) look.Text = item->Cell(ACol);
    }
  } else {
    look.Color = Color();
    canvas->Font()->Assign(FHeaderFont.get());
  }
  // Runs last, so the handler sees the final text and can replace it. It gets the grid row, in
  // which the first item is 1, not 0.
  if (FAdvDropDown && FAdvDropDown->OnDropDownGetItemText) FAdvDropDown->OnDropDownGetItemText(FAdvDropDown, ACol, ARow, look.Text);
  return look;
}

void TAdvColGrid::DrawCellBackground(const TCellLook& Look, TRect R, bool Fixed, bool Selected, Byte Sides) {
  TCanvas* canvas = Canvas();
  if (!Fixed && !Selected) {
    // The pen takes the fill colour, so the rectangle shows no border of its own.
    canvas->Pen()->SetColor(Look.Color);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Look.Color);
    canvas->Rectangle(R);
  } else if (!Fixed) {
    if (FAdvDropDown) {
      FAdvDropDown->DrawSelection(canvas, R, Look.Color, Sides);
    } else {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(clActiveCaption);
      canvas->FillRect(R);
    }
  } else if (HeaderColor == clNone || HeaderColorTo == clNone) {
    // A gradient needs both colours; with either one clNone the header is filled plainly with
    // HeaderColor.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(HeaderColor);
    canvas->FillRect(R);
  } else {
    FillGradientBands(canvas, HeaderColor, HeaderColorTo, 80, R, false);
  }
}

void TAdvColGrid::DrawCellLines(TRect R, bool Fixed) {
  TCanvas* canvas = Canvas();
  Integer d = 1;
  if (Fixed) {
    canvas->Pen()->SetColor(FixedLineColor);
    canvas->Pen()->SetWidth(1);
  } else {
    if (FGridLineWidth > 0) canvas->Pen()->SetColor(LineColor);
    canvas->Pen()->SetWidth(FGridLineWidth);
    // Shifts the line inward by half its width, as a wide pen spreads to both sides: width 1 gives
    // 1, width 3 gives 2. Header lines keep 1, whatever the grid's line width is.
    d = (FGridLineWidth + 1) / 2;
  }
  if (!Fixed && FGridLineWidth <= 0) return;
  const TGridOptions o = Options();
  if ((o.Contains(goHorzLine) && !Fixed) || (o.Contains(goFixedHorzLine) && Fixed)) {
    canvas->MoveTo(R.Left - d + 1, R.Bottom - d);
    canvas->LineTo(R.Right - d + 1, R.Bottom - d);
  }
  if ((o.Contains(goVertLine) && !Fixed) || (o.Contains(goFixedVertLine) && Fixed)) {
    // Right-to-left reading moves the vertical line one pixel to the right.
    const Integer x = UseRightToLeftReading() ? R.Right - d + 1 : R.Right - d;
    canvas->MoveTo(x, R.Bottom - d);
    canvas->LineTo(x, R.Top - d);
  }
}

void TAdvColGrid::DrawCellContent(TCellLook& Look, TRect R, bool Fixed, bool Selected) {
  TCanvas* canvas = Canvas();
  TRect content(R.Left + FGridLineWidth, R.Top + FGridLineWidth, R.Right - FGridLineWidth, R.Bottom - FGridLineWidth);
  TRect text = content;
  if (FAdvDropDown && FAdvDropDown->Images() && Look.ImageIndex >= 0) {
    TCustomImageList* images = FAdvDropDown->Images();
    Integer y = content.Top;
    // Centres an image lower than the cell, so 16 pixels in a height of 20 start 2 down; a taller
    // one starts at the top.
    if (images->Height() < content.Height()) y += (content.Height() - images->Height()) / 2;
    images->Draw(canvas, content.Left + 2, y, Look.ImageIndex, true);
    // Leaves 2 pixels on each side of the image, so one 16 wide puts the text 20 from the content
    // edge.
    text.Left = content.Left + images->Width() + 4;
  } else {
    text.Left = content.Left + 2;
  }
  if (Look.Text.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  if (Fixed) canvas->Font()->Assign(FHeaderFont.get());
  // Has to come after the header font is assigned, since that would replace the colour too.
  if (Selected && FAdvDropDown) canvas->Font()->SetColor(FAdvDropDown->SelectionTextColor);
  UINT flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so wrapped text starts at the top of
  // the cell.
  flags |= Look.Wordwrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
  flags |= Look.Alignment == taRightJustify ? DT_RIGHT : Look.Alignment == taCenter ? DT_CENTER : DT_LEFT;
  if (Look.Ellipsis) flags |= DT_END_ELLIPSIS;
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  DrawText(canvas->Handle(), Look.Text.c_str(), Integer(Look.Text.size()), &text, flags);
}

void TAdvColGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (FAdvDropDown && FAdvDropDown->OnDropDownDrawItem)
    return FAdvDropDown->OnDropDownDrawItem(FAdvDropDown, ACol, ARow, Canvas(), ARect);
  // The cell's place in its row, for the rounded selection.
  const bool first = ACol == FixedCols(), last = ACol == ColCount() - 1;
  // 0 is a lone column, 1 the first, 2 the last and 3 one in between; three columns give 1, 3, 2.
  const Byte sides = first && last ? 0 : first ? 1 : last ? 2 : 3;
  // Whole cells (the view may cut the last ones), as the lines are drawn at their edges.
  const Integer w = ColWidths(ACol), h = RowHeights(ARow);
  // Right-to-left cells are anchored at their right edge, so the full width extends to the left.
  const TRect r = UseRightToLeftAlignment() ? TRect(ARect.Right - w, ARect.Top, ARect.Right, ARect.Top + h)
                                            : TRect(ARect.Left, ARect.Top, ARect.Left + w, ARect.Top + h);
  const bool fixed = AState.Contains(gdFixed);
  const bool selected = AState.Contains(gdSelected);
  TCellLook look = CellLook(ACol, ARow);
  if (fixed) {
    // A header cell shows its column's Header and no image, so what CellLook found for row 0 is
    // dropped, including a text set by the event.
    look.Text.clear();
    if (FAdvDropDown && ACol < FColumns->Count()) {
      look.ImageIndex = -1;
      look.Text = FColumns->Item(ACol)->Header;
    }
  }
  DrawCellBackground(look, r, fixed, selected, sides);
  DrawCellLines(r, fixed);
  DrawCellContent(look, r, fixed, selected);
}

// ---- Keys and the mouse --------------------------------------------------------------------

void TAdvColGrid::DoSelect() {
  if (OnSelect) OnSelect(this);
}

void TAdvColGrid::KeyDown(Word& Key, TShiftState Shift) {
  FConfirmSelection = true;
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) {
    // Alt with Up or Down is passed to the editor as its own key press, and the return keeps the
    // highlighted row from moving.
    if (FAdvDropDown) FAdvDropDown->Perform(WM_KEYDOWN, Key, 0);
    return;
  }
  // Copied first because the inherited handler receives Key by reference and may clear it.
  const Word key = Key;
  TStringGrid::KeyDown(Key, Shift);
  if (key == VK_RETURN) DoSelect();
}

// Claims arrows and Tab from dialog navigation, so Tab does not move the focus away; Dispatch then
// discards it.
void TAdvColGrid::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB; }

void TAdvColGrid::Dispatch(TMessage& Message) {
  // Tab stays out of the grid's navigation.
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_TAB) return;
  TStringGrid::Dispatch(Message);
}

bool TAdvColGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // Raised only while the inherited handler runs; the guard puts the earlier value back on return.
  TRestoreValue<bool> wheel(FMouseWheelSelection, true);
  FConfirmSelection = false;
  return TStringGrid::DoMouseWheelDown(Shift, MousePos);
}

bool TAdvColGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TRestoreValue<bool> wheel(FMouseWheelSelection, true);
  // Not restored on return: it stays false until a key or mouse press sets it again.
  FConfirmSelection = false;
  return TStringGrid::DoMouseWheelUp(Shift, MousePos);
}

void TAdvColGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FConfirmSelection = true;
  // Read before the inherited handler, which may move the current row to the clicked cell.
  FOldRow = Row();
  TStringGrid::MouseDown(Button, Shift, X, Y);
}

void TAdvColGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TStringGrid::MouseUp(Button, Shift, X, Y);
  Integer col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // Releasing over the header or outside the cells, where row stays below 1, selects nothing. The
  // second test still excludes row 0 when the grid has no fixed rows.
  if (row >= FixedRows() && row >= 1) DoSelect();
}

}  // namespace MultiColumn
