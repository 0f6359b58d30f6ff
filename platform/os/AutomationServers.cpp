/*
 * Keeps a process-wide table of object factories by name and carries calls to the objects they
 * make. On the calling side, OleInvoke looks a member's number up with GetIDsOfNames, then passes
 * it with reversed arguments to Invoke. On the serving side, TAutomationObject::Invoke restores
 * the order, wraps the arguments in a TAutomationCall and runs the subclass's Call. Exceptions
 * raised there become a result code and TExcepInfo, which OleInvoke turns back into an
 * EOleSysError.
 */
#include "platform/os/AutomationServers.h"

#include <map>
#include <mutex>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

struct TServerRegistry {
  std::mutex Lock;
  std::map<String, TAutomationFactory> Servers;  // by upper-cased ProgID
};

// Built on first use, so a registration made while another file's static objects are being
// constructed still finds a ready table.
TServerRegistry& Registry() {
  static TServerRegistry R;
  return R;
}

}  // namespace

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
    case E_INVALIDARG: return u"The parameter is incorrect.";
    default: return String();
  }
}

String OleErrorText(Integer Code, const String& Member, const TExcepInfo& Info) {
  // The failure codes are negative as Integer; the cast to Cardinal gives the unsigned pattern, so
  // REGDB_E_CLASSNOTREG shows as 80040154.
  String S = u"OLE error " + IntToHex(Cardinal(Code), 8) + u": " + Member + u": " +
             OleSysErrorMessage(Code);
  if (!Info.Source.empty()) S += u"\r\nSource        ::  " + Info.Source;
  if (!Info.Description.empty()) S += u"\r\nDescription ::  " + Info.Description;
  if (!Info.HelpFile.empty()) S += u"\r\nHelp File     ::  " + Info.HelpFile;
  return S;
}

void RegisterAutomationServer(const String& ProgID, TAutomationFactory Factory) {
  TServerRegistry& R = Registry();
  std::lock_guard<std::mutex> G(R.Lock);
  R.Servers[UpperCase(ProgID)] = std::move(Factory);
}

void UnregisterAutomationServer(const String& ProgID) {
  TServerRegistry& R = Registry();
  std::lock_guard<std::mutex> G(R.Lock);
  R.Servers.erase(UpperCase(ProgID));
}

Variant CreateAutomationObject(const String& ProgID) {
  TAutomationFactory Factory;
  {
    TServerRegistry& R = Registry();
    std::lock_guard<std::mutex> G(R.Lock);
    const auto It = R.Servers.find(UpperCase(ProgID));
    // The factory is copied under the lock but run after its release: std::mutex is not recursive,
    // so a factory that itself registers or creates a server would otherwise deadlock.
    if (It != R.Servers.end()) Factory = It->second;
  }
  // A name registered with an empty function ends here too, just like an unknown one.
  if (!Factory) {
    TExcepInfo Info;
    Info.Description = u"No automation server is registered under this name";
    throw EOleSysError(OleErrorText(REGDB_E_CLASSNOTREG, ProgID, Info));
  }
  return Variant(Factory());
}

// ---- Calls ----------------------------------------------------------------------------------

TAutomationCall::TAutomationCall(const String& AMember, Word AFlags, std::vector<Variant> AArgs,
                                 const Variant* AValue)
    : FMember(AMember), FArgs(std::move(AArgs)), FIsPut((AFlags & DISPATCH_PROPERTYPUT) != 0) {
  if (AValue) FValue = *AValue;
}

const Variant& TAutomationCall::Arg(Integer Index) const {
  // Static because a reference to it is returned and must outlive the call.
  static const Variant Missing;
  return Index >= 0 && Index < Count() ? FArgs[size_t(Index)] : Missing;
}

