// How much heap the text and array values of Variants take: the sizes an interpreter charges
// before it makes a value, and a meter that sums what a set of values holds.
//
// Classes: TVarMemoryMeter.
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/classes/Variants.h"

// Heap bytes of a text of Length characters and of an array of Count elements, as the meter
// counts them (block, contents and allocator overhead).
Int64 VarTextBytes(Int64 Length);
Int64 VarArrayBytes(Int64 Count);
// The bytes of V's own block: its text, or the top level of its array; 0 for other values.
// Reads sizes only, so it costs nothing for large values.
Int64 VarOwnBytes(const Variant& V);
// What changing V in place would copy first: its own block when other values share it, else 0.
Int64 VarSharedBytes(const Variant& V);
// Whether A and B hold the one block of a text or array (a value and a copy of it); false for
// values without a block.
bool VarSameBlock(const Variant& A, const Variant& B);

// The text of a Unicode text value (varUString) read in place, without copying it or touching
// its reference count; nullptr for any other kind. Valid while V holds that value.
const String* VarTextInPlace(const Variant& V);

// Sums the blocks reachable from the values added. A block several values share counts once,
// and arrays nested any depth are walked without recursion.
class TVarMemoryMeter {
 public:
  void Add(const Variant& V);
  Int64 Total() const { return FTotal; }

 private:
  bool FirstVisit(const void* Block, Integer Refs);

  std::unordered_set<const void*> FSeen;
  std::vector<const Variant*> FPending;
  Int64 FTotal = 0;
};
