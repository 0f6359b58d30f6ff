/*
 * Shows a colour on the face of a drop-down control and lets the user pick another from a list, a
 * box grid, a colour cube or a spectrum. The panel for the current style is created once, then
 * hosted and refreshed by PrepareStyle at each opening. Its select event comes back through a
 * handler that updates the picker's colour and index and closes the popup. FInternalCall is set
 * while keys, the wheel or a cancel drive a hosted control, so that list and grid handlers take
 * over the value but leave the popup open. The colour and index saved at opening are what a cancel
 * restores.
 */
#include "dropdown/kinds/ColorPickerDropDown.h"

#include <algorithm>

#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/parts/ItemAppearance.h"
#include "dropdown/kinds/PublishedSettings.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/WebColorNames.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TColorItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TColorItems, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TAdvColorPickerDropDown, TAdvCustomDropDown)

// ---- Colour texts --------------------------------------------------------------------------

String ColorValueString(TColor Color, TColorValueText Format) {
  // System colours are resolved for the RGB and HTML forms, while cvtHex prints the stored value
  // itself. Red, stored as 0x0000FF, is "0000FF" as hex, "#FF0000" as HTML and
  // "Red:255,Green:0,Blue:0" as RGB.
  const COLORREF c = ColorToRGB(Color) & 0xFFFFFF;
  const Integer r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (Format) {
    case cvtNone: return String();
    case cvtHex: return IntToHex(Cardinal(Color), 6);
    case cvtWebName: return ColorToWebColorName(Color);
    case cvtRGB: return u"Red:" + IntToStr(r) + u",Green:" + IntToStr(g) + u",Blue:" + IntToStr(b);
    case cvtHTML: return u"#" + IntToHex(r, 2) + IntToHex(g, 2) + IntToHex(b, 2);
  }
  return String();
}

// ---- Colours ------------------------------------------------------------------------------

void TColorItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TColorItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  // Caption and colour go through their setters, which report a change only when the value
  // differs.
  SetCaption(s->FCaption);
  SetColor(s->FColor);
  Hint = s->Hint;
  Enabled = s->Enabled;
}

void TColorItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(false);
}

void TColorItem::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);
}

TColorItem* TColorItems::Add(const String& Caption, TColor Color) {
  TColorItem* item = Add();
  item->SetCaption(Caption);
  item->SetColor(Color);
  return item;
}

void TColorItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // Runs after the base class has done its own update.
  if (OnChange) OnChange(this);
}

// ---- The picker ----------------------------------------------------------------------------

TAdvColorPickerDropDown::TAdvColorPickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FColors(std::make_unique<TColorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>()) {
  FColors->SetPropName(u"Colors");
  SetEditorEnabled(false);
  DropDownEnabled = true;
  SetAutoSize(false);
  SetDropDownHeight(200);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetCursor(crArrow);
  // The face calls back into this picker to draw the value; the destructor detaches it before the
  // picker's members go.
  FView = new TPickerFace(this, [this](TCanvas* Canvas, TRect R) { DrawSelectedColor(Canvas, R); });
  // Applies the current style once more, now that FItemAppearance exists to receive it.
  SetComponentStyle(GetComponentStyle());
  // Comes last, as it creates the panel for the current style, which needs the popup form.
  CreateDropDownForm();
}

TAdvColorPickerDropDown::~TAdvColorPickerDropDown() {
  // The hosted controls are owned components and may outlive this destructor's body. Their
  // handlers capture this, so they are cut off first. Pointers already cleared by Notification are
  // skipped.
  if (FView) FView->Detach();
  if (FItemSelector) FItemSelector->OnItemSelect = nullptr;
  if (FColorSelector) FColorSelector->OnItemSelect = nullptr;
  if (FColorCubePanel) FColorCubePanel->OnSelect = nullptr;
  if (FSpectrumPanel) FSpectrumPanel->OnSelect = nullptr;
}

void TAdvColorPickerDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A hosted control can be destroyed before the picker. Clearing its pointer keeps later calls
  // off it and lets the matching Create method build a new one.
  if (AComponent == FItemSelector) FItemSelector = nullptr;
  if (AComponent == FColorSelector) FColorSelector = nullptr;
  if (AComponent == FColorCubePanel) FColorCubePanel = nullptr;
  if (AComponent == FSpectrumPanel) FSpectrumPanel = nullptr;
  if (AComponent == FView) FView = nullptr;
}

void TAdvColorPickerDropDown::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TAdvCustomDropDown::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The face has to follow every change of size. FView is still null early in construction.
  if (FView) FView->Place();
}

void TAdvColorPickerDropDown::RepaintValue() {
  if (FView) FView->Invalidate();
}

void TAdvColorPickerDropDown::AddDefaultColors() {
  static const struct {
    const char16_t* Caption;
    TColor Color;
  } defaults[] = {
      {u"Black", 0x000000}, {u"Maroon", 0x000080}, {u"Green", 0x008000},  {u"Olive", 0x008080},
      {u"Navy", 0x800000},  {u"Purple", 0x800080}, {u"Teal", 0x808000},   {u"Gray", 0x808080},
      {u"Silver", 0xC0C0C0}, {u"Red", 0x0000FF},   {u"Lime", 0x00FF00},   {u"Yellow", 0x00FFFF},
      {u"Blue", 0xFF0000},  {u"Fuchsia", 0xFF00FF}, {u"Aqua", 0xFFFF00},  {u"White", 0xFFFFFF},
  };
  // Appends to the colours already there, so a second call would list all sixteen twice. The
  // values are 0xBBGGRR: Maroon, 0x000080, is half red.
  for (const auto& d : defaults) FColors->Add(d.Caption, d.Color);
}

// An index past the end is ignored and anything below -1 becomes -1. With -1 the colour stays as
// it is and only the link to a list entry is dropped. OnSelect fires in both cases, also when the
// index is unchanged.
void TAdvColorPickerDropDown::SetItemIndex(Integer Value) {
  if (Value >= FColors->Count()) return;
  FItemIndex = std::max(Value, -1);
  if (FItemIndex >= 0) FSelectedColor = FColors->Item(FItemIndex)->Color();
  RepaintValue();
  if (OnSelect) OnSelect(this);
}

void TAdvColorPickerDropDown::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  // The first entry of that colour becomes the current item, and OnSelect fires through
  // SetItemIndex. Without a match FItemIndex is left alone, so callers that want no list entry set
  // it to -1 themselves.
  for (Integer i = 0; i < FColors->Count(); ++i)
    if (FColors->Item(i)->Color() == Value) {
      SetItemIndex(i);
      break;
    }
  RepaintValue();
}

String TAdvColorPickerDropDown::GetSelectedColorText() {
  // The caption belongs to list entries only; the other styles, and a list without a selection,
  // show the colour's value. With cvtNone that is an empty text.
  if (FColorSelectionStyle == csList && FItemIndex >= 0 && FItemIndex < FColors->Count())
    return FColors->Item(FItemIndex)->Caption();
  return ColorValueString(FSelectedColor, FColorValueText);
}

void TAdvColorPickerDropDown::SetColorValueText(TColorValueText Value) {
  FColorValueText = Value;
  RepaintValue();
}

void TAdvColorPickerDropDown::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  RepaintValue();
}

void TAdvColorPickerDropDown::SelectFirst() {
  if (FColors->Count() > 0) SetItemIndex(0);
}

void TAdvColorPickerDropDown::SelectLast() {
  if (FColors->Count() > 0) SetItemIndex(FColors->Count() - 1);
}

void TAdvColorPickerDropDown::SelectNext() {
  if (FColors->Count() == 0) return;
  if (FItemIndex < FColors->Count() - 1) SetItemIndex(FItemIndex + 1);
}

void TAdvColorPickerDropDown::SelectPrevious() {
  if (FColors->Count() == 0) return;
  SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - 1, 0));
}

