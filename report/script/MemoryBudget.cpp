#include "report/script/MemoryBudget.h"

#include <algorithm>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/Formatting.h"
#include "report/script/ScriptProgram.h"

constinit thread_local TfsMemoryBudget* GScriptMemory = nullptr;

void ChargeScriptValue(const Variant& V) {
  if (TfsMemoryBudget* B = GScriptMemory)
    if (V.VType() >= varOleStr) B->Charge(VarOwnBytes(V));
}

void TfsMemoryBudget::SetLimit(Int64 MaxBytes) {
  FLimit = std::max<Int64>(MaxBytes, 0);
  BeginRun();
}

void TfsMemoryBudget::BeginRun() {
  // What the script holds from earlier runs is measured when the charges first run over.
  FCharged = 0;
  FRoom = FLimit > 0 ? FLimit : LLONG_MAX;
}

String TfsMemoryBudget::StopMessage(Int64 Limit) {
  String Size;
  if (Limit % (1024 * 1024) == 0) Size = IntToStr(Limit / (1024 * 1024)) + u" MB";
  else if (Limit % 1024 == 0) Size = IntToStr(Limit / 1024) + u" KB";
  else Size = IntToStr(Limit) + u" bytes";
  return u"Script stopped: out of memory budget (its strings and arrays need more than " + Size +
         u")";
}

void TfsMemoryBudget::ChargeOver(Int64 Bytes) {
  if (FLimit <= 0) {
    FCharged = 0;
    return;
  }
  if (Bytes > FLimit) throw EfsScriptStopped(StopMessage(FLimit));
  TVarMemoryMeter Meter;
  FOwner->MeasureMemory(Meter);
  const Int64 Live = Meter.Total();
  if (Live + Bytes > FLimit) throw EfsScriptStopped(StopMessage(FLimit));
  FCharged = Bytes;
  // Measuring costs as much as the values are large: close to the limit, values made and
  // dropped again are measured once every sixteenth of the budget, not at every charge.
  FRoom = std::max(FLimit - Live, FLimit / 16);
}
