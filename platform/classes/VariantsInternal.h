// Shared between the Variant implementation files only: the heap blocks behind text and array
// values, and the error helpers.
#pragma once

#include <atomic>
#include <cmath>
#include <vector>

#include "platform/classes/Variants.h"

struct TVarStrBlock {
  std::atomic<Integer> Refs{1};
  String Value;
};

struct TVarAnsiBlock {
  std::atomic<Integer> Refs{1};
  AnsiString Value;
};

struct TVarArrayBound {
  Integer Low = 0;
  Integer Count = 0;
};

struct TVarArrayBlock {
  std::atomic<Integer> Refs{1};
  TVarType ElemType = varVariant;
  std::vector<TVarArrayBound> Bounds;
  std::vector<Variant> Items;  // first index varies fastest
};

// Access to the representation for the implementation files.
struct TVariantAccess {
  static Int64 I64(const Variant& V) { return V.FData.I64; }
  static UInt64 U64(const Variant& V) { return V.FData.U64; }
  static float F32(const Variant& V) { return V.FData.F32; }
  static double F64(const Variant& V) { return V.FData.F64; }
  static const String& Str(const Variant& V) { return V.FData.Str->Value; }
  static const AnsiString& Ansi(const Variant& V) { return V.FData.Ansi->Value; }
  static const TVarArrayBlock& Arr(const Variant& V) { return *V.FData.Arr; }
  static TVarArrayBlock& UniqueArr(Variant& V) { return V.UniqueArray(); }
  static String& UniqueStr(Variant& V) { return V.UniqueString().Value; }
  static IDispatch* Disp(const Variant& V) { return V.FData.Disp; }

  // Builders of values whose type code the C++ type does not give.
  static Variant Make(TVarType Type, Int64 Bits) {
    Variant v;
    v.FType = Type;
    v.FData.I64 = Bits;
    return v;
  }
  static Variant MakeDouble(TVarType Type, double Value) {
    Variant v;
    v.FType = Type;
    v.FData.F64 = Value;
    return v;
  }
  static Variant MakeStr(TVarType Type, String Value);
  static Variant MakeArray(TVarType ElemType, std::vector<TVarArrayBound> Bounds);
  // Drops a reference to an array block, freeing it (and what only it holds) with the last.
  static void ReleaseArray(TVarArrayBlock* Block) noexcept {
    if (Block && Block->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeArray(Block);
  }
  static void FreeArray(TVarArrayBlock* Block) noexcept;
};

[[noreturn]] void VarCastError(TVarType From, TVarType To);
[[noreturn]] void VarOverflowError(TVarType From, TVarType To);
[[noreturn]] void VarInvalidOpError();
[[noreturn]] void VarBadIndexError();
[[noreturn]] void VarInvalidArgError();
[[noreturn]] void VarArrayCreateError();

// The canonical type code of a text value for messages (varOleStr, varString, varUString).
inline bool IsTextType(TVarType T) { return T == varOleStr || T == varString || T == varUString; }

// Text of a scalar: what VarToStr gives, except that Null raises.
String VarScalarToStr(const Variant& V);
// The text of a text value (an AnsiString one through the system code page).
String VarText(const Variant& V);

// Round to nearest, ties to even, without depending on the floating-point environment.
inline long double RoundEven(long double X) {
  long double f = std::floor(X);
  long double d = X - f;
  if (d > 0.5L) return f + 1;
  if (d < 0.5L) return f;
  return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

class TVarRec;
// The argument of Format a Variant stands for (installed as Format's Variant hook).
TVarRec VariantFormatArg(const Variant& V, bool AsText);
