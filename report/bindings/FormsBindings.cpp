/*
 * Gives scripts the controls, forms and application object of the user interface. The constructor
 * registers constants and enumerations first, then the classes from ancestor to descendant, each
 * with its methods, properties and events. At run time a method call goes to the handler
 * registered with it, which compares the upper-case name and calls the host object; plain
 * properties go through ReadFormsProp and WriteFormsProp, which choose by declaring class and then
 * by name. Events are tied to adapters that match the shape of the host event. The handlers keep
 * no state of their own.
 */
#include "report/bindings/FormsBindings.h"

#include "platform/rtl/Formatting.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/DataModules.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/standard/ScrollControls.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/script/BindingSupport.h"
#include "report/bindings/WindowEventAdapters.h"
#include "report/script/HostClasses.h"

TESSOR_IMPLEMENT_CLASS(TfsFormsFunctions, TfsRTTIModule)

TfsRTTIModule* CreateFormsModule(TfsScript* Script) { return new TfsFormsFunctions(Script); }

using namespace binding;

namespace {

// Hide, Show and SetBounds are procedures, so the 0 returned at the end carries no meaning; a name
// without a branch gives the same 0 and no error.
Variant ControlMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* C = static_cast<TControl*>(I);
  if (M == u"HIDE") C->Hide();
  else if (M == u"SHOW") C->Show();
  else if (M == u"SETBOUNDS") C->SetBounds(PInt(Caller, 0), PInt(Caller, 1), PInt(Caller, 2), PInt(Caller, 3));
  return Variant(0);
}

Variant WinControlMethods(TObject* I, TClass, const String& M, TfsMethodHelper*) {
  if (M == u"SETFOCUS") static_cast<TWinControl*>(I)->SetFocus();
  return Variant(0);
}

// Serves the indexed property Selected, which arrives as two method names: SELECTED.GET with the
// index, and SELECTED.SET with the index followed by the new value.
Variant ListBoxMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* L = static_cast<TCustomListBox*>(I);
  // Returns the index it has checked, so it can wrap the argument in place. With three items 0 to
  // 2 pass; with an empty list every index raises, and so does -1, the usual mark for no
  // selection.
  auto CheckIndex = [L](Integer Index) {
    if (Index < 0 || Index >= L->Items()->Count())
      throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return Index;
  };
  if (M == u"SELECTED.GET") return Variant(L->Selected(CheckIndex(PInt(Caller, 0))));
  if (M == u"SELECTED.SET") {
    // The index is checked before the value is read, so a bad index raises and the list box stays
    // as it was.
    const Integer Index = CheckIndex(PInt(Caller, 0));
    L->SetSelected(Index, PBool(Caller, 1));
  }
  return Variant(0);
}

// The form has its own Hide and Show beside those in ControlMethods, so a script's call on a form
// runs the TCustomForm methods. ShowModal alone has a result to hand back and returns from inside
// the chain; the others fall through to the 0.
Variant FormMethods(TObject* I, TClass, const String& M, TfsMethodHelper*) {
  auto* F = static_cast<TCustomForm*>(I);
  if (M == u"CLOSE") F->Close();
  else if (M == u"HIDE") F->Hide();
  else if (M == u"SHOW") F->Show();
  else if (M == u"SHOWMODAL") return Variant(Integer(F->ShowModal()));
  return Variant(0);
}

Variant ApplicationMethods(TObject* I, TClass, const String& M, TfsMethodHelper*) {
  auto* A = static_cast<TApplication*>(I);
  if (M == u"MINIMIZE") A->Minimize();
  else if (M == u"PROCESSMESSAGES") A->ProcessMessages();
  else if (M == u"RESTORE") A->Restore();
  return Variant(0);
}

