/*
 * Links a numeric edit with a track bar in its popup through one value, FPosition. The setters
 * pass a value to the track bar and take back what it accepted, so the range is kept in one place.
 * Typing, arrow keys, dragging over the edit and the track bar itself all end in FPosition and the
 * text. Comparing with FPosition first is what keeps text and track bar from setting each other
 * endlessly.
 */
#include "dropdown/kinds/TrackBarDropDown.h"

#include "platform/rtl/Formatting.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/common/RangeControls.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TAdvTrackBarDropDown, TAdvCustomDropDown)

Integer TrackBarDragStep(Integer Position, Integer DX, Integer PageSize) {
  // Whole steps only, cut towards zero: with a page size of 2, a move of 5 pixels adds 2 and a
  // move of -1 adds nothing. A page size below 1 counts as 1, which also avoids dividing by zero.
  return Position + DX / std::max<Integer>(PageSize, 1);
}

// Localised digits are turned into plain ones before reading; Position is written only on success.
bool ReadTrackPosition(const String& Text, Integer& Position) {
  Integer v = 0;
  if (!TryStrToInt(NormalizeDigits(Text), v)) return false;
  Position = v;
  return true;
}

TAdvTrackBarDropDown::TAdvTrackBarDropDown(TComponent* AOwner) : TAdvCustomDropDown(AOwner) {
  SetEditorEnabled(false);
  DropDownEnabled = true;
  SetEditType(etNumeric);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  ForceShadow = true;
  // Made here so that the setters have a track bar to check values against before the first
  // opening.
  CreateDropDownForm();
}

TAdvTrackBarDropDown::~TAdvTrackBarDropDown() = default;

void TAdvTrackBarDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  // A repeated call must not make a second track bar.
  if (FTrackBar || !DropDownForm()) return;
  FTrackBar = new TTrackBar(this);
  FTrackBar->SetParent(DropDownForm());
  FTrackBar->SetBounds(0, 0, FTrackBar->Width(), 40);
  FTrackBar->OnChange = [this](TObject* s) { TrackBarChanged(s); };
}

void TAdvTrackBarDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  // The setters test this pointer, so it has to be cleared once the track bar is gone.
  if (Operation == opRemove && AComponent == FTrackBar) FTrackBar = nullptr;
}

void TAdvTrackBarDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  if (DropDownForm()) DropDownForm()->CancelOnDeActivate = false;
  if (!FTrackBar) return;
  // The range goes first, because the track bar holds its position inside it: with a range still
  // at 0 to 10, a position of 50 would be cut to 10.
  FTrackBar->SetMin(FMin);
  FTrackBar->SetMax(FMax);
  FTrackBar->SetPosition(FPosition);
  FTrackBar->SetPageSize(FPageSize);
  SetTrackBarFrequency();
  FTrackBar->SetWidth(Width());
  SetControl(FTrackBar);
}

void TAdvTrackBarDropDown::SetMin(Integer Value) {
  FMin = Value;
  if (FTrackBar) {
    FTrackBar->SetMin(Value);
    // Reads back what the track bar made of the value, so both hold the same limit.
    FMin = FTrackBar->Min();
  }
}

void TAdvTrackBarDropDown::SetMax(Integer Value) {
  FMax = Value;
  if (FTrackBar) {
    FTrackBar->SetMax(Value);
    FMax = FTrackBar->Max();
  }
}

void TAdvTrackBarDropDown::SetPosition(Integer Value) {
  FPosition = Value;
  if (FTrackBar) {
    FTrackBar->SetPosition(Value);
    // The track bar may have limited the value, so FPosition can differ from what was passed in.
    FPosition = FTrackBar->Position();
  }
}

void TAdvTrackBarDropDown::SetPageSize(Integer Value) {
  FPageSize = Value;
  if (FTrackBar) FTrackBar->SetPageSize(Value);
}

void TAdvTrackBarDropDown::SetFrequency(Integer Value) {
  FFrequency = Value;
  if (FTrackBar) SetTrackBarFrequency();
}

