/*
 * Implements a one-line edit with a button at its end, and a variant that keeps a unit beside its
 * value. A left release on the speed button goes to its host's ButtonReleased, whose OnClick the
 * edit has wired to the virtual DoButtonClick; F4 in the edit arrives at the same method. In the
 * unit edit that method opens a menu, and the choice comes back as WM_COMMAND through Dispatch to
 * ChooseUnit. PlaceButton lays out text, button and unit panel from the button width and
 * FUnitSize, and runs again when the window is created or resized or one of those widths is set.
 */
#include "grid/core/editing/ButtonEdit.h"

#include <algorithm>

#include "drawing/DrawingGuards.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/window/Themes.h"

TESSOR_IMPLEMENT_CLASS(TDorEviriZireda, TSpeedButton)
TESSOR_IMPLEMENT_CLASS(TVadEditButton, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TUnitTextPanel, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TVadEditBtn, TCustomEdit)
TESSOR_IMPLEMENT_CLASS(TVadUnitEditBtn, TVadEditBtn)

// ---------------------------------------------------------------------------------------------
// TDorEviriZireda

TDorEviriZireda::TDorEviriZireda(TComponent* AOwner) : TSpeedButton(AOwner) {}

// Null when the parent is not a TVadEditButton, so Paint and MouseUp both test the result before
// using it.
TVadEditButton* TDorEviriZireda::Host() const { return dynamic_cast<TVadEditButton*>(Parent()); }

void TDorEviriZireda::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

// Explicit colours first, then the visual style, then the flat edge, then the classic frame.
void TDorEviriZireda::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  TRect r(0, 0, Width(), Height());
  const bool down = FPressed || Down();
  TVadEditButton* host = Host();
  bool drawn = false;
  // clNoColor stands for a colour that is not set. Without a host or a colour, drawn stays false
  // and the later styles get their turn.
  if (host && host->ButtonColor() != clNoColor) {
    SetFlat(true);
    TColor fill = host->ButtonColor();
    // Pressed goes before hot, but a colour that is not set is passed over: held down under the
    // mouse with only a hot colour set, the button shows the hot colour.
    if (down && host->ButtonColorDown() != clNoColor) fill = host->ButtonColorDown();
    else if (FHot && host->ButtonColorHot() != clNoColor) fill = host->ButtonColorHot();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(fill);
    c->FillRect(r);
    drawn = true;
  }
  if (!drawn && FIsWinXP && IsThemeActive()) {
    // A speed button has no window of its own, so the theme is opened for the parent's. When no
    // theme data comes back, drawn stays false and the flat or classic drawing takes over.
    TThemeData theme(Parent() ? Parent()->Handle() : nullptr, u"button");
    if (theme.Get()) {
      // Disabled outranks pressed, and pressed outranks hot.
      const Integer state = !Enabled() ? PBS_DISABLED : down ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL;
      DrawThemeBackground(theme.Get(), c->Handle(), BP_PUSHBUTTON, state, &r, nullptr);
      drawn = true;
    }
  }
  if (!drawn && Flat()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    TRect e = r;
    DrawEdge(c->Handle(), &e, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    // The glyph and the caption are laid out in r, so it gives up the pixel that the edge takes on
    // each side.
    InflateRect(&r, -1, -1);
    drawn = true;
  }
  if (!drawn) {
    // DFCS_ADJUSTRECT shrinks the rectangle it is given; the copy keeps r whole for the glyph and
    // the caption.
    TRect e = r;
    DrawFrameControl(c->Handle(), &e, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0));
  }
  if (down) OffsetRect(&r, 1, 1);
  TBitmap* g = Glyph();
  if (g && !g->Empty()) {
    const Integer gw = g->Width() / std::max(1, NumGlyphs()), gh = g->Height();
    // Centred in r, but never starting left of it or above it: in an r 20 pixels wide, a glyph of
    // 16 starts 2 pixels in, and one of 30 starts at 0 instead of -5.
    const Integer x = r.Left + std::max(0, (r.Width() - gw) / 2), y = r.Top + std::max(0, (r.Height() - gh) / 2);
    c->Draw(x, y, g);
  }
  if (!Caption().empty()) {
    // A solid brush would paint a box behind the text, over the face and the glyph.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(Enabled() ? clBlack : clGrayText);
    DrawText(c->Handle(), Caption().c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TDorEviriZireda::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Enabled()) {
    // Marks a press that began on this enabled button; MouseUp needs it to tell a click from a
    // release whose press began elsewhere.
    FPressed = true;
    Invalidate();
  }
  TSpeedButton::MouseDown(Button, Shift, X, Y);
}

