// An open-addressing index from hashes to entries the caller owns (engine internal): one flat
// array of slots, probed linearly, that keeps each entry's hash so that growing and erasing
// never hash a key again. The caches of shaped lines and words look their entries up in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Spreads a hash over all its bits (the index uses the low ones).
inline uint64_t MixHash(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

template <class TEntry>
class THashSlots {
 public:
  // The entry with this hash for which Same(entry) holds, or null.
  template <class TSame>
  TEntry* Find(uint64_t Hash, TSame&& Same) const {
    if (FCount == 0) return nullptr;
    for (size_t i = Hash & FMask;; i = (i + 1) & FMask) {
      const TSlot& s = FSlots[i];
      if (!s.Entry) return nullptr;
      if (s.Hash == Hash && Same(*s.Entry)) return s.Entry;
    }
  }

  // Adds an entry that is not in the index yet.
  void Insert(uint64_t Hash, TEntry* Entry) {
    if (2 * (FCount + 1) > FSlots.size()) Grow();
    size_t i = Hash & FMask;
    while (FSlots[i].Entry) i = (i + 1) & FMask;
    FSlots[i] = {Hash, Entry};
    ++FCount;
  }

  // Takes an entry out; the entries after it in its probe sequence move up.
  void Erase(uint64_t Hash, const TEntry* Entry) {
    if (FCount == 0) return;
    size_t i = Hash & FMask;
    while (FSlots[i].Entry != Entry) {
      if (!FSlots[i].Entry) return;
      i = (i + 1) & FMask;
    }
    for (size_t j = i;;) {
      j = (j + 1) & FMask;
      if (!FSlots[j].Entry) break;
      const size_t home = FSlots[j].Hash & FMask;
      // The entry at j may move to i unless its home lies cyclically in (i, j].
      const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
      if (!stays) {
        FSlots[i] = FSlots[j];
        i = j;
      }
    }
    FSlots[i] = {};
    --FCount;
  }

  // Empties the index; KeepRoom keeps its slots for what comes next.
  void Clear(bool KeepRoom = false) {
    if (KeepRoom && FCount != 0) {
      std::fill(FSlots.begin(), FSlots.end(), TSlot{});
    } else if (!KeepRoom) {
      FSlots.clear();
      FSlots.shrink_to_fit();
      FMask = 0;
    }
    FCount = 0;
  }

  size_t Size() const { return FCount; }

 private:
  struct TSlot {
    uint64_t Hash = 0;
    TEntry* Entry = nullptr;  // null: free
  };

  void Grow() {
    std::vector<TSlot> old;
    old.swap(FSlots);
    FSlots.resize(old.empty() ? 64 : old.size() * 2);
    FMask = FSlots.size() - 1;
    for (const TSlot& s : old)
      if (s.Entry) {
        size_t i = s.Hash & FMask;
        while (FSlots[i].Entry) i = (i + 1) & FMask;
        FSlots[i] = s;
      }
  }

  std::vector<TSlot> FSlots;
  size_t FMask = 0;
  size_t FCount = 0;
};
