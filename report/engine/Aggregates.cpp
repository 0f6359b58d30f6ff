/*
 * Computes the SUM, MIN, MAX, AVG and COUNT calls found in the memos of a report page. AddItems
 * walks the page's bands, scans the expressions in their memos and makes one item per call, tied
 * to the data band it counts and to the parent band that shows it. While the report runs, AddValue
 * feeds the items of a data band, GetValue reads them for a parent band and Reset starts them anew
 * for that parent. StartKeep and EndKeep bracket rows whose values must stay apart from the page
 * footer totals for a while.
 */
#include "report/engine/Aggregates.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/ReportVariables.h"

// ---------------------------------------------------------------------------------------------
// Item

void TfrxAggregateItem::Accumulate(Variant& Total, Integer& Count, const Variant& V) {
  // A null is left out of the count for AVG but not for the other functions. AVG over 10, null and
  // 20 reaches a total of 30 with a count of 2, hence 15.
  if (!(FAggregateFunction == agAvg && VarIsNull(V))) ++Count;
  // The first value becomes the total as it is, so MIN and MAX need no artificial starting value.
  // For COUNT, V is null each time, so the total stays null and the count alone carries the
  // result.
  if (VarIsNull(Total)) {
    Total = V;
    return;
  }
  if (VarIsNull(V)) return;
  switch (FAggregateFunction) {
    case agSum:
    case agAvg: Total = Total + V; break;
    case agMin:
      if (V < Total) Total = V;
      break;
    case agMax:
      if (V > Total) Total = V;
      break;
    case agCount: break;
  }
}

// Adds the current row to one of three stores: the slot of a vertical column, the keep totals or
// the plain totals.
void TfrxAggregateItem::Calc() {
  if (!FBand->Visible() && !FCountInvisibleBands) return;
  // The expression is evaluated with the memo that holds the aggregate as the current object,
  // though the row being counted belongs to another band.
  FReport->SetCurObject(FMemoName);
  Variant v = FAggregateFunction == agCount ? Null() : FReport->Calc(FExpression);
  // A true condition enters the total as the number 1.
  if (VarType(v) == varBoolean && v.AsBoolean()) v = Variant(Integer(1));
  // Tested before FKeeping, so column values go into neither the keep totals nor the saved last
  // value.
  if (FVColumn >= 1) {
    // Columns are added as they are reached, so a report with any number of vertical columns
    // runs.
    if (!FHasArrays) {
      // Slots are indexed by the column number itself, which starts at 1, so 1001 slots serve
      // columns 1 to 1000 and slot 0 stays unused.
      FItemsArray.assign(1001, Null());
      FItemsCountArray.assign(1001, 0);
      FHasArrays = true;
    }
    // Both arrays grow together because they share the index; column 1500 makes 1501 slots.
    if (size_t(FVColumn) >= FItemsArray.size()) {
      FItemsArray.resize(size_t(FVColumn) + 1, Null());
      FItemsCountArray.resize(size_t(FVColumn) + 1, 0);
    }
    Accumulate(FItemsArray[size_t(FVColumn)], FItemsCountArray[size_t(FVColumn)], v);
  } else if (FKeeping) {
    Accumulate(FTempItemsValue, FTempItemsCount, v);
  } else {
    // Saved before the value goes in, so DeleteValue can take it back. A minimum or maximum could
    // not be undone by subtraction.
    FLastCount = FItemsCount;
    FLastValue = FItemsValue;
    Accumulate(FItemsValue, FItemsCount, v);
  }
}

// Reads the total without changing it. FVColumn selects the slot when column values exist, so
// GetValue sets it just before calling.
Variant TfrxAggregateItem::Value() {
  Variant value;
  Integer count;
  if (!FHasArrays) {
    value = FItemsValue;
    count = FItemsCount;
  } else if (FVColumn >= 0 && size_t(FVColumn) < FItemsArray.size()) {
    value = FItemsArray[size_t(FVColumn)];
    count = FItemsCountArray[size_t(FVColumn)];
  } else {
    // A column that was never reached has no slot and ends up as 0 below.
    value = Null();
    count = 0;
  }
  Variant result = Null();
  switch (FAggregateFunction) {
    case agAvg:
      // The division happens on reading; the stored total remains a sum, to which further rows and
      // kept values can be added.
      if (count != 0 && !VarIsNull(value)) result = value / Variant(count);
      break;
    case agCount: result = Variant(count); break;
    default: result = value;
  }
  // Callers get 0 and never null, so a null from the list's GetValue means that no item matched.
  if (VarIsNull(result) || VarType(result) == varEmpty) result = Variant(Integer(0));
  return result;
}

