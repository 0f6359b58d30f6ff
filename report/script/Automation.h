// Late-bound automation: members of an automation object held in a Variant (App.Workbooks.Add,
// Sheet.Cells[1, 2] := 'x') are called by name at run time through the object's IDispatch.
//
// CreateOleObject reaches the servers registered in the process (platform/os); any other name
// fails. Failures raise EOleSysError in the automation error form ("OLE error 80020006:
// Name: Unknown name."), which a script's try can catch.
//
// Classes: TfsOLEHelper.
#pragma once

#include "platform/os/AutomationServers.h"
#include "report/script/Variables.h"

// A call passes at most this many arguments (a property put counts the value as one).
constexpr Integer MaxAutomationArgs = 64;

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