// The click is the release, wherever the mouse is then.
void TDorEviriZireda::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The flag is cleared before the base class runs, so its old value is kept to decide about the
  // click.
  const bool was = FPressed;
  FPressed = false;
  Invalidate();
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  // This has to stay the last step: an OnClick handler may destroy the host, and this button,
  // which the host owns, goes with it.
  if (Button == mbLeft && was)
    if (TVadEditButton* host = Host()) host->ButtonReleased();
}

void TDorEviriZireda::Dispatch(TMessage& Message) {
  TSpeedButton::Dispatch(Message);
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    FHot = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------
// TVadEditButton

TVadEditButton::TVadEditButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csOpaque};
  FWidth = 20;
  FHeight = 25;
  SetTabStop(false);
  // Owned by the host, so it is destroyed with it. The size set above is passed on by
  // FillWithButton once the button exists.
  FButton = new TDorEviriZireda(this);
  FButton->SetParent(this);
  FillWithButton();
}

void TVadEditButton::FillWithButton() {
  // The null test covers a WM_SIZE that arrives before the constructor has made the button.
  if (FButton) FButton->SetBounds(0, 0, Width(), Height());
}

void TVadEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The link holds a control that this object does not own, so it has to hear when that control is
  // removed.
  FFocusControl.Notification(AComponent, Operation);
}

void TVadEditButton::SetFlat(bool Value) {
  FFlat = Value;
  FButton->SetFlat(Value);
}

void TVadEditButton::SetButtonColor(TColor Value) {
  FButtonColor = Value;
  // The host keeps the colour but the speed button does the painting and reads it from there, so
  // it is the button that needs the repaint.
  FButton->Invalidate();
}

void TVadEditButton::ButtonReleased() {
  if (OnClick) OnClick(this);
  // The handler may have destroyed this control; no member may be touched before this test. The
  // focus moves only after the handler has run.
  if (!ControlExists(this)) return;
  FocusAfterButtonClick(FFocusControl.Control(), this);
}

void TVadEditButton::Dispatch(TMessage& Message) {
  // The button covers the whole client area, so erasing the background first would only flicker;
  // the result 1 reports it as done.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
  if (Message.Msg == WM_SIZE) FillWithButton();
}

// ---------------------------------------------------------------------------------------------
// TUnitTextPanel

TUnitTextPanel::TUnitTextPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csOpaque};
  SetTabStop(false);
}

void TUnitTextPanel::Paint() {
  TCanvas* c = Canvas();
  auto* edit = dynamic_cast<TVadUnitEditBtn*>(Parent());
  c->Brush()->SetStyle(bsSolid);
  // The panel takes the edit's colour, font and enabled look so that the unit reads as part of the
  // text. Under any other parent it is only a blank window-coloured area.
  c->Brush()->SetColor(edit ? edit->Color() : clWindow);
  TRect r = ClientRect();
  c->FillRect(r);
  if (!edit) return;
  c->SetFont(edit->Font());
  if (!edit->Enabled()) c->Font()->SetColor(clGrayText);
  c->Brush()->SetStyle(bsClear);
  const String unit = edit->UnitID();
  // Laid out as the edit lays out its text: from the top, from the reading start.
  DrawText(c->Handle(), unit.c_str(), -1, &r, DT_EDITCONTROL | (edit->UseRightToLeftAlignment() ? DT_RIGHT | DT_RTLREADING : DT_LEFT));
}

// ---------------------------------------------------------------------------------------------
// TVadEditBtn

TVadEditBtn::TVadEditBtn(TComponent* AOwner) : TCustomEdit(AOwner) {
  FWidth = 121;
  FButton = new TVadEditButton(this);
  FButton->SetBounds(0, 0, 18, 18);
  FButton->SetFocusControl(this);
  // The call is virtual, so a click in a TVadUnitEditBtn runs its override, the one with the menu.
  FButton->OnClick = [this](TObject* Sender) { DoButtonClick(Sender); };
  FButton->SetParent(this);
  SetText(u"0");
}

TVadEditBtn::~TVadEditBtn() = default;

void TVadEditBtn::DoButtonClick(TObject* Sender) {
  if (OnClickBtn) OnClickBtn(Sender);
}

void TVadEditBtn::SetRightAlign(bool Value) {
  if (FRightAlign == Value) return;
  FRightAlign = Value;
  SetAlignment(Value ? taRightJustify : taLeftJustify);
}

void TVadEditBtn::SetButtonWidth(Integer Value) {
  // A negative width counts as 0, which keeps the sums in PlaceButton from widening the text over
  // the frame.
  FButtonWidth = std::max(Value, 0);
  PlaceButton();
}

void TVadEditBtn::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->Button()->SetIsWinXP(Value);
}

