/*
 * Lays out, paints and steers a grid of equal cells, and scrolls it inside a smaller window.
 * UpdateLayout is the hub: it gets one cell size for the whole list, has LayoutSelectorCells place
 * the cells, stores the rectangles in the items and resizes the list to hold them. Painting, hit
 * tests and scrolling read those stored rectangles, so after items change they are out of date
 * until UpdateLayout runs again. Mouse input and the stepping calls end in SetItemIndex or
 * SetItemHot, which refuse disabled items. A selection travels from the list's OnItemSelect to the
 * wrapper, which raises its own event.
 */
#include "dropdown/parts/ItemSelector.h"

#include <algorithm>

#include "drawing/CellDrawing.h"
#include "drawing/MarkupText.h"
#include "dropdown/edit/DropDownDrawing.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"

TESSOR_IMPLEMENT_CLASS(TCustomItemSelector, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TAdvCustomItemSelector, TScrollingWinControl)

TPoint SelectorCellSize(TItemLayout Layout, TPoint Picture, TPoint Caption) {
  const Integer pw = Picture.X, ph = Picture.Y, ch = Caption.Y;
  const Integer cw = Caption.X > 0 ? Caption.X + 4 : 0;
  // These match the defaults of FItemOffSetX, FItemOffSetY and FCaptionGap, which the drawing
  // uses. Change one side alone and the content no longer fits its cell.
  const Integer padX = 4, padY = 4, gap = 4;
  if (Layout == ilCaptionLeft || Layout == ilCaptionRight) {
    // Side by side, widths add up and the higher part sets the height. A 14 x 14 picture with a 50
    // x 13 caption gives 8 + 14 + 4 + 54 = 80 wide and 14 + 8 = 22 high.
    Integer w = 2 * padX;
    if (pw > 0) w += pw;
    if (pw > 0 && cw > 0) w += gap;
    if (cw > 0) w += cw;
    return TPoint(w, std::max(ch, ph) + 2 * padY);
  }
  // Stacked, heights add up and the wider part sets the width. The same picture and caption give 8
  // + 14 + 4 + 13 = 39 high and 54 + 8 = 62 wide.
  Integer h = 2 * padY;
  if (ph > 0) h += ph;
  if (ph > 0 && ch >= 1) h += gap;
  if (ch >= 1) h += ch;
  return TPoint(std::max(cw, pw) + 2 * padX, h);
}

std::vector<TRect> LayoutSelectorCells(Integer Count, TPoint CellSize, Integer Columns, TPoint Origin,
                                       bool RightToLeft, TPoint& PanelSize) {
  std::vector<TRect> cells;
  if (Count <= 0) {
    // An empty list still gets a size, so its panel does not shrink to nothing.
    PanelSize = TPoint(100, 50);
    return cells;
  }
  const Integer w = CellSize.X, h = CellSize.Y, columns = std::max<Integer>(Columns, 1);
  Integer x = Origin.X, y = Origin.Y, maxX = x, inRow = 0;
  for (Integer i = 0; i < Count; ++i) {
    cells.emplace_back(x, y, x + w, y + h);
    // Tracks the left edge of the rightmost cell, not the column count, so a list with fewer items
    // than columns gets a panel just wide enough for them.
    maxX = std::max(maxX, x);
    if (++inRow < columns) {
      x += w;
    } else {
      x = Origin.X, y += h, inRow = 0;
    }
  }
  // Takes the bottom from the last cell because y has already moved on when the last row is full.
  // Three 80 x 22 cells in 2 columns from (2, 2) end at x 162 and y 46, so the panel is 164 x 48.
  // Mirrored in it, the first cell moves from 2..82 to 82..162.
  PanelSize = TPoint(maxX + w + Origin.X, cells.back().Bottom + Origin.Y);
  if (RightToLeft)
    for (TRect& r : cells) r = TRect(PanelSize.X - r.Right, r.Top, PanelSize.X - r.Left, r.Bottom);
  return cells;
}

