// Designator resolution: a dsgn element of the intermediate program to a designator whose
// links are resolved to items, with with-statements, late binding and argument checks.
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/script/Automation.h"
#include "report/script/Compiler.h"
#include "report/script/HostClasses.h"
#include "report/script/TypeTools.h"

namespace {

// Late binding reads the element again at evaluation, so a designator keeps its own copy instead
// of a pointer into the document.
std::unique_ptr<TfsXMLItem> CopyOf(TfsXMLItem* X) {
  auto C = std::make_unique<TfsXMLItem>();
  C->Assign(X);
  return C;
}

// The value an item holds at compile time, without running anything: variables give their
// value (through the host's read hook), everything else its stored value.
Variant CompileTimeValue(TfsCustomVariable* R) {
  if (R->InheritsFrom(TfsVariable::StaticClass())) return R->GetValue();
  return R->Value;
}

}  // namespace

// Walks the element's children in order: a node opens a link, an expr becomes an argument of the
// newest link, and addr ends the walk. When a resolver answers true, D is returned at once,
// without the specialization and the argument check below.
std::unique_ptr<TfsDesignator> TfsILParser::DoDesignator(TfsXMLItem* xi, TfsScript* Prog,
                                                         TfsEmitOp EmitOp) {
  auto D = std::make_unique<TfsDesignator>(Prog);
  D->LateBindingLanguage = FLangName;
  D->LateBindingNeedDeclareVars = FNeedDeclareVars;
  FLateBinding = false;
  for (Integer i = 0; i < xi->Count(); ++i) {
    TfsXMLItem* C = xi->Items(i);
    FErrorPos = C->Prop(u"pos");
    const String N = AnsiLowerCase(C->Name());
    const String Text = C->Prop(u"text");
    if (N == u"node" && D->Count() == 0) {
      if (ResolveFirstLink(D.get(), xi, Prog, Text, EmitOp)) return D;
    } else if (N == u"node") {
      if (ResolveNextLink(D.get(), xi, i, Prog, Text)) return D;
    } else if (N == u"expr") {
      if (D->Count() == 0) throw EfsScriptError(u"Invalid intermediate program: argument without a name");
      TfsDesignatorItem* Link = D->GetItem(D->Count() - 1);
      Link->Add(BuildExpression(C, Prog).release());
    } else if (N == u"addr") {
      AddAddressLink(D.get(), xi, Prog);
      // AddAddressLink has already read the name that follows, so the loop must not resolve it as
      // a link.
      break;
    }
  }
  if (D->Count() == 0) throw EfsScriptError(u"Invalid intermediate program: empty designator");
  if (EmitOp == emFree) AddFreeLink(D.get(), Prog);
  // Kind, which the next line tests, is worked out here from the complete chain of links.
  D->Finalize();
  if (D->Kind != dkOther) D = Specialized(std::move(D), Prog);
  CheckArguments(D.get());
  return D;
}

// The enclosing with-statements are asked before the program's own names. For emCreate a second
// link to the class's Create follows; as the newest link, it receives the expr arguments that come
// next.
bool TfsILParser::ResolveFirstLink(TfsDesignator* D, TfsXMLItem* xi, TfsScript* Prog,
                                   const String& Text, TfsEmitOp EmitOp) {
  TfsDesignatorItem* Link = D->AddLink();
  Link->SourcePos = FErrorPos;
  if (!ResolveWith(D, Link, xi, Prog, Text)) Link->Ref = FindVar(Prog, Text);
  // ResolveWith also answers true for an ordinary member; only this flag tells that the whole
  // element waits for run time. It is cleared here so that it cannot affect the next designator.
  if (FLateBinding) {
    FLateBinding = false;
    return true;
  }
  if (EmitOp == emCreate) {
    auto* Cls = dynamic_cast<TfsClassVariable*>(Link->Ref);
    if (!Cls) throw EfsScriptError(SClassRequired);
    TfsDesignatorItem* Ctor = D->AddLink();
    Ctor->SourcePos = FErrorPos;
    Ctor->Ref = Cls->Find(u"Create");
    if (!Ctor->Ref) throw EfsScriptError(SIdUndeclared + u"'Create'");
  }
  return false;
}

