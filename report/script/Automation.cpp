#include "report/script/Automation.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfsOLEHelper, TfsCustomHelper)

String OleSysErrorMessage(Integer Code) {
  switch (Code) {
    case DISP_E_MEMBERNOTFOUND: return u"Member not found.";
    case DISP_E_TYPEMISMATCH: return u"Type mismatch.";
    case DISP_E_UNKNOWNNAME: return u"Unknown name.";
    case DISP_E_EXCEPTION: return u"Exception occurred.";
    case DISP_E_BADPARAMCOUNT: return u"Invalid number of parameters.";
    case REGDB_E_CLASSNOTREG: return u"Class not registered.";
    case Integer(0x80004001u): return u"Not implemented.";
    case Integer(0x80004005u): return u"Unspecified error.";
    case Integer(0x80070057u): return u"The parameter is incorrect.";
    default: return String();
  }
}

String OleErrorText(Integer Code, const String& Member, const TExcepInfo& Info) {
  String S = u"OLE error " + IntToHex(Cardinal(Code), 8) + u": " + Member + u": " +
             OleSysErrorMessage(Code);
  if (!Info.Source.empty()) S += u"\r\nSource        ::  " + Info.Source;
  if (!Info.Description.empty()) S += u"\r\nDescription ::  " + Info.Description;
  if (!Info.HelpFile.empty()) S += u"\r\nHelp File     ::  " + Info.HelpFile;
  return S;
}

EOleSysError CreateOleObjectError(const String& ClassName) {
  TExcepInfo Info;
  Info.Description = u"No automation server exists on this platform";
  return EOleSysError(OleErrorText(REGDB_E_CLASSNOTREG, ClassName, Info));
}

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
