// The string grid's scroll bars: the scroll types, the flat look, bars kept shown, proportional
// thumbs, the thumb hint and the grid's handling of WM_HSCROLL, WM_VSCROLL and WM_GETDLGCODE.
#include "grid/core/model/ScrollBars.h"

#include <algorithm>
#include <cmath>

#include "grid/core/model/ScrollControl.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/ScrollControls.h"

TESSOR_IMPLEMENT_CLASS(TGridScrollBars, TComponent)

namespace {

// The grid's bars run their thumbs over 0..127.
constexpr Integer ThumbScale = 127;
// Thickness of the thin bars of ssMetro.
constexpr Integer ThinBarSize = 6;

bool HasHorz(TScrollStyle S) { return S == ssHorizontal || S == ssBoth; }
bool HasVert(TScrollStyle S) { return S == ssVertical || S == ssBoth; }

Integer MulDivRound(Integer A, Integer B, Integer C) {
  if (C == 0) return -1;
  return Integer(std::llround(double(A) * double(B) / double(C)));
}

}  // namespace

TGridScrollBars* FindGridScrollBars(TRavUvuzovOvaz* Grid) {
  for (Integer i = 0; i < Grid->ComponentCount(); ++i)
    if (auto* s = dynamic_cast<TGridScrollBars*>(Grid->Components(i))) return s;
  return nullptr;
}

TGridScrollBars* GridScrollBars(TRavUvuzovOvaz* Grid) {
  if (TGridScrollBars* s = FindGridScrollBars(Grid)) return s;
  return new TGridScrollBars(Grid);
}

TGridScrollBars::TGridScrollBars(TRavUvuzovOvaz* AGrid) : TComponent(AGrid), FGrid(AGrid) {}

// Freed with the grid, whose window (and its flat look) goes with it; the hint window and the
// thin bars are the grid's components too.
TGridScrollBars::~TGridScrollBars() = default;

// ---- Settings

void TGridScrollBars::SetScrollType(TScrollType Value) {
  if (FScrollType == Value) return;
  FScrollType = Value;
  if (Value == ssFlat || Value == ssEncarta) {
    InitFlat();
    ApplyStyles();
    ApplyColors();
    ApplyWidths();
    ShowFlatBars();
  } else {
    DoneFlat();
  }
  // The thin bars replace the window's bars; the user's ScrollBars stays as it was.
  if (FGrid->HandleAllocated()) {
    if (Value == ssMetro) MakeThinBars();
    else FreeThinBars();
    FGrid->UpdateScrollRange();
  }
  ApplyStyles();
}

void TGridScrollBars::SetScrollColor(TColor Value) {
  FScrollColor = Value;
  ApplyColors();
}

void TGridScrollBars::SetScrollWidth(Integer Value) {
  FScrollWidth = std::max(0, Value);
  ApplyWidths();
}

void TGridScrollBars::SetScrollBarAlways(TScrollBarAlways Value) {
  if (FScrollBarAlways == Value) return;
  FScrollBarAlways = Value;
  FGrid->UpdateScrollRange();
}

void TGridScrollBars::SetScrollProportional(bool Value) {
  FScrollProportional = Value;
  if (Value) {
    ProportionalThumb(false);
    ProportionalThumb(true);
  } else if (FIsFlat && FScrollType == ssNormal && FGrid->HandleAllocated()) {
    DoneFlat();
    SCROLLINFO info;
    info.fMask = SIF_PAGE;
    info.nPage = 0;
    SetScrollInfo(FGrid->Handle(), SB_HORZ, &info, true);
    SetScrollInfo(FGrid->Handle(), SB_VERT, &info, true);
  }
}

// ---- The flat look

void TGridScrollBars::InitFlat() {
  if (!FGrid->HandleAllocated()) return;
  FIsFlat = InitializeFlatSB(FGrid->Handle());
}

void TGridScrollBars::DoneFlat() {
  const bool was = FIsFlat;
  FIsFlat = false;
  if (was && FGrid->HandleAllocated()) UninitializeFlatSB(FGrid->Handle());
}

