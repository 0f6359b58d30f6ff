#include "report/model/Report.h"

#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfrxReport, TfrxComponent)

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner),
      FErrors(std::make_unique<TStringList>()),
      FEngineOptions(std::make_unique<TfrxEngineOptions>()),
      FDataSets(std::make_unique<TfrxReportDataSets>(this)) {
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxReport::~TfrxReport() {
  // The children go first, while the lists they may refer to still exist.
  Clear();
}

void TfrxReport::SetEngineOptions(TfrxEngineOptions* Value) {
  FEngineOptions->SetNewSilentMode(Value->NewSilentMode());
  FEngineOptions->SetEnableThreadSafe(Value->EnableThreadSafe());
  FEngineOptions->SetUseGlobalDataSetList(Value->UseGlobalDataSetList());
}

void TfrxReport::DoGetAncestor(const String& Name, TPersistent*& Ancestor) {
  if (!FParentReportObject) return;
  if (AnsiSameText(Name, this->Name()))
    Ancestor = FParentReportObject.get();
  else
    Ancestor = FParentReportObject->FindObject(Name);
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataSets) {
    // The component may be half destroyed: only its address is compared.
    for (Integer i = FDataSets->Count() - 1; i >= 0; --i)
      if (static_cast<const void*>(FDataSets->Items(i)->DataSet()) == AComponent)
        TObject::Free(FDataSets->Items(i));
  }
}

void RegisterReportProps() {
  RegisterClassProps<TfrxReport>([](TPropRegistrar<TfrxReport>& r) {
    r.Property(u"EngineOptions", &TfrxReport::EngineOptions, &TfrxReport::SetEngineOptions);
  });
}