TCustomItemSelector::TCustomItemSelector(TComponent* AOwner)
    : TCustomControl(AOwner),
      FAdvItemSelector(dynamic_cast<TAdvCustomItemSelector*>(AOwner)),
      FItemAppearance(std::make_unique<TItemAppearance>()) {
  // The cast works although the wrapper is still being built: it creates the list in its own
  // constructor body, when its dynamic type is already the wrapper class.
  if (!FAdvItemSelector) throw Exception(u"Invalid parent");
  SetParentColor(true);
  // With no items yet, this gives the panel its empty size.
  UpdateLayout();
}

TCustomItemSelector::~TCustomItemSelector() = default;

void TCustomItemSelector::SetSelectorType(TSelectorType Value) {
  if (Value == FSelectorType) return;
  FSelectorType = Value;
  UpdateLayout();
}

void TCustomItemSelector::SetColumns(Integer Value) {
  if (Value < 1 || Value == FColumns) return;
  FColumns = Value;
  UpdateLayout();
}

void TCustomItemSelector::SetColorBoxWidth(Integer Value) {
  if (Value == FColorBoxWidth) return;
  FColorBoxWidth = Value;
  UpdateLayout();
}

void TCustomItemSelector::SetColorBoxHeight(Integer Value) {
  if (Value == FColorBoxHeight) return;
  FColorBoxHeight = Value;
  UpdateLayout();
}

void TCustomItemSelector::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  // The image list is not owned. The wrapper's Notification resets this pointer when the image
  // list is removed.
  FImages = Value;
  UpdateLayout();
}

TRect TCustomItemSelector::GetItemArea() {
  TRect r = ClientRect();
  return TRect(r.Left + FOffSetX, r.Top + FOffSetY, r.Right - FOffSetX, r.Bottom - FOffSetY);
}

namespace {

TGraphic* SelectorItemPicture(const TSelectorItem& Item) {
  TGraphic* g = Item.Image ? Item.Image->Graphic() : nullptr;
  // A picture object without content counts as no picture, so the item falls back to its
  // image-list image.
  return g && !g->Empty() ? g : nullptr;
}

}  // namespace

// The order of choice here must stay the same as in DrawPicture, or the space reserved would
// belong to a different picture than the one drawn.
TPoint TCustomItemSelector::PictureSize(const TSelectorItem& Item) const {
  if (FSelectorType == stColor) return TPoint(FColorBoxWidth, FColorBoxHeight);
  if (TGraphic* g = SelectorItemPicture(Item)) return TPoint(g->Width(), g->Height());
  if (FImages && Item.ImageIndex >= 0) return TPoint(FImages->Width(), FImages->Height());
  return TPoint(0, 0);
}

TPoint TCustomItemSelector::GetItemSize() {
  TPoint size(0, 0);
  // The wrapper's handler comes before the list's own. Whichever is used supplies the whole cell
  // size, starting from (0, 0), and no measuring is done.
  const TItemSizeEvent& sizeEvent = FAdvItemSelector && FAdvItemSelector->OnItemSize ? FAdvItemSelector->OnItemSize : OnItemSize;
  if (sizeEvent) {
    sizeEvent(this, size);
    return size;
  }
  TPoint picture(0, 0), caption(0, 0);
  for (const TSelectorItem& item : FItems) {
    const TPoint p = PictureSize(item);
    picture = TPoint(std::max(picture.X, p.X), std::max(picture.Y, p.Y));
  }
  // Until the window handle exists, captions count as 0 x 0 and the cells fit the pictures alone.
  // A later UpdateLayout is needed for the captions to count.
  if (HandleAllocated()) {
    TCanvas* c = Canvas();
    c->Font()->Assign(FItemAppearance->Font());
    for (const TSelectorItem& item : FItems) {
      TPoint extent(0, 0);
      DrawHtmlCaption(c, item.Caption, TRect(0, 0, 1000, 500), FImages, false, Handle(), extent);
      caption = TPoint(std::max(caption.X, extent.X), std::max(caption.Y, extent.Y));
    }
  }
  return SelectorCellSize(FItemLayout, picture, caption);
}

