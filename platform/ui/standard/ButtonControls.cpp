/*
 * Implements check boxes, radio buttons, group boxes, radio groups, static text and two kinds of
 * glyph button. Check boxes and radio buttons wrap the native BUTTON window: the C++ field holds
 * the state, BM_SETCHECK pushes it to the window, and clicks come back as CN_COMMAND. A radio
 * group keeps one owned radio button per string of its item list and turns their clicks into an
 * item index. The other controls paint themselves, and the speed button and TBitBtn share one
 * routine that places glyph and caption. InitButtonControls registers properties and classes, and
 * DoneButtonControls takes the classes out again.
 */
#include "platform/ui/standard/ButtonControls.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

// The second name is the direct base, the same class to which the constructor passes its owner. A
// change of base has to be made in both places.
TESSOR_IMPLEMENT_CLASS(TCustomCheckBox, TButtonControl)
TESSOR_IMPLEMENT_CLASS(TCheckBox, TCustomCheckBox)
TESSOR_IMPLEMENT_CLASS(TRadioButton, TButtonControl)
TESSOR_IMPLEMENT_CLASS(TCustomGroupBox, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TGroupBox, TCustomGroupBox)
TESSOR_IMPLEMENT_CLASS(TCustomRadioGroup, TCustomGroupBox)
TESSOR_IMPLEMENT_CLASS(TRadioGroup, TCustomRadioGroup)
TESSOR_IMPLEMENT_CLASS(TCustomStaticText, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TStaticText, TCustomStaticText)
TESSOR_IMPLEMENT_CLASS(TSpeedButton, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TBitBtn, TButton)

namespace {

// The box of a check box or radio button goes right of the caption when the caption is on the
// left, mirrored right to left.
DWORD BoxSideStyle(TControl* Control, TLeftRight Alignment) {
  // The two conditions cancel each other when both hold. taLeftJustify gives BS_LEFTTEXT left to
  // right and 0 right to left; taRightJustify gives 0 left to right and BS_LEFTTEXT right to left.
  bool captionLeft = Alignment == taLeftJustify;
  return captionLeft != Control->UseRightToLeftAlignment() ? BS_LEFTTEXT : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  // csClickEvents is absent, unlike in the group box: Click is raised by SetState when the state
  // really changes, not by the mouse.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 97;
  FHeight = 17;
  SetTabStop(true);
}

// The base fills Params first, then the window class becomes BUTTON, then the style bits are
// added. BS_3STATE is the variant that does not change its own mark when clicked, so Toggle alone
// decides the next state.
void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, u"BUTTON");
  Params.Style |= BS_3STATE | BoxSideStyle(this, FAlignment);
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // A new window starts unchecked, so the kept state is sent again after each creation. The cast
  // relies on cbUnchecked, cbChecked and cbGrayed having the values 0, 1 and 2 of the native BST_
  // constants.
  SendMessage(Handle(), BM_SETCHECK, WPARAM(FState), 0);
}

void TCustomCheckBox::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The side of the box is a window style chosen in CreateParams, so the window is rebuilt;
  // CreateWnd then puts the check mark back.
  RecreateWnd();
}

// Every change of state ends here, from the user or from code, and both raise Click unless
// FClicksDisabled is set. The field is written first so that a click handler reads the new state.
// Without a window only the field changes, and CreateWnd sends it later. Setting the current state
// again does nothing and raises no Click.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) SendMessage(Handle(), BM_SETCHECK, WPARAM(FState), 0);
  if (!FClicksDisabled) Click();
}