void TVadEditBtn::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The placing depends on the client size, so it is done once the window is there.
  PlaceButton();
}

// The button at the trailing end (the left one under right-to-left); the text keeps clear of the
// button and of the unit's room.
void TVadEditBtn::PlaceButton() {
  const Integer a = BorderStyle() == bsSingle ? 1 : 3;
  // With a client width of 121 and a button of 18, the text ends at 121 - 23 = 98; with a unit
  // space of 20 it ends at 121 - 43 - 3 = 75.
  const Integer right = ClientWidth() - (FButtonWidth + FUnitSize + 5) - (FUnitSize > 0 ? 3 : 0);
  PlaceTrailingButton(this, FButton, FButtonWidth, TRect(a, a, right, ClientHeight() + 1));
}

void TVadEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // Key is tested after the base class has run, so a key handler that sets it to 0 there also
  // stops the button action. Ctrl+F4 and Alt+F4 are left to their usual window commands.
  if (Key == VK_F4 && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) DoButtonClick(this);
}

void TVadEditBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // Typing is off while the editor is disabled; the button and F4 still work.
      if (!FEditorEnabled) return;
      break;
    // Paste and cut change the text without a WM_CHAR, so they need a test of their own.
    case WM_PASTE:
    case WM_CUT:
      if (!FEditorEnabled || ReadOnly()) return;
      break;
    default: break;
  }
  TCustomEdit::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE:
      // Never lower than a line of its text.
      if (Height() < EditMinHeight(this, 0)) SetHeight(EditMinHeight(this, 0));
      // Placed after the height has been corrected, so that the button fits the final client area.
      PlaceButton();
      break;
    case CM_BIDIMODECHANGED: PlaceButton(); break;
    case CM_ENABLEDCHANGED:
      if (FButton) FButton->SetEnabled(Enabled());
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TVadUnitEditBtn

TVadUnitEditBtn::TVadUnitEditBtn(TComponent* AOwner) : TVadEditBtn(AOwner), FUnits(std::make_unique<TStringList>()) {
  // The base constructor has run with a unit space of 0; from here on PlaceButton leaves room for
  // the unit.
  FUnitSize = 20;
  SetRightAlign(true);
  FUnitPanel = new TUnitTextPanel(this);
  FUnitPanel->SetParent(this);
}

TVadUnitEditBtn::~TVadUnitEditBtn() = default;

void TVadUnitEditBtn::SetUnits(TStrings* Value) {
  // The strings are copied into the edit's own list, so the caller keeps its object. Null leaves
  // the list as it is.
  if (Value) FUnits->Assign(Value);
}

// Any string is accepted, whether or not it is in Units, and OnUnitChanged is not fired; only
// ChooseUnit does that.
void TVadUnitEditBtn::SetUnitID(const String& Value) {
  FUnitID = Value;
  if (FUnitPanel) FUnitPanel->Invalidate();
}

void TVadUnitEditBtn::SetUnitSpace(Integer Value) {
  // A space of 0 hides the unit panel, by way of PlaceButton.
  FUnitSize = std::max(Value, 0);
  PlaceButton();
}

// The longest unit the value ends with wins; a unit that also stands earlier in the value still
// splits at the end.
void TVadUnitEditBtn::SetTextAndUnit(const String& Value) {
  Integer best = -1;
  for (Integer i = 0; i < FUnits->Count(); ++i) {
    const String u = FUnits->Strings(i);
    // A unit longer than the value is passed over before the subtraction, which is unsigned and
    // would wrap. A unit equal to the whole value passes: "cm" gives an empty text and the unit
    // cm.
    if (u.empty() || u.size() >= Value.size() + 1 || Value.compare(Value.size() - u.size(), u.size(), u) != 0) continue;
    // Strictly longer, so the first of two equal entries stays. For "5cm" with the units m and cm,
    // m is taken first and cm then replaces it, leaving the text 5.
    if (best < 0 || u.size() > FUnits->Strings(best).size()) best = i;
  }
  if (best < 0) return;
  const String u = FUnits->Strings(best);
  SetText(Value.substr(0, Value.size() - u.size()));
  SetUnitID(u);
}

void TVadUnitEditBtn::PlaceButton() {
  TVadEditBtn::PlaceButton();
  // A layout that runs before the constructor has made the panel places just the button.
  if (!FUnitPanel) return;
  // The unit's room, inside the frame, ends three pixels before the button and starts two pixels
  // down.
  const TRect client = ClientRect();
  const bool rtl = UseRightToLeftAlignment();
  const Integer e = EditFrameInClient(this);
  // With a client width of 121, no frame, a button of 18 and a unit space of 20, right is 100 and
  // left is 80. Right to left the same strip is mirrored to 21 up to 41.
  const Integer right = client.Right - e - (ButtonWidth() + 3);
  const Integer left = right - FUnitSize;
  FUnitPanel->SetBounds(rtl ? client.Right - right : left, 2 + e, FUnitSize, std::max(client.Height() - 2 - 2 * e, 0));
  FUnitPanel->SetVisible(FUnitSize > 0);
}

