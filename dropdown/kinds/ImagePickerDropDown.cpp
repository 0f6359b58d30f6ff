/*
 * Implements a picker whose closed face shows the chosen item's picture and whose popup lists the
 * items as cells. FItems is the source; the popup's selector works on a copy that
 * UpdateItemSelector makes at each opening, and that paging, typed search and the wheel renew when
 * the counts differ. A choice in the selector comes back through OnItemSelect to SetItemIndex,
 * which repaints the face and raises the events. FInternalCall tells the two kinds of choice
 * apart: while it is set the value changes but the popup stays open. PrepareDropDown notes the
 * index so that a cancelled close can put it back.
 */
#include "dropdown/kinds/ImagePickerDropDown.h"

#include <algorithm>

#include "dropdown/edit/DropDownDrawing.h"
#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/parts/ItemAppearance.h"
#include "dropdown/kinds/PublishedSettings.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TImageItem, TCaptionedPictureItem)
TESSOR_IMPLEMENT_CLASS(TImageItems, TCaptionedPictureItems)
TESSOR_IMPLEMENT_CLASS(TAdvImagePickerDropDown, TAdvCustomDropDown)

// ---- Items ---------------------------------------------------------------------------------

void TImageItem::Assign(TPersistent* Source) {
  TCaptionedPictureItem::Assign(Source);
  // A source of another class leaves Hint as it was.
  if (auto* s = dynamic_cast<TImageItem*>(Source)) Hint = s->Hint;
}

// ---- The picker ----------------------------------------------------------------------------

TAdvImagePickerDropDown::TAdvImagePickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FItems(std::make_unique<TImageItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>()) {
  FItems->SetPropName(u"Items");
  SetEditorEnabled(false);
  DropDownEnabled = true;
  SetAutoSize(false);
  SetCursor(crArrow);
  FView = new TPickerFace(this, [this](TCanvas* Canvas, TRect R) { DrawSelectedImage(Canvas, R); });
  // Applied again now that FItemAppearance exists: a call made inside the base constructor could
  // not have reached this class's override.
  SetComponentStyle(GetComponentStyle());
  CreateDropDownForm();
}

TAdvImagePickerDropDown::~TAdvImagePickerDropDown() {
  // The face and the selector hold callbacks that capture this object. They are cut here, before
  // the members those callbacks use are destroyed.
  if (FView) FView->Detach();
  if (FItemSelector) {
    FItemSelector->OnItemSelect = nullptr;
    FItemSelector->OnDrawItem = nullptr;
    FItemSelector->OnItemSize = nullptr;
  }
}

void TAdvImagePickerDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The selector and the face can go before the picker does, which is why their users test these
  // pointers for null.
  if (AComponent == FItemSelector) FItemSelector = nullptr;
  if (AComponent == FView) FView = nullptr;
}

void TAdvImagePickerDropDown::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TAdvCustomDropDown::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FView) FView->Place();
}

void TAdvImagePickerDropDown::RepaintValue() {
  if (FView) FView->Invalidate();
}

void TAdvImagePickerDropDown::SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }

Integer TAdvImagePickerDropDown::AddImagesFromFolder(const String& AFolder, bool SetImageCaption) {
  const String folder = ExtractFilePath(AFolder);
  Integer added = 0;
  TSearchRec f;
  if (FindFirst(AFolder, 0, f) != 0) return 0;
  // Set up only after FindFirst has succeeded, and closes the search on every way out, an
  // exception included.
  TScopeExit close([&] { FindClose(f); });
  do {
    // In a do loop, continue still evaluates the FindNext condition, so a skipped entry moves on
    // to the next file.
    if (f.Attr & faDirectory) continue;
    TPicture picture;
    try {
      picture.LoadFromFile(folder + f.Name);
    } catch (const Exception&) {
      continue;  // not a picture we can read: no empty item for it
    }
    if (!picture.Graphic() || picture.Graphic()->Empty()) continue;
    TImageItem* item = FItems->Add();
    item->SetImage(&picture);
    if (SetImageCaption) item->SetCaption(f.Name);
    ++added;
  } while (FindNext(f) == 0);
  return added;
}