void TGridScrollBars::ApplyStyles() {
  if (!FIsFlat || FScrollType == ssMetro) return;
  const Integer mode = FScrollType == ssFlat ? FSB_FLAT_MODE : FScrollType == ssEncarta ? FSB_ENCARTA_MODE
                                                                                       : FSB_REGULAR_MODE;
  FlatSB_SetScrollProp(FGrid->Handle(), WSB_PROP_VSTYLE, mode, true);
  FlatSB_SetScrollProp(FGrid->Handle(), WSB_PROP_HSTYLE, mode, true);
}

void TGridScrollBars::ApplyColors() {
  if (!FIsFlat || FScrollColor == clNone) return;
  const intptr_t c = intptr_t(ColorToRGB(FScrollColor));
  FlatSB_SetScrollProp(FGrid->Handle(), WSB_PROP_VBKGCOLOR, c, true);
  FlatSB_SetScrollProp(FGrid->Handle(), WSB_PROP_HBKGCOLOR, c, true);
}

void TGridScrollBars::ApplyWidths() {
  if (!FIsFlat) return;
  FlatSB_SetScrollProp(FGrid->Handle(), WSB_PROP_CXVSCROLL, FScrollWidth, true);
  FlatSB_SetScrollProp(FGrid->Handle(), WSB_PROP_CYHSCROLL, FScrollWidth, true);
}

void TGridScrollBars::ShowFlatBars() {
  if (!FIsFlat) return;
  // The bars follow the content as the window's bars do; a bar the user switched off stays off.
  FGrid->UpdateScrollRange();
}

// ---- The thin scroll indicators of ssMetro

void TGridScrollBars::MakeThinBars() {
  auto make = [this](TScrollDirection Direction) {
    auto* bar = new TScrollControl(FGrid);
    bar->SetDirection(Direction);
    bar->SetDoubleBuffered(true);
    if (Direction == sdVertical) {
      bar->SetWidth(ThinBarSize);
      bar->SetAlign(alRight);
    } else {
      bar->SetHeight(ThinBarSize);
      bar->SetAlign(alBottom);
    }
    bar->SetParent(FGrid);
    return bar;
  };
  if (!FThinVert) FThinVert = make(sdVertical);
  if (!FThinHorz) FThinHorz = make(sdHorizontal);
  BarsUpdated();
}

void TGridScrollBars::FreeThinBars() {
  delete FThinVert;
  FThinVert = nullptr;
  delete FThinHorz;
  FThinHorz = nullptr;
}

void TGridScrollBars::TopLeftMoved() {
  if (!FThinVert && !FThinHorz) return;
  BarsUpdated();
}

// ---- What the platform grid asks

bool TGridScrollBars::AlwaysShown(Integer Bar) const {
  if (FScrollType == ssMetro) return false;
  if (Bar == SB_VERT) return FScrollBarAlways == saVert || FScrollBarAlways == saBoth;
  return FScrollBarAlways == saHorz || FScrollBarAlways == saBoth;
}

bool TGridScrollBars::Replaced(Integer) const { return FScrollType == ssMetro && (FThinVert || FThinHorz); }

void TGridScrollBars::BarsUpdated() {
  if (FScrollProportional) {
    ProportionalThumb(false);
    ProportionalThumb(true);
  }
  if (!FThinVert && !FThinHorz) return;
  // The indicators lie over the grid's edges whether a thumb shows or not (the grid shows
  // through them); a direction the user's ScrollBars leaves out has none.
  const TScrollStyle user = FGrid->ScrollBars();
  if (FThinVert) {
    FThinVert->SetVisible(HasVert(user));
    FThinVert->Invalidate();
  }
  if (FThinHorz) {
    FThinHorz->SetVisible(HasHorz(user));
    FThinHorz->Invalidate();
  }
}