void TCustomItemSelector::UpdateLayout() {
  TPoint panel;
  if (FItems.empty()) {
    LayoutSelectorCells(0, TPoint(), FColumns, TPoint(), false, panel);
  } else {
    // Cells may have moved under the mouse, so the highlight is dropped until the next mouse move
    // or hot step sets it.
    FItemHot = -1;
    const TPoint cell = GetItemSize();
    const TRect area = GetItemArea();
    const std::vector<TRect> cells = LayoutSelectorCells(ItemCount(), cell, FColumns, TPoint(area.Left, area.Top),
                                                         UseRightToLeftAlignment(), panel);
    for (size_t i = 0; i < cells.size(); ++i) FItems[i].Rect = cells[i];
  }
  // Keeps the position and takes the full size of all the cells, which is what the wrapper scrolls
  // over.
  SetBounds(Left(), Top(), panel.X, panel.Y);
  Invalidate();
}

TRect TCustomItemSelector::GetItemRect(Integer Index) const {
  if (Index < 0 || Index >= ItemCount()) return TRect(-1, -1, -1, -1);
  return FItems[Index].Rect;
}

// Right and bottom edges are exclusive, so a point on the border between two neighbours belongs to
// one of them: with cells at 2..82 and 82..162, x = 82 hits the second. Disabled items are found
// too, and callers check Enabled themselves.
Integer TCustomItemSelector::ItemAtPos(TPoint P) const {
  for (Integer i = 0; i < ItemCount(); ++i)
    if (const TRect& r = FItems[i].Rect; P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return i;
  return -1;
}

Integer TCustomItemSelector::GetVisibleItemCount() const {
  const Integer cellHeight = FItems.empty() ? 0 : FItems[0].Rect.Height();
  // The list is as high as all its rows together, so the height that limits what can be seen is
  // the parent's.
  const TControl* view = Parent() ? static_cast<const TControl*>(Parent()) : this;
  return SelectorVisibleItemCount(view->Height(), false, cellHeight, FColumns, ItemCount());
}

// A disabled or too large index leaves the selection as it was. A negative one clears it without
// raising OnItemSelect. Selecting the current item again does raise the event, so a second press
// on it still counts as a choice.
void TCustomItemSelector::SetItemIndex(Integer Value) {
  if (Value >= 0 && Value < ItemCount() && !FItems[Value].Enabled) return;
  if (Value >= ItemCount()) return;
  if (FItemIndex >= 0 && FItemIndex != Value) {
    FItemIndex = -1;
    Invalidate();
  }
  FItemIndex = std::max<Integer>(Value, -1);
  if (FItemIndex < 0) return;
  Invalidate();
  if (OnItemSelect) OnItemSelect(this);
}

void TCustomItemSelector::SetItemHot(Integer Value) {
  if (Value == FItemHot || Value >= ItemCount()) return;
  // Refusing a disabled item leaves the old highlight in place; a caller that wants it gone passes
  // -1.
  if (Value >= 0 && !FItems[Value].Enabled) return;
  FItemHot = std::max<Integer>(Value, -1);
  Invalidate();
}

void TCustomItemSelector::SelectFirst() {
  if (!FItems.empty()) SetItemIndex(0);
}

void TCustomItemSelector::SelectLast() {
  if (!FItems.empty()) SetItemIndex(ItemCount() - 1);
}

void TCustomItemSelector::StepSelection(Integer Delta) {
  if (FItems.empty()) return;
  // With nothing selected, a step in either direction starts at the first item. From there steps
  // stop at the ends and do not wrap, and a disabled neighbour is refused by SetItemIndex, so the
  // selection stays put.
  if (FItemIndex < 0) return SetItemIndex(0);
  const Integer next = FItemIndex + Delta;
  if (next >= 0 && next < ItemCount()) SetItemIndex(next);
}

void TCustomItemSelector::StepHot(Integer Delta) {
  if (FItems.empty()) return;
  if (FItemHot < 0) return SetItemHot(0);
  const Integer next = FItemHot + Delta;
  if (next >= 0 && next < ItemCount()) SetItemHot(next);
}

void TCustomItemSelector::SelectNext() { StepSelection(1); }
void TCustomItemSelector::SelectPrevious() { StepSelection(-1); }
void TCustomItemSelector::HotNext() { StepHot(1); }
void TCustomItemSelector::HotPrevious() { StepHot(-1); }

bool TCustomItemSelector::LookupItem(const String& Text) {
  for (Integer i = 0; i < ItemCount(); ++i) {
    String plain;
    HTMLStripTags(FItems[i].Caption, plain);
    // Text is compared as given, so the caller must pass it in upper case: "RE" finds a caption of
    // "<b>Red</b>", "re" does not. An empty Text matches the first item.
    if (UpperCase(Trim(plain)).starts_with(Text)) {
      SetItemIndex(i);
      return true;
    }
  }
  return false;
}

void TCustomItemSelector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const Integer i = ItemAtPos(TPoint(X, Y));
  if (i >= 0 && FItems[i].Enabled) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const Integer i = ItemAtPos(TPoint(X, Y));
  if (i < 0) return SetItemHot(-1);
  // Moves within the hot cell end here, so they do not cancel the hint again and again.
  if (i == FItemHot) return;
  // Passes -1 for a disabled item because SetItemHot would ignore its index and leave the previous
  // cell lit.
  SetItemHot(FItems[i].Enabled ? i : -1);
  // The new item's hint replaces the one showing.
  SetHint(FItems[i].Hint);
  if (Application) Application->CancelHint();
}

