/*
 * Keeps a time of day in step between a masked edit, an analog watch in the popup and an optional
 * time picker under the watch. FTime is the value they share: its whole part is a date that
 * editing leaves alone, its fraction the time. Typed text is parsed into it, and setting it
 * rewrites the text under FInternalCall, which stops that text from being parsed again. Opening
 * the popup remembers the time and loads the watch; closing takes the watch's time, or restores
 * the remembered one when cancelled.
 */
#include "dropdown/kinds/TimePickerDropDown.h"
#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/kinds/PublishedSettings.h"

#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/common/DateTimePicker.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TAdvTimePickerDropDown, TAdvCustomDropDown)

// ---- Time texts ----------------------------------------------------------------------------

namespace {

// Pads one digit with a zero, so 7 becomes "07"; longer numbers stay as they are.
String TwoDigits(Word V) {
  String s = IntToStr(Integer(V));
  return s.size() < 2 ? u"0" + s : s;
}

// A field of Width characters (1 or 2 for the hour), blanks counting as 0; false unless it holds
// at least one digit and nothing but digits and blanks.
bool ReadTimeField(const String& Field, bool Hour, Word& Value) {
  String f = Field;
  if (Hour) {
    // The hour may stand with or without the mask's leading blank, or with blanks around it.
    while (!f.empty() && f.front() == u' ') f.erase(f.begin());
    while (!f.empty() && f.back() == u' ') f.pop_back();
    // With the outer blanks gone, one or two characters must be left: " 9" and "9 " both give the
    // hour 9.
    if (f.empty() || f.size() > 2) return false;
  } else if (f.size() != 2) {
    // Minutes and seconds are not trimmed, so the place of a blank counts: " 5" reads as 5, but "5
    // " as 50.
    return false;
  }
  Integer v = 0;
  bool digit = false;
  for (Char c : f) {
    c = NormalizeDigit(c);
    // A blank adds a zero without counting as a digit, so a field of two blanks is still refused
    // below.
    if (c == u' ') c = u'0';
    else if (c >= u'0' && c <= u'9') digit = true;
    else return false;
    v = v * 10 + (c - u'0');
  }
  if (!digit) return false;
  Value = Word(v);
  return true;
}

}  // namespace

// The hour 9, minute 5 and second 0 give "09:05:00" with seconds and "09:05" without.
String FormatTimeFields(Word Hour, Word Minute, Word Second, bool WithSeconds, Char Separator) {
  String s = TwoDigits(Hour) + Separator + TwoDigits(Minute);
  if (WithSeconds) s += Separator + TwoDigits(Second);
  return s;
}

// Splits the text at each separator, reads the fields into locals and hands them out only after
// the last check, so a refused text leaves the caller's values untouched.
bool ParseTimeText(const String& Text, bool WithSeconds, Char Separator, Word& Hour, Word& Minute, Word& Second) {
  std::vector<String> fields(1);
  for (Char c : Text) {
    if (c == Separator) fields.emplace_back();
    else fields.back() += c;
  }
  // A trailing blank after the last field is what the mask leaves when it is shorter.
  if (!fields.empty()) {
    // Only blanks beyond two characters go: "30 " becomes "30", while "3 " keeps its blank and
    // reads as 30.
    String& last = fields.back();
    while (last.size() > 2 && last.back() == u' ') last.pop_back();
  }
  // The number of fields must fit the format exactly: "10:20" is refused while seconds are shown,
  // and "10:20:30" while they are not.
  if (fields.size() != (WithSeconds ? 3u : 2u)) return false;
  Word h = 0, m = 0, s = 0;
  if (!ReadTimeField(fields[0], true, h) || !ReadTimeField(fields[1], false, m)) return false;
  if (WithSeconds && !ReadTimeField(fields[2], false, s)) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  Hour = h, Minute = m, Second = s;
  return true;
}

// ---- The drop-down -------------------------------------------------------------------------

namespace {

// Builds an edit mask of three parts. The 9 makes the first hour digit optional and the
// exclamation mark puts its blank in front; the 1 keeps the separators in the text, which
// ParseTimeText needs to split it; the last part makes the blank the filler.
String TimeMask(bool WithSeconds) {
  const String s(1, FormatSettings.TimeSeparator);
  return WithSeconds ? u"!90" + s + u"00" + s + u"00;1; " : u"!90" + s + u"00;1; ";
}

}  // namespace

