/*
 * Does the calculator's arithmetic on the text of the shared display. Panel keys enter through
 * ButtonTag, typed characters through EditKeyPress and then PopupKey. The operator methods meet in
 * ApplyPendingOperation, which joins FPrevval and the displayed number by the operator in FPrevop
 * (-1 when none waits). FNewval makes the next digit replace the displayed number, and FDecim is
 * the divisor for the panel's next decimal digit, 0 before the separator key.
 */
#include "dropdown/kinds/CalculatorEngine.h"

#include <cmath>

#include "dropdown/edit/DropDownDrawing.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

bool IsNumberChar(Char C) { return IsNumber(C) || NormalizeDigit(C) != C; }

}  // namespace

bool TCalculatorEngine::TextIsEmptyOrError() const {
  const String t = FDisplay.GetText();
  return t.empty() || t == u"Error";
}

// Text that parses to infinity or NaN counts as unreadable too. Failure overwrites the display
// with "Error", so the old text is gone when this returns false.
bool TCalculatorEngine::ReadDisplay(Extended& X) {
  const String t = StripThousandSeparators(NormalizeDigits(FDisplay.GetText()));
  if (TryStrToFloat(t, X) && std::isfinite(X)) return true;
  ShowError();
  return false;
}

void TCalculatorEngine::Show(Extended X) {
  // The display holds what a double holds.
  FDisplay.SetFloatValue(Extended(double(X)));
}

bool TCalculatorEngine::MaxLengthReached() const {
  return FDisplay.MaxLength > 0 && Integer(FDisplay.EditText().size()) >= FDisplay.MaxLength;
}

// There is no precedence: in 2 + 3 * 4 = the plus stores 2 and sets operator 0, the times makes 5
// and sets 1, and the equals makes 20. Callers set FPrevop only after this call, because the
// switch needs the previous operator.
bool TCalculatorEngine::ApplyPendingOperation() {
  if (TextIsEmptyOrError()) ShowText(u"0");
  Extended x = 0;
  if (!ReadDisplay(x)) return false;
  switch (FPrevop) {
    case 0: FPrevval = FPrevval + x; break;
    case 1: FPrevval = FPrevval * x; break;
    case 2: FPrevval = FPrevval - x; break;
    case 3:
      // Returning true lets the caller store its operator even after a division by zero; the next
      // operation then reads "Error" as 0.
      if (x == 0) {
        FPrevval = 0;
        ShowError();
        return true;
      }
      FPrevval = FPrevval / x;
      break;
    default: FPrevval = x; break;
  }
  // Extended may hold more than a double can, so a result out of double range becomes 0 here,
  // before Show narrows it.
  if (!std::isfinite(FPrevval) || std::fabs(FPrevval) > 1.7976931348623157e308L) FPrevval = 0;
  Show(FPrevval);
  FNewval = true;
  return true;
}

void TCalculatorEngine::Add() {
  if (ApplyPendingOperation()) FPrevop = 0;
}
void TCalculatorEngine::Subtract() {
  if (ApplyPendingOperation()) FPrevop = 2;
}
void TCalculatorEngine::Multiply() {
  if (ApplyPendingOperation()) FPrevop = 1;
}
void TCalculatorEngine::Divide() {
  if (ApplyPendingOperation()) FPrevop = 3;
}

void TCalculatorEngine::Equals() {
  if (!ApplyPendingOperation()) return;
  if (FDisplay.GetText().empty()) ShowText(u"0");
  FPrevop = -1;
  Extended x = 0;
  // Takes the stored value back from the display, so that it matches what is shown. After a
  // division by zero it stays 0.
  if (FDisplay.GetText() != u"Error" && ReadDisplay(x)) FPrevval = x;
}

void TCalculatorEngine::Percent() {
  if (TextIsEmptyOrError()) ShowText(u"0");
  Extended x = 0;
  if (!ReadDisplay(x)) return;
  // The pending operator is kept: 200 + 10 % shows 20, and = then gives 220.
  ShowText(Format(u"%g", {FPrevval * x / 100}));
}

void TCalculatorEngine::Clear(bool NewNumber) {
  ShowText(u"0");
  FPrevval = 0;
  FPrevop = -1;
  if (NewNumber) FNewval = true;
}

// FCalcClosed starts true and is lowered only here, so after the first opening EditKeyPress goes
// by PopupVisible alone.
void TCalculatorEngine::StartNumber() {
  FNewval = true;
  FDecim = 0;
  FCalcClosed = false;
}

Extended TCalculatorEngine::Value() {
  if (FDisplay.GetText().empty()) ShowText(u"0");
  Extended x = 0;
  return TryStrToFloat(StripThousandSeparators(NormalizeDigits(FDisplay.GetText())), x) ? x : 0;
}

void TCalculatorEngine::SetValue(Extended X) { ShowText(Format(u"%g", {X})); }