void TAdvColorPickerDropDown::DrawSelectedColor(TCanvas* Canvas, TRect Face) {
  if (!Canvas) return;
  // The value area in the control's own coordinates, short of the drop-down button. Face is used
  // only for clearing the background.
  const TRect R(1, 1, Width() - DropDownButtonWidth() - 2, Height() - 2);
  // A handler takes over the whole drawing, background included.
  if (OnDrawSelectedColor) return OnDrawSelectedColor(this, Canvas, R);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color());
  Canvas->FillRect(Face);
  if (FSelectedColor == clNone) return;
  // Centres the box and adds the area's offset of 1: a Height of 22 and a box height of 14 give
  // (22 - 14) / 2 + 1 = 5.
  const Integer top = (Height() - ColorBoxHeight) / 2 + R.Top;
  const TRect box(R.Left + 4, top, R.Left + 4 + ColorBoxWidth, top + ColorBoxHeight);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Brush()->SetColor(FSelectedColor);
  Canvas->Rectangle(box);
  if (!FShowText) return;
  // The value is highlighted only when there is no editor to show the focus itself.
  const bool focused = Focused() && !EditorEnabled();
  Canvas->Font()->Assign(Font());
  if (focused) Canvas->Font()->SetColor(clHighlightText);
  TRect text(box.Right + 4, R.Top, R.Right, R.Bottom);
  const String s = GetSelectedColorText();
  if (focused && !s.empty()) {
    // The highlight lies behind the text itself, not the whole value area.
    const Integer h = Canvas->TextHeight(s);
    const Integer y = text.Top + (text.Height() - h) / 2;
    Canvas->Brush()->SetColor(clHighlight);
    // The width is cut at the right edge of the area, where DrawText ends a long text with an
    // ellipsis.
    Canvas->FillRect(TRect(text.Left, y, std::min(text.Right, text.Left + Canvas->TextWidth(s)), y + h));
  }
  // A clear brush keeps the text's own background from covering the highlight.
  Canvas->Brush()->SetStyle(bsClear);
  DrawText(Canvas->Handle(), s.c_str(), Integer(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void TAdvColorPickerDropDown::SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }

void TAdvColorPickerDropDown::SetComponentStyle(TVIZStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  if (FItemAppearance) ApplyItemStyle(FItemAppearance.get(), AStyle);
}

void TAdvColorPickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  // Only the list takes the new style at once; the box grid receives it from PrepareStyle at the
  // next opening.
  if (FItemSelector) FItemSelector->ItemAppearance()->SetColorStyle(Value);
}

// ---- The hosted controls -------------------------------------------------------------------

void TAdvColorPickerDropDown::Host(TControl* Control) {
  Control->SetParent(DropDownForm());
  Control->SetLeft(0);
  Control->SetTop(0);
  Control->SetColor(DropDownColor);
  // Makes it the popup's current content; ComputeDropDownSize and SetColorSelectionStyle reach it
  // through Control().
  SetControl(Control);
}

void TAdvColorPickerDropDown::CreateItemSelector() {
  // Returns quietly when the list exists or there is no popup form yet, so it can be called before
  // each use. Callers test FItemSelector afterwards.
  if (FItemSelector || !DropDownForm()) return;
  FItemSelector = new TAdvCustomItemSelector(this);
  FItemSelector->FreeNotification(this);
  FItemSelector->SetParent(DropDownForm());
  FItemSelector->SetSelectorType(stColor);
  FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
  FItemSelector->UpdateSelectorPanel();
}

void TAdvColorPickerDropDown::CreateColorSelector() {
  if (FColorSelector || !DropDownForm()) return;
  FColorSelector = new TCustomColorSelector(this);
  FColorSelector->FreeNotification(this);
  FColorSelector->SetParent(DropDownForm());
  // The boxes have to be loaded before UpdateLayout can place them and work out the grid's size.
  FColorSelector->LoadDiscretePalette();
  FColorSelector->UpdateLayout();
}

