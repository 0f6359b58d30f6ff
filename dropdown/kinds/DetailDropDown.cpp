/*
 * A drop-down edit whose popup lists items with a picture, a caption and HTML notes, and which
 * completes typed text to the caption of an item. LoadSelector copies the items into the popup's
 * list before an opening; a choice made there comes back through SelectorItemSelected to
 * SetItemIndex, which writes the caption into the edit. While code moves the list's selection,
 * FInternalCall is true, which keeps the popup open. PrepareDropDown notes the chosen index so
 * that DoHideDropDown can bring it back on a cancel. Typing goes two ways: with the popup closed
 * it runs through AutoComplete, with it open through SearchKey.
 */
#include "dropdown/kinds/DetailDropDown.h"

#include <algorithm>

#include "dropdown/edit/DropDownDrawing.h"
#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/parts/ItemAppearance.h"
#include "dropdown/kinds/PublishedSettings.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TDetailItem, TCaptionedPictureItem)
TESSOR_IMPLEMENT_CLASS(TDetailItems, TCaptionedPictureItems)
TESSOR_IMPLEMENT_CLASS(TAdvDetailDropDown, TAdvCustomDropDown)

// ---- Items ---------------------------------------------------------------------------------

Integer TDetailItems::IndexOf(const String& Text) const {
  // The comparison is exact, case included, and the first of several equal captions wins.
  for (Integer i = 0; i < Count(); ++i)
    if (Item(i)->Caption() == Text) return i;
  return -1;
}

// ---- The edit ------------------------------------------------------------------------------

TAdvDetailDropDown::TAdvDetailDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FItems(std::make_unique<TDetailItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>()),
      FCaptionFont(std::make_unique<TFont>()),
      FNotesFont(std::make_unique<TFont>()) {
  FItems->SetPropName(u"Items");
  SetAutoSize(false);
  SetEditorEnabled(true);
  DropDownEnabled = true;
  FCaptionFont->Assign(Font());
  FNotesFont->Assign(Font());
  // Virtual calls made while the base was being constructed could not reach this class, so the
  // current style is applied again here to fill FItemAppearance.
  SetComponentStyle(GetComponentStyle());
  CreateDropDownForm();
}

TAdvDetailDropDown::~TAdvDetailDropDown() {
  // The selector is owned as a component and outlives this destructor's body, while its handlers
  // capture this edit. They are cut off first so that none runs on members already destroyed.
  if (FItemSelector) {
    FItemSelector->OnItemSelect = nullptr;
    FItemSelector->OnDrawItem = nullptr;
    FItemSelector->OnItemSize = nullptr;
    FItemSelector->OnResize = nullptr;
  }
}

void TAdvDetailDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  // The selector can be freed before the edit, for instance along with its parent. Clearing the
  // pointer makes the null checks in the other methods work, and lets CreateDropDownForm build a
  // new one.
  if (Operation == opRemove && AComponent == FItemSelector) FItemSelector = nullptr;
}

void TAdvDetailDropDown::SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
void TAdvDetailDropDown::SetNotesFont(TFont* Value) { FNotesFont->Assign(Value); }
void TAdvDetailDropDown::SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }

// Choosing an item writes its caption, selects the text and tells OnSelect. The present index
// again does nothing, so no event follows. With 3 items, 3 and -2 are ignored, while -1 clears the
// choice and the text without an OnSelect.
void TAdvDetailDropDown::SetItemIndex(Integer Value) {
  if (Value == FItemIndex) return;
  if (Value == -1) {
    FItemIndex = -1;
    SetText(u"");
    Invalidate();
    return;
  }
  if (Value < 0 || Value >= FItems->Count()) return;
  FItemIndex = Value;
  SetText(FItems->Item(Value)->Caption());
  SelectAll();
  Invalidate();
  if (FItemSelector) FItemSelector->Invalidate();
  if (OnSelect) OnSelect(this);
}

// Stores the index alone: no text, no repaint, no OnSelect and no range check, so the caller must
// pass a valid index or -1.
void TAdvDetailDropDown::SetItemIndexQuietly(Integer Value) { FItemIndex = Value; }

void TAdvDetailDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TAdvDetailDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

// With nothing chosen, both this and SelectPrevious start at the first item. At either end the
// choice stays where it is; it does not wrap round.
void TAdvDetailDropDown::SelectNext() {
  if (FItemIndex < 0) return SelectFirst();
  if (FItemIndex + 1 < FItems->Count()) SetItemIndex(FItemIndex + 1);
}

void TAdvDetailDropDown::SelectPrevious() {
  if (FItemIndex < 0) return SelectFirst();
  if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TAdvDetailDropDown::SetComponentStyle(TVIZStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  if (FItemAppearance) ApplyItemStyle(FItemAppearance.get(), AStyle);
}

void TAdvDetailDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  if (FItemSelector) FItemSelector->ItemAppearance()->SetColorStyle(Value);
}

// ---- The popup list ------------------------------------------------------------------------

void TAdvDetailDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm()) return;
  // The selector is made once. A later call keeps it and only renews its colour and layout and
  // hands it to the popup again.
  if (!FItemSelector) {
    FItemSelector = new TAdvCustomItemSelector(this);
    FItemSelector->FreeNotification(this);
    FItemSelector->SetParent(DropDownForm());
    FItemSelector->SetSelectorType(stImage);
    FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
    FItemSelector->SetDoubleBuffered(true);
    FItemSelector->OnDrawItem = [this](TObject* S, TCanvas* C, TRect R, Integer I) { DrawSelectorItem(S, C, R, I); };
    FItemSelector->OnItemSize = [this](TObject* S, TPoint& Size) { GetSelectorItemSize(S, Size); };
    FItemSelector->UpdateSelectorPanel();
    FItemSelector->OnResize = [this](TObject*) {
      if (FItemSelector) FItemSelector->UpdateSelectorPanel();
    };
  }
  FItemSelector->SetColor(DropDownColor);
  FItemSelector->UpdateSelectorPanel();
  SetControl(FItemSelector);
}

void TAdvDetailDropDown::LoadSelector() {
  TAdvCustomItemSelector* s = FItemSelector;
  if (!s) return;
  // The handler is off during the rebuild, so that clearing and refilling the list cannot pass for
  // a choice by the user. It is set again at the end.
  s->OnItemSelect = nullptr;
  s->SetColumns(1);
  s->SetImages(Images());
  s->SetItemLayout(FLayout);
  s->SetColor(DropDownColor);
  s->SetItemAppearance(FItemAppearance.get());
  s->Items().clear();
  // Items go in one for one and in order: SelectorItemSelected and DrawSelectorItem use the
  // selector's index directly as an index into FItems.
  for (Integer i = 0; i < FItems->Count(); ++i) {
    s->Items().push_back(SelectorItemOf(*FItems->Item(i)));
  }
  s->UpdateSelectorPanel();
  {
    TRestoreValue<bool> internal(FInternalCall, true);
    s->SetItemIndex(FItemIndex);
  }
  s->OnItemSelect = [this](TObject* o) { SelectorItemSelected(o); };
}

void TAdvDetailDropDown::GetSelectorItemSize(TObject*, TPoint& ASize) {
  // The popup has no width of its own before its first opening: the edit's stands in.
  Integer w = DropDownWidth() > 0 ? DropDownWidth() : DropDownForm() ? DropDownForm()->Width() : 0;
  if (w <= 1) w = Width();
  // The row must fit beside the scroll bar and inside the borders. A popup 200 wide with a 17
  // pixel bar and 1 pixel borders gives 200 - 17 - 6 = 177.
  if (FItemSelector && FItemSelector->VertScrollBar()->IsScrollBarVisible()) w -= GetSystemMetrics(SM_CXVSCROLL);
  w -= 2 * GetSystemMetrics(SM_CXBORDER) + 4;
  ASize = TPoint(std::max<Integer>(w, 1), FItemHeight);
}

void TAdvDetailDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  LoadSelector();
  // Taken before the user can move the selection; DoHideDropDown returns to this index on a
  // cancel.
  FOldItemIndex = FItemIndex;
}

void TAdvDetailDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  FCurSearch.clear();
  if (DroppedDown() && FItemSelector && FItemSelector->CanFocus()) FItemSelector->SetFocus();
}

void TAdvDetailDropDown::ComputeDropDownSize() {
  if (FItemSelector) {
    // Without alNone the alignment could override the bounds set below. They are set before the
    // base computes the popup's size: a direction with a fixed drop-down size keeps the selector's
    // present extent, otherwise the edit's width or a height of 100 is used.
    FItemSelector->SetAlign(alNone);
    const Integer w = DropDownWidth() > 0 ? FItemSelector->Width() : Width();
    const Integer h = DropDownHeight() > 0 ? FItemSelector->Height() : 100;
    FItemSelector->SetBounds(FItemSelector->Left(), FItemSelector->Top(), w, h);
  }
  TAdvCustomDropDown::ComputeDropDownSize();
  if (FItemSelector) FItemSelector->UpdateSelectorPanel();
}

void TAdvDetailDropDown::DropDownFormSizing() {
  TAdvCustomDropDown::DropDownFormSizing();
  if (FItemSelector) FItemSelector->UpdateSelectorPanel();
}

void TAdvDetailDropDown::DoHideDropDown(bool Cancelled) {
  // Read before the base call, which hides the form. A cancel of a popup that was not open must
  // not touch the choice.
  const bool open = DropDownForm() && DropDownForm()->Visible();
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  if (!open || !Cancelled) return;
  // The edit has the text of the opening back, perhaps typed over the item's caption: the item
  // of the opening comes back without writing its caption over that text (with none before
  // the opening, none again).
  const Integer old = FOldItemIndex >= 0 && FOldItemIndex < FItems->Count() ? FOldItemIndex : -1;
  if (old == FItemIndex) return;
  SetItemIndexQuietly(old);
  Invalidate();
  if (FItemSelector) FItemSelector->Invalidate();
  // Moves in the open list may already have told OnSelect of other items, so the return is told
  // too. Opened on item 2, moved to 4 and cancelled, the edit reports 2 again. A return to no item
  // is silent, as in SetItemIndex.
  if (old != -1 && OnSelect) OnSelect(this);
}

void TAdvDetailDropDown::SelectorItemSelected(TObject*) {
  if (!FItemSelector) return;
  const Integer i = FItemSelector->ItemIndex();
  if (i >= 0 && i < FItems->Count()) {
    SetItemIndex(i);
    // SetItemIndex does nothing when the item is already the chosen one, yet the user may have
    // typed over its caption. Writing the text here restores it in that case too.
    SetText(FItems->Item(i)->Caption());
    SelectAll();
  }
  // A move made by code, such as an arrow key through SelectInList, sets the flag and leaves the
  // popup open. Otherwise the choice is final and the popup closes as accepted.
  if (!FInternalCall) DoHideDropDown(false);
}

