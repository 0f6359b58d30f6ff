#include "platform/ui/lists/Grids.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/lists/GridRegistration.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

TESSOR_IMPLEMENT_CLASS(TInplaceEdit, TCustomMaskEdit)
TESSOR_IMPLEMENT_CLASS(TCustomGrid, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TDrawGrid, TCustomGrid)
TESSOR_IMPLEMENT_CLASS(TStringGrid, TDrawGrid)

namespace {

[[noreturn]] void GridError(const char16_t* Msg) { throw EInvalidGridOperation(Msg); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetVisible(false);
}

void TInplaceEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
}

void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  {
    FLoading = true;
    TScopeExit loaded([this] { FLoading = false; });
    SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
    SetEditText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    SetMaxLength(FGrid->GetEditLimit());
  }
}

void TInplaceEdit::Move(const TRect& Loc) {
  SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
  BoundsChanged();
  SetVisible(true);
}

void TInplaceEdit::BoundsChanged() {}

void TInplaceEdit::Hide() {
  if (!Visible()) return;
  SetVisible(false);
}

bool TInplaceEdit::Visible() const { return TControl::Visible(); }

void TInplaceEdit::Deselect() { SetSelLength(0); }

void TInplaceEdit::SendToParent(Word& Key, TShiftState Shift) {
  if (!FGrid) return;
  FGrid->KeyDown(Key, Shift);
  Key = 0;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (Key == 0 || !FGrid) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const Integer len = GetTextLen();
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      SendToParent(Key, Shift);
      break;
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) SendToParent(Key, Shift);
      break;
    // Insert alone and Ctrl+Delete are the grid's (rows), not the text's.
    case VK_INSERT:
      if (Shift.Empty()) SendToParent(Key, Shift);
      break;
    case VK_DELETE:
      if (Shift == TShiftState{ssCtrl}) SendToParent(Key, Shift);
      break;
    case VK_HOME:
    case VK_END:
      if (ctrl) SendToParent(Key, Shift);
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // Leaves the cell only from the text's edge the key points past.
      bool towardStart = (Key == VK_LEFT) != UseRightToLeftAlignment();
      if (ctrl || (SelLength() == 0 && ((towardStart && SelStart() == 0) || (!towardStart && SelStart() >= len))))
        SendToParent(Key, Shift);
      break;
    }
    default:
      break;
  }
}

void TInplaceEdit::KeyPress(Char& Key) {
  if (FGrid && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    FGrid->KeyPress(Key);
    return;
  }
  if (FGrid && Key >= 32 && !FGrid->CanEditModify()) {
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEdit::Change() {
  TCustomMaskEdit::Change();
  if (FGrid && !FLoading && FGrid->EditorMode()) FGrid->UpdateText();
}

void TInplaceEdit::CMWantSpecialKey(TMessage& Message) {
  Word key = Word(Message.WParam);
  if (key == VK_TAB && FGrid && FGrid->Options().Contains(goTabs)) {
    Message.Result = 1;
    return;
  }
  TCustomMaskEdit::CMWantSpecialKey(Message);
}

void TInplaceEdit::WMGetDlgCode(TMessage& Message) {
  TCustomMaskEdit::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FGrid && FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

// ---------------------------------------------------------------------------------------------
// TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FColWidths.assign(size_t(FColCount), FDefaultColWidth);
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount) {
  const Integer oldCols = FColCount, oldRows = FRowCount;
  FColCount = NewColCount;
  FRowCount = NewRowCount;
  FColWidths.resize(size_t(NewColCount), FDefaultColWidth);
  if (!FRowHeights.empty()) FRowHeights.resize(size_t(NewRowCount), FDefaultRowHeight);
  auto clampCoord = [&](TGridCoord& c) {
    c.X = std::max(std::min(c.X, FColCount - 1), std::min(FFixedCols, FColCount - 1));
    c.Y = std::max(std::min(c.Y, FRowCount - 1), std::min(FFixedRows, FRowCount - 1));
  };
  clampCoord(FCurrent);
  clampCoord(FAnchor);
  clampCoord(FTopLeft);
  SizeChanged(oldCols, oldRows);
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::InsertRowHeights(Integer Index, Integer Count) {
  if (FRowHeights.empty() || Count <= 0 || Index < 0 || size_t(Index) > FRowHeights.size()) return;
  FRowHeights.insert(FRowHeights.begin() + Index, size_t(Count), FDefaultRowHeight);
  FRowHeights.resize(size_t(FRowCount), FDefaultRowHeight);
  UpdateScrollRange();
}

void TCustomGrid::DeleteRowHeights(Integer Index, Integer Count) {
  if (FRowHeights.empty() || Count <= 0 || Index < 0 || size_t(Index) >= FRowHeights.size()) return;
  size_t end = std::min(FRowHeights.size(), size_t(Index) + size_t(Count));
  size_t n = end - size_t(Index);
  FRowHeights.erase(FRowHeights.begin() + Index, FRowHeights.begin() + Integer(end));
  FRowHeights.insert(FRowHeights.end(), n, FDefaultRowHeight);
  UpdateScrollRange();
}

void TCustomGrid::InsertColWidths(Integer Index, Integer Count) {
  if (Count <= 0 || Index < 0 || size_t(Index) > FColWidths.size()) return;
  FColWidths.insert(FColWidths.begin() + Index, size_t(Count), FDefaultColWidth);
  FColWidths.resize(size_t(FColCount), FDefaultColWidth);
  UpdateScrollRange();
}

void TCustomGrid::DeleteColWidths(Integer Index, Integer Count) {
  if (Count <= 0 || Index < 0 || size_t(Index) >= FColWidths.size()) return;
  size_t end = std::min(FColWidths.size(), size_t(Index) + size_t(Count));
  size_t n = end - size_t(Index);
  FColWidths.erase(FColWidths.begin() + Index, FColWidths.begin() + Integer(end));
  FColWidths.insert(FColWidths.end(), n, FDefaultColWidth);
  UpdateScrollRange();
}

void TCustomGrid::SetColCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == FColCount) return;
  if (Value <= FFixedCols) FFixedCols = Value - 1;
  ChangeSize(Value, FRowCount);
}

void TCustomGrid::SetRowCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == FRowCount) return;
  if (Value <= FFixedRows) FFixedRows = Value - 1;
  ChangeSize(FColCount, Value);
}

