// Typed value editing on a model edit: each row gives the kind of value, its settings, the
// text with caret and selection, one key, and the text and caret that follow.
#include <gtest/gtest.h>

#include "dropdown/edit/TypedValueEditing.h"
#include "platform/ui/window/Messages.h"
#include "tests/support/TestSupport.h"

namespace {

// The defaults let a table row name just the settings it needs. They stand for no decimals, no
// sign, no length limit and no affixes.
struct EditSetup {
  EditSetup(TDropDownEditType AType, SmallInt APrecision = 0, bool ASigned = false, SmallInt ALengthLimit = 0,
        String APrefix = {}, String ASuffix = {})
      : Type(AType), Precision(APrecision), Signed(ASigned), LengthLimit(ALengthLimit), Prefix(std::move(APrefix)),
        Suffix(std::move(ASuffix)) {}
  TDropDownEditType Type;
  SmallInt Precision;
  bool Signed;
  SmallInt LengthLimit;
  String Prefix;
  String Suffix;
};

// Caret counts from the start of the value, so the prefix length is added before it is set. The
// text goes in through SetEditText, which keeps it as given: "12" stays "12" in a two-decimal
// float, where SetText would format it. The type and the affixes are set first so that the text is
// taken apart by the right rules.
TTypedValue Make(const EditSetup& S, const String& Value, Integer Caret, Integer SelLength = 0) {
  TTypedValue v;
  v.SetEditType(S.Type);
  v.SetPrecision(S.Precision);
  v.Signed = S.Signed;
  v.LengthLimit = S.LengthLimit;
  v.SetPrefix(S.Prefix);
  v.SetSuffix(S.Suffix);
  v.SetEditText(S.Prefix + Value + S.Suffix);
  v.SetSel(Integer(S.Prefix.size()) + Caret, SelLength);
  return v;
}

// A typed character (Key) or an editing key (VirtualKey, when not 0).
struct KeyCase {
  const char* Name;
  EditSetup S;
  String Value;
  Integer Caret;
  Integer SelLength;
  Char Key;
  Word VirtualKey;
  String ExpectedValue;
  Integer ExpectedCaret;
};

const EditSetup Numeric{etNumeric};
const EditSetup SignedNumeric{etNumeric, 0, true};
const EditSetup Limited3{etNumeric, 0, false, 3};
// The limit of 3 applies to the digits before the separator: "123.4" still accepts another
// decimal.
const EditSetup Float2{etFloat, 2, false, 3};
const EditSetup Money2{etMoney, 2};
const EditSetup Range{etRange};
const EditSetup Hex{etHex};
const EditSetup AlphaNumeric{etAlphaNumeric};
const EditSetup WithPrefix{etNumeric, 0, false, 0, u"$", u""};
const EditSetup WithSuffix{etString, 0, false, 0, u"", u" kg"};

// The caret has to stay with its digit when the text is regrouped. Typing 4 after "123" gives
// "1,234" and moves the caret from 3 to 5, one for the digit and one for the new comma. A
// separator typed where one exists just moves the caret behind it, to 6 in "1,234.56". With both
// decimals filled, a digit overwrites: 9 at caret 7 gives "1,234.59". A minus toggles the sign
// wherever the caret is, but replaces the value when all of it is selected.
const KeyCase Keys[] = {
    {"digit appended", Numeric, u"12", 2, 0, u'3', 0, u"123", 3},
    {"letter in a number dropped", Numeric, u"12", 2, 0, u'a', 0, u"12", 2},
    {"minus in an unsigned number dropped", Numeric, u"12", 2, 0, u'-', 0, u"12", 2},
    {"minus toggles the sign on", SignedNumeric, u"12", 1, 0, u'-', 0, u"-12", 2},
    {"minus toggles the sign off", SignedNumeric, u"-12", 2, 0, u'-', 0, u"12", 1},
    {"minus over the whole value", SignedNumeric, u"12", 0, 2, u'-', 0, u"-", 1},
    {"Persian digit stored as ASCII", Numeric, u"12", 2, 0, u'\u06F5', 0, u"125", 3},
    {"Arabic-Indic digit stored as ASCII", Numeric, u"12", 0, 0, u'\u0667', 0, u"712", 1},
    {"fourth digit over the limit dropped", Limited3, u"123", 3, 0, u'4', 0, u"123", 3},
    {"backspace under the limit kept", Limited3, u"123", 3, 0, 8, 0, u"12", 2},
    {"decimals after the limit accepted", Float2, u"123.4", 5, 0, u'5', 0, u"123.45", 6},
    {"second separator moves after the first", Float2, u"12.5", 1, 0, u'.', 0, u"12.5", 3},
    {"comma in a float dropped", Float2, u"12", 2, 0, u';', 0, u"12", 2},
    {"money separator at the end moves the caret", Money2, u"1,234.56", 8, 0, u'.', 0, u"1,234.56", 6},
    {"money digit at the end dropped", Money2, u"1,234.56", 8, 0, u'7', 0, u"1,234.56", 8},
    {"money digit before the last decimal overwrites", Money2, u"1,234.56", 7, 0, u'9', 0, u"1,234.59", 8},
    {"money separator before the thousands moves", Money2, u"1,234.56", 1, 0, u'.', 0, u"1,234.56", 6},
    {"money digit regroups thousands", Money2, u"1,234", 5, 0, u'5', 0, u"12,345", 6},
    {"money Persian digit regroups", Money2, u"123", 3, 0, u'\u06F4', 0, u"1,234", 5},
    {"money separator into an empty value", Money2, u"", 0, 0, u'.', 0, u"0.", 2},
    {"range separator after a digit", Range, u"1", 1, 0, u'-', 0, u"1-", 2},
    {"range separator after a separator dropped", Range, u"1-", 2, 0, u';', 0, u"1-", 2},
    {"range separator at the start dropped", Range, u"1", 0, 0, u',', 0, u"1", 0},
    {"range Persian digit", Range, u"1-", 2, 0, u'\u06F3', 0, u"1-3", 3},
    {"hex refuses a sign", Hex, u"1F", 2, 0, u'-', 0, u"1F", 2},
    {"hex refuses a ninth digit", Hex, u"FFFFFFFF", 8, 0, u'F', 0, u"FFFFFFFF", 8},
    {"hex letter kept as typed", Hex, u"1", 1, 0, u'a', 0, u"1a", 2},
    {"alphanumeric drops a sign", AlphaNumeric, u"ab", 2, 0, u'!', 0, u"ab", 2},
    {"backspace inside the prefix dropped", WithPrefix, u"12", 0, 0, 8, 0, u"12", 0},
    {"home stops after the prefix", WithPrefix, u"12", 2, 0, 0, VK_HOME, u"12", 0},
    {"left at the prefix refused", WithPrefix, u"12", 0, 0, 0, VK_LEFT, u"12", 0},
    {"end stops before the suffix", WithSuffix, u"abc", 0, 0, 0, VK_END, u"abc", 3},
    {"right at the suffix refused", WithSuffix, u"abc", 3, 0, 0, VK_RIGHT, u"abc", 3},
    {"delete at the suffix refused", WithSuffix, u"abc", 3, 0, 0, VK_DELETE, u"abc", 3},
    {"delete inside the value", WithSuffix, u"abc", 1, 0, 0, VK_DELETE, u"ac", 1},
    {"money delete regroups", Money2, u"12,345", 0, 0, 0, VK_DELETE, u"2,345", 0},
};

class TypedKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TypedKeys, KeyGivesTextAndCaret) {
  const KeyCase& c = GetParam();
  TTypedValue v = Make(c.S, c.Value, c.Caret, c.SelLength);
  // Characters and editing keys enter by different methods, as they do in a real edit, where they
  // are separate messages.
  if (c.VirtualKey) v.KeyDown(c.VirtualKey);
  else v.KeyPress(c.Key);
  EXPECT_EQ(v.GetText(), c.ExpectedValue) << c.Name;
  EXPECT_EQ(v.SelStart() - Integer(c.S.Prefix.size()), c.ExpectedCaret) << c.Name;
  // Whatever the key did, the full text must still be prefix, value and suffix, so this catches an
  // edit that cut into either affix.
  EXPECT_EQ(v.EditText(), c.S.Prefix + v.GetText() + c.S.Suffix) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, TypedKeys, testing::ValuesIn(Keys));

