// The filter expression matcher.
#include "drawing/FilterExpression.h"

#include <algorithm>
#include <vector>

#include "drawing/GridNumbers.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// Sign of Value against Operand: as numbers when both are numbers and neither is a date; as
// dates when both are; otherwise by character code (at most 255 characters).
int CompareOperand(const String& Value, const String& Operand) {
  Extended a = 0, b = 0;
  const bool an = LocaleTextToFloat(Value, a), bn = LocaleTextToFloat(Operand, b);
  TDateTime da = 0, db = 0;
  const bool ad = ParseLocaleDateTime(Value, da), bd = ParseLocaleDateTime(Operand, db);
  if (!an || !bn || ad || bd) {
    if (ad && bd) return da < db ? -1 : (da > db ? 1 : 0);
    const String x = Value.substr(0, 255), y = Operand.substr(0, 255);
    const int r = x.compare(y);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The operand after the sign at Pos: an "=" directly after it makes the test inclusive; blanks
// are skipped; it runs to a blank, the end, or an "&" or "|" outside quotes. A quoted operand
// keeps its blanks (both quotes are dropped).
String ReadOperand(const String& Cond, size_t Pos, bool& Inclusive) {
  size_t i = Pos + 1;
  Inclusive = i < Cond.size() && Cond[i] == u'=';
  if (Inclusive) ++i;
  while (i < Cond.size() && Cond[i] == u' ') ++i;
  bool inQuotes = false;
  String out;
  for (; i < Cond.size(); ++i) {
    const Char c = Cond[i];
    if (c == u'"') {
      if (inQuotes && i + 1 < Cond.size() && Cond[i + 1] == u'"') {
        out += c;  // a doubled quote inside quotes is one quote
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
      continue;
    }
    if (!inQuotes && (c == u' ' || c == u'&' || c == u'|')) break;
    out += c;
  }
  return out;
}

// The pattern without its quotes and "!" marks; Negate tells whether there was one. Inside
// quotes a doubled quote stands for a quote of the text.
String WildcardPatternOf(const String& Cond, bool& Negate) {
  Negate = false;
  String p;
  p.reserve(Cond.size());
  bool inQuotes = false;
  for (size_t i = 0; i < Cond.size(); ++i) {
    const Char c = Cond[i];
    if (c == u'"') {
      if (inQuotes && i + 1 < Cond.size() && Cond[i + 1] == u'"') {
        p += c;
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (c == u'!') {
      Negate = true;
    } else {
      p += c;
    }
  }
  return p;
}

// The whole pattern against the whole value: "*" any run, "?" one character.
// Up maps each character of the value first (upper case for a match ignoring case).
template <class TUp>
bool PatternMatchAs(StringView p, StringView Value, bool negate, TUp Up) {
  // Greedy with one back-track point: linear in practice, never worse than pattern x value.
  size_t i = 0, j = 0, star = String::npos, mark = 0;
  while (j < Value.size()) {
    if (i < p.size() && p[i] == u'*') {
      star = i++;
      mark = j;
    } else if (i < p.size() && (p[i] == u'?' || p[i] == Up(Value[j]))) {
      ++i;
      ++j;
    } else if (star != String::npos) {
      i = star + 1;
      j = ++mark;
    } else {
      return negate;
    }
  }
  while (i < p.size() && p[i] == u'*') ++i;
  return (i == p.size()) != negate;
}

bool PatternMatch(const String& p, const String& Value, bool negate) {
  return PatternMatchAs(p, Value, negate, [](Char c) { return c; });
}

// "!" anywhere negates the outcome and double quotes only delimit.
bool WildcardMatch(const String& Cond, const String& Value) {
  bool negate = false;
  const String p = WildcardPatternOf(Cond, negate);
  return PatternMatch(p, Value, negate);
}

// One bound of a range: ">", ">=", "<" or "<=" and a plain number, nothing else.
bool ReadBound(const String& Cond, bool& Greater, bool& Inclusive, double& Value) {
  if (Cond.size() < 2 || (Cond[0] != u'>' && Cond[0] != u'<')) return false;
  Greater = Cond[0] == u'>';
  Inclusive = Cond[1] == u'=';
  return ReadPlainNumber(Cond.substr(Inclusive ? 2 : 1), Value);
}

bool IsOrOperator(Char c) { return c == u';' || c == u'^' || c == u'|'; }

void Combine(bool& Result, Char Pending, bool D) {
  if (Pending == 0) Result = D;
  else if (Pending == u'&') Result = Result && D;
  else if (IsOrOperator(Pending)) Result = Result || D;
}

}  // namespace

bool LocaleTextToFloat(const String& Text, Extended& Value) {
  String dot;
  LocaleNumberToDotText(Trim(Text), dot);
  for (Char& c : dot)
    if (Integer d = DecimalDigitValue(c); d >= 0) c = Char(u'0' + d);
  if (dot.empty()) return false;
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = u'.';
  return TryStrToFloat(dot, Value, fs);
}

Char FindCharOutsideQuotes(const String& Chars, const String& Text, Integer& Position) {
  bool inQuotes = false;
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (c == u'"') inQuotes = !inQuotes;
    if (!inQuotes && Chars.find(c) != String::npos) {
      Position = Integer(i);
      return c;
    }
  }
  Position = -1;
  return 0;
}

Integer FindClosingParen(const String& Text) {
  Integer open = 0, close = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'(') ++open;
    else if (Text[i] == u')' && ++close == open) return Integer(i + 1);
  }
  return 0;
}

void RemoveSpacesOutsideQuotes(const String& Text, String& Result) {
  Result.clear();
  bool inQuotes = false;
  for (Char c : Text) {
    if (c == u'"') inQuotes = !inQuotes;
    if (c != u' ' || inQuotes) Result += c;
  }
}

bool MatchConditionText(const String& Cond, const String& Value) {
  bool gtMade = false, gtHolds = true, ltMade = false, ltHolds = true;
  const size_t gt = Cond.find(u'>'), lt = Cond.find(u'<');
  bool inclusive = false;
  if (gt != String::npos) {
    const int r = CompareOperand(Value, ReadOperand(Cond, gt, inclusive));
    gtHolds = inclusive ? r >= 0 : r > 0;
    gtMade = true;
  }
  if (lt != String::npos) {
    const int r = CompareOperand(Value, ReadOperand(Cond, lt, inclusive));
    ltHolds = inclusive ? r <= 0 : r < 0;
    ltMade = true;
  }
  if (Cond.find(u'!') != String::npos) {
    if (gt == String::npos) gtMade = true;
    if (lt == String::npos) ltMade = true;
  }
  if (Cond.find(u'^') != String::npos && (gtMade || ltMade)) return gtHolds || ltHolds;
  if (Cond.find(u'&') != String::npos && gtMade && ltMade) return gtHolds && ltHolds;
  if (gt != String::npos && gtHolds) return true;
  if (lt != String::npos && ltHolds) return true;
  return WildcardMatch(Cond, Value);
}

TFilterMatcher::TFilterMatcher(const String& Expr, bool CaseSensitive) : FExpr(Expr), FCaseSensitive(CaseSensitive) {
  String s;
  RemoveSpacesOutsideQuotes(Trim(Expr), s);
  if (!s.empty() && s[0] == u'=') s.erase(0, 1);
  // Operators inside quotes count too: such expressions take the general way.
  if (s.empty() || s.find_first_of(u"(;^|") != String::npos) return;
  const size_t amp = s.find(u'&');
  if (s.find_first_of(u"<>") == String::npos) {
    if (amp != String::npos) return;
    FKind = fmPattern;
    FPattern = WildcardPatternOf(CaseSensitive ? s : AnsiUpperCase(s), FNegate);
    return;
  }
  // One bound, or two joined by "&": a lower and an upper one.
  const String first = s.substr(0, amp);
  const String second = amp == String::npos ? String() : s.substr(amp + 1);
  if (second.find(u'&') != String::npos) return;
  bool greater = false, inclusive = false, greater2 = false, inclusive2 = false;
  double v = 0, v2 = 0;
  if (!ReadBound(first, greater, inclusive, v)) return;
  if (amp != String::npos && (!ReadBound(second, greater2, inclusive2, v2) || greater2 == greater)) return;
  auto set = [&](bool Greater, bool Inclusive, double Value) {
    (Greater ? FHasLow : FHasHigh) = true;
    (Greater ? FLowInclusive : FHighInclusive) = Inclusive;
    (Greater ? FLow : FHigh) = Value;
  };
  set(greater, inclusive, v);
  if (amp != String::npos) set(greater2, inclusive2, v2);
  FKind = fmRange;
}

bool TFilterMatcher::Matches(StringView Value) const {
  switch (FKind) {
    case fmPattern:
      // Upper-cased a character at a time: the value is not copied.
      if (FCaseSensitive) return PatternMatchAs(FPattern, Value, FNegate, [](Char c) { return c; });
      // ASCII and the caseless scripts (Persian among them) are folded here without a call.
      return PatternMatchAs(FPattern, Value, FNegate, [](Char c) {
        if (c < 0x80) return c >= u'a' && c <= u'z' ? Char(c - 32) : c;
        if (c >= 0x0590 && c < 0x1000) return c;
        return AnsiUpperChar(c);
      });
    case fmRange: {
      // A plain number is never a date; other texts compare as the expression says.
      double v = 0;
      if (!ReadPlainNumber(Value, v)) break;
      if (FHasLow && !(FLowInclusive ? v >= FLow : v > FLow)) return false;
      return !FHasHigh || (FHighInclusive ? v <= FHigh : v < FHigh);
    }
    case fmGeneral: break;
  }
  return MatchFilterExpression(FExpr, String(Value), FCaseSensitive);
}

int TFilterMatcher::MatchesPlainNumber(StringView Value) const {
  if (FKind != fmRange || Value.empty()) return -1;
  // Digits only, the most common number in a cell, are read here; the rest as ReadPlainNumber
  // reads them.
  uint64_t m = 0;
  size_t i = 0;
  if (Value.size() <= 15)
    for (; i < Value.size(); ++i) {
      const unsigned d = unsigned(Value[i]) - unsigned(u'0');
      if (d > 9) break;
      m = m * 10 + d;
    }
  double v = double(m);
  if (i != Value.size() && !ReadPlainNumber(Value, v)) return -1;
  if (FHasLow && !(FLowInclusive ? v >= FLow : v > FLow)) return 0;
  return !FHasHigh || (FHighInclusive ? v <= FHigh : v < FHigh);
}

bool MatchFilterCondition(const String& Cond, const String& Value, bool CaseSensitive) {
  if (CaseSensitive) return MatchConditionText(Cond, Value);
  return MatchConditionText(AnsiUpperCase(Cond), AnsiUpperCase(Value));
}

bool MatchFilterExpression(const String& Expr, const String& Value, bool CaseSensitive) {
  String s;
  RemoveSpacesOutsideQuotes(Trim(Expr), s);
  if (!s.empty() && s[0] == u'=') s.erase(0, 1);
  // The ")" that closes each "(" (quotes not considered), found once for the whole text.
  std::vector<Integer> closing(s.size(), -1);
  {
    std::vector<size_t> open;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == u'(') {
        open.push_back(i);
      } else if (s[i] == u')' && !open.empty()) {
        closing[open.back()] = Integer(i);
        open.pop_back();
      }
    }
  }
  struct TFrame {
    size_t End;     // where this level's text ends (its ")" or the end of the text)
    bool Closed;    // the level ends at a ")" to step over
    bool Result;
    Char Pending;   // 0: none yet
  };
  std::vector<TFrame> frames{{s.size(), false, true, 0}};
  size_t pos = 0;
  static const String kOperators = u"(;^&|";
  for (;;) {
    TFrame& f = frames.back();
    if (pos < f.End && s[pos] == u'(') {
      const Integer c = closing[pos];
      const bool closed = c >= 0 && size_t(c) < f.End;
      frames.push_back({closed ? size_t(c) : f.End, closed, true, 0});
      ++pos;
      // A group reads as an expression of its own: a leading "=" is dropped there too.
      if (pos < frames.back().End && s[pos] == u'=') ++pos;
      continue;
    }
    // The next operator of this level outside quotes (quotes counted from here).
    size_t k = pos;
    for (bool inQuotes = false; k < f.End; ++k) {
      if (s[k] == u'"') inQuotes = !inQuotes;
      if (!inQuotes && kOperators.find(s[k]) != String::npos) break;
    }
    const String cond = s.substr(pos, k - pos);
    if (k < f.End) {
      Combine(f.Result, f.Pending, MatchFilterCondition(cond, Value, CaseSensitive));
      f.Pending = s[k];
      pos = k + 1;
      continue;
    }
    // The last condition of this level; after a group it is ignored.
    if (f.Pending != u'(') Combine(f.Result, f.Pending, MatchFilterCondition(cond, Value, CaseSensitive));
    const TFrame done = f;
    frames.pop_back();
    if (frames.empty()) return done.Result;
    TFrame& parent = frames.back();
    Combine(parent.Result, parent.Pending, done.Result);
    parent.Pending = u'(';
    pos = done.Closed ? done.End + 1 : done.End;
  }
}