void TCustomGrid::SetFixedCols(Integer Value) {
  if (Value == FFixedCols) return;
  if (Value < 0) GridError(u"Grid index out of range");
  if (Value >= FColCount) GridError(u"Fixed column count must be less than column count");
  FFixedCols = Value;
  FCurrent.X = std::max(FCurrent.X, Value);
  FAnchor.X = std::max(FAnchor.X, Value);
  FTopLeft.X = std::max(FTopLeft.X, Value);
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(Integer Value) {
  if (Value == FFixedRows) return;
  if (Value < 0) GridError(u"Grid index out of range");
  if (Value >= FRowCount) GridError(u"Fixed row count must be less than row count");
  FFixedRows = Value;
  FCurrent.Y = std::max(FCurrent.Y, Value);
  FAnchor.Y = std::max(FAnchor.Y, Value);
  FTopLeft.Y = std::max(FTopLeft.Y, Value);
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetDefaultColWidth(Integer Value) {
  FDefaultColWidth = Value;
  std::fill(FColWidths.begin(), FColWidths.end(), Value);
  ColWidthsChanged();
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value) {
  FDefaultRowHeight = Value;
  FRowHeights.clear();
  RowHeightsChanged();
  InvalidateGrid();
  UpdateScrollRange();
}

Integer TCustomGrid::ColWidths(Integer Index) const {
  if (Index < 0 || Index >= FColCount) return FDefaultColWidth;
  return FColWidths[size_t(Index)];
}

void TCustomGrid::SetColWidths(Integer Index, Integer Value) {
  if (Index < 0 || Index >= FColCount) GridError(u"Grid index out of range");
  if (FColWidths[size_t(Index)] == Value) return;
  FColWidths[size_t(Index)] = Value;
  ColWidthsChanged();
  InvalidateGrid();
  UpdateScrollRange();
}

Integer TCustomGrid::RowHeights(Integer Index) const {
  if (Index < 0 || Index >= FRowCount || FRowHeights.empty()) return FDefaultRowHeight;
  return FRowHeights[size_t(Index)];
}

void TCustomGrid::SetRowHeights(Integer Index, Integer Value) {
  if (Index < 0 || Index >= FRowCount) GridError(u"Grid index out of range");
  if (RowHeights(Index) == Value) return;
  if (FRowHeights.empty()) FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
  FRowHeights[size_t(Index)] = Value;
  RowHeightsChanged();
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetRowHeightList(std::vector<Integer> Heights) {
  Heights.resize(size_t(FRowCount), FDefaultRowHeight);
  if (std::all_of(Heights.begin(), Heights.end(), [this](Integer h) { return h == FDefaultRowHeight; }))
    Heights.clear();
  if (Heights == FRowHeights) return;
  FRowHeights = std::move(Heights);
  RowHeightsChanged();
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetGridLineWidth(Integer Value) {
  if (FGridLineWidth == Value) return;
  FGridLineWidth = Value;
  InvalidateGrid();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  if (FDefaultDrawing == Value) return;
  FDefaultDrawing = Value;
  InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

Integer TCustomGrid::GridWidth() const {
  Integer w = 0;
  for (Integer c : FColWidths) w += std::max(c, 0);
  return w;
}

Integer TCustomGrid::GridHeight() const {
  if (FRowHeights.empty()) return FRowCount * FDefaultRowHeight;
  Integer h = 0;
  for (Integer r : FRowHeights) h += std::max(r, 0);
  return h;
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (FOptions == Value) return;
  if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
  FOptions = Value;
  if (!FOptions.Contains(goEditing)) HideEditor();
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FFixedCols;
  InvalidateGrid();
}

TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
              std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  // Taken as given: a descendant may park the selection outside the grid.
  TGridRect old = Selection();
  const bool moved = Value.Right != FCurrent.X || Value.Bottom != FCurrent.Y;
  FAnchor = {Value.Left, Value.Top};
  FCurrent = {Value.Right, Value.Bottom};
  SelectionMoved(old);
  // The editor stands on the current cell and shows its text, wherever the cell went.
  if (moved) UpdateEdit();
}

void TCustomGrid::SelectionMoved(const TGridRect& OldSel) {
  if (!HandleAllocated()) return;
  InvalidateRect(OldSel);
  InvalidateRect(Selection());
}

void TCustomGrid::SetCol(Integer Value) {
  if (Value == FCurrent.X) return;
  MoveColRow(Value, FCurrent.Y, true, true);
}

void TCustomGrid::SetRow(Integer Value) {
  if (Value == FCurrent.Y) return;
  MoveColRow(FCurrent.X, Value, true, true);
}

void TCustomGrid::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) GridError(u"Grid index out of range");
  if (!SelectCell(ACol, ARow)) return;
  TGridRect old = Selection();
  const bool moved = ACol != FCurrent.X || ARow != FCurrent.Y;
  FCurrent = {ACol, ARow};
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FFixedCols;
  if (Show) ClampInView(FCurrent);
  SelectionMoved(old);
  if (moved) UpdateEdit();
}

void TCustomGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor) {
  MoveColRow(ACol, ARow, MoveAnchor, true);
}

Integer TCustomGrid::VisibleColCount() const {
  Integer avail = const_cast<TCustomGrid*>(this)->ClientWidth();
  for (Integer c = 0; c < FFixedCols; ++c) avail -= ColWidths(c);
  Integer n = 0;
  for (Integer c = FTopLeft.X; c < FColCount; ++c) {
    avail -= ColWidths(c);
    if (avail < 0) break;
    ++n;
  }
  return std::max(n, std::min(1, FColCount - FFixedCols));
}

Integer TCustomGrid::VisibleRowCount() const {
  Integer avail = const_cast<TCustomGrid*>(this)->ClientHeight();
  for (Integer r = 0; r < FFixedRows; ++r) avail -= RowHeights(r);
  if (FRowHeights.empty() && FDefaultRowHeight > 0) {
    Integer n = std::max(avail, 0) / FDefaultRowHeight;
    return std::max(std::min(n, FRowCount - FTopLeft.Y), std::min(1, FRowCount - FFixedRows));
  }
  Integer n = 0;
  for (Integer r = FTopLeft.Y; r < FRowCount; ++r) {
    avail -= RowHeights(r);
    if (avail < 0) break;
    ++n;
  }
  return std::max(n, std::min(1, FRowCount - FFixedRows));
}

void TCustomGrid::SetTopRow(Integer Value) {
  Value = std::max(std::min(Value, FRowCount - 1), FFixedRows);
  if (Value == FTopLeft.Y || Value < 0) return;
  FTopLeft.Y = Value;
  TopLeftChanged();
  InvalidateGrid();
  UpdateEdit();
  UpdateScrollPos();
}

void TCustomGrid::SetLeftCol(Integer Value) {
  Value = std::max(std::min(Value, FColCount - 1), FFixedCols);
  if (Value == FTopLeft.X || Value < 0) return;
  FTopLeft.X = Value;
  TopLeftChanged();
  InvalidateGrid();
  UpdateEdit();
  UpdateScrollPos();
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
  if (Coord.Y >= FFixedRows) {
    if (Coord.Y < FTopLeft.Y) {
      SetTopRow(Coord.Y);
    } else {
      // Scrolls until the row's bottom fits.
      Integer avail = ClientRowsHeight();
      for (Integer r = 0; r < FFixedRows; ++r) avail -= RowHeights(r);
      Integer top = FTopLeft.Y, used = 0;
      for (Integer r = top; r <= Coord.Y; ++r) used += RowHeights(r);
      while (used > avail && top < Coord.Y) used -= RowHeights(top++);
      if (top != FTopLeft.Y) SetTopRow(top);
    }
  }
  if (Coord.X >= FFixedCols) {
    if (Coord.X < FTopLeft.X) {
      SetLeftCol(Coord.X);
    } else {
      Integer avail = ClientWidth();
      for (Integer c = 0; c < FFixedCols; ++c) avail -= ColWidths(c);
      Integer left = FTopLeft.X, used = 0;
      for (Integer c = left; c <= Coord.X; ++c) used += ColWidths(c);
      while (used > avail && left < Coord.X) used -= ColWidths(left++);
      if (left != FTopLeft.X) SetLeftCol(left);
    }
  }
}

Integer TCustomGrid::ColumnLeft(Integer ACol) const {
  Integer x = 0;
  if (ACol < FFixedCols) {
    for (Integer c = 0; c < ACol; ++c) x += ColWidths(c);
    return x;
  }
  for (Integer c = 0; c < FFixedCols; ++c) x += ColWidths(c);
  if (ACol >= FTopLeft.X)
    for (Integer c = FTopLeft.X; c < ACol; ++c) x += ColWidths(c);
  else
    for (Integer c = ACol; c < FTopLeft.X; ++c) x -= ColWidths(c);
  return x;
}

Integer TCustomGrid::RowTop(Integer ARow) const {
  auto span = [&](Integer from, Integer to) {  // heights of rows from..to-1
    if (FRowHeights.empty()) return (to - from) * FDefaultRowHeight;
    Integer y = 0;
    for (Integer r = from; r < to; ++r) y += FRowHeights[size_t(r)];
    return y;
  };
  if (ARow < FFixedRows) return span(0, ARow);
  Integer y = span(0, FFixedRows);
  return ARow >= FTopLeft.Y ? y + span(FTopLeft.Y, ARow) : y - span(ARow, FTopLeft.Y);
}

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) return TRect();
  // Scrolled out of the view: an empty rectangle, as for a cell that is not shown.
  if ((ACol >= FFixedCols && ACol < FTopLeft.X) || (ARow >= FFixedRows && ARow < FTopLeft.Y)) return TRect();
  Integer w = ClientWidth(), h = ClientHeight();
  Integer x = ColumnLeft(ACol), y = 0;
  if (ARow < FTopLeft.Y || FRowHeights.empty()) {
    y = RowTop(ARow);
  } else {
    // Rows below the view are many in a long grid: the heights are added up to the client's foot.
    y = RowTop(FTopLeft.Y);
    for (Integer r = FTopLeft.Y; r < ARow && y < h; ++r) y += FRowHeights[size_t(r)];
  }
  if (x >= w || y >= h) return TRect();
  TRect r(x, y, std::min(x + ColWidths(ACol), w), std::min(y + RowHeights(ARow), h));
  if (UseRightToLeftAlignment()) {
    Integer l = w - r.Right, rr = w - r.Left;
    r.Left = l;
    r.Right = rr;
  }
  return r;
}

TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) {
  if (UseRightToLeftAlignment()) X = ClientWidth() - 1 - X;
  TGridCoord res{-1, -1};
  Integer x = 0;
  for (Integer c = 0; c < FFixedCols && res.X < 0; ++c) {
    if (X >= x && X < x + ColWidths(c)) res.X = c;
    x += ColWidths(c);
  }
  for (Integer c = FTopLeft.X; c < FColCount && res.X < 0 && x <= X; ++c) {
    if (X >= x && X < x + ColWidths(c)) res.X = c;
    x += ColWidths(c);
  }
  Integer y = 0;
  for (Integer r = 0; r < FFixedRows && res.Y < 0; ++r) {
    if (Y >= y && Y < y + RowHeights(r)) res.Y = r;
    y += RowHeights(r);
  }
  for (Integer r = FTopLeft.Y; r < FRowCount && res.Y < 0 && y <= Y; ++r) {
    if (Y >= y && Y < y + RowHeights(r)) res.Y = r;
    y += RowHeights(r);
  }
  if (res.X < 0 || res.Y < 0) return {-1, -1};
  return res;
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

// ---- Virtual defaults

bool TCustomGrid::SelectCell(Integer, Integer) { return true; }

void TCustomGrid::DrawCell(Integer, Integer, TRect, TGridDrawState) {}

bool TCustomGrid::IsActiveControl() {
  TCustomForm* form = GetParentForm(this);
  if (form && (form->ActiveControl() == this || (FInplaceEdit && form->ActiveControl() == FInplaceEdit))) return true;
  // The focus in the grid or in a window of its own (the editor).
  if (!HandleAllocated()) return false;
  for (HWND h = GetFocus(); h; h = GetParent(h))
    if (h == Handle()) return true;
  return false;
}

bool TCustomGrid::CanEditShow() {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
         !ComponentState().Contains(csDesigning) && FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows &&
         FCurrent.X < FColCount && FCurrent.Y < FRowCount &&
         (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

String TCustomGrid::GetEditText(Integer, Integer) { return String(); }
void TCustomGrid::SetEditText(Integer, Integer, const String&) {}

String TCustomGrid::GetEditMask(Integer ACol, Integer ARow) {
  String v;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, v);
  return v;
}

void TCustomGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::SizeChanged(Integer, Integer) {}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ColWidthsChanged() { UpdateEdit(); }
void TCustomGrid::RowHeightsChanged() { UpdateEdit(); }

void TCustomGrid::MoveColumn(Integer FromIndex, Integer ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
    GridError(u"Grid index out of range");
  Integer w = FColWidths[size_t(FromIndex)];
  FColWidths.erase(FColWidths.begin() + FromIndex);
  FColWidths.insert(FColWidths.begin() + ToIndex, w);
  ColumnMoved(FromIndex, ToIndex);
  InvalidateGrid();
}

void TCustomGrid::MoveRow(Integer FromIndex, Integer ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount)
    GridError(u"Grid index out of range");
  if (!FRowHeights.empty()) {
    Integer h = FRowHeights[size_t(FromIndex)];
    FRowHeights.erase(FRowHeights.begin() + FromIndex);
    FRowHeights.insert(FRowHeights.begin() + ToIndex, h);
  }
  RowMoved(FromIndex, ToIndex);
  InvalidateGrid();
}

void TCustomGrid::DeleteRow(Integer ARow) {
  if (ARow < 0 || ARow >= FRowCount) GridError(u"Grid index out of range");
  if (!FRowHeights.empty()) FRowHeights.erase(FRowHeights.begin() + ARow);
  if (!FRowHeights.empty()) FRowHeights.push_back(FDefaultRowHeight);
  SetRowCount(FRowCount - 1);
}

void TCustomGrid::DeleteColumn(Integer ACol) {
  if (ACol < 0 || ACol >= FColCount) GridError(u"Grid index out of range");
  FColWidths.erase(FColWidths.begin() + ACol);
  FColWidths.push_back(FDefaultColWidth);
  SetColCount(FColCount - 1);
}

// ---- Editor

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value) {
    ShowEditor();
  } else {
    HideEditor();
  }
}

void TCustomGrid::ShowEditor() {
  FEditorMode = true;
  UpdateEdit();
  // A cell that refused the editor leaves editor mode off, unless the editor is always shown.
  if (!FOptions.Contains(goAlwaysShowEditor) && !(FInplaceEdit && FInplaceEdit->Visible())) FEditorMode = false;
}

void TCustomGrid::ShowEditorChar(Char Ch) {
  ShowEditor();
  if (FInplaceEdit && FInplaceEdit->Visible()) {
    FInplaceEdit->SetText(String(1, Ch));
    FInplaceEdit->SetSelStart(1);
  }
}

