// Variant arguments of Format: the runtime library's Format reads them through this hook.
#include "platform/classes/VariantsInternal.h"
#include "platform/rtl/Formatting.h"

TVarRec VariantFormatArg(const Variant& V, bool AsText) {
  using A = TVariantAccess;
  if (AsText) return V.AsString();
  switch (V.VType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return V.AsInteger();
    case varLongWord:
    case varInt64: return A::I64(V);
    case varUInt64: return UInt64(A::U64(V));  // wraps as the platform's Int64 argument does
    case varSingle:
    case varDouble:
    case varDate: return V.AsDouble();
    case varCurrency: return V.AsCurrency();
    case varBoolean: return V.AsBoolean();
    case varOleStr:
    case varUString: return A::Str(V);
    case varString: return A::Ansi(V);
    default: return V;  // no kind of its own: Empty, Null, arrays, automation objects
  }
}
