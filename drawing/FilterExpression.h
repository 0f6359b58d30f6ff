// The filter expression matcher: whether a cell text matches an expression a user typed or a
// program set. Conditions are comparisons (">", ">=", "<", "<=" against a number, a date or a
// text), wildcard patterns ("*", "?") or negated patterns ("!"); they are joined by "&" (and),
// ";", "^" or "|" (or) and grouped with parentheses, evaluated strictly left to right. Double
// quotes hold blanks and operator characters; inside them a doubled quote is one quote of the text.
//
// Pure functions: no state, nothing raises, and every input ends its evaluation in time linear
// in the expression (groups nest on a list of our own, not on the call stack, so ten thousand
// "(" cost no stack; a "(" without its ")" runs to the end of the text).
#pragma once

#include "platform/rtl/System.h"

// The whole expression against one cell text.
bool MatchFilterExpression(const String& Expr, const String& Value, bool CaseSensitive);
// An expression read once and matched against many cell texts, with the answers of
// MatchFilterExpression. Ranges of plain numbers (">=10&<=20") and single wildcard patterns are
// matched without reading the expression again; other expressions go through it as they are.
class TFilterMatcher {
 public:
  TFilterMatcher(const String& Expr, bool CaseSensitive);
  bool Matches(StringView Value) const;
  // For a range of plain numbers and a value that is a plain number as it stands (no blanks,
  // nothing to unescape): 1 when it lies in the range, else 0. -1 for any other value or
  // expression, which Matches answers.
  int MatchesPlainNumber(StringView Value) const;

 private:
  enum TKind { fmGeneral, fmRange, fmPattern };
  String FExpr;
  bool FCaseSensitive;
  TKind FKind = fmGeneral;
  // fmRange: the bounds present, and whether each is inclusive.
  bool FHasLow = false, FLowInclusive = false, FHasHigh = false, FHighInclusive = false;
  double FLow = 0, FHigh = 0;
  // fmPattern: the pattern without its quotes and "!" (upper-cased without CaseSensitive).
  String FPattern;
  bool FNegate = false;
};
// One condition; without CaseSensitive both texts are upper-cased with the locale's rules first.
bool MatchFilterCondition(const String& Cond, const String& Value, bool CaseSensitive);
// One condition on the texts as they are.
bool MatchConditionText(const String& Cond, const String& Value);

// The first character of Text in Chars that stands outside double quotes (0-based Position);
// Position -1 and character 0 when there is none.
Char FindCharOutsideQuotes(const String& Chars, const String& Text, Integer& Position);
// Counting "(" and ")" from the start of Text (quotes not considered): the 1-based position of
// the first ")" at which both counts are equal; 0 when there is none.
Integer FindClosingParen(const String& Text);
// A text as a number: blanks around it, the locale's thousands separators dropped, its decimal
// separator, digits of any script. False (Value untouched) when it is no number.
bool LocaleTextToFloat(const String& Text, Extended& Value);
// Every blank outside double quotes dropped.
void RemoveSpacesOutsideQuotes(const String& Text, String& Result);