// Setting a text formats it in full, unlike typing: hex becomes upper case here, while a typed "a"
// stays lower case. An empty number becomes "0", and a text that is no number, "Error", passes
// through a float unchanged.
TEST(TypedValue, SetTextFormatsByType) {
  struct Row {
    EditSetup S;
    String In, Out;
  } rows[] = {
      {Numeric, u"", u"0"},        {Float2, u"3", u"3.00"},          {Money2, u"1234.5", u"1,234.50"},
      {Hex, u"ff", u"FF"},         {Money2, u"\u06F1\u06F2\u06F3\u06F4", u"1,234.00"},
      {Float2, u"Error", u"Error"}, {Numeric, u"\u0664\u0662", u"42"},
  };
  for (const Row& r : rows) {
    TTypedValue v = Make(r.S, u"", 0);
    v.SetText(r.In);
    EXPECT_EQ(v.GetText(), r.Out) << ToUtf8(r.In);
    // The old text is the formatted one. If it were the raw input, a value of "3" shown as "3.00"
    // would count as modified at once.
    EXPECT_EQ(v.OldText(), r.Out);
    EXPECT_FALSE(v.IsModified());
  }
}

TEST(TypedValue, SuffixIsStrippedOnlyWhenTheTextEndsWithIt) {
  TTypedValue v;
  v.SetPrefix(u"<");
  v.SetSuffix(u"abc");
  v.SetEditText(u"<12abc");
  EXPECT_EQ(v.GetText(), u"12");
  // Text that does not end with the suffix keeps its last characters: they are data.
  v.SetEditText(u"x12345");
  EXPECT_EQ(v.GetText(), u"x12345");
}