void TfrxAggregateItem::Reset() {
  // A running total survives the reset of its parent band once it has counted something.
  // ClearValues lifts the flag to get past this test.
  if (FDontReset && FItemsCount != 0) return;
  FItemsCount = 0;
  FItemsValue = Null();
  // Dropping the arrays also sends Value back to the plain total until a column value arrives
  // again.
  FItemsArray.clear();
  FItemsCountArray.clear();
  FHasArrays = false;
}

// Undoes one value at most: a second call in a row restores the same saved state.
void TfrxAggregateItem::DeleteValue() {
  FItemsCount = FLastCount;
  FItemsValue = FLastValue;
}

// Applies to aggregates shown in a page footer. A repeated call while keeping is ignored, so
// values already collected are not lost.
void TfrxAggregateItem::StartKeep() {
  if (!FIsPageFooter || FKeeping) return;
  FKeeping = true;
  FTempItemsCount = 0;
  FTempItemsValue = Null();
}

// Merges the kept values into the footer total. If the total was 50, the kept rows add 30 and a
// Reset came between, the 50 is gone and the 30 counts in the total that follows, because Reset
// leaves the keep totals alone.
void TfrxAggregateItem::EndKeep() {
  if (!FIsPageFooter || !FKeeping) return;
  FKeeping = false;
  FItemsCount += FTempItemsCount;
  if (VarIsNull(FItemsValue)) {
    FItemsValue = FTempItemsValue;
  } else if (!VarIsNull(FTempItemsValue)) {
    switch (FAggregateFunction) {
      case agMin:
        if (FTempItemsValue < FItemsValue) FItemsValue = FTempItemsValue;
        break;
      case agMax:
        if (FTempItemsValue > FItemsValue) FItemsValue = FTempItemsValue;
        break;
      // Reached for SUM and AVG, since a COUNT total is always null. An average merges correctly
      // because sum and count are added separately: 30 over 2 and 12 over 1 give 42 over 3, which
      // is 14.
      default: FItemsValue = FItemsValue + FTempItemsValue;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// List

void TfrxAggregateList::AddItems(TfrxReportPage* Page) {
  if (Page->FSubBands) ScanBandList(Page->FSubBands.get());
  if (Page->FVSubBands) ScanBandList(Page->FVSubBands.get());
  // Page footer, column footer and summary have no data band of their own, so a call there without
  // a band name counts the page's first data band. Without any data band they are not scanned.
  if (Page->FSubBands && Page->FSubBands->Count() > 0) {
    auto* first = static_cast<TfrxDataBand*>(Page->FSubBands->Items(0));
    ScanBandMemos(Page->FindBand(TfrxPageFooter::StaticClass()), first);
    ScanBandMemos(Page->FindBand(TfrxColumnFooter::StaticClass()), first);
    ScanBandMemos(Page->FindBand(TfrxReportSummary::StaticClass()), first);
  }
}

// Scans the bands that can show totals of each data band: its footer, the footers under its group,
// the bands nested below it and, for a vertical band, the band itself. The data band is passed
// along as the default to count.
void TfrxAggregateList::ScanBandList(TList* List) {
  for (Integer i = 0; i < List->Count(); ++i) {
    auto* b = static_cast<TfrxDataBand*>(List->Items(i));
    ScanBandMemos(b->FFooter, b);
    if (auto* head = b->FGroup)
      if (head->FSubBands)
        for (Integer k = 0; k < head->FSubBands->Count(); ++k)
          ScanBandMemos(static_cast<TfrxBand*>(head->FSubBands->Items(k))->FFooter, b);
    if (b->FSubBands) ScanBandList(b->FSubBands.get());
    if (b->Vertical()) ScanBandMemos(b, b);
  }
}

void TfrxAggregateList::ScanBandMemos(TfrxBand* Band, TfrxDataBand* DefaultBand) {
  // Bounds the walk along the child bands, so a chain that loops back on itself ends after 1000
  // steps.
  Integer guard = 0;
  for (; Band && guard < 1000; Band = Band->Child(), ++guard)
    for (Integer i = 0; i < Band->Objects()->Count(); ++i)
      if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Band->Objects()->Items(i)))
        ScanMemoText(memo, DefaultBand);
}

void TfrxAggregateList::ScanMemoText(TfrxCustomMemoView* Memo, TfrxDataBand* DefaultBand) {
  if (!Memo->AllowExpressions()) return;
  const String delimiters = Memo->ExpressionDelimiters();
  // The delimiters are one string split at the comma: "[,]" gives "[" and "]". If either half is
  // empty, no expression can be recognised and the memo is skipped.
  const size_t comma = delimiters.find(u',');
  const String open = delimiters.substr(0, comma);
  const String close = comma == String::npos ? String() : delimiters.substr(comma + 1);
  if (open.empty() || close.empty()) return;
  // Shared with AddAggregateItem deep inside the scan, which takes the memo's name and parent band
  // and the default band from these fields.
  FScanMemo = Memo;
  FScanDefault = DefaultBand;
  const String text = Memo->Text();
  const Integer length = Integer(text.size());
  // Positions count from 1 here and in ScanExpressionText, hence the i - 1 when indexing the
  // string.
  Integer i = 1;
  while (i <= length) {
    while (i < length && text.compare(size_t(i - 1), open.size(), open) != 0) ++i;
    Integer j = i;
    const String expr = FindBracketExpression(text, open, close, i, j);
    // FindBracketExpression reports through i and j; equal positions mean that no further
    // expression was found.
    if (i == j) break;
    ScanExpressionText(expr);
    i = j;
  }
  FScanMemo = nullptr;
}

namespace {

// Characters passed over between words. Digits are among them, so a word cannot begin with one.
bool IsSkipped(Char c) {
  return c <= u' ' || String(u"!#$%&*+,-./0123456789=[]^|").find(c) != String::npos;
}

// Characters that end a word. Digits are absent, so a name such as Band1 stays whole, and "(" is
// present, so a function name ends right before its arguments.
bool IsTerminator(Char c) {
  return c <= u' ' || String(u"!#$%&(*+,-./=[]^|").find(c) != String::npos;
}

}  // namespace

void TfrxAggregateList::ScanExpressionText(const String& Text) {
  // Variables may refer to each other; a cycle must not recurse for ever.
  if (FScanDepth > 64) return;
  // The old depth comes back on every way out, including the early returns.
  TRestoreValue<Integer> depth(FScanDepth, FScanDepth + 1);
  // A text that is as a whole a variable or a data field is settled here and is not split into
  // words.
  if (ScanVariableOrField(Trim(Text))) return;
  const Integer length = Integer(Text.size());
  Integer i = 1;
  auto at = [&](Integer k) { return Text[size_t(k - 1)]; };
  while (i <= length) {
    const Char c = at(i);
    if (IsSkipped(c)) {
      ++i;
    } else if (c == u'"' || c == u'\'') {
      Integer k = i + 1;
      while (k <= length && at(k) != c) ++k;
      // Quoted text is stepped over, so a function name inside a string literal creates no item.
      i = k + 1;
    } else if (c == u'(' || c == u'<') {
      Integer j = i;
      const String inner = FindBracketExpression(Text, String(1, c),
                                                 c == u'(' ? String(u")") : String(u">"), i, j);
      // No closing bracket was found; moving on by one character keeps the loop from standing
      // still.
      if (j == i) {
        ++i;
        continue;
      }
      // Round brackets may hold further calls and are scanned recursively; the content of angle
      // brackets is passed over. In both cases the scan goes on at j + 1.
      if (c == u'(') ScanExpressionText(inner);
      i = j + (c == u'(' ? 1 : 0);
      if (c == u'<') ++i;
    } else {
      const Integer start = i;
      while (i <= length && !IsTerminator(at(i))) ++i;
      const String word = UpperCase(Text.substr(size_t(start - 1), size_t(i - start)));
      // The bracket must follow the name directly; otherwise the word is looked up as a variable.
      if ((word == u"SUM" || word == u"MIN" || word == u"MAX" || word == u"AVG" ||
           word == u"COUNT") &&
          i <= length && at(i) == u'(') {
        // The arguments end at the ")" that closes the call.
        Integer k = i + 1, depthCount = 1;
        // Brackets inside quotes must not change the depth, or a literal such as ")" would end the
        // call too early.
        bool inSingle = false, inDouble = false;
        while (k <= length) {
          const Char d = at(k);
          if (d == u'\'' && !inDouble)
            inSingle = !inSingle;
          else if (d == u'"' && !inSingle)
            inDouble = !inDouble;
          else if (!inSingle && !inDouble) {
            if (d == u'(') ++depthCount;
            if (d == u')' && --depthCount == 0) break;
          }
          ++k;
        }
        // In "1+COUNT(B1)" the word starts at 3 and the closing bracket is at 11, so 9 characters,
        // "COUNT(B1)", are taken. If the call is never closed, the rest of the text is used.
        AddAggregateItem(Text.substr(size_t(start - 1), size_t(std::min(k, length) - start + 1)));
        i = k + 1;
      } else if (!word.empty()) {
        // A variable may itself hold an expression with aggregates.
        ScanVariableOrField(word);
      } else {
        ++i;
      }
    }
  }
}

// True means that the name is a known variable or data field. A variable's value is scanned as an
// expression in turn; a field has nothing to scan.
bool TfrxAggregateList::ScanVariableOrField(const String& Name) {
  if (Name.empty()) return false;
  TfrxVariables* variables = FReport->Variables();
  const Integer index = variables->IndexOf(Name);
  if (index >= 0) {
    const Variant& value = variables->Items(index)->Value();
    ScanExpressionText(VarIsNull(value) ? String() : VarToStr(value));
    return true;
  }
  TfrxDataSet* ds = nullptr;
  String field;
  FReport->GetDatasetAndField(Name, ds, field);
  return ds != nullptr && !field.empty();
}

// Parses the text of one call into an item. COUNT takes a band and flags; the other functions take
// an expression, a band and flags.
void TfrxAggregateList::AddAggregateItem(const String& Call) {
  auto item = std::make_unique<TfrxAggregateItem>(FReport);
  const size_t paren = Call.find(u'(');
  const String name = UpperCase(Trim(Call.substr(0, paren)));
  item->FAggregateFunction = name == u"SUM"   ? agSum
                             : name == u"MIN" ? agMin
                             : name == u"MAX" ? agMax
                             : name == u"AVG" ? agAvg
                                              : agCount;
  // Arguments split at top-level commas outside quotes.
  std::vector<String> args;
  String current;
  Integer depthCount = 0;
  bool inSingle = false, inDouble = false;
  for (size_t k = paren == String::npos ? Call.size() : paren + 1; k < Call.size(); ++k) {
    const Char d = Call[k];
    if (d == u'\'' && !inDouble) inSingle = !inSingle;
    if (d == u'"' && !inSingle) inDouble = !inDouble;
    if (!inSingle && !inDouble) {
      if (d == u'(') ++depthCount;
      if (d == u')') {
        if (depthCount == 0) break;
        --depthCount;
      }
      if (d == u',' && depthCount == 0) {
        args.push_back(Trim(current));
        current.clear();
        // After the third argument any remaining text is dropped.
        if (args.size() == 3) break;
        continue;
      }
    }
    current += d;
  }
  // Adds the last argument, which no comma follows; the loop below pads with empty strings so that
  // args[0] to args[2] can be read.
  if (args.size() < 3) args.push_back(Trim(current));
  while (args.size() < 3) args.emplace_back();
  String bandName, flags;
  if (item->FAggregateFunction == agCount) {
    bandName = args[0];
    flags = args[1];
  } else {
    item->FExpression = args[0];
    bandName = args[1];
    flags = args[2];
  }
  const Integer flagValue = flags.empty() ? 0 : StrToInt(flags);
  if (!bandName.empty())
    item->FBand = dynamic_cast<TfrxDataBand*>(FReport->FindObject(bandName));
  // Used when no band was named and when the name does not lead to a data band.
  if (!item->FBand) item->FBand = FScanDefault;
  // The flags are bits: 1 counts invisible bands too, 2 keeps the total across resets, 3 does
  // both.
  item->FCountInvisibleBands = (flagValue & 1) != 0;
  item->FDontReset = (flagValue & 2) != 0;
  item->FParentBand = dynamic_cast<TfrxBand*>(FScanMemo->Parent());
  // For a memo on a vertical band, its original band may take over as the parent. Reset and
  // GetValue compare with this band, so it decides when the total restarts and where it is found.
  if (item->FParentBand && item->FParentBand->Vertical())
    if (auto* original = dynamic_cast<TfrxBand*>(FScanMemo->FOriginalBand)) {
      const Integer n = original->BandNumber();
      if (n == 1 || n == 3 || n == 5 || n == 13) item->FParentBand = original;
    }
  // Determined after the parent band is final, since StartKeep and EndKeep depend on it.
  item->FIsPageFooter = dynamic_cast<TfrxPageFooter*>(item->FParentBand) != nullptr;
  item->FOriginalName = Trim(Call);
  item->FMemoName = FScanMemo->Name();
  item->Reset();
  // Without a band to count, the item could never receive a value and is discarded.
  if (item->FBand) FList.push_back(std::move(item));
}

void TfrxAggregateList::AddValue(TfrxBand* Band, Integer VColumn) {
  for (auto& item : FList)
    if (item->FBand == Band) {
      // The column must be set before Calc, which chooses the store by it.
      item->FVColumn = VColumn;
      item->Calc();
    }
}

void TfrxAggregateList::DeleteValue(TfrxBand* Band) {
  for (auto& item : FList)
    if (item->FBand == Band) item->DeleteValue();
}

// Selects by the band that shows the total, whereas AddValue and DeleteValue select by the band
// being counted.
void TfrxAggregateList::Reset(TfrxBand* ParentBand) {
  for (auto& item : FList)
    if (item->FParentBand == ParentBand) item->Reset();
}

void TfrxAggregateList::StartKeep() {
  for (auto& item : FList) item->StartKeep();
}

void TfrxAggregateList::EndKeep() {
  for (auto& item : FList) item->EndKeep();
}

void TfrxAggregateList::ClearValues() {
  for (auto& item : FList) {
    const bool dontReset = item->FDontReset;
    // Lifted for the one call so that running totals are cleared too, then put back for the next
    // run.
    item->FDontReset = false;
    item->Reset();
    item->FDontReset = dontReset;
  }
}

// Finds an item by the full text of its call, ignoring case; the text must otherwise match what
// the scan stored, inner spaces included. The first match wins.
Variant TfrxAggregateList::GetValue(TfrxBand* ParentBand, const String& ComplexName,
                                    Integer VColumn) {
  const String name = Trim(ComplexName);
  for (auto& item : FList)
    if (item->FParentBand == ParentBand && AnsiCompareText(item->FOriginalName, name) == 0) {
      item->FVColumn = VColumn;
      return item->Value();
    }
  return Null();
}

// Finds an item by its parts instead of its text. For COUNT the expression must be empty, because
// the scan stores none.
Variant TfrxAggregateList::GetValue(TfrxBand* ParentBand, Integer VColumn, const String& Name,
                                    const String& Expression, TfrxBand* Band, Integer Flags) {
  const String upper = UpperCase(Name);
  const TfrxAggregateFunction function = upper == u"SUM"   ? agSum
                                         : upper == u"AVG" ? agAvg
                                         : upper == u"MIN" ? agMin
                                         : upper == u"MAX" ? agMax
                                                           : agCount;
  const String expression = Trim(Expression);
  for (auto& item : FList) {
    if (item->FParentBand != ParentBand || item->FAggregateFunction != function) continue;
    if (AnsiCompareText(item->FExpression, expression) != 0) continue;
    // A null band matches items of any data band, and the first one found is used.
    if (Band && item->FBand != Band) continue;
    // Flags must agree exactly, as the same expression can occur both with and without them as
    // separate items.
    if (item->FCountInvisibleBands != ((Flags & 1) != 0)) continue;
    if (item->FDontReset != ((Flags & 2) != 0)) continue;
    item->FVColumn = VColumn;
    return item->Value();
  }
  return Null();
}