// Reads a property for any class of this module. C is compared exactly, so it has to be the class
// on which the property was registered, not the class of the object: ItemIndex of a TListBox is
// found under TCustomListBox. The class test also keeps apart the two ItemIndex properties, whose
// casts differ.
Variant ReadFormsProp(TObject* I, TClass C, const String& N) {
  if (!I) return Null();  // no object: nothing to read
  if (C == TControl::StaticClass()) {
    if (N == u"PARENT") return Obj(static_cast<TControl*>(I)->Parent());
  } else if (C == TCustomComboBox::StaticClass()) {
    auto* B = static_cast<TCustomComboBox*>(I);
    if (N == u"DROPPEDDOWN") return Variant(B->DroppedDown());
    if (N == u"ITEMINDEX") return Variant(B->ItemIndex());
  } else if (C == TCustomListBox::StaticClass()) {
    auto* L = static_cast<TCustomListBox*>(I);
    if (N == u"ITEMINDEX") return Variant(L->ItemIndex());
    if (N == u"SELCOUNT") return Variant(L->SelCount());
  } else if (C == TCustomForm::StaticClass()) {
    auto* F = static_cast<TCustomForm*>(I);
    if (N == u"CANVAS") return Obj(F->Canvas());
    if (N == u"MODALRESULT") return Variant(Integer(F->ModalResult()));
  } else if (C == TApplication::StaticClass()) {
    if (N == u"EXENAME") return Variant(static_cast<TApplication*>(I)->ExeName());
  }
  // A property registered without a branch above ends here and reads as 0, which a script can't
  // tell from a real zero.
  return Variant(0);
}

// The counterpart of ReadFormsProp, with the same choice by declaring class and name. A nil object
// raises here, where reading gives Null, because a lost assignment would otherwise go unnoticed.
void WriteFormsProp(TObject* I, TClass C, const String& N, const Variant& V) {
  if (!I) throw EfsScriptError(u"Object reference is nil when writing " + N);
  if (C == TControl::StaticClass()) {
    // The value is asked for as a TWinControl, since only a windowed control can be a parent; the
    // static_cast relies on that class being passed to VarToObject.
    if (N == u"PARENT")
      static_cast<TControl*>(I)->SetParent(
          static_cast<TWinControl*>(VarToObject(V, TWinControl::StaticClass())));
  } else if (C == TCustomComboBox::StaticClass()) {
    auto* B = static_cast<TCustomComboBox*>(I);
    if (N == u"DROPPEDDOWN") B->SetDroppedDown(V.AsBoolean());
    else if (N == u"ITEMINDEX") B->SetItemIndex(V.AsInteger());
  } else if (C == TCustomListBox::StaticClass()) {
    if (N == u"ITEMINDEX") static_cast<TCustomListBox*>(I)->SetItemIndex(V.AsInteger());
  } else if (C == TCustomForm::StaticClass()) {
    if (N == u"MODALRESULT") static_cast<TCustomForm*>(I)->SetModalResult(TModalResult(V.AsInteger()));
  }
}

}  // namespace

