/*
 * Keeps a multi-line text in FMemoText and shows its first line in the edit. Opening the popup
 * copies the text into the memo, which from then on is a working copy; hiding copies it back,
 * after a cancel has first put the old lines there. A change of FMemoText runs MemoTextChanged,
 * which measures the first line, records in FWholeShown whether nothing was left out, and writes
 * the edit. FInternalUpdate marks such writes, so that Change does not take the display for typed
 * input and store it as the value.
 */
#include "dropdown/kinds/MemoDropDown.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TAdvMemoDropDown, TAdvCustomDropDown)

TMemoDisplay MemoDisplayText(const std::vector<String>& Lines, const std::function<bool(const String&)>& Fits,
                             const std::function<String(const String&)>& Shorten) {
  if (Lines.empty()) return {u"", true};
  const String& first = Lines[0];
  if (Fits(first)) {
    // The dots mark further lines and are not measured: {"Oslo", "Bergen"} gives "Oslo..." and
    // false, even when there is room for "Oslo" alone.
    if (Lines.size() > 1) return {first + u"...", false};
    return {first, true};
  }
  return {Shorten(first), false};
}

TAdvMemoDropDown::TAdvMemoDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner), FMemoText(std::make_unique<TStringList>()) {
  FMemoText->OnChange = [this](TObject* s) { MemoTextChanged(s); };
  CreateDropDownForm();
}

// The list is a member and outlives this body, so its handler, which captures this, is taken off
// first.
TAdvMemoDropDown::~TAdvMemoDropDown() { FMemoText->OnChange = nullptr; }

void TAdvMemoDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (FMemo || !DropDownForm()) return;
  FMemo = new TMemo(this);
  FMemo->SetParent(DropDownForm());
  FMemo->SetHeight(100);
  FMemo->SetBorderStyle(bsNone);
  FMemo->OnChange = [this](TObject*) {
    if (OnMemoChange) OnMemoChange(this);
  };
  SetControl(FMemo);
}

void TAdvMemoDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMemo) FMemo = nullptr;
  if (Operation == opRemove && AComponent == FMemoPopup) FMemoPopup = nullptr;
}

void TAdvMemoDropDown::SetMemoPopup(TPopupMenu* Value) {
  if (Value == FMemoPopup) return;
  FMemoPopup = Value;
  // Asks the menu to report its destruction, upon which Notification clears the pointer.
  if (FMemoPopup) FMemoPopup->FreeNotification(this);
}

void TAdvMemoDropDown::SetMemoText(TStrings* Value) { FMemoText->Assign(Value); }

void TAdvMemoDropDown::SetMemoReadOnly(bool Value) {
  FMemoReadOnly = Value;
  // An open memo follows at once; a closed one gets the setting from PrepareDropDown.
  if (DroppedDown() && FMemo) FMemo->SetReadOnly(Value);
}

void TAdvMemoDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  if (DropDownForm()) DropDownForm()->CancelOnDeActivate = false;
  if (!FMemo) return;
  FMemo->Lines()->SetText(FMemoText->Text());
  FMemo->SetPopupMenu(FMemoPopup);
  FMemo->SetMaxLength(MaxLength());
  FMemo->SetScrollBars(MemoScrollBars);
  FMemo->SetReadOnly(FMemoReadOnly);
}

void TAdvMemoDropDown::DoHideDropDown(bool Cancelled) {
  // Giving the focus back to the edit must not open the popup again.
  TRestoreValue<bool> keep(AutoDrop);
  AutoDrop = false;
  // Read before the base hides the form, since the display is restored at the end only for a popup
  // that was open.
  const bool open = DropDownForm() && DropDownForm()->Visible();
  // Must come before the base call: AfterHideDropDown copies the memo into FMemoText, so a
  // cancelled edit has to be gone from the memo by then.
  if (Cancelled && FMemo && DroppedDown()) FMemo->Lines()->Assign(FMemoText.get());
  {
    // The base gives back the text last set through SetText, which is not the value here:
    // MemoText keeps its lines, and the edit shows them again below.
    TRestoreValue<bool> internal(FInternalUpdate, true);
    TAdvCustomDropDown::DoHideDropDown(Cancelled);
  }
  if (open && Cancelled) MemoTextChanged(this);
}

