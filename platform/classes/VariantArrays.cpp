// Variant arrays: creation, bounds, element access and resizing.
#include "platform/classes/Variants.h"
#include "platform/classes/VariantsInternal.h"

namespace {

using A = TVariantAccess;

// Larger arrays are refused rather than left to exhaust memory.
constexpr Int64 kMaxElements = Int64(1) << 24;

// Acts as a list of allowed types. Among strings only varOleStr is accepted; varString and
// varUString are refused as element types.
bool IsValidElementType(TVarType T) {
  switch (T) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varDispatch:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}

// Gives read access to the block. Code that changes elements or bounds fetches it through
// UniqueArr or UniqueArray instead.
const TVarArrayBlock& ArrayOf(const Variant& V) {
  if (!VarIsArray(V)) VarInvalidArgError();
  return A::Arr(V);
}

// The first index varies fastest. With bounds 0..2 and 1..4, indices (2, 3) give 2 * 1, then (3 -
// 1) * 3, so offset 8. There must be one index for each dimension.
size_t OffsetOf(const TVarArrayBlock& Block, std::span<const Integer> Indices) {
  if (Indices.size() != Block.Bounds.size()) VarInvalidArgError();
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < Indices.size(); ++d) {
    const TVarArrayBound& b = Block.Bounds[d];
    // Subtracting in 64 bits keeps a far-off index from overflowing before the range test.
    Int64 i = Int64(Indices[d]) - b.Low;
    if (i < 0 || i >= b.Count) VarBadIndexError();
    offset += size_t(i) * stride;
    stride *= size_t(b.Count);
  }
  return offset;
}

}  // namespace

Variant VarArrayCreate(std::span<const Integer> Bounds, TVarType VarType) {
  if (Bounds.empty() || Bounds.size() % 2 != 0) VarArrayCreateError();
  if (!IsValidElementType(VarType)) VarArrayCreateError();
  std::vector<TVarArrayBound> bounds;
  Int64 total = 1;
  for (size_t i = 0; i < Bounds.size(); i += 2) {
    // Bounds come as low and high pairs: 1..3 gives 3 elements, 0..-1 gives an empty dimension,
    // and a high bound lower still gives a negative count, which is refused.
    Int64 count = Int64(Bounds[i + 1]) - Bounds[i] + 1;
    // Each dimension on its own too: after an empty one the product stays 0 whatever follows.
    if (count < 0 || count > kMaxElements) VarArrayCreateError();
    // Both factors are at most 2^24 here, so the product stays within 2^48 and cannot overflow
    // before it is tested.
    total *= count;
    if (total > kMaxElements) VarArrayCreateError();
    bounds.push_back({Bounds[i], Integer(count)});
  }
  return A::MakeArray(VarType, std::move(bounds));
}

Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType) {
  return VarArrayCreate(std::span<const Integer>(Bounds.begin(), Bounds.size()), VarType);
}

Variant VarArrayOf(std::span<const Variant> Values) {
  if (Int64(Values.size()) > kMaxElements) VarArrayCreateError();
  // The array is zero-based and holds Variants, so each value keeps its own type.
  Variant result = A::MakeArray(varVariant, {{0, Integer(Values.size())}});
  TVarArrayBlock& block = A::UniqueArr(result);
  for (size_t i = 0; i < Values.size(); ++i) block.Items[i] = Values[i];
  return result;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  return VarArrayOf(std::span<const Variant>(Values.begin(), Values.size()));
}

// Answers 0 for a Variant that is not an array, where the bound functions raise an error.
Integer VarArrayDimCount(const Variant& A) {
  return VarIsArray(A) ? Integer(TVariantAccess::Arr(A).Bounds.size()) : 0;
}

Integer VarArrayLowBound(const Variant& A, Integer Dim) {
  const TVarArrayBlock& block = ArrayOf(A);
  if (Dim < 1 || size_t(Dim) > block.Bounds.size()) VarBadIndexError();
  return block.Bounds[Dim - 1].Low;
}

// Dimensions are counted from 1. An empty dimension gives one less than its low bound, such as -1
// for a low bound of 0.
Integer VarArrayHighBound(const Variant& A, Integer Dim) {
  const TVarArrayBlock& block = ArrayOf(A);
  if (Dim < 1 || size_t(Dim) > block.Bounds.size()) VarBadIndexError();
  const TVarArrayBound& b = block.Bounds[Dim - 1];
  return Integer(Int64(b.Low) + b.Count - 1);
}

// Only the last dimension can change. It varies slowest, so resizing at the end leaves the kept
// items in place: going from 3 by 4 to 3 by 5 has perSlice 3 and appends 3 items after the first
// 12.
void VarArrayRedim(Variant& A, Integer HighBound) {
  ArrayOf(A);
  const TVarArrayBound& last = TVariantAccess::Arr(A).Bounds.back();
  Int64 count = Int64(HighBound) - last.Low + 1;
  if (count < 0) VarInvalidArgError();
  size_t perSlice = 1;
  for (size_t d = 0; d + 1 < TVariantAccess::Arr(A).Bounds.size(); ++d)
    perSlice *= size_t(TVariantAccess::Arr(A).Bounds[d].Count);
  if (Int64(perSlice) * count > kMaxElements) VarArrayCreateError();
  // Taken after the size checks, so a refused resize leaves the array alone. The reference in last
  // may point into another block from here on and must not be used again.
  TVarArrayBlock& block = TVariantAccess::UniqueArr(A);
  Variant zero;
  // New slots get an Empty converted to the element type, so they match their neighbours; in
  // arrays of Variants they stay Empty.
  if (block.ElemType != varVariant) zero = VarAsType(Variant(), block.ElemType);
  block.Items.resize(perSlice * size_t(count), zero);
  block.Bounds.back().Count = Integer(count);
}

Variant Variant::GetElement(std::span<const Integer> Indices) const {
  const TVarArrayBlock& block = ArrayOf(*this);
  return block.Items[OffsetOf(block, Indices)];
}

void Variant::PutElement(std::span<const Integer> Indices, const Variant& Value) {
  size_t offset = OffsetOf(ArrayOf(*this), Indices);
  TVarType elem = FData.Arr->ElemType;
  // Converted (and checked) before the array is touched, so a failed put changes nothing.
  Variant v = elem == varVariant ? Value : VarAsType(Value, elem);
  // The offset was worked out on the block as it was before this call, so it depends on the unique
  // block having the same bounds and item order.
  UniqueArray().Items[offset] = std::move(v);
}

Variant VarArrayGet(const Variant& A, std::span<const Integer> Indices) {
  return A.GetElement(Indices);
}
Variant VarArrayGet(const Variant& A, std::initializer_list<Integer> Indices) {
  return A.GetElement(std::span<const Integer>(Indices.begin(), Indices.size()));
}
void VarArrayPut(Variant& A, const Variant& Value, std::span<const Integer> Indices) {
  A.PutElement(Indices, Value);
}
void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<Integer> Indices) {
  A.PutElement(std::span<const Integer>(Indices.begin(), Indices.size()), Value);
}