void TAdvImagePickerDropDown::AddImagesFromImageList() {
  if (!Images()) return;
  // Items are appended, so a second call adds the whole image list again.
  for (Integer i = 0; i < Images()->Count(); ++i) FItems->Add()->SetImageIndex(i);
}

void TAdvImagePickerDropDown::SetItemIndex(Integer Value) {
  // Anything below -1 becomes -1, no selection, while an index past the end is ignored. With 5
  // items, -7 clears the choice and 5 changes nothing. An unchanged index returns too, so the
  // events are raised only for a real change.
  Value = std::max<Integer>(Value, -1);
  if (Value == FItemIndex || Value >= FItems->Count()) return;
  // Stored before the events, so that a handler reading ItemIndex sees the new value.
  FItemIndex = Value;
  RepaintValue();
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

// The result -1 can mean that no item is chosen or that the chosen item has no image index.
Integer TAdvImagePickerDropDown::ImageIndex() const {
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Item(FItemIndex)->ImageIndex() : -1;
}

// The first item with this image index is chosen when several share it; when none has it, the
// selection is cleared.
void TAdvImagePickerDropDown::SetImageIndex(Integer Value) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Item(i)->ImageIndex() == Value) return SetItemIndex(i);
  SetItemIndex(-1);
}

void TAdvImagePickerDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TAdvImagePickerDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

void TAdvImagePickerDropDown::SelectNext() {
  if (FItems->Count() == 0) return;
  // Without a selection, -1 + 1 gives the first item; on the last item nothing happens.
  if (FItemIndex < FItems->Count() - 1) SetItemIndex(FItemIndex + 1);
}

void TAdvImagePickerDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  // Stops at the first item and does not clear the selection; from no selection it also goes to
  // the first item.
  SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - 1, 0));
}

TPoint TAdvImagePickerDropDown::ItemPictureSize(const TImageItem* Item) const {
  // An item's own picture comes before its image list entry. DrawItemPicture tests in the same
  // order, so the size measured is that of the picture drawn.
  if (const TGraphic* g = Item->Image()->Graphic(); g && !g->Empty()) return TPoint(g->Width(), g->Height());
  if (Images() && Item->ImageIndex() >= 0) return TPoint(Images()->Width(), Images()->Height());
  return TPoint(0, 0);
}

void TAdvImagePickerDropDown::DrawItemPicture(const TImageItem* Item, TCanvas* Canvas, TPoint At) {
  if (TGraphic* g = Item->Image()->Graphic(); g && !g->Empty()) return Canvas->Draw(At.X, At.Y, g);
  if (Images() && Item->ImageIndex() >= 0) Images()->Draw(Canvas, At.X, At.Y, Item->ImageIndex(), Item->Enabled);
}

void TAdvImagePickerDropDown::DrawSelectedImage(TCanvas* Canvas, TRect Face) {
  if (!Canvas) return;
  const TRect R = GetEditRect();
  // A handler replaces the whole drawing, the background included.
  if (OnDrawSelectedImage) return OnDrawSelectedImage(this, Canvas, R);
  const bool focused = Focused() && !EditorEnabled() && FocusDraw;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(focused ? clHighlight : Color());
  // The background covers the whole face, while the picture is centred in the edit rectangle only.
  Canvas->FillRect(Face);
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return;
  const TImageItem* item = FItems->Item(FItemIndex);
  const TPoint size = ItemPictureSize(item);
  // A picture 32 wide in a rectangle 100 wide starts 34 from its left edge. A larger picture gets
  // a negative offset and overhangs both sides equally.
  DrawItemPicture(item, Canvas, TPoint(R.Left + (R.Width() - size.X) / 2, R.Top + (R.Height() - size.Y) / 2));
}

void TAdvImagePickerDropDown::SetComponentStyle(TVIZStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  if (FItemAppearance) ApplyItemStyle(FItemAppearance.get(), AStyle);
}

void TAdvImagePickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  if (FItemSelector) FItemSelector->ItemAppearance()->SetColorStyle(Value);
}

// ---- The popup list ------------------------------------------------------------------------

void TAdvImagePickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm()) return;
  // The selector is made once and kept; later calls only refresh its colour and panel and hand it
  // to the form again.
  if (!FItemSelector) {
    FItemSelector = new TAdvCustomItemSelector(this);
    FItemSelector->FreeNotification(this);
    FItemSelector->SetParent(DropDownForm());
    FItemSelector->SetSelectorType(stImage);
    FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
    // The picker measures the cells (also before the list has a window); the list draws them.
    FItemSelector->OnItemSize = [this](TObject* S, TPoint& Size) { SelectorItemSize(S, Size); };
  }
  FItemSelector->SetColor(DropDownColor);
  FItemSelector->UpdateSelectorPanel();
  SetControl(FItemSelector);
}

void TAdvImagePickerDropDown::UpdateItemSelector() {
  TAdvCustomItemSelector* s = FItemSelector;
  if (!s) return;
  // Unhooked while the list is rebuilt, so that index changes on the way do not reach SetItemIndex
  // and alter the picker's value.
  s->OnItemSelect = nullptr;
  s->SetColumns(FColumns);
  s->SetImages(Images());
  s->SetItemLayout(FLayout);
  s->SetColor(DropDownColor);
  s->SetItemAppearance(FItemAppearance.get());
  s->Items().clear();
  for (Integer i = 0; i < FItems->Count(); ++i) {
    TSelectorItem item = SelectorItemOf(*FItems->Item(i));
    item.Hint = FItems->Item(i)->Hint;
    s->Items().push_back(std::move(item));
  }
  s->UpdateSelectorPanel();
  {
    TRestoreValue<bool> internal(FInternalCall, true);
    // Set after the items are in place, since the index refers to the new list.
    s->SetItemIndex(FItemIndex);
  }
  s->OnItemSelect = [this](TObject* o) { SelectorItemSelect(o); };
  s->SetShowHint(ShowHint());
}

// All cells share one size, so the largest width and the largest height are taken separately, for
// pictures and for captions. Pictures of 16 by 32 and 48 by 16 give 48 by 32.
void TAdvImagePickerDropDown::SelectorItemSize(TObject*, TPoint& ASize) {
  TPoint picture(0, 0), caption(0, 0);
  // A small bitmap supplies a canvas to measure on, so no window is needed.
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(FItemAppearance->Font());
  for (Integer i = 0; i < FItems->Count(); ++i) {
    const TImageItem* item = FItems->Item(i);
    const TPoint p = ItemPictureSize(item);
    picture = TPoint(std::max(picture.X, p.X), std::max(picture.Y, p.Y));
    if (item->Caption().empty()) continue;
    TPoint extent(0, 0);
    DrawHtmlCaption(c, item->Caption(), TRect(0, 0, 1000, 500), Images(), false, nullptr, extent);
    caption = TPoint(std::max(caption.X, extent.X), std::max(caption.Y, extent.Y));
  }
  ASize = SelectorCellSize(FLayout, picture, caption);
}

void TAdvImagePickerDropDown::SelectorDrawItem(TObject*, TCanvas* Canvas, TRect R, Integer Index) {
  if (OnDrawItem) OnDrawItem(this, Canvas, R, Index);
}

void TAdvImagePickerDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  UpdateItemSelector();
  if (FItemSelector) {
    // Hooked only when the application draws the items itself; otherwise the list keeps its own
    // drawing.
    if (OnDrawItem)
      FItemSelector->OnDrawItem = [this](TObject* S, TCanvas* C, TRect R, Integer I) { SelectorDrawItem(S, C, R, I); };
    else FItemSelector->OnDrawItem = nullptr;
  }
  // Remembered for DoHideDropDown, which returns to it when the popup is cancelled.
  FOldItemIndex = FItemIndex;
}

void TAdvImagePickerDropDown::ComputeDropDownSize() {
  if (!FItemSelector) return TAdvCustomDropDown::ComputeDropDownSize();
  // The selector is fitted before the base class computes the size, and the form's width is set
  // after it so that the selector's width wins.
  FItemSelector->FitToPopup(DropDownWidth(), DropDownHeight());
  TAdvCustomDropDown::ComputeDropDownSize();
  if (DropDownForm())
    DropDownForm()->SetWidth(FItemSelector->PopupWidth(DropDownWidth(), DropDownControlRoom(), DropDownBorderWidth));
}