// Frequency is the keyboard step of the edit; a key on the popup's track bar steps as far.
void TAdvTrackBarDropDown::SetTrackBarFrequency() {
  FTrackBar->SetFrequency(FFrequency);
  FTrackBar->SetLineSize(FFrequency);
}

void TAdvTrackBarDropDown::TrackBarChanged(TObject*) {
  // Stored before the text is set: Change then finds the same number in the text and stops there.
  FPosition = FTrackBar->Position();
  SetEditText(IntToStr(FPosition));
  if (OnTrackChange) OnTrackChange(this);
}

void TAdvTrackBarDropDown::Change() {
  TAdvCustomDropDown::Change();
  // Text that is no integer leaves the position as it is.
  Integer p = FPosition;
  // Typed text moves the track bar only when it holds a different number.
  if (ReadTrackPosition(GetText(), p) && p != FPosition) SetPosition(p);
}

void TAdvTrackBarDropDown::Dispatch(TMessage& Message) {
  TAdvCustomDropDown::Dispatch(Message);
  if (Message.Msg != WM_KEYDOWN || EditorEnabled() || GetKeyState(VK_MENU) < 0) return;
  const Word Key = Word(Message.WParam);
  // Up lowers and Down raises. A step that would pass a limit is dropped, not shortened: at
  // position 2 with a minimum of 0 and a frequency of 3, Up does nothing.
  if (Key == VK_UP && FPosition - FFrequency >= FMin) SetPosition(FPosition - FFrequency);
  else if (Key == VK_DOWN && FPosition + FFrequency <= FMax) SetPosition(FPosition + FFrequency);
  else return;
  SetEditText(IntToStr(FPosition));
}

void TAdvTrackBarDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // The track bar steps by these keys itself; the edit stepping as well would move it twice.
  const bool moves = Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_PRIOR ||
                     Key == VK_NEXT || Key == VK_HOME || Key == VK_END;
  if (moves && !Shift.Contains(ssAlt)) return;
  TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvTrackBarDropDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomDropDown::MouseDown(Button, Shift, X, Y);
  // Dragging changes the value only in a pick-only edit; in an editable one the mouse is left to
  // the text.
  if (DropDownEnabled && !EditorEnabled()) {
    FMouseX = X;
    FMouseDraging = true;
  }
}

void TAdvTrackBarDropDown::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomDropDown::MouseMove(Shift, X, Y);
  if (!FMouseDraging) return;
  const Integer p = TrackBarDragStep(FPosition, X - FMouseX, FPageSize);
  // Moved along even when the position stays, so each move is measured from the previous one.
  FMouseX = X;
  if (p == FPosition) return;
  SetPosition(p);
  // Shows FPosition, not p, because the setter may have limited it: p = 13 with a maximum of 10
  // shows "10".
  SetEditText(IntToStr(FPosition));
}

void TAdvTrackBarDropDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomDropDown::MouseUp(Button, Shift, X, Y);
  FMouseDraging = false;
}

void RegisterTrackBarDropDown() {
  RegisterClassProps<TAdvTrackBarDropDown>([](TPropRegistrar<TAdvTrackBarDropDown>& r) {
    using T = TAdvTrackBarDropDown;
    TDropDownPublished what;
    what.DropDownColor = false;
    // Matches the constructor, which turns the editor off.
    what.EditorEnabledDefault = false;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Property(u"DropDownEnabled", &T::DropDownEnabled, &T::DropDownEnabled).Default(true);
    r.Property(u"Min", &T::Min, &T::SetMin).Default(0);
    r.Property(u"Frequency", &T::Frequency, &T::SetFrequency).Default(1);
    r.Property(u"PageSize", &T::PageSize, &T::SetPageSize).Default(2);
    r.Property(u"Max", &T::Max, &T::SetMax).Default(10);
    // Read after both limits, so that a stored position is checked against the stored range and
    // not the initial one.
    r.Property(u"Position", &T::Position, &T::SetPosition).Default(0);
    r.Event(u"OnTrackChange", &T::OnTrackChange);
  });
  RegisterClass(TAdvTrackBarDropDown::StaticClass());
}