void TAdvMemoDropDown::AfterHideDropDown() {
  TAdvCustomDropDown::AfterHideDropDown();
  if (FMemo) FMemoText->SetText(FMemo->Lines()->Text());
}

// Measures on a bitmap's canvas, so the edit needs no canvas of its own for it. The room is at
// least 8, and a line exactly as wide as the room counts as too long.
void TAdvMemoDropDown::MemoTextChanged(TObject*) {
  std::vector<String> lines;
  for (Integer i = 0; i < FMemoText->Count(); ++i) lines.push_back(FMemoText->Strings(i));
  TBitmap bitmap;
  TCanvas* c = bitmap.Canvas();
  c->Font()->Assign(Font());
  // The first line must fit where the edit lays out its text.
  const Integer room = std::max<Integer>(GetEditRect().Width(), 8);
  const TMemoDisplay d = MemoDisplayText(
      lines, [&](const String& s) { return c->TextWidth(s) < room; },
      [&](const String& s) {
        String shortened;
        FitTextWithEllipsis(c, s, room, true, shortened);
        return shortened;
      });
  FWholeShown = d.Whole;
  TRestoreValue<bool> internal(FInternalUpdate);
  FInternalUpdate = true;
  SetEditText(d.Text);
}

void TAdvMemoDropDown::KeyPress(Char& Key) {
  // A shortened or multi-line value is edited in the popup only.
  if (!FWholeShown && Key != 13 && Key != 27) Key = 0;
  TAdvCustomDropDown::KeyPress(Key);
}

void TAdvMemoDropDown::Change() {
  if (!FInternalUpdate) {
    if (FWholeShown) {
      // Taken off while the typed text is stored: otherwise MemoTextChanged would rewrite the edit
      // in the middle of typing. FWholeShown thus stays true while typing, even once the line
      // outgrows the edit.
      auto handler = std::move(FMemoText->OnChange);
      TScopeExit restore([&] { FMemoText->OnChange = std::move(handler); });
      FMemoText->SetText(GetText());
    } else {
      // The display of a longer value was changed (a deleted character): show it again.
      MemoTextChanged(this);
    }
  }
  TAdvCustomDropDown::Change();
}

void TAdvMemoDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  if (AutoDrop) DoShowDropDown();
}

void TAdvMemoDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // Other keys stay with the memo: Enter and the arrows edit there and are not handed to the base.
  if (Shift.Contains(ssAlt) || Key == VK_ESCAPE || Key == VK_F4) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
  if (Shift.Contains(ssCtrl) && (Key == u'A' || Key == u'a') && FMemo) FMemo->SelectAll();
}

void TAdvMemoDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt) || Key == VK_ESCAPE || Key == VK_F4) TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}

void TAdvMemoDropDown::DropDownControlKeyPress(Char& Key) {
  // No shift state comes with a character, so Alt is read from the keyboard; a negative result
  // means the key is down.
  if (GetKeyState(VK_MENU) < 0 || Key == 27) TAdvCustomDropDown::DropDownControlKeyPress(Key);
}

void RegisterMemoDropDown() {
  RegisterClassProps<TAdvMemoDropDown>([](TPropRegistrar<TAdvMemoDropDown>& r) {
    using M = TAdvMemoDropDown;
    TDropDownPublished what;
    what.DropDownColor = false;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Event(u"OnMemoChange", &M::OnMemoChange);
    r.Property(u"MemoPopup", &M::MemoPopup, &M::SetMemoPopup);
    r.Property(u"MemoText", &M::MemoText, &M::SetMemoText);
    r.Property(u"MemoScrollBars", &M::MemoScrollBars, &M::MemoScrollBars).Default(ssNone);
    r.Property(u"MemoReadOnly", &M::MemoReadOnly, &M::SetMemoReadOnly).Default(false);
    r.Property(u"AutoDrop", &M::AutoDrop, &M::AutoDrop).Default(false);
  });
  RegisterClass(TAdvMemoDropDown::StaticClass());
}