// Chooses what the new link refers to by the type of the link before it. The link is added first,
// so a branch that needs none must delete it again.
bool TfsILParser::ResolveNextLink(TfsDesignator* D, TfsXMLItem* xi, Integer Index,
                                  TfsScript* Prog, const String& Text) {
  TfsDesignatorItem* Prev = D->GetItem(D->Count() - 1);
  TfsDesignatorItem* Link = D->AddLink();
  Link->SourcePos = FErrorPos;
  TfsCustomVariable* R = Prev->Ref;
  auto* RM = dynamic_cast<TfsMethodHelper*>(R);
  // An indexed property takes its index on its own link. Flag records that the bracket has been
  // consumed, so a second bracket applies to the property's value.
  const bool IsIndexProp = RM && RM->IndexMethod && !Prev->Flag;
  TfsVarType T = R->Typ;
  String RTypeName = R->TypeName;
  if (T == fvtVariant && !IsIndexProp) {
    // A variant is typed by what it holds now.
    const Variant V = CompileTimeValue(R);
    if (VarIsNull(V) || VarIsEmpty(V)) {
      // Finalize takes the designator's type from the last link, so the unresolved one is removed
      // before the element is bound late.
      D->DeleteLastLink();
      LateBind(D, xi);
      return true;
    }
    if (VarIsStr(V)) {
      T = fvtString;
    } else if (VarType(V) == varDispatch) {
      D->DeleteLastLink();
      // Reading restarts at this same node, since its link has just been deleted.
      ReadAutomationLinks(D, xi, Index, Prog);
      D->Finalize();
      return true;
    } else if (VarIsArray(V)) {
      if (Text != u"[") throw EfsScriptError(SIndexRequired);
      Link->Ref = FindVar(Prog, u"__ArrayHelper");
      return false;
    } else {
      // Only a live object handle is an object: a plain number never is.
      TObject* Obj = nullptr;
      try {
        Obj = VarToObject(V);
      } catch (const Exception&) {
        // A value that cannot be turned into an object ends in the class-required error below, not
        // in the conversion's own exception.
        Obj = nullptr;
      }
      if (!Obj) throw EfsScriptError(SClassRequired);
      T = fvtClass;
      RTypeName = Obj->ClassName();
    }
  }
  if (IsIndexProp) {
    Prev->Flag = true;
    // The bracket gets no link of its own: the expr parts after it land on Prev, which is the last
    // link again.
    D->DeleteLastLink();
    FErrorPos = Prev->SourcePos;
    if (Text != u"[") throw EfsScriptError(SIndexRequired);
    return false;
  }
  if (T == fvtString) {
    if (Text != u"[") throw EfsScriptError(SStringError);
    Link->Ref = FindVar(Prog, u"__StringHelper");
    return false;
  }
  if (T == fvtClass) return ResolveClassMember(D, Link, R, RTypeName, xi, Prog, Text);
  if (T == fvtArray) {
    // An array with its own helper must use that one: Finalize recognizes the direct array
    // designator only when the link refers to the variable's RefItem.
    Link->Ref = R->RefItem ? R->RefItem : FindVar(Prog, u"__ArrayHelper");
    return false;
  }
  throw EfsScriptError(SArrayRequired);
}

// Looks for Text in the class first, then among the components owned by the object R holds now.
// Answers true only when the member is left to late binding.
bool TfsILParser::ResolveClassMember(TfsDesignator* D, TfsDesignatorItem* Link,
                                     TfsCustomVariable* R, const String& RTypeName,
                                     TfsXMLItem* xi, TfsScript* Prog, const String& Text) {
  TfsClassVariable* Cls = Prog->FindClass(RTypeName);
  if (!Cls) throw EfsScriptError(SUnknownType + u"'" + RTypeName + u"'");
  if (Text == u"[") {
    // This link already stands for the bracket, so Flag keeps a following bracket from being taken
    // as its index.
    Link->Flag = true;
    Link->Ref = Cls->DefProperty;
    if (!Link->Ref) throw EfsScriptError(Format(SClassError, {RTypeName}));
    return false;
  }
  Link->Ref = Cls->Find(Text);
  if (!Link->Ref) {
    const Variant V = CompileTimeValue(R);
    const bool NoObject = VarIsNull(V) || VarIsEmpty(V) || (VarIsOrdinal(V) && V.AsInt64() == 0);
    // An unknown member is deferred only while there is no object to ask and the program is not
    // running; otherwise it ends as an undeclared name.
    if (NoObject && !Prog->IsRunning() && Prog->UseClassLateBinding) {
      while (D->Count() > 1) D->DeleteLastLink();
      LateBind(D, xi);
      // Finalize gave the designator the first link's class type, but the type of the member is
      // not known yet.
      D->Typ = fvtVariant;
      return true;
    }
    // An object that owns a component of that name: the component.
    TComponent* Owner = nullptr;
    if (!NoObject) {
      try {
        Owner = dynamic_cast<TComponent*>(VarToObject(V));
      } catch (const Exception&) {
        Owner = nullptr;
      }
    }
    if (Owner) {
      if (TComponent* Comp = Owner->FindComponent(Text)) {
        // The component found now is stored as a constant value in an unnamed item, so evaluation
        // does not search for it by name again.
        auto W = std::make_unique<TfsCustomVariable>(Text, fvtClass, Comp->ClassName());
        W->Value = VarFromObject(Comp);
        Link->Ref = W.get();
        Prog->Add(String(), W.release());
      }
    }
  }
  if (!Link->Ref) throw EfsScriptError(SIdUndeclared + u"'" + Text + u"'");
  return false;
}