TAdvTimePickerDropDown::TAdvTimePickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>()) {
  SetEditorEnabled(false);
  DropDownEnabled = true;
  {
    // Setting a mask can change the text; the guard keeps that from being read as a typed time.
    TRestoreValue<bool> internal(FInternalCall, true);
    SetEditMask(TimeMask(true));
    ShowTimeText();
  }
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  // The base applied its style before the watch's colours existed.
  SetComponentStyle(GetComponentStyle());
  // The popup and its watch are made here rather than at the first opening, so Watch() can be used
  // on a closed drop-down. Inside this constructor the call reaches this class's own version.
  CreateDropDownForm();
}

// The watch and the picker are owned components and outlive this destructor's body, while their
// handlers capture this object. Clearing them keeps a late event from calling into a
// half-destroyed drop-down.
TAdvTimePickerDropDown::~TAdvTimePickerDropDown() {
  if (FAdvWatch) {
    FAdvWatch->OnChange = nullptr;
    FAdvWatch->OnKeyDown = nullptr;
    FAdvWatch->OnKeyUp = nullptr;
    FAdvWatch->OnKeyPress = nullptr;
  }
  if (FDateTimePicker) {
    FDateTimePicker->OnChange = nullptr;
    FDateTimePicker->OnKeyDown = nullptr;
    FDateTimePicker->OnKeyUp = nullptr;
    FDateTimePicker->OnKeyPress = nullptr;
  }
}

String TAdvTimePickerDropDown::FormatTimeText(Word Hour, Word Minute, Word Second) const {
  return FormatTimeFields(Hour, Minute, Second, FShowSeconds, FormatSettings.TimeSeparator);
}

// Writes the time into the edit without changing it. Date and milliseconds do not show, and hidden
// seconds are left out, so reading the text back would lose them; hence the guard.
void TAdvTimePickerDropDown::ShowTimeText() {
  Word h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  TRestoreValue<bool> internal(FInternalCall, true);
  SetEditText(FormatTimeText(h, m, s));
}

// Sets time and text but raises no OnTimeChange; callers that stand for a user's change raise it
// themselves.
void TAdvTimePickerDropDown::SetTime(TDateTime Value) {
  if (Value == FTime) return;
  FTime = Value;
  ShowTimeText();
}

void TAdvTimePickerDropDown::SetShowSeconds(bool Value) {
  if (Value == FShowSeconds) return;
  // Has to be set before the mask and the text, because FormatTimeText reads it. Hiding seconds at
  // 10:20:30 shows "10:20" and makes the time 10:20:00; showing them again gives "10:20:00".
  FShowSeconds = Value;
  {
    TRestoreValue<bool> internal(FInternalCall, true);
    SetEditMask(TimeMask(Value));
    ShowTimeText();
  }
  // The shorter text is read back, so the seconds it no longer shows are dropped.
  ParseEditText();
}

// Field counts from 0 for the hour to 2 for the second, in the order DecodeTime fills the array.
// At 10:20:30, field 1 with 45 gives 10:45:30; date and milliseconds stay.
void TAdvTimePickerDropDown::ReplaceField(Integer Field, Word Value) {
  Word f[4];
  DecodeTime(FTime, f[0], f[1], f[2], f[3]);
  // An equal or out-of-range value leaves before the event, so OnTimeChange means a real change.
  if (f[Field] == Value || Value > (Field == 0 ? 23 : 59)) return;
  f[Field] = Value;
  SetTime(std::floor(FTime) + EncodeTime(f[0], f[1], f[2], f[3]));
  if (OnTimeChange) OnTimeChange(this);
}

void TAdvTimePickerDropDown::ChangeHour(Word Value) { ReplaceField(0, Value); }
void TAdvTimePickerDropDown::ChangeMinute(Word Value) { ReplaceField(1, Value); }
void TAdvTimePickerDropDown::ChangeSecond(Word Value) { ReplaceField(2, Value); }

// The style's colours go into the drop-down's own appearance object; the watch in the popup gets
// them at the next opening, when PrepareDropDown copies that object.
void TAdvTimePickerDropDown::SetComponentStyle(TVIZStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  if (FWatchAppearance) ApplyWatchStyleColors(FWatchAppearance.get(), AStyle);
}

// ---- Typing and stepping -------------------------------------------------------------------