void TAdvDetailDropDown::DrawSelectorItem(TObject*, TCanvas* Canvas, TRect R, Integer Index) {
  if (OnDrawSelectedImage) return OnDrawSelectedImage(this, Canvas, R);
  if (Index < 0 || Index >= FItems->Count() || !Canvas) return;
  const TDetailItem* item = FItems->Item(Index);
  const bool hasCaption = !item->Caption().empty();
  // Beside a caption the picture stands 2 pixels from the left; alone it is centred. In a row 100
  // wide and 20 high at 0,0, a 16 by 16 picture lands at 2,2 with a caption and at 42,2 without.
  // The item's own picture goes before its ImageIndex, and in the captioned case the text then
  // starts at 16 + 4 + 4 = 24.
  auto place = [&](Integer W, Integer H) {
    return TPoint(hasCaption ? R.Left + 2 : R.Left + (R.Width() - W) / 2, R.Top + (R.Height() - H) / 2);
  };
  TGraphic* picture = item->Image()->Graphic();
  if (picture && !picture->Empty()) {
    const TPoint at = place(picture->Width(), picture->Height());
    Canvas->Draw(at.X, at.Y, picture);
    R.Left += picture->Width() + 4;
  } else if (Images() && item->ImageIndex() >= 0) {
    const TPoint at = place(Images()->Width(), Images()->Height());
    Images()->Draw(Canvas, at.X, at.Y, item->ImageIndex());
    R.Left += Images()->Width() + 4;
  }
  // The chosen item's colour goes before the hot one, so the chosen row keeps its colour under the
  // mouse.
  auto textColor = [&](const TFont* F) {
    if (Index == FItemIndex) return FItemAppearance->ColorSelectedText;
    if (FItemSelector && Index == FItemSelector->GetItemHot()) return FItemAppearance->ColorHotText;
    return F->Color();
  };
  Canvas->Font()->Assign(FCaptionFont.get());
  // The colour must follow Assign, which brings the font's own colour with it.
  Canvas->Font()->SetColor(textColor(FCaptionFont.get()));
  Canvas->Brush()->SetStyle(bsClear);
  R = TRect(R.Left + 4, R.Top + 2, R.Right - 4, R.Bottom);
  TRect caption = R;
  const String& text = item->Caption();
  UINT flags = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  if (UseRightToLeftAlignment()) flags |= DT_RIGHT | DT_RTLREADING;
  DrawText(Canvas->Handle(), text.c_str(), Integer(text.size()), &caption, flags);
  if (item->Notes.empty()) return;
  // The notes begin one caption line lower. The height is measured while the caption font is still
  // in the canvas, so this must stay before the notes font is assigned.
  R.Top += Canvas->TextHeight(u"gh");
  Canvas->Font()->Assign(FNotesFont.get());
  Canvas->Font()->SetColor(textColor(FNotesFont.get()));
  TPoint extent(0, 0);
  DrawHtmlCaption(Canvas, item->Notes, R, Images(), true, FItemSelector ? FItemSelector->Handle() : nullptr, extent);
}

// ---- Typing and keys -----------------------------------------------------------------------

void TAdvDetailDropDown::ValueChanged() {
  FItemChange = false;
  TAdvCustomDropDown::ValueChanged();
  // KeyDown turns FWorkMode off for Backspace, Delete and Escape. Otherwise the letters just
  // deleted would be completed again at once.
  if (ComponentState().Contains(csDesigning) || !FWorkMode) return;
  AutoComplete();
}

// Only the text before the caret counts as typed. With "Apple" and "Apricot" and MatchCase off,
// "apr" becomes "Apricot" with the caret position at 3 and the 4 letters "icot" selected, so the
// next letter typed replaces them. For "ap" the first match in item order, "Apple", wins.
void TAdvDetailDropDown::AutoComplete() {
  const String text = Text();
  SetIsModified(!text.empty());
  const size_t caret = std::min<size_t>(size_t(std::max<Integer>(SelStart(), 0)), text.size());
  const String typed = text.substr(0, caret);
  if (FItems->Count() == 0) return;
  const String key = MatchCase ? typed : AnsiUpperCase(typed);
  if (!key.empty()) {
    for (Integer i = 0; i < FItems->Count(); ++i) {
      const String& caption = FItems->Item(i)->Caption();
      const String folded = MatchCase ? caption : AnsiUpperCase(caption);
      // The length of the key is used as a position in the caption as written, so a caption whose
      // length changes in upper case is passed over.
      if (folded.size() != caption.size() || !folded.starts_with(key)) continue;
      // The chosen item's caption as it is written: the typed letters take its case.
      String completed = caption;
      if (completed.size() > 255) completed.resize(255);
      SetEditText(completed);
      // SetItemIndex would select the whole caption, and the next letter typed would then replace
      // all of it.
      SetItemIndexQuietly(i);
      FItemIdx = i;
      FItemSel = Integer(key.size());
      // ValueChanged clears this flag, so it is set only after SetEditText, which may raise a
      // change.
      FItemChange = true;
      SetSelStart(FItemSel);
      SetSelLength(Integer(completed.size()) - FItemSel);
      return;
    }
  }
  if (typed.empty()) return;
  // No caption fits: the text is cut at the caret, which removes what is left of an earlier
  // completion.
  SetEditText(typed);
  SetSelStart(Integer(typed.size()));
  SetSelLength(0);
}

