#include "report/script/EventAdapters.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "report/script/HostClasses.h"

TESSOR_IMPLEMENT_CLASS(TfsCustomEvent, TObject)
TESSOR_IMPLEMENT_CLASS(TfsEventHelper, TfsCustomHelper)
TESSOR_IMPLEMENT_CLASS(TfsNotifyEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsCloseQueryEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsKeyPressEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsMouseEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsMouseMoveEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsKeyEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsCloseEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsCanResizeEvent, TfsCustomEvent)

TfsCustomEvent::TfsCustomEvent(TObject* AObject, TfsProcVariable* AHandler)
    : Handler(AHandler), HandlerHandle(VarFromObject(AHandler)), Instance(VarFromObject(AObject)) {}

TfsCustomEvent::~TfsCustomEvent() {
  // Unbinds the host's event when the object lives on and the event still holds this adapter.
  try {
    TObject* Obj = VarToObject(Instance);
    const TPropInfo* P = Obj && !PropName.empty() ? GetPropInfo(Obj, PropName) : nullptr;
    if (P && P->Kind() == tkMethod && GetMethodProp(Obj, P).Data == this)
      SetMethodProp(Obj, P, TMethod());
  } catch (const Exception&) {
    // The object went away first: nothing is bound any more.
  }
}

Variant TfsCustomEvent::Self() { return VarFromObject(this); }

TfsProcVariable* TfsCustomEvent::RunHandler(std::initializer_list<Variant> Args) {
  TfsProcVariable* Proc = Resolve<TfsProcVariable>(HandlerHandle);
  if (!Proc || Proc->Executing) return nullptr;
  TfsRunScope Scope(Proc->Prog.get());
  Integer i = 0;
  for (const Variant& A : Args) {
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
      const String S = VarToStr(Proc->GetParam(1)->Value);
      // An emptied key swallows the key press.
      Key = S.empty() ? Char(0) : S[0];
    }
  });
  return M;
}

namespace {

// The shift state as scripts see it: its first eight flags.
Variant ShiftValue(TShiftState Shift) { return Variant(Integer(Shift.Bits() & 0xFF)); }

// A parameter written back to the host, when the handler declares it.
const Variant* OutParam(TfsProcVariable* Proc, Integer Index) {
  return Proc && Proc->Count() > Index ? &Proc->GetParam(Index)->Value : nullptr;
}

template <class A, class Fn>
TMethod AdapterMethod(A* Adapter, Fn&& Code) {
  TMethod M;
  M.Data = Adapter;
  M.Name = Adapter->Handler->Name;
  M.Code = std::forward<Fn>(Code);
  return M;
}

}  // namespace

TMethod TfsMouseEvent::GetMethod() {
  const Variant H = Self();
  return AdapterMethod(this, std::function<void(TObject*, TMouseButton, TShiftState, Integer, Integer)>(
      [H](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        if (auto* A = Resolve<TfsMouseEvent>(H))
          A->RunHandler({VarFromObject(Sender), Variant(Integer(Button)), ShiftValue(Shift),
                         Variant(X), Variant(Y)});
      }));
}

TMethod TfsMouseMoveEvent::GetMethod() {
  const Variant H = Self();
  return AdapterMethod(this, std::function<void(TObject*, TShiftState, Integer, Integer)>(
      [H](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
        if (auto* A = Resolve<TfsMouseMoveEvent>(H))
          A->RunHandler({VarFromObject(Sender), ShiftValue(Shift), Variant(X), Variant(Y)});
      }));
}

TMethod TfsKeyEvent::GetMethod() {
  const Variant H = Self();
  return AdapterMethod(this, std::function<void(TObject*, Word&, TShiftState)>(
      [H](TObject* Sender, Word& Key, TShiftState Shift) {
        auto* A = Resolve<TfsKeyEvent>(H);
        if (!A) return;
        TfsProcVariable* Proc =
            A->RunHandler({VarFromObject(Sender), Variant(Integer(Key)), ShiftValue(Shift)});
        if (const Variant* V = OutParam(Proc, 1)) Key = Word(V->AsInteger());
      }));
}

TMethod TfsCloseEvent::GetMethod() {
  const Variant H = Self();
  return AdapterMethod(this, std::function<void(TObject*, TCloseAction&)>(
      [H](TObject* Sender, TCloseAction& Action) {
        auto* A = Resolve<TfsCloseEvent>(H);
        if (!A) return;
        TfsProcVariable* Proc = A->RunHandler({VarFromObject(Sender), Variant(Integer(Action))});
        if (const Variant* V = OutParam(Proc, 1)) {
          const Integer N = V->AsInteger();
          // Only the four actions: any other number would leave the form in no defined state.
          if (N < caNone || N > caMinimize)
            throw EfsScriptError(u"Close action must be caNone, caHide, caFree or caMinimize, not " +
                                 IntToStr(N));
          Action = TCloseAction(N);
        }
      }));
}

TMethod TfsCanResizeEvent::GetMethod() {
  const Variant H = Self();
  return AdapterMethod(this, std::function<void(TObject*, Integer&, Integer&, bool&)>(
      [H](TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize) {
        auto* A = Resolve<TfsCanResizeEvent>(H);
        if (!A) return;
        TfsProcVariable* Proc = A->RunHandler(
            {VarFromObject(Sender), Variant(NewWidth), Variant(NewHeight), Variant(Resize)});
        if (const Variant* V = OutParam(Proc, 1)) NewWidth = V->AsInteger();
        if (const Variant* V = OutParam(Proc, 2)) NewHeight = V->AsInteger();
        if (const Variant* V = OutParam(Proc, 3)) Resize = V->AsBoolean();
      }));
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
  E->PropName = Name;
  Prog->Add(String(), E);
  SetMethodProp(Obj, P, E->GetMethod());
}