// With FAllowGrayed the cycle is unchecked, checked, grayed, unchecked; without it grayed is
// passed over. A box set to grayed by code still leaves that state at the next toggle, whatever
// FAllowGrayed says.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  // CN_COMMAND is the parent's WM_COMMAND handed back to the control that caused it. It is
  // finished here and does not reach the base class.
  if (Message.Msg == CN_COMMAND) {
    CNCommand(Message);
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomCheckBox::CNCommand(TMessage& Message) {
  // The high word of WParam carries the notification code; codes other than BN_CLICKED are
  // ignored.
  if (Message.WParamHi() == BN_CLICKED) Toggle();
}

void TCustomCheckBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    // The focus change can be refused, for example by the control that is being left, so the box
    // toggles only if it really got the focus. The key counts as handled either way.
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  // No tab stop is set here, unlike in the check box: SetChecked gives it to the checked button
  // and takes it from the others, so Tab enters a set of buttons at the chosen one.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 113;
  FHeight = 17;
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, u"BUTTON");
  // BS_RADIOBUTTON is the variant that leaves marking to the program; SetChecked sets this button
  // and clears its siblings.
  Params.Style |= BS_RADIOBUTTON | BoxSideStyle(this, FAlignment);
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // Restores the mark after the window is created or rebuilt, since the new window knows nothing
  // of FChecked.
  SendMessage(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// Checking a button clears the other radio buttons of the same parent and then raises Click, so a
// handler already finds a single choice among them. Unchecking returns before both steps, which
// keeps the calls made on siblings from spreading further and from raising clicks. Setting the
// value it already has does nothing.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  SetTabStop(Value);
  if (HandleAllocated()) SendMessage(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  if (TWinControl* p = Parent()) {
    // Exclusion covers direct children of one parent only, so two independent sets of buttons need
    // two parents, such as two group boxes.
    for (Integer i = 0; i < p->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->SetChecked(false);
  }
  if (!FClicksDisabled) Click();
}

// The cast accepts descendants of TRadioButton as well, and a null Control gives false.
bool IsRadioButton(TControl* Control) { return dynamic_cast<TRadioButton*>(Control) != nullptr; }

// Makes the choice follow the focus. It goes through SetChecked, so siblings are cleared and Click
// is raised; a null control or one of another class is left alone.
void CheckRadioButtonOnFocus(TControl* Control) {
  if (auto* radio = dynamic_cast<TRadioButton*>(Control); radio && !radio->Checked()) radio->SetChecked(true);
}

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    CNCommand(Message);
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TRadioButton::CNCommand(TMessage& Message) {
  switch (Message.WParamHi()) {
    // Clicking the button that is already checked ends in the early return of SetChecked, so it
    // raises no second Click.
    case BN_CLICKED: SetChecked(true); break;
    case BN_DOUBLECLICKED: DblClick(); break;
    default: break;
  }
}

void TRadioButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    // Sets rather than toggles, so pressing the accelerator again leaves the button checked. If
    // gaining the focus has already checked it, this call does nothing.
    if (Focused()) SetChecked(true);
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

// ---------------------------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // csAcceptsControls lets other controls be placed inside the box; the radio group below replaces
  // this set with one that lacks it.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable};
  FWidth = 185;
  FHeight = 105;
  SetColor(clBtnFace);
}

// Reserves one text line at the top for the caption and a border of one pixel, or two with Ctl3D.
// If the base leaves a 185 by 105 box whole and the line is 13 high, the children get (2, 15, 183,
// 103) with Ctl3D.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.Top += ScreenLineHeight(Font());
  InflateRect(&Rect, -1, -1);
  if (Ctl3D()) InflateRect(&Rect, -1, -1);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  // The font is assigned before anything is measured, because h sets the height of both the frame
  // and the caption.
  c->Font()->Assign(Font());
  Integer h = c->TextHeight(u"0");
  TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(client);
  // The top edge runs through the middle of the caption line: with h = 13 it starts at 13 / 2 - 1
  // = 5.
  TRect frame(0, h / 2 - 1, Width(), Height());
  if (Ctl3D()) {
    DrawEdge(c->Handle(), &frame, EDGE_ETCHED, BF_RECT);
  } else {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(frame);
    // The brush goes back to the background colour because the fill behind the caption uses it to
    // erase part of the frame.
    c->Brush()->SetColor(Color());
  }
  String text = Caption();
  if (text.empty()) return;
  // The caption interrupts the top edge 8 pixels from the reading start.
  Integer w = c->TextWidth(StripHotkey(text));
  // The width is measured on the text without its hotkey mark, since DrawText shows that mark as
  // an underline and not as a character. Two extra pixels leave room on both sides of the text.
  TRect r(8, 0, 8 + w + 2, h);
  // Mirrors the gap to end 8 pixels from the right edge. With a width of 185 and a text width of
  // 40, r is 42 wide and moves by 185 - 16 - 42 = 127, from 8..50 to 135..177.
  if (UseRightToLeftAlignment()) OffsetRect(&r, Width() - 16 - r.Width(), 0);
  c->FillRect(r);
  // DT_LEFT stays even right to left, because the rectangle has already been moved and fits the
  // text; only the reading order is added.
  UINT flags = DT_SINGLELINE | DT_LEFT | UINT(DrawTextBiDiModeFlagsReadingOnly());
  r.Left += 1;
  SetBkMode(c->Handle(), TRANSPARENT);
  SetTextColor(c->Handle(), ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  DrawText(c->Handle(), text.c_str(), Integer(text.size()), &r, flags);
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_BIDIMODECHANGED) Invalidate();
  // The area left to the children starts below the caption line, whose height depends on the font,
  // so aligned children must be laid out again.
  if (Message.Msg == CM_FONTCHANGED) Realign();
  TCustomControl::Dispatch(Message);
}

void TCustomGroupBox::CMDialogChar(TMessage& Message) {
  // The accelerator of the caption takes the focus into the box.
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    SelectFirst();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomRadioGroup

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner), FItems(new TStringList()) {
  // Replaces the style set of the group box, leaving out csAcceptsControls: the group creates its
  // children itself, from the item list.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csClickEvents, csReplicatable};
  // The lambda holds a bare this, so the destructor has to detach it before the members go away.
  FItems->OnChange = [this](TObject* Sender) { ItemsChange(Sender); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // Detached first so that no late change of the list can call UpdateButtons on a group that is
  // being destroyed.
  FItems->OnChange = nullptr;
  // The buttons are owned (and freed) by the group as components; forget them first.
  FButtons.clear();
}

// Runs after each change of the list. An index past the end moves to the last item: with index 2,
// shrinking from three items to two gives 1, and an emptied list gives -1. While loading nothing
// happens, because Loaded does the same work once.
void TCustomRadioGroup::ItemsChange(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // SetItemIndex stores its value unchecked while loading, as the items may not be there yet. This
  // is where an index past the end is corrected, before the buttons are made from the final list.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

// Brings the buttons in line with the list by position: it adds or removes at the end, then gives
// every button its caption, state and reading order anew. An item inserted in the middle therefore
// reuses existing buttons with new captions. FUpdating stays set meanwhile so that ButtonClick
// ignores clicks caused by the update.
void TCustomRadioGroup::UpdateButtons() {
  FUpdating = true;
  while (Integer(FButtons.size()) < FItems->Count()) {
    // The group is both owner and parent: as owner it frees the button, as parent it places it
    // among the siblings that SetChecked clears.
    auto* b = new TRadioButton(this);
    b->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
    b->SetParent(this);
    FButtons.push_back(b);
  }
  while (Integer(FButtons.size()) > FItems->Count()) {
    TRadioButton* b = FButtons.back();
    // The pointer leaves the vector before the button is freed, so no code that runs during the
    // destruction can find it there.
    FButtons.pop_back();
    TObject::Free(b);
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    TRadioButton* b = FButtons[i];
    b->SetBiDiMode(BiDiMode());
    b->SetCaption(FItems->Strings(Integer(i)));
    {
      // SetChecked raises Click when it checks a button; the guard silences that for this one call
      // and then puts the former value back.
      TRestoreValue<bool> quiet(b->FClicksDisabled, true);
      b->SetChecked(Integer(i) == FItemIndex);
    }
    // Has to follow SetChecked, which sets the tab stop from the checked state. With no item
    // chosen the first button gets it, so the keyboard can still enter the group.
    b->SetTabStop(Integer(i) == FItemIndex || (FItemIndex < 0 && i == 0));
    b->SetEnabled(Enabled());
  }
  FUpdating = false;
  ArrangeButtons();
  Invalidate();
}

// Fills column by column with rows of equal height. Take five buttons, two columns, a 185 by 105
// group and a 13 pixel text line: three buttons per column, column width 87, rows of (105 - 14 -
// 5) / 3 = 28 and buttons 21 high. Button 3 is column 1, row 0, and lands at left 95, top 17,
// width 79.
void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  Integer textHeight = ScreenLineHeight(Font());
  Integer columns = std::max(1, FColumns);
  // Rounds up, so the last column may hold fewer buttons. As the list is not empty here the result
  // is at least 1, which the division by perColumn below needs.
  Integer perColumn = (Integer(FButtons.size()) + columns - 1) / columns;
  Integer width = (Width() - 10) / columns;
  Integer top = textHeight + 1;
  Integer height = std::max(1, Height() - top - 5);
  Integer rowHeight = height / std::max(1, perColumn);
  // The height follows the row up to the text height plus 8, but does not fall below the text
  // height plus 4.
  Integer buttonHeight = std::max(textHeight + 4, std::min(rowHeight, textHeight + 8));
  for (size_t i = 0; i < FButtons.size(); ++i) {
    Integer col = Integer(i) / perColumn;
    Integer row = Integer(i) % perColumn;
    Integer left = 8 + col * width;
    // Right to left the first column is the rightmost.
    if (UseRightToLeftAlignment()) left = Width() - left - (width - 8);
    FButtons[i]->SetBounds(left, top + row * rowHeight + (rowHeight - buttonHeight) / 2, width - 8, buttonHeight);
  }
}

// By the time a button reports its click, its SetChecked has already cleared the siblings; only
// the group's index and the tab stop remain to be moved. Click is raised for the group only when
// the index changes, and not at all while the group itself is changing the buttons.
void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i] == Sender) {
      if (FItemIndex != Integer(i)) {
        FItemIndex = Integer(i);
        for (size_t j = 0; j < FButtons.size(); ++j) FButtons[j]->SetTabStop(j == i);
        Click();
      }
      return;
    }
}

