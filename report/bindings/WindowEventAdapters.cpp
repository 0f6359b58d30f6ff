/*
 * Turns window events into calls of script handlers. Each GetMethod wraps a closure with the
 * event's host signature in a TMethod; when the event fires, the closure finds its adapter again,
 * packs the arguments into variants and passes them to RunHandler. For events with var parameters,
 * the values the script left in the handler's parameters are then copied back to the host.
 */
#include "report/bindings/WindowEventAdapters.h"

#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"

TESSOR_IMPLEMENT_CLASS(TfsMouseEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsMouseMoveEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsKeyEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsCloseEvent, TfsCustomEvent)
TESSOR_IMPLEMENT_CLASS(TfsCanResizeEvent, TfsCustomEvent)

namespace {

// The shift state as scripts see it: its first eight flags.
Variant ShiftValue(TShiftState Shift) { return Variant(Integer(Shift.Bits() & 0xFF)); }

// A parameter written back to the host, when the handler declares it.
const Variant* OutParam(TfsProcVariable* Proc, Integer Index) {
  // Index counts from 0 with Sender at 0. A handler that declares Sender alone has a Count of 1,
  // so index 1 gives null and the host's value stays as it was; the same happens when RunHandler
  // returns no procedure.
  return Proc && Proc->Count() > Index ? &Proc->GetParam(Index)->Value : nullptr;
}

// Code must already be a std::function with the exact signature of the event, which is why the
// callers build that type explicitly around their lambdas.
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
  // The closure captures this variant and not the adapter pointer, and resolves it again for each
  // event. If Resolve finds no adapter, the event passes without a script call.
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
        // The adapter is resolved before the arguments are packed; without one, Key keeps the
        // host's value.
        auto* A = Resolve<TfsKeyEvent>(H);
        if (!A) return;
        TfsProcVariable* Proc =
            A->RunHandler({VarFromObject(Sender), Variant(Integer(Key)), ShiftValue(Shift)});
        // Read after the handler has run, since the script's change is in the parameter by then.
        // The cast keeps the low 16 bits: 65549 arrives as 13.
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
          // Assigned only after the range check, so an exception leaves the action the host passed
          // in.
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
        // The three values are copied back independently. A handler declaring Sender, NewWidth and
        // NewHeight has a Count of 3, so index 3 gives null and Resize keeps the host's value.
        if (const Variant* V = OutParam(Proc, 1)) NewWidth = V->AsInteger();
        if (const Variant* V = OutParam(Proc, 2)) NewHeight = V->AsInteger();
        if (const Variant* V = OutParam(Proc, 3)) Resize = V->AsBoolean();
      }));
}
