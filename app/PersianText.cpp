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

bool HasNonLatinDigits(const String& S) {
  return std::any_of(S.begin(), S.end(), [](Char c) { return AsciiDigit(c) != c; });
}

String PersianYeh(String S) {
  std::replace(S.begin(), S.end(), u'\u064A', u'\u06CC');
  return S;
}