void TGridScrollBars::WindowCreated() {
  if (FScrollType == ssFlat || FScrollType == ssEncarta) {
    InitFlat();
    ApplyStyles();
    ApplyColors();
    ApplyWidths();
    ShowFlatBars();
  } else if (FScrollType == ssMetro) {
    MakeThinBars();
    FGrid->UpdateScrollRange();
  }
}

// ---- Proportional thumbs

void TGridScrollBars::ProportionalThumb(bool Horz) {
  if (!FScrollProportional || !FGrid->HandleAllocated() || FGrid->LockUpdate()) return;
  if (FGrid->ComponentState().Contains(csLoading) || FGrid->ComponentState().Contains(csDesigning)) return;
  const Integer lw = FGrid->GridLineWidth();
  const Integer fixed = Horz ? FGrid->TBaseGrid::FixedCols() : FGrid->TBaseGrid::FixedRows();
  const Integer count = Horz ? FGrid->ColCount() : FGrid->RowCount();
  const Integer first = Horz ? FGrid->LeftCol() : FGrid->TopRow();
  auto size = [&](Integer i) { return Horz ? FGrid->ColWidths(i) : FGrid->RowHeights(i); };
  Integer b = lw, c = lw, d = lw;
  for (Integer i = 0; i < fixed; ++i) b += lw + size(i);
  for (Integer i = fixed; i < count; ++i) {
    c += lw + size(i);
    if (i < first) d += lw + size(i);
  }
  const Integer extent = Horz ? FGrid->Width() : FGrid->Height();
  if (!Horz && (FGrid->VisibleRowCount() + fixed >= count || c == 0)) return;
  if (c == 0) return;
  const float e = float(extent - b) / float(c);
  if (e >= 0.9999f) return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = Integer(std::lround((e + 127.0f) / (1.0f - e)));
  info.nPage = UINT(std::max(0, info.nMax - 126));
  const Integer bar = Horz ? SB_HORZ : SB_VERT;
  if (Horz) info.nPos = extent < c ? Integer(std::lround(double(d) / double(c - extent) * 128.0)) : GetScrollPos(FGrid->Handle(), bar);
  else info.nPos = extent >= c ? ThumbScale : Integer(std::lround(double(d) / double(c - extent) * 128.0));
  SetScrollInfo(FGrid->Handle(), bar, &info, true);
  if (Horz && !(FScrollBarAlways == saHorz || FScrollBarAlways == saBoth)) {
    Integer total = 0;
    for (Integer i = 0; i < count; ++i) total += size(i);
    const bool keep = total >= extent && HasHorz(FGrid->ScrollBars());
    if (!keep) ShowScrollBar(FGrid->Handle(), SB_HORZ, false);
  }
}

// ---- Scroll messages

Integer TGridScrollBars::ThumbTarget(bool Horz, Integer Pos) const {
  if (Horz) {
    const Integer fc = FGrid->TBaseGrid::FixedCols();
    return MulDivRound(Pos, FGrid->ColCount() - FGrid->VisibleColCount() - fc, ThumbScale) + fc;
  }
  const Integer fr = FGrid->TBaseGrid::FixedRows();
  return MulDivRound(Pos, FGrid->RowCount() - FGrid->VisibleRowCount() - fr, ThumbScale) + fr;
}

void TGridScrollBars::ShowScrollHint(bool Horz, Integer Target) {
  String text = String(Horz ? u"Col : " : u"Row : ") + IntToStr(Target);
  if (OnScrollHint) OnScrollHint(FGrid, Target, text);
  FHintText = text;
  if (!FGrid->HandleAllocated()) return;
  // The markup window where there is one: an OnScrollHint text may be markup.
  if (!FHintWindow) FHintWindow = GridHTMLHintWindowClass ? GridHTMLHintWindowClass(FGrid) : new THintWindow(FGrid);
  FHintWindow->SetColor(FGrid->HintColor());
  TRect r = FHintWindow->CalcHintRect(100, text, nullptr);
  TPoint p;
  GetCursorPos(&p);
  p.X += 10;
  FHintWindow->ActivateHint(TRect(p.X, p.Y, p.X + r.Width(), p.Y + r.Height()), text);
}

