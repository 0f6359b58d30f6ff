/*
 * Lets a script show the common dialogs, the message box and the two input prompts. The
 * constructor registers the enumerations, then the dialog classes, then the three global
 * functions, and gives DialogMethods as the handler of each method. On a call the handler picks
 * the work by class and upper-case name, reads the arguments by position through the method helper
 * and returns the outcome as a Variant. Nothing is kept here between calls.
 */
#include "report/bindings/DialogBindings.h"

#include "platform/rtl/Formatting.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "report/script/BindingSupport.h"
#include "report/script/HostClasses.h"

TESSOR_IMPLEMENT_CLASS(TfsDialogsFunctions, TfsRTTIModule)

TfsRTTIModule* CreateDialogsModule(TfsScript* Script) { return new TfsDialogsFunctions(Script); }

using namespace binding;

namespace {

Variant DialogMethods(TObject* I, TClass C, const String& M, TfsMethodHelper* Caller) {
  // Execute is registered once, on TCommonDialog, so this exact test is against the class that
  // declares it, and one branch serves the derived dialogs too.
  if (C == TCommonDialog::StaticClass()) {
    if (M == u"EXECUTE") return Variant(static_cast<TCommonDialog*>(I)->Execute());
    return Variant(0);
  }
  // The global functions arrive without a class.
  if (M == u"MESSAGEDLG") {
    const String Msg = PStr(Caller, 0);
    const Integer Type = PInt(Caller, 1);
    // A script may pass any integer, so the range is checked before the cast to the enumeration.
    if (Type < mtWarning || Type > mtCustom)
      throw ERangeError(u"Message type out of range: " + IntToStr(Type));
    const Integer Buttons = PInt(Caller, 2);
    // Eleven buttons are registered, one bit each, so 0 to 2047 passes and 2048 raises; mbYes with
    // mbNo is 1 + 2 = 3.
    if (Buttons < 0 || Buttons >= (1 << 11))
      throw ERangeError(u"Message buttons out of range: " + IntToStr(Buttons));
    return Variant(Integer(MessageDlg(Msg, TMsgDlgType(Type), TMsgDlgButtons::FromBits(uint64_t(Buttons)),
                                      PInt(Caller, 3))));
  }
  if (M == u"INPUTBOX") return Variant(InputBox(PStr(Caller, 0), PStr(Caller, 1), PStr(Caller, 2)));
  if (M == u"INPUTQUERY") {
    // The prompt edits a local copy. Parameter 2, the var Value of the signature, gets it back
    // whatever the user answered, so the script must go by the Boolean result.
    String Value = PStr(Caller, 2);
    const bool Ok = InputQuery(PStr(Caller, 0), PStr(Caller, 1), Value);
    Caller->SetVParam(2, Variant(Value));
    return Variant(Ok);
  }
  return Variant(0);
}

}  // namespace

TfsDialogsFunctions::TfsDialogsFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* S = AScript;
  // The names carry no numbers: their place in the string ties them to the host's values, so the
  // order must be kept.
  S->AddEnumSet(u"TOpenOptions",
                u"ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, "
                u"ofNoValidate, ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, "
                u"ofFileMustExist, ofCreatePrompt,ofShareAware, ofNoReadOnlyReturn, "
                u"ofNoTestFileCreate, ofNoNetworkButton,ofNoLongNames, ofOldStyleDialog, "
                u"ofNoDereferenceLinks, ofEnableIncludeNotify,ofEnableSizing");
  S->AddEnum(u"TFileEditStyle", u"fsEdit, fsComboBox");
  S->AddEnumSet(u"TColorDialogOptions",
                u"cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor");
  S->AddEnumSet(u"TFontDialogOptions",
                u"fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, "
                u"fdNoFaceSel, fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  "
                u"fdNoVectorFonts,fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton");
  S->AddEnum(u"TFontDialogDevice", u"fdScreen, fdPrinter, fdBoth");
  S->AddEnum(u"TPrintRange", u"prAllPages, prSelection, prPageNums");
  S->AddEnumSet(u"TPrintDialogOptions",
                u"poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile");
  S->AddEnum(u"TMsgDlgType", u"mtWarning, mtError, mtInformation, mtConfirmation, mtCustom");
  S->AddEnumSet(u"TMsgDlgButtons",
                u"mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, "
                u"mbYesToAll, mbHelp");

  AddClass(S, TCommonDialog::StaticClass(), u"TComponent")
      ->AddMethod(u"function Execute: Boolean", Method(DialogMethods));
  // Registered after TCommonDialog, which they name as ancestor and whose Execute they use.
  for (TClass C : {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                   TColorDialog::StaticClass(), TFontDialog::StaticClass(),
                   TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass()})
    AddClass(S, C, u"TCommonDialog");

  S->AddMethod(u"function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; "
               u"HelpCtx: Longint): Integer",
               Method(DialogMethods), u"ctOther");
  S->AddMethod(u"function InputBox(ACaption, APrompt, ADefault: string): string",
               Method(DialogMethods), u"ctOther");
  S->AddMethod(u"function InputQuery(ACaption, APrompt: string; var Value: string): Boolean",
               Method(DialogMethods), u"ctOther");
}
