/*
 * Connects event properties of host objects to script procedures and carries arguments both ways.
 * Assigning text to an event member looks the procedure up, creates an adapter, gives it to the
 * program and stores the adapter's method in the property. When the host fires the event, the
 * stored function turns its handle back into the adapter, whose RunHandler fills the procedure's
 * parameters and runs it. The function then copies a changed parameter back into the host's
 * reference argument.
 */
#include "report/script/EventAdapters.h"

#include "report/script/HostClasses.h"

TESSOR_IMPLEMENT_CLASS(TfsCustomEvent, TObject)
TESSOR_IMPLEMENT_CLASS(TfsEventHelper, TfsCustomHelper)
TESSOR_IMPLEMENT_CLASS(TfsNotifyEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsCloseQueryEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsKeyPressEvent, TfsCustomEvent)

TfsCustomEvent::TfsCustomEvent(TObject* AObject, TfsProcVariable* AHandler)
    : Handler(AHandler), HandlerHandle(VarFromObject(AHandler)), Instance(VarFromObject(AObject)) {}

TfsCustomEvent::~TfsCustomEvent() {
  // Unbinds the host's event when the object lives on and the event still holds this adapter.
  try {
    TObject* Obj = VarToObject(Instance);
    const TPropInfo* P = Obj && !PropName.empty() ? GetPropInfo(Obj, PropName) : nullptr;
    // Another binding may have replaced this one in the meantime; comparing Data leaves that newer
    // method in place.
    if (P && P->Kind() == tkMethod && GetMethodProp(Obj, P).Data == this)
      SetMethodProp(Obj, P, TMethod());
  } catch (const Exception&) {
    // The object went away first: nothing is bound any more.
  }
}

Variant TfsCustomEvent::Self() { return VarFromObject(this); }

// A null result also covers a handler that is still running, so a nested firing of the event
// leaves the host's reference arguments as they were.
TfsProcVariable* TfsCustomEvent::RunHandler(std::initializer_list<Variant> Args) {
  TfsProcVariable* Proc = Resolve<TfsProcVariable>(HandlerHandle);
  if (!Proc || Proc->Executing) return nullptr;
  TfsRunScope Scope(Proc->Prog.get());
  Integer i = 0;
  for (const Variant& A : Args) {
    // Surplus arguments are dropped: a procedure declared with one parameter gets the sender alone
    // and still runs.
    if (i >= Proc->Count()) break;
    Proc->GetParam(i++)->Value = A;
  }
  Proc->GetValue();
  return Proc;
}

TMethod TfsNotifyEvent::GetMethod() {
  TMethod M;
  // Data and name make the stored handler recognisable (the event still holds this adapter).
  M.Data = this;
  M.Name = Handler->Name;
  const Variant H = Self();
  M.Code = std::function<void(TObject*)>([H](TObject* Sender) {
    if (auto* A = Resolve<TfsNotifyEvent>(H)) A->RunHandler({VarFromObject(Sender)});
  });
  return M;
}

TMethod TfsCloseQueryEvent::GetMethod() {
  TMethod M;
  M.Data = this;
  M.Name = Handler->Name;
  const Variant H = Self();
  M.Code = std::function<void(TObject*, bool&)>([H](TObject* Sender, bool& CanClose) {
    auto* A = Resolve<TfsCloseQueryEvent>(H);
    if (!A) return;
    TfsProcVariable* Proc = A->RunHandler({VarFromObject(Sender), Variant(CanClose)});
    if (Proc && Proc->Count() > 1) CanClose = Proc->GetParam(1)->Value.AsBoolean();
  });
  return M;
}

TMethod TfsKeyPressEvent::GetMethod() {
  TMethod M;
  M.Data = this;
  M.Name = Handler->Name;
  const Variant H = Self();
  M.Code = std::function<void(TObject*, Char&)>([H](TObject* Sender, Char& Key) {
    auto* A = Resolve<TfsKeyPressEvent>(H);
    if (!A) return;
    TfsProcVariable* Proc = A->RunHandler({VarFromObject(Sender), Variant(String(1, Key))});
    if (Proc && Proc->Count() > 1) {
      // Only the first character counts: a handler that leaves "AB" in the parameter passes "A" on
      // to the host.
      const String S = VarToStr(Proc->GetParam(1)->Value);
      // An emptied key swallows the key press.
      Key = S.empty() ? Char(0) : S[0];
    }
  });
  return M;
}

TfsEventHelper::TfsEventHelper(const String& AName, TfsEventClass AEvent)
    : TfsCustomHelper(AName, fvtString, String()), FEvent(AEvent) {}

void TfsEventHelper::SetValue(const Variant& AValue) {
  TObject* Obj = VarToObject(ParentValue, FClassRef);
  if (!Obj) throw EfsScriptError(u"Object reference is nil when binding " + Name);
  const TPropInfo* P = GetPropInfo(Obj, Name);
  if (!P || P->Kind() != tkMethod) throw EfsScriptError(u"'" + Name + u"' is not an event");
  const String Text = VarToStr(AValue);
  if (Text.empty() || Text == u"0") {
    SetMethodProp(Obj, P, TMethod());
    return;
  }
  auto* Proc = Prog ? dynamic_cast<TfsProcVariable*>(Prog->Find(Text)) : nullptr;
  if (!Proc) throw EfsScriptError(SEventError);
  TfsCustomEvent* E = FEvent(Obj, Proc);
  // The destructor looks the event up by this name; while it is empty the destructor unbinds
  // nothing.
  E->PropName = Name;
  Prog->Add(String(), E);
  SetMethodProp(Obj, P, E->GetMethod());
}
