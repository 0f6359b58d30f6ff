/*
 * Turns a script's use of an automation object's member into a late-bound call. Reading and
 * writing both gather the parameter values in source order, then share one dispatch step that
 * checks the argument count before calling by name on the parent value.
 */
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
  // The value follows the indexes, so Cells[1, 2] := 'x' sends 1, 2, 'x'.
  Args.push_back(AValue);
  InvokeDispatch(Args, nullptr, DISPATCH_PROPERTYPUT);
}

void TfsOLEHelper::InvokeDispatch(std::vector<Variant>& Args, Variant* Result, Word Flags) {
  if (Integer(Args.size()) > MaxAutomationArgs)
    throw EOleSysError(OleErrorText(DISP_E_BADPARAMCOUNT, Name, TExcepInfo()));
  OleInvoke(ParentValue, Name, Flags, Args, Result);
}