// The order matters to whoever adds to it: a class names its ancestor by string, so the ancestor
// is registered earlier, here or in a module that comes before.
TfsFormsFunctions::TfsFormsFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* S = AScript;
  struct TConst {
    const Char* Name;
    Integer Value;
  };
  // Registers a table of names as Integer constants. It suits values with gaps, negative numbers
  // or repeats, which a list of enumeration names can't express.
  auto AddConsts = [S](std::initializer_list<TConst> List) {
    for (const TConst& C : List) S->AddConst(C.Name, u"Integer", Variant(C.Value));
  };
  // ShowModal and ModalResult pass plain integers, so a script compares them with these. The
  // numbers jump from 7 to 12, hence a table and not an enumeration.
  AddConsts({{u"mrNone", 0}, {u"mrOk", 1}, {u"mrCancel", 2}, {u"mrAbort", 3}, {u"mrRetry", 4},
             {u"mrIgnore", 5}, {u"mrYes", 6}, {u"mrNo", 7}, {u"mrAll", 12}, {u"mrNoToAll", 13},
             {u"mrYesToAll", 14}});
  // Cursor numbers run downwards from 0. crSize and crSizeAll share -22, so both names give the
  // same cursor, and -5 has no name.
  AddConsts({{u"crDefault", 0}, {u"crNone", -1}, {u"crArrow", -2}, {u"crCross", -3},
             {u"crIBeam", -4}, {u"crSize", -22}, {u"crSizeNESW", -6}, {u"crSizeNS", -7},
             {u"crSizeNWSE", -8}, {u"crSizeWE", -9}, {u"crUpArrow", -10}, {u"crHourGlass", -11},
             {u"crDrag", -12}, {u"crNoDrop", -13}, {u"crHSplit", -14}, {u"crVSplit", -15},
             {u"crMultiDrag", -16}, {u"crSQLWait", -17}, {u"crNo", -18}, {u"crAppStart", -19},
             {u"crHelp", -20}, {u"crHandPoint", -21}, {u"crSizeAll", -22}});
  // Integer constants and not an enumeration, since bsNone and bsSingle belong to both
  // TFormBorderStyle and TBorderStyle, which are registered below as integer types.
  AddConsts({{u"bsNone", 0}, {u"bsSingle", 1}, {u"bsSizeable", 2}, {u"bsDialog", 3},
             {u"bsToolWindow", 4}, {u"bsSizeToolWin", 5}});
  // The values are the Windows virtual-key codes, which a script compares with the key its
  // OnKeyDown or OnKeyUp handler receives.
  AddConsts({{u"VK_RBUTTON", 2}, {u"VK_CANCEL", 3}, {u"VK_MBUTTON", 4}, {u"VK_BACK", 8},
             {u"VK_TAB", 9}, {u"VK_RETURN", 13}, {u"VK_SHIFT", 16}, {u"VK_CONTROL", 17},
             {u"VK_MENU", 18}, {u"VK_PAUSE", 19}, {u"VK_CAPITAL", 20}, {u"VK_ESCAPE", 27},
             {u"VK_SPACE", 32}, {u"VK_PRIOR", 33}, {u"VK_NEXT", 34}, {u"VK_END", 35},
             {u"VK_HOME", 36}, {u"VK_LEFT", 37}, {u"VK_UP", 38}, {u"VK_RIGHT", 39},
             {u"VK_DOWN", 40}, {u"VK_INSERT", 45}, {u"VK_DELETE", 46}, {u"VK_HELP", 47},
             {u"VK_LWIN", 91}, {u"VK_RWIN", 92}, {u"VK_APPS", 93}});
  // The digits of the number pad are consecutive: VK_NUMPAD0 is 96 and VK_NUMPAD9 is 96 + 9 = 105,
  // just below VK_MULTIPLY.
  for (Integer i = 0; i <= 9; ++i)
    S->AddConst(u"VK_NUMPAD" + IntToStr(i), u"Integer", Variant(96 + i));
  AddConsts({{u"VK_MULTIPLY", 106}, {u"VK_ADD", 107}, {u"VK_SEPARATOR", 108},
             {u"VK_SUBTRACT", 109}, {u"VK_DECIMAL", 110}, {u"VK_DIVIDE", 111}});
  // Counting starts at 1, so the base is one less than the first code: VK_F1 is 111 + 1 = 112 and
  // VK_F12 is 123.
  for (Integer i = 1; i <= 12; ++i) S->AddConst(u"VK_F" + IntToStr(i), u"Integer", Variant(111 + i));
  AddConsts({{u"VK_NUMLOCK", 144}, {u"VK_SCROLL", 145}});
  // These type names are only aliases of the integer type, so that signatures and properties can
  // use them while their values come from the integer constants.
  for (const Char* T : {u"TFormBorderStyle", u"TBorderStyle", u"TAlignment", u"TLeftRight"})
    S->AddType(T, fvtInt);
  // Centre comes last, not between left and right: the numbers follow the host's TAlignment.
  AddConsts({{u"taLeftJustify", 0}, {u"taRightJustify", 1}, {u"taCenter", 2}});

  // From here on values come from the place of a name in its list. AddEnumSet is for types whose
  // names can be combined, such as Shift with Ctrl, and AddEnum for those that hold one value at a
  // time.
  S->AddEnumSet(u"TShiftState", u"ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble");
  S->AddEnum(u"TAlign", u"alNone, alTop, alBottom, alLeft, alRight, alClient");
  S->AddEnum(u"TMouseButton", u"mbLeft, mbRight, mbMiddle");
  S->AddEnumSet(u"TAnchors", u"akLeft, akTop, akRight, akBottom");
  S->AddEnum(u"TBevelCut", u"bvNone, bvLowered, bvRaised, bvSpace");
  S->AddEnum(u"TTextLayout", u"tlTop, tlCenter, tlBottom");
  S->AddEnum(u"TEditCharCase", u"ecNormal, ecUpperCase, ecLowerCase");
  S->AddEnum(u"TScrollStyle", u"ssNone, ssHorizontal, ssVertical, ssBoth");
  S->AddEnum(u"TComboBoxStyle",
             u"csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable");
  S->AddEnum(u"TCheckBoxState", u"cbUnchecked, cbChecked, cbGrayed");
  S->AddEnum(u"TListBoxStyle", u"lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable");
  S->AddEnum(u"TWindowState", u"wsNormal, wsMinimized, wsMaximized");
  S->AddEnum(u"TFormStyle", u"fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop");
  S->AddEnumSet(u"TBorderIcons", u"biSystemMenu, biMinimize, biMaximize, biHelp");
  S->AddEnum(u"TPosition",
             u"poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, "
             u"poDesktopCenter");
  S->AddEnum(u"TCloseAction", u"caNone, caHide, caFree, caMinimize");

  // One pair of accessors serves all the properties below, because the class and the name come
  // with each call. A new property needs both its AddProperty line and a branch in ReadFormsProp,
  // and in WriteFormsProp if it can be written.
  auto Get = [](TObject* I, TClass C, const String& N) { return ReadFormsProp(I, C, N); };
  auto Set = [](TObject* I, TClass C, const String& N, const Variant& V) {
    WriteFormsProp(I, C, N, V);
  };

  TfsClassVariable* C = AddClass(S, TControl::StaticClass(), u"TComponent");
  C->AddProperty(u"Parent", u"TWinControl", Get, Set);
  C->AddMethod(u"procedure Hide", Method(ControlMethods));
  C->AddMethod(u"procedure Show", Method(ControlMethods));
  C->AddMethod(u"procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", Method(ControlMethods));
  // The adapter has to fit the parameters of the host event: OnClick passes just the sender and
  // takes the notify adapter, while the mouse and key events have adapters of their own.
  C->AddEvent(u"OnCanResize", TfsCanResizeEvent::New);
  C->AddEvent(u"OnClick", TfsNotifyEvent::New);
  C->AddEvent(u"OnDblClick", TfsNotifyEvent::New);
  C->AddEvent(u"OnMouseDown", TfsMouseEvent::New);
  C->AddEvent(u"OnMouseMove", TfsMouseMoveEvent::New);
  C->AddEvent(u"OnMouseUp", TfsMouseEvent::New);
  C->AddEvent(u"OnResize", TfsNotifyEvent::New);

  C = AddClass(S, TWinControl::StaticClass(), u"TControl");
  C->AddMethod(u"procedure SetFocus", Method(WinControlMethods));
  C->AddEvent(u"OnEnter", TfsNotifyEvent::New);
  C->AddEvent(u"OnExit", TfsNotifyEvent::New);
  C->AddEvent(u"OnKeyDown", TfsKeyEvent::New);
  C->AddEvent(u"OnKeyPress", TfsKeyPressEvent::New);
  C->AddEvent(u"OnKeyUp", TfsKeyEvent::New);

  // These results are dropped, so C still points at TWinControl until the next assignment; a
  // member added through C here would land on that class.
  AddClass(S, TCustomControl::StaticClass(), u"TWinControl");
  AddClass(S, TGraphicControl::StaticClass(), u"TControl");
  AddClass(S, TGroupBox::StaticClass(), u"TWinControl");
  AddClass(S, TLabel::StaticClass(), u"TControl");
  AddClass(S, TEdit::StaticClass(), u"TWinControl");
  AddClass(S, TMemo::StaticClass(), u"TWinControl");

  // Properties and events sit on the custom ancestor, so TComboBox, registered after them, gets
  // them by inheritance and needs no members of its own.
  C = AddClass(S, TCustomComboBox::StaticClass(), u"TWinControl");
  C->AddProperty(u"DroppedDown", u"Boolean", Get, Set);
  C->AddProperty(u"ItemIndex", u"Integer", Get, Set);
  C->AddEvent(u"OnChange", TfsNotifyEvent::New);
  C->AddEvent(u"OnDropDown", TfsNotifyEvent::New);
  C->AddEvent(u"OnCloseUp", TfsNotifyEvent::New);
  AddClass(S, TComboBox::StaticClass(), u"TCustomComboBox");

  AddClass(S, TButton::StaticClass(), u"TWinControl");
  AddClass(S, TCheckBox::StaticClass(), u"TWinControl");
  AddClass(S, TRadioButton::StaticClass(), u"TWinControl");

  C = AddClass(S, TCustomListBox::StaticClass(), u"TWinControl");
  C->AddProperty(u"ItemIndex", u"Integer", Get, Set);
  // Registered without a setter: the count follows from the selection, and WriteFormsProp has no
  // branch for it.
  C->AddProperty(u"SelCount", u"Integer", Get);
  // The index is an Integer and the value a Boolean, the same types that ListBoxMethods reads as
  // parameters 0 and 1.
  C->AddIndexProperty(u"Selected", u"Integer", u"Boolean", Method(ListBoxMethods));
  AddClass(S, TListBox::StaticClass(), u"TCustomListBox");

  AddClass(S, TControlScrollBar::StaticClass(), u"TPersistent");
  AddClass(S, TScrollingWinControl::StaticClass(), u"TWinControl");
  AddClass(S, TScrollBox::StaticClass(), u"TScrollingWinControl");

  C = AddClass(S, TCustomForm::StaticClass(), u"TScrollingWinControl");
  // The names in these signatures, in upper case, are the ones FormMethods tests; a signature and
  // its branch have to change together.
  C->AddMethod(u"procedure Close", Method(FormMethods));
  C->AddMethod(u"procedure Hide", Method(FormMethods));
  C->AddMethod(u"procedure Show", Method(FormMethods));
  C->AddMethod(u"function ShowModal: Integer", Method(FormMethods));
  C->AddEvent(u"OnActivate", TfsNotifyEvent::New);
  C->AddEvent(u"OnClose", TfsCloseEvent::New);
  C->AddEvent(u"OnCloseQuery", TfsCloseQueryEvent::New);
  for (const Char* E : {u"OnCreate", u"OnDestroy", u"OnDeactivate", u"OnHide", u"OnPaint", u"OnShow"})
    C->AddEvent(E, TfsNotifyEvent::New);
  // The canvas can't be replaced, since there is no setter, but a script can draw on the one it
  // reads.
  C->AddProperty(u"Canvas", u"TCanvas", Get);
  C->AddProperty(u"ModalResult", u"Integer", Get, Set);
  AddClass(S, TForm::StaticClass(), u"TCustomForm");
  AddClass(S, TDataModule::StaticClass(), u"TComponent");

  // Just one object of this class is offered to scripts, under the name Application, and it is
  // added only when the process has one.
  C = AddClass(S, TApplication::StaticClass(), u"TComponent");
  C->AddMethod(u"procedure Minimize", Method(ApplicationMethods));
  C->AddMethod(u"procedure ProcessMessages", Method(ApplicationMethods));
  C->AddMethod(u"procedure Restore", Method(ApplicationMethods));
  C->AddProperty(u"ExeName", u"String", Get);

  // The process's application object: the script never frees it.
  if (Application) S->AddObject(u"Application", Application);
}
