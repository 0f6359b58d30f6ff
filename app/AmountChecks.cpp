/*
 * Turns amount texts into checked values and adds up the item rows with them. CheckAmount reduces
 * a text to one stored form, Latin digits with at most one "." and four decimals, or names the
 * error. The arithmetic works on that form: ValueOf reads it as an integer of ten-thousandths,
 * WholeProduct multiplies two such integers, and AmountText turns one back into text.
 * ComputeItemTotals takes the rows through these steps in order, and ItemChangeOverflows compares
 * two of its runs to judge a change before it is made.
 */
#include "app/AmountChecks.h"

#include "platform/rtl/Formatting.h"

namespace {

constexpr Int64 Scale = 10000;  // ten-thousandths

// The digit's value for Latin, Persian and Arabic-Indic digits, -1 for anything else.
Integer DigitOf(Char C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'\u06F0' && C <= u'\u06F9') return C - u'\u06F0';
  if (C >= u'\u0660' && C <= u'\u0669') return C - u'\u0660';
  return -1;
}

// "/" is the decimal separator of the Persian keyboard's number row.
bool IsDecimalSeparator(Char C) { return C == u'.' || C == u'\u066B' || C == u'/'; }

bool IsThousandsSeparator(Char C) { return C == u',' || C == u'\u066C'; }

bool IsMinus(Char C) { return C == u'-' || C == u'\u2212'; }

bool IsBlank(Char C) { return C <= u' ' || C == u'\u00A0'; }

String TrimBlanks(const String& S) {
  size_t from = 0, to = S.size();
  while (from < to && IsBlank(S[from])) ++from;
  while (to > from && IsBlank(S[to - 1])) --to;
  return S.substr(from, to - from);
}

// The value of a checked amount text in ten-thousandths.
Int64 ValueOf(const String& Amount) {
  // Needs a non-empty Value from CheckAmount, whose limits keep the result within 64 bits. "2.5"
  // gives whole 2 and frac 5; the padding loop makes frac 5000, and the result is 25000.
  Int64 whole = 0, frac = 0;
  Integer fracDigits = 0;
  bool inFraction = false;
  for (Char c : Amount) {
    if (c == u'.') {
      inFraction = true;
    } else if (inFraction) {
      frac = frac * 10 + (c - u'0');
      ++fracDigits;
    } else {
      whole = whole * 10 + (c - u'0');
    }
  }
  for (; fracDigits < MaxAmountDecimals; ++fracDigits) frac *= 10;
  return whole * Scale + frac;
}

// Quantity times price, both in ten-thousandths, as a whole amount (ties to even); false past
// the money range.
bool WholeProduct(Int64 Quantity, Int64 Price, Int64& Whole) {
  // Both factors carry the scale, so the product carries it twice and is divided by 10000 * 10000.
  // 2.5 times 3 is 25000 * 30000 = 750000000: w is 7 with a rest of exactly half, and the odd 7
  // becomes 8; 2.5 times 1 stays at the even 2. The product of two 64-bit values needs the 128-bit
  // type.
  const __int128 unit = __int128(Scale) * Scale;
  const __int128 p = __int128(Quantity) * Price;
  __int128 w = p / unit;
  const __int128 rest = p % unit;
  if (rest * 2 > unit || (rest * 2 == unit && w % 2 != 0)) ++w;
  if (w > MaxAmount) return false;
  Whole = Int64(w);
  return true;
}

// The money type holds ten-thousandths in 64 bits: a sum past them is past its range.
bool AddAmount(Int64& Sum, Int64 Value) { return !__builtin_add_overflow(Sum, Value, &Sum); }

}  // namespace

bool IsAmountColumn(Integer ACol) { return ACol == QuantityColumn || ACol == PriceColumn || ACol == LineTotalColumn; }

bool AmountColumnAllowsDecimal(Integer ACol) { return ACol == QuantityColumn; }