void TAdvColorPickerDropDown::CreateCubePanel() {
  if (FColorCubePanel || !DropDownForm()) return;
  FColorCubePanel = new TAdvColorCubePanel(this);
  // The cube gets no parent here; Host sets it when the panel is first prepared.
  FColorCubePanel->FreeNotification(this);
}

void TAdvColorPickerDropDown::CreateSpectrumPanel() {
  if (FSpectrumPanel || !DropDownForm()) return;
  FSpectrumPanel = new TAdvColorSpectrumPanel(this);
  FSpectrumPanel->FreeNotification(this);
}

void TAdvColorPickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  // Without a form there is nothing to host a panel on; PrepareStyle tries the creation again
  // later.
  if (!DropDownForm()) return;
  switch (FColorSelectionStyle) {
    case csList: CreateItemSelector(); break;
    case csDiscrete: CreateColorSelector(); break;
    case csColorCube: CreateCubePanel(); break;
    case csSpectrum: CreateSpectrumPanel(); break;
  }
}

void TAdvColorPickerDropDown::HideOthers(TControl* Keep) {
  // Panels of other styles are kept and only hidden, since all of them can share one popup form.
  for (TControl* c : std::initializer_list<TControl*>{FItemSelector, FColorSelector, FColorCubePanel, FSpectrumPanel})
    if (c && c != Keep) c->SetVisible(false);
}

void TAdvColorPickerDropDown::UpdateItemSelector() {
  TAdvCustomItemSelector* s = FItemSelector;
  // FItemSelector must exist here. The handler stays off until the list is rebuilt and its index
  // set, or the refill would count as a choice by the user.
  s->OnItemSelect = nullptr;
  s->SetColumns(Columns);
  s->SetImages(Images());
  s->SetItemLayout(Layout);
  s->SetColor(DropDownColor);
  s->Items().clear();
  for (Integer i = 0; i < FColors->Count(); ++i) {
    const TColorItem& c = *FColors->Item(i);
    TSelectorItem item;
    item.Caption = c.Caption();
    item.Color = c.Color();
    item.Hint = c.Hint;
    item.Enabled = c.Enabled;
    s->Items().push_back(item);
  }
  s->SetColorBoxHeight(ColorBoxHeight);
  s->SetColorBoxWidth(ColorBoxWidth);
  s->ItemAppearance()->Assign(FItemAppearance.get());
  // The captions are measured on the list's own window.
  if (s->Parent()) s->SelectorPanel()->HandleNeeded();
  s->UpdateSelectorPanel();
  {
    TRestoreValue<bool> internal(FInternalCall, true);
    // The list was emptied and filled again, so the picker's index is handed over afresh.
    s->SetItemIndex(FItemIndex);
  }
  s->OnItemSelect = [this](TObject* o) { SelectorItemSelect(o); };
  s->SetShowHint(ShowHint());
  // The handler is given the picker as sender, not the inner list.
  if (OnDrawColor) s->OnDrawItem = [this](TObject*, TCanvas* C, TRect R, Integer I) { OnDrawColor(this, C, R, I); };
  else s->OnDrawItem = nullptr;
}