// Values out of range are clamped: with three items 7 becomes 2 and -4 becomes -1, which means no
// choice. A real change raises Click even when it comes from code. While loading the value is only
// stored, for Loaded to correct.
void TCustomRadioGroup::SetItemIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  if (Value < -1) Value = -1;
  if (Value >= FItems->Count()) Value = FItems->Count() - 1;
  if (FItemIndex == Value) return;
  {
    // The inner scope ends before Click, so FUpdating is restored by then and a handler may change
    // the index or the items again.
    TRestoreValue<bool> updating(FUpdating, true);
    if (FItemIndex >= 0 && FItemIndex < Integer(FButtons.size())) FButtons[size_t(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (Value >= 0 && Value < Integer(FButtons.size())) {
      TRadioButton* b = FButtons[size_t(Value)];
      // FClicksDisabled stops the button's own Click at the source; the group raises one Click of
      // its own at the end.
      TRestoreValue<bool> quiet(b->FClicksDisabled, true);
      b->SetChecked(true);
    }
    // Set explicitly for each button, because with Value -1 the first one needs the tab stop
    // although it is unchecked.
    for (size_t j = 0; j < FButtons.size(); ++j) FButtons[j]->SetTabStop(Integer(j) == Value || (Value < 0 && j == 0));
  }
  Click();
}

void TCustomRadioGroup::SetColumns(Integer Value) {
  // The limits turn 0 into 1 and 40 into 16, which also keeps the column count usable as a divisor
  // in ArrangeButtons.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::FlipChildren(bool) {
  // The buttons are placed by the group, mirrored with its reading order.
}

void TCustomRadioGroup::Dispatch(TMessage& Message) {
  // The base class goes first so that the new size, font or reading order is in effect before the
  // buttons are arranged by it.
  TCustomGroupBox::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED: ArrangeButtons(); break;
    case CM_BIDIMODECHANGED:
      // The buttons carry their own reading direction, so they are told of the change before being
      // mirrored to the other side.
      for (TRadioButton* b : FButtons) b->SetBiDiMode(BiDiMode());
      ArrangeButtons();
      break;
    case CM_ENABLEDCHANGED:
      // Each button is a control with its own enabled state, so it is set along with the group's
      // to be drawn and to behave alike.
      for (TRadioButton* b : FButtons) b->SetEnabled(Enabled());
      break;
    default: break;
  }
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomStaticText

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
  FWidth = 65;
  FHeight = 17;
  SetColor(clBtnFace);
  // Comes last because SetAutoSize measures at once, using the caption, font and border as they
  // stand.
  SetAutoSize(true);
}

void TCustomStaticText::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border counts towards the automatic size, so the bounds are adjusted before the repaint.
  AdjustBounds();
  Invalidate();
}

void TCustomStaticText::SetFocusControl(TWinControl* Value) {
  // The counterpart is Notification, which clears the reference when the referenced control is
  // removed.
  SetComponentReference(this, FFocusControl, Value);
}

void TCustomStaticText::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  // An ampersand takes up width only when it is shown as a character, so this switch can change
  // the measured size.
  AdjustBounds();
  Invalidate();
}

void TCustomStaticText::SetAutoSize(bool Value) {
  TCustomControl::SetAutoSize(Value);
  if (Value) AdjustBounds();
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomStaticText::Loaded() {
  TCustomControl::Loaded();
  // CanAutoSize refuses to measure while loading; this makes up for it once caption, font and
  // border are all read.
  AdjustBounds();
}

// Measures one line of text and adds the border on both sides, 0, 1 or 2 pixels: text of 60 by 13
// gives 64 by 17 when sunken. An empty caption is measured as one blank, so the control keeps the
// height of a line. On false the two arguments are left unchanged.
bool TCustomStaticText::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (ComponentState().Contains(csLoading)) return false;
  String text = Caption().empty() ? String(u" ") : Caption();
  TRect r(0, 0, 32767, 0);
  ScreenTextRect(Font(), text, r, DT_CALCRECT | DT_SINGLELINE | (FShowAccelChar ? 0 : DT_NOPREFIX));
  Integer border = FBorderStyle == sbsNone ? 0 : FBorderStyle == sbsSingle ? 1 : 2;
  NewWidth = r.Width() + 2 * border;
  NewHeight = r.Height() + 2 * border;
  return true;
}