void TAdvTimePickerDropDown::KeyDown(Word& Key, TShiftState Shift) {
  // The base sees the key first; if it clears it, nothing is stepped here.
  TAdvCustomDropDown::KeyDown(Key, Shift);
  if (Key != VK_UP && Key != VK_DOWN) return;
  if (GetKeyState(VK_MENU) < 0 || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  const String text = Text();
  // Taken before the step, because rewriting the text may move the caret.
  const Integer caret = SelStart();
  Word h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  const bool up = Key == VK_UP;
  // Up lowers the field under the caret and Down raises it, wrapping round.
  auto step = [up](Word V, Word Last) { return up ? Word(V == 0 ? Last : V - 1) : Word(V == Last ? 0 : V + 1); };
  const size_t first = text.find(FormatSettings.TimeSeparator);
  if (first == String::npos) return;
  // p1 is the place just after the first separator and p2 the distance between the two separators.
  // In "10:20:30" both are 3: a caret at 0 to 2 steps the hour, at 3 to 5 the minute, from 6 on
  // the second. Wrapping carries nothing over: Up at 10:00 gives 10:59.
  const Integer p1 = Integer(first) + 1;
  const size_t second = text.find(FormatSettings.TimeSeparator, first + 1);
  const Integer p2 = second == String::npos ? 0 : Integer(second - first);
  if (caret < p1) ChangeHour(step(h, 23));
  else if (p2 > 0 && caret - p1 >= p2 && FShowSeconds) ChangeSecond(step(s, 59));
  else ChangeMinute(step(m, 59));
  // The caret goes back where it was, so repeated presses step the same field; without a window
  // there is no caret to place.
  if (HandleAllocated()) {
    SetSelStart(caret);
    SetSelLength(0);
  }
  // A zero key counts as handled, so the edit does not move its caret by the arrow as well.
  Key = 0;
}

namespace {

// A raw key message carries no Shift, Ctrl or Alt, so they are read from the keyboard state; a
// negative result means the key is down.
TShiftState HeldModifiers() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

}  // namespace

void TAdvTimePickerDropDown::Dispatch(TMessage& Message) {
  // A pick-only edit takes no keys of its own, but the arrows still step its fields.
  if (Message.Msg == WM_KEYDOWN && !EditorEnabled() && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) &&
      Enabled() && !ReadOnly() && !HeldModifiers().Contains(ssAlt)) {
    // With Ctrl held KeyDown changes nothing, yet the message still ends here and does not reach
    // the base.
    Word key = Word(Message.WParam);
    KeyDown(key, HeldModifiers());
    Message.Result = 0;
    return;
  }
  TAdvCustomDropDown::Dispatch(Message);
}

void TAdvTimePickerDropDown::KeyPress(Char& Key) {
  // Persian digits are typed as the digits they are.
  Key = NormalizeDigit(Key);
  TAdvCustomDropDown::KeyPress(Key);
}

void TAdvTimePickerDropDown::ValueChanged() {
  TAdvCustomDropDown::ValueChanged();
  // Text written by the drop-down itself must not be parsed: that would clear the milliseconds.
  if (!FInternalCall) ParseEditText();
}

void TAdvTimePickerDropDown::ParseEditText() {
  const String text = Text();
  Word h, m, s;
  // A half-typed text keeps the last valid time.
  if (!ParseTimeText(text, FShowSeconds, FormatSettings.TimeSeparator, h, m, s)) return;
  // Assigned directly, because SetTime would rewrite the text under the user's caret. The date
  // stays and the milliseconds become 0.
  FTime = std::floor(FTime) + EncodeTime(h, m, s, 0);
  const String shown = FormatTimeText(h, m, s);
  // Only a full hour is put into the standard form at once: " 9:00:00" becomes "09:00:00", while "
  // 9:30:00" stays as typed.
  if (shown != text && m == 0 && s == 0) {
    TRestoreValue<bool> internal(FInternalCall, true);
    TAdvCustomDropDown::SetText(shown);
  }
}

// ---- The popup -----------------------------------------------------------------------------

void TAdvTimePickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  // A second call keeps the existing panel, and without a form there is nothing to put it in.
  if (FPanelCtrl || !DropDownForm()) return;
  FPanelCtrl = new TPanel(this);
  FPanelCtrl->SetParent(DropDownForm());
  FPanelCtrl->SetBevelOuter(bvNone);
  FPanelCtrl->SetBevelInner(bvNone);
  FPanelCtrl->SetBorderWidth(0);
  FPanelCtrl->SetBounds(0, 0, 170, 180);
  FAdvWatch = new TAdvWatch(this);
  FAdvWatch->SetParent(FPanelCtrl);
  // The watch fills whatever the panel has left once a picker is aligned to its bottom.
  FAdvWatch->SetAlign(alClient);
  SetControl(FPanelCtrl);
}

void TAdvTimePickerDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  // Kept for DoHideDropDown, which goes back to it when the popup is cancelled.
  FTimeAtOpen = FTime;
  if (!FPanelCtrl || !FAdvWatch) return;
  // Resets the height, which the previous opening may have raised for the picker.
  FPanelCtrl->SetBounds(FPanelCtrl->Left(), FPanelCtrl->Top(), 170, 170);
  if (DropDownForm()) DropDownForm()->CancelOnDeActivate = false;
  FPanelCtrl->SetColor(DropDownColor);
  FAdvWatch->SetColor(DropDownColor);
  // The watch works on copies, so changes to the drop-down's watch settings show from the next
  // opening on.
  FAdvWatch->Appearance()->Assign(FWatchAppearance.get());
  FAdvWatch->Settings()->Assign(FWatchSettings.get());
  FAdvWatch->SetShowAMPM(ShowWatchAMPM);
  FAdvWatch->SetShowNumbers(ShowWatchNumbers);
  FAdvWatch->SetAnimation(Animation);
  FAdvWatch->SetAnimationFactor(AnimationFactor);
  // Detached while the time is loaded, so that loading does not count as a change by the user. The
  // watch gets only the fraction of FTime; a running one keeps its own time.
  FAdvWatch->OnChange = nullptr;
  if (!FWatchSettings->Auto()) FAdvWatch->SetTime(FTime - std::floor(FTime));
  FAdvWatch->OnChange = [this](TObject* s) { WatchChanged(s); };
  // A click gives the watch the focus: its keys are the popup's keys.
  FAdvWatch->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { DropDownFormKeyDown(Key, Shift); };
  FAdvWatch->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { DropDownFormKeyUp(Key, Shift); };
  FAdvWatch->OnKeyPress = [this](TObject*, Char& Key) { DropDownFormKeyPress(Key); };
  if (!FShowTimePicker) {
    if (FDateTimePicker) FDateTimePicker->SetVisible(false);
    return;
  }
  // Made when first asked for and then kept; turning the option off only hides it.
  if (!FDateTimePicker) {
    FDateTimePicker = new TDateTimePicker(this);
    FDateTimePicker->SetParent(FPanelCtrl);
    FDateTimePicker->SetKind(dtkTime);
  }
  FDateTimePicker->OnChange = nullptr;
  FDateTimePicker->SetAlign(alBottom);
  FDateTimePicker->SetVisible(true);
  FDateTimePicker->SetTime(FTime);
  FDateTimePicker->BringToFront();
  FDateTimePicker->OnChange = [this](TObject* s) { PickerChanged(s); };
  FDateTimePicker->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { DropDownControlKeyDown(Key, Shift); };
  FDateTimePicker->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { DropDownControlKeyUp(Key, Shift); };
  FDateTimePicker->OnKeyPress = [this](TObject*, Char& Key) { DropDownControlKeyPress(Key); };
  FDateTimePicker->SetFormat(FShowSeconds ? u"HH:mm:ss" : u"HH:mm");
  // The panel grows by the picker's height, so the watch keeps its 170.
  FPanelCtrl->SetHeight(FDateTimePicker->Height() + 170);
}

void TAdvTimePickerDropDown::WatchChanged(TObject*) {
  if (!FAdvWatch) return;
  const TDateTime clock = FAdvWatch->Time();
  // A change reaches OnTimeChange while the time picker under the watch shows it.
  if (FDateTimePicker && FShowTimePicker && FDateTimePicker->Time() != clock) {
    FDateTimePicker->SetTime(clock);
    if (OnTimeChange) OnTimeChange(this);
  }
  // The watch knows only a time of day, so the date is added back from FTime.
  SetTime(std::floor(FTime) + clock);
}

// Callers check that the watch exists before they come here.
TDateTime TAdvTimePickerDropDown::ClockTime() const {
  // A running clock gives the time it shows.
  const TDateTime t = FAdvWatch->CurrentWatchTime();
  return t - std::floor(t);
}

void TAdvTimePickerDropDown::PickerChanged(TObject*) {
  // The picker does not touch FTime; it moves the watch, and the time is taken from there, at the
  // latest on closing. A running watch is not moved.
  if (FAdvWatch && FDateTimePicker && !FWatchSettings->Auto()) FAdvWatch->SetTime(FDateTimePicker->Time());
}