void TAdvImagePickerDropDown::DoHideDropDown(bool Cancelled) {
  // Read before the base class hides the form; afterwards it would no longer tell whether a popup
  // was open.
  const bool open = DropDownForm() && DropDownForm()->Visible();
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  if (!open || !Cancelled || !FItemSelector) return;
  TRestoreValue<bool> internal(FInternalCall, true);
  // Moves made by key while the popup was open have already changed the value. Opened on item 2,
  // moved to 5 and cancelled, the picker goes back to 2 and raises OnChange again.
  SetItemIndex(FOldItemIndex);
}

void TAdvImagePickerDropDown::SelectorItemSelect(TObject*) {
  if (!FItemSelector) return;
  SetItemIndex(FItemSelector->ItemIndex());
  // A mouse choice closes the popup. Keys, search and the wheel set FInternalCall around their
  // moves, so the list stays open for the next one.
  if (!FInternalCall) DoHideDropDown(false);
}

// ---- Keys and the wheel --------------------------------------------------------------------

void TAdvImagePickerDropDown::MoveSelector(Integer Delta) {
  TAdvCustomItemSelector* s = FItemSelector;
  const Integer count = s->ItemCount();
  if (count == 0) return;
  // Delta is a whole row of cells, and a target outside the list is refused rather than clamped,
  // which keeps the column. With 3 columns and 8 items, down from 4 goes to 7, but down from 6
  // would be 9 and stays. Without a selection either direction goes to the first item. The caller
  // has checked that the selector exists.
  const Integer target = s->ItemIndex() < 0 ? 0 : s->ItemIndex() + Delta;
  if (target < 0 || target >= count) return;
  TRestoreValue<bool> internal(FInternalCall, true);
  s->SetItemIndex(target);
}

void TAdvImagePickerDropDown::PickerKeyDown(Word Key, bool Handled) {
  // A negative GetKeyState means the key is down. Alt combinations are left to the base class,
  // which has already had the message.
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  if (Key == VK_RETURN) {
    // Enter confirms the current value even when it has not changed, unless Dispatch has just
    // chosen the hot cell.
    if (!Handled && OnSelect) OnSelect(this);
    return;
  }
  TAdvCustomItemSelector* s = FItemSelector;
  const bool open = DroppedDown();
  TRestoreValue<bool> internal(FInternalCall, true);
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: {
      if (!s) break;
      // The popup may be closed and its copy of the items out of date. Only the counts are
      // compared; other changes are picked up at the next opening.
      if (s->ItemCount() != FItems->Count()) UpdateItemSelector();
      const Integer page = s->GetVisibleItemCount();
      if (page < 1 || s->ItemCount() == 0) break;
      // Clamped to the list: with 10 items and a page of 4, Page Down from 8 gives 9, and from no
      // selection it gives 3.
      s->SetItemIndex(std::clamp(s->ItemIndex() + (Key == VK_PRIOR ? -page : page), 0, s->ItemCount() - 1));
      break;
    }
    case VK_HOME:
    case VK_END:
      // With the popup open the selector moves and reports back; closed, the picker's own value
      // moves directly.
      if (open && s) Key == VK_HOME ? s->SelectFirst() : s->SelectLast();
      else Key == VK_HOME ? SelectFirst() : SelectLast();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // With the text editor enabled these keys belong to its caret.
      if (open && s && !EditorEnabled()) Key == VK_LEFT ? s->SelectPrevious() : s->SelectNext();
      break;
    case VK_UP:
    case VK_DOWN:
      // In the open list Up and Down step by a row of cells, in the closed picker by a single
      // item.
      if (open && s) MoveSelector(Key == VK_UP ? -FColumns : FColumns);
      else Key == VK_UP ? SelectPrevious() : SelectNext();
      break;
    default: break;
  }
}