TAmountCheck CheckAmount(const String& Text, bool AllowDecimal) {
  TAmountCheck r;
  const String s = TrimBlanks(Text);
  String whole, fraction;
  Integer separators = 0;
  // Thousands separators are dropped where they group the whole part by threes; anywhere
  // else ("1,5") the text is refused rather than read as another number.
  bool badGrouping = false;
  Integer groupDigits = -1;  // digits since the last thousands separator (-1: none yet)
  for (Char c : s) {
    const Integer d = DigitOf(c);
    if (d >= 0) {
      (separators ? fraction : whole) += Char(u'0' + d);
      if (groupDigits >= 0 && !separators) ++groupDigits;
    } else if (IsDecimalSeparator(c)) {
      // The group before the decimal separator must be complete: "1,23.4" arrives here with two
      // digits and is refused.
      if (groupDigits >= 0 && groupDigits != 3) badGrouping = true;
      ++separators;
    } else if (IsThousandsSeparator(c)) {
      // The first separator may follow one to three digits, a later one exactly three: "1,234"
      // passes, "1234,567" does not.
      if (separators || whole.empty() || (groupDigits >= 0 && groupDigits != 3) || (groupDigits < 0 && whole.size() > 3))
        badGrouping = true;
      groupDigits = 0;
    } else {
      // A foreign character ends the check at once, so its error wins over a separator or grouping
      // mistake met earlier. A blank between digits ends here too.
      r.Error = IsMinus(c) ? aeNegative : aeNotANumber;
      return r;
    }
  }
  if (groupDigits >= 0 && !separators && groupDigits != 3) badGrouping = true;
  if (s.empty()) {
    r.Valid = true;
    return r;
  }
  if (separators > 1 || (whole.empty() && fraction.empty())) {
    r.Error = aeSeparators;
    return r;
  }
  if (badGrouping) {
    r.Error = aeGrouping;
    return r;
  }
  if (separators == 1 && !AllowDecimal) {
    r.Error = aeNoFraction;
    return r;
  }
  // The shortest form: no leading zeros, no trailing zeros in the fraction.
  const size_t firstNonZero = whole.find_first_not_of(u'0');
  // "007" becomes "7"; "000" and the missing whole part of ".5" both become "0".
  whole = firstNonZero == String::npos ? String(u"0") : whole.substr(firstNonZero);
  const size_t lastNonZero = fraction.find_last_not_of(u'0');
  fraction = lastNonZero == String::npos ? String() : fraction.substr(0, lastNonZero + 1);
  // Counted after the trailing zeros are gone, so "1.50000" passes as "1.5" while "1.00001" is
  // refused.
  if (Integer(fraction.size()) > MaxAmountDecimals) {
    r.Error = aeTooManyDecimals;
    return r;
  }
  // The money type's largest value is 922337203685477.5807.
  const String max = IntToStr(MaxAmount);
  String tenThousandths = fraction;
  tenThousandths.resize(size_t(MaxAmountDecimals), u'0');
  // The limit is tested on the texts, since a number of any length may arrive and converting it
  // first could overflow. Digit texts of equal length compare as their numbers do, which is why
  // the fraction was padded to four digits: "5" is compared as "5000".
  if (whole.size() > max.size() || (whole.size() == max.size() && whole > max) ||
      (whole == max && tenThousandths > u"5807")) {
    r.Error = aeTooLarge;
    return r;
  }
  r.Valid = true;
  r.Value = fraction.empty() ? whole : whole + u"." + fraction;
  return r;
}

TAmountError TypedAmountCharError(Char C, const String& Rest, bool AllowDecimal) {
  if (DigitOf(C) >= 0 || IsThousandsSeparator(C)) return aeNone;
  if (IsDecimalSeparator(C)) {
    if (!AllowDecimal) return aeNoFraction;
    for (Char r : Rest)
      if (IsDecimalSeparator(r)) return aeSeparators;
    return aeNone;
  }
  return IsMinus(C) ? aeNegative : aeNotANumber;
}

bool LineTotalOverflows(const String& Quantity, const String& Price) {
  const TAmountCheck q = CheckAmount(Quantity, AmountColumnAllowsDecimal(QuantityColumn));
  const TAmountCheck p = CheckAmount(Price, AmountColumnAllowsDecimal(PriceColumn));
  // Without two usable factors there is no product to judge, so the answer is false.
  if (!q.Valid || !p.Valid || q.Value.empty() || p.Value.empty()) return false;
  Int64 whole = 0;
  return !WholeProduct(ValueOf(q.Value), ValueOf(p.Value), whole);
}

String AmountErrorText(TAmountError Error) {
  switch (Error) {
    case aeNotANumber: return u"در این ستون فقط عدد نوشته می شود.";
    case aeNegative: return u"مبلغ و تعداد منفی پذیرفته نمی شود.";
    case aeSeparators: return u"عدد بیش از یک ممیز دارد یا رقمی ندارد.";
    case aeGrouping: return u"جداکننده هزارگان جای درستی ندارد: رقم‌های پیش از ممیز سه‌تا سه‌تا جدا می‌شوند.";
    case aeNoFraction: return u"در این ستون عدد بدون ممیز نوشته می شود.";
    case aeTooManyDecimals: return u"عدد بیش از چهار رقم اعشار دارد.";
    case aeTooLarge: return u"عدد بیش از حد مجاز بزرگ است.";
    case aeTotalTooLarge: return u"جمع مبالغ تسور بیش از حد مجاز است";
    case aeNone: break;
  }
  return String();
}