void TAdvColorPickerDropDown::PrepareStyle() {
  switch (FColorSelectionStyle) {
    case csList:
      CreateItemSelector();
      if (!FItemSelector) return;
      HideOthers(FItemSelector);
      Host(FItemSelector);
      UpdateItemSelector();
      FItemSelector->SetVisible(true);
      // Kept for DoHideDropDown, which returns to this entry on a cancel.
      FOldItemIndex = FItemIndex;
      break;
    case csDiscrete:
      CreateColorSelector();
      if (!FColorSelector) return;
      HideOthers(FColorSelector);
      Host(FColorSelector);
      // SetSelectedColor fires OnItemSelect when a box has the colour. With the handler attached
      // that would run ColorSelectorSelect, which drops the list index and closes the popup.
      FColorSelector->OnItemSelect = nullptr;
      FColorSelector->SetSelectedColor(FSelectedColor);
      // Also brings back the grid's natural size, from which the popup's size is computed.
      FColorSelector->UpdateLayout();
      FColorSelector->OnItemSelect = [this](TObject* o) { ColorSelectorSelect(o); };
      FColorSelector->SetItemColorStyle(SelectionColorStyle());
      FColorSelector->SetVisible(true);
      break;
    case csColorCube:
      CreateCubePanel();
      if (!FColorCubePanel) return;
      HideOthers(FColorCubePanel);
      Host(FColorCubePanel);
      FColorCubePanel->SetSelectedColor(FSelectedColor);
      FColorCubePanel->InitCubeCells();
      // Clears the hot cell of the last opening and resets the panel to its fixed size before the
      // popup is measured.
      FColorCubePanel->ResetHot();
      FColorCubePanel->OnSelect = [this](TObject*) { PanelSelect(FColorCubePanel->SelectedColor()); };
      FColorCubePanel->SetVisible(true);
      break;
    case csSpectrum:
      CreateSpectrumPanel();
      if (!FSpectrumPanel) return;
      HideOthers(FSpectrumPanel);
      Host(FSpectrumPanel);
      FSpectrumPanel->SetSelectedColor(FSelectedColor);
      // Like ResetHot for the cube: sets the fixed size again and clears the hot colour.
      FSpectrumPanel->LayoutPanel();
      FSpectrumPanel->OnSelect = [this](TObject*) { PanelSelect(FSpectrumPanel->SelectedColor()); };
      FSpectrumPanel->SetVisible(true);
      break;
  }
}

void TAdvColorPickerDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  PrepareStyle();
  // The colour that a cancel gives back.
  FOldSelectedColor = FSelectedColor;
}

void TAdvColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle Value) {
  if (Value == FColorSelectionStyle) return;
  FColorSelectionStyle = Value;
  // At design time only the setting is stored; no panel is built or measured.
  if (ComponentState().Contains(csDesigning)) return;
  PrepareStyle();
  // The size is taken from the control, so it must keep its natural size while being measured.
  // Afterwards alClient lets it fill the popup.
  if (Control()) Control()->SetAlign(alNone);
  ComputeDropDownSize();
  if (Control()) Control()->SetAlign(alClient);
  FOldSelectedColor = FSelectedColor;
  if (DropDownForm()) DropDownForm()->Invalidate();
  RepaintValue();
}

void TAdvColorPickerDropDown::PlaceDropDownControl() {
  TAdvCustomDropDown::PlaceDropDownControl();
  // The grid, cube and spectrum have a size of their own, so their popup cannot be dragged larger.
  // For the list the base class decides.
  if (FColorSelectionStyle != csList && DropDownForm()) DropDownForm()->Sizeable = false;
}

void TAdvColorPickerDropDown::ComputeDropDownSize() {
  if (FColorSelectionStyle == csList) {
    if (!FItemSelector) return TAdvCustomDropDown::ComputeDropDownSize();
    // The list as large as it wants to be in each dimension the popup's own size leaves open;
    // the popup widens by the bar when the list scrolls.
    FItemSelector->FitToPopup(DropDownWidth(), DropDownHeight());
    TAdvCustomDropDown::ComputeDropDownSize();
    if (DropDownForm())
      DropDownForm()->SetWidth(FItemSelector->PopupWidth(DropDownWidth(), DropDownControlRoom(), DropDownBorderWidth));
    return;
  }
  if (!DropDownForm()) return;
  TControl* c = Control();
  const bool shown = c && c->Visible();
  const Integer border = 2 * DropDownBorderWidth;
  // The popup wraps the control: the cube's 182 x 160 with a border of 1 becomes 184 x 162, plus a
  // visible header and footer. With no visible control the popup is as wide as the picker.
  const Integer w = shown ? c->Width() + border : Width();
  Integer h = border + (shown ? c->Height() : 0);
  if (DropDownHeader()->Visible()) h += DropDownHeader()->Height();
  if (DropDownFooter()->Visible()) h += DropDownFooter()->Height();
  DropDownForm()->SetBounds(DropDownForm()->Left(), DropDownForm()->Top(), w, h);
}

