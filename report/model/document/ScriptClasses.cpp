/*
 * Makes the report library usable from scripts: it declares constants, enumerations, classes and
 * functions to a script and answers the calls that come back. Creating the module runs the Add
 * functions once for that script, and each member is declared as Pascal text together with a
 * handler. Method calls and index properties arrive at CallReportMethod, plain properties at
 * GetReportProperty and SetReportProperty. The handlers choose a branch by the registered class
 * and then by the member's name in upper case, so a declaration and its branch must be changed
 * together. A name without a branch raises no error: a call or read gives 0 and a write is
 * dropped.
 */
#include "report/model/document/ScriptClasses.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/ui/controls/Controls.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/DialogPage.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/document/ShapeView.h"
#include "report/model/base/WideStrings.h"
#include "report/script/BindingSupport.h"
#include "report/bindings/DialogBindings.h"
#include "report/script/HostClasses.h"

using namespace FrxAlign;

TESSOR_IMPLEMENT_CLASS(TfrxScriptClassesFunctions, TfsRTTIModule)

TfsRTTIModule* CreateReportScriptClassesModule(TfsScript* Script) {
  // Every call makes a new module bound to the given script, and its constructor does all the
  // declaring.
  return new TfrxScriptClassesFunctions(Script);
}

void InitReportScriptClasses() {
  // The position matters: this module declares TfrxDialogControl and the other report classes, and
  // a class has to be added after its ancestors.
  RegisterRTTIModuleBefore(CreateReportScriptClassesModule, CreateDialogsModule);
}

// The factory function itself identifies the entry, so this has to name the same function as
// InitReportScriptClasses.
void DoneReportScriptClasses() { UnregisterRTTIModule(CreateReportScriptClassesModule); }

using namespace binding;

