/*
 * Takes a component container through its life. A description from a resource or from text is read
 * into the module, and Created then fires OnCreate through DoCreate. BeforeDestruction fires
 * OnDestroy ahead of the base class's own step. GetChildren hands over the owned components when
 * the module itself is the root, and InitDataModules registers the class with its streamed
 * properties.
 */
#include "platform/ui/controls/DataModules.h"

#include "platform/classes/FormText.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

TESSOR_IMPLEMENT_CLASS(TDataModule, TComponent)

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

void TDataModule::BeforeDestruction() {
  Destroying();
  RemoveFixupReferences(this, String());
  // An error in the handler must not stop the freeing.
  try {
    DoDestroy();
  } catch (...) {
    ApplicationHandleException(this);
  }
  TComponent::BeforeDestruction();
}

void TDataModule::LoadFormDescription() { LoadFormDescription(ClassName()); }

void TDataModule::LoadFormDescription(const String& ResourceName) {
  ReadFormResource(this, ResourceName);
  Created();
}

void TDataModule::Created() {
  // A second description read into the same module does not fire OnCreate again. The flag is set
  // before the handler runs, so a handler that reads another description cannot start itself anew.
  if (FCreated) return;
  FCreated = true;
  DoCreate();
}

void TDataModule::ReadFormText(const String& Text) {
  ReadComponentFromText(Text, this);
  Created();
}

void TDataModule::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  if (Root == this)
    for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
}

void TDataModule::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TDataModule::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void InitDataModules() {
  RegisterClassProps<TDataModule>([](TPropRegistrar<TDataModule>& r) {
    r.Property(u"OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::SetOldCreateOrder).Default(false);
    r.Property(u"OnCreate", &TDataModule::OnCreate, &TDataModule::OnCreate);
    r.Property(u"OnDestroy", &TDataModule::OnDestroy, &TDataModule::OnDestroy);
    r.Property(u"Height", &TDataModule::Height, &TDataModule::SetHeight).NoDefault();
    r.Property(u"Width", &TDataModule::Width, &TDataModule::SetWidth).NoDefault();
  });
  RegisterClass(TDataModule::StaticClass());
}

void DoneDataModules() { UnRegisterClass(TDataModule::StaticClass()); }