void TAutomationCall::Expect(Integer Min, Integer Max) const {
  if (Count() < Min || Count() > Max)
    throw EAutomationCallError(DISP_E_BADPARAMCOUNT,
                               FMember + u" takes " + (Min == Max ? IntToStr(Min) : IntToStr(Min) + u" to " + IntToStr(Max)) +
                                   u" arguments");
}

// The identifier is the name's index in Members(), so the order of that list must agree with the
// cases in the subclass's Call. Of two names equal but for case, the first wins.
Integer TAutomationObject::GetIDsOfNames(const String& Name, Integer& DispId) {
  const auto Names = Members();
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) {
      DispId = Integer(i);
      return 0;
    }
  DispId = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

Integer TAutomationObject::Invoke(Integer DispId, Word Flags, std::vector<Variant>& Args,
                                  std::span<const Integer> NamedArgs, Variant* Result,
                                  TExcepInfo& ExcepInfo) {
  const auto Names = Members();
  if (DispId < 0 || DispId >= Integer(Names.size())) return DISP_E_MEMBERNOTFOUND;
  const bool Put = (Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // This check also guarantees an argument for the put value, which Args.front() and the shortened
  // reverse range below rely on.
  if (Put && (NamedArgs.size() != 1 || NamedArgs[0] != DISPID_PROPERTYPUT || Args.empty()))
    return DISP_E_BADPARAMCOUNT;
  // Args come last argument first; the put value is the first of them.
  std::vector<Variant> InOrder(Args.rbegin(), Args.rend() - (Put ? 1 : 0));
  const TAutomationCall C(String(Names[size_t(DispId)]), Flags, std::move(InOrder),
                          Put ? &Args.front() : nullptr);
  // The handlers go from specific to general: with Exception first, the other two codes would
  // never be reported.
  try {
    Variant R = Call(DispId, C);
    if (Result && !Put) *Result = std::move(R);
    return 0;
  } catch (const EAutomationCallError& E) {
    ExcepInfo.Source = Source();
    ExcepInfo.Description = E.Message();
    return E.Code;
  } catch (const EVariantError& E) {
    ExcepInfo.Source = Source();
    ExcepInfo.Description = E.Message();
    return DISP_E_TYPEMISMATCH;
  } catch (const Exception& E) {
    ExcepInfo.Source = Source();
    ExcepInfo.Description = E.Message();
    return DISP_E_EXCEPTION;
  }
}

void OleInvoke(const Variant& Obj, const String& Member, Word Flags, std::span<const Variant> Args,
               Variant* Result) {
  // Raises EVariantTypeCastError for a value that holds no automation object.
  IDispatch* Disp = Obj.AsDispatch();
  if (!Disp) throw EOleError(u"Automation object of '" + Member + u"' is not assigned");
  // Holds the object for the call: the call may drop the caller's last reference to it.
  const Variant Keep = Obj;
  Integer DispId = DISPID_UNKNOWN;
  Integer Code = Disp->GetIDsOfNames(Member, DispId);
  TExcepInfo Info;
  // When the name lookup fails, Info stays empty and the error carries just the code's system
  // text.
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
    // Cleared beforehand, so a failed call leaves Empty rather than an old value.
    if (Result) *Result = Variant();
    Code = Disp->Invoke(DispId, Flags, Reversed, Named, Result, Info);
  }
  if (Code < 0) throw EOleSysError(OleErrorText(Code, Member, Info));
}

void OleSet(const Variant& Obj, const String& Member, std::initializer_list<Variant> Index,
            const Variant& Value) {
  // With Index {1, 2} and Value 9, Args is {1, 2, 9}; OleInvoke sends {9, 2, 1}, and
  // TAutomationObject::Invoke takes 9 as the value and rebuilds {1, 2}.
  std::vector<Variant> Args(Index);
  Args.push_back(Value);
  OleInvoke(Obj, Member, DISPATCH_PROPERTYPUT, Args);
}

void FailAutomationCall(const String& Description, Integer Code) { throw EAutomationCallError(Code, Description); }
