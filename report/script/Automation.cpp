#include "report/script/Automation.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfsOLEHelper, TfsCustomHelper)

TfsOLEHelper::TfsOLEHelper(const String& AName) : TfsCustomHelper(AName, fvtVariant, String()) {}

Variant TfsOLEHelper::GetValue() {
  std::vector<Variant> Args;
  Args.reserve(size_t(Count()));
  for (Integer i = 0; i < Count(); ++i) Args.push_back(GetParam(i)->Value);
  Variant Result;
  InvokeDispatch(Args, NeedResult ? &Result : nullptr, DISPATCH_METHOD);
  return Result;
}

void TfsOLEHelper::SetValue(const Variant& AValue) {
  std::vector<Variant> Args;
  Args.reserve(size_t(Count()) + 1);
  for (Integer i = 0; i < Count(); ++i) Args.push_back(GetParam(i)->Value);
  Args.push_back(AValue);
  InvokeDispatch(Args, nullptr, DISPATCH_PROPERTYPUT);
}

void TfsOLEHelper::InvokeDispatch(std::vector<Variant>& Args, Variant* Result, Word Flags) {
  if (Integer(Args.size()) > MaxAutomationArgs)
    throw EOleSysError(OleErrorText(DISP_E_BADPARAMCOUNT, Name, TExcepInfo()));
  // Raises EVariantTypeCastError for a value that holds no automation object.
  IDispatch* Disp = ParentValue.AsDispatch();
  if (!Disp) throw EOleError(u"Automation object of '" + Name + u"' is not assigned");
  // Holds the object for the call: the call may drop the script's last reference to it.
  const Variant Keep = ParentValue;
  Integer DispId = DISPID_UNKNOWN;
  Integer Code = Disp->GetIDsOfNames(Name, DispId);
  TExcepInfo Info;
  if (Code >= 0) {
    std::vector<Variant> Reversed(Args.rbegin(), Args.rend());
    const Integer PutNamed[] = {DISPID_PROPERTYPUT};
    std::span<const Integer> Named;
    if (Flags == DISPATCH_PROPERTYPUT) {
      Named = PutNamed;
      Result = nullptr;
    } else if (Flags == DISPATCH_METHOD) {
      // A property reads with the same syntax as a method call.
      Flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    }
    if (Result) *Result = Variant();
    Code = Disp->Invoke(DispId, Flags, Reversed, Named, Result, Info);
  }
  if (Code < 0) throw EOleSysError(OleErrorText(Code, Name, Info));
}