void TCustomGrid::HideEditor() {
  FEditorMode = false;
  if (FInplaceEdit && FInplaceEdit->Visible()) {
    const bool hadFocus = FInplaceEdit->HandleAllocated() && GetFocus() == FInplaceEdit->Handle();
    FInplaceEdit->Hide();
    if (hadFocus && HandleAllocated() && CanFocus()) SetFocus();
  }
}

void TCustomGrid::UpdateText() {
  if (FInplaceEdit && FEditorMode) SetEditText(FCurrent.X, FCurrent.Y, FInplaceEdit->Text());
}

void TCustomGrid::InvalidateEditor() {
  if (FInplaceEdit && FInplaceEdit->Visible()) FInplaceEdit->UpdateContents();
}

void TCustomGrid::UpdateEdit() {
  if (!FEditorMode) return;
  if (!CanEditShow()) {
    if (FInplaceEdit) FInplaceEdit->Hide();
    return;
  }
  if (!HandleAllocated() || !Parent()) return;
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->FGrid = this;
    FInplaceEdit->SetParent(this);
  }
  TRect r = CellRect(FCurrent.X, FCurrent.Y);
  if (r.Width() <= 0 || r.Height() <= 0) {
    FInplaceEdit->Hide();
    return;
  }
  FInplaceEdit->SetBiDiMode(BiDiMode());
  FInplaceEdit->SetFont(Font());
  const bool reload = !FInplaceEdit->Visible() || FInplaceEdit->Grid() != this || FInplaceCell.X != FCurrent.X ||
                      FInplaceCell.Y != FCurrent.Y;
  if (reload) {
    // A cell's editor opens with its whole text selected.
    FInplaceEdit->UpdateContents();
    FInplaceEdit->SelectAll();
    FInplaceCell = FCurrent;
  }
  FInplaceEdit->Move(r);
  if (IsActiveControl() || GetFocus() == FInplaceEdit->Handle() || GetFocus() == Handle()) FInplaceEdit->SetFocus();
}

// ---- Invalidation

namespace {

// The last row and column at least partly in the client area, from the top-left cell on.
Integer LastShownRow(TCustomGrid* G) {
  const Integer h = G->ClientHeight();
  Integer y = 0, r = G->TopRow();
  for (Integer f = 0; f < G->FixedRows(); ++f) y += G->RowHeights(f);
  while (r + 1 < G->RowCount() && y + G->RowHeights(r) < h) y += G->RowHeights(r++);
  return r;
}

Integer LastShownCol(TCustomGrid* G) {
  const Integer w = G->ClientWidth();
  Integer x = 0, c = G->LeftCol();
  for (Integer f = 0; f < G->FixedCols(); ++f) x += G->ColWidths(f);
  while (c + 1 < G->ColCount() && x + G->ColWidths(c) < w) x += G->ColWidths(c++);
  return c;
}

}  // namespace

// Only the shown part of the cells is painted again: the fixed lines and the scrolled view. A
// change out of view (most of a long grid being filled) invalidates nothing.
void TCustomGrid::InvalidateRect(const TGridRect& ARect) {
  if (!HandleAllocated() || PaintHeld()) return;
  // Clips Lo..Hi to the fixed lines below Fixed and the view from First to Last.
  auto clip = [](Integer& Lo, Integer& Hi, Integer Fixed, Integer First, Integer Last) {
    if (Lo > Hi) std::swap(Lo, Hi);
    Lo = std::max(Lo, Integer(0));
    if (Lo >= Fixed && Lo < First) Lo = First;
    Hi = std::min(Hi, Last);
    if (Hi >= Fixed && Hi < First) Hi = Fixed - 1;
    return Lo <= Hi;
  };
  TGridRect g = ARect;
  if (!clip(g.Top, g.Bottom, FFixedRows, FTopLeft.Y, LastShownRow(this)) ||
      !clip(g.Left, g.Right, FFixedCols, FTopLeft.X, LastShownCol(this)))
    return;
  TRect a = CellRect(g.Left, g.Top), b = CellRect(g.Right, g.Bottom);
  if (a.Width() <= 0 || b.Width() <= 0) {
    Invalidate();
    return;
  }
  TRect u(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom));
  ::InvalidateRect(Handle(), &u, false);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow) { InvalidateRect({ACol, ARow, ACol, ARow}); }
void TCustomGrid::InvalidateRow(Integer ARow) { InvalidateRect({0, ARow, FColCount - 1, ARow}); }
void TCustomGrid::InvalidateCol(Integer ACol) { InvalidateRect({ACol, 0, ACol, FRowCount - 1}); }

void TCustomGrid::InvalidateGrid() {
  if (HandleAllocated() && !PaintHeld()) Invalidate();
}

// ---- Painting

void TCustomGrid::Paint() {
  TCanvas* cv = Canvas();
  const Integer w = ClientWidth(), h = ClientHeight();
  const TGridRect sel = Selection();
  const bool focused = HandleAllocated() && GetFocus() == Handle();
  auto paintRow = [&](Integer r) {
    auto paintCell = [&](Integer c) {
      TRect rc = CellRect(c, r);
      if (rc.Width() <= 0 || rc.Height() <= 0) return;
      TGridDrawState st;
      const bool fixed = c < FFixedCols || r < FFixedRows;
      if (fixed) st.Include(gdFixed);
      if (!fixed && c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom) st.Include(gdSelected);
      if (c == FCurrent.X && r == FCurrent.Y && focused) st.Include(gdFocused);
      if (FDefaultDrawing) {
        cv->Brush()->SetColor(fixed ? clBtnFace : (st.Contains(gdSelected) ? clHighlight : Color()));
        cv->FillRect(rc);
      }
      DrawCell(c, r, rc, st);
      if (FGridLineWidth > 0) {
        cv->Pen()->SetColor(fixed ? clBtnShadow : clSilver);
        cv->Pen()->SetWidth(FGridLineWidth);
        const bool vert = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
        const bool horz = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
        // A wide pen centres on its point, one pixel towards the left for an even width: right
        // to left the point moves so the line covers the mirror of its left-to-right pixels.
        Integer edge = UseRightToLeftAlignment() ? rc.Left + 1 - FGridLineWidth % 2 : rc.Right - 1;
        if (vert) {
          cv->MoveTo(edge, rc.Top);
          cv->LineTo(edge, rc.Bottom);
        }
        if (horz && DrawsBottomLine(c, r)) {
          cv->MoveTo(rc.Left, rc.Bottom - 1);
          cv->LineTo(rc.Right, rc.Bottom - 1);
        }
      }
    };
    for (Integer c = 0; c < FFixedCols; ++c) paintCell(c);
    for (Integer c = FTopLeft.X, x = ColumnLeft(FTopLeft.X); c < FColCount && x < w; x += ColWidths(c), ++c)
      paintCell(c);
  };
  for (Integer r = 0; r < FFixedRows; ++r) paintRow(r);
  for (Integer r = FTopLeft.Y, y = RowTop(FTopLeft.Y); r < FRowCount && y < h; y += RowHeights(r), ++r) paintRow(r);
  // The area past the last column and row.
  cv->Brush()->SetColor(Color());
  Integer gw = ColumnLeft(FColCount - 1) + ColWidths(FColCount - 1);
  Integer gh = RowTop(FRowCount - 1) + RowHeights(FRowCount - 1);
  if (gw < w) {
    TRect rest(gw, 0, w, h);
    if (UseRightToLeftAlignment()) rest = TRect(0, 0, w - gw, h);
    cv->FillRect(rest);
  }
  if (gh < h) cv->FillRect(TRect(0, gh, w, h));
}