void TAdvColorPickerDropDown::DoHideDropDown(bool Cancelled) {
  // Read before the base class hides the popup. Only a cancel of an open popup restores anything.
  const bool open = DropDownForm() && DropDownForm()->Visible();
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  if (!open || !Cancelled) return;
  // Restoring can run ColorSelectorSelect, which would call this method again without the flag.
  TRestoreValue<bool> internal(FInternalCall, true);
  if (FColorSelectionStyle == csList && FItemSelector) SetItemIndex(FOldItemIndex);
  // When a box has the old colour, the grid's event passes it on to the picker. Without such a box
  // no event comes, and the comparison below does the work.
  if (FColorSelectionStyle == csDiscrete && FColorSelector) FColorSelector->SetSelectedColor(FOldSelectedColor);
  // Keys inside the popup may have moved the picker's own colour: Esc gives it back too.
  if (FSelectedColor != FOldSelectedColor) {
    FSelectedColor = FOldSelectedColor;
    RepaintValue();
  }
}

// ---- Selections from the hosted controls ---------------------------------------------------

void TAdvColorPickerDropDown::SelectorItemSelect(TObject*) {
  if (!FItemSelector) return;
  // The index goes through SetItemIndex, which also takes over the colour, repaints the face and
  // fires OnSelect.
  SetItemIndex(FItemSelector->ItemIndex());
  if (!FInternalCall) DoHideDropDown(false);
}

void TAdvColorPickerDropDown::ColorSelectorSelect(TObject*) {
  if (!FColorSelector) return;
  SetSelectedColor(FColorSelector->SelectedColor());
  // The first call may have matched a list entry of the same colour. A colour from the grid is not
  // a list choice, so the index is dropped while the colour stays.
  SetItemIndex(-1);
  if (!FInternalCall) DoHideDropDown(false);
}

// Shared by the cube and the spectrum. They report a selection only on a mouse press, never while
// keys are handled, so FInternalCall is not asked and the popup always closes.
void TAdvColorPickerDropDown::PanelSelect(TColor Color) {
  SetSelectedColor(Color);
  SetItemIndex(-1);
  DoHideDropDown(false);
}

// ---- Keys and the wheel --------------------------------------------------------------------

void TAdvColorPickerDropDown::MoveSelector(Integer Delta) {
  TAdvCustomItemSelector* s = FItemSelector;
  const Integer count = s->ItemCount();
  if (count == 0) return;
  // Delta is a whole row. With 4 columns and 10 colours, index 6 moves up to 2, while a step down
  // to 10 is refused instead of being clamped. Without a selection the first entry is taken.
  const Integer target = s->ItemIndex() < 0 ? 0 : s->ItemIndex() + Delta;
  if (target < 0 || target >= count) return;
  TRestoreValue<bool> internal(FInternalCall, true);
  s->SetItemIndex(target);
}