void TCustomItemSelector::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  // No mouse moves arrive once the pointer is outside, so the highlight has to be cleared here.
  SetItemHot(-1);
}

void TCustomItemSelector::Paint() {
  TCustomControl::Paint();
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  for (Integer i = 0; i < ItemCount(); ++i) DrawItem(i, c);
}

void TCustomItemSelector::DrawItemBackground(Integer Index, TCanvas* Canvas, const TRect& R) {
  const TItemAppearance* a = FItemAppearance.get();
  TColor border = a->BorderColor, top = a->BorderColorTop, bottom = a->BorderColorBottom, edge = a->EdgeColor;
  TColor color = clNone, colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  auto state = [&](TColor C, TColor CTo, TColor M, TColor MTo, TColor StateBorder) {
    color = C, colorTo = CTo, mirror = M, mirrorTo = MTo;
    // A border colour of its own for the state replaces the whole four-part border. Clearing top
    // also steers the drawing below to the simple bordered fill.
    if (StateBorder != clNone) border = StateBorder, top = bottom = edge = clNone;
  };
  const bool hot = Index == FItemHot, selected = Index == FItemIndex;
  if (hot) state(a->ColorHot, a->ColorHotTo, a->ColorMirrorHot, a->ColorMirrorHotTo, a->BorderColorHot);
  // Runs after the hot state so that the selected fill wins when an item is both. A border set by
  // the hot state remains if BorderColorSelected is clNone.
  if (selected)
    state(a->ColorSelected, a->ColorSelectedTo, a->ColorMirrorSelected, a->ColorMirrorSelectedTo,
          a->BorderColorSelected);
  if (!hot && !selected) {
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(R);
  } else if (top == clNone) {
    // Without a second colour the gradient runs from color to itself, which makes a flat fill.
    FillRectWithBorder(Canvas, R, color, colorTo == clNone ? color : colorTo, border, 1, gdVertical);
  } else {
    DrawSelectionBox(Canvas, color, colorTo, mirror, mirrorTo, top, bottom, border, edge, Color(), R, 0);
  }
}