void TGridScrollBars::HideScrollHint() {
  FHintText.clear();
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

void TGridScrollBars::HandleScroll(TMessage& Message) {
  const bool horz = Message.Msg == WM_HSCROLL;
  const Word code = Word(Message.WParamLo());
  const Integer pos = Integer(SmallInt(Message.WParamHi()));
  if (FGrid->ComponentState().Contains(csDesigning)) {
    FGrid->TBaseGrid::WMScroll(Message);
    return;
  }
  const bool hints = horz ? (FScrollHints == shHorizontal || FScrollHints == shBoth)
                          : (FScrollHints == shVertical || FScrollHints == shBoth);
  const Integer target = ThumbTarget(horz, pos);
  if (hints) {
    if (code == SB_ENDSCROLL) HideScrollHint();
    else if (code == SB_THUMBTRACK) ShowScrollHint(horz, target);
  }
  if (code == SB_THUMBTRACK && FScrollSynch) {
    if (horz) FGrid->SetLeftCol(std::clamp(target, FGrid->TBaseGrid::FixedCols(), std::max(FGrid->TBaseGrid::FixedCols(), FGrid->MaxTopLeft().X)));
    else FGrid->SetTopRow(std::clamp(target, FGrid->TBaseGrid::FixedRows(), std::max(FGrid->TBaseGrid::FixedRows(), FGrid->MaxTopLeft().Y)));
  }
  const bool searchBar = !horz && FGrid->SearchPanelHeight() > 0;
  const Integer lastRow = FGrid->RowCount() - 1;
  auto lastRowClear = [this, lastRow] {
    const TRect r = FGrid->CellRect(0, lastRow);
    return !r.IsEmpty() && r.Bottom < FGrid->ClientHeight() - FGrid->SearchPanelHeight() + 2;
  };
  if (searchBar && (code == SB_LINEDOWN || code == SB_ENDSCROLL) && lastRowClear()) {
    Message.Result = 0;
  } else {
    if (horz && FGrid->TBaseGrid::FixedCols() == 0 && target >= FGrid->Col()) FGrid->HideInplaceEdit();
    FGrid->TBaseGrid::WMScroll(Message);
    if (searchBar) {
      const bool atEnd = FGrid->TopRow() == FGrid->RowCount() - FGrid->VisibleRowCount();
      if (code == SB_LINEUP && atEnd) FGrid->SetTopRow(std::max(FGrid->TBaseGrid::FixedRows(), FGrid->TopRow() - 1));
      else if ((code == SB_LINEDOWN || code == SB_ENDSCROLL) && atEnd) FGrid->ScrollClearOfSearchPanel();
    }
  }
  if (horz && code == SB_ENDSCROLL) {
    if (FGrid->UseRightToLeftAlignment() && FGrid->MergeCount() > 0) FGrid->Invalidate();
    if (FGrid->ColCount() == 1) FGrid->Repaint();
  }
  // A check box cell needs no editor while the view moves; the floating footer follows.
  if (FGrid->HasCheckBox(FGrid->DisplayToRealCol(FGrid->Col()), FGrid->Row())) FGrid->HideEditor();
  if (FGrid->FooterPanel() && FGrid->FooterPanel()->Visible()) FGrid->FooterPanel()->Repaint();
  TopLeftMoved();
}

// ---- The scroll bar over a cell with a scroll bar

void TRavUvuzovOvaz::PlaceCellScrollBar(Integer ACol, Integer ARow) {
  const bool inGrid = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
  const Integer realCol = inGrid ? RealColIndex(ACol) : -1;
  TCellGraphic* g = inGrid ? GetCellGraphic(realCol, ARow) : nullptr;
  // The bar shows only while the cell's text is taller than its page, as the cell paints it.
  const bool wanted = g && g->CellType() == ctScrollbar && g->CellAngle() < g->CellErrFrom();
  if (!wanted) {
    FScrollCell = TGridCoord{-1, -1};
    if (FCellScrollBar) FCellScrollBar->SetVisible(false);
    return;
  }
  if (FCellScrollBar && FCellScrollBar->Visible() && FScrollCell.X == realCol && FScrollCell.Y == ARow) return;
  if (!FCellScrollBar) {
    FCellScrollBar = new TScrollBar(this);
    FCellScrollBar->SetKind(sbVertical);
    FCellScrollBar->SetVisible(false);
    FCellScrollBar->SetParent(this);
    FCellScrollBar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) { CellScrollBarScrolled(Code, Pos); };
  }
  FScrollCell = TGridCoord{realCol, ARow};
  const Integer page = std::max(0, g->CellAngle()), range = g->CellErrFrom();
  FCellScrollBar->SetParams(std::clamp(g->CellIndex(), 0, range - page), 0, range);
  FCellScrollBar->SetPageSize(page);
  // Over the strip the cell paints its bar in: at the cell's trailing edge, its left one when
  // reading right to left.
  const TRect r = CellRect(ACol, ARow);
  const Integer lw = GridLineWidth(), w = GetSystemMetrics(SM_CXVSCROLL);
  const Integer left = UseRightToLeftAlignment() ? r.Left + lw : r.Right - w - lw;
  FCellScrollBar->SetBounds(left, r.Top + lw, w, std::max(0, r.Height() - 2 * lw));
  FCellScrollBar->SetVisible(true);
}

