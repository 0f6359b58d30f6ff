// The built-in binding module every script gets first: scalar type names, True, False, nil and
// Null, the Variant type codes, the string and array element helpers, the exception variables
// and the library of conversion, formatting, date, string, math and other functions.
//
// Classes: TfsSysFunctions.
#pragma once

#include "report/script/Variables.h"

class TfsSysFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsSysFunctions, TfsRTTIModule)
 public:
  explicit TfsSysFunctions(TfsScript* AScript);

  String FCatStr = u"ctString";
  String FCatDate = u"ctDate";
  String FCatConv = u"ctConv";
  String FCatFormat = u"ctFormat";
  String FCatMath = u"ctMath";
  String FCatOther = u"ctOther";

 private:
  Variant CallToText(const String& MethodName, TfsMethodHelper* Caller);
  Variant CallFromText(const String& MethodName, TfsMethodHelper* Caller);
  Variant CallFormat(const String& MethodName, TfsMethodHelper* Caller);
  Variant CallDate(const String& MethodName, TfsMethodHelper* Caller);
  Variant CallString(const String& MethodName, TfsMethodHelper* Caller);
  Variant CallMath(const String& MethodName, TfsMethodHelper* Caller);
  Variant CallOther(const String& MethodName, TfsMethodHelper* Caller);
};

// The module's entry in the list of binding modules.
TfsRTTIModule* CreateSysFunctionsModule(TfsScript* Script);

// What a script's ShowMessage does with its text: the host's message box, which the host
// libraries' bindings install (nullptr takes it away). Without one the text goes to standard
// error, the one place a process without windows shows a message.
using TfsShowMessageProc = void (*)(const String& Msg);
void SetScriptShowMessage(TfsShowMessageProc Proc);