void TCustomItemSelector::DrawPicture(const TSelectorItem& Item, TCanvas* Canvas, TPoint At, TPoint Size) {
  if (FSelectorType == stColor) {
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Brush()->SetColor(Item.Color);
    Canvas->Rectangle(At.X, At.Y, At.X + Size.X, At.Y + Size.Y);
  } else if (TGraphic* g = SelectorItemPicture(Item)) {
    Canvas->Draw(At.X, At.Y, g);
  } else if (FImages && Item.ImageIndex >= 0) {
    FImages->Draw(Canvas, At.X, At.Y, Item.ImageIndex, Item.Enabled);
  }
}

void TCustomItemSelector::DrawItemContent(const TSelectorItem& Item, TCanvas* Canvas, TRect R) {
  const TPoint size = PictureSize(Item);
  TRect t(R.Left + FItemOffSetX, R.Top + FItemOffSetY, R.Right - FItemOffSetX, R.Bottom - FItemOffSetY);
  TRect p = t;
  const bool hasCaption = !Item.Caption.empty();
  TPoint extent(0, 0);
  auto caption = [&](TRect Area, bool Centred) {
    if (Centred) {
      // This first pass just measures. The area is then moved down by half the spare height: a
      // caption 14 high in an area of 24 starts 5 lower.
      DrawHtmlCaption(Canvas, Item.Caption, Area, FImages, false, Handle(), extent);
      if (extent.Y < Area.Height()) Area.Top += (Area.Height() - extent.Y) / 2;
    }
    DrawHtmlCaption(Canvas, Item.Caption, Area, FImages, true, Handle(), extent);
  };
  // Right to left, the caption and the picture change sides.
  TItemLayout layout = FItemLayout;
  // The else matters: layout has changed by the time of a second test, which would swap it
  // straight back.
  if (UseRightToLeftAlignment() && layout == ilCaptionLeft) layout = ilCaptionRight;
  else if (UseRightToLeftAlignment() && layout == ilCaptionRight) layout = ilCaptionLeft;
  const Integer centredY = p.Top + (p.Height() - size.Y) / 2;
  switch (layout) {
    case ilCaptionLeft:
      if (hasCaption) {
        t.Right -= size.X;
        caption(t, true);
        // The picture follows the width this caption really took, so in a list of captions of
        // different lengths the pictures do not line up.
        p.Left = t.Left + extent.X + FCaptionGap;
      }
      DrawPicture(Item, Canvas, TPoint(p.Left, FSelectorType == stColor ? p.Top : centredY), size);
      break;
    case ilCaptionRight:
      DrawPicture(Item, Canvas, TPoint(p.Left, FSelectorType == stColor ? p.Top : centredY), size);
      // The gap is added even when there is no picture. The 4 extra that SelectorCellSize gives a
      // caption covers it: a caption 50 wide has 54 inside the padding, and 50 are left after the
      // gap.
      t.Left = p.Left + size.X + FCaptionGap;
      if (hasCaption) caption(t, true);
      break;
    case ilCaptionTop:
      if (hasCaption) {
        t.Bottom -= size.Y;
        caption(t, false);
        // Uses the height that the drawing call has just put into extent, so the caption must be
        // drawn before the picture is placed.
        p.Top = t.Top + extent.Y + FCaptionGap;
      } else {
        p.Top += (p.Height() - size.Y) / 2;
      }
      p.Left += (p.Width() - size.X) / 2;
      DrawPicture(Item, Canvas, TPoint(p.Left, p.Top), size);
      break;
    case ilCaptionBottom:
      // With a caption the picture stays at the top to leave room below; alone, it is centred in
      // the cell.
      if (!hasCaption) p.Top += (p.Height() - size.Y) / 2;
      p.Left += (p.Width() - size.X) / 2;
      DrawPicture(Item, Canvas, TPoint(p.Left, p.Top), size);
      t.Top = p.Top + size.Y + FCaptionGap;
      if (hasCaption) caption(t, false);
      break;
  }
}