void TRavUvuzovOvaz::CellScrollBarScrolled(TScrollCode Code, Integer& Pos) {
  if (!FCellScrollBar || FScrollCell.X < 0 || FScrollCell.Y >= RowCount()) return;
  TCellGraphic* g = GetCellGraphic(FScrollCell.X, FScrollCell.Y);
  if (!g || g->CellType() != ctScrollbar) return;
  const Integer range = g->CellErrFrom();
  // Kept where the cell can show it: the last position puts the text's end at the page's end.
  const Integer last = std::max(0, range - std::max(0, g->CellAngle()));
  const Integer now = std::clamp(g->CellIndex(), 0, last);
  Integer p = now;
  switch (Code) {
    case scLineUp: p -= 10; break;
    case scLineDown: p += 10; break;
    case scPageUp: p -= 100; break;
    case scPageDown: p += 100; break;
    case scPosition:
    case scTrack: p = Pos; break;
    case scTop: p = 0; break;
    case scBottom: p = last; break;
    default: break;
  }
  p = std::clamp(p, 0, last);
  Pos = p;
  if (p == g->CellIndex()) return;
  SetScrollPosition(FScrollCell.X, FScrollCell.Y, p);
  // The event names the cell as the pointer found it: its shown column.
  DoScrollCell(RealToDisplayCol(FScrollCell.X), FScrollCell.Y, p, 0, range);
}

// ---- The grid's overrides

void TRavUvuzovOvaz::WMScroll(TMessage& Message) {
  // A child control's scroll bar sends its own handle: that message goes to the child.
  if (Message.LParam != 0) {
    TBaseGrid::WMScroll(Message);
    return;
  }
  GridScrollBars(this)->HandleScroll(Message);
}

void TRavUvuzovOvaz::WMGetDlgCode(TMessage& Message) {
  TBaseGrid::WMGetDlgCode(Message);
  if (FNavigation->AutoGotoWhenSorted() || !Options().Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

// A grid whose scroll settings were never touched has the platform's bars.
bool TRavUvuzovOvaz::ScrollBarAlwaysShown(Integer Bar) {
  TGridScrollBars* s = FindGridScrollBars(this);
  return s && s->AlwaysShown(Bar);
}

bool TRavUvuzovOvaz::ScrollBarReplaced(Integer Bar) {
  TGridScrollBars* s = FindGridScrollBars(this);
  return s && s->Replaced(Bar);
}

void TRavUvuzovOvaz::ScrollBarsUpdated() {
  if (TGridScrollBars* s = FindGridScrollBars(this)) s->BarsUpdated();
}
