/*
 * Estimates the heap bytes behind Variant texts and arrays from block sizes, buffer capacities and
 * a rough allocator surcharge. The free functions look at one block and leave array elements
 * aside; the meter follows elements through a pending list and remembers shared blocks by address.
 * The sizes computed from a length or count add up the same parts as the measured ones, so a
 * charge made beforehand can be set against a later measurement.
 */
#include "platform/classes/VariantMemory.h"

#include "platform/classes/VariantsInternal.h"

namespace {

using A = TVariantAccess;

// What the allocator adds to each block it hands out, roughly.
constexpr Int64 kAllocOverhead = 16;

template <class Text>
Int64 TextBlockBytes(Int64 BlockSize, const Text& S) {
  // A short text lives inside its block.
  const Int64 Heap = S.capacity() > Text().capacity()
                         ? Int64(S.capacity() + 1) * Int64(sizeof(S[0])) + kAllocOverhead
                         : 0;
  return BlockSize + kAllocOverhead + Heap;
}

Int64 ArrayBlockBytes(const TVarArrayBlock& B) {
  return Int64(sizeof(TVarArrayBlock)) + 3 * kAllocOverhead +
         Int64(B.Bounds.capacity() * sizeof(TVarArrayBound)) +
         Int64(B.Items.capacity() * sizeof(Variant));
}

bool IsUnicodeText(TVarType T) { return T == varUString || T == varOleStr; }

}  // namespace

Int64 VarTextBytes(Int64 Length) {
  // Two allocations, the block and its character buffer with a terminator. Length 10 adds 32 + 22
  // bytes to the block with a two-byte Char; a short text is charged for a buffer too.
  return Int64(sizeof(TVarStrBlock)) + 2 * kAllocOverhead + (Length + 1) * Int64(sizeof(Char));
}

Int64 VarArrayBytes(Int64 Count) {
  return Int64(sizeof(TVarArrayBlock)) + 3 * kAllocOverhead + Int64(sizeof(TVarArrayBound)) +
         Count * Int64(sizeof(Variant));
}

Int64 VarOwnBytes(const Variant& V) {
  const TVarType T = V.VType();
  // varArray is a flag combined with the element type, so it is tested before the types are
  // compared.
  if (T & varArray) return ArrayBlockBytes(A::Arr(V));
  if (IsUnicodeText(T) && A::StrBlock(V))
    return TextBlockBytes(sizeof(TVarStrBlock), A::StrBlock(V)->Value);
  if (T == varString && A::AnsiBlock(V))
    return TextBlockBytes(sizeof(TVarAnsiBlock), A::AnsiBlock(V)->Value);
  return 0;
}

Int64 VarSharedBytes(const Variant& V) {
  const TVarType T = V.VType();
  Integer Refs = 1;
  if (T & varArray) Refs = A::Arr(V).Refs.load(std::memory_order_relaxed);
  else if (IsUnicodeText(T) && A::StrBlock(V)) Refs = A::StrBlock(V)->Refs.load(std::memory_order_relaxed);
  else if (T == varString && A::AnsiBlock(V)) Refs = A::AnsiBlock(V)->Refs.load(std::memory_order_relaxed);
  return Refs > 1 ? VarOwnBytes(V) : 0;
}

bool VarSameBlock(const Variant& A, const Variant& B) {
  const TVarType T = A.VType();
  if (T != B.VType()) return false;
  // The parameter A does not get in the way of the alias: before :: only types and namespaces are
  // looked up.
  if (T & varArray) return &A::Arr(A) == &A::Arr(B);
  if (IsUnicodeText(T)) return A::StrBlock(A) && A::StrBlock(A) == A::StrBlock(B);
  if (T == varString) return A::AnsiBlock(A) && A::AnsiBlock(A) == A::AnsiBlock(B);
  return false;
}

bool TVarMemoryMeter::FirstVisit(const void* Block, Integer Refs) {
  // A block only one value holds cannot be met again: only shared ones are remembered.
  return Refs <= 1 || FSeen.insert(Block).second;
}

void TVarMemoryMeter::Add(const Variant& V) {
  FPending.push_back(&V);
  while (!FPending.empty()) {
    const Variant& X = *FPending.back();
    FPending.pop_back();
    const TVarType T = X.VType();
    if (T & varArray) {
      const TVarArrayBlock& B = A::Arr(X);
      if (!FirstVisit(&B, B.Refs.load(std::memory_order_relaxed))) continue;
      FTotal += ArrayBlockBytes(B);
      if (B.ElemType != varVariant && B.ElemType != varOleStr) continue;
      // Type codes below varOleStr own no heap block, so such elements are left out. The list
      // stores addresses inside B.Items, so the arrays must not change during the walk.
      for (const Variant& E : B.Items)
        if (E.VType() >= varOleStr) FPending.push_back(&E);
    } else if (IsUnicodeText(T)) {
      const TVarStrBlock* B = A::StrBlock(X);
      if (B && FirstVisit(B, B->Refs.load(std::memory_order_relaxed))) FTotal += VarOwnBytes(X);
    } else if (T == varString) {
      const TVarAnsiBlock* B = A::AnsiBlock(X);
      if (B && FirstVisit(B, B->Refs.load(std::memory_order_relaxed))) FTotal += VarOwnBytes(X);
    }
  }
}

const String* VarTextInPlace(const Variant& V) {
  if (V.VType() != varUString) return nullptr;
  return &TVariantAccess::Str(V);
}