void TCustomItemSelector::DrawItem(Integer Index, TCanvas* Canvas) {
  if (Index < 0 || Index >= ItemCount() || !Canvas) return;
  const TRect r = FItems[Index].Rect;
  if (r.Right < 0) return;
  // Painted before the handler is called, so a custom item still gets its hot or selected
  // background.
  DrawItemBackground(Index, Canvas, r);
  const TSelectorDrawItemEvent& drawEvent = FAdvItemSelector && FAdvItemSelector->OnDrawItem ? FAdvItemSelector->OnDrawItem : OnDrawItem;
  if (drawEvent) return drawEvent(this, Canvas, r, Index);
  const TItemAppearance* a = FItemAppearance.get();
  // Assigning the font for each item also undoes the text colour set for the previous one. The
  // selected colour is set last and wins over the hot one.
  Canvas->Font()->Assign(a->Font());
  if (Index == FItemHot) Canvas->Font()->SetColor(a->ColorHotText);
  if (Index == FItemIndex) Canvas->Font()->SetColor(a->ColorSelectedText);
  // A clear brush keeps the text from painting a box over the background just drawn.
  Canvas->Brush()->SetStyle(bsClear);
  DrawItemContent(FItems[Index], Canvas, r);
}

// ---------------------------------------------------------------------------------------------
// TAdvCustomItemSelector

TAdvCustomItemSelector::TAdvCustomItemSelector(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(Left(), Top(), 120, 100);
  SetColor(clWindow);
  // The list has to exist before anything else is asked of the wrapper, since most of its methods
  // pass straight through to it without a null test.
  CreateSelectorPanel();
  UpdateSelectorPanel();
}

TAdvCustomItemSelector::~TAdvCustomItemSelector() = default;

void TAdvCustomItemSelector::CreateSelectorPanel() {
  if (FItemSelectorPanel) return;
  // Passing this as owner satisfies the list's check for a wrapper and also ties its lifetime to
  // this window.
  FItemSelectorPanel = new TCustomItemSelector(this);
  FItemSelectorPanel->SetParent(this);
  FItemSelectorPanel->OnItemSelect = [this](TObject* Sender) { PanelItemSelect(Sender); };
}

void TAdvCustomItemSelector::PanelItemSelect(TObject*) {
  if (OnItemSelect) OnItemSelect(this);
}

void TAdvCustomItemSelector::UpdateSelectorPanel() { FItemSelectorPanel->UpdateLayout(); }

void TAdvCustomItemSelector::SetImages(TCustomImageList* Value) {
  // Asks to be told when the image list goes away; Notification below then drops the pointer. An
  // earlier image list may still notify, but it no longer equals Images() and is ignored.
  if (Value) Value->FreeNotification(this);
  FItemSelectorPanel->SetImages(Value);
}

void TAdvCustomItemSelector::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FItemSelectorPanel && AComponent == Images() &&
      !ComponentState().Contains(csDestroying))
    SetImages(nullptr);
}

void TAdvCustomItemSelector::SetItemIndex(Integer Value) {
  FItemSelectorPanel->SetItemIndex(Value);
  // Scrolls to the index now in force, not to Value, which the list may have refused.
  ScrollItemInView(ItemIndex());
}

void TAdvCustomItemSelector::Step(void (TCustomItemSelector::*Operation)(), bool Hot) {
  (FItemSelectorPanel->*Operation)();
  ScrollItemInView(Hot ? GetItemHot() : ItemIndex());
}

void TAdvCustomItemSelector::SelectFirst() { Step(&TCustomItemSelector::SelectFirst, false); }
void TAdvCustomItemSelector::SelectLast() { Step(&TCustomItemSelector::SelectLast, false); }
void TAdvCustomItemSelector::SelectNext() { Step(&TCustomItemSelector::SelectNext, false); }
void TAdvCustomItemSelector::SelectPrevious() { Step(&TCustomItemSelector::SelectPrevious, false); }
void TAdvCustomItemSelector::HotNext() { Step(&TCustomItemSelector::HotNext, true); }
void TAdvCustomItemSelector::HotPrevious() { Step(&TCustomItemSelector::HotPrevious, true); }