void TAdvImagePickerDropDown::SearchKey(Char Key) {
  // Control characters such as Enter and Backspace lie below the space and are no search text, nor
  // is anything typed with Ctrl held.
  if (Key < u' ' || GetKeyState(VK_CONTROL) < 0 || !FItemSelector) return;
  if (FItemSelector->ItemCount() != FItems->Count()) UpdateItemSelector();
  // The typed character itself, so that Persian and keypad characters are found.
  const Cardinal now = GetTickCount();
  // Characters typed without a long pause add up, so b then l searches for BL. The subtraction is
  // unsigned and stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (now - FLastSearchKey > SearchPauseMs) FCurSearch.clear();
  FLastSearchKey = now;
  FCurSearch += Key;
  TRestoreValue<bool> internal(FInternalCall, true);
  if (FItemSelector->LookupItem(UpperCase(FCurSearch))) FItemSelector->ScrollItemInView(FItemSelector->ItemIndex());
}

void TAdvImagePickerDropDown::Dispatch(TMessage& Message) {
  // Typed characters search the list (from the edit and from the popup alike).
  if (Message.Msg == WM_CHAR) SearchKey(Char(Message.WParam));
  if (Message.Msg != WM_KEYDOWN) return TAdvCustomDropDown::Dispatch(Message);
  const Word key = Word(Message.WParam);
  bool handled = false;
  // The hot cell is taken before the base class sees Enter, as that may close the popup.
  // FInternalCall is not set here, so the choice also closes the list.
  if (Enabled() && DroppedDown() && key == VK_RETURN && FItemSelector && FItemSelector->GetItemHot() >= 0) {
    FItemSelector->SetItemIndex(FItemSelector->GetItemHot());
    handled = true;
  }
  TAdvCustomDropDown::Dispatch(Message);
  // Runs after the base class, so DroppedDown already reflects a popup that this key opened or
  // closed.
  PickerKeyDown(key, handled);
}

void TAdvImagePickerDropDown::DoWheelDown() {
  TAdvCustomDropDown::DoWheelDown();
  if (!Enabled() || ReadOnly() || !FItemSelector) return;
  // In the open list the wheel moves only the hot mark, which Enter can then choose; in the closed
  // picker it changes the selection at once.
  if (DroppedDown()) return FItemSelector->HotNext();
  if (FItemSelector->ItemCount() != FItems->Count()) UpdateItemSelector();
  TRestoreValue<bool> internal(FInternalCall, true);
  FItemSelector->SelectNext();
}

void TAdvImagePickerDropDown::DoWheelUp() {
  TAdvCustomDropDown::DoWheelUp();
  if (!Enabled() || ReadOnly() || !FItemSelector) return;
  if (DroppedDown()) return FItemSelector->HotPrevious();
  if (FItemSelector->ItemCount() != FItems->Count()) UpdateItemSelector();
  TRestoreValue<bool> internal(FInternalCall, true);
  FItemSelector->SelectPrevious();
}

// ---- Start-up ------------------------------------------------------------------------------

void InitImagePickerDropDownUnit() {
  RegisterListPickerProps();
  RegisterClassProps<TImageItem>([](TPropRegistrar<TImageItem>& r) {
    using M = TImageItem;
    r.Property(u"Caption", &M::Caption, &M::SetCaption);
    r.Property(u"ImageIndex", &M::ImageIndex, &M::SetImageIndex).Default(-1);
    r.Property(u"Image", &M::Image, &M::SetImage);
    r.Property(u"Hint", &M::Hint, &M::Hint);
  });
  RegisterClassProps<TAdvImagePickerDropDown>([](TPropRegistrar<TAdvImagePickerDropDown>& r) {
    using P = TAdvImagePickerDropDown;
    TDropDownPublished what;
    // Agrees with the constructor, which turns the text editor off.
    what.EditorEnabled = false;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Property(u"Items", &P::Items, &P::SetItems);
    r.Property(u"ItemIndex", &P::ItemIndex, &P::SetItemIndex).Default(-1);
    r.Property(u"Columns", &P::Columns, &P::SetColumns).Default(1);
    r.Property(u"Layout", &P::Layout, &P::SetLayout).Default(ilCaptionRight);
    r.Property(u"ItemAppearance", &P::ItemAppearance, &P::SetItemAppearance);
    r.Event(u"OnSelect", &P::OnSelect);
    r.Event(u"OnDrawSelectedImage", &P::OnDrawSelectedImage);
    r.Event(u"OnDrawItem", &P::OnDrawItem);
  });
  RegisterClasses({TImageItems::StaticClass(), TAdvImagePickerDropDown::StaticClass()});
}
