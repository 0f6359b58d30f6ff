// Sets of enumeration values ("set of TFontStyle"): a bit per ordinal value, at most 64.
//
//   TSet<TFontStyle> s{fsBold, fsItalic};
//   if (s.Contains(fsBold)) ...; s.Include(fsUnderline); s = s - TSet<TFontStyle>{fsBold};
//
// Published set types get a name and their element names with TESSOR_SET (TypInfo.h).
#pragma once

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  using Element = E;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Elements) {
    for (E e : Elements) Include(e);
  }
  static constexpr TSet FromBits(uint64_t Bits) {
    TSet s;
    s.FBits = Bits;
    return s;
  }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }

  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
  friend constexpr TSet operator+(TSet a, E e) { return a.Include(e); }
  friend constexpr TSet operator-(TSet a, E e) { return a.Exclude(e); }
  TSet& operator+=(TSet b) { FBits |= b.FBits; return *this; }
  TSet& operator-=(TSet b) { FBits &= ~b.FBits; return *this; }
  friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
  // Subset test.
  friend constexpr bool operator<=(TSet a, TSet b) { return (a.FBits & ~b.FBits) == 0; }

 private:
  static constexpr uint64_t Bit(E e) {
    auto v = static_cast<uint64_t>(e);
    return v < 64 ? (uint64_t(1) << v) : 0;
  }
  uint64_t FBits = 0;
};