void TVadUnitEditBtn::DoButtonClick(TObject*) {
  // The sender is this edit for a click as well as for F4, unlike in the base class, which passes
  // on the sender it gets.
  if (OnClickBtn) OnClickBtn(this);
  // The handler may have destroyed the edit, so that is tested before any member is read. It may
  // also have filled or emptied Units, which is why the list is looked at only now.
  if (!ControlExists(this) || !HandleAllocated() || FUnits->Count() == 0) return;
  HMENU menu = CreatePopupMenu();
  // The ids start at 1 because 0 means no command; ChooseUnit takes the 1 off again.
  for (Integer i = 0; i < FUnits->Count(); ++i) AppendMenu(menu, MF_STRING, UINT_PTR(i + 1), FUnits->Strings(i));
  // Under the button: right to left the button is at the left end, and the menu reads from its
  // right edge, so the whole is mirrored.
  const bool rtl = UseRightToLeftAlignment();
  const TPoint at = ClientToScreen(TPoint(rtl ? 15 : ClientWidth() - 15, ClientHeight()));
  // Without TPM_RETURNCMD the choice is not returned here but sent to this window as WM_COMMAND.
  // The message carries just the id, so the menu can be destroyed right after.
  TrackPopupMenu(menu, TPM_LEFTBUTTON | (rtl ? TPM_RIGHTALIGN | TPM_LAYOUTRTL : TPM_LEFTALIGN), at.X, at.Y, 0, Handle(),
                 nullptr);
  DestroyMenu(menu);
}

void TVadUnitEditBtn::ChooseUnit(Integer Id) {
  if (Id < 1 || Id > FUnits->Count()) return;
  const String old = FUnitID;
  SetUnitID(FUnits->Strings(Id - 1));
  // The new unit is already set when the event fires, and picking the current unit again fires
  // nothing.
  if (FUnitID != old && OnUnitChanged) OnUnitChanged(this, FUnitID);
}

void TVadUnitEditBtn::Dispatch(TMessage& Message) {
  // A zero LParam marks a command from a menu, not a notification from a child control. Ids
  // outside the list go on to the base class.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) != EN_CHANGE && Message.LParam == 0) {
    const Integer id = LOWORD(Message.WParam);
    if (id >= 1 && id <= FUnits->Count()) {
      ChooseUnit(id);
      return;
    }
  }
  TVadEditBtn::Dispatch(Message);
}

void RegisterButtonEditProps() {
  RegisterClassProps<TVadEditBtn>([](TPropRegistrar<TVadEditBtn>& r) {
    using E = TVadEditBtn;
    PublishControlProps(r, {cpAnchors});
    r.Property(u"AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    PublishControlProps(r, {cpBiDiMode});
    r.Property(u"ButtonCaption", &E::ButtonCaption, &E::SetButtonCaption);
    // The default repeats the initial value of FButtonWidth; the two have to change together.
    r.Property(u"ButtonWidth", &E::ButtonWidth, &E::SetButtonWidth).Default(18);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    r.Property(u"EditorEnabled", &E::EditorEnabled, &E::SetEditorEnabled).Default(true);
    PublishControlProps(r, {cpEnabled, cpFont});
    r.Property(u"IsWinXP", &E::IsWinXP, &E::SetIsWinXP).Default(false);
    r.Property(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    PublishControlProps(r, {cpParentBiDiMode, cpParentFont});
    r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    r.Property(u"RightAlign", &E::RightAlign, &E::SetRightAlign).Default(false);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpText, cpVisible});
    r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
    // The event is a plain field, so one member pointer serves for both reading and writing.
    r.Property(u"OnClickBtn", &E::OnClickBtn, &E::OnClickBtn);
    PublishControlProps(r, {cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
  });
  RegisterClassProps<TVadUnitEditBtn>([](TPropRegistrar<TVadUnitEditBtn>& r) {
    using U = TVadUnitEditBtn;
    r.Property(u"Units", &U::Units, &U::SetUnits);
    r.Property(u"UnitID", &U::UnitID, &U::SetUnitID);
    // Matches the unit space that the constructor sets.
    r.Property(u"UnitSpace", &U::UnitSpace, &U::SetUnitSpace).Default(20);
    r.Property(u"OnUnitChanged", &U::OnUnitChanged, &U::OnUnitChanged);
  });
}