void TAdvColorPickerDropDown::ListKeyDown(Word Key, bool Handled) {
  if (!FItemSelector) return;
  TAdvCustomItemSelector* s = FItemSelector;
  const bool open = DroppedDown();
  // Covers every branch below, so moving through the list changes the value and leaves the popup
  // open.
  TRestoreValue<bool> internal(FInternalCall, true);
  switch (Key) {
    case VK_RETURN:
      // When Dispatch has already taken the hot item, the choice has been made and is not
      // announced again here.
      if (!Handled && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // The list is filled at opening; a different count shows that the colours have changed
      // since, or that it was never filled.
      if (s->ItemCount() != FColors->Count()) UpdateItemSelector();
      const Integer page = s->GetVisibleItemCount();
      if (page == 0 || s->ItemCount() == 0) break;
      // Clamped, unlike the arrow keys: with 16 colours and a page of 10, index 7 goes to 15 or to
      // 0. The test above keeps the upper bound from being -1.
      const Integer target = std::clamp(s->ItemIndex() + (Key == VK_PRIOR ? -page : page), 0, s->ItemCount() - 1);
      s->SetItemIndex(target);
      break;
    }
    case VK_HOME:
    case VK_END:
      // While open, the list moves its own selection; while closed, the picker steps through
      // FColors directly.
      if (open) Key == VK_HOME ? s->SelectFirst() : s->SelectLast();
      else Key == VK_HOME ? SelectFirst() : SelectLast();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right are left to the caret when the editor is enabled.
      if (open && !EditorEnabled()) Key == VK_LEFT ? s->SelectPrevious() : s->SelectNext();
      break;
    case VK_UP:
    case VK_DOWN:
      if (open) MoveSelector(Key == VK_UP ? -Columns : Columns);
      else Key == VK_UP ? SelectPrevious() : SelectNext();
      break;
    default: break;
  }
}

void TAdvColorPickerDropDown::PickerKeyDown(Word Key, bool Handled) {
  // A negative key state means that Alt is held down; such combinations are not used for moving
  // the selection.
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  if (FColorSelectionStyle == csList) return ListKeyDown(Key, Handled);
  // The cube and the spectrum have no keyboard selection.
  if (FColorSelectionStyle != csDiscrete || !FColorSelector) return;
  {
    TRestoreValue<bool> internal(FInternalCall, true);
    FColorSelector->HandleKey(Key, EditorEnabled(), DroppedDown());
  }
  // HandleKey ignores Enter, so it is answered here, unless Dispatch has already chosen the hot
  // box.
  if (Key == VK_RETURN && !Handled && OnSelect) OnSelect(this);
}

void TAdvColorPickerDropDown::Dispatch(TMessage& Message) {
  // Typed characters search the list (from the edit and from the popup alike).
  if (Message.Msg == WM_CHAR) SearchKey(Char(Message.WParam));
  if (Message.Msg != WM_KEYDOWN) return TAdvCustomDropDown::Dispatch(Message);
  const Word key = Word(Message.WParam);
  bool handled = false;
  // Done before the base class sees Enter, while the popup is still open and the hot item known.
  // FInternalCall is not set, so choosing the hot box also closes the popup.
  if (Enabled() && DroppedDown() && key == VK_RETURN) {
    if (FColorSelectionStyle == csList && FItemSelector && FItemSelector->GetItemHot() >= 0) {
      FItemSelector->SetItemIndex(FItemSelector->GetItemHot());
      handled = true;
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector && FColorSelector->ItemHot() >= 0) {
      FColorSelector->SetItemIndex(FColorSelector->ItemHot());
      handled = true;
    }
  }
  TAdvCustomDropDown::Dispatch(Message);
  // Runs after the base class, so DroppedDown() reflects whatever the key has done to the popup by
  // then.
  PickerKeyDown(key, handled);
}

void TAdvColorPickerDropDown::SearchKey(Char Key) {
  // Control characters such as Backspace and Enter lie below the space and never join the search
  // text.
  if (FColorSelectionStyle != csList || Key < u' ' || GetKeyState(VK_CONTROL) < 0) return;
  CreateItemSelector();
  if (!FItemSelector) return;
  // Typing works before the popup was ever opened, so the list may still have to be filled.
  if (FItemSelector->ItemCount() != FColors->Count()) UpdateItemSelector();
  // The typed character itself, so that Persian and keypad characters are found.
  const Cardinal now = GetTickCount();
  // Characters typed close together build one search text: "r" and then "e" look for "RE". A pause
  // longer than SearchPauseMs starts afresh.
  if (now - FLastSearchKey > SearchPauseMs) FCurSearch.clear();
  FLastSearchKey = now;
  FCurSearch += Key;
  // A hit found by typing must not close the popup.
  TRestoreValue<bool> internal(FInternalCall, true);
  if (FItemSelector->LookupItem(UpperCase(FCurSearch))) FItemSelector->ScrollItemInView(FItemSelector->ItemIndex());
}

