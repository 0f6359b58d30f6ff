// TZVImageBtn: a picture that acts as a button and changes with the mouse (normal, mouse over,
// first and second click, held down), and TZVPictures, its state pictures.
#pragma once

#include <memory>

#include "platform/ui/standard/GraphicControls.h"

TESSOR_ENUM(TPicState, stDefault, stEntered, stClicked1, stClicked2, stDown)

class TZVImageBtn;

class TZVPictures : public TPersistent {
  TESSOR_CLASS(TZVPictures, TPersistent)
 public:
  explicit TZVPictures(TZVImageBtn* AOwner = nullptr);
  ~TZVPictures() override;
  void Assign(TPersistent* Source) override;
  TPicture* PicEnter() const { return FPicEnter.get(); }
  void SetPicEnter(TPicture* Value);
  TPicture* PicClicked1() const { return FPicClicked1.get(); }
  void SetPicClicked1(TPicture* Value);
  TPicture* PicClicked2() const { return FPicClicked2.get(); }
  void SetPicClicked2(TPicture* Value);
  TPicture* PicDown() const { return FPicDown.get(); }
  void SetPicDown(TPicture* Value);

 private:
  void Changed();
  TZVImageBtn* FOwner;
  std::unique_ptr<TPicture> FPicEnter, FPicClicked1, FPicClicked2, FPicDown;
};

class TZVImageBtn : public TImage {
  TESSOR_CLASS(TZVImageBtn, TImage)
 public:
  explicit TZVImageBtn(TComponent* AOwner);
  ~TZVImageBtn() override;

  // The normal picture; writing it fills the stored and the shown picture.
  TPicture* NormalPicture() const { return FNormal.get(); }
  void SetNormalPicture(TPicture* Value);
  TZVPictures* Pictures() const { return FPictures.get(); }
  void SetPictures(TZVPictures* Value) { FPictures->Assign(Value); }
  TPicState State() const { return FState; }
  void SetState(TPicState Value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  Integer ClickCount() const { return FClickCount; }

  // Shows the picture of the state the clicks left (after a click or when the mouse leaves).
  void Restore();
  // The current state shown again (a state picture changed).
  void PicturesChanged();

  TNotifyEvent OnMouseEnterEx;
  TNotifyEvent OnMouseLeaveEx;
  TNotifyEvent OnStateChanged;

  void Click() override;

 protected:
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void Show(TPicture* P);
  std::unique_ptr<TPicture> FNormal;
  std::unique_ptr<TZVPictures> FPictures;
  TPicState FState = stDefault;
  TColor FHintColor = clInfoBk;
  TColor FSavedHintColor = clInfoBk;
  bool FOver = false;
  Integer FClickCount = 0;
};

// A usable picture: it exists and has a width and a height above 0.
bool IsUsablePicture(const TPicture* P);
