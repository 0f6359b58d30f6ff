/*
 * Keeps the text of a typed edit as prefix, value and suffix in one string, FText, with the
 * selection offsets counted in that whole string. Editing keys come in through KeyDown and
 * characters through KeyPress, which refuses or converts a key by edit type before the text
 * changes. SetText stores a bare value in the type's format and clears the modified flags, so the
 * number setters mark the value afterwards. The number helpers classify and read a text; Paste, a
 * change of type or precision and leaving the edit use them to accept, replace or reformat the
 * value.
 */
#include "dropdown/edit/TypedValueEditing.h"

#include <cmath>

#include "drawing/GridText.h"
#include "dropdown/edit/DropDownDrawing.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"

namespace {

bool IsAsciiDigit(Char C) { return C >= u'0' && C <= u'9'; }
bool IsAsciiLetter(Char C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }
bool Contains(const String& S, Char C) { return S.find(C) != String::npos; }
// 1-based position, 0 when absent.
Integer Pos(Char C, const String& S) {
  const auto p = S.find(C);
  return p == String::npos ? 0 : Integer(p) + 1;
}
String Fixed(Extended X, Integer Decimals, bool Thousands) {
  return Format(String(u"%.") + IntToStr(Decimals) + (Thousands ? u"n" : u"f"), {X});
}
String General(Extended X) { return Format(u"%g", {X}); }

constexpr Char kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;

}  // namespace

// ---- Number texts --------------------------------------------------------------------------

Integer ClassifyNumberText(const String& Text) {
  // The result is 0 for an integer, 1 for a float, 5 for hex digits with a letter among them and 2
  // for anything else, the empty text included. "12" would pass as hex too, but the integer test
  // wins, so the hex type has to accept both 0 and 5.
  if (Text.empty()) return 2;
  bool isInt = true, isFloat = true, isHex = true;
  Integer previousThousand = -1, minus = 0, decimals = 0;
  const Char th = ThousandSeparatorChar(), dec = DecimalSeparatorChar();
  for (Integer i = 1; i <= Integer(Text.size()); ++i) {
    const Char c = Text[size_t(i - 1)];
    const bool digit = IsAsciiDigit(c);
    if (!(c == u'-' || digit)) isInt = false;
    if (!(c == u',' || c == u'-' || c == u'.' || digit)) isFloat = false;
    if (!(c == u'-' || digit || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))) isHex = false;
    if (c == th) {
      // Starting from -1, a separator at position 1 is only 2 away and rules the float out, as do
      // two separators less than 3 positions apart: with a comma as separator, "1,2,3" has them at
      // 2 and 4.
      if (i - previousThousand < 3) isFloat = false;
      previousThousand = i;
    }
    if (c == dec) ++decimals;
    if (c == u'-') ++minus;
  }
  Integer result = 2;
  if (isHex && !isInt) result = 5;
  if (isInt) result = 0;
  else if (isFloat) result = 1;
  if (minus > 1 || decimals > 1) result = 2;
  return result;
}

String StripThousandSeparators(const String& Text) {
  String r;
  const Char th = ThousandSeparatorChar();
  for (Char c : Text)
    if (c != th) r += c;
  return r;
}

Integer HexDigitValue(Char C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return 0;
}

bool TryHexTextToInt(const String& Text, Int64& Value) {
  size_t i = 0;
  const bool negative = !Text.empty() && Text[0] == u'-';
  if (negative) i = 1;
  Int64 v = 0;
  for (; i < Text.size(); ++i) {
    const Char c = Text[i];
    const bool hex = IsAsciiDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    if (!hex) return false;
    v = v * 16 + HexDigitValue(c);
    // Checked after each digit, so v can't outgrow Int64 however long the text is. "FFFFFFFF"
    // passes as 4294967295; one more digit fails and leaves Value untouched. An empty text or a
    // lone minus reads as 0.
    if (v > 0xFFFFFFFFLL) return false;
  }
  Value = negative ? -v : v;
  return true;
}

bool IsRangeSeparator(Char C) { return C == u',' || C == u'-' || C == u';'; }

Char NormalizeDigit(Char C) {
  if (C >= 0x06F0 && C <= 0x06F9) return Char(u'0' + (C - 0x06F0));
  if (C >= 0x0660 && C <= 0x0669) return Char(u'0' + (C - 0x0660));
  return C;
}

