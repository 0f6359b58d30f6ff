// Late-bound automation: members of an automation object held in a Variant (App.Workbooks.Add,
// Sheet.Cells[1, 2] := 'x') are called by name at run time through the object's IDispatch.
//
// No automation server exists on this platform: CreateOleObject always fails (see
// CreateOleObjectError), so a script reaches an automation object only when its host hands
// one over. Failures raise EOleSysError in the automation error form ("OLE error 80020006:
// Name: Unknown name."), which a script's try can catch.
//
// Classes: TfsOLEHelper.
#pragma once

#include "report/script/Variables.h"

// A call passes at most this many arguments (a property put counts the value as one).
constexpr Integer MaxAutomationArgs = 64;

// Automation result codes the engine raises or names.
constexpr Integer DISP_E_MEMBERNOTFOUND = Integer(0x80020003u);
constexpr Integer DISP_E_TYPEMISMATCH = Integer(0x80020005u);
constexpr Integer DISP_E_UNKNOWNNAME = Integer(0x80020006u);
constexpr Integer DISP_E_EXCEPTION = Integer(0x80020009u);
constexpr Integer DISP_E_BADPARAMCOUNT = Integer(0x8002000Eu);
constexpr Integer REGDB_E_CLASSNOTREG = Integer(0x80040154u);

// One member of an automation object, named as the script wrote it; its parameters are the
// call's arguments in source order.
class TfsOLEHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsOLEHelper, TfsCustomHelper)
 public:
  explicit TfsOLEHelper(const String& AName);

  // Calls the member as a method (or reads it as a property) with the parameters.
  Variant GetValue() override;
  // A property put with the parameters as indexes and AValue last.
  void SetValue(const Variant& AValue) override;

 private:
  // Args in source order; reversed here for the call.
  void InvokeDispatch(std::vector<Variant>& Args, Variant* Result, Word Flags);
};

// The system text of an automation result code ("" when none is known).
String OleSysErrorMessage(Integer Code);
// "OLE error XXXXXXXX: Member: text" followed by the server's source, description and help
// file when it gave them.
String OleErrorText(Integer Code, const String& Member, const TExcepInfo& Info);
// The error CreateOleObject raises for ClassName: no automation server exists here.
EOleSysError CreateOleObjectError(const String& ClassName);
