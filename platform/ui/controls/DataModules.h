// TDataModule: a container of non-visual components (timers, dialogs, lists, report objects),
// made in code or from a form description like a form, but never shown. OnCreate runs once the
// description is read; OnDestroy runs when the module is freed, while its components still
// exist.
#pragma once

#include "platform/classes/Component.h"

class TDataModule : public TComponent {
  TESSOR_CLASS(TDataModule, TComponent)
 public:
  // A module without a description; descendants with one call LoadFormDescription in their
  // constructor.
  explicit TDataModule(TComponent* AOwner);
  void BeforeDestruction() override;

  // Reads the description resource (default: named after the class), then runs OnCreate.
  // EResNotFound when there is none; errors name the resource.
  void LoadFormDescription();
  void LoadFormDescription(const String& ResourceName);
  // Reads a description given as text into the module, then runs OnCreate.
  void ReadFormText(const String& Text);
  // The module streams every component it owns.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // Kept from descriptions for compatibility; creation order does not depend on it.
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  // The designer's size of the module, kept from descriptions.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();

 private:
  void Created();
  bool FCreated = false;
  bool FOldCreateOrder = false;
  Integer FWidth = 0, FHeight = 0;
};

void InitDataModules();
void DoneDataModules();