// ---- Input

Integer TCustomGrid::PageRows(bool) const { return std::max(VisibleRowCount(), 1); }

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  TGridCoord target = FCurrent;
  Integer firstCol = FFixedCols, firstRow = FFixedRows;
  bool handled = true;
  Word k = Key;
  // What the user sees: under right-to-left alignment Left moves towards higher columns.
  if (UseRightToLeftAlignment()) {
    if (k == VK_LEFT) k = VK_RIGHT;
    else if (k == VK_RIGHT) k = VK_LEFT;
  }
  switch (k) {
    case VK_UP: target.Y -= 1; break;
    case VK_DOWN: target.Y += 1; break;
    case VK_LEFT: target.X -= 1; break;
    case VK_RIGHT: target.X += 1; break;
    case VK_PRIOR: target.Y -= PageRows(false); break;
    case VK_NEXT: target.Y += PageRows(true); break;
    case VK_HOME:
      if (ctrl) target.Y = firstRow;
      target.X = firstCol;
      break;
    case VK_END:
      if (ctrl) target.Y = FRowCount - 1;
      target.X = FColCount - 1;
      break;
    case VK_TAB:
      if (!FOptions.Contains(goTabs)) {
        handled = false;
        break;
      }
      if (Shift.Contains(ssShift)) {
        if (--target.X < firstCol) {
          target.X = FColCount - 1;
          if (--target.Y < firstRow) target.Y = FRowCount - 1;
        }
      } else if (++target.X >= FColCount) {
        target.X = firstCol;
        if (++target.Y >= FRowCount) target.Y = firstRow;
      }
      break;
    case VK_F2:
      EditorMode() ? void() : ShowEditor();
      Key = 0;
      return;
    default:
      handled = false;
      break;
  }
  if (!handled) return;
  Key = 0;
  KeyMoveTarget(k, target);
  target.X = std::max(firstCol, std::min(target.X, FColCount - 1));
  target.Y = std::max(firstRow, std::min(target.Y, FRowCount - 1));
  // A whole row selected has no column to move to: a sideways key leaves the view as it is.
  if (FOptions.Contains(goRowSelect)) target.X = FCurrent.X;
  if (target.X < 0 || target.Y < 0 || target == FCurrent) return;
  const bool wasEditing = FEditorMode;
  if (wasEditing && !FOptions.Contains(goAlwaysShowEditor)) HideEditor();
  MoveColRow(target.X, target.Y, !shift, true);
  if (wasEditing && FOptions.Contains(goAlwaysShowEditor)) ShowEditor();
}

void TCustomGrid::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  if (Key == VK_RETURN) {
    if (FEditorMode && !FOptions.Contains(goAlwaysShowEditor)) {
      HideEditor();
    } else if (!FEditorMode) {
      ShowEditor();
    }
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    if (FEditorMode && FInplaceEdit) {
      FInplaceEdit->UpdateContents();
      if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    }
    Key = 0;
    return;
  }
  if (Key >= 32 && FOptions.Contains(goEditing) && !FEditorMode && CanEditAcceptKey(Key)) {
    Char ch = Key;
    Key = 0;
    ShowEditorChar(ch);
  }
}