void TAdvDetailDropDown::KeyDown(Word& Key, TShiftState Shift) {
  if (FItems->Count() == 0) return TAdvCustomDropDown::KeyDown(Key, Shift);
  // A copy, because the base may change Key, and the test for Escape comes after the base call.
  const Word key = Key;
  if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) {
    FWorkMode = false;
  } else if (key == VK_RETURN) {
    const Integer i = FItems->IndexOf(GetText());
    if (i >= 0) {
      SetText(FItems->Item(i)->Caption());
      SetItemIndex(i);
      // The text did not change, but the choice is made: the change is told again.
      Change();
    }
  } else {
    FWorkMode = true;
  }
  TAdvCustomDropDown::KeyDown(Key, Shift);
  if (key == VK_ESCAPE) {
    // Looked up only after the base has handled Escape, so that the index follows the text that
    // stands in the edit by then. A text that is no caption leaves the index alone.
    const Integer i = FItems->IndexOf(GetText());
    if (i >= 0) SetItemIndex(i);
  }
}

void TAdvDetailDropDown::KeyUp(Word& Key, TShiftState Shift) {
  TAdvCustomDropDown::KeyUp(Key, Shift);
  if (!FItemChange) return;
  SetItemIndex(FItemIdx);
  FItemChange = false;
}

// Moves the open list's selection without closing the popup. An index outside the list is ignored,
// so callers may pass one step beyond either end.
void TAdvDetailDropDown::SelectInList(Integer Index) {
  if (!FItemSelector || Index < 0 || Index >= FItemSelector->ItemCount()) return;
  TRestoreValue<bool> internal(FInternalCall, true);
  FItemSelector->SetItemIndex(Index);
  FItemSelector->ScrollItemInView(Index);
}