void TCalculatorEngine::ButtonTag(Integer Tag) {
  if ((Tag >= 10 && Tag <= 14) || (Tag >= 16 && Tag <= 18)) FDecim = 0;
  // Digits, the sign and the separator are ignored once the text is full; operators and the other
  // commands still work.
  if ((Tag < 10 || Tag == 14 || Tag == 15) && MaxLengthReached()) return;
  const Char dec = DecimalSeparatorChar();
  Extended x = 0;
  switch (Tag) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: {
      Extended v = FDisplay.GetFloatValue();
      // The FDecim test keeps zeros after the separator from restarting the number: for 0.05 the 0
      // raises FDecim from 10 to 100, and the 5 then adds 5 / 100.
      if ((v == 0 && FDecim == 0) || FNewval) {
        ShowText(IntToStr(Tag));
        FNewval = false;
      } else {
        if (FDecim > 0) {
          v = v + Extended(Tag) / FDecim;
          FDecim *= 10;
        } else {
          v = v * 10 + Tag;
        }
        Show(v);
      }
      break;
    }
    case 10: Add(); break;
    case 11: Subtract(); break;
    case 12: Multiply(); break;
    case 13: Divide(); break;
    case 14: {
      const String t = FDisplay.GetText();
      ShowText(t.find(u'-') != String::npos ? t.substr(1) : u"-" + t);
      break;
    }
    case 15: {
      const String t = FDisplay.GetText();
      if (t.find(dec) == String::npos) FDisplay.SetEditText(FDisplay.EditText() + dec);
      FDecim = 10;
      if (FNewval) ShowText(u"0");
      FNewval = false;
      break;
    }
    case 16: case 30: case 32: Clear(false); break;
    case 17: Equals(); break;
    case 18: Percent(); break;
    case 31:
      if (FPrevop < 0) {
        String s = FloatToStr(FDisplay.GetFloatValue());
        s.pop_back();
        ShowText(s);
      }
      break;
    case 33: FMVal = 0; break;
    case 34: Show(FMVal); break;
    case 35:
      if (ReadDisplay(x)) FMVal = x;
      break;
    case 36:
      if (ReadDisplay(x)) FMVal = FMVal + x;
      break;
    case 37: {
      const Extended v = FDisplay.GetFloatValue();
      if (v < 0) ShowError();
      else Show(std::sqrt(v));
      break;
    }
    case 38: {
      const Extended v = FDisplay.GetFloatValue();
      if (v == 0) ShowError();
      else Show(1 / v);
      break;
    }
    default: break;
  }
  FDisplay.SetIsModified(true);
}

void TCalculatorEngine::PopupKey(Char AKey, bool AltDown, bool& Close, bool& Cancelled) {
  Close = false;
  Cancelled = false;
  const Char key = NormalizeDigit(AKey);
  const Char dec = DecimalSeparatorChar();
  if (key == dec && FDisplay.GetText().find(dec) == String::npos)
    FDisplay.SetEditText(FDisplay.EditText() + dec);
  if (IsNumberChar(key) && MaxLengthReached()) return;
  switch (key) {
    case 13:
      Equals();
      Close = true;
      break;
    case 27:
      Close = true;
      Cancelled = true;
      break;
    case u'%': Percent(); break;
    case u'&':
      if (AltDown) {
        Close = true;
        Cancelled = true;
      }
      break;
    case u'*': Multiply(); break;
    case u'+': Add(); break;
    case u'-': Subtract(); break;
    case u'/': Divide(); break;
    case u'=': Equals(); break;
    case u'C':
    case u'c': Clear(true); break;
    default:
      // Only the flag changes here, since EditKeyPress has already put the digit into the text.
      if (key >= u'0' && key <= u'9' && (FDisplay.GetText() == u"0" || FNewval)) FNewval = false;
      break;
  }
}

void TCalculatorEngine::EditKeyPress(Char& Key, bool PopupVisible) {
  // While the popup is open, PopupKey runs the operators after the edit has had the key. Running
  // them here as well would apply each one twice.
  if (FCalcClosed || !PopupVisible) {
    switch (Key) {
      case 13:
      case u'=': Equals(); break;
      case u'%': Percent(); break;
      case u'*': Multiply(); break;
      case u'+': Add(); break;
      case u'-': Subtract(); break;
      case u'/': Divide(); break;
      case u'C':
      case u'c':
        ShowText(u"0");
        FNewval = true;
        FPrevop = -1;
        break;
      default: break;
    }
  }
  const Char dec = DecimalSeparatorChar();
  const Char key = NormalizeDigit(Key);
  const bool number = IsNumberChar(key);
  if (!(number || key == dec || key == Char(8) || key == u'-')) {
    Key = 0;
    return;
  }
  const Integer pre = Integer(FDisplay.Prefix().size());
  // The first digit replaces the "0" or the old result. Clearing Key stops the edit from inserting
  // the same digit again, and the caret position counts the prefix.
  if ((FDisplay.GetText() == u"0" || FNewval) && number) {
    ShowText(String(1, key));
    Key = 0;
    FDisplay.SetSel(pre + 1, 0);
    FNewval = false;
    return;
  }
  if (FDisplay.GetText().size() == 1 && key == Char(8)) {
    ShowText(u"0");
    Key = 0;
    FDisplay.SetSel(pre + 1, 0);
    return;
  }
  if (key == ThousandSeparatorChar()) {
    Key = 0;
  } else if (const size_t at = FDisplay.GetText().find(dec); key == dec && at != String::npos) {
    // The separator is there already: typing it goes on after it, as in any number box.
    Key = 0;
    FDisplay.SetSel(pre + Integer(at) + 1, 0);
  } else {
    Key = key;
  }
}

void TCalculatorEngine::PopupBackspace() {
  String t = FDisplay.GetText();
  if (t == u"Error") t.clear();
  if (!t.empty()) t.pop_back();
  ShowText(t.empty() ? u"0" : t);
}

void TCalculatorEngine::AfterDelete() {
  if (TextIsEmptyOrError()) ShowText(u"0");
}