void TCustomStaticText::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  Integer w = Width(), h = Height();
  if (!CanAutoSize(w, h)) return;
  Integer x = Left();
  // Text aligned right keeps its right edge: at left 100, shrinking from 65 to 45 moves the
  // control to 120. BiDiAlignment is asked first because the reading direction can swap the sides.
  // Other alignments keep the left edge.
  if (BiDiAlignment(FAlignment) == taRightJustify) x += Width() - w;
  SetBounds(x, Top(), w, h);
}

void TCustomStaticText::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  if (FBorderStyle == sbsSingle) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    InflateRect(&r, -1, -1);
  } else if (FBorderStyle == sbsSunken) {
    DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
  }
  String text = Caption();
  // Indexed by FAlignment, so the entries must stay in the order of TAlignment: left, right,
  // centre.
  static const Integer alignments[3] = {Integer(DT_LEFT), Integer(DT_RIGHT), Integer(DT_CENTER)};
  Integer flags = DrawTextBiDiModeFlags(Integer(DT_SINGLELINE | DT_VCENTER) | alignments[FAlignment]);
  // The same choice as in CanAutoSize; if the two differed, the text would not fit the measured
  // size.
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  c->Font()->Assign(Font());
  SetBkMode(c->Handle(), TRANSPARENT);
  SetTextColor(c->Handle(), ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  DrawText(c->Handle(), text.c_str(), Integer(text.size()), &r, UINT(flags));
}