// Returns true when the key is used up. With the list closed the key can still change the choice,
// but the result is false and the message goes on to the base; Home and End go on in both cases.
bool TAdvDetailDropDown::NavigationKey(Word Key) {
  TAdvCustomItemSelector* s = FItemSelector;
  const bool open = DroppedDown();
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: {
      if (!s) break;
      // A closed list may hold an older state of the items and the selection.
      if (!open || s->ItemCount() != FItems->Count()) LoadSelector();
      const Integer page = s->GetVisibleItemCount();
      if (page < 1 || s->ItemCount() == 0) break;
      const Integer from = s->ItemIndex();
      // A page stops at the ends. With 10 items and 4 visible, Page Down from 8 gives min(12, 9) =
      // 9 and Page Up from 2 gives max(-2, 0) = 0.
      SelectInList(Key == VK_PRIOR ? std::max(from - page, 0) : std::min(from + page, s->ItemCount() - 1));
      break;
    }
    case VK_HOME:
    case VK_END:
      if (open && s) {
        TRestoreValue<bool> internal(FInternalCall, true);
        Key == VK_HOME ? s->SelectFirst() : s->SelectLast();
      } else if (!open && !EditorEnabled()) {
        // Only for a pick-only edit; where text can be typed, Home and End are left to the caret.
        Key == VK_HOME ? SelectFirst() : SelectLast();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (open && s && !EditorEnabled()) {
        TRestoreValue<bool> internal(FInternalCall, true);
        Key == VK_LEFT ? s->SelectPrevious() : s->SelectNext();
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (open && s) {
        const Integer from = s->ItemIndex();
        SelectInList(from < 0 ? 0 : from + (Key == VK_UP ? -1 : 1));
        Invalidate();
      } else {
        // With the list closed this changes the edit's own choice, caption and OnSelect included.
        Key == VK_UP ? SelectPrevious() : SelectNext();
      }
      break;
    default: return false;
  }
  return open && Key != VK_HOME && Key != VK_END;
}

void TAdvDetailDropDown::SearchKey(Char Key) {
  // Control characters such as Backspace, and characters typed with Ctrl held, are no part of a
  // search.
  if (Key < u' ' || GetKeyState(VK_CONTROL) < 0 || !FItemSelector) return;
  if (FItemSelector->ItemCount() != FItems->Count()) LoadSelector();
  // The typed character itself, so that Persian and keypad characters are found.
  const Cardinal now = GetTickCount();
  // Letters typed in quick succession add up to one search text; a longer pause starts a new one.
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32.
  if (now - FLastSearchKey > SearchPauseMs) FCurSearch.clear();
  FLastSearchKey = now;
  FCurSearch += Key;
  TRestoreValue<bool> internal(FInternalCall, true);
  // A text that finds nothing is kept, so further letters still lengthen it until the pause. The
  // flag above keeps the popup open when a match moves the selection.
  if (FItemSelector->LookupItem(UpperCase(FCurSearch))) FItemSelector->ScrollItemInView(FItemSelector->ItemIndex());
}

void TAdvDetailDropDown::Dispatch(TMessage& Message) {
  // While the list is open, typing searches it; closed, typing completes in the edit.
  if (Message.Msg == WM_CHAR && DroppedDown()) {
    SearchKey(Char(Message.WParam));
    Message.Result = 0;
    return;
  }
  // NavigationKey acts as well as answers, so it must stay last: the other tests decide first
  // whether it may run. Keys with Alt held go to the base.
  if (Message.Msg == WM_KEYDOWN && Enabled() && GetKeyState(VK_MENU) >= 0 && FItems->Count() > 0 &&
      NavigationKey(Word(Message.WParam))) {
    Message.Result = 0;
    return;
  }
  TAdvCustomDropDown::Dispatch(Message);
}

// Closed, the wheel steps the edit's choice; open, it steps the list's selection. SelectInList
// ignores a step beyond the last item, and in DoWheelUp one before the first.
void TAdvDetailDropDown::DoWheelDown() {
  TAdvCustomDropDown::DoWheelDown();
  if (!DroppedDown()) {
    SelectNext();
  } else if (FItemSelector) {
    const Integer from = FItemSelector->ItemIndex();
    SelectInList(from < 0 ? 0 : from + 1);
  }
  Invalidate();
}

void TAdvDetailDropDown::DoWheelUp() {
  TAdvCustomDropDown::DoWheelUp();
  if (!DroppedDown()) {
    SelectPrevious();
  } else if (FItemSelector) {
    const Integer from = FItemSelector->ItemIndex();
    SelectInList(from < 0 ? 0 : from - 1);
  }
  Invalidate();
}

// ---- Start-up ------------------------------------------------------------------------------

void InitDetailDropDownUnit() {
  RegisterListPickerProps();
  RegisterClassProps<TDetailItem>([](TPropRegistrar<TDetailItem>& r) {
    using D = TDetailItem;
    r.Property(u"Caption", &D::Caption, &D::SetCaption);
    r.Property(u"ImageIndex", &D::ImageIndex, &D::SetImageIndex).Default(-1);
    r.Property(u"Image", &D::Image, &D::SetImage);
    r.Property(u"Notes", &D::Notes, &D::Notes);
  });
  RegisterClassProps<TAdvDetailDropDown>([](TPropRegistrar<TAdvDetailDropDown>& r) {
    using D = TAdvDetailDropDown;
    TDropDownPublished what;
    what.DropDownSizeable = false;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Property(u"CaptionFont", &D::CaptionFont, &D::SetCaptionFont);
    r.Property(u"NotesFont", &D::NotesFont, &D::SetNotesFont);
    r.Property(u"ItemAppearance", &D::ItemAppearance, &D::SetItemAppearance);
    r.Property(u"ItemHeight", &D::ItemHeight, &D::SetItemHeight).Default(22);
    r.Property(u"Layout", &D::Layout, &D::SetLayout).Default(ilCaptionRight);
    r.Property(u"Items", &D::Items, &D::SetItems);
    // Kept after Items: SetItemIndex ignores an index that has no item yet, so a value set before
    // the items exist would be lost.
    r.Property(u"ItemIndex", &D::ItemIndex, &D::SetItemIndex).Default(-1);
    r.Event(u"OnSelect", &D::OnSelect);
  });
  RegisterClasses({TDetailItems::StaticClass(), TAdvDetailDropDown::StaticClass()});
}
