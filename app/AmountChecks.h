// The amounts of the invoice's item grid: which texts a quantity, a unit price and a line total
// may hold (TAmountCheck, CheckAmount), and the line totals and sums computed
// from what the cells hold (TItemAmounts, TItemTotals, ComputeItemTotals).
//
// An amount is written with Latin, Persian or Arabic-Indic digits and is stored with Latin
// ones. A quantity may have a fraction (2.5 metres) after one decimal separator, ".", the
// Arabic "٫" or the "/" of the Persian keyboard; unit prices and line totals are whole amounts,
// as the summary below them (discount, tax and grand total) counts only whole money. Thousands
// separators ("," and "٬") are dropped where they group the whole part by threes and refuse
// the text anywhere else. No sign and no blank inside: a negative price has no place on the
// invoice. A row with a text that is not such an amount counts in no sum and is marked, so the
// totals never disagree with each other; so is a row whose line total, or whose share of a sum,
// would pass the money range.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

// The item grid's amount columns.
constexpr Integer QuantityColumn = 2;
constexpr Integer PriceColumn = 3;
constexpr Integer LineTotalColumn = 4;

bool IsAmountColumn(Integer ACol);
// Only the quantity may have a fraction.
bool AmountColumnAllowsDecimal(Integer ACol);

// The largest whole part an amount may have: the money type's range.
constexpr Int64 MaxAmount = 922337203685477;
// Fraction digits an amount may have: the money type keeps four.
constexpr Integer MaxAmountDecimals = 4;

enum TAmountError {
  aeNone,
  aeNotANumber,      // a character that is no digit and no separator
  aeNegative,        // a sign
  aeSeparators,      // a second decimal separator, or a separator with no digit
  aeGrouping,        // a thousands separator that does not group the whole part by threes
  aeNoFraction,      // a decimal separator in a column of whole amounts
  aeTooManyDecimals,
  aeTooLarge,
  aeTotalTooLarge,   // the line total or a sum of the invoice would pass the money range
};

struct TAmountCheck {
  bool Valid = false;
  String Value;  // the amount with Latin digits and "." (empty for an empty text)
  TAmountError Error = aeNone;
};

// Checks a text typed or pasted into an amount cell. Blanks around it are dropped; an empty
// text is valid and stays empty.
TAmountCheck CheckAmount(const String& Text, bool AllowDecimal);
// Whether character C typed into an amount may stay (aeNone) or why it is refused; Rest is the
// text it joins, without the selection it replaces. Thousands separators are taken as typed
// (CheckAmount judges their places when the cell is left).
TAmountError TypedAmountCharError(Char C, const String& Rest, bool AllowDecimal);
// Whether quantity times price passes the money range (both valid amounts).
bool LineTotalOverflows(const String& Quantity, const String& Price);
// The Persian sentence that says why a text is no amount.
String AmountErrorText(TAmountError Error);

// What the amount cells of one item row hold.
struct TItemAmounts {
  String Quantity, Price, Total;
};

struct TItemTotals {
  // Per row: it holds a text that is no amount, or it is out of range (below), and counts in no
  // sum.
  std::vector<bool> Invalid;
  // Per row: its line total passes the money range, or adding it would take a sum past it. The
  // rows are counted in order: the first row that does not fit is left out, later rows that fit
  // still count.
  std::vector<bool> OutOfRange;
  // Per row: what its amount cells show. A valid row's amounts in their stored form, and its
  // line total computed (quantity times price, rounded to a whole amount, ties to even) when
  // both are given and multiplication is on; an invalid row's texts as they were, except a
  // line total whose product passed the money range, which is empty.
  std::vector<TItemAmounts> Shown;
  // The sums of the valid rows, in ten-thousandths.
  Int64 QuantitySum = 0;
  Int64 TotalSum = 0;
  // A row was left out because a sum would have passed the money range.
  bool Overflow = false;
};

TItemTotals ComputeItemTotals(const std::vector<TItemAmounts>& Rows, bool AutoMulti);

// Whether putting Value into column Col of row Row (from 0) would leave a row out of range that
// is counted now. A text that is no amount is not judged here (CheckAmount refuses it).
bool ItemChangeOverflows(std::vector<TItemAmounts> Rows, size_t Row, Integer Col, const String& Value,
                         bool AutoMulti);

// A value in ten-thousandths as the shortest decimal text ("12.5", "0").
String AmountText(Int64 TenThousandths);