void TAdvTimePickerDropDown::DoHideDropDown(bool Cancelled) {
  // Only a closing popup gives back or takes its time.
  if (!DropDownForm() || !DropDownForm()->Visible()) return TAdvCustomDropDown::DoHideDropDown(Cancelled);
  {
    // Tells AfterHideDropDown, should the base call it in here, not to take the watch's time.
    TRestoreValue<bool> cancelling(FCancelling, Cancelled);
    TAdvCustomDropDown::DoHideDropDown(Cancelled);
  }
  if (!FAdvWatch) return;
  if (Cancelled) {
    // Esc gives back the time the popup opened with, whatever the watch reported meanwhile.
    const bool changed = FTime != FTimeAtOpen;
    // Set directly, so the text is written separately below. The watch is detached before it is
    // set back, or its change would come in as a new time; the next opening attaches it again.
    FTime = FTimeAtOpen;
    FAdvWatch->OnChange = nullptr;
    FAdvWatch->SetTime(FTime - std::floor(FTime));
    ShowTimeText();
    // The changes the picker under the watch reported are taken back.
    if (changed && FDateTimePicker && FShowTimePicker && OnTimeChange) OnTimeChange(this);
  } else {
    SetTime(std::floor(FTime) + ClockTime());
  }
}

void TAdvTimePickerDropDown::AfterHideDropDown() {
  TAdvCustomDropDown::AfterHideDropDown();
  if (FAdvWatch && !FCancelling) SetTime(std::floor(FTime) + ClockTime());
}

namespace {

// The keys that step the time in the popup.
bool IsStepKey(Word Key) { return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN; }

}  // namespace

void TAdvTimePickerDropDown::DropDownFormKeyDown(Word& Key, TShiftState Shift) {
  // Step keys are kept from the base unless Alt is held.
  if (!IsStepKey(Key) || Shift.Contains(ssAlt)) TAdvCustomDropDown::DropDownFormKeyDown(Key, Shift);
  // Comes after the base, which may have closed the popup by then; a closed popup's watch must not
  // be stepped.
  if (FAdvWatch && DropDownForm() && DropDownForm()->Visible()) FAdvWatch->WatchKeyDown(Key);
}

void TAdvTimePickerDropDown::DropDownFormKeyUp(Word& Key, TShiftState Shift) {
  if (!IsStepKey(Key) || Shift.Contains(ssAlt)) TAdvCustomDropDown::DropDownFormKeyUp(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // The picker steps by these keys itself, so they are not passed on; with Alt they go to the
  // base.
  if (!IsStepKey(Key) || Shift.Contains(ssAlt)) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  if (!IsStepKey(Key) || Shift.Contains(ssAlt)) TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyPress(Char& Key) {
  if (!IsStepKey(Word(Key)) || GetKeyState(VK_MENU) < 0) TAdvCustomDropDown::DropDownControlKeyPress(Key);
}

void InitTimePickerDropDownUnit() {
  // The watch's classes come first, because two of the properties below are objects of these
  // classes.
  RegisterWatchProps();
  RegisterClassProps<TAdvTimePickerDropDown>([](TPropRegistrar<TAdvTimePickerDropDown>& r) {
    using T = TAdvTimePickerDropDown;
    PublishDropDownProps(r.ClassInfo(), TDropDownPublished());
    r.Property(u"ShowTimePicker", &T::ShowTimePicker, &T::SetShowTimePicker).Default(false);
    r.Property(u"WatchAppearance", &T::WatchAppearance, &T::SetWatchAppearance);
    r.Property(u"ShowWatchAMPM", &T::ShowWatchAMPM, &T::ShowWatchAMPM).Default(true);
    r.Property(u"ShowWatchNumbers", &T::ShowWatchNumbers, &T::ShowWatchNumbers).Default(true);
    r.Property(u"Animation", &T::Animation, &T::Animation).Default(true);
    r.Property(u"AnimationFactor", &T::AnimationFactor, &T::AnimationFactor).Default(10);
    // Before the time: it decides how the time is shown.
    r.Property(u"ShowSeconds", &T::ShowSeconds, &T::SetShowSeconds).Default(true);
    r.Property(u"Time", &T::Time, &T::SetTime).Type(DateTimeTypeInfo());
    r.Property(u"WatchSettings", &T::WatchSettings, &T::SetWatchSettings);
    r.Event(u"OnTimeChange", &T::OnTimeChange);
  });
  RegisterClass(TAdvTimePickerDropDown::StaticClass());
}