// Expects exactly two children, the addr mark and the name. The name is not looked up: @Foo yields
// the text Foo, held by an unnamed string item added to the program.
void TfsILParser::AddAddressLink(TfsDesignator* D, TfsXMLItem* xi, TfsScript* Prog) {
  if (xi->Count() != 2) throw EfsScriptError(SVarRequired);
  TfsXMLItem* Name = xi->Items(1);
  TfsDesignatorItem* Link = D->AddLink();
  FErrorPos = Name->Prop(u"pos");
  Link->SourcePos = FErrorPos;
  auto S = std::make_unique<TfsStringVariable>(String(), fvtString, String());
  S->Value = Name->Prop(u"text");
  Link->Ref = S.get();
  Prog->Add(String(), S.release());
}

// Free is taken from TObject whatever the target's class, so a variant, whose class is unknown
// here, can be deleted too.
void TfsILParser::AddFreeLink(TfsDesignator* D, TfsScript* Prog) {
  TfsCustomVariable* Last = D->GetItem(D->Count() - 1)->Ref;
  if (Last->Typ != fvtClass && Last->Typ != fvtVariant) throw EfsScriptError(SClassRequired);
  TfsClassVariable* Obj = Prog->FindClass(u"TObject");
  TfsCustomHelper* Free = Obj ? Obj->Find(u"Free") : nullptr;
  if (!Free) throw EfsScriptError(SIdUndeclared + u"'Free'");
  TfsDesignatorItem* Link = D->AddLink();
  Link->SourcePos = FErrorPos;
  Link->Ref = Free;
}

// Called only for kinds other than dkOther, so the default branch means dkArray. Borrow swaps the
// links into the new designator and leaves D empty, but it does not carry the late-binding
// settings, which are copied separately.
std::unique_ptr<TfsDesignator> TfsILParser::Specialized(std::unique_ptr<TfsDesignator> D,
                                                        TfsScript* Prog) {
  std::unique_ptr<TfsDesignator> S;
  switch (D->Kind) {
    case dkVariable: S = std::make_unique<TfsVariableDesignator>(Prog); break;
    case dkStringArray: S = std::make_unique<TfsStringDesignator>(Prog); break;
    default: S = std::make_unique<TfsArrayDesignator>(Prog); break;
  }
  S->LateBindingLanguage = D->LateBindingLanguage;
  S->LateBindingNeedDeclareVars = D->LateBindingNeedDeclareVars;
  S->Borrow(D.get());
  S->Finalize();
  return S;
}

// Finalize has to come first, because it recomputes the Kind and RefItem that are overwritten
// after it.
void TfsILParser::LateBind(TfsDesignator* D, TfsXMLItem* xi) {
  D->Finalize();
  // Resolved at its first evaluation: never a plain variable to the statements using it.
  D->Kind = dkOther;
  D->RefItem = nullptr;
  D->LateBindingXmlSource = CopyOf(xi);
}