namespace {

// Compares for identity, not descent. CalcHeight called on a memo arrives with TfrxStretcheable,
// where it was declared, so it must be answered in that branch and not in the one for
// TfrxCustomMemoView.
bool Is(TClass C, TClass Registered) { return C == Registered; }

// An index property arrives as its name plus ".GET" or ".SET", with the index as parameter 0 and,
// for a write, the new value as parameter 1. Procedures have nothing to report and end at the
// final return of 0.
Variant WideStringsMethod(TfrxWideStrings* W, const String& M, TfsMethodHelper* Caller) {
  if (M == u"ADD") return Variant(W->Add(PStr(Caller, 0)));
  if (M == u"ADDOBJECT") {
    // C++ leaves the order in which arguments are evaluated open; the local makes sure the text is
    // read before the object.
    const String S = PStr(Caller, 0);
    return Variant(W->AddObject(S, ScriptObjectParam(Caller, 1)));
  }
  if (M == u"CLEAR") W->Clear();
  else if (M == u"DELETE") W->Delete(PInt(Caller, 0));
  else if (M == u"INDEXOF") return Variant(W->IndexOf(PStr(Caller, 0)));
  else if (M == u"INSERT") W->Insert(PInt(Caller, 0), PStr(Caller, 1));
  else if (M == u"LOADFROMFILE") W->LoadFromFile(PStr(Caller, 0));
  else if (M == u"LOADFROMSTREAM") W->LoadFromStream(PObj<TStream>(Caller, 0));
  else if (M == u"SAVETOFILE") W->SaveToFile(PStr(Caller, 0));
  else if (M == u"SAVETOSTREAM") W->SaveToStream(PObj<TStream>(Caller, 0));
  else if (M == u"OBJECTS.GET") return ScriptObjectOfPointer(W->Objects(PInt(Caller, 0)));
  else if (M == u"OBJECTS.SET") {
    // Read into a local for the same reason as in ADDOBJECT: the index is converted before the
    // object.
    const Integer Index = PInt(Caller, 0);
    W->SetObjects(Index, ScriptObjectParam(Caller, 1));
  } else if (M == u"STRINGS.GET") return Variant(W->Strings(PInt(Caller, 0)));
  else if (M == u"STRINGS.SET") W->SetStrings(PInt(Caller, 0), PStr(Caller, 1));
  return Variant(0);
}

// FIELDTYPE.GET returns the plain ordinal, which a script compares with the names given to AddEnum
// for TfrxFieldType: fftNumeric is 0, fftString 1 and fftBoolean 2. VALUE.GET passes the field's
// variant on as it is.
Variant DataSetMethod(TfrxDataSet* D, const String& M, TfsMethodHelper* Caller) {
  if (M == u"OPEN") D->Open();
  else if (M == u"CLOSE") D->Close();
  else if (M == u"FIRST") D->First();
  else if (M == u"NEXT") D->Next();
  else if (M == u"PRIOR") D->Prior();
  else if (M == u"EOF") return Variant(D->Eof());
  else if (M == u"FIELDSCOUNT") return Variant(D->FieldsCount());
  else if (M == u"RECORDCOUNT") return Variant(D->RecordCount());
  else if (M == u"HASFIELD") return Variant(D->HasField(PStr(Caller, 0)));
  else if (M == u"ISBLOBFIELD") return Variant(D->IsBlobField(PStr(Caller, 0)));
  else if (M == u"GETFIELDLIST") D->GetFieldList(PObj<TStrings>(Caller, 0));
  else if (M == u"DISPLAYTEXT.GET") return Variant(D->GetDisplayText(PStr(Caller, 0)));
  else if (M == u"DISPLAYWIDTH.GET") return Variant(D->GetDisplayWidth(PStr(Caller, 0)));
  else if (M == u"FIELDTYPE.GET") return Variant(Integer(D->GetFieldType(PStr(Caller, 0))));
  else if (M == u"VALUE.GET") return D->GetValue(PStr(Caller, 0));
  return Variant(0);
}

Variant ComponentMethod(TfrxComponent* Comp, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CLEAR") Comp->Clear();
  else if (M == u"FINDOBJECT") return Obj(Comp->FindObject(PStr(Caller, 0)));
  else if (M == u"LOADFROMSTREAM") Comp->LoadFromStream(PObj<TStream>(Caller, 0));
  else if (M == u"SAVETOSTREAM") {
    TStream* S = PObj<TStream>(Caller, 0);
    // A script decides only about the children, and its declaration makes that True when left out.
    // The last two flags are fixed here and can't be set from a script.
    Comp->SaveToStream(S, PBool(Caller, 1), false, false);
  } else if (M == u"SETBOUNDS")
    Comp->SetBounds(PFloat(Caller, 0), PFloat(Caller, 1), PFloat(Caller, 2), PFloat(Caller, 3));
  return Variant(0);
}

Variant StylesMethod(TfrxStyles* S, const String& M, TfsMethodHelper* Caller) {
  // Assigning to an item through the index does nothing.
  if (M == u"ITEMS.GET") {
    const Integer Index = PInt(Caller, 0);
    // Valid indexes run from 0 to Count - 1. With two styles, index 2 raises the error with "(2)"
    // in its text, and so does any negative index with its own number.
    if (Index < 0 || Index >= S->Count())
      throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return Obj(S->Items(Index));
  }
  if (M == u"ADD") return Obj(S->Add());
  if (M == u"FIND") return Obj(S->Find(PStr(Caller, 0)));
  if (M == u"APPLY") S->Apply();
  else if (M == u"GETLIST") S->GetList(PObj<TStrings>(Caller, 0));
  else if (M == u"LOADFROMFILE") S->LoadFromFile(PStr(Caller, 0));
  else if (M == u"LOADFROMSTREAM") S->LoadFromStream(PObj<TStream>(Caller, 0));
  else if (M == u"SAVETOFILE") S->SaveToFile(PStr(Caller, 0));
  else if (M == u"SAVETOSTREAM") S->SaveToStream(PObj<TStream>(Caller, 0));
  return Variant(0);
}

Variant ReportMethod(TfrxReport* R, const String& M, TfsMethodHelper* Caller) {
  // The constants passed along in this function, such as nullptr and true here, fill C++
  // parameters that the script declarations don't offer.
  if (M == u"CALC") return R->Calc(PStr(Caller, 0), nullptr, true);
  if (M == u"GETDATASET") return Obj(R->GetDataset(PStr(Caller, 0)));
  if (M == u"LOADFROMFILE") return Variant(R->LoadFromFile(PStr(Caller, 0), false));
  if (M == u"SAVETOFILE") R->SaveToFile(PStr(Caller, 0));
  else if (M == u"SHOWREPORT") R->ShowReport(true);
  return Variant(0);
}

Variant EngineMethod(TfrxCustomEngine* E, const String& M, TfsMethodHelper* Caller) {
  // Anchors live in the prepared pages, which an engine may not have. The check runs only for the
  // two anchor methods, so NewPage, ShowBand and the rest don't depend on it, and the script gets
  // an error instead of a call through a null pointer.
  auto Pages = [E]() {
    if (!E->PreviewPages()) throw EfsScriptError(u"The engine has no prepared pages");
    return E->PreviewPages();
  };
  if (M == u"ADDANCHOR") Pages()->AddAnchor(PStr(Caller, 0));
  else if (M == u"GETANCHORPAGE") return Variant(Pages()->GetAnchorPage(PStr(Caller, 0)));
  else if (M == u"NEWPAGE") E->NewPage();
  else if (M == u"NEWCOLUMN") E->NewColumn();
  else if (M == u"SHOWBAND")
    E->ShowBand(static_cast<TfrxBand*>(ScriptObjectParam(Caller, 0, TfrxBand::StaticClass())));
  else if (M == u"STOPREPORT") E->StopReport();
  else if (M == u"FREESPACE") return Variant(double(E->FreeSpace()));
  return Variant(0);
}

Variant OutlineMethod(TfrxCustomOutline* O, const String& M, TfsMethodHelper* Caller) {
  if (M == u"ADDITEM") {
    // The outline entry remembers how far down the page the engine has come, as a whole number: a
    // CurY of 120.6 is stored as 121. An outline without an engine stores 0.
    TfrxCustomEngine* E = O->Engine();
    const Integer Top = E ? Integer(Round(E->CurY())) : 0;
    O->AddItem(PStr(Caller, 0), Top);
  } else if (M == u"LEVELROOT") O->LevelRoot();
  else if (M == u"LEVELUP") O->LevelUp();
  return Variant(0);
}

// The methods of the classes the module registers, by the class that declares them.
Variant CallReportMethod(TObject* I, TClass C, const String& M, TfsMethodHelper* Caller) {
  if (Is(C, TfrxWideStrings::StaticClass())) {
    if (M == u"CREATE") return Obj(new TfrxWideStrings);
    return WideStringsMethod(static_cast<TfrxWideStrings*>(I), M, Caller);
  }
  if (Is(C, TfrxDataSet::StaticClass())) return DataSetMethod(static_cast<TfrxDataSet*>(I), M, Caller);
  if (Is(C, TfrxComponent::StaticClass())) return ComponentMethod(static_cast<TfrxComponent*>(I), M, Caller);
  if (Is(C, TfrxDialogControl::StaticClass())) {
    // A control that isn't a TWinControl can't take the focus, and there may be no control at all;
    // in both cases the cast gives null and the call does nothing.
    if (M == u"SETFOCUS")
      if (auto* W = dynamic_cast<TWinControl*>(static_cast<TfrxDialogControl*>(I)->Control()))
        W->SetFocus();
  } else if (Is(C, TfrxStretcheable::StaticClass())) {
    if (M == u"CALCHEIGHT") return Variant(double(static_cast<TfrxStretcheable*>(I)->CalcHeight()));
  } else if (Is(C, TfrxCustomMemoView::StaticClass())) {
    if (M == u"CALCWIDTH") return Variant(double(static_cast<TfrxCustomMemoView*>(I)->CalcWidth()));
  } else if (Is(C, TfrxPictureView::StaticClass())) {
    if (M == u"LOADFROMFILE") static_cast<TfrxPictureView*>(I)->Picture()->LoadFromFile(PStr(Caller, 0));
  } else if (Is(C, TfrxDialogPage::StaticClass())) {
    if (M == u"SHOWMODAL") return Variant(Integer(static_cast<TfrxDialogPage*>(I)->ShowModal()));
  } else if (Is(C, TfrxVariables::StaticClass())) {
    if (M == u"CREATE") return Obj(new TfrxVariables);
    auto* V = static_cast<TfrxVariables*>(I);
    // Reading a name that isn't in the list gives Null and adds nothing, while writing one appends
    // it.
    if (M == u"VARIABLES.GET") return V->GetVariable(PStr(Caller, 0));
    if (M == u"VARIABLES.SET") V->SetVariable(PStr(Caller, 0), P(Caller, 1));
  } else if (Is(C, TfrxArray::StaticClass())) {
    if (M == u"CREATE") return Obj(new TfrxArray);
    auto* A = static_cast<TfrxArray*>(I);
    // The key is handed over as a variant, not as a string as for TfrxVariables; TfrxArray turns
    // it into text itself.
    if (M == u"VARIABLES.GET") return A->GetVariable(P(Caller, 0));
    if (M == u"VARIABLES.SET") A->SetVariable(P(Caller, 0), P(Caller, 1));
  } else if (Is(C, TfrxStyles::StaticClass())) {
    if (M == u"CREATE")
      return Obj(new TfrxStyles(static_cast<TfrxReport*>(
          ScriptObjectParam(Caller, 0, TfrxReport::StaticClass()))));
    return StylesMethod(static_cast<TfrxStyles*>(I), M, Caller);
  } else if (Is(C, TfrxReport::StaticClass())) {
    return ReportMethod(static_cast<TfrxReport*>(I), M, Caller);
  } else if (Is(C, TfrxCustomEngine::StaticClass())) {
    return EngineMethod(static_cast<TfrxCustomEngine*>(I), M, Caller);
  } else if (Is(C, TfrxCustomOutline::StaticClass())) {
    return OutlineMethod(static_cast<TfrxCustomOutline*>(I), M, Caller);
  } else if (!C) {
    // The module's functions; its IIF and aggregates answer only in scripts no report
    // prepared (the report registers working ones after the modules).
    const String Pattern = M == u"DAYOF" ? u"d" : M == u"MONTHOF" ? u"m" : M == u"YEAROF" ? u"yyyy" : u"";
    // The date part is formatted as text and read back as a number: for the fifth of a month DAYOF
    // gives "5" and then 5. An empty pattern means another function, which falls through to the 0
    // below.
    if (!Pattern.empty()) return Variant(StrToInt(FormatDateTime(Pattern, P(Caller, 0).AsDateTime())));
  }
  // Reached by procedures as well as by names that matched no branch, so a missing branch shows up
  // only as a result of 0.
  return Variant(0);
}

// Reads the plain properties. Like the method handler it goes by the declaring class, so Text of
// any memo is found under TfrxCustomMemoView and Parent of any component under TfrxComponent.
Variant GetReportProperty(TObject* I, TClass C, const String& N) {
  if (!I) return Null();  // no object: nothing to read
  if (Is(C, TfrxWideStrings::StaticClass())) {
    auto* W = static_cast<TfrxWideStrings*>(I);
    if (N == u"COUNT") return Variant(W->Count());
    if (N == u"TEXT") return Variant(W->Text());
  } else if (Is(C, TfrxDataSet::StaticClass())) {
    if (N == u"RECNO") return Variant(static_cast<TfrxDataSet*>(I)->RecNo());
  } else if (Is(C, TfrxComponent::StaticClass())) {
    auto* Comp = static_cast<TfrxComponent*>(I);
    if (N == u"OBJECTS") return Obj(Comp->Objects());
    if (N == u"ALLOBJECTS") return Obj(Comp->AllObjects());
    if (N == u"PARENT") return Obj(Comp->Parent());
    if (N == u"PAGE") return Obj(Comp->Page());
    // AbsLeft and AbsTop can only be read; neither has a setter in AddObjectClasses or a branch in
    // SetReportProperty.
    if (N == u"ABSLEFT") return Variant(double(Comp->AbsLeft()));
    if (N == u"ABSTOP") return Variant(double(Comp->AbsTop()));
  } else if (Is(C, TfrxView::StaticClass())) {
    if (N == u"TAGSTR") return Variant(static_cast<TfrxView*>(I)->TagStr());
  } else if (Is(C, TfrxCustomMemoView::StaticClass())) {
    auto* Memo = static_cast<TfrxCustomMemoView*>(I);
    if (N == u"TEXT") return Variant(Memo->Text());
    if (N == u"ANSITEXT") return Variant(Memo->AnsiText());
    // Declared to scripts as TWideStrings, so indexing the result or calling Add on it leads back
    // to WideStringsMethod.
    if (N == u"LINES") return Obj(Memo->Lines());
    if (N == u"VALUE") return Memo->Value();
  } else if (Is(C, TfrxBand::StaticClass())) {
    if (N == u"OVERFLOW") return Variant(static_cast<TfrxBand*>(I)->Overflow());
  } else if (Is(C, TfrxDialogPage::StaticClass())) {
    if (N == u"MODALRESULT") return Variant(Integer(static_cast<TfrxDialogPage*>(I)->ModalResult()));
  } else if (Is(C, TfrxReport::StaticClass())) {
    auto* R = static_cast<TfrxReport*>(I);
    if (N == u"TERMINATED") return Variant(R->Terminated());
    // Returns the list as an object. Report.Variables['x'] therefore takes two steps: this read,
    // then VARIABLES.GET on the list through its default property.
    if (N == u"VARIABLES") return Obj(R->Variables());
    if (N == u"STYLES") return Obj(R->Styles());
  } else if (Is(C, TfrxEngineOptions::StaticClass())) {
    if (N == u"DESTROYFORMS") return Variant(static_cast<TfrxEngineOptions*>(I)->DestroyForms());
  }
  // An unknown property of an existing object reads as 0, while any property of nil reads as Null.
  return Variant(0);
}

void SetReportProperty(TObject* I, TClass C, const String& N, const Variant& V) {
  // A read through nil quietly gives Null, but a write stops the script with the property's name
  // in the message.
  if (!I) throw EfsScriptError(u"Object reference is nil when writing " + N);
  if (Is(C, TfrxWideStrings::StaticClass())) {
    if (N == u"TEXT") static_cast<TfrxWideStrings*>(I)->SetText(VarToStr(V));
  } else if (Is(C, TfrxComponent::StaticClass())) {
    // The static cast rests on the class handed to VarToObject, so both have to name the same
    // class.
    if (N == u"PARENT")
      static_cast<TfrxComponent*>(I)->SetParent(
          static_cast<TfrxComponent*>(VarToObject(V, TfrxComponent::StaticClass())));
  } else if (Is(C, TfrxView::StaticClass())) {
    if (N == u"TAGSTR") static_cast<TfrxView*>(I)->SetTagStr(VarToStr(V));
  } else if (Is(C, TfrxCustomMemoView::StaticClass())) {
    auto* Memo = static_cast<TfrxCustomMemoView*>(I);
    if (N == u"TEXT") {
      // 8-bit text in a memo of a charset of its own is read in that charset's code page.
      const Byte Charset = Byte(Memo->Font()->Charset());
      // Both conditions are needed: text that is already wide needs no code page, and the default
      // charset doesn't name one. In either case VarToStr does the conversion.
      if (Charset != DEFAULT_CHARSET && V.VType() == varString)
        Memo->SetText(AnsiToWideByCharset(V.AsAnsiString(), Charset));
      else
        Memo->SetText(VarToStr(V));
    } else if (N == u"ANSITEXT") Memo->SetAnsiText(V.AsAnsiString());
    else if (N == u"LINES") {
      // A copy of any text list (a TStringList too); nil empties the memo.
      auto* Source = static_cast<TStrings*>(VarToObject(V, TStrings::StaticClass()));
      // The memo keeps its own list object and takes over only the contents, so the script's list
      // stays separate and can be changed or freed afterwards.
      if (Source) Memo->Lines()->Assign(Source);
      else Memo->Lines()->Clear();
    }
  } else if (Is(C, TfrxDialogPage::StaticClass())) {
    if (N == u"MODALRESULT") static_cast<TfrxDialogPage*>(I)->SetModalResult(TModalResult(V.AsInteger()));
  } else if (Is(C, TfrxReport::StaticClass())) {
    if (N == u"TERMINATED") static_cast<TfrxReport*>(I)->SetTerminated(V.AsBoolean());
  } else if (Is(C, TfrxEngineOptions::StaticClass())) {
    if (N == u"DESTROYFORMS") static_cast<TfrxEngineOptions*>(I)->SetDestroyForms(V.AsBoolean());
  }
}

// The classes, constants and functions the module publishes, by topic. Classes are added after
// their ancestors.

void AddReportConstants(TfsScript* S) {
  // The lengths go by 96 units to the inch: 96 / 2.54 gives 37.7953 for a centimetre, and a tenth
  // of that is 3.77953. For inches it is 96 and 9.6.
  S->AddConst(u"fr01cm", u"Extended", Variant(3.77953));
  S->AddConst(u"fr1cm", u"Extended", Variant(37.7953));
  S->AddConst(u"fr01in", u"Extended", Variant(9.6));
  S->AddConst(u"fr1in", u"Extended", Variant(96));
  S->AddConst(u"fr1CharX", u"Extended", Variant(9.6));
  S->AddConst(u"fr1CharY", u"Extended", Variant(17));
  S->AddConst(u"clTransparent", u"Integer", Variant(Integer(0x1FFFFFFF)));
  S->AddConst(u"crHand", u"Integer", Variant(crHand));
  S->AddConst(u"crZoom", u"Integer", Variant(crZoom));
  S->AddConst(u"crFormat", u"Integer", Variant(crFormat));

  // The names of the enumerations as the report library declares them, so that every value
  // has the ordinal (or bit) it has in the library.
  S->AddEnum(u"TfrxStretchMode", u"smDontStretch, smActualHeight, smMaxHeight");
  // The position in the text is the value: smDontShift is 0, smAlways 1, smWhenOverlapped 2. A
  // name put in the middle would renumber those after it and break the match with the C++
  // enumeration.
  S->AddEnum(u"TfrxShiftMode", u"smDontShift, smAlways, smWhenOverlapped");
  S->AddEnum(u"TfrxDuplexMode", u"dmNone, dmVertical, dmHorizontal, dmSimplex");
  S->AddEnum(u"TfrxAlign", u"baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient");
  S->AddEnum(u"TfrxFrameStyle", u"fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot, fsSquare");
  // In a set each name stands for one bit, in order: ftLeft 1, ftRight 2, ftTop 4, ftBottom 8.
  // Left and top together are 5.
  S->AddEnumSet(u"TfrxFrameTypes", u"ftLeft, ftRight, ftTop, ftBottom");
  S->AddEnum(u"TfrxHAlign", u"haLeft, haRight, haCenter, haBlock");
  S->AddEnum(u"TfrxVAlign", u"vaTop, vaBottom, vaCenter");
  S->AddEnumSet(u"TfrxRestrictions", u"rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit");
  S->AddEnum(u"TfrxShapeKind",
             u"skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2");
  S->AddEnumSet(u"TfrxPreviewButtons",
                u"pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, "
                u"pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail");
  S->AddEnum(u"TfrxZoomMode", u"zmDefault, zmWholePage, zmPageWidth, zmManyPages");
  S->AddEnum(u"TfrxPrintPages", u"ppAll, ppOdd, ppEven");
  // Nine names take the bits from 1 for fsxBold up to 256 for fsx15cpi, so the whole set doesn't
  // fit into a byte.
  S->AddEnumSet(u"TfrxDMPFontStyles",
                u"fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, "
                u"fsxWide, fsx12cpi, fsx15cpi");
  S->AddEnum(u"TfrxRangeBegin", u"rbFirst, rbCurrent");
  S->AddEnum(u"TfrxRangeEnd", u"reLast, reCurrent, reCount");
  S->AddEnum(u"TfrxFieldType", u"fftNumeric, fftString, fftBoolean");
  S->AddEnum(u"TfrxFormatKind", u"fkText, fkNumeric, fkDateTime, fkBoolean");
}

// The picture formats and the line list of memos.
void AddBaseClasses(TfsScript* S) {
  // One wrapped handler serves every method in this function; the class and the name it receives
  // tell the calls apart.
  const auto Call = Method(CallReportMethod);
  AddClass(S, TJPEGImage::StaticClass(), u"TGraphic");
  AddClass(S, TPngImage::StaticClass(), u"TGraphic");
  // TPersistent must be there to serve as the ancestor. A script that already knows TWideStrings
  // keeps that entry, and none of the members below are added.
  if (S->FindClass(u"TPersistent") && !S->Find(u"TWideStrings")) {
    // Scripts know the line list as TWideStrings; its objects' own class name leads there.
    auto* C = new TfsClassVariable(TfrxWideStrings::StaticClass(), u"TPersistent");
    // The entry is built from TfrxWideStrings, so its script name is set by hand. The upper-case
    // name is a separate field and has to be changed along with it.
    C->Name = C->TypeName = u"TWideStrings";
    C->UppercaseName = u"TWIDESTRINGS";
    // This entry is built without the AddClass helper, so its script is set and the entry added
    // here.
    C->FProgram = S;
    S->Add(C->Name, C);
    // Objects report their class as TfrxWideStrings. This second entry has no members of its own
    // and inherits all of them from TWideStrings.
    AddClass(S, TfrxWideStrings::StaticClass(), u"TWideStrings");
    // The members belong to the TWideStrings entry, but that entry was made with the class
    // TfrxWideStrings, which is the one CallReportMethod tests for.
    C->AddConstructor(u"constructor Create", Call);
    for (const Char* Syntax :
         {u"function Add(const S: string): Integer",
          u"function AddObject(const S: string; AObject: TObject): Integer", u"procedure Clear",
          u"procedure Delete(Index: Integer)", u"function IndexOf(const S: string): Integer",
          u"procedure Insert(Index: Integer; const S: string)",
          u"procedure LoadFromFile(const FileName: string)",
          u"procedure LoadFromStream(Stream: TStream)",
          u"procedure SaveToFile(const FileName: string)",
          u"procedure SaveToStream(Stream: TStream)"})
      C->AddMethod(Syntax, Call);
    C->AddProperty(u"Count", u"Integer", GetReportProperty);
    C->AddIndexProperty(u"Objects", u"Integer", u"TObject", Call);
    // As the default property it can be left out in a script: Lines[0] means Lines.Strings[0].
    // Reads and writes arrive as STRINGS.GET and STRINGS.SET.
    C->AddDefaultProperty(u"Strings", u"Integer", u"string", Call);
    C->AddProperty(u"Text", u"string", GetReportProperty, SetReportProperty);
  }
}

void AddDataSetClasses(TfsScript* S) {
  const auto Call = Method(CallReportMethod);
  TfsClassVariable* C = AddClass(S, TfrxDataSet::StaticClass(), u"TComponent");
  // The text fixes parameters, defaults and result type for the script; the work is done by the
  // branch of DataSetMethod with the same name in upper case. A method added here needs a branch
  // there.
  for (const Char* Syntax :
       {u"procedure Open", u"procedure Close", u"procedure First", u"procedure Next",
        u"procedure Prior", u"function Eof: Boolean", u"function FieldsCount: Integer",
        u"function HasField(const fName: String): Boolean",
        u"function IsBlobField(const fName: String): Boolean", u"function RecordCount: Integer",
        u"procedure GetFieldList(List: TStrings)"})
    C->AddMethod(Syntax, Call);
  C->AddProperty(u"RecNo", u"Integer", GetReportProperty);
  // These four have only a ".GET" branch in DataSetMethod. They pass true as the last argument,
  // unlike Objects and Strings of the line list, which can also be written.
  C->AddIndexProperty(u"DisplayText", u"String", u"String", Call, true);
  C->AddIndexProperty(u"DisplayWidth", u"String", u"Integer", Call, true);
  C->AddIndexProperty(u"FieldType", u"String", u"TfrxFieldType", Call, true);
  C->AddIndexProperty(u"Value", u"String", u"Variant", Call, true);
  // The ancestor is given by its script name, so TfrxDataSet has to be declared first. Both
  // classes then share its methods and properties.
  AddClass(S, TfrxUserDataSet::StaticClass(), u"TfrxDataSet");
  AddClass(S, TfrxCustomDBDataSet::StaticClass(), u"TfrxDataSet");
}

// Report objects: components, views, bands and pages.
void AddObjectClasses(TfsScript* S) {
  const auto Call = Method(CallReportMethod);
  // C is reused for several classes in this function and refers to the one assigned last, so
  // moving a member line past the next assignment would attach it to another class.
  TfsClassVariable* C = AddClass(S, TfrxComponent::StaticClass(), u"TComponent");
  for (const Char* Syntax :
       {u"procedure Clear", u"function FindObject(s: String): TfrxComponent",
        u"procedure LoadFromStream(Stream: TStream)",
        u"procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
        u"procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)"})
    C->AddMethod(Syntax, Call);
  C->AddProperty(u"Objects", u"TList", GetReportProperty);
  C->AddProperty(u"AllObjects", u"TList", GetReportProperty);
  C->AddProperty(u"Parent", u"TfrxComponent", GetReportProperty, SetReportProperty);
  // The type is named before TfrxPage is added further down. Only an ancestor has to be declared
  // beforehand.
  C->AddProperty(u"Page", u"TfrxPage", GetReportProperty);
  C->AddProperty(u"AbsLeft", u"Extended", GetReportProperty);
  C->AddProperty(u"AbsTop", u"Extended", GetReportProperty);

  AddClass(S, TfrxReportComponent::StaticClass(), u"TfrxComponent");
  AddClass(S, TfrxDialogComponent::StaticClass(), u"TfrxReportComponent");
  // Declared once here, SetFocus is inherited by whatever control classes are later added below
  // TfrxDialogControl.
  AddClass(S, TfrxDialogControl::StaticClass(), u"TfrxReportComponent")->AddMethod(u"procedure SetFocus", Call);
  AddClass(S, TfrxFrameLine::StaticClass(), u"TPersistent");
  AddClass(S, TfrxFrame::StaticClass(), u"TPersistent");
  AddClass(S, TfrxView::StaticClass(), u"TfrxReportComponent")->AddProperty(u"TagStr", u"String", GetReportProperty, SetReportProperty);
  AddClass(S, TfrxShapeView::StaticClass(), u"TfrxView");
  // CalcHeight belongs to this class so that memos and lines, both added below it, share one
  // declaration and one branch.
  AddClass(S, TfrxStretcheable::StaticClass(), u"TfrxView")->AddMethod(u"function CalcHeight: Extended", Call);
  AddClass(S, TfrxHighlight::StaticClass(), u"TPersistent");
  AddClass(S, TfrxFormat::StaticClass(), u"TPersistent");
  C = AddClass(S, TfrxCustomMemoView::StaticClass(), u"TfrxStretcheable");
  C->AddMethod(u"function CalcWidth: Extended", Call);
  C->AddProperty(u"Text", u"String", GetReportProperty, SetReportProperty);
  C->AddProperty(u"AnsiText", u"String", GetReportProperty, SetReportProperty);
  // TWideStrings is the name set up in AddBaseClasses. The setter copies a list into the memo, so
  // a script may also assign a list of another text list class.
  C->AddProperty(u"Lines", u"TWideStrings", GetReportProperty, SetReportProperty);
  C->AddProperty(u"Value", u"Variant", GetReportProperty);
  // These add no members here; text, lines and value come from TfrxCustomMemoView and are answered
  // in its branch.
  for (TClass M : {TfrxMemoView::StaticClass(), TfrxSysMemoView::StaticClass(), TfrxDMPMemoView::StaticClass()})
    AddClass(S, M, u"TfrxCustomMemoView");
  AddClass(S, TfrxCustomLineView::StaticClass(), u"TfrxStretcheable");
  AddClass(S, TfrxLineView::StaticClass(), u"TfrxCustomLineView");
  AddClass(S, TfrxDMPLineView::StaticClass(), u"TfrxCustomLineView");
  AddClass(S, TfrxDMPCommand::StaticClass(), u"TfrxView");
  AddClass(S, TfrxPictureView::StaticClass(), u"TfrxView")->AddMethod(u"procedure LoadFromFile(filename: String)", Call);
  AddClass(S, TfrxSubreport::StaticClass(), u"TfrxView");
  AddClass(S, TfrxBand::StaticClass(), u"TfrxReportComponent")->AddProperty(u"Overflow", u"Boolean", GetReportProperty);
  // TfrxDataBand has to be in this first group, since the next loop uses it as the ancestor of the
  // data bands at each level.
  for (TClass B : {TfrxDataBand::StaticClass(), TfrxHeader::StaticClass(), TfrxFooter::StaticClass()})
    AddClass(S, B, u"TfrxBand");
  for (TClass B : {TfrxMasterData::StaticClass(), TfrxDetailData::StaticClass(),
                   TfrxSubdetailData::StaticClass(), TfrxDataBand4::StaticClass(),
                   TfrxDataBand5::StaticClass(), TfrxDataBand6::StaticClass()})
    AddClass(S, B, u"TfrxDataBand");
  // These bands hang directly below TfrxBand, so a script can pass any of them to ShowBand, but
  // they aren't data bands to it.
  for (TClass B : {TfrxPageHeader::StaticClass(), TfrxPageFooter::StaticClass(),
                   TfrxColumnHeader::StaticClass(), TfrxColumnFooter::StaticClass(),
                   TfrxGroupHeader::StaticClass(), TfrxGroupFooter::StaticClass(),
                   TfrxReportTitle::StaticClass(), TfrxReportSummary::StaticClass(),
                   TfrxChild::StaticClass(), TfrxOverlay::StaticClass()})
    AddClass(S, B, u"TfrxBand");
  AddClass(S, TfrxPage::StaticClass(), u"TfrxComponent");
  AddClass(S, TfrxReportPage::StaticClass(), u"TfrxPage");
  C = AddClass(S, TfrxDialogPage::StaticClass(), u"TfrxPage");
  C->AddMethod(u"function ShowModal: Integer", Call);
  C->AddProperty(u"ModalResult", u"Integer", GetReportProperty, SetReportProperty);
  // Placed below TfrxReportPage, not TfrxPage, so it must come after that class.
  AddClass(S, TfrxDMPPage::StaticClass(), u"TfrxReportPage");
  AddClass(S, TfrxDataPage::StaticClass(), u"TfrxPage");
}

// The report document: its options, variables, style sheets, the report, its engine and outline.
void AddDocumentClasses(TfsScript* S) {
  const auto Call = Method(CallReportMethod);
  AddClass(S, TfrxEngineOptions::StaticClass(), u"TPersistent")
      ->AddProperty(u"DestroyForms", u"Boolean", GetReportProperty, SetReportProperty);
  for (TClass O : {TfrxPrintOptions::StaticClass(), TfrxPreviewOptions::StaticClass(),
                   TfrxReportOptions::StaticClass()})
    AddClass(S, O, u"TPersistent");
  AddClass(S, TfrxVariable::StaticClass(), u"TCollectionItem");
  // The list is indexed by name here, while TfrxArray further down declares a Variant index and so
  // also takes numbers as keys.
  TfsClassVariable* C = AddClass(S, TfrxVariables::StaticClass(), u"TCollection");
  C->AddConstructor(u"constructor Create", Call);
  C->AddDefaultProperty(u"Variables", u"String", u"Variant", Call);
  AddClass(S, TfrxStyleItem::StaticClass(), u"TCollectionItem");
  C = AddClass(S, TfrxStyles::StaticClass(), u"TCollection");
  // The report given here arrives as parameter 0 in the CREATE branch for TfrxStyles, which hands
  // it to the new object.
  C->AddConstructor(u"constructor Create(AReport: TfrxReport)", Call);
  C->AddDefaultProperty(u"Items", u"Integer", u"TfrxStyleItem", Call);
  for (const Char* Syntax :
       {u"function Add: TfrxStyleItem", u"function Find(const Name: String): TfrxStyleItem",
        u"procedure Apply", u"procedure GetList(List: TStrings)",
        u"procedure LoadFromFile(const FileName: String)",
        u"procedure LoadFromStream(Stream: TStream)", u"procedure SaveToFile(const FileName: String)",
        u"procedure SaveToStream(Stream: TStream)"})
    C->AddMethod(Syntax, Call);
  C = AddClass(S, TfrxArray::StaticClass(), u"TCollection");
  C->AddConstructor(u"constructor Create", Call);
  C->AddDefaultProperty(u"Variables", u"Variant", u"Variant", Call);
  // The object already exists and isn't created for each script, so a value that one script sets
  // is there for the others too.
  S->AddObject(u"frxGlobalVariables", GlobalVariables);

  C = AddClass(S, TfrxReport::StaticClass(), u"TfrxComponent");
  for (const Char* Syntax :
       {u"function Calc(const Expr: String): Variant",
        u"function GetDataset(const Alias: String): TfrxDataset",
        u"function LoadFromFile(const FileName: String): Boolean",
        u"procedure SaveToFile(const FileName: String)", u"procedure ShowReport"})
    C->AddMethod(Syntax, Call);
  C->AddProperty(u"Terminated", u"Boolean", GetReportProperty, SetReportProperty);
  // Variables and Styles have no setter: a script can change what the lists hold but can't put
  // another list in their place.
  C->AddProperty(u"Variables", u"TfrxVariables", GetReportProperty);
  C->AddProperty(u"Styles", u"TfrxStyles", GetReportProperty);

  // AddAnchor and GetAnchorPage raise a script error when the engine has no prepared pages; the
  // other methods are passed straight to the engine.
  C = AddClass(S, TfrxCustomEngine::StaticClass(), u"TPersistent");
  for (const Char* Syntax :
       {u"procedure AddAnchor(const Text: String)", u"procedure NewPage", u"procedure NewColumn",
        u"procedure ShowBand(Band: TfrxBand)", u"procedure StopReport",
        u"function FreeSpace: Extended", u"function GetAnchorPage(const Text: String): Integer"})
    C->AddMethod(Syntax, Call);
  C = AddClass(S, TfrxCustomOutline::StaticClass(), u"TPersistent");
  for (const Char* Syntax : {u"procedure AddItem(const Text: String)", u"procedure LevelRoot", u"procedure LevelUp"})
    C->AddMethod(Syntax, Call);
}

void AddReportFunctions(TfsScript* S) {
  const auto Call = Method(CallReportMethod);
  // Functions added to the script itself belong to no class, so they reach CallReportMethod with a
  // null C and are answered in its last branch.
  for (const Char* Syntax : {u"function DayOf(Date: TDateTime): Integer",
                             u"function MonthOf(Date: TDateTime): Integer",
                             u"function YearOf(Date: TDateTime): Integer"})
    S->AddMethod(Syntax, Call, u"ctDate");
  S->AddMethod(u"function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", Call, u"ctOther");
  // The defaults let a script write SUM(x) or COUNT without naming a band or flags.
  // CallReportMethod has no branch for these names or for IIF, so through this handler they give
  // 0.
  for (const Char* Syntax :
       {u"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"function AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"function MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"function MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
    S->AddMethod(Syntax, Call, u"ctAggregate");
}

}  // namespace

// The order of the steps matters. TfrxReport descends from TfrxComponent, so the object classes
// come before the document classes, and the memo's Lines property uses the TWideStrings entry made
// with the base classes. Constants and enumerations come first, ahead of the classes whose members
// use their types.
TfrxScriptClassesFunctions::TfrxScriptClassesFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  AddReportConstants(AScript);
  AddBaseClasses(AScript);
  AddDataSetClasses(AScript);
  AddObjectClasses(AScript);
  AddDocumentClasses(AScript);
  AddReportFunctions(AScript);
}