void TAdvCustomItemSelector::ScrollItemInView(Integer Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  TControlScrollBar* bar = VertScrollBar();
  if (!bar->IsScrollBarVisible()) return;
  const TRect cell = FItemSelectorPanel->GetItemRect(Index);
  // The cell in this window's client coordinates: the list sits scrolled up by the position.
  Integer top = cell.Top - bar->Margin() + FItemSelectorPanel->Top();
  Integer bottom = cell.Bottom + bar->Margin() + FItemSelectorPanel->Top();
  const Integer clientHeight = ClientHeight();
  if (top < 0) {
    bar->SetPosition(bar->Position() + top);
  } else if (bottom > clientHeight) {
    // Limits a cell higher than the window to one window height, so its top is shown. In the usual
    // case, a cell at 112..134 in a window 100 high with no margin moves the position by 134 - 100
    // = 34.
    bottom = std::min(bottom, top + clientHeight);
    bar->SetPosition(bar->Position() + bottom - clientHeight);
  }
}

Integer TAdvCustomItemSelector::GetVisibleItemCount() const {
  const Integer cellHeight = ItemCount() == 0 ? 0 : FItemSelectorPanel->GetItemRect(0).Height();
  return SelectorVisibleItemCount(Height(), HorzScrollBar()->IsScrollBarVisible(), cellHeight, Columns(), ItemCount());
}

TPoint TAdvCustomItemSelector::GetSelectorSize() const {
  return TPoint(FItemSelectorPanel->Width(), FItemSelectorPanel->Height());
}

void TAdvCustomItemSelector::FitToPopup(Integer PopupWidth, Integer PopupHeight) {
  // Alignment is switched off first, because an aligned control has its bounds set by its parent
  // and would not keep the size given below.
  SetAlign(alNone);
  const TPoint size = GetSelectorSize();
  SetBounds(Left(), Top(), PopupWidth < 1 ? size.X : Width(), PopupHeight < 1 ? size.Y : Height());
}

Integer TAdvCustomItemSelector::PopupWidth(Integer Given, Integer Room, Integer Border) const {
  const TPoint list = GetSelectorSize();
  const Integer bar = list.Y > Room ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // The bar is added to a given width too, so it does not cover part of the cells. A list 164 wide
  // with a Border of 1 needs 166, plus the bar if it is higher than Room.
  return (Given >= 1 ? Given : list.X + 2 * Border) + bar;
}

bool TAdvCustomItemSelector::WheelScroll(Integer Rows) {
  TControlScrollBar* bar = VertScrollBar();
  if (ItemCount() == 0 || !bar->IsScrollBarVisible()) return false;
  // At least 1, so the wheel still moves the list when a size handler returns cells without
  // height.
  const Integer row = std::max<Integer>(FItemSelectorPanel->GetItemRect(0).Height(), 1);
  bar->SetPosition(bar->Position() + Rows * row);
  return true;
}

bool TAdvCustomItemSelector::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // If the base class has handled the wheel, the list must not scroll a second time.
  if (TScrollingWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
  return WheelScroll(1);
}

bool TAdvCustomItemSelector::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TScrollingWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
  return WheelScroll(-1);
}

void TAdvCustomItemSelector::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The pickers steer the list with every key, arrows included.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
      return;
    case WM_VSCROLL:
      // The list follows the thumb while it is dragged, not only when it is let go.
      if (Message.LParam == 0 && Message.WParamLo() == SB_THUMBTRACK) {
        // The message carries the thumb position in 16 bits, read here as a signed number, so this
        // path reaches positions up to 32767.
        VertScrollBar()->SetPosition(SmallInt(Message.WParamHi()));
        return;
      }
      break;
    default: break;
  }
  TScrollingWinControl::Dispatch(Message);
}
