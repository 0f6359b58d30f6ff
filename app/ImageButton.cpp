/*
 * Gives an image control button behaviour by swapping the picture it shows as mouse messages and
 * clicks arrive. The mouse handlers ask SetState for a state, directly or through Restore; it
 * shows the picture and records the state only when that picture is usable, so callers compare
 * FState afterwards to learn whether the change took. FClickCount outlives the mouse-over and
 * held-down states, and Restore turns it back into a state. A changed state picture comes back
 * through PicturesChanged, which applies the current state again.
 */
#include "app/ImageButton.h"

#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"

TESSOR_IMPLEMENT_CLASS(TZVPictures, TPersistent)
TESSOR_IMPLEMENT_CLASS(TZVImageBtn, TImage)

bool IsUsablePicture(const TPicture* P) { return P && P->Width() > 0 && P->Height() > 0; }

TZVPictures::TZVPictures(TZVImageBtn* AOwner)
    : FOwner(AOwner),
      FPicEnter(std::make_unique<TPicture>()),
      FPicClicked1(std::make_unique<TPicture>()),
      FPicClicked2(std::make_unique<TPicture>()),
      FPicDown(std::make_unique<TPicture>()) {}

TZVPictures::~TZVPictures() = default;

// Copies the four pictures directly and not through the setters, so the owner reapplies its state
// once instead of four times. A null source, or one of another class, goes to TPersistent::Assign.
void TZVPictures::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TZVPictures*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FPicEnter->Assign(s->FPicEnter.get());
  FPicClicked1->Assign(s->FPicClicked1.get());
  FPicClicked2->Assign(s->FPicClicked2.get());
  FPicDown->Assign(s->FPicDown.get());
  Changed();
}

void TZVPictures::SetPicEnter(TPicture* Value) {
  FPicEnter->Assign(Value);
  Changed();
}
void TZVPictures::SetPicClicked1(TPicture* Value) {
  FPicClicked1->Assign(Value);
  Changed();
}
void TZVPictures::SetPicClicked2(TPicture* Value) {
  FPicClicked2->Assign(Value);
  Changed();
}
void TZVPictures::SetPicDown(TPicture* Value) {
  FPicDown->Assign(Value);
  Changed();
}
// FOwner is null for a set made on its own, which has no button to refresh.
void TZVPictures::Changed() {
  if (FOwner) FOwner->PicturesChanged();
}

TZVImageBtn::TZVImageBtn(TComponent* AOwner)
    : TImage(AOwner), FNormal(std::make_unique<TPicture>()), FPictures(std::make_unique<TZVPictures>(this)) {}

TZVImageBtn::~TZVImageBtn() = default;

void TZVImageBtn::Show(TPicture* P) { Picture()->Assign(P); }

void TZVImageBtn::SetNormalPicture(TPicture* Value) {
  FNormal->Assign(Value);
  Show(FNormal.get());
}

// The stored normal picture replaces whatever the image was loaded with, without a check that it
// is usable.
void TZVImageBtn::Loaded() {
  TImage::Loaded();
  Show(FNormal.get());
}

void TZVImageBtn::SetState(TPicState Value) {
  switch (Value) {
    case stDefault:
      if (IsUsablePicture(FNormal.get())) {
        Show(FNormal.get());
        FState = stDefault;
        FClickCount = 0;
      }
      break;
    case stEntered:
    case stClicked2:
    case stDown: {
      TPicture* p = Value == stEntered ? FPictures->PicEnter() : Value == stClicked2 ? FPictures->PicClicked2()
                                                                                    : FPictures->PicDown();
      if (IsUsablePicture(p)) {
        Show(p);
        FState = Value;
      }
      break;
    }
    case stClicked1:
      if (IsUsablePicture(FPictures->PicClicked1())) {
        Show(FPictures->PicClicked1());
        FClickCount = 1;
        FState = stClicked1;
      }
      break;
  }
  // Runs on every call, even when an unusable picture left the state as it was.
  if (OnStateChanged) OnStateChanged(this);
}

void TZVImageBtn::PicturesChanged() { SetState(FState); }

void TZVImageBtn::Restore() {
  TPicState want;
  switch (FClickCount) {
    case 0:
    case 3:
      FClickCount = 0;
      want = stDefault;
      break;
    case 1: want = stClicked1; break;
    case 2: want = stClicked2; break;
    default: return;
  }
  SetState(want);
  // Reached when the wanted picture is unusable: after a click with no first-click picture, count
  // 1 asks for stClicked1 but FState stays as it was, so the count returns to 0 and the normal
  // picture is tried.
  if (FState != want) {
    FClickCount = 0;
    SetState(stDefault);
  }
}

void TZVImageBtn::Dispatch(TMessage& Message) {
  // FOver lets a repeated enter pass straight through; handled twice, it would save this button's
  // own hint colour and the leave could not put the former one back.
  if (Message.Msg == CM_MOUSEENTER && !FOver) {
    if (Application) {
      FSavedHintColor = Application->HintColor();
      Application->SetHintColor(FHintColor);
    }
    SetState(stEntered);
    FOver = true;
    TImage::Dispatch(Message);
    if (OnMouseEnterEx) OnMouseEnterEx(this);
    return;
  }
  if (Message.Msg == CM_MOUSELEAVE && FOver) {
    if (Application) Application->SetHintColor(FSavedHintColor);
    Restore();
    FOver = false;
    TImage::Dispatch(Message);
    if (OnMouseLeaveEx) OnMouseLeaveEx(this);
    return;
  }
  TImage::Dispatch(Message);
}

void TZVImageBtn::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  SetState(stDown);
  TImage::MouseDown(Button, Shift, X, Y);
}

void TZVImageBtn::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FState != stClicked1 && FState != stClicked2) {
    // Over the button the mouse-over picture comes back, also when it never went (no picture
    // for the button held down).
    if (X > 0 && X < Width() && Y > 0 && Y < Height()) {
      SetState(stEntered);
      if (FState == stEntered) {
        TImage::MouseUp(Button, Shift, X, Y);
        return;
      }
    }
    Restore();
  }
  TImage::MouseUp(Button, Shift, X, Y);
}

void TZVImageBtn::Click() {
  TImage::Click();
  // Must be set before Restore, which reads the count to choose stClicked1.
  FClickCount = 1;
  Restore();
}
