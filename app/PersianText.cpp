/*
 * Maps digits by their offset from their own kind's zero; the increment builds on this mapping, so
 * one number may mix digit kinds.
 */
#include "app/PersianText.h"

#include <algorithm>

bool IsAllDigits(const String& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
}

Char AsciiDigit(Char C) {
  if (C >= u'\u06F0' && C <= u'\u06F9') return Char(u'0' + (C - u'\u06F0'));
  if (C >= u'\u0660' && C <= u'\u0669') return Char(u'0' + (C - u'\u0660'));
  return C;
}

String AsciiDigits(String S) {
  for (Char& c : S) c = AsciiDigit(c);
  return S;
}

String NextNumberText(const String& S) {
  const auto isDigit = [](Char c) { return AsciiDigit(c) >= u'0' && AsciiDigit(c) <= u'9'; };
  if (S.empty() || !std::all_of(S.begin(), S.end(), isDigit)) return String();
  // The zero of a digit's own kind.
  const auto zeroOf = [](Char c) { return Char(c - (AsciiDigit(c) - u'0')); };
  // The last digit stays even when it is zero, so 000 becomes 0 and then 1.
  size_t first = 0;
  while (first + 1 < S.size() && AsciiDigit(S[first]) == u'0') ++first;
  String n = S.substr(first);
  // Carries from the right: a nine turns to zero, the first other digit goes up and ends the loop,
  // as 199 gives 200.
  for (size_t i = n.size(); i-- > 0;) {
    if (AsciiDigit(n[i]) != u'9') {
      ++n[i];
      return n;
    }
    n[i] = zeroOf(n[i]);
  }
  // Only nines get here: 99 is now 00, and a one goes in front.
  return Char(zeroOf(n[0]) + 1) + n;
}

bool HasNonLatinDigits(const String& S) {
  return std::any_of(S.begin(), S.end(), [](Char c) { return AsciiDigit(c) != c; });
}

String PersianYeh(String S) {
  std::replace(S.begin(), S.end(), u'\u064A', u'\u06CC');
  return S;
}
