// Lookup texts in their compare form, one after the other with a nul after each (a search runs
// through one block, not a block per item), and the last key looked up: a key that extends it
// has its first match at or after the last one's, so typing on goes through the texts once.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Strings.h"

class TLookupKeys {
 public:
  // The texts and the last key go.
  void Clear() {
    FText.clear();
    FStarts.clear();
    Forget();
  }
  void Forget() {
    FLastKey.clear();
    FLastFound = -1;
  }
  void Reserve(size_t Count) { FStarts.reserve(Count + 1); }
  // Adds a text, each character as Fold gives it; End follows the last.
  template <class F>
  void Add(StringView Text, F Fold) {
    FStarts.push_back(FText.size());
    for (Char c : Text) FText += Fold(c);
    FText += Char(0);
  }
  void End() { FStarts.push_back(FText.size()); }
  // Count texts added and ended.
  bool Holds(size_t Count) const { return FStarts.size() == Count + 1; }
  StringView At(size_t Index) const {
    return StringView(FText).substr(FStarts[Index], FStarts[Index + 1] - FStarts[Index] - 1);
  }
  // The answer for Key (of the kind WithCase): the last one's when Key is the last key, else
  // Search(From), From being where the last key's match lies when Key extends it.
  template <class S>
  Integer Find(const String& Key, bool WithCase, S Search) {
    if (Key.empty()) return -1;
    size_t from = 0;
    if (!FLastKey.empty() && FLastCase == WithCase && Key.starts_with(FLastKey)) {
      if (FLastKey == Key || FLastFound < 0) return FLastFound;
      from = size_t(FLastFound);
    }
    FLastFound = Search(from);
    FLastKey = Key;
    FLastCase = WithCase;
    return FLastFound;
  }
  // The first text from From on that starts with Key (not empty), -1 when none: a text whose
  // first character differs is passed over at the cost of that character.
  Integer FirstFrom(StringView Key, size_t From) const {
    const Char* text = FText.data();
    for (size_t i = From; i + 1 < FStarts.size(); ++i) {
      const size_t at = FStarts[i];
      if (text[at] != Key[0] || FStarts[i + 1] - at - 1 < Key.size()) continue;
      if (std::char_traits<Char>::compare(text + at, Key.data(), Key.size()) == 0) return Integer(i);
    }
    return -1;
  }

 private:
  String FText;
  std::vector<size_t> FStarts;
  String FLastKey;
  Integer FLastFound = -1;
  bool FLastCase = false;
};