String NormalizeDigits(const String& Text) {
  String r = Text;
  for (Char& c : r) c = NormalizeDigit(c);
  return r;
}

Extended ValueTextToFloat(const String& Text) {
  Extended v = 0;
  if (!TryStrToFloat(StripThousandSeparators(NormalizeDigits(Text)), v)) return 0;
  return v;
}

// ---- The value -----------------------------------------------------------------------------

void TTypedValue::SetEditText(const String& Value) {
  FText = Value;
  FSelStart = std::min<Integer>(FSelStart, Integer(FText.size()));
  FSelLength = 0;
}

String TTypedValue::GetText() const {
  String s = FText;
  // The suffix is compared after the prefix is gone, so no character is taken off twice. With
  // prefix "$" and suffix " kg", "$12 kg" gives "12"; a text that doesn't begin with the prefix
  // keeps its start.
  if (!FPrefix.empty() && s.compare(0, FPrefix.size(), FPrefix) == 0) s.erase(0, FPrefix.size());
  // Only a suffix the text really ends with is taken off: the characters there may be data.
  if (!FSuffix.empty() && s.size() >= FSuffix.size() &&
      s.compare(s.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
    s.erase(s.size() - FSuffix.size());
  return s;
}

void TTypedValue::ShowValue(const String& Value) {
  FText = FPrefix + Value + FSuffix;
  FSelStart = std::min<Integer>(FSelStart, Integer(FText.size()));
  FSelLength = std::min<Integer>(FSelLength, Integer(FText.size()) - FSelStart);
}

// Stores a bare value in its type's form: with a precision of 2, "1234.5" becomes "1,234.50" for
// money and "1234.50" for a float. An empty number or hex value becomes "0". It ends by clearing
// the modified flags, so a caller that counts as an edit has to set them afterwards.
void TTypedValue::SetText(const String& AValue) {
  String value = IsDigitType() ? NormalizeDigits(AValue) : AValue;
  if (value.empty() && (IsNumberType() || FEditType == etHex)) value = u"0";
  if (FPrecision > 0 && !value.empty() && value != u"Error") {
    if (FEditType == etMoney) value = Fixed(ValueTextToFloat(value), FPrecision, true);
    else if (FEditType == etFloat) value = Fixed(ValueTextToFloat(value), FPrecision, false);
  }
  if (FEditType == etHex) value = UpperCase(value);
  ShowValue(value);
  FOldText = value;
  SetIsModified(false);
}

Extended TTypedValue::GetFloatValue() const {
  const String v = NormalizeDigits(GetText());
  switch (FEditType) {
    case etString: {
      Extended x = 0;
      Integer code = 0;
      Val(v, x, code);
      return code == 0 ? x : 0;
    }
    case etNumeric:
    case etFloat:
      if (v.empty() || v == u"Error" || v == u"-") return 0;
      return ValueTextToFloat(v);
    case etMoney: {
      String s = StripThousandSeparators(v);
      if (!s.empty() && s.back() == DecimalSeparatorChar()) s.pop_back();
      if (s.empty() || s == u"-") return 0;
      return ValueTextToFloat(s);
    }
    case etHex: {
      Int64 n = 0;
      return TryHexTextToInt(v, n) ? Extended(n) : 0;
    }
    default: return 0;
  }
}

void TTypedValue::SetFloatValue(Extended X) {
  switch (FEditType) {
    case etString:
    case etFloat: SetText(FPrecision < 0 ? General(X) : Fixed(X, FPrecision, false)); break;
    case etNumeric: SetText(FPrecision < 0 ? General(X) : Fixed(X, FPrecision, true)); break;
    case etMoney:
      SetText(FPrecision < 0 ? General(X) : Fixed(X, FPrecision, false));
      FormatMoneyText();
      break;
    case etHex:
      // The range test comes before the cast, so only values that fit reach Int64. Fractions are
      // cut and negatives wrap to 32 bits: 255.9 gives "FF", -1 gives "FFFFFFFF".
      if (std::fabs(X) < 4294967296.0L) SetText(IntToHex(Cardinal(Int64(std::trunc(X)) & 0xFFFFFFFFLL), 1));
      else SetText(u"0");
      break;
    default: break;
  }
  SetIsModified(true);
}

void TTypedValue::SetIntValue(Integer N) {
  switch (FEditType) {
    case etNumeric:
    case etFloat: SetText(IntToStr(N)); break;
    case etMoney:
      SetText(IntToStr(N));
      FormatMoneyText();
      break;
    case etHex: SetText(IntToHex(N, 1)); break;
    default: break;
  }
  SetIsModified(true);
}

// Regroups the whole part of a money value but leaves the sign and the typed fraction as they are,
// so "1234.5" becomes "1,234.5" when AutoThousandSeparator is on. An empty value is left alone,
// while a lone minus would turn into "-0", which is why FloatOrMoneyChar doesn't call it then.
void TTypedValue::FormatMoneyText() {
  String v = GetText();
  if (v.empty()) return;
  const Integer l0 = Integer(v.size()), s0 = FSelStart;
  String sign;
  if (v[0] == u'-') {
    sign = u"-";
    v.erase(0, 1);
  }
  String fraction;
  const auto dp = v.find(DecimalSeparatorChar());
  if (dp != String::npos) fraction = v.substr(dp, 255);
  String whole = Fixed(std::trunc(std::fabs(GetFloatValue())), 2, AutoThousandSeparator);
  const auto wd = whole.find(DecimalSeparatorChar());
  if (wd != String::npos) whole.erase(wd);
  const String text = FPrefix + sign + whole + fraction + FSuffix;
  BlockChange = FText != text;
  FText = text;
  // The caret keeps its distance from the end of the value: at 4 in "1234" it moves to 5 in
  // "1,234". GetText has to read the new FText here, so the assignment comes first.
  FSelStart = std::clamp<Integer>(s0 + Integer(GetText().size()) - l0, 0, Integer(FText.size()));
  FSelLength = 0;
}

// ---- Settings ------------------------------------------------------------------------------

void TTypedValue::SetEditType(TDropDownEditType Value) {
  if (Value == FEditType) return;
  // Set before the checks, because SetIntValue and SetFloatValue choose their format by FEditType.
  // A text that doesn't fit the new number type, an empty one included, gives way to 0.
  FEditType = Value;
  if (Value == etPassword) CanUndo = false;
  const Integer kind = ClassifyNumberText(GetText());
  switch (Value) {
    case etNumeric:
      if (kind != 0) SetIntValue(0);
      break;
    case etFloat:
    case etMoney:
      if (kind != 0 && kind != 1) SetFloatValue(0);
      break;
    case etHex:
      if (kind != 0 && kind != 5) SetIntValue(0);
      break;
    default: break;
  }
}

void TTypedValue::SetPrecision(SmallInt Value) {
  if (Value == FPrecision) return;
  // For the remaining types the new precision is dropped, not stored.
  if (FEditType != etString && FEditType != etFloat && FEditType != etMoney) return;
  FPrecision = Value;
  const Integer kind = ClassifyNumberText(GetText());
  SetFloatValue(kind == 0 || kind == 1 ? GetFloatValue() : 0);
}

void TTypedValue::SetIsModified(bool Value) {
  // Neither setting nor clearing works while loading, disabled or read-only, so SetText then
  // leaves the flags as they were.
  if (Loading || !EditorEnabled || ReadOnly) return;
  FControlModified = Value;
  FIsModified = Value;
}

// ---- Selection -----------------------------------------------------------------------------

void TTypedValue::SetSel(Integer Start, Integer Length) {
  const Integer n = Integer(FText.size());
  FSelStart = std::clamp<Integer>(Start, 0, n);
  FSelLength = std::clamp<Integer>(Length, 0, n - FSelStart);
  FCaretAtStart = false;
}

void TTypedValue::SelectTo(Integer Anchor, Integer Caret) {
  SetSel(std::min(Anchor, Caret), std::abs(Caret - Anchor));
  // Comes after SetSel, which resets the flag. Anchor 5 and caret 2 give start 2, length 3 and the
  // caret at the start; an empty selection has no such side.
  FCaretAtStart = Caret < Anchor && FSelLength > 0;
}

namespace {

bool IsWordGap(Char C) { return C == u' ' || C == u'\t'; }

}  // namespace

Integer TTypedValue::WordLeft(Integer Pos) const {
  Integer p = std::clamp<Integer>(Pos, 0, Integer(FText.size()));
  while (p > 0 && IsWordGap(FText[size_t(p - 1)])) --p;
  while (p > 0 && !IsWordGap(FText[size_t(p - 1)])) --p;
  return p;
}

Integer TTypedValue::WordRight(Integer Pos) const {
  const Integer n = Integer(FText.size());
  Integer p = std::clamp<Integer>(Pos, 0, n);
  while (p < n && !IsWordGap(FText[size_t(p)])) ++p;
  while (p < n && IsWordGap(FText[size_t(p)])) ++p;
  return p;
}

void TTypedValue::SelectAll() {
  const Integer len = Integer(GetText().size());
  SetSel(0, len);
  if (!FPrefix.empty() || !FSuffix.empty()) SetSel(PrefixLength(), len);
}

void TTypedValue::SelectAfterDecimal() {
  SetSel(PrefixLength() + Pos(DecimalSeparatorChar(), GetText()), 0);
}

void TTypedValue::SelectBeforeDecimal() {
  const Integer p = Pos(DecimalSeparatorChar(), GetText());
  SetSel(PrefixLength() + (p > 0 ? p - 1 : 0), 0);
}

// Also true for an empty value with the caret right behind the prefix, so KeyPress tests for an
// empty value separately.
bool TTypedValue::WholeValueSelected() const {
  const Integer len = Integer(GetText().size());
  return FSelStart <= PrefixLength() && FSelStart + FSelLength >= PrefixLength() + len;
}

Integer TTypedValue::IntegerPartLength(const String& Text) const {
  const String s = StripThousandSeparators(Text);
  const Integer p = Pos(DecimalSeparatorChar(), s);
  // The result is one more than the number of digits before the separator: "1234", "1234.5" and a
  // signed "-1234" each give 5. KeyPress uses this to refuse the digit after the last allowed one,
  // and KeyDown subtracts 1 to get the count itself.
  Integer r = p > 0 ? p : Integer(s.size()) + 1;
  if (IsNumberType() && Signed && Contains(s, u'-')) --r;
  return r;
}

Integer TTypedValue::DecimalSeparatorPos() const {
  const String v = GetText();
  const Integer p = Pos(DecimalSeparatorChar(), v);
  // A position in FText counted from 1. Without a separator it lies past the suffix, so any caret
  // counts as being in the whole part.
  return p > 0 ? p + PrefixLength() : PrefixLength() + Integer(v.size()) + Integer(FSuffix.size()) + 1;
}

bool TTypedValue::NearThousandSeparator(Integer Caret, const String& Value) const {
  const Char th = ThousandSeparatorChar();
  if (!Contains(Value, th)) return false;
  Integer c = Caret, d = Integer(Value.size());
  String rest = Value;
  for (Integer p = Pos(th, rest); p > 0; p = Pos(th, rest)) {
    d = std::min(d, std::abs(p - c));
    // p counts from 1 within rest, and c is made relative to rest as each group is removed. A
    // caret under 3 places from a separator is too near: in "1,234" a caret at 4 is refused, while
    // one at 5 is exactly 3 away and passes.
    if (std::abs(p - c) < 3) return true;
    if (c > p) c -= p;
    rest.erase(0, size_t(p));
  }
  return d > 3;
}

bool TTypedValue::DecimalsFull(Integer Caret, const String& Value) const {
  const Integer q = Pos(DecimalSeparatorChar(), Value), len = Integer(Value.size());
  // Caret is an offset in the value. With a precision of 2, "1.25" is full for a caret at 2, 3 or
  // 4, but not at 1, which is still in the whole part.
  return FPrecision > 0 && len - Caret <= FPrecision && q > 0 && Caret >= q && len - q >= FPrecision;
}

// ---- The control's own editing -------------------------------------------------------------

bool TTypedValue::InsertChar(Char Key) {
  if (OnKeyPress) {
    OnKeyPress(Key);
    // The handler can swap the key, or refuse it by setting it to 0.
    if (Key == 0) return false;
  }
  if (MaxLength > 0 && Integer(FText.size()) - FSelLength + 1 > MaxLength) return false;
  FText.replace(size_t(FSelStart), size_t(FSelLength), 1, Key);
  ++FSelStart;
  FSelLength = 0;
  // Only FControlModified is raised here; KeyPress turns it into the full modified state once it
  // knows that the key wasn't stopped.
  FControlModified = true;
  return true;
}

void TTypedValue::PassChar(Char Key) {
  if (Key != kTab && Key != kEnter) InsertChar(Key);
}

void TTypedValue::Backspace() {
  if (OnKeyPress) {
    Char key = kBackspace;
    OnKeyPress(key);
    if (key == 0) return;
  }
  if (FSelLength > 0) {
    FText.erase(size_t(FSelStart), size_t(FSelLength));
  } else if (FSelStart > 0) {
    FText.erase(size_t(FSelStart - 1), 1);
    --FSelStart;
  } else {
    return;
  }
  FSelLength = 0;
  FControlModified = true;
}

void TTypedValue::PlatformKeyDown(Word Key, const TTypedKeyState& State) {
  const Integer n = Integer(FText.size());
  const Integer selEnd = FSelStart + FSelLength;
  // Shift moves the caret's end of the selection; the other end stays where it was anchored.
  const Integer caret = FCaretAtStart ? FSelStart : selEnd, anchor = FCaretAtStart ? selEnd : FSelStart;
  switch (Key) {
    case VK_LEFT: {
      const Integer to = State.Ctrl ? WordLeft(caret) : caret - 1;
      // The bound is needed here: SelectTo takes the length from the caret it is given, so with
      // anchor 2 a caret of -1 could select 3 characters instead of 2.
      if (State.Shift) SelectTo(anchor, std::max<Integer>(to, 0));
      else if (FSelLength > 0 && !State.Ctrl) SetSel(FSelStart, 0);
      else SetSel(to, 0);
      break;
    }
    case VK_RIGHT: {
      const Integer to = State.Ctrl ? WordRight(caret) : caret + 1;
      if (State.Shift) SelectTo(anchor, std::min(to, n));
      else if (FSelLength > 0 && !State.Ctrl) SetSel(selEnd, 0);
      else SetSel(to, 0);
      break;
    }
    case VK_HOME:
      if (State.Shift) SelectTo(anchor, 0);
      else SetSel(0, 0);
      break;
    case VK_END:
      if (State.Shift) SelectTo(anchor, n);
      else SetSel(n, 0);
      break;
    case VK_DELETE:
      if (FSelLength > 0) FText.erase(size_t(FSelStart), size_t(FSelLength));
      else if (FSelStart < n) FText.erase(size_t(FSelStart), 1);
      else break;
      FSelLength = 0;
      FControlModified = true;
      break;
    default: break;
  }
}

void TTypedValue::ToggleSign() {
  const String v = GetText();
  if (Contains(v, u'-')) {
    ShowValue(v.substr(1));
    SetSel(std::max(FSelStart - 1, PrefixLength()), 0);
  } else {
    ShowValue(u"-" + v);
    SetSel(FSelStart + 1, 0);
  }
}

// ---- Typed characters ----------------------------------------------------------------------

void TTypedValue::NumericChar(Char Key, bool& Stop) {
  if (Key == u'-') {
    // A minus is handled here completely: it replaces a fully selected value and otherwise
    // switches the sign, wherever the caret is. Stop tells KeyPress not to mark the value again.
    Stop = true;
    if (WholeValueSelected()) {
      ShowValue(u"-");
      SetSel(PrefixLength() + 1, 0);
      return;
    }
    const bool had = Contains(GetText(), u'-');
    ToggleSign();
    if (!had) SetIsModified(true);
    return;
  }
  if (Key == kBackspace || Key == kTab || Key == kEnter || IsAsciiDigit(Key)) PassChar(Key);
  else Stop = true;
}

void TTypedValue::RangeChar(Char Key, bool& Stop) {
  const bool allowed = Key == kBackspace || Key == kTab || Key == kEnter || IsRangeSeparator(Key) ||
                       IsAsciiDigit(Key);
  if (!allowed) {
    Stop = true;
    return;
  }
  if (IsRangeSeparator(Key)) {
    // The added space gives the test below a right-hand character when the caret is at the very
    // end.
    const String t = FText + u" ";
    const Integer s = FSelStart;
    // T[SelStart] and T[SelStart + 1], 1-based: the characters either side of the caret.
    if (s <= PrefixLength() || IsRangeSeparator(t[size_t(s - 1)]) || IsRangeSeparator(t[size_t(s)])) {
      Stop = true;
      return;
    }
  }
  SetIsModified(true);
  PassChar(Key);
}

void TTypedValue::FloatOrMoneyChar(Char Key, bool& Stop) {
  const Char dec = DecimalSeparatorChar(), th = ThousandSeparatorChar();
  const String v = GetText();
  const Integer caret = FSelStart - PrefixLength();
  // Set in advance, so each early return below means a key that was refused or already dealt with;
  // it is taken back just before PassChar.
  Stop = true;
  if (FEditType == etMoney) {
    if (Key == dec && FPrecision == 0) return;
    if (Key == dec && Contains(v, dec)) {
      // A second separator only moves the caret behind the first one; over a fully selected value
      // it starts again from a zero.
      if (WholeValueSelected()) SetText(String(u"0") + dec + u"0");
      SelectAfterDecimal();
      return;
    }
    if (!(Key == kBackspace || Key == kTab || Key == kEnter || Key == u'-' || IsAsciiDigit(Key) || Key == dec))
      return;
  } else {
    if (Key == u',' && dec != u',' && th != u',') return;
    if (Key == u'.' && dec != u'.' && th != u'.') return;
    if (!(Key == kBackspace || Key == kTab || Key == kEnter || Key == u',' || Key == u'-' || Key == u'.' ||
          IsAsciiDigit(Key)))
      return;
    if (Key == dec && !Contains(FText.substr(size_t(FSelStart), size_t(FSelLength)), dec)) {
      if (Contains(v, dec) || FPrecision == 0) {
        if (FPrecision > 0) SelectAfterDecimal();
        return;
      }
    }
    if (Key == u',' && Contains(v, u',') && th != u',') return;
  }
  if ((Key == th || Key == dec) && NearThousandSeparator(caret, v)) return;
  // With full decimals a digit overwrites the one to its right, by selecting it: with a precision
  // of 2, typing 7 at caret 2 of "1.25" gives "1.75". At the end of the value there is nothing to
  // overwrite and the key is refused.
  if (DecimalsFull(caret, v) && (IsAsciiDigit(Key) || Key == dec) && FSelLength == 0) {
    const Integer q = Pos(dec, v);
    if (!(IsAsciiDigit(Key) && caret >= q && caret < Integer(v.size()))) return;
    FSelLength = 1;
  }
  if (Key == dec && v.empty() && FSelStart - PrefixLength() <= 0) {
    ShowValue(String(u"0") + dec);
    SetSel(PrefixLength() + 2, 0);
    SetIsModified(true);
    return;
  }
  if (Key == u'-' && FSelLength == 0) {
    TRestoreValue<SmallInt> keep(FPrecision);
    FPrecision = 0;
    ToggleSign();
    SetIsModified(true);
    return;
  }
  Stop = false;
  PassChar(Key);
  if (FEditType == etMoney) {
    const String now = GetText();
    if (!now.empty() && now != u"-" && Key != dec) {
      if (FControlModified) SetIsModified(true);
      FormatMoneyText();
    }
  }
}

void TTypedValue::KeyPress(Char AKey, const TTypedKeyState& State) {
  if (!EditorEnabled) return;
  Char key = IsDigitType() ? NormalizeDigit(AKey) : AKey;
  const Char dec = DecimalSeparatorChar();
  if (WholeValueSelected() && !GetText().empty()) BlockChange = true;
  // Enter never goes in; the window layer closes, forwards or undoes with Enter and Esc.
  if (key == kEnter) {
    if (OnKeyPress) OnKeyPress(key);
    return;
  }
  if (key == kEscape) return;
  if (State.Ctrl && (key == 3 || key == 22 || key == 24 || key == 10)) return;
  if (ExcelStyleDecimalSeparator && (key == u'.' || key == u',') && State.NumpadDecimal) key = dec;
  // At the edge of the prefix a deletion would eat into it, and Backspace() itself doesn't look.
  if (key == kBackspace && !FPrefix.empty() && FSelLength == 0 && FSelStart <= PrefixLength()) return;
  if (ReadOnly) return;
  // With a limit of 4, "1234" measures 5 and refuses a further digit in the whole part. Decimals,
  // Backspace, the separator and a key typed over a selection get past this test.
  if (LengthLimit > 0 && IntegerPartLength(GetText()) > LengthLimit && FSelLength == 0 &&
      FSelStart < DecimalSeparatorPos() && key != kBackspace && key != dec && !IsSignKey(key))
    return;
  if (key == kBackspace) {
    Backspace();
    return;
  }
  if (key == u'-' && IsNumberType() && !Signed) return;
  if (key == u'-' && FEditType == etHex) return;  // a hex value has no sign to type
  bool stop = false;
  switch (FEditType) {
    case etString:
    case etPassword:
      SetIsModified(true);
      InsertChar(key);
      break;
    case etAlphaNumeric:
      if (key == kTab || IsAsciiDigit(key) || IsAsciiLetter(key)) {
        SetIsModified(true);
        InsertChar(key);
      }
      break;
    case etValidChars:
      if (Contains(ValidChars, key)) {
        SetIsModified(true);
        InsertChar(key);
      }
      break;
    case etUppercase: InsertChar(AnsiUpperCase(String(1, key))[0]); break;
    case etLowerCase: InsertChar(AnsiLowerCase(String(1, key))[0]); break;
    case etMixedCase: {
      const Integer caret = FSelStart;
      if (!InsertChar(key)) break;
      String mixed;
      MixedCaseText(GetText(), mixed);
      ShowValue(mixed);
      SetSel(caret + 1, 0);
      break;
    }
    case etNumeric: NumericChar(key, stop); break;
    case etHex: {
      const bool hex = key == kTab || IsAsciiDigit(key) || (key >= u'A' && key <= u'F') ||
                       (key >= u'a' && key <= u'f');
      Int64 probe = 0;
      String next = FText;
      next.replace(size_t(FSelStart), size_t(FSelLength), 1, key);
      // A digit that would take the value past 32 bits is refused rather than wrapped.
      if (hex && (key == kTab || TryHexTextToInt(NormalizeDigits(next.substr(FPrefix.size(), next.size() - FPrefix.size() - FSuffix.size())), probe))) {
        SetIsModified(true);
        InsertChar(key);
      }
      stop = true;
      break;
    }
    case etRange: RangeChar(key, stop); break;
    case etMoney:
    case etFloat: FloatOrMoneyChar(key, stop); break;
  }
  // Types such as etUppercase rely on this line, as InsertChar raised only FControlModified for
  // them.
  if (!stop && FControlModified) SetIsModified(true);
}

// ---- Editing keys --------------------------------------------------------------------------

bool TTypedValue::KeyDown(Word Key, const TTypedKeyState& State, const std::function<bool()>& Passed) {
  // False means that the key was refused or handled here, true that it went on to PlatformKeyDown.
  // The limits keep the caret between prefix and suffix: Right stops at the value's end, Left at
  // its start, and End and Home go to the value's own edges.
  const Integer pre = PrefixLength(), e = ValueEnd(), selEnd = FSelStart + FSelLength;
  const bool hasSuffix = !FSuffix.empty(), hasPrefix = !FPrefix.empty();
  if (Key == VK_RIGHT && hasSuffix && selEnd >= e) return false;
  if (Key == VK_DELETE && hasSuffix) {
    if (selEnd >= e && FSelLength == 0) return false;
    SetIsModified(true);
  }
  if (Key == VK_LEFT && hasPrefix && selEnd <= pre) return false;
  if (Key == VK_END && hasSuffix) {
    if (State.Shift) SetSel(FSelStart, e - FSelStart);
    else SetSel(e, 0);
    return false;
  }
  if (Key == VK_HOME && hasPrefix) {
    // The whole value, anchored at its end with the caret at its start.
    if (State.Shift) SelectTo(e, pre);
    else SetSel(pre, 0);
    return false;
  }
  if (Key == VK_BACK && hasPrefix) {
    if (FSelStart <= pre + 1) return false;
    SetIsModified(true);
  }
  if (Key == VK_DELETE && FSelStart >= pre) {
    if (!EditorEnabled || ReadOnly) return false;
    // The deletion is tried on a copy, since it can lengthen the whole part: with a limit of 4,
    // deleting the separator of "1234.56" would leave 6 digits and is refused. The real deletion
    // follows in PlatformKeyDown.
    String v = GetText();
    const Integer c = FSelStart - pre;
    if (FSelLength > 0) v.erase(size_t(c), size_t(FSelLength));
    else if (c < Integer(v.size())) v.erase(size_t(c), 1);
    if (LengthLimit > 0 && IntegerPartLength(v) - 1 > LengthLimit) return false;
    SetIsModified(true);
  }
  if (Key == VK_DELETE && (!EditorEnabled || ReadOnly)) return false;
  // Passed has the last word, after the checks above and before the text changes.
  if (Passed && !Passed()) return false;
  PlatformKeyDown(Key, State);
  if (Key == VK_DELETE && FEditType == etMoney) FormatMoneyText();
  // Ctrl+Left can still jump into the prefix; the caret is brought back to the value's start.
  if (hasPrefix && FSelStart < pre) SetSel(pre, 0);
  return true;
}

void TTypedValue::MouseUpGuard() {
  const Integer pre = PrefixLength(), e = ValueEnd();
  if (!FPrefix.empty() && FSelStart < pre) SetSel(pre, Integer(GetText().size()));
  if (!FSuffix.empty()) {
    if (FSelStart > e) SetSel(e, 0);
    // A selection that runs into the suffix is cut off at the value's end.
    if (FSelStart + FSelLength > e) FSelLength = e - FSelStart;
  }
}

// ---- Paste and focus -----------------------------------------------------------------------

void TTypedValue::Paste(const String& ClipboardText, const std::function<void(String&, bool&)>& Ask) {
  if (ReadOnly || ClipboardText.empty()) return;
  const String t = IsDigitType() ? NormalizeDigits(ClipboardText) : ClipboardText;
  const String value = GetText();
  // The selection is in FText offsets and may touch the prefix or suffix; here it is cut down to
  // the value.
  const Integer caret = std::clamp<Integer>(FSelStart - PrefixLength(), 0, Integer(value.size()));
  const Integer selLen = std::min<Integer>(FSelLength, Integer(value.size()) - caret);
  String v = value;
  v.replace(size_t(caret), size_t(selLen), t);
  // Worked out before SetText changes the text and the selection. Pasting over a selection leaves
  // the pasted text selected; otherwise the caret ends up behind it.
  const Integer predictedStart = FSelLength > 0 ? FSelStart : FSelStart + Integer(t.size());
  const Integer predictedLength = FSelLength > 0 ? Integer(t.size()) : 0;
  bool allow = true;
  if (Ask) Ask(v, allow);
  if (!allow) return;
  if (MaxLength > 0 && Integer(t.size() + value.size()) - FSelLength > MaxLength) return;
  const bool noMinus = !Contains(v, u'-');
  const Integer kind = ClassifyNumberText(v);
  auto allIn = [&](auto pred) {
    for (Char c : v)
      if (!pred(c)) return false;
    return true;
  };
  switch (FEditType) {
    case etString:
    case etPassword: SetText(v); break;
    case etNumeric:
      if (kind == 0 && (Signed || noMinus)) {
        SetText(v);
        SetIsModified(true);
      }
      break;
    case etFloat:
    case etMoney:
      if ((kind == 0 || kind == 1) && !(FPrecision == 0 && Contains(t, DecimalSeparatorChar())) &&
          (Signed || noMinus)) {
        SetText(v);
        SetFloatValue(GetFloatValue());
        SetIsModified(true);
      }
      break;
    case etUppercase: SetText(AnsiUpperCase(v)); break;
    case etLowerCase: SetText(AnsiLowerCase(v)); break;
    case etMixedCase: {
      String mixed;
      MixedCaseText(v, mixed);
      SetText(mixed);
      break;
    }
    case etAlphaNumeric:
      if (allIn([](Char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); })) {
        SetText(v);
        SetIsModified(true);
      }
      break;
    case etValidChars:
      if (allIn([this](Char c) { return Contains(ValidChars, c); })) {
        SetText(v);
        SetIsModified(true);
      }
      break;
    case etRange:
    case etHex: break;
  }
  // Grouping may have added separators that make the predicted position wrong, so a longer money
  // value is selected whole.
  if (FEditType == etMoney && GetText().size() > 3) SelectAll();
  else SetSel(predictedStart, predictedLength);
  // SetText has cleared the flags for these types. The comparison relies on the order of the
  // TDropDownEditType values.
  if (FEditType == etString || (FEditType >= etUppercase && FEditType <= etPassword)) SetIsModified(true);
}

void TTypedValue::ExitFocus() {
  const bool empty = GetText().empty();
  if ((FEditType == etFloat || FEditType == etMoney) && FPrecision > 0 && (!empty || !AllowNumericNullValue)) {
    // Leaving pads the decimals, "12.5" to "12.50" with a precision of 2. SetFloatValue marks that
    // as an edit, so the earlier flag is put back.
    const bool m = FIsModified;
    SetFloatValue(GetFloatValue());
    SetIsModified(m);
    return;
  }
  if (FEditType == etNumeric && empty && !AllowNumericNullValue) SetText(u"0");
  // Reached only with a precision of 0 or less, as the branch above has returned otherwise.
  if ((FEditType == etFloat || FEditType == etMoney) && empty && !AllowNumericNullValue) SetFloatValue(0);
}