void TAdvColorPickerDropDown::DoWheelDown() {
  TAdvCustomDropDown::DoWheelDown();
  if (!Enabled() || ReadOnly()) return;
  if (FColorSelectionStyle == csList && FItemSelector) {
    // In the open popup the wheel moves only the hot item, which Enter can then take. When closed,
    // it changes the selection itself.
    if (DroppedDown()) return FItemSelector->HotNext();
    TRestoreValue<bool> internal(FInternalCall, true);
    FItemSelector->SelectNext();
  } else if (FColorSelectionStyle == csDiscrete && FColorSelector) {
    if (DroppedDown()) return FColorSelector->HotNext();
    TRestoreValue<bool> internal(FInternalCall, true);
    FColorSelector->SelectNext();
  }
}

void TAdvColorPickerDropDown::DoWheelUp() {
  TAdvCustomDropDown::DoWheelUp();
  if (!Enabled() || ReadOnly()) return;
  if (FColorSelectionStyle == csList && FItemSelector) {
    // Same split as in DoWheelDown: hot item while open, selection while closed.
    if (DroppedDown()) return FItemSelector->HotPrevious();
    TRestoreValue<bool> internal(FInternalCall, true);
    FItemSelector->SelectPrevious();
  } else if (FColorSelectionStyle == csDiscrete && FColorSelector) {
    if (DroppedDown()) return FColorSelector->HotPrevious();
    TRestoreValue<bool> internal(FInternalCall, true);
    FColorSelector->SelectPrevious();
  }
}

void InitColorPickerDropDownUnit() {
  RegisterListPickerProps();
  RegisterClassProps<TColorItem>([](TPropRegistrar<TColorItem>& r) {
    using I = TColorItem;
    r.Property(u"Caption", &I::Caption, &I::SetCaption);
    r.Property(u"Color", &I::Color, &I::SetColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"Hint", &I::Hint, &I::Hint);
  });
  RegisterClassProps<TAdvColorPickerDropDown>([](TPropRegistrar<TAdvColorPickerDropDown>& r) {
    using P = TAdvColorPickerDropDown;
    TDropDownPublished what;
    what.EditorEnabled = false;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Property(u"Colors", &P::Colors, &P::SetColors);
    r.Property(u"Columns", &P::Columns, &P::Columns).Default(1);
    r.Property(u"Layout", &P::Layout, &P::Layout).Default(ilCaptionRight);
    r.Property(u"ColorBoxWidth", &P::ColorBoxWidth, &P::ColorBoxWidth).Default(14);
    r.Property(u"ColorBoxHeight", &P::ColorBoxHeight, &P::ColorBoxHeight).Default(14);
    r.Property(u"ItemAppearance", &P::ItemAppearance, &P::SetItemAppearance);
    r.Property(u"ColorValueText", &P::ColorValueText, &P::SetColorValueText).Default(cvtNone);
    r.Property(u"ColorSelectionStyle", &P::ColorSelectionStyle, &P::SetColorSelectionStyle).Default(csList);
    r.Property(u"ShowText", &P::ShowText, &P::SetShowText).Default(true);
    // After the colours: the index picks one of them.
    r.Property(u"ItemIndex", &P::ItemIndex, &P::SetItemIndex).Default(-1);
    r.Event(u"OnSelect", &P::OnSelect);
    r.Event(u"OnDrawSelectedColor", &P::OnDrawSelectedColor);
    r.Event(u"OnDrawColor", &P::OnDrawColor);
  });
  RegisterClasses({TColorItems::StaticClass(), TAdvColorCubePanel::StaticClass(), TAdvColorSpectrumPanel::StaticClass(),
                   TCustomColorSelector::StaticClass(), TAdvColorPickerDropDown::StaticClass()});
}