TGridState TCustomGrid::CalcSizingState(Integer X, Integer Y, Integer& Index) {
  Index = -1;
  const Integer w = ClientWidth();
  const Integer ux = UseRightToLeftAlignment() ? w - 1 - X : X;  // unmirrored
  Integer fixedH = 0, fixedW = 0;
  for (Integer r = 0; r < FFixedRows; ++r) fixedH += RowHeights(r);
  for (Integer c = 0; c < FFixedCols; ++c) fixedW += ColWidths(c);
  if (FOptions.Contains(goColSizing) && Y >= 0 && Y < fixedH) {
    auto near = [&](Integer c) {
      const Integer edge = ColumnLeft(c) + ColWidths(c);
      return ux >= edge - 3 && ux <= edge + 2;
    };
    for (Integer c = 0; c < FFixedCols; ++c)
      if (near(c)) Index = c;
    for (Integer c = FTopLeft.X, x = ColumnLeft(FTopLeft.X); c < FColCount && x <= ux + 3; x += ColWidths(c), ++c)
      if (near(c)) Index = c;
    if (Index >= 0) return gsColSizing;
  }
  if (FOptions.Contains(goRowSizing) && ux >= 0 && ux < fixedW) {
    auto near = [&](Integer r) {
      const Integer edge = RowTop(r) + RowHeights(r);
      return Y >= edge - 3 && Y <= edge + 2;
    };
    for (Integer r = 0; r < FFixedRows; ++r)
      if (near(r)) Index = r;
    for (Integer r = FTopLeft.Y, y = RowTop(FTopLeft.Y); r < FRowCount && y <= Y + 3; y += RowHeights(r), ++r)
      if (near(r)) Index = r;
    if (Index >= 0) return gsRowSizing;
  }
  return gsNormal;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && HandleAllocated() && GetFocus() != Handle() &&
      !(FInplaceEdit && FInplaceEdit->HandleAllocated() && GetFocus() == FInplaceEdit->Handle()))
    SetFocus();
  Integer sizeIndex = -1;
  const TGridState sizing = Button == mbLeft ? CalcSizingState(X, Y, sizeIndex) : gsNormal;
  if (sizing != gsNormal) {
    FGridState = sizing;
    FSizingIndex = sizeIndex;
    const Integer ux = UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X;
    if (sizing == gsColSizing) {
      FSizingPos = ux;
      FSizingOfs = ux - (ColumnLeft(sizeIndex) + ColWidths(sizeIndex));
    } else {
      FSizingPos = Y;
      FSizingOfs = Y - (RowTop(sizeIndex) + RowHeights(sizeIndex));
    }
  } else if (Button == mbLeft) {
    TGridCoord c = MouseCoord(X, Y);
    if (c.X >= FFixedCols && c.Y >= FFixedRows) {
      const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
      if (FEditorMode && c == FCurrent) {
        // A click into the edited cell stays with the editor.
      } else {
        if (FEditorMode && !FOptions.Contains(goAlwaysShowEditor)) HideEditor();
        MoveColRow(c.X, c.Y, !extend, true);
        if (FOptions.Contains(goRangeSelect) && !FOptions.Contains(goRowSelect)) FGridState = gsSelecting;
      }
    } else if (FOptions.Contains(goRowMoving) && c.X >= 0 && c.X < FFixedCols && c.Y >= FFixedRows) {
      FGridState = gsRowMoving;
      FMoveFrom = c;
      FMovePos = c.Y;
    } else if (FOptions.Contains(goColMoving) && c.Y >= 0 && c.Y < FFixedRows && c.X >= FFixedCols) {
      FGridState = gsColMoving;
      FMoveFrom = c;
      FMovePos = c.X;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGridCoord c = MouseCoord(X, Y);
  if (FGridState == gsColSizing)
    FSizingPos = UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X;
  else if (FGridState == gsRowSizing)
    FSizingPos = Y;
  else if (FGridState == gsSelecting && c.X >= FFixedCols && c.Y >= FFixedRows && !(c == FCurrent))
    MoveColRow(c.X, c.Y, false, true);
  else if (FGridState == gsRowMoving && c.Y >= FFixedRows)
    FMovePos = c.Y;
  else if (FGridState == gsColMoving && c.X >= FFixedCols)
    FMovePos = c.X;
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGridState st = FGridState;
  FGridState = gsNormal;
  // A sizing drag sets the size where the button goes up (never below 1 pixel).
  if (st == gsColSizing && FSizingIndex >= 0 && FSizingIndex < FColCount) {
    const Integer pos = UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X;
    SetColWidths(FSizingIndex, std::max(pos - FSizingOfs - ColumnLeft(FSizingIndex), 1));
  } else if (st == gsRowSizing && FSizingIndex >= 0 && FSizingIndex < FRowCount) {
    SetRowHeights(FSizingIndex, std::max(Y - FSizingOfs - RowTop(FSizingIndex), 1));
  }
  FSizingIndex = -1;
  if (st == gsRowMoving && FMovePos >= 0 && FMovePos != FMoveFrom.Y) MoveRow(FMoveFrom.Y, FMovePos);
  if (st == gsColMoving && FMovePos >= 0 && FMovePos != FMoveFrom.X) MoveColumn(FMoveFrom.X, FMovePos);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::DblClick() {
  TCustomControl::DblClick();
  if (FOptions.Contains(goEditing) && !FEditorMode) ShowEditor();
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  InvalidateCell(FCurrent.X, FCurrent.Y);
  if (FEditorMode && FInplaceEdit && FInplaceEdit->Visible() && FInplaceEdit->HandleAllocated())
    FInplaceEdit->SetFocus();
}

void TCustomGrid::WMSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == Handle() && SmallInt(Message.LParamLo()) == HTCLIENT &&
      (!Screen || Screen->Cursor() == crDefault)) {
    // The split cursor over a line a press would size, and all along while sizing.
    TGridState st = FGridState;
    if (st != gsColSizing && st != gsRowSizing) {
      DWORD pos = GetMessagePos();
      TPoint p = ScreenToClient(TPoint(SmallInt(LOWORD(pos)), SmallInt(HIWORD(pos))));
      Integer index = -1;
      st = CalcSizingState(p.X, p.Y, index);
    }
    if (st == gsColSizing || st == gsRowSizing) {
      ::SetCursor(CursorHandleOf(st == gsColSizing ? crHSplit : crVSplit));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WMSetCursor(Message);
}

void TCustomGrid::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

// ---------------------------------------------------------------------------------------------
// TDrawGrid

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

bool TDrawGrid::SelectCell(Integer ACol, Integer ARow) {
  bool ok = TCustomGrid::SelectCell(ACol, ARow);
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, ok);
  return ok;
}

void TDrawGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

String TDrawGrid::GetEditText(Integer ACol, Integer ARow) {
  String v;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
  return v;
}

void TDrawGrid::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

// ---------------------------------------------------------------------------------------------
// TGridCellRow

namespace {
// A row block this size or smaller is kept exactly as large as its texts (most rows); a larger
// one grows by half so that filling a wide row stays linear.
constexpr size_t kExactRowBlock = 256;
}  // namespace

TGridCellRow::TGridCellRow(const TGridCellRow& Other) {
  if (!Other.empty()) *this = Build(Other.size(), [&](size_t i) { return Other[i]; });
}

TGridCellRow& TGridCellRow::operator=(const TGridCellRow& Other) {
  if (this != &Other) *this = TGridCellRow(Other);
  return *this;
}

TGridCellRow& TGridCellRow::operator=(TGridCellRow&& Other) noexcept {
  if (this != &Other) {
    std::free(FBlock);
    FBlock = Other.FBlock;
    Other.FBlock = nullptr;
  }
  return *this;
}

TGridCellRow::~TGridCellRow() { std::free(FBlock); }

void TGridCellRow::clear() {
  std::free(FBlock);
  FBlock = nullptr;
}

template <class F>
TGridCellRow TGridCellRow::Build(size_t Count, F TextOf) {
  TGridCellRow row;
  if (Count == 0) return row;
  size_t total = 0;
  for (size_t i = 0; i < Count; ++i) total += TextOf(i).size();
  if (Count > UINT32_MAX || total > UINT32_MAX) throw std::length_error("grid row too long");
  row.Reserve(sizeof(TBlock) + Count * sizeof(uint32_t) + total * sizeof(Char));
  row.FBlock->Count = uint32_t(Count);
  uint32_t* e = Ends(row.FBlock);
  Char* t = Text(row.FBlock);
  uint32_t at = 0;
  for (size_t i = 0; i < Count; ++i) {
    const StringView s = TextOf(i);
    if (!s.empty()) std::memcpy(t + at, s.data(), s.size() * sizeof(Char));
    at += uint32_t(s.size());
    e[i] = at;
  }
  return row;
}

void TGridCellRow::Reserve(size_t Bytes, bool Ample) {
  if (FBlock && Bytes <= FBlock->Capacity) return;
  if (Bytes > UINT32_MAX) throw std::length_error("grid row too long");
  size_t cap = Bytes;
  if (Ample) cap = std::max({Bytes, size_t(FBlock ? FBlock->Capacity : 0) * 2, size_t(64)});
  else if (FBlock && Bytes > kExactRowBlock) cap = std::max(Bytes, size_t(FBlock->Capacity) + FBlock->Capacity / 2);
  cap = std::min(cap, size_t(UINT32_MAX));
  auto* b = static_cast<TBlock*>(std::realloc(FBlock, cap));
  if (!b) throw std::bad_alloc();
  if (!FBlock) b->Count = 0;
  b->Capacity = uint32_t(cap);
  FBlock = b;
}

void TGridCellRow::Grow(size_t Count) {
  const size_t n = size();
  if (Count <= n) return;
  if (Count > UINT32_MAX) throw std::length_error("grid row too long");
  const size_t total = TextLength();
  Reserve(sizeof(TBlock) + Count * sizeof(uint32_t) + total * sizeof(Char));
  uint32_t* e = Ends(FBlock);
  // The texts move up behind the longer list of ends.
  std::memmove(e + Count, e + n, total * sizeof(Char));
  std::fill(e + n, e + Count, uint32_t(total));
  FBlock->Count = uint32_t(Count);
}

size_t TGridCellRow::UsedBytes() const {
  return FBlock ? sizeof(TBlock) + FBlock->Count * sizeof(uint32_t) + TextLength() * sizeof(Char) : 0;
}

void TGridCellRow::Fit() {
  if (!FBlock) return;
  const size_t used = UsedBytes();
  // Blocks under the allocator's own rounding are left as they are.
  if (FBlock->Capacity < used + 16) return;
  auto* b = static_cast<TBlock*>(std::realloc(FBlock, used));
  if (!b) return;  // a block that cannot shrink keeps its room
  b->Capacity = uint32_t(used);
  FBlock = b;
}

void TGridCellRow::Set(size_t Index, StringView Value, bool Ample) {
  if (FBlock && !Value.empty()) {
    const char* p = reinterpret_cast<const char*>(Value.data());
    const char* b = reinterpret_cast<const char*>(FBlock);
    if (p >= b && p < b + FBlock->Capacity) {  // a text of this row: copied first, the block may move
      const String copy(Value);
      Set(Index, copy, Ample);
      return;
    }
  }
  // A cell past the end (a row filled left to right) takes its room in one step, not one for
  // the longer list of ends and another for the text.
  if (Index >= size())
    Reserve(sizeof(TBlock) + (Index + 1) * sizeof(uint32_t) + (TextLength() + Value.size()) * sizeof(Char), Ample);
  Grow(Index + 1);
  const size_t n = FBlock->Count, total = TextLength();
  const size_t from = Index ? Ends(FBlock)[Index - 1] : 0, to = Ends(FBlock)[Index];
  if (to - from == Value.size() && Value.size() == 0) return;
  const size_t newTotal = total - (to - from) + Value.size();
  if (newTotal > UINT32_MAX) throw std::length_error("grid row too long");
  Reserve(sizeof(TBlock) + n * sizeof(uint32_t) + newTotal * sizeof(Char), Ample);
  uint32_t* e = Ends(FBlock);
  Char* t = Text(FBlock);
  std::memmove(t + from + Value.size(), t + to, (total - to) * sizeof(Char));
  if (!Value.empty()) std::memcpy(t + from, Value.data(), Value.size() * sizeof(Char));
  const uint32_t grown = uint32_t(Value.size()), shrunk = uint32_t(to - from);
  for (size_t i = Index; i < n; ++i) e[i] = e[i] - shrunk + grown;
  // A large block that lost most of its texts gives the room back.
  const size_t used = sizeof(TBlock) + n * sizeof(uint32_t) + newTotal * sizeof(Char);
  if (FBlock->Capacity > kExactRowBlock && used < FBlock->Capacity / 4) *this = TGridCellRow(*this);
}

void TGridCellRow::SetRange(size_t Index, std::span<const String> Values, bool Ample) {
  if (!empty()) {
    // The room the row ends with is taken once; then each cell as Set of it.
    size_t count = size(), total = TextLength();
    for (size_t i = 0; i < Values.size(); ++i) {
      const size_t old = Get(Index + i).size();
      if (Values[i].empty() && old == 0) continue;
      count = std::max(count, Index + i + 1);
      total = total - old + Values[i].size();
    }
    if (count <= UINT32_MAX && total <= UINT32_MAX)
      Reserve(sizeof(TBlock) + count * sizeof(uint32_t) + total * sizeof(Char));
    for (size_t i = 0; i < Values.size(); ++i)
      if (!Values[i].empty() || !Get(Index + i).empty()) Set(Index + i, Values[i], Ample);
    return;
  }
  size_t count = 0;
  for (size_t i = Values.size(); i > 0; --i)
    if (!Values[i - 1].empty()) {
      count = Index + i;
      break;
    }
  if (count == 0) return;
  *this = Build(count, [&](size_t i) { return i < Index ? StringView() : StringView(Values[i - Index]); });
}

void TGridCellRow::resize(size_t Count) {
  const size_t n = size();
  if (Count >= n) {
    Grow(Count);
  } else if (Count == 0) {
    clear();
  } else {
    *this = Build(Count, [&](size_t i) { return (*this)[i]; });
  }
}

void TGridCellRow::insert(size_t Index, size_t Count) {
  const size_t n = size();
  if (Count == 0) return;
  if (Index >= n) {
    Grow(Index + Count);
    return;
  }
  *this = Build(n + Count, [&](size_t i) {
    return i < Index ? (*this)[i] : i < Index + Count ? StringView() : (*this)[i - Count];
  });
}

void TGridCellRow::erase(size_t Index, size_t Count) {
  const size_t n = size();
  if (Index >= n || Count == 0) return;
  Count = std::min(Count, n - Index);
  *this = Build(n - Count, [&](size_t i) { return i < Index ? (*this)[i] : (*this)[i + Count]; });
}

void TGridCellRow::Exchange(size_t Index1, size_t Index2) {
  Grow(std::max(Index1, Index2) + 1);
  if (Index1 == Index2) return;
  *this = Build(size(), [&](size_t i) {
    return (*this)[i == Index1 ? Index2 : i == Index2 ? Index1 : i];
  });
}

// ---------------------------------------------------------------------------------------------
// TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

TGridRowData& TStringGrid::RowFor(Integer ARow) {
  ++FStorageVersion;
  if (size_t(ARow) >= FRows.size()) FRows.resize(size_t(ARow) + 1);
  return FRows[size_t(ARow)];
}

StringView TStringGrid::CellRef(Integer ACol, Integer ARow) const {
  if (ACol < 0 || ARow < 0) GridError(u"Grid index out of range");
  if (size_t(ARow) >= FRows.size()) return StringView();
  return FRows[size_t(ARow)].Cells.Get(size_t(ACol));
}

String TStringGrid::Cells(Integer ACol, Integer ARow) const { return String(CellRef(ACol, ARow)); }

void TStringGrid::SetCells(Integer ACol, Integer ARow, const String& Value) {
  if (ACol < 0 || ARow < 0) GridError(u"Grid index out of range");
  if (Value.empty() && CellRef(ACol, ARow).empty()) return;
  RowFor(ARow).Cells.Set(size_t(ACol), Value, FBulkLoad > 0);
  if (HandleAllocated()) InvalidateCell(ACol, ARow);
}

void TStringGrid::SetRowCells(Integer FromCol, Integer ARow, std::span<const String> Values) {
  if (FromCol < 0 || ARow < 0) GridError(u"Grid index out of range");
  if (Values.empty()) return;
  if (size_t(ARow) >= FRows.size()) {
    // A row that would get no cell is not made, as SetCells leaves it.
    if (std::all_of(Values.begin(), Values.end(), [](const String& v) { return v.empty(); })) return;
  }
  RowFor(ARow).Cells.SetRange(size_t(FromCol), Values, FBulkLoad > 0);
  if (HandleAllocated())
    for (size_t i = 0; i < Values.size(); ++i) InvalidateCell(FromCol + Integer(i), ARow);
}

void TStringGrid::EndBulkLoad() {
  if (FBulkLoad > 0 && --FBulkLoad == 0) {
    // Fitting moves the texts.
    ++FStorageVersion;
    for (TGridRowData& r : FRows) r.Cells.Fit();
  }
}

TObject* TStringGrid::Objects(Integer ACol, Integer ARow) const {
  if (ACol < 0 || ARow < 0) GridError(u"Grid index out of range");
  if (size_t(ARow) >= FRows.size()) return nullptr;
  const TGridRowData& row = FRows[size_t(ARow)];
  return size_t(ACol) < row.Objects.size() ? row.Objects[size_t(ACol)] : nullptr;
}

void TStringGrid::SetObjects(Integer ACol, Integer ARow, TObject* Value) {
  if (ACol < 0 || ARow < 0) GridError(u"Grid index out of range");
  if (!Value && !Objects(ACol, ARow)) return;
  TGridRowData& row = RowFor(ARow);
  if (size_t(ACol) >= row.Objects.size()) row.Objects.resize(size_t(ACol) + 1, nullptr);
  row.Objects[size_t(ACol)] = Value;
}

Integer TStringGrid::StorageColCount() const {
  size_t n = 0;
  for (const TGridRowData& r : FRows) n = std::max({n, r.Cells.size(), r.Objects.size()});
  return Integer(n);
}

TGridRowData TStringGrid::TakeRow(Integer ARow) {
  if (ARow < 0) GridError(u"Grid index out of range");
  if (size_t(ARow) >= FRows.size()) return {};
  ++FStorageVersion;
  TGridRowData d = std::move(FRows[size_t(ARow)]);
  FRows[size_t(ARow)].Clear();
  return d;
}

void TStringGrid::PutRow(Integer ARow, TGridRowData Data) {
  if (ARow < 0) GridError(u"Grid index out of range");
  RowFor(ARow) = std::move(Data);
  if (HandleAllocated()) InvalidateRow(ARow);
}

void TStringGrid::InsertStorageRows(Integer Index, Integer Count) {
  if (Index < 0 || Count <= 0) return;
  ++FStorageVersion;
  if (size_t(Index) > FRows.size()) {
    FRows.resize(size_t(Index));
  }
  FRows.insert(FRows.begin() + Index, size_t(Count), TGridRowData());
}

void TStringGrid::DeleteStorageRows(Integer Index, Integer Count) {
  if (Index < 0 || Count <= 0 || size_t(Index) >= FRows.size()) return;
  ++FStorageVersion;
  size_t end = std::min(FRows.size(), size_t(Index) + size_t(Count));
  FRows.erase(FRows.begin() + Index, FRows.begin() + Integer(end));
}

void TStringGrid::ExchangeStorageRows(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index2 < 0) GridError(u"Grid index out of range");
  RowFor(std::max(Index1, Index2));
  std::swap(FRows[size_t(Index1)], FRows[size_t(Index2)]);
}

