// Automation objects served inside the process: a registry of servers by programmatic
// identifier (what CreateOleObject reaches), the error texts of failed automation calls, a base
// class for objects that answer calls by member name, and late-bound calls from C++.
//
// Classes: TAutomationObject, TAutomationCall.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/classes/Variants.h"
#include "platform/rtl/PlatformTypes.h"

// Automation result codes.
constexpr Integer DISP_E_MEMBERNOTFOUND = Integer(0x80020003u);
constexpr Integer DISP_E_TYPEMISMATCH = Integer(0x80020005u);
constexpr Integer DISP_E_UNKNOWNNAME = Integer(0x80020006u);
constexpr Integer DISP_E_EXCEPTION = Integer(0x80020009u);
constexpr Integer DISP_E_BADPARAMCOUNT = Integer(0x8002000Eu);
constexpr Integer REGDB_E_CLASSNOTREG = Integer(0x80040154u);

// The system text of an automation result code ("" when none is known).
String OleSysErrorMessage(Integer Code);
// "OLE error XXXXXXXX: Member: text" followed by the server's source, description and help
// file when it gave them.
String OleErrorText(Integer Code, const String& Member, const TExcepInfo& Info);

// A new object of a server; the first Variant that holds it takes the reference.
using TAutomationFactory = std::function<IDispatch*()>;
// Registers (or replaces) the server of ProgID; names ignore case.
void RegisterAutomationServer(const String& ProgID, TAutomationFactory Factory);
void UnregisterAutomationServer(const String& ProgID);
// A new object of the server registered for ProgID, held in a Variant. Raises EOleSysError
// "OLE error 80040154: <ProgID>: Class not registered." when there is none.
Variant CreateAutomationObject(const String& ProgID);

// One call as a server sees it: the arguments in source order (a property put's value apart).
// Missing optional arguments are Empty.
class TAutomationCall {
 public:
  TAutomationCall(const String& AMember, Word AFlags, std::vector<Variant> AArgs,
                  const Variant* AValue);
  const String& Member() const { return FMember; }
  bool IsPut() const { return FIsPut; }
  bool IsGet() const { return !FIsPut; }
  Integer Count() const { return Integer(FArgs.size()); }
  // The argument or Empty when it is not there.
  const Variant& Arg(Integer Index) const;
  bool Has(Integer Index) const { return Index < Count() && !VarIsEmpty(FArgs[size_t(Index)]); }
  const Variant& Value() const { return FValue; }
  // Raise DISP_E_BADPARAMCOUNT unless Min <= Count() <= Max.
  void Expect(Integer Min, Integer Max) const;
  // Property helpers: a get with no arguments, or a put of one value.
  void ExpectProperty() const { Expect(0, 0); }

 private:
  String FMember;
  std::vector<Variant> FArgs;
  Variant FValue;
  bool FIsPut;
};

// Raised inside a server's Call to fail the call with a code and a description.
class EAutomationCallError : public Exception {
 public:
  EAutomationCallError(Integer ACode, const String& ADescription)
      : Exception(ADescription), Code(ACode) {}
  Integer Code;
};

// Fails the call being answered with a description (and a code).
[[noreturn]] void FailAutomationCall(const String& Description, Integer Code = DISP_E_EXCEPTION);

// The member names of a TAutomationObject subclass, written in its class body.
#define AUTOMATION_MEMBERS(...)                                               \
  std::span<const StringView> Members() const override {                      \
    static const StringView Names[] = {__VA_ARGS__};                           \
    return Names;                                                             \
  }

// An object that answers calls by member name. Members() lists the names (looked up ignoring
// case); Call handles the member at that index. What Call raises fails the call: an
// EAutomationCallError with its code, a conversion error as a type mismatch, anything else
// as an exception with its message as the description.
class TAutomationObject : public IDispatch {
 public:
  Integer GetIDsOfNames(const String& Name, Integer& DispId) override;
  Integer Invoke(Integer DispId, Word Flags, std::vector<Variant>& Args,
                 std::span<const Integer> NamedArgs, Variant* Result,
                 TExcepInfo& ExcepInfo) override;

 protected:
  virtual std::span<const StringView> Members() const = 0;
  virtual Variant Call(Integer Member, const TAutomationCall& Call) = 0;
  // The source named in failures ("" for none).
  virtual String Source() const { return String(); }
};

// Late-bound calls, the way scripts and C++ make them: Args in source order (they go to the
// object last first); a method call may also read a property; a property put passes its value
// last, named DISPID_PROPERTYPUT, and wants no result. Result nullptr asks for none. A failure
// raises EOleSysError with OleErrorText; an Obj without an object EOleError.
void OleInvoke(const Variant& Obj, const String& Member, Word Flags, std::span<const Variant> Args,
               Variant* Result);
inline Variant OleInvoke(const Variant& Obj, const String& Member, Word Flags,
                         std::span<const Variant> Args) {
  Variant Result;
  OleInvoke(Obj, Member, Flags, Args, &Result);
  return Result;
}
inline Variant OleGet(const Variant& Obj, const String& Member,
                      std::initializer_list<Variant> Args = {}) {
  return OleInvoke(Obj, Member, DISPATCH_METHOD, std::span<const Variant>(Args.begin(), Args.size()));
}
// A property put: Index arguments first, the value last.
void OleSet(const Variant& Obj, const String& Member, std::initializer_list<Variant> Index,
            const Variant& Value);
inline void OleSet(const Variant& Obj, const String& Member, const Variant& Value) {
  OleSet(Obj, Member, {}, Value);
}