// The sign is read apart from the digits: 1F is 31, so "-1F" is -31. The largest magnitude tested,
// FFFFFFFF, must come back positive in 64 bits and not as -1.
TEST(TypedValue, HexReadsItsSignAndChecksItsRange) {
  Int64 n = 0;
  EXPECT_TRUE(TryHexTextToInt(u"-1F", n));
  EXPECT_EQ(n, -31);
  EXPECT_TRUE(TryHexTextToInt(u"FFFFFFFF", n));
  EXPECT_EQ(n, 0xFFFFFFFFLL);
  // A known value shows that a refused text leaves the output alone, whether it is too large or
  // holds a letter beyond F.
  n = 7;
  EXPECT_FALSE(TryHexTextToInt(u"1FFFFFFFF", n));
  EXPECT_FALSE(TryHexTextToInt(u"1G", n));
  EXPECT_EQ(n, 7);
  TTypedValue v = Make(Hex, u"", 0);
  v.SetText(u"-1f");
  EXPECT_EQ(v.GetFloatValue(), -31);
  v.SetEditText(u"123456789ABCDEF");
  // The direct route accepts a text that is too long for the range, and reading it as a number
  // then gives 0 instead of a cut-off value.
  EXPECT_EQ(v.GetFloatValue(), 0);
}

// The rows fix the returned codes: 0 for whole numbers with or without a sign, 1 once separators
// appear, 5 for hex letters. Code 2 covers the rest, including the empty text, a second decimal
// point and a doubled sign.
TEST(TypedValue, ClassifiesNumberTexts) {
  EXPECT_EQ(ClassifyNumberText(u""), 2);
  EXPECT_EQ(ClassifyNumberText(u"-12"), 0);
  EXPECT_EQ(ClassifyNumberText(u"1,234.5"), 1);
  EXPECT_EQ(ClassifyNumberText(u"1F"), 5);
  EXPECT_EQ(ClassifyNumberText(u"1.2.3"), 2);
  EXPECT_EQ(ClassifyNumberText(u"--1"), 2);
  EXPECT_EQ(ClassifyNumberText(u"abc!"), 2);
}