void TStringGrid::InsertStorageCols(Integer Index, Integer Count) {
  if (Index < 0 || Count <= 0) return;
  ++FStorageVersion;
  for (TGridRowData& r : FRows) {
    if (size_t(Index) < r.Cells.size()) r.Cells.insert(size_t(Index), size_t(Count));
    if (size_t(Index) < r.Objects.size()) r.Objects.insert(r.Objects.begin() + Index, size_t(Count), nullptr);
  }
}

void TStringGrid::DeleteStorageCols(Integer Index, Integer Count) {
  if (Index < 0 || Count <= 0) return;
  ++FStorageVersion;
  for (TGridRowData& r : FRows) {
    r.Cells.erase(size_t(Index), size_t(Count));
    if (size_t(Index) < r.Objects.size())
      r.Objects.erase(r.Objects.begin() + Index,
                      r.Objects.begin() + Integer(std::min(r.Objects.size(), size_t(Index + Count))));
  }
}

void TStringGrid::ExchangeStorageCols(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index2 < 0) GridError(u"Grid index out of range");
  ++FStorageVersion;
  const size_t hi = size_t(std::max(Index1, Index2));
  for (TGridRowData& r : FRows) {
    if (r.Cells.size() > size_t(std::min(Index1, Index2)) || r.Cells.size() > hi)
      r.Cells.Exchange(size_t(Index1), size_t(Index2));
    if (!r.Objects.empty()) {
      if (r.Objects.size() <= hi) r.Objects.resize(hi + 1, nullptr);
      std::swap(r.Objects[size_t(Index1)], r.Objects[size_t(Index2)]);
    }
  }
}

