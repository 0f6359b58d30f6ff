// TTypedValue: the text of a drop-down edit as a value of a kind (TDropDownEditType) with a
// fixed prefix and suffix, the caret and selection in it, and the rules that decide what a
// typed character, an editing key or a paste does to it. The edit window keeps its control in
// step with one of these; the rules live here so they can be checked without a window.
// Also the number-text helpers: ClassifyNumberText, StripThousandSeparators, HexDigitValue,
// TryHexTextToInt, IsRangeSeparator, NormalizeDigits.
#pragma once

#include <functional>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"

TESSOR_ENUM(TDropDownEditType, etString, etNumeric, etFloat, etUppercase, etMixedCase, etLowerCase,
            etPassword, etMoney, etRange, etHex, etAlphaNumeric, etValidChars)

// 0 integer, 1 floating, 2 other, 5 hexadecimal.
Integer ClassifyNumberText(const String& Text);
String StripThousandSeparators(const String& Text);
Integer HexDigitValue(Char C);
// A leading "-" negates. More significant digits than a 32-bit pattern holds is out of range:
// false, and Value is left alone.
bool TryHexTextToInt(const String& Text, Int64& Value);
bool IsRangeSeparator(Char C);
// Persian (U+06F0..) and Arabic-Indic (U+0660..) digits become ASCII digits; the rest stays.
Char NormalizeDigit(Char C);
String NormalizeDigits(const String& Text);
// The locale-aware conversion with thousand separators removed; 0 when it fails.
Extended ValueTextToFloat(const String& Text);

// What the keyboard says beside the key itself.
struct TTypedKeyState {
  bool Ctrl = false;
  bool Shift = false;
  // The numeric keypad's decimal key (scan-code bit of the key data).
  bool NumpadDecimal = false;
};

class TTypedValue {
 public:
  // ---- Settings
  TDropDownEditType EditType() const { return FEditType; }
  void SetEditType(TDropDownEditType Value);
  SmallInt Precision() const { return FPrecision; }
  void SetPrecision(SmallInt Value);
  String Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value) { FPrefix = Value; }
  String Suffix() const { return FSuffix; }
  void SetSuffix(const String& Value) { FSuffix = Value; }
  SmallInt LengthLimit = 0;
  bool Signed = false;
  bool AllowNumericNullValue = false;
  bool ExcelStyleDecimalSeparator = false;
  bool AutoThousandSeparator = true;
  String ValidChars;
  bool EditorEnabled = true;
  bool ReadOnly = false;
  // Read from a stream: values set then do not count as the user's changes.
  bool Loading = false;
  bool CanUndo = true;
  // 0: no limit on the whole text.
  Integer MaxLength = 0;

  // ---- The text
  // The whole text as shown: prefix, value, suffix.
  const String& EditText() const { return FText; }
  // Puts Value in unchanged (no prefix, suffix or formatting).
  void SetEditText(const String& Value);
  // The value: the text without the prefix it starts with and the suffix it ends with.
  String GetText() const;
  // Formats Value by type and precision and shows it between prefix and suffix.
  void SetText(const String& Value);
  // The value last set through SetText (what a cancelled popup brings back).
  const String& OldText() const { return FOldText; }

  Extended GetFloatValue() const;
  void SetFloatValue(Extended X);
  void SetIntValue(Integer N);

  // ---- Caret and selection, in the whole text
  Integer SelStart() const { return FSelStart; }
  Integer SelLength() const { return FSelLength; }
  void SetSel(Integer Start, Integer Length);
  // The selection from Anchor to Caret, either way round.
  void SelectTo(Integer Anchor, Integer Caret);
  // Whether the caret is at the start of the selection (Shift+Left made it).
  bool CaretAtStart() const { return FCaretAtStart; }
  void SelectAll();
  void SelectAfterDecimal();
  void SelectBeforeDecimal();

  // ---- Modified flags: the control's own and the drop-down's copy
  bool ControlModified() const { return FControlModified; }
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool Value);

  // ---- Input
  // A typed character, after the filter of the edit type.
  void KeyPress(Char Key, const TTypedKeyState& State = {});
  // An editing key (arrows, Home, End, Delete, Backspace). False when a guard refused it, or
  // when Passed, asked once the guards let the key through, says it is taken.
  bool KeyDown(Word Key, const TTypedKeyState& State = {}, const std::function<bool()>& Passed = {});
  // After a left-button release: keeps the caret between prefix and suffix.
  void MouseUpGuard();
  // A paste of clipboard text. Allow is asked of the paste event, if given.
  void Paste(const String& ClipboardText, const std::function<void(String& V, bool& Allow)>& Ask = {});
  // Formatting when the edit loses the focus.
  void ExitFocus();
  // Re-inserts the thousand separators of a money value.
  void FormatMoneyText();

  // The edit's own key press: runs when a character has passed the filter, before it goes in
  // (and with Enter, which never goes in). Setting the key to 0 keeps it out.
  std::function<void(Char& Key)> OnKeyPress;

  // The change notification to swallow once (the window layer reads and clears it).
  bool BlockChange = false;

 private:
  Integer PrefixLength() const { return Integer(FPrefix.size()); }
  Integer ValueEnd() const { return PrefixLength() + Integer(GetText().size()); }
  bool IsNumberType() const { return FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney; }
  bool IsDigitType() const { return IsNumberType() || FEditType == etRange || FEditType == etHex; }
  bool WholeValueSelected() const;
  bool IsSignKey(Char Key) const { return Key == u'-' && Signed && IsNumberType(); }
  Integer IntegerPartLength(const String& Text) const;
  Integer DecimalSeparatorPos() const;
  bool NearThousandSeparator(Integer Caret, const String& Value) const;
  bool DecimalsFull(Integer Caret, const String& Value) const;
  void ShowValue(const String& Value);
  // The edit control's own handling of a character and of an editing key.
  bool InsertChar(Char Key);
  void PassChar(Char Key);
  void Backspace();
  void PlatformKeyDown(Word Key, const TTypedKeyState& State);
  void ToggleSign();
  // Where Ctrl+Left and Ctrl+Right take the caret: the start of the word before, after.
  Integer WordLeft(Integer Pos) const;
  Integer WordRight(Integer Pos) const;
  void FloatOrMoneyChar(Char Key, bool& Stop);
  void NumericChar(Char Key, bool& Stop);
  void RangeChar(Char Key, bool& Stop);

  TDropDownEditType FEditType = etString;
  SmallInt FPrecision = 0;
  String FPrefix;
  String FSuffix;
  String FText;
  String FOldText;
  Integer FSelStart = 0;
  Integer FSelLength = 0;
  bool FControlModified = false;
  bool FCaretAtStart = false;
  bool FIsModified = false;
};