void TCustomStaticText::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // The base handles the message first so that measuring uses the new state. The return below
    // keeps the message from being dispatched a second time.
    TCustomControl::Dispatch(Message);
    AdjustBounds();
    Invalidate();
    return;
  }
  if (Message.Msg == CM_BIDIMODECHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

void TCustomStaticText::CMDialogChar(TMessage& Message) {
  // The accelerator acts for the linked control: the label passes the focus on. Without a linked
  // control able to take it, or with accelerators switched off, the base class decides.
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

TStaticText::TStaticText(TComponent* AOwner) : TCustomStaticText(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Glyph buttons

void DrawButtonGlyphAndCaption(TCanvas* Canvas, const TRect& Rect, TBitmap* Glyph, Integer NumGlyphs,
                               TButtonState State, const String& Caption, TButtonLayout Layout, Integer Margin,
                               Integer Spacing, bool RightToLeft, TFont* Font) {
  // Assigned before the measuring call below, so that the text is measured in the font it is drawn
  // in.
  Canvas->Font()->Assign(Font);
  TSize glyph(0, 0);
  bool hasGlyph = Glyph && !Glyph->Empty() && NumGlyphs > 0;
  // Glyph is a horizontal strip of NumGlyphs pictures of equal width. A missing or empty bitmap,
  // or a count of 0, leaves the size at zero and the caption is placed alone.
  if (hasGlyph) glyph = TSize(Glyph->Width() / NumGlyphs, Glyph->Height());
  TRect textRect(0, 0, Rect.Width(), 0);
  if (!Caption.empty())
    DrawText(Canvas->Handle(), Caption.c_str(), Integer(Caption.size()), &textRect, DT_CALCRECT | DT_SINGLELINE);
  TSize text(textRect.Width(), Caption.empty() ? 0 : textRect.Height());
  // Right to left exchanges only the two side layouts; glyph above or below the caption stays as
  // it is.
  if (RightToLeft) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  // The gap belongs between two parts, so with only one of them it must not shift the centring.
  if (!hasGlyph || Caption.empty()) Spacing = 0;
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  Integer extent = horizontal ? Rect.Width() : Rect.Height();
  Integer total = (horizontal ? glyph.cx + text.cx : glyph.cy + text.cy) + Spacing;
  // A negative margin centres glyph and caption as one block along the layout's axis. With a width
  // of 71, a glyph of 18, text of 30 and spacing 4, total is 52 and start is 9, so the text begins
  // at 31. A margin of 6 would put them at 6 and 28.
  Integer start = Margin < 0 ? (extent - total) / 2 : Margin;
  TPoint glyphPos, textPos;
  switch (Layout) {
    case blGlyphLeft:
      glyphPos = TPoint(start, (Rect.Height() - glyph.cy) / 2);
      textPos = TPoint(start + glyph.cx + Spacing, (Rect.Height() - text.cy) / 2);
      break;
    case blGlyphRight:
      textPos = TPoint(start, (Rect.Height() - text.cy) / 2);
      glyphPos = TPoint(start + text.cx + Spacing, (Rect.Height() - glyph.cy) / 2);
      break;
    case blGlyphTop:
      glyphPos = TPoint((Rect.Width() - glyph.cx) / 2, start);
      textPos = TPoint((Rect.Width() - text.cx) / 2, start + glyph.cy + Spacing);
      break;
    case blGlyphBottom:
      textPos = TPoint((Rect.Width() - text.cx) / 2, start);
      glyphPos = TPoint((Rect.Width() - glyph.cx) / 2, start + text.cy + Spacing);
      break;
  }
  // A pressed button moves its contents one pixel right and down.
  Integer shift = State == bsDown || State == bsExclusive ? 1 : 0;
  if (hasGlyph) {
    // The strip holds the pictures in the order up, disabled, down, exclusive. A state beyond the
    // end uses the first: with two pictures, disabled takes picture 1 but down, which is 2, falls
    // back to 0.
    Integer index = State == bsDisabled ? 1 : State == bsDown ? 2 : State == bsExclusive ? 3 : 0;
    if (index >= NumGlyphs) index = 0;
    // The picture is copied out on its own so that the transparent colour is found in this picture
    // and not in the whole strip.
    TBitmap part;
    part.SetWidth(glyph.cx);
    part.SetHeight(glyph.cy);
    part.Canvas()->CopyRect(TRect(0, 0, glyph.cx, glyph.cy), Glyph->Canvas(),
                            TRect(index * glyph.cx, 0, (index + 1) * glyph.cx, glyph.cy));
    part.SetTransparent(true);
    Canvas->Draw(Rect.Left + glyphPos.X + shift, Rect.Top + glyphPos.Y + shift, &part);
  }
  if (!Caption.empty()) {
    TRect r(Rect.Left + textPos.X + shift, Rect.Top + textPos.Y + shift, Rect.Left + textPos.X + text.cx + shift,
            Rect.Top + textPos.Y + text.cy + shift);
    SetBkMode(Canvas->Handle(), TRANSPARENT);
    UINT flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER | (RightToLeft ? DT_RTLREADING : 0);
    // Disabled text is drawn twice: a light copy one pixel right and down, then the dark one at
    // its proper place over it, which looks engraved.
    if (State == bsDisabled) {
      OffsetRect(&r, 1, 1);
      SetTextColor(Canvas->Handle(), ColorToRGB(clBtnHighlight));
      DrawText(Canvas->Handle(), Caption.c_str(), Integer(Caption.size()), &r, flags);
      OffsetRect(&r, -1, -1);
      SetTextColor(Canvas->Handle(), ColorToRGB(clBtnShadow));
    } else {
      SetTextColor(Canvas->Handle(), ColorToRGB(Font->Color()));
    }
    DrawText(Canvas->Handle(), Caption.c_str(), Integer(Caption.size()), &r, flags);
  }
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap()) {
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  FWidth = 23;
  FHeight = 22;
  // The handler captures this, so the destructor detaches it before the bitmap is destroyed.
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TSpeedButton::~TSpeedButton() {
  FGlyph->OnChange = nullptr;
}

// A strip of 64 by 16 sets the count to 4. One of 40 by 16 is no whole number of squares and one
// of 96 by 16 gives 6, so both leave FNumGlyphs alone. A later SetNumGlyphs overrides the result.
void TSpeedButton::GlyphChanged(TObject*) {
  // A strip whose width is a whole number of squares holds that many images.
  if (!FGlyph->Empty() && FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
    Integer n = FGlyph->Width() / FGlyph->Height();
    if (n >= 1 && n <= 4) FNumGlyphs = n;
  }
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The broadcast carries the new setting to the other buttons of the group, which copy it in
  // Dispatch, so the whole group follows one rule.
  UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

// A button without a group cannot stay down, so true turns into false for it. In a group that must
// keep one down, this method refuses to release the down button; it comes up only when another is
// pressed, because Dispatch then writes FDown directly.
void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  // The one down button of a group that must keep one down stays down.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    // Coming from bsDown the repaint is left to the caller: MouseUp invalidates after this call
    // anyway.
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
  } else {
    FState = bsUp;
    Repaint();
  }
  // Only a button going down has to push the others up.
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(Integer Value) {
  // -1 asks for centring and is the lowest value accepted; anything below is ignored.
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // csOpaque has to agree with Paint, which leaves the background unfilled for a transparent
  // button that is not held down.
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Buttons read later did not yet exist when Down was set, so the down button announces itself
  // again once loading is over.
  if (FDown) UpdateExclusive();
}

// Tells the siblings through their common parent: WParam carries the group and LParam this button.
// With group 0 or no parent there is nobody to tell. The message also comes back to the sender,
// which Dispatch filters out.
void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage msg;
  msg.Msg = CM_BUTTONPRESSED;
  msg.WParam = WPARAM(FGroupIndex);
  msg.LParam = reinterpret_cast<LPARAM>(this);
  msg.Result = 0;
  Parent()->Broadcast(msg);
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED:
      if (Integer(Message.WParam) == FGroupIndex && reinterpret_cast<TSpeedButton*>(Message.LParam) != this) {
        auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
        // Fields are written directly because SetDown would refuse to release the button when
        // FAllowAllUp is false. If the sender is up, it only changed a setting, and nothing but
        // FAllowAllUp is taken over.
        if (sender->Down() && FDown) {
          FDown = false;
          FState = bsUp;
          Invalidate();
        }
        FAllowAllUp = sender->AllowAllUp();
      }
      return;
    case CM_MOUSEENTER:
      FMouseInControl = true;
      // Only a flat button looks different under the mouse, so the others are spared a repaint.
      if (FFlat && Enabled()) Invalidate();
      break;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      if (FFlat && Enabled()) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_BIDIMODECHANGED: Invalidate(); break;
    case CM_DIALOGCHAR:
      // This control has no window of its own to take the focus, so the test is for being visible
      // on a parent that is showing, and Click is called directly.
      if (IsAccel(Message.CharCode(), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button held down by its group keeps its look while pressed again; dragging still starts, so
  // MouseUp can act on it.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // While the mouse button is held, the look follows the pointer: pressed inside, at rest outside.
  // Repainting only on a change of state avoids flicker during the movement.
  TButtonState state = FDown ? bsExclusive : bsUp;
  if (X >= 0 && X < Width() && Y >= 0 && Y < Height()) state = FDown ? bsExclusive : bsDown;
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  if (FGroupIndex == 0) {
    // Reset before Click, so the handler already finds the button released.
    FState = bsUp;
    Invalidate();
    if (inside) Click();
    return;
  }
  if (inside) {
    SetDown(!FDown);
    // Computed again from FDown because SetDown may have refused. In a group that must keep one
    // down, pressing the down button leaves FDown true, so it returns to bsExclusive, and Click is
    // still raised.
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
    Click();
  } else {
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TButtonState state = Enabled() ? FState : bsDisabled;
  // A transparent button shows what lies behind it, except while held down by its group, when it
  // gets the highlight background.
  if (!FTransparent || state == bsExclusive) {
    c->Brush()->SetColor(state == bsExclusive ? clBtnHighlight : clBtnFace);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  bool pressed = state == bsDown || state == bsExclusive;
  if (!FFlat) {
    TRect edge = r;
    DrawEdge(c->Handle(), &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  } else if (pressed || (FMouseInControl && Enabled())) {
    TRect edge = r;
    DrawEdge(c->Handle(), &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  // The same inset applies with and without an edge, so the contents of a flat button stay put
  // when the edge appears under the mouse.
  InflateRect(&r, -2, -2);
  DrawButtonGlyphAndCaption(c, r, FGlyph.get(), FNumGlyphs, state, Caption(), FLayout, FMargin, FSpacing,
                            UseRightToLeftAlignment(), Font());
}

// ---------------------------------------------------------------------------------------------
// TBitBtn

namespace {
struct TKindInfo {
  const char16_t* Caption;
  TModalResult Result;
};
// Indexed directly by TBitBtnKind, so the rows must stay in the order of that enumeration, and a
// new kind needs its row at the same place. Help and Close have mrNone: they do not end a modal
// form through a result, and TBitBtn::Click treats Close on its own.
const TKindInfo KindInfo[] = {
    {u"", mrNone},         {u"OK", mrOk},         {u"Cancel", mrCancel}, {u"&Help", mrNone},
    {u"&Yes", mrYes},      {u"&No", mrNo},        {u"&Close", mrNone},   {u"Abort", mrAbort},
    {u"&Retry", mrRetry},  {u"&Ignore", mrIgnore}, {u"&All", mrAll},
};

// The small picture of a kind, drawn here in code: 18 x 18 on olive, the transparent colour
// (taken from the bottom-left pixel). Built once per kind.
TBitmap* KindGlyph(TBitBtnKind Kind) {
  static TBitmap* glyphs[std::size(KindInfo)] = {};  // live as long as the process
  if (Kind == bkCustom || size_t(Kind) >= std::size(KindInfo)) return nullptr;
  // A reference into the table, so the assignment below also fills the cache. The bitmap is shared
  // by all buttons of the kind and a caller must not free or alter it.
  TBitmap*& slot = glyphs[Kind];
  if (slot) return slot;
  slot = new TBitmap();
  TBitmap* b = slot;
  b->SetSize(18, 18);
  TCanvas* c = b->Canvas();
  // The bottom-left corner must stay in this colour; a picture that drew over it would change
  // which colour is transparent.
  c->Brush()->SetColor(clOlive);
  c->FillRect(TRect(0, 0, 18, 18));
  c->Pen()->SetWidth(2);
  // Dx moves the mark sideways. The All picture draws it at -2 and 2, so the two marks span x from
  // 1 to 12 and from 5 to 16 and stay within the 18 pixels.
  auto check = [c](Integer Dx) {
    c->Pen()->SetColor(clGreen);
    c->Polyline({TPoint(3 + Dx, 9), TPoint(7 + Dx, 13), TPoint(14 + Dx, 4)});
  };
  auto cross = [c](TColor Color) {
    c->Pen()->SetColor(Color);
    c->MoveTo(4, 4);
    c->LineTo(14, 14);
    c->MoveTo(14, 4);
    c->LineTo(4, 14);
  };
  switch (Kind) {
    case bkOK:
    case bkYes: check(0); break;
    case bkAll:
      check(-2);
      check(2);
      break;
    case bkCancel: cross(clRed); break;
    case bkNo:
      c->Pen()->SetColor(clRed);
      // With a clear brush the ellipse is only a ring, and the olive inside stays transparent.
      c->Brush()->SetStyle(bsClear);
      c->Ellipse(3, 3, 15, 15);
      c->MoveTo(5, 13);
      c->LineTo(13, 5);
      break;
    case bkAbort:
      c->Pen()->SetColor(clMaroon);
      c->Brush()->SetColor(clRed);
      c->Ellipse(2, 2, 16, 16);
      c->Pen()->SetWidth(2);
      c->Pen()->SetColor(clWhite);
      c->MoveTo(6, 6);
      c->LineTo(12, 12);
      c->MoveTo(12, 6);
      c->LineTo(6, 12);
      break;
    case bkRetry:
      // A turning arrow.
      c->Pen()->SetColor(clNavy);
      c->Arc(3, 3, 15, 15, 9, 3, 15, 10);  // from the top round the left to the right
      c->Brush()->SetColor(clNavy);
      c->Pen()->SetWidth(1);
      c->Polygon({TPoint(8, 0), TPoint(12, 3), TPoint(8, 6)});
      break;
    case bkIgnore:
      // An arrow that jumps a bar.
      c->Pen()->SetColor(clGray);
      c->MoveTo(9, 8);
      c->LineTo(9, 16);
      c->Pen()->SetColor(clNavy);
      // Arcs run counter-clockwise, so going from the right end to the left one passes over the
      // top, above the bar that begins at y = 8.
      c->Arc(2, 4, 16, 16, 16, 10, 2, 10);
      c->Brush()->SetColor(clNavy);
      c->Pen()->SetWidth(1);
      c->Polygon({TPoint(13, 9), TPoint(17, 9), TPoint(15, 13)});
      break;
    case bkClose:
      // A door with its knob.
      c->Pen()->SetWidth(1);
      c->Pen()->SetColor(clBlack);
      c->Brush()->SetColor(TColor(0x00206090));  // brown
      c->Rectangle(4, 2, 14, 17);
      c->Brush()->SetColor(clYellow);
      c->Rectangle(10, 9, 12, 11);
      break;
    case bkHelp: {
      c->Pen()->SetColor(clNavy);
      c->Arc(5, 2, 13, 10, 9, 10, 5, 6);  // the hook, from its foot round the right and top
      c->MoveTo(9, 10);
      c->LineTo(9, 13);
      c->Brush()->SetColor(clNavy);
      c->Pen()->SetWidth(1);
      c->Rectangle(8, 14, 11, 17);
      break;
    }
    default: break;
  }
  return b;
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(new TBitmap()) {
  FControlState.Include(csCustomPaint);
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TBitBtn::~TBitBtn() {
  FGlyph->OnChange = nullptr;
}

// Counts the pictures by the same rule as the speed button: whole squares, from one to four,
// otherwise the count stays.
void TBitBtn::GlyphChanged(TObject*) {
  if (!FGlyph->Empty() && FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
    Integer n = FGlyph->Width() / FGlyph->Height();
    if (n >= 1 && n <= 4) FNumGlyphs = n;
  }
  Invalidate();
}

// Gives the button the caption, modal result and role of the new kind. A button showing the OK
// kind's caption takes the Cancel kind's on the change, while a caption such as Save stays. Going
// to bkCustom changes only the kind and leaves the rest as it was.
void TBitBtn::SetKind(TBitBtnKind Value) {
  if (FKind == Value) return;
  // A caption the previous kind gave gives way to the new kind's.
  bool ownCaption = Caption().empty() || (!ComponentState().Contains(csLoading) && Caption() == KindInfo[FKind].Caption);
  // Must come after ownCaption is worked out, because that compares the caption with the one of
  // the previous kind.
  FKind = Value;
  if (Value == bkCustom) return;
  // While a description is read, a caption it gave comes first and stays.
  if (ownCaption) SetCaption(KindInfo[Value].Caption);
  SetModalResult(KindInfo[Value].Result);
  if (Value == bkOK || Value == bkYes) SetDefault(true);
  if (Value == bkCancel || Value == bkNo) SetCancel(true);
  Invalidate();
}

// Decides whether the caption has to be written. A custom button always says yes; any other says
// yes only when its caption differs from the one in KindInfo.
bool TBitBtn::CustomCaption(TBitBtn* Button) {
  return Button->FKind == bkCustom || Button->Caption() != KindInfo[Button->FKind].Caption;
}

void TBitBtn::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(Integer Value) {
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

// A Close button closes its form and returns without TButton::Click. With no parent form it
// behaves like any other button.
void TBitBtn::Click() {
  if (FKind == bkClose) {
    if (TCustomForm* f = GetParentForm(this)) {
      f->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::Dispatch(TMessage& Message) {
  // Each of these messages changes something that WMPaint draws: text, font, colours, direction,
  // focus rectangle, pressed edge or default frame. The base still gets the message and updates
  // the native state that WMPaint reads.
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_BIDIMODECHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case BM_SETSTATE:
    case BM_SETSTYLE: Invalidate(); break;
    default: break;
  }
  TButton::Dispatch(Message);
}

void TBitBtn::WMPaint(TMessage& Message) {
  // The face is drawn here, not by the native button: its glyph can sit on any side.
  PAINTSTRUCT ps;
  // A device context in WParam belongs to the caller and is drawn on as it is. BeginPaint, and
  // EndPaint at the end, are used only when none was given.
  HDC dc = Message.WParam ? reinterpret_cast<HDC>(Message.WParam) : BeginPaint(Handle(), &ps);
  if (!dc) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  TRect r = ClientRect();
  // The native button still tracks mouse and keyboard, so the pressed state is asked of it and not
  // kept here.
  LRESULT state = SendMessage(Handle(), BM_GETSTATE, 0, 0);
  bool pressed = (state & BST_PUSHED) != 0;
  // The button type is a number in the low style bits and not a single flag, hence the mask and
  // the comparison.
  bool isDefault = (DWORD(GetWindowLong(Handle(), GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(r);
  if (isDefault) {
    canvas.Brush()->SetColor(clWindowFrame);
    canvas.FrameRect(r);
    // Moves the edge inside the default frame; the contents shrink with it.
    InflateRect(&r, -1, -1);
  }
  TRect edge = r;
  DrawEdge(canvas.Handle(), &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  InflateRect(&r, -2, -2);
  TButtonState bs = !Enabled() ? bsDisabled : pressed ? bsDown : bsUp;
  // A kind without a picture of its own shows the kind's.
  TBitmap* kindGlyph = FGlyph->Empty() ? KindGlyph(FKind) : nullptr;
  // The kind's picture is a single image, so its count is 1 whatever FNumGlyphs says. A custom
  // button without a glyph passes its empty bitmap, and only the caption is drawn.
  DrawButtonGlyphAndCaption(&canvas, r, kindGlyph ? kindGlyph : FGlyph.get(), kindGlyph ? 1 : FNumGlyphs, bs, Caption(),
                            FLayout, FMargin, FSpacing, UseRightToLeftAlignment(), Font());
  if (Focused()) {
    TRect focus = r;
    InflateRect(&focus, -1, -1);
    canvas.DrawFocusRect(focus);
  }
  // Detached before EndPaint and before the canvas is destroyed, so the canvas no longer refers to
  // a context it does not own.
  canvas.SetHandle(nullptr);
  if (!Message.WParam) EndPaint(Handle(), &ps);
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {
// One list serves both registering and unregistering, so a class added here is covered by both.
// The list is static, which keeps the array behind it alive for later calls.
const std::initializer_list<TClass>& ButtonClasses() {
  static const std::initializer_list<TClass> classes = {
      TCustomCheckBox::StaticClass(),   TCheckBox::StaticClass(),   TRadioButton::StaticClass(),
      TCustomGroupBox::StaticClass(),   TGroupBox::StaticClass(),   TCustomRadioGroup::StaticClass(),
      TRadioGroup::StaticClass(),       TCustomStaticText::StaticClass(), TStaticText::StaticClass(),
      TSpeedButton::StaticClass(),      TBitBtn::StaticClass()};
  return classes;
}
}  // namespace

namespace {

void RegisterCheckProps() {
  RegisterClassProps<TCheckBox>([](TPropRegistrar<TCheckBox>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment).Default(taRightJustify);
    r.Property(u"AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
    PublishControlProps(r, {cpAnchors, cpBiDiMode, cpCaption});
    r.Property(u"Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false);
    PublishControlProps(r, {cpColor, cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont, cpParentBiDiMode,
                            cpParentColor, cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint});
    r.Property(u"State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
    PublishControlProps(r, {cpTabOrder});
    // Registered apart from the shared cpTabStop to give it the default true, matching the
    // constructor. The radio button uses the shared one, since its tab stop moves with the checked
    // state.
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible});
    r.Property(u"WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).Default(false);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                            cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TRadioButton>([](TPropRegistrar<TRadioButton>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
    PublishControlProps(r, {cpAnchors, cpBiDiMode, cpCaption});
    r.Property(u"Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
    PublishControlProps(r, {cpColor, cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont, cpParentBiDiMode,
                            cpParentColor, cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder,
                            cpTabStop, cpVisible});
    r.Property(u"WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).Default(false);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress,
                            cpOnKeyUp, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
}

void RegisterGroupProps() {
  RegisterClassProps<TGroupBox>([](TPropRegistrar<TGroupBox>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpCaption, cpColor, cpConstraints, cpCtl3D,
                            cpDoubleBuffered, cpEnabled, cpFont, cpParentBiDiMode, cpParentColor, cpParentCtl3D,
                            cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder, cpTabStop, cpVisible, cpOnClick,
                            cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnMouseDown, cpOnMouseEnter,
                            cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TRadioGroup>([](TPropRegistrar<TRadioGroup>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpCaption, cpColor});
    r.Property(u"Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).Default(1);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont});
    // The items before the index that picks one of them.
    r.Property(u"Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
    r.Property(u"ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).Default(-1);
    PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint,
                            cpTabOrder, cpTabStop, cpVisible, cpOnClick, cpOnContextPopup, cpOnEnter, cpOnExit});
  });
}

void RegisterStaticTextProps() {
  RegisterClassProps<TStaticText>([](TPropRegistrar<TStaticText>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TCustomStaticText::Alignment, &TCustomStaticText::SetAlignment).Default(taLeftJustify);
    PublishControlProps(r, {cpAnchors});
    // The getter is the one of TControl but the setter is the static text's own, so switching
    // AutoSize on through the property also measures the text.
    r.Property(u"AutoSize", &TControl::AutoSize, &TCustomStaticText::SetAutoSize).Default(true);
    PublishControlProps(r, {cpBiDiMode});
    r.Property(u"BorderStyle", &TCustomStaticText::BorderStyle, &TCustomStaticText::SetBorderStyle).Default(sbsNone);
    PublishControlProps(r, {cpCaption, cpColor, cpConstraints, cpEnabled});
    r.Property(u"FocusControl", &TCustomStaticText::FocusControl, &TCustomStaticText::SetFocusControl);
    PublishControlProps(r, {cpFont, cpParentBiDiMode, cpParentColor, cpParentFont, cpParentShowHint});
    r.Property(u"ShowAccelChar", &TCustomStaticText::ShowAccelChar, &TCustomStaticText::SetShowAccelChar).Default(true);
    PublishControlProps(r, {cpShowHint, cpTabOrder, cpTabStop, cpVisible, cpOnClick, cpOnContextPopup, cpOnDblClick,
                            cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
}

// The speed button and the button with a glyph.
void RegisterGlyphButtonProps() {
  RegisterClassProps<TSpeedButton>([](TPropRegistrar<TSpeedButton>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    PublishControlProps(r, {cpAnchors, cpBiDiMode, cpConstraints});
    r.Property(u"GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    // Stands after GroupIndex because SetDown turns true into false while the group is 0; read the
    // other way round, a pressed button would come up released.
    r.Property(u"Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    PublishControlProps(r, {cpCaption, cpEnabled});
    r.Property(u"Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
    PublishControlProps(r, {cpFont});
    r.Property(u"Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    r.Property(u"Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
    r.Property(u"Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
    // Stands after Glyph, whose change handler may derive a count from the strip; the explicit
    // value then has the last word.
    r.Property(u"NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    PublishControlProps(r, {cpParentFont, cpParentShowHint, cpParentBiDiMode, cpShowHint});
    r.Property(u"Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
    r.Property(u"Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent).Default(true);
    PublishControlProps(r, {cpVisible, cpOnClick, cpOnDblClick, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave,
                            cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TBitBtn>([](TPropRegistrar<TBitBtn>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    r.Property(u"Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    // The kind's own caption is not written: reading the kind gives it back.
    r.Property(u"Caption", &TControl::Caption, &TControl::SetCaption).Stored(&TBitBtn::CustomCaption);
    PublishControlProps(r, {cpConstraints});
    r.Property(u"Default", &TButton::Default, &TButton::SetDefault).Default(false);
    PublishControlProps(r, {cpDoubleBuffered, cpEnabled, cpFont});
    r.Property(u"Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
    // Stands after Caption, because SetKind keeps a caption that is already there while loading,
    // and before ModalResult, so that a stored result replaces the one the kind brings.
    r.Property(u"Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
    r.Property(u"Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
    r.Property(u"Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
    r.Property(u"ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Type(ModalResultTypeInfo()).Default(0);
    r.Property(u"NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    PublishControlProps(r, {cpParentBiDiMode, cpParentFont, cpParentShowHint, cpShowHint});
    r.Property(u"Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible, cpOnClick, cpOnContextPopup, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress,
                            cpOnKeyUp, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
}

}  // namespace

// Fills the property tables before the classes are registered, so a class is complete by the time
// it can be found by name.
void InitButtonControls() {
  RegisterCheckProps();
  RegisterGroupProps();
  RegisterStaticTextProps();
  RegisterGlyphButtonProps();
  RegisterClasses(ButtonClasses());
}

// Takes back the class registration only, using the same list as InitButtonControls.
void DoneButtonControls() {
  for (TClass c : ButtonClasses()) UnRegisterClass(c);
}