// Checks each link's argument count, fills in omitted defaults and checks each argument against
// its parameter. With three parameters of which two are required, a call with two arguments passes
// both tests and gets the third parameter's DefValue as a constant expression.
void TfsILParser::CheckArguments(TfsDesignator* D) {
  for (Integer i = 0; i < D->Count(); ++i) {
    TfsDesignatorItem* L = D->GetItem(i);
    TfsCustomVariable* R = L->Ref;
    if (!R || L->FIsDesignator) continue;
    FErrorPos = L->SourcePos;
    if (L->Count() < R->GetNumberOfRequiredParams()) throw EfsScriptError(SNotEnoughParams);
    if (L->Count() > R->Count()) throw EfsScriptError(STooManyParams);
    for (Integer j = L->Count(); j < R->Count(); ++j) {
      auto X = std::make_unique<TfsExpression>(D->FProgram);
      X->AddConst(R->GetParam(j)->DefValue);
      X->Finalize();
      L->Add(X.release());
    }
    for (Integer j = 0; j < L->Count(); ++j) {
      TfsCustomExpression* A = L->GetArg(j);
      // An argument without a position of its own is reported at its link.
      FErrorPos = A->SourcePos.empty() ? L->SourcePos : A->SourcePos;
      CheckAssignment(R->GetParam(j), A);
    }
  }
  // The defaults just added are not yet in FArgEval, from which the direct calls take their
  // arguments, so the links are finalized again.
  D->Finalize();
}

// Searches from the innermost with-statement outwards, passing over entries whose variable is not
// local to Prog. True means Link is resolved or, with FLateBinding set, that the whole element is
// deferred.
bool TfsILParser::ResolveWith(TfsDesignator* D, TfsDesignatorItem* Link, TfsXMLItem* xi,
                              TfsScript* Prog, const String& Name) {
  for (size_t k = FWithList.size(); k > 0; --k) {
    const TWithEntry& W = FWithList[k - 1];
    TfsCustomVariable* V = Prog->FindLocal(W.Name);
    if (!V) continue;
    if (V->Typ == fvtVariant) {
      // The members of a variant cannot be checked here, so a name the program already knows takes
      // precedence over it.
      if (Prog->Find(Name)) return false;
      Link->Ref = V;
      D->Finalize();
      D->Kind = dkOther;
      D->RefItem = nullptr;
      auto Copy = CopyOf(xi);
      auto* Node = new TfsXMLItem;
      Node->SetName(u"node");
      Node->SetProp(u"text", V->Name);
      Node->SetProp(u"pos", Link->SourcePos);
      // Evaluation resolves the copy with a new parser that has no with-list, so the variable is
      // written out as the first node: inside a with on v, the name X becomes v, X.
      Copy->InsertItem(0, Node);
      D->LateBindingXmlSource = std::move(Copy);
      FLateBinding = true;
      return true;
    }
    TfsClassVariable* Cls = Prog->FindClass(V->TypeName);
    if (!Cls) throw EfsScriptError(SUnknownType + u"'" + V->TypeName + u"'");
    if (TfsCustomHelper* M = Cls->Find(Name)) {
      Link->Ref = M;
      // The with variable goes in front of the member, giving the links V, M. Link stays last and
      // still receives the arguments that follow.
      TfsDesignatorItem* First = D->InsertLink(0);
      First->Ref = V;
      First->SourcePos = Link->SourcePos;
      return true;
    }
  }
  return false;
}

void TfsILParser::ReadAutomationLinks(TfsDesignator* D, TfsXMLItem* xi, Integer From,
                                      TfsScript* Prog) {
  // Every member after the automation object is called by name at run time; an index
  // ([1, 2]) adds its arguments to the member before it (Cells[1, 2]).
  TfsDesignatorItem* Link = nullptr;
  TfsOLEHelper* Member = nullptr;
  for (Integer i = From; i < xi->Count(); ++i) {
    TfsXMLItem* C = xi->Items(i);
    FErrorPos = C->Prop(u"pos");
    const String N = AnsiLowerCase(C->Name());
    const String Text = C->Prop(u"text");
    if (N == u"node") {
      // The bracket needs no link, as its expr parts go to the current member; directly after the
      // automation object there is no member to take them.
      if (Text == u"[" && Member) continue;
      if (Text == u"[") throw EfsScriptError(SIdUndeclared + u"'['");
      Member = new TfsOLEHelper(Text);
      Prog->Add(String(), Member);
      Link = D->AddLink();
      Link->Ref = Member;
      Link->SourcePos = FErrorPos;
    } else if (N == u"expr" && Member) {
      if (Member->Count() >= MaxAutomationArgs) throw EfsScriptError(STooManyParams);
      Link->Add(BuildExpression(C, Prog).release());
      // Evaluation passes the smaller of the argument and parameter counts, so each argument needs
      // a matching parameter: Cells[1, 2] ends with two of each.
      Member->Add(new TfsParamItem(String(), fvtVariant, String(), false, false));
    } else {
      throw EfsScriptError(u"Invalid intermediate program: unexpected '" + C->Name() +
                           u"' in an automation call");
    }
  }
}