TItemTotals ComputeItemTotals(const std::vector<TItemAmounts>& Rows, bool AutoMulti) {
  TItemTotals t;
  t.Invalid.assign(Rows.size(), false);
  t.OutOfRange.assign(Rows.size(), false);
  t.Shown = Rows;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TAmountCheck q = CheckAmount(Rows[i].Quantity, AmountColumnAllowsDecimal(QuantityColumn));
    const TAmountCheck p = CheckAmount(Rows[i].Price, AmountColumnAllowsDecimal(PriceColumn));
    const TAmountCheck l = CheckAmount(Rows[i].Total, AmountColumnAllowsDecimal(LineTotalColumn));
    // One bad cell takes the whole row out of the sums, and its texts in Shown stay as they were
    // given.
    if (!q.Valid || !p.Valid || !l.Valid) {
      t.Invalid[i] = true;
      continue;
    }
    TItemAmounts& shown = t.Shown[i];
    shown.Quantity = q.Value;
    shown.Price = p.Value;
    shown.Total = l.Value;
    // The row's own total counts unless multiplication is on and both factors are given; then the
    // product replaces it.
    Int64 total = l.Value.empty() ? 0 : ValueOf(l.Value);
    if (AutoMulti && !q.Value.empty() && !p.Value.empty()) {
      Int64 whole = 0;
      if (!WholeProduct(ValueOf(q.Value), ValueOf(p.Value), whole)) {
        // No total is shown for it: a total left from before would be read as this row's.
        t.Invalid[i] = t.OutOfRange[i] = true;
        shown.Total.clear();
        continue;
      }
      shown.Total = IntToStr(whole);
      // Cannot overflow, as WholeProduct lets through nothing above MaxAmount.
      total = whole * Scale;
    }
    const Int64 quantity = q.Value.empty() ? 0 : ValueOf(q.Value);
    // A row counts in both sums or in neither, so the quantity sum and the amount sum always
    // speak of the same rows.
    Int64 quantitySum = t.QuantitySum, totalSum = t.TotalSum;
    // AddAmount writes to its sum even when it fails, and the quantity may fit where the amount
    // does not. Both additions therefore work on copies that are stored back only when both
    // succeed.
    if (!AddAmount(quantitySum, quantity) || !AddAmount(totalSum, total)) {
      t.Invalid[i] = t.OutOfRange[i] = true;
      // Set for a sum only; a line product past the range marks its row without touching this
      // flag.
      t.Overflow = true;
      continue;
    }
    t.QuantitySum = quantitySum;
    t.TotalSum = totalSum;
  }
  return t;
}

bool ItemChangeOverflows(std::vector<TItemAmounts> Rows, size_t Row, Integer Col, const String& Value,
                         bool AutoMulti) {
  if (Row >= Rows.size() || !IsAmountColumn(Col)) return false;
  // Rows is this function's own copy, so it can be computed, changed and computed again. Every row
  // is compared, not just the changed one, because a larger amount in an early row can push a
  // later row out of the sums.
  const TItemTotals before = ComputeItemTotals(Rows, AutoMulti);
  TItemAmounts& r = Rows[Row];
  (Col == QuantityColumn ? r.Quantity : Col == PriceColumn ? r.Price : r.Total) = Value;
  const TItemTotals after = ComputeItemTotals(Rows, AutoMulti);
  for (size_t i = 0; i < Rows.size(); ++i)
    if (after.OutOfRange[i] && !before.OutOfRange[i]) return true;
  return false;
}

String AmountText(Int64 TenThousandths) {
  const bool negative = TenThousandths < 0;
  // Negated as unsigned, since the smallest Int64 has no positive counterpart in its own type.
  const unsigned long long v = negative ? 0ULL - (unsigned long long)TenThousandths : (unsigned long long)TenThousandths;
  String s = IntToStr(Int64(v / Scale));
  unsigned long long frac = v % Scale;
  if (frac != 0) {
    String f;
    // Four digits are always produced, so zeros after the point survive: 10500 leaves 500, which
    // becomes "0500", then "05", and the text is "1.05".
    for (Integer i = 0; i < MaxAmountDecimals; ++i) {
      f.insert(f.begin(), Char(u'0' + frac % 10));
      frac /= 10;
    }
    while (!f.empty() && f.back() == u'0') f.pop_back();
    s += u"." + f;
  }
  return negative ? u"-" + s : s;
}