void TStringGrid::ClearStorageRow(Integer ARow) {
  ++FStorageVersion;
  if (ARow >= 0 && size_t(ARow) < FRows.size()) FRows[size_t(ARow)].Clear();
}

String TStringGrid::GetEditText(Integer ACol, Integer ARow) {
  String v = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
  return v;
}

void TStringGrid::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (!OnDrawCell && DefaultDrawing()) {
    TCanvas* cv = Canvas();
    cv->Font()->SetColor(AState.Contains(gdSelected) && !AState.Contains(gdFixed) ? clHighlightText : Font()->Color());
    cv->Brush()->SetStyle(bsClear);
    TRect r = ARect;
    String text = Cells(ACol, ARow);
    TTextFormat fmt{tfSingleLine, tfVerticalCenter};
    fmt.Include(UseRightToLeftAlignment() ? tfRight : tfLeft);
    if (UseRightToLeftReading()) fmt.Include(tfRtlReading);
    r.Left += 2;
    r.Right -= 2;
    cv->TextRect(r, text, fmt);
    cv->Brush()->SetStyle(bsSolid);
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TStringGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  ++FStorageVersion;
  // Moves the column's cells through the exchanges of neighbours.
  if (FromIndex < ToIndex)
    for (Integer c = FromIndex; c < ToIndex; ++c) ExchangeStorageCols(c, c + 1);
  else
    for (Integer c = FromIndex; c > ToIndex; --c) ExchangeStorageCols(c, c - 1);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
  RowFor(std::max(FromIndex, ToIndex));
  TGridRowData d = std::move(FRows[size_t(FromIndex)]);
  FRows.erase(FRows.begin() + FromIndex);
  FRows.insert(FRows.begin() + ToIndex, std::move(d));
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::DeleteRow(Integer ARow) {
  if (ARow < 0 || ARow >= RowCount()) GridError(u"Grid index out of range");
  ++FStorageVersion;
  // The row goes to the end of the grid's rows, where the shrinking count leaves it behind.
  if (size_t(ARow) < FRows.size()) {
    TGridRowData d = std::move(FRows[size_t(ARow)]);
    FRows.erase(FRows.begin() + ARow);
    d.Clear();
    if (size_t(RowCount() - 1) <= FRows.size()) FRows.insert(FRows.begin() + (RowCount() - 1), std::move(d));
  }
  TDrawGrid::DeleteRow(ARow);
}

void TStringGrid::DeleteColumn(Integer ACol) {
  if (ACol < 0 || ACol >= ColCount()) GridError(u"Grid index out of range");
  ++FStorageVersion;
  DeleteStorageCols(ACol, 1);
  TDrawGrid::DeleteColumn(ACol);
}

void TStringGrid::ChangeSize(Integer NewColCount, Integer NewRowCount) {
  // Cells beyond the counts read as empty: what was read of them holds no longer.
  ++FStorageVersion;
  TDrawGrid::ChangeSize(NewColCount, NewRowCount);
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitGridsUnit() {
  RegisterClassProps<TDrawGrid>([](TPropRegistrar<TDrawGrid>& r) { PublishDrawGridProps(r); });
  RegisterClassProps<TStringGrid>([](TPropRegistrar<TStringGrid>& r) { PublishDrawGridProps(r); });
  RegisterClasses({TInplaceEdit::StaticClass(), TCustomGrid::StaticClass(), TDrawGrid::StaticClass(),
                   TStringGrid::StaticClass()});
}

void DoneGridsUnit() {
  for (TClass c : {TStringGrid::StaticClass(), TDrawGrid::StaticClass(), TCustomGrid::StaticClass(),
                   TInplaceEdit::StaticClass()})
    UnRegisterClass(c);
}