TEST(TypedValue, PasteFollowsTheType) {
  // One bad character refuses the whole paste: the 1 of "1a" is not kept. The caret still moves
  // from 0 to 2, the length of the pasted text.
  TTypedValue v = Make(Numeric, u"50", 0);
  v.Paste(u"1a");
  EXPECT_EQ(v.GetText(), u"50");
  EXPECT_EQ(v.SelStart(), 2);  // where the paste would have ended
  v.SetSel(2, 0);
  v.Paste(u"\u06F7\u06F8");
  EXPECT_EQ(v.GetText(), u"5078");
  EXPECT_TRUE(v.IsModified());

  TTypedValue m = Make(Money2, u"", 0);
  m.Paste(u"1234.5");
  EXPECT_EQ(m.GetText(), u"1,234.50");
  EXPECT_EQ(m.SelLength(), 8);  // a long money value is selected

  // A range takes a typed "-" in this place, but the pasted "-3" is refused as a whole.
  TTypedValue r = Make(Range, u"1", 1);
  r.Paste(u"-3");
  EXPECT_EQ(r.GetText(), u"1");

  // The callback sees the complete text that would result, "abcd", not just the pasted part.
  // Clearing Allow leaves the old text in place.
  TTypedValue refused = Make(EditSetup{etString}, u"ab", 2);
  refused.Paste(u"cd", [](String& V, bool& Allow) {
    EXPECT_EQ(V, u"abcd");
    Allow = false;
  });
  EXPECT_EQ(refused.GetText(), u"ab");
}

// An empty number is filled on leaving the edit, with as many decimals as its precision asks for.
// AllowNumericNullValue keeps it empty, for values that may be absent.
TEST(TypedValue, LosingTheFocusFormatsEmptyNumbers) {
  TTypedValue v = Make(Float2, u"", 0);
  v.ExitFocus();
  EXPECT_EQ(v.GetText(), u"0.00");
  TTypedValue keep = Make(Float2, u"", 0);
  keep.AllowNumericNullValue = true;
  keep.ExitFocus();
  EXPECT_EQ(keep.GetText(), u"");
  TTypedValue n = Make(Numeric, u"", 0);
  n.ExitFocus();
  EXPECT_EQ(n.GetText(), u"0");
}

TEST(TypedValue, DisabledEditorTakesNoTyping) {
  TTypedValue v = Make(EditSetup{etString}, u"ab", 2);
  v.EditorEnabled = false;
  v.KeyPress(u'c');
  EXPECT_EQ(v.GetText(), u"ab");
}

// In "$12.50 USD" the value runs from 1 to 5 and its point is at 3. Selecting all therefore starts
// at 1 with length 5, the decimals start at 4, and the position before the point is 3.
TEST(TypedValue, SelectionHelpersKeepToTheValue) {
  TTypedValue v = Make(EditSetup{etFloat, 2, false, 0, u"$", u" USD"}, u"12.50", 0);
  v.SelectAll();
  EXPECT_EQ(v.SelStart(), 1);
  EXPECT_EQ(v.SelLength(), 5);
  v.SelectAfterDecimal();
  EXPECT_EQ(v.SelStart(), 4);
  v.SelectBeforeDecimal();
  EXPECT_EQ(v.SelStart(), 3);
  // Position 0 is in front of the prefix, as after a click there. The guard then selects the value
  // again instead of leaving the caret outside it.
  v.SetSel(0, 0);
  v.MouseUpGuard();
  EXPECT_EQ(v.SelStart(), 1);
  EXPECT_EQ(v.SelLength(), 5);
}

}  // namespace
